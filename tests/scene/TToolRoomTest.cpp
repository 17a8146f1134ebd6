// Tools read from a room description, put into the pointer and applied to objects through the
// room runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RoomTestSupport.h"
#include "app/TBaseBuffer.h"
#include "scene/TRoom.h"
#include "scene/TTool.h"

namespace {

const char* kToolRoom = R"(<room><Common name="hall" StopPrevMusic="0"/>
  <Objects>
    <object id="door" name="red" x="100" y="100" tool="key"/>
    <object id="chest" name="red" x="300" y="100" tool="lamp_glass"/>
    <object id="shelf" name="red" x="500" y="100" tool="map"/>
  </Objects>
  <tools>
    <tool id="key" sound="clink"/><tool id="key" maxclicks="9"/><tool id="rope"/>
  </tools>
  <globaltools><tools>
    <tool id="lamp"><tool id="lamp_glass"/><tool id="lamp_wick"/></tool>
    <tool id="map" parts="2"/>
  </tools></globaltools>
</room>)";

class TToolRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    ClearGlobalTools();
    RoomTest::SetUp();
    WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  }
  void TearDown() override {
    RoomTest::TearDown();
    ClearGlobalTools();
  }
};

}  // namespace

TEST_F(TToolRoomTest, ApplicationAndRoomToolListsFromTheDescription) {
  ASSERT_EQ(Load(kToolRoom), 0);
  // The top-level tools join the application's list, marked global and tagged with the room;
  // a second "key" is dropped.
  ASSERT_EQ(GlobalTools().Size(), 2u);
  TTool* key = FindToolByName(GlobalTools(), "key");
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->mGlobal);
  EXPECT_EQ(key->mRoomName, "hall");
  EXPECT_EQ(key->mMaxClicks, 1);
  EXPECT_TRUE(HasDebugLine("Duplicated tool key"));
  // The room's own tools: not global, each given one part.
  TRoom* room = mRunner->GetRoom();
  ASSERT_NE(room->mGlobalTools, nullptr);
  ASSERT_EQ(room->mGlobalTools->Size(), 2u);
  TTool* lamp = FindToolByName(*room->mGlobalTools, "lamp");
  TTool* map = FindToolByName(*room->mGlobalTools, "map");
  ASSERT_TRUE(lamp && map);
  EXPECT_FALSE(lamp->mGlobal);
  EXPECT_TRUE(lamp->IsComplete());
  EXPECT_EQ(lamp->CurrentPartName(), "lamp_glass");
  EXPECT_FALSE(map->IsComplete());
  EXPECT_EQ(map->mGathered, 1);
}

TEST_F(TToolRoomTest, CompleteToolsAreAppliedByTheirCurrentPartName) {
  ASSERT_EQ(Load(kToolRoom), 0);
  ASSERT_EQ(Run("tool key\nclick 110 110\ntool lamp\nclick 310 110\ntool map\nclick 510 110\ntool -\n"), 0)
      << mError;
  EXPECT_TRUE(HasLine("notice tool door key"));
  EXPECT_TRUE(HasLine("sound sound clink"));
  EXPECT_TRUE(HasLine("notice tool chest lamp"));
  // "map" has one of its two parts: holding it does nothing to the shelf.
  EXPECT_FALSE(HasLine("notice tool shelf map"));
  EXPECT_EQ(FindToolByName(GlobalTools(), "key")->mState, 0);
  EXPECT_EQ(Run("tool saw\n"), 2);
  EXPECT_EQ(mError, "line 1: no tool \"saw\"");
}

// A saved part index is kept as read: one that names no part of the tool makes the tool go by
// its own name, and the objects that take that name take it.
TEST_F(TToolRoomTest, ASavedPartIndexOutsideThePartsGoesByTheToolsName) {
  const char* room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="chest" name="red" x="100" y="100" tool="lamp_glass"/>
      <object id="box" name="red" x="300" y="100" tool="lamp_wick"/>
      <object id="table" name="red" x="500" y="100" tool="lamp"/></Objects>
      <globaltools><tools><tool id="lamp"><tool id="lamp_glass"/><tool id="lamp_wick"/></tool></tools></globaltools>
    </room>)";
  struct Row {
    int32_t index;
    const char* taker;
  } rows[] = {{0, "chest"}, {1, "box"}, {2, "table"}, {7, "table"}, {-1, "table"}, {INT32_MAX, "table"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    ASSERT_EQ(Load(room), 0);
    TTool* lamp = FindToolByName(*mRunner->GetRoom()->mGlobalTools, "lamp");
    ASSERT_NE(lamp, nullptr);
    TBaseBuffer saved;
    lamp->SaveState(saved);
    std::vector<uint8_t> bytes = saved.Data();
    // whole, then the part index.
    for (int i = 0; i < 4; ++i)
      bytes[1 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(row.index) >> (8 * i));
    TBaseBuffer state;
    for (uint8_t b : bytes) state.WriteByte(b);
    ASSERT_TRUE(lamp->LoadState(state));
    EXPECT_EQ(lamp->mPartIndex, row.index);
    mRunner->ClearLines();
    ASSERT_EQ(Run("tool lamp\nclick 110 110\nclick 310 110\nclick 510 110\ntool -\n"), 0) << mError;
    EXPECT_EQ(LinesStarting("notice tool "),
              std::vector<std::string>{std::string("notice tool ") + row.taker + " lamp"});
    TBaseBuffer back;
    lamp->SaveState(back);
    EXPECT_EQ(back.Data(), bytes);
  }
}

// A room tags its tools with the name of the outermost space that holds it and loads them under
// that name when it is prepared; released, it frees the tools of its own name. Alone, the two
// names are one: its tools are freed with it and loaded again. Held by "house", its tools are the
// house's: its release leaves them loaded.
TEST_F(TToolRoomTest, ToolResourcesAreLoadedUnderTheOutermostNameAndFreedUnderTheSpacesOwn) {
  struct Row {
    bool held;
    const char* tag;
    bool loadedAfterRelease;
  };
  for (const Row row : {Row{false, "hall", false}, Row{true, "house", true}}) {
    SCOPED_TRACE(row.tag);
    mRunner.reset();
    ClearGlobalTools();
    mRunner = std::make_unique<TRoomRunner>();
    TRoom house;
    house.SetName("house");
    TRoom* room = mRunner->GetRoom();
    if (row.held) room->SetParentSpace(&house);
    ASSERT_EQ(Load(R"(<room><Common name="hall"/><tools><tool id="key" imgfly="red"/></tools></room>)"), 0);
    TTool* key = FindToolByName(GlobalTools(), "key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->mRoomName, row.tag);
    EXPECT_TRUE(key->mLoaded);
    room->FreeObjectsResources();
    EXPECT_EQ(key->mLoaded, row.loadedAfterRelease);
    room->LoadObjectsResources(0);
    EXPECT_TRUE(key->mLoaded);
    room->SetParentSpace(nullptr);
  }
}

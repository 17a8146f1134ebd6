// Tools read from a room description, put into the pointer and applied to objects through the
// room runner.
#include <gtest/gtest.h>

#include <string>

#include "RoomTestSupport.h"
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

// A room inside another space tags its tools with the outer space's name: they are loaded and
// freed under that one name.
TEST_F(TToolRoomTest, ToolResourcesAreLoadedAndFreedUnderOneName) {
  TRoom house;
  house.SetName("house");
  TRoom* room = mRunner->GetRoom();
  room->SetParentSpace(&house);
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><tools><tool id="key" imgfly="red"/></tools></room>)"), 0);
  TTool* key = FindToolByName(GlobalTools(), "key");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->mRoomName, "house");
  EXPECT_TRUE(key->mLoaded);
  room->FreeObjectsResources();
  EXPECT_FALSE(key->mLoaded);
  room->LoadObjectsResources(0);
  EXPECT_TRUE(key->mLoaded);
  room->SetParentSpace(nullptr);
}

// Pockets, items lists and hints of a whole room driven by pointer input through the room runner.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "RoomTestSupport.h"
#include "scene/ItemsList.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/TRoomHints.h"
#include "support/TestFolders.h"

namespace {
class PocketRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    WriteSolidImage("textures/red.png", 80, 60, {255, 0, 0, 255});
    WriteSolidImage("textures/lid.png", 200, 100, {0, 0, 255, 255});
    WriteSolidImage("textures/coin.png", 20, 20, {255, 255, 0, 255});
  }
  void TearDown() override {
    // A test that stops early leaves no service or maker behind.
    SetItemsService(nullptr);
    SetHintEffectMaker(nullptr);
    RoomTest::TearDown();
  }
};

const char* const kHall = R"(<room><Common name="hall"/>
  <Objects>
    <object id="chest" name="red" x="100" y="100" pocket="box"/>
    <object id="door" name="red" x="900" y="300" locked="1"/>
  </Objects>
  <pockets>
    <pocket name="box" x="300" y="200" appeartime="0.25" disappeartime="0.25" unlock="door">
      <object id="lid" name="lid" x="300" y="200"/>
      <object id="coin" name="coin" x="320" y="220"/>
    </pocket>
  </pockets>
  <lists><list type="hidden" unlock="door"><item name="cup"/></list></lists>
</room>)";
}  // namespace

TEST_F(PocketRoomTest, APocketOpensByAClickAndAPressOutsideIsToldAndLeavesItOpen) {
  ASSERT_EQ(Load(kHall), 0);
  TRoom* room = mRunner->GetRoom();
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->mPockets.size(), 1u);
  TPocket* box = room->mPockets[0];
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.5"), 0) << mError;
  EXPECT_EQ(room->mOpenPocket, box);
  EXPECT_TRUE(box->mOpen);
  EXPECT_EQ(box->mStartX, 140.0f);
  // The pocket's picture is drawn over the room once it has grown.
  EXPECT_EQ(Pixel(400, 250).b, 255);
  ASSERT_EQ(Run("click 350 240\nwait 0.1"), 0) << mError;  // inside: stays open
  EXPECT_EQ(room->mOpenPocket, box);
  ASSERT_EQ(Run("click 50 600\nwait 0.5"), 0) << mError;  // outside: told, and still open
  EXPECT_TRUE(HasLine("event undoneclosepocket delay=100 param= queued"));
  EXPECT_EQ(room->mOpenPocket, box);
  EXPECT_TRUE(box->mOpen);
  EXPECT_EQ(Pixel(400, 250).b, 255);
  // Without an items service the list loads empty and the room goes on.
  ASSERT_EQ(room->mItemsLists.size(), 1u);
  EXPECT_TRUE(room->mItemsLists[0]->GetEntries().empty());
  EXPECT_TRUE(HasDebugLine("no items service"));
}

// "appeartime" and "disappeartime" are animated over as written, however long: an hour or more
// is still growing (or shrinking) a second later. Only a negative time, which would run the
// animation backwards, shows and hides at once.
TEST_F(PocketRoomTest, PocketTimesAreAnimatedOverAsWrittenHoweverLong) {
  const struct {
    const char* time;
    bool animating;  // still growing, then still shrinking, a second after it started
  } rows[] = {
      {"0.25", false}, {"0", false},    {"-1", false},    {"3599", true},
      {"3600", true},  {"7200", true},  {"1e30", true},   {"3.4e38", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.time);
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    std::string hall = kHall;
    const std::string times = R"(appeartime="0.25" disappeartime="0.25")";
    hall.replace(hall.find(times), times.size(),
                 std::string("appeartime=\"") + row.time + "\" disappeartime=\"" + row.time + "\"");
    ASSERT_EQ(Load(hall), 0);
    TRoom* room = mRunner->GetRoom();
    ASSERT_EQ(room->mPockets.size(), 1u);
    TPocket* box = room->mPockets[0];
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 1"), 0) << mError;
    EXPECT_EQ(room->mOpenPocket, box);
    // Grown, the lid covers its place; still small near the chest, it does not.
    EXPECT_EQ(Pixel(400, 250).b == 255, !row.animating);
    ASSERT_EQ(Run("save a.bin\nload a.bin"), 0) << mError;
    EXPECT_TRUE(HasLine("state loaded ok"));
    ClosePocket(*room, true);
    ASSERT_EQ(Run("wait 1"), 0) << mError;
    // A hiding pocket stays the room's open pocket until its animation ends.
    EXPECT_EQ(room->mOpenPocket == box, row.animating);
  }
}

TEST_F(PocketRoomTest, AWholeRoomWithPocketsAndListsRoundTripsByteForByte) {
  ASSERT_EQ(Load(kHall), 0);
  ASSERT_EQ(Run("wait 0.2\nclick 140 130\nwait 0.1\nsave a.bin\nload a.bin\nsave b.bin"), 0) << mError;
  const std::string a = ReadFileBytes((mWork / "a.bin").string());
  const std::string b = ReadFileBytes((mWork / "b.bin").string());
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  // Cut short: refused, the room goes on.
  WriteFileBytes((mWork / "cut.bin").string(), a.substr(0, a.size() - 7));
  Run("load cut.bin\nwait 0.1");
  EXPECT_EQ(mRunner->GetRoom()->mOpenPocket != nullptr, true);
}

namespace {
// A highlight that ends by itself after half a second of frames.
struct ShortMark : DrawObject {
  bool Update(float) override {
    mFinished = ++mUpdates >= 30;
    return mFinished;
  }
  int mUpdates = 0;
};
}  // namespace

TEST_F(PocketRoomTest, AHintIsShownOnTheTargetAndItsEffectEnds) {
  SetHintEffectMaker([](int32_t, int32_t, TObject*) -> DrawObject* { return new ShortMark(); });
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="lock" name="red" x="100" y="100" hint_mod="show_hint" tools="key"/>
      <object id="drawer" name="coin" x="600" y="400" tool="key" hint_mod="no_hint"/>
    </Objects><tools><tool id="key"/></tools></room>)"),
            0);
  TRoom* room = mRunner->GetRoom();
  ASSERT_EQ(Run("wait 0.1\nhint\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("hint here shown"));
  EXPECT_NE(room->mEffectA, nullptr);  // on the lock
  EXPECT_NE(room->mEffectB, nullptr);  // on the drawer that holds the key
  EXPECT_TRUE(room->mHintUsed);
  ASSERT_EQ(Run("wait 1"), 0) << mError;
  EXPECT_EQ(room->mEffectA, nullptr);
  EXPECT_EQ(room->mEffectB, nullptr);
}

namespace {
// An items service of a hidden-object shell: an entry is found when its object is unlocked.
struct UnlockEntry : TItemsListEntry {
  bool Update(float) override {
    mFoundCount = 0;
    for (TObject* object : mObjects) mFoundCount += object->IsLocked() ? 0 : 1;
    return mFoundCount >= mNeededCount;
  }
  void LoadFromXml(const TiXmlElement* element, const std::string&) override {
    if (const char* name = element->Attribute("obj")) mObjectName = name;
    if (const char* tool = element->Attribute("tool")) mToolsEntry.mToolName = tool;
    mNeededCount = 1;
  }
  std::string mObjectName;
};
struct UnlockService : TItemsService {
  TItemsListEntry* CreateEntry(const std::string&) override { return new UnlockEntry(); }
};
}  // namespace

TEST_F(PocketRoomTest, AnItemsListIsFoundToTheEndWithItsNotices) {
  UnlockService service;
  SetItemsService(&service);
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="cupboard" name="red" x="100" y="100" uac="cup"/>
      <object id="shelf" name="red" x="400" y="100" uac="vase"/>
      <object id="cup" name="coin" x="100" y="400" locked="1"/>
      <object id="vase" name="coin" x="400" y="400" locked="1"/>
    </Objects>
    <lists><list type="hidden"><item obj="cup" tool="cup"/><item obj="vase" tool="vase"/></list></lists>
    </room>)"),
            0);
  TRoom* room = mRunner->GetRoom();
  ASSERT_EQ(room->mItemsLists.size(), 1u);
  ItemsList* list = room->mItemsLists[0];
  ASSERT_EQ(list->GetShown().size(), 2u);
  for (TItemsListEntry* entry : list->GetShown())
    entry->mObjects = {room->FindObject(static_cast<UnlockEntry*>(entry)->mObjectName)};
  ASSERT_EQ(Run("wait 0.1\nclick 110 110\nwait 0.1"), 0) << mError;
  EXPECT_EQ(LinesStarting("event findtool").size(), 1u);
  EXPECT_FALSE(list->IsComplete());
  ASSERT_EQ(Run("click 410 110\nwait 0.1\nwait 0.5"), 0) << mError;
  // Each entry reports once, however many frames follow.
  EXPECT_EQ(LinesStarting("event findtool").size(), 2u);
  EXPECT_TRUE(list->IsComplete());
}

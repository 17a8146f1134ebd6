#include "scene/TRoomActions.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "scene/SceneServices.h"
#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/TTool.h"

namespace {
struct Profile : TSceneProfile {
  void AddFlag(const std::string& category, const std::string& name) override {
    mFlags.push_back(category + ":" + name);
  }
  bool HasFlag(const std::string&, const std::string&) override { return false; }
  void AddScore(int) override {}
  std::vector<std::string> mFlags;
};

struct Posts : TGameEventWatcher {
  void OnGameEventPosted(const TGameEvent& event, bool, TGameEventOutcome) override {
    mEvents.push_back(event.mName + " " + std::to_string(event.mDelay) + " " + event.mParams[0]);
  }
  std::vector<std::string> mEvents;
};

const char* const kHall = R"(<room><Common name="hall"/><Objects>
    <object id="chest" x="100" y="100" w="80" h="60" pocket="box" room="attic"/>
    <object id="shelf" x="600" y="100" w="40" h="40" pocket="drawer"/>
    <object id="table" x="300" y="400" w="40" h="40" minigame="cards"/>
    <object id="maid" x="400" y="400" w="40" h="40" dialog2="maid"/>
    <object id="lamp" x="500" y="400" w="40" h="40" roomaftertool="cellar" dialog="lamp"/>
  </Objects>
  <pockets>
    <pocket name="box" toolstoclosepocket="key,coin" appeartime="0" disappeartime="0">
      <object id="keyspot" x="10" y="10" w="10" h="10" tools="key"/>
      <object id="coinspot" x="30" y="10" w="10" h="10" tools="coin"/>
    </pocket>
    <pocket name="drawer">
      <object id="box1" x="10" y="10" w="10" h="10" tool="lens,pin"><object id="in" tool="wire"/></object>
      <object id="box2" x="30" y="10" w="10" h="10" tool="saw" locked="1"/>
    </pocket>
  </pockets>
  <tools><tool id="key"/><tool id="coin"/></tools></room>)";

class RoomActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalTools();
    // Sounds are asked for, not played: no sound engine starts.
    SetSceneSoundHook([](const std::string&, const std::string&) {});
    SetSceneProfile(&mProfile);
    SetGameEventWatcher(&mPosts);
    ClearGameEvents();
    mDocument.Parse(kHall);
    mRoom.LoadRoot(mDocument.RootElement());
    if (mRoom.mPockets.empty()) LoadPockets(mRoom, mDocument.RootElement()->FirstChildElement("pockets"));
  }
  void TearDown() override {
    DeletePockets(mRoom);
    SetSceneSoundHook(nullptr);
    SetSceneProfile(nullptr);
    SetGameEventWatcher(nullptr);
    ClearGameEvents();
    ClearGlobalTools();
  }
  TiXmlDocument mDocument;
  TRoom mRoom;
  Profile mProfile;
  Posts mPosts;
};
}  // namespace

TEST_F(RoomActionsTest, TheFirstLinkOfAUsedObjectDecides) {
  // "pocket" wins over "room": the pocket opens and no room is asked for.
  EXPECT_TRUE(RoomObjectClick(mRoom, mRoom.FindObject("chest")));
  EXPECT_EQ(mRoom.mOpenPocket, FindPocketIn(mRoom, "box"));
  EXPECT_EQ(mProfile.mFlags, std::vector<std::string>{"IHelpShown:WAS_SHOW_POCKET"});
  EXPECT_TRUE(RoomObjectClick(mRoom, mRoom.FindObject("table")));
  EXPECT_TRUE(RoomObjectClick(mRoom, mRoom.FindObject("maid")));
  EXPECT_TRUE(RoomObjectClick(mRoom, mRoom.FindObject("lamp")));
  EXPECT_EQ(mPosts.mEvents, (std::vector<std::string>{"runminigame 0 cards", "dialog2 300 personages/maid",
                                                      "dialog 300 lamp"}));
  // After a tool the after-tool links count: the room link only raises the help flag here.
  EXPECT_TRUE(RoomObjectTool(mRoom, mRoom.FindObject("lamp"), nullptr));
  EXPECT_EQ(mProfile.mFlags.back(), "IHelpShown:WAS_ENTER_ROOM");
  EXPECT_FALSE(RoomObjectTool(mRoom, mRoom.FindObject("table"), nullptr));
}

TEST_F(RoomActionsTest, APocketWhoseToolsAreTakenAsksToClose) {
  TPocket* box = FindPocketIn(mRoom, "box");
  TObject* keyspot = box->FindObject("keyspot");
  TObject* coinspot = box->FindObject("coinspot");
  ASSERT_TRUE(keyspot && coinspot);
  keyspot->mToolsEntries[0].mDone = true;
  RoomToolsEntriesDone(*box, keyspot->mToolsEntries, keyspot);
  EXPECT_TRUE(mPosts.mEvents.empty());  // the coin is still to be taken
  // The flag names the entry's own tool.
  EXPECT_EQ(mProfile.mFlags, std::vector<std::string>{"T:key"});
  coinspot->mToolsEntries[0].mDone = true;
  RoomToolsEntriesDone(*box, coinspot->mToolsEntries, coinspot);
  EXPECT_EQ(mPosts.mEvents, std::vector<std::string>{"closepocket 150 "});
  EXPECT_TRUE(IsToolTaken(*box, "coin"));
  EXPECT_FALSE(IsToolTaken(mRoom, "coin"));

  // The room has no "toolstoclosepocket" and no "closeafteralltoolstaken": it never leaves.
  mPosts.mEvents.clear();
  RoomToolsEntriesDone(mRoom, coinspot->mToolsEntries, coinspot);
  EXPECT_TRUE(mPosts.mEvents.empty());
  mRoom.mCloseAfterAllToolsTaken = true;
  RoomToolsEntriesDone(mRoom, coinspot->mToolsEntries, coinspot);
  EXPECT_EQ(mPosts.mEvents, std::vector<std::string>{"goback 800 "});
}

TEST_F(RoomActionsTest, ObjectsLearnTheToolsThatOpenTheirPocket) {
  CollectToolsToOpenPocketsIn(mRoom);
  EXPECT_EQ(mRoom.FindObject("shelf")->mToolToOpenPocket, (std::vector<std::string>{"lens", "pin", "wire"}));
  EXPECT_TRUE(mRoom.FindObject("table")->mToolToOpenPocket.empty());
  // The box's objects accept no tool ("tools" entries are not "tool" rules).
  EXPECT_TRUE(mRoom.FindObject("chest")->mToolToOpenPocket.empty());
}

namespace {
class ToolsToOpenPocketsRoomTest : public RoomTest {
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

// A pocket's object whose "pocket" link names that pocket itself (the pocket's FindPocket finds
// itself) learns the pocket's tools as the room's object linking it does, and a complete tool
// of them is taken as one that opens a pocket, not as a wrong one.
TEST_F(ToolsToOpenPocketsRoomTest, AnObjectLinkingItsOwnPocketLearnsThePocketsTools) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" settoolstoopenpocketauto="1"/>
      <Objects><object id="shelf" name="red" x="100" y="100" pocket="box"/></Objects>
      <tools><tool id="key"/></tools>
      <pockets><pocket name="box" appeartime="0" disappeartime="0" x="400" y="100" w="300" h="300">
        <object id="lid" name="red" x="420" y="120" pocket="box"/>
        <object id="lock" name="red" x="520" y="120" tool="key"/></pocket></pockets></room>)"),
            0);
  TRoom* room = mRunner->GetRoom();
  EXPECT_EQ(room->FindObject("shelf")->mToolToOpenPocket, (std::vector<std::string>{"key"}));
  EXPECT_EQ(room->FindObject("lid")->mToolToOpenPocket, (std::vector<std::string>{"key"}));
  ASSERT_EQ(Run("click 110 110"), 0) << mError;
  ASSERT_NE(room->mOpenPocket, nullptr);
  // Pressed with the key, the lid takes it as a tool that opens a pocket: no wrong tool, so the
  // pointer text under a held tool is empty (a refused tool would show "WrongTool1").
  ASSERT_EQ(Run("tool key\npress 430 130"), 0) << mError;
  EXPECT_TRUE(HasLine("host down lid 430 130"));
  EXPECT_EQ(room->GetNote(), "");
  ASSERT_EQ(Run("release 430 130\ntool -"), 0) << mError;
}

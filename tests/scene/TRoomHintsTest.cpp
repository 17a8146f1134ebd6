/*
 * Tests the room's hint. SetUp installs a hint effect maker that builds a Mark for each hint
 * effect, and a sound hook that records every sound as "kind name". TearDown removes both and
 * clears the global tools again. Load parses the XML into the fixture's document, loads the room
 * from its root, and then loads the pockets if the room has none yet. Each test then calls
 * ShowRoomHint and checks the room's two effect slots and the sounds it played.
 */
#include "scene/TRoomHints.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "scene/SceneServices.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/TRoomEffects.h"
#include "scene/TTool.h"

namespace {
struct Mark : DrawObject {
  // Records the target and the point that the room hands to the effect maker.
  Mark(int32_t x, int32_t y, TObject* target) : mTarget(target) {
    mX = static_cast<float>(x), mY = static_cast<float>(y);
  }
  bool Update(float) override {
    // Finishes on its thirtieth update, so at 1/60 s a frame it is done within the forty room
    // updates the first test runs.
    mFinished = ++mUpdates >= 30;
    return mFinished;
  }
  TObject* mTarget;
  int mUpdates = 0;
};

class RoomHintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tools are cleared both before and after each test, so no test sees tools that another one
    // registered.
    ClearGlobalTools();
    SetHintEffectMaker([](int32_t x, int32_t y, TObject* target) { return new Mark(x, y, target); });
    SetSceneSoundHook(
        [this](const std::string& kind, const std::string& name) { mSounds.push_back(kind + " " + name); });
  }
  void TearDown() override {
    SetHintEffectMaker(nullptr);
    SetSceneSoundHook(nullptr);
    ClearGlobalTools();
  }
  void Load(TRoom& room, const std::string& xml) {
    mDocument.Parse(xml.c_str());
    room.LoadRoot(mDocument.RootElement());
    // Pockets are loaded here only when LoadRoot left the room without any, so none are loaded
    // twice.
    if (room.mPockets.empty()) LoadPockets(room, mDocument.RootElement()->FirstChildElement("pockets"));
  }
  TiXmlDocument mDocument;
  std::vector<std::string> mSounds;
};
}  // namespace

TEST_F(RoomHintsTest, TheOnlyTargetIsPointedAtEveryTimeAndItsHolderToo) {
  TRoom room;
  // The lock needs the key; the key lies in the drawer, a child of the cupboard that has no
  // tool rules of its own, and the shelf after it holds nothing.
  Load(room, R"(<room><Common name="hall"/><Objects>
      <object id="lock" x="100" y="100" w="40" h="40" hpx="5" hpy="-5" hint_mod="show_hint" tools="key"/>
      <object id="cupboard" x="300" y="100" w="100" h="100">
        <object id="drawer" x="310" y="150" w="20" h="20" tool="key" hint_mod="no_hint"/>
      </object>
      <object id="shelf" x="600" y="100" w="50" h="50"/>
    </Objects><tools><tool id="key"/></tools></room>)");
  TObject* lock = room.FindObject("lock");
  TObject* drawer = room.FindObject("drawer");
  ASSERT_TRUE(lock && drawer);
  // The drawer holds the lock's tool: it carries tool="key", and the lock's tools="key" asks for
  // it.
  EXPECT_EQ(FindHintHolder(room, lock), drawer);
  // Three calls in a row give the same two marks and one hint sound each: the single target is
  // never used up.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ShowRoomHint(room));
    auto* target = dynamic_cast<Mark*>(room.mEffectA);
    auto* holder = dynamic_cast<Mark*>(room.mEffectB);
    ASSERT_TRUE(target && holder);
    EXPECT_EQ(target->mTarget, lock);
    EXPECT_EQ(target->mX, 125.0f);  // centre 120,120 plus the hint offset
    EXPECT_EQ(target->mY, 115.0f);
    EXPECT_EQ(holder->mTarget, drawer);
  }
  EXPECT_TRUE(room.mHintUsed);
  EXPECT_EQ(mSounds, std::vector<std::string>(3, "sound hint"));
  // The hint effects end by themselves.
  for (int i = 0; i < 40; ++i) room.Update(1.0f / 60);
  EXPECT_EQ(room.mEffectA, nullptr);
  EXPECT_EQ(room.mEffectB, nullptr);
}

TEST_F(RoomHintsTest, NothingToDoShowsTheBackArrowUnlessTheRoomForbidsIt) {
  TRoom room;
  Load(room, R"(<room><Common name="hall" back_hint_x="60" back_hint_y="700"/><Objects>
      <object id="plain" x="100" y="100" w="40" h="40"/></Objects>
      <pockets><pocket name="box"><object id="coin" x="10" y="10" w="5" h="5"/></pocket></pockets></room>)");
  EXPECT_FALSE(ShowRoomHint(room));
  auto* arrow = dynamic_cast<TEffectBackHint*>(room.mEffectA);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(mSounds, std::vector<std::string>{"sound hint"});
  int frames = 0;
  while (room.mEffectA && frames < 1000) {
    room.Update(1.0f / 60);
    ++frames;
  }
  // 360 frames at 1/60 s is six seconds.
  EXPECT_NEAR(frames, 360, 2);  // six seconds

  // A pocket never shows the back arrow; with a pocket open the hint is the pocket's.
  TPocket* box = FindPocketIn(room, "box");
  // With the pocket open, the hint is asked of the pocket: it marks the pocket as used and plays
  // nothing.
  OpenPocket(room, box, 0, 0);
  mSounds.clear();
  EXPECT_FALSE(ShowRoomHint(room));
  EXPECT_EQ(box->mEffectA, nullptr);
  EXPECT_EQ(room.mEffectA, nullptr);
  EXPECT_TRUE(mSounds.empty());
  EXPECT_TRUE(box->mHintUsed);
  // The pockets are deleted before the room leaves scope.
  DeletePockets(room);
}

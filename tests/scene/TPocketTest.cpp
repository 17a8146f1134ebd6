#include "scene/TPocket.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/TBaseBuffer.h"
#include "scene/SceneServices.h"
#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TShowPocketEffector.h"
#include "support/MemoryLimit.h"
#include "widgets/TFaderShadow.h"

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
    mNames.push_back(event.mName);
  }
  std::vector<std::string> mNames;
};

const char* const kHall = R"(<room><Common name="hall"/>
  <Objects>
    <object id="chest" x="100" y="100" w="80" h="60" pocket="box"/>
    <object id="shelf" x="600" y="100" w="40" h="40" pocket="drawer"/>
    <object id="wall" x="400" y="600" w="40" h="40" pocket="nowhere"/>
  </Objects>
  <pockets>
    <pocket name="box" x="300" y="200" appeartime="0">
      <object id="lid" x="300" y="200" w="200" h="100" pocket="inner"/>
      <object id="coin" x="320" y="220" w="10" h="10"/>
      <pocket name="inner" x="350" y="230" w="50" h="50" activateshadow="1" appeartime="0" disappeartime="0">
        <object id="ring" x="360" y="240" w="10" h="10" pocket="innermost"/>
        <pocket name="innermost" x="361" y="241" w="5" h="5" appeartime="0" disappeartime="0"/>
      </pocket>
    </pocket>
    <pocket name="drawer" startx="10" starty="20" activateshadow="0" appeartime="0.5" disappeartime="0.5">
      <object id="key" x="700" y="300" w="30" h="20"/>
    </pocket>
  </pockets></room>)";

class PocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSceneLogHook([this](const std::string& line) { mDebug.push_back(line); });
    // Sounds are asked for, not played: no sound engine starts.
    SetSceneSoundHook([](const std::string&, const std::string&) {});
    SetSceneProfile(&mProfile);
    SetGameEventWatcher(&mPosts);
    ClearGameEvents();
    mDocument.Parse(kHall);
    mRoom.LoadRoot(mDocument.RootElement());
    // No pictures here: objects are hit on their rectangles.
    for (TObject* object : mRoom.mObjects) object->mCheckOnlyBounds = true;
    mRoom.LoadObjectsResources(0);
    mRoom.Show();
  }
  void TearDown() override {
    SetSceneProfile(nullptr);
    SetSceneLogHook(nullptr);
    SetSceneSoundHook(nullptr);
    SetGameEventWatcher(nullptr);
    ClearGameEvents();
  }
  bool Press(int x, int y) {
    TObjectMouseEvent event;
    event.mX = x, event.mY = y;
    const bool taken = mRoom.OnMouseDown(event);
    mRoom.OnMouseUp(event);
    return taken;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) mRoom.Update(1.0f / 60);
  }
  std::vector<std::string> mDebug;
  TiXmlDocument mDocument;
  TRoom mRoom;
  Profile mProfile;
  Posts mPosts;
};
}  // namespace

TEST_F(PocketTest, PocketsLoadWithOwnersRectanglesAndNames) {
  ASSERT_EQ(mRoom.mPockets.size(), 2u);
  TPocket* box = FindPocketIn(mRoom, "box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetSpaceKind(), 8);
  EXPECT_EQ(box->mOwnerRoom, &mRoom);
  EXPECT_FALSE(box->mCanShowBackHint);
  // No w and h: the box object "lid" (the first object) gives 200 x 100.
  EXPECT_EQ(box->mBoxObjectName, "lid");
  EXPECT_EQ(box->mRect[0], 300);
  EXPECT_EQ(box->mRect[2], 200);
  EXPECT_EQ(box->mRect[3], 100);
  EXPECT_EQ(box->GetFullPath(), "hall.box");
  ASSERT_EQ(box->mPockets.size(), 1u);
  TPocket* inner = box->mPockets[0];
  EXPECT_EQ(inner->mOwnerRoom, box);
  EXPECT_EQ(FindPocketIn(*box, "inner"), inner);
  EXPECT_EQ(FindPocketIn(*box, "box"), box);
  EXPECT_EQ(FindPocketIn(mRoom, "inner"), nullptr);  // one level only
  EXPECT_EQ(mRoom.FindPocket("inner"), inner);       // the room's own lookup: depth first
  EXPECT_EQ(mRoom.FindPocket("innermost"), inner->mPockets[0]);
  EXPECT_EQ(box->mShowSound, "showpocket");
  EXPECT_EQ(box->mHideSound, "hidepocket");
  EXPECT_EQ(box->mStartX, FLT_MAX);
  TPocket* drawer = FindPocketIn(mRoom, "drawer");
  EXPECT_EQ(drawer->mStartX, 10.0f);
  EXPECT_EQ(drawer->mRect[2], 30);  // from "key", its only object
}

TEST_F(PocketTest, ClicksOpenAPocketFromTheObjectAndAPressOutsideLeavesItOpen) {
  TPocket* box = FindPocketIn(mRoom, "box");
  EXPECT_FALSE(Press(700, 700));  // nothing there
  EXPECT_EQ(mRoom.mOpenPocket, nullptr);
  Press(140, 130);  // the chest
  ASSERT_EQ(mRoom.mOpenPocket, box);
  EXPECT_TRUE(box->mOpen);
  EXPECT_EQ(box->mStartX, 140.0f);  // the chest's centre
  EXPECT_EQ(box->mStartY, 130.0f);
  ASSERT_NE(mRoom.mShadow, nullptr);
  EXPECT_TRUE(mRoom.mShadow->mHold);
  EXPECT_EQ(mProfile.mFlags, std::vector<std::string>{"IHelpShown:WAS_SHOW_POCKET"});

  // A second click on the chest reaches the pocket, not the chest: nothing opens again.
  Press(325, 225);  // the coin, inside the pocket
  EXPECT_EQ(mRoom.mOpenPocket, box);
  EXPECT_FALSE(Press(50, 50));  // outside the pocket
  // Presses the pocket does not take are reported, and close nothing.
  EXPECT_EQ(mPosts.mNames, std::vector<std::string>(2, "undoneclosepocket"));
  EXPECT_TRUE(box->mOpen);
  ASSERT_NE(mRoom.mShadow, nullptr);
  EXPECT_EQ(mRoom.mOpenPocket, box);
  // Closed by whoever holds the room.
  ClosePocket(mRoom, false);
  EXPECT_FALSE(box->mOpen);
  EXPECT_EQ(mRoom.mShadow, nullptr);
  // The box has an effector: it stays the open pocket until its closing animation ends.
  EXPECT_EQ(mRoom.mOpenPocket, box);
  Frames(30);
  EXPECT_EQ(mRoom.mOpenPocket, nullptr);
  EXPECT_EQ(mProfile.mFlags.back(), "PH:hall.box");

  // A link that names no pocket changes nothing.
  Press(420, 620);
  EXPECT_EQ(mRoom.mOpenPocket, nullptr);
}

TEST_F(PocketTest, GivenStartPointIsKeptAndTheFlyOutIsNotFlipped) {
  TPocket* drawer = FindPocketIn(mRoom, "drawer");
  Press(620, 120);  // the shelf
  ASSERT_EQ(mRoom.mOpenPocket, drawer);
  EXPECT_EQ(drawer->mStartX, 10.0f);
  EXPECT_EQ(drawer->mStartY, 20.0f);
  EXPECT_EQ(mRoom.mShadow, nullptr);  // activateshadow="0"
  auto* effector = dynamic_cast<TShowPocketEffector*>(drawer->mOwnEffector);
  ASSERT_NE(effector, nullptr);
  EXPECT_EQ(effector->mStartY, 20.0f);  // start y as given, on every renderer
  EXPECT_EQ(effector->mEndX, 700.0f);
  EXPECT_EQ(effector->mEndY, 300.0f);
  EXPECT_FLOAT_EQ(effector->mDuration, 0.5f);
  ClosePocket(mRoom, false);
  EXPECT_EQ(effector->mMode, 1);
  EXPECT_EQ(effector->mEndY, 20.0f);
  Frames(40);
  EXPECT_EQ(mRoom.mOpenPocket, nullptr);
}

TEST_F(PocketTest, AChainClosesInnermostFirstAndOnlyTheOutermostRoomIsShaded) {
  TPocket* box = FindPocketIn(mRoom, "box");
  TPocket* inner = box->mPockets[0];
  TPocket* innermost = inner->mPockets[0];
  OpenPocket(mRoom, box, 0, 0);
  OpenPocket(*box, inner, 0, 0);
  OpenPocket(*inner, innermost, 0, 0);
  EXPECT_NE(mRoom.mShadow, nullptr);
  EXPECT_EQ(box->mShadow, nullptr);
  EXPECT_EQ(inner->mShadow, nullptr);
  mProfile.mFlags.clear();
  // all false: only the innermost closes.
  EXPECT_TRUE(ClosePocket(mRoom, false));
  EXPECT_FALSE(innermost->mOpen);
  EXPECT_TRUE(inner->mOpen);
  EXPECT_EQ(inner->mOpenPocket, nullptr);  // no animation: forgotten at once
  OpenPocket(*inner, innermost, 0, 0);
  mProfile.mFlags.clear();
  EXPECT_FALSE(ClosePocket(mRoom, true));
  EXPECT_FALSE(innermost->mOpen);
  EXPECT_FALSE(inner->mOpen);
  EXPECT_FALSE(box->mOpen);
  EXPECT_EQ(mProfile.mFlags, (std::vector<std::string>{"PH:inner.innermost", "PH:box.inner", "PH:hall.box"}));
  EXPECT_FALSE(ClosePocket(*box, true));  // nothing open there any more
}

TEST_F(PocketTest, PocketStateRoundTripsAndDamageIsRefused) {
  TPocket* box = FindPocketIn(mRoom, "box");
  TObject* coin = box->FindObject("coin");
  ASSERT_NE(coin, nullptr);
  coin->Lock();
  box->mShowCount = 3;
  TBufferBin saved;
  SavePocketsState(mRoom, saved);
  coin->Unlock();
  box->mShowCount = 0;
  ASSERT_TRUE(LoadPocketsState(mRoom, saved));
  EXPECT_TRUE(coin->IsLocked());
  EXPECT_EQ(box->mShowCount, 3);
  TBufferBin again;
  SavePocketsState(mRoom, again);
  EXPECT_EQ(again.Data(), saved.Data());

  // Cut anywhere inside the first pocket's block: refused.
  for (size_t cut : {size_t{2}, size_t{10}, saved.Data().size() / 2}) {
    TBufferBin damaged;
    damaged.WriteBytes(
        std::vector<uint8_t>(saved.Data().begin(), saved.Data().begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_FALSE(LoadPocketsState(mRoom, damaged)) << cut;
  }
}

TEST_F(PocketTest, WholeRoomWithPocketsRoundTripsByteForByteAndADamagedPocketChangesNothing) {
  TPocket* box = FindPocketIn(mRoom, "box");
  TPocket* drawer = FindPocketIn(mRoom, "drawer");
  Press(140, 130);  // open the box
  Frames(7);
  box->FindObject("coin")->Lock();
  drawer->mShowCount = 2;
  TBufferBin first;
  mRoom.SaveState(first);
  ASSERT_TRUE(mRoom.LoadState(first));
  TBufferBin second;
  mRoom.SaveState(second);
  EXPECT_EQ(first.Data(), second.Data());

  // The last pocket's block cut short: the box's block before it was already read, and is put
  // back with the rest of the room.
  box->FindObject("coin")->Unlock();
  drawer->mShowCount = 5;
  TBufferBin before;
  mRoom.SaveState(before);
  std::vector<uint8_t> bytes = first.Data();
  bytes.resize(bytes.size() - 7);
  TBufferBin damaged;
  damaged.WriteBytes(bytes);
  EXPECT_FALSE(mRoom.LoadState(damaged));
  EXPECT_FALSE(box->FindObject("coin")->IsLocked());
  EXPECT_EQ(drawer->mShowCount, 5);
  TBufferBin after;
  mRoom.SaveState(after);
  EXPECT_EQ(after.Data(), before.Data());
}

// A pocket opens and closes in the time it gives, however long: updates of 1/60 s each count
// in full after an hour, after two, and past 2^19 s (reached there in whole seconds, which a
// float adds exactly). The closed pocket is then forgotten by its room.
TEST_F(PocketTest, OpeningAndClosingEndOnTimeHoweverLong) {
  const struct {
    double seconds;
    int wholeSeconds;  // stepped in whole seconds before the 1/60 s updates
  } rows[] = {{0.5, 0}, {3600, 0}, {7200, 0}, {524300, 524280}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.seconds);
    const std::string time = std::to_string(row.seconds);
    const std::string xml = R"(<room><Common name="hall"/><Objects>
        <object id="chest" x="100" y="100" w="80" h="60" pocket="slow"/></Objects>
      <pockets><pocket name="slow" x="300" y="200" appeartime=")" + time + R"(" disappeartime=")" + time +
                            R"("><object id="coin" x="320" y="220" w="10" h="10"/></pocket></pockets></room>)";
    // Frames of 1/60 s, after the whole seconds, until `ended`; -1 past a minute late.
    const auto framesUntil = [&](TRoom& room, const std::function<bool()>& ended) {
      for (int s = 0; s < row.wholeSeconds; ++s) room.Update(1.0f);
      const double bound = (row.seconds - row.wholeSeconds + 60) * 60;
      for (int frame = 1; frame < bound; ++frame) {
        room.Update(1.0f / 60);
        if (ended()) return frame;
      }
      return -1;
    };
    EXPECT_TRUE(memorylimit::RunInChild(
        [&] {
          TiXmlDocument document;
          document.Parse(xml.c_str());
          TRoom room;
          room.LoadRoot(document.RootElement());
          room.LoadObjectsResources(0);
          room.Show();
          TPocket* pocket = FindPocketIn(room, "slow");
          OpenPocket(room, pocket, 140, 130);
          auto* effector = dynamic_cast<TShowPocketEffector*>(pocket->mOwnEffector);
          if (room.mOpenPocket != pocket || !effector) return false;
          const double frames = (row.seconds - row.wholeSeconds) * 60;
          const int opened = framesUntil(room, [&] { return effector->mDone; });
          ClosePocket(room, false);
          const int closed = framesUntil(room, [&] { return room.mOpenPocket == nullptr; });
          const bool onTime = std::abs(opened - frames) <= 1 && std::abs(closed - frames) <= 1;
          if (!onTime) std::printf("opened after %d frames, closed after %d, of %.0f\n", opened, closed, frames);
          return onTime;
        },
        size_t{256} << 20, memorylimit::CpuSeconds(60)));
  }
}

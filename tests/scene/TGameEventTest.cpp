#include "scene/TGameEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/Clock.h"

namespace {

class RecordingDispatcher : public TGameEventDispatcher {
 public:
  void DispatchGameEvent(TGameEvent event, std::string name) override {
    mEvents.push_back(event);
    mNames.push_back(name);
  }
  std::vector<TGameEvent> mEvents;
  std::vector<std::string> mNames;
};

class RecordingWatcher : public TGameEventWatcher {
 public:
  void OnGameEventPosted(const TGameEvent& event, bool force, TGameEventOutcome outcome) override {
    (void)force;
    mNames.push_back(event.mName);
    mOutcomes.push_back(outcome);
  }
  std::vector<std::string> mNames;
  std::vector<TGameEventOutcome> mOutcomes;
};

class TGameEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameEvents();
    UseManualClock(true, 1000);
  }
  void TearDown() override {
    SetGameEventDispatcher(nullptr);
    SetGameEventWatcher(nullptr);
    ClearGameEvents();
    UseManualClock(false);
  }
};

}  // namespace

TEST_F(TGameEventTest, ARecordCarriesNameParameterDelayAndTheClock) {
  SetManualTicks(4321);
  TGameEvent event = MakeGameEvent("dialog", 300, "old_man");
  EXPECT_EQ(event.mName, "dialog");
  EXPECT_EQ(event.mNumber, -1);
  EXPECT_EQ(event.mParams[0], "old_man");
  EXPECT_EQ(event.mParams[1], "");
  EXPECT_EQ(event.mParams[2], "");
  EXPECT_EQ(event.mValue, 0);
  EXPECT_EQ(event.mCount, 0);
  EXPECT_EQ(event.mTicks, 4321u);
  EXPECT_EQ(event.mDelay, 300u);
  EXPECT_EQ(event.mFlag, 0);
}

TEST_F(TGameEventTest, ANameIsPendingOnceUnlessForced) {
  RecordingWatcher watcher;
  SetGameEventWatcher(&watcher);
  PostGameEvent(MakeGameEvent("closepocket", 500, "box"), false);
  PostGameEvent(MakeGameEvent("closepocket", 500, "box"), false);
  EXPECT_EQ(PendingGameEvents().size(), 1u);
  PostGameEvent(MakeGameEvent("closepocket", 500, "box"), true);
  ASSERT_EQ(PendingGameEvents().size(), 2u);
  EXPECT_EQ(PendingGameEvents()[1].mParams[0], "box");
  EXPECT_TRUE(IsGameEventPending("closepocket"));
  EXPECT_FALSE(IsGameEventPending("ClosePocket"));
  EXPECT_FALSE(IsGameEventPending("closepocke"));
  // Names compare byte for byte.
  PostGameEvent(MakeGameEvent("CLOSEPOCKET", 500, ""), false);
  EXPECT_EQ(PendingGameEvents().size(), 3u);
  EXPECT_EQ(watcher.mOutcomes,
            (std::vector<TGameEventOutcome>{TGameEventOutcome::kQueued, TGameEventOutcome::kIgnored,
                                            TGameEventOutcome::kQueued, TGameEventOutcome::kQueued}));
}

TEST_F(TGameEventTest, UndelayedEventsGoToTheDispatcherOrNowhere) {
  PostGameEvent(MakeGameEvent("runminigame", 0, "lock"), false);
  EXPECT_TRUE(PendingGameEvents().empty());

  RecordingDispatcher dispatcher;
  SetGameEventDispatcher(&dispatcher);
  PostGameEvent(MakeGameEvent("runminigame", 0, "lock"), false);
  PostGameEvent(MakeGameEvent("runminigame", 0, "lock"), false);
  ASSERT_EQ(dispatcher.mNames, (std::vector<std::string>{"runminigame", "runminigame"}));
  EXPECT_EQ(dispatcher.mEvents[0].mParams[0], "lock");
  EXPECT_TRUE(PendingGameEvents().empty());
}

TEST_F(TGameEventTest, DoneNamesAreIgnoredUnlessForced) {
  RecordingDispatcher dispatcher;
  SetGameEventDispatcher(&dispatcher);
  DoneGameEvents().Add("goback");
  PostGameEvent(MakeGameEvent("goback", 100, ""), false);
  PostGameEvent(MakeGameEvent("goback", 0, ""), false);
  EXPECT_TRUE(PendingGameEvents().empty());
  EXPECT_TRUE(dispatcher.mNames.empty());
  PostGameEvent(MakeGameEvent("goback", 100, ""), true);
  PostGameEvent(MakeGameEvent("goback", 0, ""), true);
  EXPECT_EQ(PendingGameEvents().size(), 1u);
  EXPECT_EQ(dispatcher.mNames.size(), 1u);
  ClearGameEvents();
  EXPECT_TRUE(PendingGameEvents().empty());
  EXPECT_TRUE(DoneGameEvents().empty());
}

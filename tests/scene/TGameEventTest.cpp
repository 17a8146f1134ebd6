#include "scene/TGameEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "app/platform/Clock.h"
#include "scene/SceneServices.h"
#include "support/MemoryLimit.h"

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

namespace {
// The names on the pending list, in order.
std::vector<std::string> PendingNames() {
  std::vector<std::string> names;
  for (const TGameEvent& event : PendingGameEvents()) names.push_back(event.mName);
  return names;
}

// Names of one length that differ only at their end: the dearest to tell apart by comparing.
std::string LongName(const char* prefix, int i) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%07d", i);
  return prefix + std::string(120, '_') + digits;
}
}  // namespace

// The name index gives the answers the list gives, after every post, take and clear: a name
// posted twice (forced), the first due record of a name taken, a name taken to its last record
// posted anew, a list emptied and filled again.
TEST_F(TGameEventTest, PendingNamesFollowEveryPostTakeAndClear) {
  enum Op { kPost, kForce, kTake, kClear };
  struct Step {
    Op op;
    const char* name;
    uint32_t ticks;  // the clock at the step
    uint32_t delay;
    bool taken;  // what a take answers
    std::vector<std::string> pending;
  } steps[] = {
      {kPost, "closepocket", 1000, 500, false, {"closepocket"}},
      {kPost, "goback", 1000, 100, false, {"closepocket", "goback"}},
      {kPost, "closepocket", 1000, 100, false, {"closepocket", "goback"}},
      {kForce, "closepocket", 1000, 100, false, {"closepocket", "goback", "closepocket"}},
      // The first record waits 500 ms, the second 100: the second is the first due.
      {kTake, "closepocket", 1200, 0, true, {"closepocket", "goback"}},
      {kTake, "closepocket", 1499, 0, false, {"closepocket", "goback"}},
      {kTake, "nothing", 9000, 0, false, {"closepocket", "goback"}},
      {kTake, "closepocket", 1500, 0, true, {"goback"}},
      {kTake, "closepocket", 9000, 0, false, {"goback"}},
      // Taken to its last record, the name may be posted again.
      {kPost, "closepocket", 2000, 500, false, {"goback", "closepocket"}},
      {kPost, "closepocket", 2000, 500, false, {"goback", "closepocket"}},
      {kTake, "goback", 2000, 0, true, {"closepocket"}},
      {kPost, "goback", 2000, 100, false, {"closepocket", "goback"}},
      // The clock wraps: 2 ms after a record made at the last millisecond is 3 ms later.
      {kForce, "wrap", 0xFFFFFFFFu, 3, false, {"closepocket", "goback", "wrap"}},
      {kTake, "wrap", 1, 0, false, {"closepocket", "goback", "wrap"}},
      {kTake, "wrap", 2, 0, true, {"closepocket", "goback"}},
      {kClear, "", 3000, 0, false, {}},
      {kPost, "closepocket", 3000, 500, false, {"closepocket"}},
  };
  int row = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(row++) + " " + step.name);
    SetManualTicks(step.ticks);
    switch (step.op) {
      case kPost:
      case kForce:
        PostGameEvent(MakeGameEvent(step.name, step.delay, ""), step.op == kForce);
        break;
      case kTake:
        EXPECT_EQ(PendingGameEvents().TakeDue(step.name, step.ticks), step.taken);
        break;
      case kClear:
        ClearGameEvents();
        break;
    }
    EXPECT_EQ(PendingNames(), step.pending);
    for (const char* name : {"closepocket", "goback", "wrap", "nothing"}) {
      const bool listed = std::find(step.pending.begin(), step.pending.end(), name) != step.pending.end();
      EXPECT_EQ(IsGameEventPending(name), listed) << name;
    }
  }
  // The records keep their own delays and posting order.
  ASSERT_EQ(PendingGameEvents().size(), 1u);
  EXPECT_EQ(PendingGameEvents()[0].mDelay, 500u);
}

TEST_F(TGameEventTest, DoneNamesAreFoundUntilTheListIsCleared) {
  RecordingWatcher watcher;
  SetGameEventWatcher(&watcher);
  DoneGameEvents().Add("goback");
  DoneGameEvents().Add("dialog");
  DoneGameEvents().Add("goback");
  EXPECT_EQ(DoneGameEvents().size(), 3u);
  for (const char* name : {"goback", "dialog", "GoBack", "closepocket"})
    PostGameEvent(MakeGameEvent(name, 100, ""), false);
  EXPECT_EQ(PendingNames(), (std::vector<std::string>{"GoBack", "closepocket"}));
  ClearGameEvents();
  EXPECT_FALSE(DoneGameEvents().Contains("goback"));
  PostGameEvent(MakeGameEvent("goback", 100, ""), false);
  EXPECT_EQ(PendingNames(), (std::vector<std::string>{"goback"}));
  EXPECT_EQ(watcher.mOutcomes,
            (std::vector<TGameEventOutcome>{TGameEventOutcome::kIgnored, TGameEventOutcome::kIgnored,
                                            TGameEventOutcome::kQueued, TGameEventOutcome::kQueued,
                                            TGameEventOutcome::kQueued}));
}

// A post asks the done and pending lists by name: 50,000 delayed names cost in proportion, where
// a walk of the pending list per post took the square (half a minute and more).
TEST_F(TGameEventTest, ManyDelayedNamesPostInProportion) {
  const bool ok = memorylimit::RunInChild(
      [] {
        const int count = 50000;
        for (int i = 0; i < count; ++i) PostGameEvent(MakeGameEvent(LongName("e", i), 500, ""), false);
        // Each name once more: all are pending, none is queued twice.
        for (int i = 0; i < count; i += 2) PostGameEvent(MakeGameEvent(LongName("e", i), 500, ""), false);
        bool good = PendingGameEvents().size() == static_cast<size_t>(count);
        for (int i = 0; i < count; ++i) good = good && IsGameEventPending(LongName("e", i));
        return good && !IsGameEventPending(LongName("e", count)) &&
               PendingGameEvents()[count - 1].mName == LongName("e", count - 1);
      },
      size_t{512} << 20, memorylimit::CpuSeconds(15));
  EXPECT_TRUE(ok);
}

namespace {
class GameEventRoomTest : public RoomTest {};
}  // namespace

// A room's flags lists post one event per name, in the list's order, a name once while it is
// pending; its states lists add each pair to the profile once.
TEST_F(GameEventRoomTest, ARoomsFlagsAndStatesReachTheListsOncePerNameInOrder) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" flagsshow="a.500,b.300,a.500,c,b.300,d.100"
                     statesshow="cat.x,cat.y,cat.x,dog.x,cat.y"/></room>)"),
            0);
  EXPECT_EQ(LinesStarting("event "),
            (std::vector<std::string>{"event a delay=500 param= queued", "event b delay=300 param= queued",
                                      "event a delay=500 param= ignored", "event c delay=0 param= dropped",
                                      "event b delay=300 param= ignored", "event d delay=100 param= queued"}));
  EXPECT_EQ(LinesStarting("flag "),
            (std::vector<std::string>{"flag cat x", "flag cat y", "flag dog x"}));
  EXPECT_EQ(PendingNames(), (std::vector<std::string>{"a", "b", "d"}));
}

// The room runner's profile takes 50,000 flags in proportion, where a walk of its flags per flag
// took the square (about a minute).
TEST_F(GameEventRoomTest, TheRunnersProfileTakesManyFlagsInProportion) {
  const bool ok = memorylimit::RunInChild(
      [&] {
        const int count = 50000;
        for (int i = 0; i < count; ++i) SceneAddFlag("IHelpShown", LongName("f", i));
        for (int i = 0; i < count; i += 2) SceneAddFlag("IHelpShown", LongName("f", i));
        bool good = LinesStarting("flag ").size() == static_cast<size_t>(count);
        for (int i = 0; i < count; ++i) good = good && SceneHasFlag("IHelpShown", LongName("f", i));
        return good && !SceneHasFlag("IHelpShown", LongName("f", count)) && !SceneHasFlag("f", LongName("f", 0));
      },
      size_t{1} << 30, memorylimit::CpuSeconds(15));
  EXPECT_TRUE(ok);
}

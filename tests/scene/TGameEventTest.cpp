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

// A post asks the done and pending lists by name: posts and questions of 200 names at the end of
// a pending list of 10,000 delayed names, and of 200 names not on it, cost about what they cost
// when those 200 are all the list holds (a walk of the pending list per post or question costs
// fifty times as much on the long list).
TEST_F(TGameEventTest, ManyDelayedNamesPostInProportion) {
  const int kCount = 10000, kAsked = 200, kRounds = 300;
  std::vector<std::string> asked, absent;
  for (int i = kCount - kAsked; i < kCount; ++i) asked.push_back(LongName("e", i));
  for (int i = kCount; i < kCount + kAsked; ++i) absent.push_back(LongName("e", i));
  double cost[2] = {0, 0};
  bool good = true;
  // Each list twice, alternately: the cheaper of each.
  for (int round = 0; round < 4; ++round) {
    const int longList = round % 2 == 0 ? 1 : 0;
    ClearGameEvents();
    const int first = longList ? 0 : kCount - kAsked;
    for (int i = first; i < kCount; ++i) PostGameEvent(MakeGameEvent(LongName("e", i), 500, ""), false);
    const double start = memorylimit::ThreadCpuSeconds();
    for (int r = 0; r < kRounds; ++r) {
      for (int k = 0; k < kAsked; ++k) {
        // Pending already: not queued again.
        PostGameEvent(MakeGameEvent(asked[size_t(k)], 500, ""), false);
        good = good && IsGameEventPending(asked[size_t(k)]) && !IsGameEventPending(absent[size_t(k)]);
      }
    }
    const double spent = memorylimit::ThreadCpuSeconds() - start;
    double& least = cost[longList];
    least = round < 2 ? spent : std::min(least, spent);
    good = good && PendingGameEvents().size() == static_cast<size_t>(kCount - first) &&
           PendingGameEvents()[PendingGameEvents().size() - 1].mName == LongName("e", kCount - 1);
  }
  EXPECT_TRUE(good);
  // Three times: far above what a busy machine adds to either side, far below the walks.
  EXPECT_LT(cost[1], cost[0] * 3) << "10,000 pending " << cost[1] << " s, 200 pending " << cost[0] << " s";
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

// The room runner's profile takes a flag, and answers for one, at the cost of a lookup however many
// flags it holds: adding again and asking after the last 200 of 10,000 flags of a category cost
// about what they cost in a category of those 200 alone (a walk of the category's flags per flag
// costs fifty times as much in the large one). Both ask after as many names, so both keep as much
// of their index at hand.
TEST_F(GameEventRoomTest, TheRunnersProfileTakesManyFlagsInProportion) {
  const int kCount = 10000, kAsked = 200, kRounds = 600;
  const char* categories[2] = {"Few", "Many"};
  for (int i = 0; i < kCount; ++i) SceneAddFlag("Many", LongName("f", i));
  for (int i = kCount - kAsked; i < kCount; ++i) SceneAddFlag("Few", LongName("f", i));
  std::vector<std::string> asked, absent;
  for (int i = kCount - kAsked; i < kCount; ++i) asked.push_back(LongName("f", i));
  for (int i = kCount; i < kCount + kAsked; ++i) absent.push_back(LongName("f", i));
  double cost[2] = {0, 0};
  bool good = true;
  // Each category twice, alternately: the cheaper of each.
  for (int round = 0; round < 4; ++round) {
    const int many = round % 2 == 0 ? 1 : 0;
    const std::string category = categories[many];
    const double start = memorylimit::ThreadCpuSeconds();
    for (int r = 0; r < kRounds; ++r) {
      for (int k = 0; k < kAsked; ++k) {
        SceneAddFlag(category, asked[size_t(k)]);  // held already: taken once
        good = good && SceneHasFlag(category, asked[size_t(k)]);
      }
    }
    const double spent = memorylimit::ThreadCpuSeconds() - start;
    double& least = cost[many];
    least = round < 2 ? spent : std::min(least, spent);
  }
  EXPECT_TRUE(good);
  for (const std::string& name : absent) EXPECT_FALSE(SceneHasFlag("Many", name));
  // Each flag told once.
  EXPECT_EQ(LinesStarting("flag Many ").size(), static_cast<size_t>(kCount));
  EXPECT_EQ(LinesStarting("flag Few ").size(), static_cast<size_t>(kAsked));
  EXPECT_TRUE(SceneHasFlag("Many", LongName("f", 0)));
  EXPECT_FALSE(SceneHasFlag("f", LongName("f", 0)));
  // Three times: far above what a busy machine adds to either side, far below the walks.
  EXPECT_LT(cost[1], cost[0] * 3) << "10,000 flags " << cost[1] << " s, 200 flags " << cost[0] << " s";
}

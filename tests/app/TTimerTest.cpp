/*
 * Tests the countdown timer. Start sets a duration and the running flag, and Update adds time and
 * returns true once the timer is no longer running. A listener hears started, each expiry and
 * done, in that order. The recording listener can restart the timer from inside its expiry
 * callback to check the order of calls. Save and Load show which fields the binary record keeps.
 */
#include "app/TTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TBaseBuffer.h"

namespace {

// Records each callback by name. With restartWith set and a timer attached, it starts that timer
// again from inside OnTimer.
class RecordingListener : public TTimerListener {
 public:
  void OnTimerStarted() override { calls.push_back("started"); }
  void OnTimer() override {
    calls.push_back("timer");
    if (restartWith >= 0.0f && timer) timer->Start(restartWith);
  }
  void OnTimerDone() override { calls.push_back("done"); }
  std::vector<std::string> calls;
  TTimer* timer = nullptr;
  float restartWith = -1.0f;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> out;
  for (int b : list) out.push_back(static_cast<uint8_t>(b));
  return out;
}

}  // namespace

// 1.5 s given in three 0.5 s steps returns false, false, then true, when the elapsed time reaches
// the duration exactly.
TEST(TTimerTest, ExpiresOnTheUpdateThatReachesTheDuration) {
  TTimer timer;
  RecordingListener listener;
  timer.mListener = &listener;
  timer.Start(1.5f);
  EXPECT_FALSE(timer.Update(0.5f));
  EXPECT_FALSE(timer.Update(0.5f));
  EXPECT_TRUE(timer.Update(0.5f));
  EXPECT_FALSE(timer.mRunning);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"started", "timer", "done"}));
  // Expiry happens once per start.
  EXPECT_TRUE(timer.Update(5.0f));
  EXPECT_EQ(listener.calls.size(), 3u);
}

TEST(TTimerTest, ZeroDurationExpiresOnTheNextUpdateEvenWithZeroTime) {
  TTimer timer;
  RecordingListener listener;
  timer.mListener = &listener;
  timer.Start(0.0f);
  EXPECT_TRUE(timer.Update(0.0f));
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"started", "timer", "done"}));
}

// Update on a timer that was never started returns true. A timer with no listener still expires on
// time.
TEST(TTimerTest, NeverStartedOrWithoutListener) {
  TTimer idle;
  EXPECT_TRUE(idle.Update(1.0f));
  TTimer alone;
  alone.Start(0.25f);
  EXPECT_TRUE(alone.Update(0.25f));
  EXPECT_FALSE(alone.mRunning);
}

// The restart inside OnTimer runs Start, which reports started again. Done still follows, yet the
// timer keeps running with 2 s, so Update returns false.
TEST(TTimerTest, RestartInsideOnTimerStillGetsOnTimerDone) {
  TTimer timer;
  RecordingListener listener;
  listener.timer = &timer;
  listener.restartWith = 2.0f;
  timer.mListener = &listener;
  timer.Start(1.0f);
  EXPECT_FALSE(timer.Update(1.0f));  // restarted with a longer duration
  EXPECT_TRUE(timer.mRunning);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"started", "timer", "started", "done"}));
}

TEST(TTimerTest, SaveAndLoadKeepDurationAndRunningFlag) {
  TTimer timer;
  timer.Start(2.0f);
  TBufferBin buffer;
  timer.Save(buffer);
  EXPECT_EQ(buffer.Data(), Bytes({0xD0, 0x07, 0x00, 0x00, 0x01}));

  TTimer loaded;
  // A preset elapsed time shows that Load leaves it untouched.
  loaded.mElapsed = 0.75f;
  loaded.Load(buffer);
  EXPECT_FLOAT_EQ(loaded.mDuration, 2.0f);
  EXPECT_TRUE(loaded.mRunning);
  EXPECT_FLOAT_EQ(loaded.mElapsed, 0.75f);  // elapsed is not part of the saved state

  TTimer tiny;
  // The duration is kept in whole thousandths, cut rather than rounded, so 0.0015 saves as one
  // thousandth and loads back as 0.001.
  tiny.mDuration = 0.0015f;
  TBufferBin small;
  tiny.Save(small);
  EXPECT_EQ(small.Data(), Bytes({0x01, 0x00, 0x00, 0x00, 0x00}));
  TTimer back;
  back.Load(small);
  EXPECT_FLOAT_EQ(back.mDuration, 0.001f);
  EXPECT_FALSE(back.mRunning);
}

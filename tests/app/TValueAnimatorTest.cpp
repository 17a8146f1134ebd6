/*
 * Tests the animator that moves a value linearly from a start to an end over a duration. It
 * supports pause and a start delay, and calls a listener once when it finishes. Update returns
 * true once finished, steered by the mFinished, mRunning, mPaused and mFinishWhenEqual flags.
 * SaveState and LoadState write and read a fixed record in which the values are stored as
 * truncated thousandths.
 */
#include "app/TValueAnimator.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/TBaseBuffer.h"

namespace {

// Counts OnIncValueDone calls and keeps the animator that was passed in.
struct CountingListener : IncValueListener {
  void OnIncValueDone(TValueAnimator* a) override {
    ++calls;
    last = a;
  }
  int calls = 0;
  TValueAnimator* last = nullptr;
};

// A new animator has nothing to run: Update reports it finished, and the value stays at zero.
TEST(TValueAnimator, FreshAnimatorIsFinishedAndIdle) {
  TValueAnimator a;
  EXPECT_TRUE(a.mFinished);
  EXPECT_FALSE(a.mRunning);
  EXPECT_TRUE(a.mFinishWhenEqual);
  EXPECT_TRUE(a.Update(1.0f));
  EXPECT_EQ(a.GetValue(), 0.0f);
}

TEST(TValueAnimator, RunsLinearlyAndTellsListenerOnceAtTheEnd) {
  TValueAnimator a;
  CountingListener l;
  a.mListener = &l;
  a.Start(10.0f, 20.0f, -2.0f, true);  // a negative duration counts as its absolute value
  EXPECT_FLOAT_EQ(a.mDuration, 2.0f);
  // The value moves linearly: after 0.5 s of 2 s it is 10 + 10 × 0.25 = 12.5, and after 1.5 s it
  // is 10 + 10 × 0.75 = 17.5.
  EXPECT_FALSE(a.Update(0.5f));
  EXPECT_FLOAT_EQ(a.GetValue(), 12.5f);
  EXPECT_FALSE(a.Update(1.0f));
  EXPECT_FLOAT_EQ(a.GetValue(), 17.5f);
  EXPECT_TRUE(a.Update(5.0f));  // elapsed clamps to the duration
  EXPECT_EQ(a.GetValue(), 20.0f);
  EXPECT_FLOAT_EQ(a.mElapsed, 2.0f);
  EXPECT_FALSE(a.mRunning);
  EXPECT_EQ(l.calls, 1);
  EXPECT_EQ(l.last, &a);
  EXPECT_TRUE(a.Update(1.0f));  // finished: nothing more happens
  EXPECT_EQ(l.calls, 1);
}

TEST(TValueAnimator, EqualEndsFinishAtOnceWithoutListener) {
  TValueAnimator a;
  CountingListener l;
  a.mListener = &l;
  // Equal ends finish at Start itself, so the listener is never told.
  a.Start(2.0f, 2.0f, 1.0f, true);
  EXPECT_TRUE(a.mFinished);
  EXPECT_FALSE(a.mRunning);
  EXPECT_TRUE(a.Update(0.1f));
  EXPECT_EQ(l.calls, 0);

  // Without finish-when-equal the animator runs its duration.
  a.mFinishWhenEqual = false;
  // The 1 s duration now runs out over two half steps, and the listener is called at the end.
  a.Start(2.0f, 2.0f, 1.0f, true);
  EXPECT_FALSE(a.Update(0.5f));
  EXPECT_TRUE(a.Update(0.5f));
  EXPECT_EQ(l.calls, 1);
}

TEST(TValueAnimator, ZeroDurationEndsOnFirstUpdate) {
  TValueAnimator a;
  CountingListener l;
  a.mListener = &l;
  // A zero duration leaves the animator unfinished until the first Update, which jumps to the end
  // even with zero time.
  a.Start(0.0f, 1.0f, 0.0f, true);
  EXPECT_FALSE(a.mFinished);
  EXPECT_TRUE(a.Update(0.0f));
  EXPECT_EQ(a.GetValue(), 1.0f);
  EXPECT_EQ(l.calls, 1);
}

TEST(TValueAnimator, StartWithoutStartFlagKeepsFlags) {
  TValueAnimator a;  // finished, not running
  // With the start flag false, Start keeps the flags as they were, so a finished animator stays
  // finished and its value does not move.
  a.Start(0.0f, 1.0f, 1.0f, false);
  EXPECT_TRUE(a.mFinished);
  EXPECT_FALSE(a.mRunning);
  EXPECT_EQ(a.GetValue(), 0.0f);
  EXPECT_TRUE(a.Update(0.5f));  // still finished: does not move
  EXPECT_EQ(a.GetValue(), 0.0f);
}

TEST(TValueAnimator, PauseHoldsTheValue) {
  TValueAnimator a;
  // StartUnit runs from 0 to 1, so 0.25 s of 1 s gives 0.25.
  a.StartUnit(1.0f);
  a.Update(0.25f);
  a.mPaused = true;
  // A paused step adds no time, and Update reports not finished.
  EXPECT_FALSE(a.Update(0.5f));
  EXPECT_FLOAT_EQ(a.GetValue(), 0.25f);
  a.mPaused = false;
  a.Update(0.25f);
  EXPECT_FLOAT_EQ(a.GetValue(), 0.5f);
}

TEST(TValueAnimator, DelayEndingStepAppliesWholeStep) {
  TValueAnimator a;
  a.StartUnit(1.0f);
  // The delay is set after the start, and steps spent inside it leave the value at zero.
  a.mDelay = 0.25f;
  EXPECT_FALSE(a.Update(0.1f));
  EXPECT_FALSE(a.Update(0.1f));
  EXPECT_EQ(a.GetValue(), 0.0f);
  EXPECT_FALSE(a.Update(0.1f));  // delay -0.05 -> 0, and the full 0.1 applies
  EXPECT_EQ(a.mDelay, 0.0f);
  EXPECT_FLOAT_EQ(a.mElapsed, 0.1f);
  EXPECT_FLOAT_EQ(a.GetValue(), 0.1f);
}

TEST(TValueAnimator, SetValueAndStartIntAndStartUnit) {
  TValueAnimator a;
  // StartUnit also takes the absolute value of a negative duration.
  a.StartUnit(-3.0f);
  EXPECT_TRUE(a.mRunning);
  EXPECT_FALSE(a.mFinished);
  EXPECT_FLOAT_EQ(a.mDuration, 3.0f);
  // SetValue stops the animator with both ends set to the value.
  a.SetValue(0.7f);
  EXPECT_TRUE(a.mFinished);
  EXPECT_FALSE(a.mRunning);
  EXPECT_FLOAT_EQ(a.mFrom, 0.7f);
  EXPECT_FLOAT_EQ(a.mTo, 0.7f);
  EXPECT_FLOAT_EQ(a.GetValue(), 0.7f);
  // StartInt works like Start with integer ends: halfway through 2 s from 3 to 7 gives 5.
  a.StartInt(3, 7, 2.0f, true);
  a.Update(1.0f);
  EXPECT_FLOAT_EQ(a.GetValue(), 5.0f);
}

TEST(TValueAnimator, SaveRecordLayout) {
  TValueAnimator a;
  // The fields are set by hand so that the record is checked against known values. Loading it and
  // saving again must give the same bytes.
  a.mCurrent = 0.5f;
  a.mFrom = 0.0f;
  a.mTo = 1.0f;
  a.mDuration = 2.0f;
  a.mElapsed = 1.0f;
  a.mFinished = false;
  a.mRunning = true;
  a.mPaused = false;
  a.mFinishWhenEqual = true;
  TBaseBuffer buffer;
  a.SaveState(buffer);
  const std::vector<uint8_t> expected = {0xF4, 0x01, 0, 0, 0,    0,    0, 0, 0xE8, 0x03, 0, 0,
                                         0xD0, 0x07, 0, 0, 0xE8, 0x03, 0, 0, 0,    1,    0, 1};
  EXPECT_EQ(buffer.Data(), expected);

  TValueAnimator b;
  b.LoadState(buffer);
  EXPECT_FLOAT_EQ(b.GetValue(), 0.5f);
  EXPECT_FLOAT_EQ(b.mTo, 1.0f);
  EXPECT_FLOAT_EQ(b.mDuration, 2.0f);
  EXPECT_FLOAT_EQ(b.mElapsed, 1.0f);
  EXPECT_FALSE(b.mFinished);
  EXPECT_TRUE(b.mRunning);
  EXPECT_TRUE(b.mFinishWhenEqual);
  TBaseBuffer again;
  b.SaveState(again);
  EXPECT_EQ(again.Data(), buffer.Data());
}

TEST(TValueAnimator, SavedFloatsAreTruncatedThousandths) {
  TValueAnimator a;
  a.SetValue(0.0015f);
  a.mFrom = -0.0015f;
  TBaseBuffer buffer;
  a.SaveState(buffer);
  const auto& d = buffer.Data();
  EXPECT_EQ(d[0], 1);     // current 0.0015 -> 1
  EXPECT_EQ(d[4], 0xFF);  // from -0.0015 -> -1
  EXPECT_EQ(d[7], 0xFF);
  TValueAnimator b;
  b.LoadState(buffer);
  // The cut thousandths load as 0.001 and -0.001, so truncation goes toward zero on both signs.
  EXPECT_FLOAT_EQ(b.GetValue(), 0.001f);
  EXPECT_FLOAT_EQ(b.mFrom, -0.001f);
}

TEST(TValueAnimator, TruncatedRecordLoadsWithoutReadingPastTheBuffer) {
  TBaseBuffer buffer;
  // The record holds only the current value, 500 thousandths. LoadState still reads it as 0.5 and
  // flags the read past the end instead of overrunning the buffer.
  buffer.WriteInt32(500);
  TValueAnimator b;
  b.LoadState(buffer);
  EXPECT_TRUE(buffer.ReadPastEnd());
  EXPECT_FLOAT_EQ(b.GetValue(), 0.5f);
}

}  // namespace

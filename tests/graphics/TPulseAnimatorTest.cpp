#include "graphics/TPulseAnimator.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/TBaseBuffer.h"

namespace {

TEST(TPulseAnimator, NeverStartedAnswersTrue) {
  TPulseAnimator p;
  EXPECT_EQ(p.mState, TPulseAnimator::kNeverStarted);
  EXPECT_EQ(p.mRepeatLimit, 1);
  EXPECT_TRUE(p.Update(0.1f));
  EXPECT_TRUE(p.Update(10.0f));
}

TEST(TPulseAnimator, OneCycleThroughThreeLevels) {
  TPulseAnimator p;
  p.Start(0.2f, 1.0f, 0.6f, 0.5f);
  EXPECT_TRUE(p.mActive);
  EXPECT_FLOAT_EQ(p.GetValue(), 0.2f);
  const float expected[] = {1.0f, 0.6f, 1.0f, 0.2f};
  for (int phase = 0; phase < 4; ++phase) {
    EXPECT_FALSE(p.Update(0.25f)) << phase;
    bool done = p.Update(0.25f);
    EXPECT_FLOAT_EQ(p.GetValue(), expected[phase]) << phase;
    EXPECT_EQ(done, phase == 3) << phase;
  }
  EXPECT_FALSE(p.mActive);
  EXPECT_EQ(p.mCycles, 1);
}

TEST(TPulseAnimator, PauseFollowsEveryPhaseButTheLast) {
  TPulseAnimator p;
  p.mPauseLength = 0.3f;
  p.Start(0.2f, 1.0f, 0.6f, 0.5f);
  float t = 0;
  bool done = false;
  while (!done && t < 10) {
    done = p.Update(0.1f);
    t += 0.1f;
  }
  EXPECT_TRUE(done);
  EXPECT_NEAR(t, 2.9f, 0.05f);
}

TEST(TPulseAnimator, HalfModeRestsAtC) {
  TPulseAnimator p;
  p.mHalf = true;
  p.Start(0.0f, 0.5f, 1.0f, 0.5f);
  EXPECT_FALSE(p.Update(0.5f));
  EXPECT_TRUE(p.Update(0.5f));
  EXPECT_FLOAT_EQ(p.GetValue(), 1.0f);
  EXPECT_EQ(p.mPhaseIndex, 2);
}

TEST(TPulseAnimator, EndlessAndStartDelay) {
  TPulseAnimator p;
  p.mRepeatLimit = -1;
  p.mStartDelay = 0.5f;
  p.Start(0, 1, 2, 0.1f);
  EXPECT_FALSE(p.Update(0.25f));
  EXPECT_FLOAT_EQ(p.GetValue(), 0.0f);
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(p.Update(0.05f));
  EXPECT_GT(p.mCycles, 10);
}

TEST(TPulseAnimator, SaveRecordRoundTrips) {
  TPulseAnimator p;
  p.mPauseLength = 0.25f;
  p.Start(0.2f, 1.0f, 0.6f, 0.5f);
  p.Update(0.5f);
  p.Update(0.1f);
  TBaseBuffer buffer;
  p.SaveState(buffer);
  ASSERT_EQ(buffer.Data().size(), 102u);
  const auto& d = buffer.Data();
  EXPECT_EQ(d[0], 1);                    // phase index
  EXPECT_EQ(d[12] | (d[13] << 8), 200);  // a
  EXPECT_EQ(d[16] | (d[17] << 8), 600);  // c comes before b
  EXPECT_EQ(d[24], 1);                   // state: pausing
  EXPECT_EQ(d[66], 4);                   // phase count
  TPulseAnimator q;
  ASSERT_TRUE(q.LoadState(buffer));
  EXPECT_EQ(q.mPhases.size(), 4u);
  EXPECT_FLOAT_EQ(q.mPhases[1].mTo, 0.6f);
  TBaseBuffer again;
  q.SaveState(again);
  EXPECT_EQ(again.Data(), buffer.Data());
  // Both continue alike.
  for (int i = 0; i < 30; ++i) {
    bool a = p.Update(0.1f), b = q.Update(0.1f);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(p.GetValue(), q.GetValue());
  }

  TPulseAnimator fresh, loaded;
  TBaseBuffer empty;
  fresh.SaveState(empty);
  EXPECT_EQ(empty.Data().size(), 70u);
  EXPECT_TRUE(loaded.LoadState(empty));
  EXPECT_TRUE(loaded.Update(1.0f));
}

// A record that cannot be played is damage: its phases run past the bytes or cannot be
// counted, or a pulse still playing stands at a phase it does not have or past the four of a
// cycle.
TEST(TPulseAnimator, PhasesThatCannotPlayAreRefused) {
  TPulseAnimator p;
  p.Start(0.2f, 1.0f, 0.6f, 0.5f);
  TBaseBuffer good;
  p.SaveState(good);
  auto withInt = [&](size_t offset, int32_t value, size_t cut) {
    std::vector<uint8_t> bytes = good.Data();
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    bytes.resize(bytes.size() - cut);
    TBaseBuffer b;
    for (uint8_t byte : bytes) b.WriteByte(byte);
    return b;
  };
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
    size_t cut;
  } cases[] = {
      {"huge phase count", 66, 0x7FFFFFFF, 0},
      {"negative phase count", 66, -4, 0},
      {"phase index past the phases", 0, 4, 0},
      {"negative phase index", 0, -1, 0},
      {"phases cut short", 0, 0, 5},
      {"running without phases", 66, 0, 32},
  };
  for (const Case& c : cases) {
    TBaseBuffer b = withInt(c.offset, c.value, c.cut);
    TPulseAnimator target;
    target.mRepeatLimit = 9;
    EXPECT_FALSE(target.LoadState(b)) << c.what;
    EXPECT_EQ(target.mRepeatLimit, 9) << c.what;  // left as it was
    EXPECT_TRUE(target.mPhases.empty()) << c.what;
  }
  // Playing at a phase it lacks, or at a fifth phase a cycle never comes back from.
  const struct {
    const char* what;
    size_t phases;
    int32_t index;
  } playing[] = {{"phase 2 of two", 2, 2}, {"phase 4 of five", 5, 4}};
  for (const auto& c : playing) {
    TPulseAnimator stored = p;
    stored.mPhases.resize(c.phases);
    stored.mPhaseIndex = c.index;
    TBaseBuffer b;
    stored.SaveState(b);
    TPulseAnimator target;
    target.mRepeatLimit = 9;
    EXPECT_FALSE(target.LoadState(b)) << c.what;
    EXPECT_EQ(target.mRepeatLimit, 9) << c.what;
  }
}

// Reading resizes the phases to the stored count, and a flag byte is true when not 0. A
// finished pulse of any number of phases, at any phase index, loads, answers true and keeps its
// value; a pulse playing with three phases plays the first three and skips the one it lacks.
// Each saves back as it was read.
TEST(TPulseAnimator, StoredPhasesAreReadAsTheyStand) {
  TPulseAnimator started;
  started.Start(0.2f, 1.0f, 0.6f, 0.5f);
  TPulseAnimator finished = started;
  while (!finished.Update(0.25f)) {
  }
  ASSERT_FLOAT_EQ(finished.GetValue(), 0.2f);
  const TPulsePhase extra{0.4f, 0.8f};
  struct Case {
    const char* what;
    TPulseAnimator pulse;
    size_t phases;
    int32_t index;
  } cases[] = {
      {"finished with two phases", finished, 2, 1}, {"finished with five phases", finished, 5, 0},
      {"finished at phase 7 of 4", finished, 4, 7}, {"finished without phases at phase -3", finished, 0, -3},
      {"playing with three phases", started, 3, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.pulse.mPhases.resize(c.phases, extra);
    c.pulse.mPhaseIndex = c.index;
    TBaseBuffer record;
    c.pulse.SaveState(record);
    TPulseAnimator loaded;
    ASSERT_TRUE(loaded.LoadState(record));
    EXPECT_EQ(loaded.mPhases.size(), c.phases);
    TBaseBuffer again;
    loaded.SaveState(again);
    EXPECT_EQ(again.Data(), record.Data());
    if (c.pulse.mFinished) {
      EXPECT_TRUE(loaded.Update(1.0f));
      EXPECT_FLOAT_EQ(loaded.GetValue(), 0.2f);
      continue;
    }
    // 0.2 -> 1.0 -> 0.6 -> 1.0, then the missing fourth phase passes in one update and the cycle
    // ends where the third left the value.
    const float ends[] = {1.0f, 0.6f, 1.0f};
    for (float end : ends) {
      EXPECT_FALSE(loaded.Update(0.5f));
      EXPECT_FLOAT_EQ(loaded.GetValue(), end);
    }
    EXPECT_TRUE(loaded.Update(0.5f));
    EXPECT_FLOAT_EQ(loaded.GetValue(), 1.0f);
    EXPECT_EQ(loaded.mCycles, 1);
  }

  // The finished byte 2 reads as finished: the pulse answers true at once.
  TBaseBuffer record;
  started.SaveState(record);
  std::vector<uint8_t> bytes = record.Data();
  bytes[40] = 2;  // after phase index, cycles, repeat limit, a, c, b, state and the three times
  TBaseBuffer two;
  for (uint8_t b : bytes) two.WriteByte(b);
  TPulseAnimator loaded;
  ASSERT_TRUE(loaded.LoadState(two));
  EXPECT_TRUE(loaded.mFinished);
  EXPECT_TRUE(loaded.Update(0.1f));
  EXPECT_FLOAT_EQ(loaded.GetValue(), 0.2f);
  TBaseBuffer again;
  loaded.SaveState(again);
  bytes[40] = 1;
  EXPECT_EQ(again.Data(), bytes);
}

}  // namespace

/*
 * Exercises TKeyframeTrack, a track of time and value keys played one segment at a time through
 * its mAnimator. MakeTrack fills the keys the way an effector does and seeks segment 0. Each test
 * then calls Advance with time steps and reads GetValue and the public fields. The cases cover
 * interpolation, segment lengths, held values, repeat counts, tracks with too few keys and Reset.
 * Save and Load are checked as a fixed byte record, and Load must also take damaged or unusual
 * records built with Hex without reaching outside the keys.
 */
#include "graphics/TKeyframeTrack.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "app/TBaseBuffer.h"

namespace {

// A track as an effector starts it: keys filled, finish-when-equal off, segment 0 started.
TKeyframeTrack MakeTrack(std::initializer_list<std::pair<float, float>> keys, int repeat = 1) {
  TKeyframeTrack track;
  // Set before any key goes in, as an effector sets it; the equal-keys test expects a segment from
  // value 1 to value 1 to last its whole second.
  track.mAnimator.mFinishWhenEqual = false;
  for (const auto& key : keys) {
    track.mTimes.push_back(key.first);
    track.mValues.push_back(key.second);
  }
  track.mRepeat = repeat;
  track.mIndex = 0;
  track.mFinished = false;
  // Starts the segment from key 0 to key 1; with fewer than two keys the tests expect no segment
  // to run.
  track.Seek(0);
  return track;
}

// Turns spaced hex text into bytes, two digits per byte, skipping spaces and '|' separators; for
// example "0A|FF" gives {10, 255}, so digits must come in pairs.
std::vector<uint8_t> Hex(const char* text) {
  std::vector<uint8_t> out;
  for (const char* p = text; *p;) {
    if (*p == ' ' || *p == '|') {
      ++p;
      continue;
    }
    // std::stoi with base 16 reads the pair and throws std::invalid_argument if it holds no hex
    // digit.
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  return out;
}

}  // namespace

// Keys (0, 0) and (2, 1): one second of two gives 0.5, the next second reaches the last key and
// returns true, and further steps keep returning true on the value 1.
TEST(TKeyframeTrackTest, InterpolatesAcrossASegmentAndFinishesOnItsLastValue) {
  TKeyframeTrack track = MakeTrack({{0.0f, 0.0f}, {2.0f, 1.0f}});
  EXPECT_FALSE(track.Advance(1.0f));
  EXPECT_FLOAT_EQ(track.GetValue(), 0.5f);
  EXPECT_TRUE(track.Advance(1.0f));
  EXPECT_FLOAT_EQ(track.GetValue(), 1.0f);
  EXPECT_TRUE(track.mFinished);
  EXPECT_TRUE(track.Advance(1.0f));
  EXPECT_FLOAT_EQ(track.GetValue(), 1.0f);
}

// The forward segment lasts 0.8 - 0 and the backward one |0.2 - 1.0|, both 0.8, so a falling time
// still gives a positive duration.
TEST(TKeyframeTrackTest, SegmentLengthIsTheAbsoluteTimeDifference) {
  TKeyframeTrack forward = MakeTrack({{0.0f, 0.2f}, {0.8f, 1.0f}});
  TKeyframeTrack backward = MakeTrack({{1.0f, 0.2f}, {0.2f, 1.0f}});
  EXPECT_FLOAT_EQ(forward.mAnimator.mDuration, 0.8f);
  EXPECT_FLOAT_EQ(backward.mAnimator.mDuration, 0.8f);
}

TEST(TKeyframeTrackTest, EqualKeysHoldTheirValueForTheSegment) {
  TKeyframeTrack track = MakeTrack({{0.0f, 1.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}});
  EXPECT_FALSE(track.Advance(0.5f));
  EXPECT_FLOAT_EQ(track.GetValue(), 1.0f);
  EXPECT_FALSE(track.Advance(0.5f));  // first segment over, second started
  EXPECT_FLOAT_EQ(track.GetValue(), 1.0f);
  EXPECT_FALSE(track.Advance(0.5f));
  EXPECT_FLOAT_EQ(track.GetValue(), 0.5f);
  EXPECT_TRUE(track.Advance(0.5f));
  EXPECT_FLOAT_EQ(track.GetValue(), 0.0f);
}

// Three keys make two segments per pass, so each pass takes two one-second Advance calls.
TEST(TKeyframeTrackTest, RepeatCountsPasses) {
  struct Case {
    int repeat;
    int passes;  // passes played before finishing; 0 = never finishes within the test
  };
  // Repeat 2 plays two passes; 1, 0 and -5 all play one; -1 never finishes, so the loop stops at
  // 20 segments.
  for (const Case& c : {Case{2, 2}, Case{1, 1}, Case{0, 1}, Case{-5, 1}, Case{-1, 0}}) {
    SCOPED_TRACE(c.repeat);
    TKeyframeTrack track = MakeTrack({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 2.0f}}, c.repeat);
    int segments = 0;
    while (!track.Advance(1.0f) && segments < 20) {
      ++segments;
      // After every second false return a pass has ended and the next began, so the segment now
      // runs from key 0.
      if (segments % 2 == 0) {
        EXPECT_FLOAT_EQ(track.mAnimator.mFrom, 0.0f);  // a new pass from key 0
      }
    }
    if (c.passes == 0) {
      EXPECT_EQ(segments, 20);
      EXPECT_FALSE(track.mFinished);
    } else {
      // The finishing Advance returns true and is not counted; for repeat 2 that is three false
      // returns, 3 + 1 = 4 = 2 passes of 2 segments.
      EXPECT_EQ(segments + 1, 2 * c.passes);
      EXPECT_FLOAT_EQ(track.GetValue(), 2.0f);
    }
  }
}

// With no keys Advance finishes at once; with one key Seek(0) leaves the animator stopped and
// Advance also finishes.
TEST(TKeyframeTrackTest, NoSegmentWithFewerThanTwoKeys) {
  TKeyframeTrack none = MakeTrack({});
  EXPECT_TRUE(none.Advance(1.0f));
  TKeyframeTrack one = MakeTrack({{0.0f, 3.0f}});
  EXPECT_FALSE(one.mAnimator.mRunning);
  EXPECT_TRUE(one.Advance(1.0f));
}

// A quarter of the way through a 0 to 1 segment the value is 0.25; Reset drops the keys and stops,
// but keeps 0.25 as both the value and the animator's target, so later steps change nothing.
TEST(TKeyframeTrackTest, ResetKeepsTheValueReached) {
  TKeyframeTrack track = MakeTrack({{0.0f, 0.0f}, {2.0f, 1.0f}});
  track.Advance(0.5f);
  track.Reset();
  EXPECT_TRUE(track.mValues.empty());
  EXPECT_TRUE(track.mTimes.empty());
  EXPECT_TRUE(track.mFinished);
  EXPECT_FALSE(track.mAnimator.mRunning);
  EXPECT_FLOAT_EQ(track.GetValue(), 0.25f);
  EXPECT_FLOAT_EQ(track.mAnimator.mTo, 0.25f);
  EXPECT_TRUE(track.Advance(1.0f));
  EXPECT_FLOAT_EQ(track.GetValue(), 0.25f);
}

// The record is saved straight after MakeTrack and is 57 bytes; loading and saving again must give
// the same bytes.
TEST(TKeyframeTrackTest, SavesTheDocumentedLayoutAndLoadsItBackByteForByte) {
  TKeyframeTrack track = MakeTrack({{0.0f, 0.25f}, {1.5f, 1.0f}});
  TBufferBin saved;
  track.Save(saved);
  const std::vector<uint8_t> expected =
      Hex("02000000 FA000000 E8030000 02000000 00000000 DC050000 00 00000000 01000000 | "
          "FA000000 FA000000 E8030000 DC050000 00000000 00 01 00 00");
  EXPECT_EQ(saved.Data(), expected);
  ASSERT_EQ(saved.Data().size(), 57u);

  TKeyframeTrack loaded;
  loaded.Load(saved);
  EXPECT_EQ(loaded.mValues, (std::vector<float>{0.25f, 1.0f}));
  EXPECT_EQ(loaded.mTimes, (std::vector<float>{0.0f, 1.5f}));
  EXPECT_FALSE(loaded.mFinished);
  EXPECT_TRUE(loaded.mAnimator.mRunning);
  TBufferBin again;
  loaded.Save(again);
  EXPECT_EQ(again.Data(), expected);

  // The loaded track plays on like the original.
  track.Advance(0.75f);
  // Both tracks step 0.75 s from the same state and must reach the same value.
  loaded.Advance(0.75f);
  EXPECT_FLOAT_EQ(loaded.GetValue(), track.GetValue());
}

// Each damaged record must load so that there are no more values than times and at most two
// values, after which Advance and Seek must work within those keys.
TEST(TKeyframeTrackTest, DamagedSaveNeverReachesOutsideTheKeys) {
  struct Case {
    const char* name;
    const char* bytes;
  };
  const Case cases[] = {
      // 3 values but only 2 times; running on segment 1, which needs a third time.
      {"fewer times than values",
       "03000000 00000000 E8030000 D0070000 02000000 00000000 E8030000 00 01000000 01000000 "
       "00000000 00000000 E8030000 E8030000 00000000 00 01 00 00"},
      {"negative index",
       "02000000 00000000 E8030000 02000000 00000000 E8030000 00 F6FFFFFF 01000000 "
       "00000000 00000000 E8030000 E8030000 00000000 00 01 00 00"},
      {"huge value count", "FFFFFF7F 00000000"},
      {"no keys but running",
       "00000000 00000000 00 05000000 01000000 "
       "00000000 00000000 E8030000 E8030000 00000000 00 01 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBufferBin buffer;
    for (uint8_t b : Hex(c.bytes)) buffer.WriteByte(b);
    TKeyframeTrack track;
    track.Load(buffer);
    EXPECT_LE(track.mValues.size(), track.mTimes.size());
    EXPECT_LE(track.mValues.size(), 2u);
    for (int i = 0; i < 10; ++i) track.Advance(0.5f);
    // Seek gets indices from -3 to 4, most of them outside the loaded keys.
    for (int i = -3; i < 5; ++i) track.Seek(i);
    track.Advance(0.5f);
  }
}

// A count of 0 or below reads no keys, and a flag byte is true when not 0: each record loads,
// saves back as the record written the usual way (count 0, byte 1), and plays as that one.
TEST(TKeyframeTrackTest, CountsBelowOneReadNoKeysAndFlagBytesAreTrueWhenNotZero) {
  // sameAs is the same record as Save writes it, with counts of 0 and flag bytes of 1.
  struct Case {
    const char* name;
    const char* bytes;
    const char* sameAs;
  };
  const Case cases[] = {
      {"value and time counts -1, a held value",
       "FFFFFFFF FFFFFFFF 01 00000000 01000000 FA000000 FA000000 FA000000 00000000 00000000 01 00 00 00",
       "00000000 00000000 01 00000000 01000000 FA000000 FA000000 FA000000 00000000 00000000 01 00 00 00"},
      {"counts -2147483648 while the animator runs on",
       "00000080 00000080 00 00000000 01000000 00000000 00000000 E8030000 E8030000 00000000 00 01 00 00",
       "00000000 00000000 00 00000000 01000000 00000000 00000000 E8030000 E8030000 00000000 00 01 00 00"},
      {"finished byte 2 in the middle of a segment",
       "02000000 FA000000 E8030000 02000000 00000000 DC050000 02 00000000 01000000 "
       "FA000000 FA000000 E8030000 DC050000 00000000 00 01 00 00",
       "02000000 FA000000 E8030000 02000000 00000000 DC050000 01 00000000 01000000 "
       "FA000000 FA000000 E8030000 DC050000 00000000 00 01 00 00"},
      {"animator's running byte 7, finish-when-equal byte 255",
       "02000000 FA000000 E8030000 02000000 00000000 DC050000 00 00000000 01000000 "
       "FA000000 FA000000 E8030000 DC050000 00000000 00 07 00 FF",
       "02000000 FA000000 E8030000 02000000 00000000 DC050000 00 00000000 01000000 "
       "FA000000 FA000000 E8030000 DC050000 00000000 00 01 00 01"},
  };
  // Each odd record must load, save back as sameAs, and match the usual record over eight 0.25 s
  // steps; exact float equality holds because both start from the same state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBufferBin record, usual;
    for (uint8_t b : Hex(c.bytes)) record.WriteByte(b);
    for (uint8_t b : Hex(c.sameAs)) usual.WriteByte(b);
    TKeyframeTrack track, reference;
    ASSERT_TRUE(track.Load(record));
    ASSERT_TRUE(reference.Load(usual));
    TBufferBin saved;
    track.Save(saved);
    EXPECT_EQ(saved.Data(), Hex(c.sameAs));
    for (int step = 0; step < 8; ++step) {
      EXPECT_EQ(track.Advance(0.25f), reference.Advance(0.25f)) << step;
      EXPECT_EQ(track.GetValue(), reference.GetValue()) << step;
      EXPECT_EQ(track.mFinished, reference.mFinished) << step;
    }
  }
}

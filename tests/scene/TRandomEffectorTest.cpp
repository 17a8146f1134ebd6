#include "scene/TRandomEffector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/Random.h"
#include "tests/scene/TEffectorTestSupport.h"

namespace {

const std::vector<float>& Times(TEffector& e, int track) { return e.mTracks[track].mTrack.mTimes; }
const std::vector<float>& Values(TEffector& e, int track) { return e.mTracks[track].mTrack.mValues; }

// The keys of the random moves of the sequence drawn last: its last 2 x changes keys, with rts
// without the last two (the return to the start value).
std::vector<float> LastMoves(TEffector& effector, int changes, bool rts) {
  const std::vector<float>& x = Values(effector, kEffTrackX);
  const size_t moves = 2 * static_cast<size_t>(changes);
  if (x.size() < moves) return {};
  return std::vector<float>(x.end() - static_cast<std::ptrdiff_t>(moves), x.end() - (rts ? 2 : 0));
}

}  // namespace

TEST(TRandomEffectorTest, SequenceHasAStartKeyAndTwoKeysPerChange) {
  SeedRand(1);
  SignalObject object;
  object.SetPosition(300.0f, 40.0f, true);
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector type='random' tracks='x' minmax='-10,10' "
                   "changes='2' dt='1' tbc='0.5' tbr='2'/>",
                   &object));
  auto* random = dynamic_cast<TRandomEffector*>(effector.get());
  ASSERT_NE(random, nullptr);
  EXPECT_EQ(Times(*effector, kEffTrackX), (std::vector<float>{0.0f, 1.0f, 1.5f, 2.5f, 4.5f}));
  const std::vector<float>& v = Values(*effector, kEffTrackX);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_FLOAT_EQ(v[0], 300.0f);
  EXPECT_EQ(v[1], v[2]);
  EXPECT_EQ(v[3], v[4]);
  for (size_t i = 1; i < v.size(); ++i) {
    EXPECT_GE(v[i], -10.0f);
    EXPECT_LE(v[i], 10.0f);
  }
  EXPECT_FLOAT_EQ(random->mTotalTime, 4.5f);
  EXPECT_TRUE(random->mRegenTimer.mRunning);

  // The object follows the keys, and after 4.5 seconds a new sequence is drawn
  // and started.
  RecordingEffectorListener listener;
  effector->SetListener(&listener);
  for (int i = 0; i < 5; ++i) effector->Update(0.25f);  // x shows 1.0 s when the 5th update starts
  EXPECT_FLOAT_EQ(object.mX, v[1]);
  const std::vector<float> first = v;
  for (int i = 5; i < 18; ++i) effector->Update(0.25f);
  EXPECT_EQ(listener.mStops, 1);
  EXPECT_EQ(listener.mStarts, 1);
  EXPECT_EQ(Times(*effector, kEffTrackX).size(), 5u);
  EXPECT_NE(Values(*effector, kEffTrackX), first);
}

TEST(TRandomEffectorTest, RestFirstShiftsTheSequence) {
  SeedRand(1);
  SignalObject object;
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector type='random' tracks='y' minmax='-10,10' "
                   "changes='2' dt='1' tbc='0.5' tbr='2' rst='1'/>",
                   &object));
  EXPECT_EQ(Times(*effector, kEffTrackY), (std::vector<float>{2.0f, 3.0f, 3.5f, 4.5f, 6.5f}));
  EXPECT_FLOAT_EQ(dynamic_cast<TRandomEffector*>(effector.get())->mTotalTime, 6.5f);
}

TEST(TRandomEffectorTest, ReturnToStartAndRelativeRanges) {
  for (uint32_t seed : {1u, 7u, 99u}) {
    SeedRand(seed);
    SignalObject object;
    object.mDrawType = 1;  // the stored position is what the ranges are relative to
    object.SetWidth(40);
    object.SetPosition(300.0f, 100.0f, true);
    std::unique_ptr<TEffector> effector(
        LoadEffector("<effector type='random' tracks='x,o' "
                     "minmax='-10,10;0,0.5' changes='4' dt='1' dtd='0.5' "
                     "tbc='0.5' tbcd='0.5' relative='1' rts='1'/>",
                     &object));
    const std::vector<float>& x = Values(*effector, kEffTrackX);
    ASSERT_EQ(x.size(), 9u);
    for (float value : x) {
      EXPECT_GE(value, 290.0f);
      EXPECT_LE(value, 310.0f);
    }
    EXPECT_FLOAT_EQ(x[7], 300.0f);
    EXPECT_FLOAT_EQ(x[8], 300.0f);
    const std::vector<float>& o = Values(*effector, kEffTrackAlpha);
    EXPECT_FLOAT_EQ(o.back(), 1.0f);
    for (float value : o) {
      EXPECT_GE(value, 1.0f);
      EXPECT_LE(value, 1.5f);
    }
    // Random move times: each move lasts 1 to 1.5 s, each hold 0.5 to 1 s.
    const std::vector<float>& t = Times(*effector, kEffTrackX);
    for (size_t i = 1; i + 1 < t.size(); i += 2) {
      EXPECT_GE(t[i] - t[i - 1], 1.0f - 1e-5f);
      EXPECT_LE(t[i] - t[i - 1], 1.5f + 1e-5f);
      EXPECT_GE(t[i + 1] - t[i], 0.5f - 1e-5f);
      EXPECT_LE(t[i + 1] - t[i], 1.0f + 1e-5f);
    }
  }
}

// Each new sequence draws its relative moves around where the object stands. Without rts every
// sequence ends on one of its own moves: the next one sways around that move, and the one after
// it around the value the object had when bound, never around a move drawn around a move. Idle
// motion stays in place for good: within two ranges of where the object was bound, and beyond one.
TEST(TRandomEffectorTest, RelativeRangesStayAroundTheStartValueSequenceAfterSequence) {
  SeedRand(5);
  SignalObject object;
  object.SetPosition(525.0f, 460.0f, true);
  RecordingEffectorListener listener;
  std::unique_ptr<TEffector> effector(LoadEffector(
      "<effector type='random' tracks='y' relative='1' minmax='-14,14' changes='3' dt='0.1' tbc='0.1'/>"));
  effector->SetListener(&listener);
  effector->SetTarget(&object);
  bool beyondOneRange = false;
  for (int i = 0; i < 2400; ++i) {
    effector->Update(0.05f);
    ASSERT_GE(object.mY, 432.0f - 1e-3f) << i;
    ASSERT_LE(object.mY, 488.0f + 1e-3f) << i;
    beyondOneRange = beyondOneRange || std::fabs(object.mY - 460.0f) > 14.0f + 1e-3f;
  }
  EXPECT_TRUE(beyondOneRange);
  EXPECT_GT(listener.mStarts, 150);  // about 200 sequences were drawn
}

// Relative ranges are offsets from the target's value, whatever the start values: "randomsv"
// draws its own (here 0) and still moves the object around where it stands. The first sequence
// sways around where the object was bound; each sequence ends on its last move, the next one
// sways around that move, and the one after it around where the object was bound again.
TEST(TRandomEffectorTest, RelativeRangesAreOffsetsFromTheTargetsValueWhenBound) {
  struct Row {
    const char* xml;
    float start;  // the start key
  } rows[] = {
      {"<effector type='random' tracks='x' relative='1' minmax='-10,10' changes='3' dt='1' tbc='1'/>",
       300.0f},
      {"<effector type='randomsv' tracks='x' relative='1' minmax='-10,10' sminmax='0,0' changes='3' dt='1' "
       "tbc='1'/>",
       0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.xml);
    SeedRand(4);
    SignalObject object;
    object.SetPosition(300.0f, 40.0f, true);
    std::unique_ptr<TEffector> effector(LoadEffector(row.xml, &object));
    float base = 300.0f;
    for (int sequence = 0; sequence < 5; ++sequence) {
      const std::vector<float> x = Values(*effector, kEffTrackX);
      ASSERT_EQ(x.size(), 7u);
      EXPECT_FLOAT_EQ(x[0], row.start);
      for (size_t i = 1; i < x.size(); ++i) {
        EXPECT_GE(x[i], base - 10.0f) << sequence;
        EXPECT_LE(x[i], base + 10.0f) << sequence;
      }
      for (int i = 0; i < 24; ++i) effector->Update(0.25f);  // one sequence: 6 seconds
      EXPECT_FLOAT_EQ(object.mX, x.back()) << sequence;      // on its last move
      base = sequence % 2 == 0 ? object.mX : 300.0f;
    }
  }
}

// Bound a second time, the effector keeps its first start values but its relative moves go
// around the new target.
TEST(TRandomEffectorTest, ASecondBindingMovesAroundTheNewTarget) {
  SeedRand(2);
  SignalObject first, second;
  first.SetPosition(300.0f, 40.0f, true);
  second.SetPosition(500.0f, 40.0f, true);
  std::unique_ptr<TEffector> effector(LoadEffector(
      "<effector type='random' tracks='x' relative='1' minmax='-10,10' changes='2' dt='1' tbc='1'/>",
      &first));
  effector->SetTarget(&second);
  // The second sequence is appended behind the first.
  const std::vector<float>& x = Values(*effector, kEffTrackX);
  ASSERT_EQ(x.size(), 10u);
  EXPECT_FLOAT_EQ(x[5], 300.0f);
  for (size_t i = 6; i < x.size(); ++i) {
    EXPECT_GE(x[i], 490.0f);
    EXPECT_LE(x[i], 510.0f);
  }
}

// What relative ranges are offsets from, sequence after sequence. At binding: where the target is.
// With rts every sequence brings the object back to its start value, and the next one sways
// around where it stands then: the start value ("randomsv" draws it, here always 100; "random"
// keeps the one of its first binding, 300). Without rts a sequence ends on a random move of its
// own: the next one sways around that move, and the one after it around where the object was
// bound (read off moves drawn around a move, the bases would carry it off). After a second
// binding the keys of the first sequence play first, and the object stands on their last move.
TEST(TRandomEffectorTest, RelativeRangesOfEachSequenceWithAndWithoutReturnToStart) {
  struct Row {
    const char* type;
    bool rts;
    bool secondBinding;  // bound to an object at 300, then to one at 500
    float start;         // the start key (and with rts the value returned to)
    float first;         // the moves of the sequence drawn at the last binding: first +- 10
    float later;         // the moves of the sequences after (without rts every other one): later +- 10
  } rows[] = {
      {"random", false, false, 300.0f, 300.0f, 300.0f},   {"random", true, false, 300.0f, 300.0f, 300.0f},
      {"randomsv", false, false, 100.0f, 300.0f, 300.0f}, {"randomsv", true, false, 100.0f, 300.0f, 100.0f},
      {"random", false, true, 300.0f, 500.0f, 500.0f},    {"random", true, true, 300.0f, 500.0f, 300.0f},
      {"randomsv", false, true, 100.0f, 500.0f, 500.0f},  {"randomsv", true, true, 100.0f, 500.0f, 100.0f},
  };
  for (const Row& row : rows) {
    const std::string xml = std::string("<effector type='") + row.type + "' tracks='x' relative='1' rts='" +
                            (row.rts ? "1" : "0") +
                            "' minmax='-10,10' sminmax='100,100' changes='3' dt='1' tbc='1'/>";
    SCOPED_TRACE(xml + (row.secondBinding ? ", bound twice" : ""));
    SeedRand(8);
    SignalObject first, second;
    first.SetPosition(300.0f, 40.0f, true);
    second.SetPosition(500.0f, 40.0f, true);
    RecordingEffectorListener listener;
    std::unique_ptr<TEffector> effector(LoadEffector(xml));
    ASSERT_NE(effector, nullptr);
    effector->SetListener(&listener);
    effector->SetTarget(&first);
    SignalObject& target = row.secondBinding ? second : first;
    if (row.secondBinding) effector->SetTarget(&second);
    float stood = 0.0f;  // where the object stood when the sequence was drawn
    for (int sequence = 0; sequence < 5; ++sequence) {
      SCOPED_TRACE(sequence);
      const float around = sequence == 0 ? row.first : !row.rts && sequence % 2 == 1 ? stood : row.later;
      const std::vector<float>& x = Values(*effector, kEffTrackX);
      ASSERT_EQ(x.size(), sequence == 0 && row.secondBinding ? 14u : 7u);
      EXPECT_FLOAT_EQ(x[x.size() - 7], row.start);
      if (row.rts) {
        EXPECT_FLOAT_EQ(x.back(), row.start);
      }
      for (float v : LastMoves(*effector, 3, row.rts)) {
        EXPECT_GE(v, around - 10.0f);
        EXPECT_LE(v, around + 10.0f);
      }
      // Halfway through the second hold the object shows the second move (the keys played from
      // the first; after a second binding, the first sequence's keys come first).
      const int starts = listener.mStarts;
      for (int i = 0; i < 14; ++i) effector->Update(0.25f);
      const std::vector<float>& held = Values(*effector, kEffTrackX);
      if (!(sequence == 0 && row.secondBinding)) {
        EXPECT_FLOAT_EQ(target.mX, held[held.size() - 4]);
      }
      while (listener.mStarts == starts) effector->Update(0.25f);  // 6 s a sequence
      stood = target.mX;
    }
  }
}

// Where the object stands at the end of a sequence is what the next one's relative ranges are
// offsets from, also where it stands on the effector's own moves; but a base read there is read
// once. Read sequence after sequence off moves drawn around moves, the base would build on itself,
// and the uneven range (0, 10) would carry the object off 5 a sequence (some 5000 in 1000
// sequences). A sequence played to its end that leaves the object on its moves does so every
// time: without rts its last move is one; with rts a quick last move without a hold is not made
// yet (each key costs its track an update), and after a rest the looping tracks run on into their
// next pass. A stopped effector holds the object on its moves where the stop left it. So every
// other sequence sways around where the object stood on the moves of the one before, and every
// other one around where the sequence brings the object back: the start value with rts, else
// where the object was bound. The object stays within two ranges of either.
TEST(TRandomEffectorTest, WhereTheBaseWouldBuildOnItselfRelativeRangesStayBoundedForAThousandSequences) {
  struct Row {
    const char* what;
    const char* keys;
    bool stopEverySequence;  // while holding its first move
    float back;              // the start value with rts, else where the object was bound
    float low, high;         // every move of the 1000 sequences after the first lies in low .. high
  } rows[] = {
      {"random, rts, quick last move", "type='random' rts='1' dt='0' tbc='1' tbr='0'", false, 300, 300, 320},
      {"randomsv, rts, quick last move", "type='randomsv' rts='1' dt='0' tbc='1' tbr='0'", false, 100, 100,
       320},
      {"random, quick last move", "type='random' dt='0' tbc='1' tbr='0'", false, 300, 300, 320},
      {"randomsv, quick last move", "type='randomsv' dt='0' tbc='1' tbr='0'", false, 300, 300, 320},
      {"random, rts, after a rest", "type='random' rts='1' rst='1' dt='1' tbc='1' tbr='2'", false, 300, 300,
       320},
      {"randomsv, rts, after a rest", "type='randomsv' rts='1' rst='1' dt='1' tbc='1' tbr='2'", false, 100,
       100, 320},
      {"random, after a rest", "type='random' rst='1' dt='1' tbc='1' tbr='2'", false, 300, 300, 320},
      {"randomsv, after a rest", "type='randomsv' rst='1' dt='1' tbc='1' tbr='2'", false, 300, 300, 320},
      {"random, rts, stopped", "type='random' rts='1' dt='1' tbc='1'", true, 300, 300, 320},
      {"randomsv, rts, stopped", "type='randomsv' rts='1' dt='1' tbc='1'", true, 100, 100, 320},
      {"random, stopped", "type='random' dt='1' tbc='1'", true, 300, 300, 320},
      {"randomsv, stopped", "type='randomsv' dt='1' tbc='1'", true, 300, 300, 320},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SeedRand(9);
    SignalObject object;
    object.SetPosition(300.0f, 40.0f, true);
    RecordingEffectorListener listener;
    std::unique_ptr<TEffector> effector(
        LoadEffector(std::string("<effector ") + row.keys +
                     " tracks='x' relative='1' minmax='0,10' sminmax='100,100' changes='3'/>"));
    ASSERT_NE(effector, nullptr);
    const bool rts = dynamic_cast<TRandomEffector*>(effector.get())->mRts;
    effector->SetListener(&listener);
    effector->SetTarget(&object);
    float low = 1e9f, high = -1e9f;  // of the 1000 sequences after the first
    int aside = 0;                   // sequences that did not sway around the base they should
    for (int sequence = 0; sequence < 1000; ++sequence) {
      const int starts = listener.mStarts;
      for (int i = 0; listener.mStarts == starts; ++i) {
        if (row.stopEverySequence && i == 6) effector->Stop();
        effector->Update(0.25f);
      }
      // The sequence just drawn: every other one sways around where the object stood.
      const float base = sequence % 2 == 0 ? object.mX : row.back;
      bool around = true;
      for (float v : LastMoves(*effector, 3, rts)) {
        low = std::min(low, v);
        high = std::max(high, v);
        around = around && v >= base - 1e-3f && v <= base + 10.0f + 1e-3f;
      }
      if (!around && ++aside == 1) ADD_FAILURE() << "sequence " << sequence + 1 << " not around " << base;
    }
    EXPECT_EQ(aside, 0);
    EXPECT_GE(low, row.low);
    EXPECT_LE(high, row.high);
  }
}

// Wherever the object does not stand on the effector's own moves when the next sequence is
// drawn, that sequence's relative ranges are offsets from where the object is: on its way back to
// the start value (rts, a last move still under way), where a single stop left it (it would have
// come back), put elsewhere by others once its track has come to its end, back on its start key
// (the looping track has begun its next pass). The ranges (20, 21) show which base was taken.
TEST(TRandomEffectorTest, WhereTheObjectIsNotOnItsOwnMovesTheNextSequenceSwaysAroundWhereItIs) {
  struct Row {
    const char* what;
    const char* keys;
    int track;
    int stopAt;  // the update of the first sequence before which the effector is stopped
    int putAt;   // the update of the first sequence after which the object is put at 400
  } rows[] = {
      {"random, rts, on its way back", "type='random' rts='1' dt='0.9' tbc='1' tbr='0'", kEffTrackX, -1, -1},
      {"randomsv, rts, on its way back", "type='randomsv' rts='1' dt='0.9' tbc='1' tbr='0'", kEffTrackX, -1,
       -1},
      {"random, rts, stopped once", "type='random' rts='1' dt='1' tbc='1'", kEffTrackX, 6, -1},
      {"randomsv, rts, stopped once", "type='randomsv' rts='1' dt='1' tbc='1'", kEffTrackX, 6, -1},
      {"random, stopped once", "type='random' dt='1' tbc='1'", kEffTrackX, 6, -1},
      {"randomsv, stopped once", "type='randomsv' dt='1' tbc='1'", kEffTrackX, 6, -1},
      {"random, rts, put elsewhere", "type='random' rts='1' rst='1' loop='1' dt='1' tbc='1' tbr='2'",
       kEffTrackX, -1, 30},
      {"randomsv, rts, put elsewhere", "type='randomsv' rts='1' rst='1' loop='1' dt='1' tbc='1' tbr='2'",
       kEffTrackX, -1, 30},
      {"random, put elsewhere", "type='random' rst='1' loop='1' dt='1' tbc='1' tbr='2'", kEffTrackX, -1, 30},
      {"randomsv, put elsewhere", "type='randomsv' rst='1' loop='1' dt='1' tbc='1' tbr='2'", kEffTrackX, -1,
       30},
      {"randomsv, back on its start key", "type='randomsv' dt='1' tbc='1'", kEffTrackY, -1, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SeedRand(9);
    SignalObject object;
    object.SetPosition(300.0f, 300.0f, true);
    RecordingEffectorListener listener;
    std::unique_ptr<TEffector> effector(
        LoadEffector(std::string("<effector ") + row.keys + " tracks='" + EffectorTrackId(row.track) +
                     "' relative='1' minmax='20,21' sminmax='100,100' changes='3'/>"));
    ASSERT_NE(effector, nullptr);
    const bool rts = dynamic_cast<TRandomEffector*>(effector.get())->mRts;
    effector->SetListener(&listener);
    effector->SetTarget(&object);
    const float* value = row.track == kEffTrackX ? &object.mX : &object.mY;
    const std::vector<float> first = Values(*effector, row.track);
    for (int i = 0; listener.mStarts == 1; ++i) {
      if (i == row.stopAt) effector->Stop();
      effector->Update(0.25f);
      if (i + 1 == row.putAt) {
        ASSERT_FALSE(effector->mTracks[row.track].mActive);
        EXPECT_FLOAT_EQ(*value, first.back());  // its last key
        object.SetPosition(400.0f, 400.0f, true);
      }
    }
    const float now = *value;
    // Not where the sequence brings the object back to: the start value with rts, else where the
    // object was bound.
    EXPECT_NE(now, rts ? first.front() : 300.0f);
    const std::vector<float>& next = Values(*effector, row.track);
    ASSERT_EQ(next.size(), 7u);
    // The moves, without the return to the start value.
    const auto moves = std::minmax_element(next.begin() + 1, next.end() - (rts ? 2 : 0));
    EXPECT_GE(*moves.first, now + 20.0f - 1e-3f);
    EXPECT_LE(*moves.second, now + 21.0f + 1e-3f);
  }
}

// Each sequence's relative moves are offsets from where the object stands when it is drawn, also
// where it stands on the effector's own moves. Only a base read there that the moves drawn around
// it bring back onto their own moves is not read again: the next base is the start value (with
// rts; without it, where the object was bound), and the one after that is read again. Where the
// object stands is told by the keys alone: on its moves it holds one of the moves of the sequence
// that ran. The ranges (20, 21) tell each sequence's base from its moves.
// - A quick last move of a random length (dtd) leaves the object on its moves at the end of some
//   sequences, on its way back at the end of the others.
// - Without that random length it is left on its moves at the end of every sequence: read there
//   each time, the bases would carry it off some 20 a sequence (past 200,000 in 10,000).
// - The description's own keys are no moves: the object standing on them when the first sequence
//   is redrawn is where that sequence's base is read, and the next base, read off the moves drawn
//   around it, is read too.
// Each effector is driven as a room drives it: a copy of the one loaded, bound to the object.
TEST(TRandomEffectorTest, RelativeBasesAreWhereTheObjectStandsSaveOnMovesAroundABaseReadOffMoves) {
  struct Row {
    const char* what;
    const char* keys;
    int changes;
    float step;     // seconds an update
    int sequences;  // redrawn
    float high;     // every move lies in 320 .. high; 0: no bound
    float firstAt;  // where the object stands when the first sequence is redrawn; 0: anywhere
  } rows[] = {
      {"rts, quick last move of a random length",
       "type='random' rts='1' dt='0' dtd='0.2' tbc='0.3' tbr='0' changes='3'>", 3, 1.0f / 60, 10000, 0.0f,
       0.0f},
      {"rts, quick last move", "type='random' rts='1' dt='0' dtd='0' tbc='0.3' tbr='0' changes='3'>", 3,
       1.0f / 60, 10000, 342.0f, 0.0f},
      {"six keys of its own",
       "type='random' dt='1' tbc='1' changes='2'><key id='x' time='0' value='579'/>"
       "<key id='x' time='1' value='579'/><key id='x' time='2' value='579'/>"
       "<key id='x' time='3' value='579'/><key id='x' time='4' value='579'/>"
       "<key id='x' time='5' value='579'/>",
       2, 0.25f, 50, 0.0f, 579.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SeedRand(9);
    SignalObject object;
    object.SetPosition(300.0f, 40.0f, true);
    RecordingEffectorListener listener;
    std::unique_ptr<TEffector> loaded(LoadEffector(
        std::string("<effector tracks='x' relative='1' minmax='20,21' ") + row.keys + "</effector>"));
    ASSERT_NE(loaded, nullptr);
    std::unique_ptr<TEffector> effector(loaded->Clone());
    const bool rts = dynamic_cast<TRandomEffector*>(effector.get())->mRts;
    effector->SetListener(&listener);
    effector->SetTarget(&object);
    std::vector<float> moves = LastMoves(*effector, row.changes, rts);
    bool baseOnMoves = false;  // the running sequence's base was read off the moves
    int readOnMoves = 0, startValue = 0, aside = 0;
    float low = 1e9f, high = -1e9f;
    for (int sequence = 0; sequence < row.sequences; ++sequence) {
      const int starts = listener.mStarts;
      while (listener.mStarts == starts) effector->Update(row.step);
      const float now = object.mX;  // where the object stood when the next sequence was drawn
      if (sequence == 0 && row.firstAt != 0.0f) {
        EXPECT_EQ(now, row.firstAt);
      }
      const bool onMoves = std::find(moves.begin(), moves.end(), now) != moves.end();
      const bool back = onMoves && baseOnMoves;
      const float base = back ? 300.0f : now;
      startValue += back ? 1 : 0;
      readOnMoves += onMoves && !back ? 1 : 0;
      baseOnMoves = onMoves && !back;
      moves = LastMoves(*effector, row.changes, rts);
      bool around = !moves.empty();
      for (float v : moves) {
        low = std::min(low, v);
        high = std::max(high, v);
        around = around && v >= base + 20.0f - 1e-3f && v <= base + 21.0f + 1e-3f;
      }
      if (!around && ++aside == 1) ADD_FAILURE() << "sequence " << sequence + 2 << " not around " << base;
    }
    EXPECT_EQ(aside, 0);
    EXPECT_GT(readOnMoves, 0);
    EXPECT_GT(startValue, 0);
    if (row.high > 0.0f) {
      EXPECT_GE(low, 320.0f - 1e-3f);
      EXPECT_LE(high, row.high + 1e-3f);
    }
  }
}

TEST(TRandomEffectorTest, OwnStartValuesAreDrawnForEachSequence) {
  SeedRand(3);
  SignalObject object;
  object.mAlpha = 0.1f;
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector type='randomsv' tracks='o' minmax='0,1' "
                   "sminmax='0.5,1' dt='1' tbc='1'/>",
                   &object));
  auto* random = dynamic_cast<TRandomEffectorOwnSV*>(effector.get());
  ASSERT_NE(random, nullptr);
  EXPECT_EQ(random->mChanges, 1);
  std::vector<float> starts;
  for (int sequence = 0; sequence < 4; ++sequence) {
    const std::vector<float>& o = Values(*effector, kEffTrackAlpha);
    ASSERT_EQ(o.size(), 3u);
    EXPECT_GE(o[0], 0.5f);
    EXPECT_LE(o[0], 1.0f);
    starts.push_back(o[0]);
    for (int i = 0; i < 8; ++i) effector->Update(0.25f);  // one sequence: 2 seconds
  }
  EXPECT_NE(starts[0], starts[1]);
  EXPECT_NE(starts[1], starts[2]);
}

// "minmax" may give fewer pairs than "tracks" lists: the missing ranges read as
// (0, 0).
TEST(TRandomEffectorTest, MissingRangesReadAsZero) {
  SeedRand(1);
  SignalObject object;
  object.SetPosition(20.0f, 30.0f, true);
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector type='randomsv' tracks='x,y,sx' minmax='-10,10' "
                   "sminmax='1,2' changes='3' dt='1'/>",
                   &object));
  const std::vector<float>& y = Values(*effector, kEffTrackY);
  ASSERT_EQ(y.size(), 7u);
  EXPECT_FLOAT_EQ(y[0], 0.0f);  // no start range either
  for (size_t i = 1; i < y.size(); ++i) EXPECT_FLOAT_EQ(y[i], 0.0f);
  const std::vector<float>& sx = Values(*effector, kEffTrackScaleX);
  for (float value : sx) EXPECT_FLOAT_EQ(value, 0.0f);
}

// The countdown to the next sequence runs whether the effector plays or not: a stopped one holds
// its target still until its sequence's time is out, then draws the next and starts it.
TEST(TRandomEffectorTest, AStoppedEffectorStartsAgainWithItsNextSequence) {
  SeedRand(1);
  SignalObject object;
  RecordingEffectorListener listener;
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector type='random' tracks='x' minmax='0,100' "
                   "changes='1' dt='1' tbc='1'/>"));
  effector->SetListener(&listener);
  effector->SetTarget(&object);
  EXPECT_EQ(listener.mStarts, 1);
  effector->Update(0.5f);
  effector->Stop();
  const float x = object.mX;
  // 2 s in all: 1.5 s are left.
  for (int i = 0; i < 5; ++i) effector->Update(0.25f);
  EXPECT_FALSE(effector->IsPlaying());
  EXPECT_EQ(listener.mStarts, 1);
  EXPECT_FLOAT_EQ(object.mX, x);
  effector->Update(0.25f);
  EXPECT_TRUE(effector->IsPlaying());
  EXPECT_EQ(listener.mStarts, 2);
  EXPECT_EQ(Values(*effector, kEffTrackX).size(), 3u);
}

TEST(TRandomEffectorTest, ZeroTotalTimeNeverRegenerates) {
  SeedRand(1);
  SignalObject object;
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector type='random' tracks='a' minmax='0,1' changes='0'/>", &object));
  auto* random = dynamic_cast<TRandomEffector*>(effector.get());
  EXPECT_EQ(Values(*effector, kEffTrackAngle).size(), 1u);
  EXPECT_FALSE(random->mRegenTimer.mRunning);
  for (int i = 0; i < 10; ++i) effector->Update(0.25f);
  EXPECT_EQ(Values(*effector, kEffTrackAngle).size(), 1u);
}

TEST(TRandomEffectorTest, CloneCopiesTheSequenceAndCountdown) {
  SeedRand(1);
  SignalObject object;
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector type='randomsv' tracks='s' minmax='1,2' "
                   "sminmax='1,1.2' changes='2' dt='1' tbc='1'/>",
                   &object));
  effector->Update(0.75f);
  std::unique_ptr<TEffector> clone(effector->Clone());
  auto* a = dynamic_cast<TRandomEffectorOwnSV*>(effector.get());
  auto* b = dynamic_cast<TRandomEffectorOwnSV*>(clone.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->mStartValues, a->mStartValues);
  EXPECT_EQ(b->mStartRanges, a->mStartRanges);
  EXPECT_FLOAT_EQ(b->mTotalTime, a->mTotalTime);
  EXPECT_FLOAT_EQ(b->mRegenTimer.mElapsed, a->mRegenTimer.mElapsed);
  EXPECT_EQ(Values(*clone, kEffTrackScale), Values(*effector, kEffTrackScale));
}

// Movers, sliders, the rotator and clock hands on their own: loading rules, stepping, the
// drag maths, and saved blocks that are cut short or damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KindsTestSupport.h"
#include "scene/kinds/TClockObjects.h"
#include "scene/kinds/TMoverObjects.h"
#include "scene/kinds/TRotatorObject.h"
#include "scene/kinds/TSliderObjects.h"

using namespace kindtest;

namespace {

double Degrees(float radians) { return radians * 57.295776; }

template <typename T>
std::unique_ptr<T> Listened(const std::string& xml, NoteListener& listener) {
  std::unique_ptr<T> object = Load<T>(xml);
  object->SetListener(&listener);
  return object;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Movers

TEST(MoverKinds, TimesFillFromTheFirstAndZeroTimesMakeJumps) {
  auto once = Load<TMoverObject>(R"(<object poss="0,0;10,0;20,0" time="0.5"/>)");
  EXPECT_EQ(once->mTimes, (std::vector<float>{0.5f, 0.5f, 0.5f}));
  auto mixed = Load<TMoverObject>(R"(<object poss="0,0;10,0;20,0;30,0" time="0.5;0;2"/>)");
  EXPECT_EQ(mixed->mTimes, (std::vector<float>{0.5f, 0.5f, 2.0f, 0.5f}));
  auto longer = Load<TMoverObject>(R"(<object poss="5,6" time="1;2;3"/>)");
  EXPECT_EQ(longer->mTimes.size(), 3u);
  EXPECT_EQ(longer->mCount, 1);
  EXPECT_EQ(longer->GetX(), 5.0f);  // placed on its first point
  EXPECT_EQ(longer->mLastWholeY, 6);

  // Without "time" every step is a jump: it moves at once and runs no after-event actions.
  NoteListener notes;
  auto jumper = Listened<TMoverObject>(R"(<object poss="0,0;10,0;20,0" uae="door;door"/>)", notes);
  jumper->Activate(0, 0, 0);
  EXPECT_EQ(jumper->mX, 10.0f);
  EXPECT_FALSE(jumper->IsActive());
  Step(*jumper, 1.0f);
  EXPECT_TRUE(notes.notes.empty());
}

TEST(MoverKinds, ArrivalRunsActionsAndAStepDuringAMoveStartsFromThePointLeft) {
  NoteListener notes;
  auto m = Listened<TMoverObject>(R"(<object poss="0,0;100,0;100,100" time="1" uae="a;b"/>)", notes);
  m->Activate(0, 0, 0);
  EXPECT_TRUE(m->IsActive());
  Step(*m, 0.5f);
  EXPECT_NEAR(m->mX, 50.0f, 1.0f);
  // A second step mid-way: the target moves on and the object starts again from point 0.
  m->Activate(0, 0, 0);
  EXPECT_EQ(m->mTarget, 2);
  m->Update(kStep);
  EXPECT_LT(m->mX, 2.0f);
  EXPECT_LT(m->mY, 2.0f);
  Step(*m, 1.0f);
  EXPECT_EQ(m->mX, 100.0f);
  EXPECT_EQ(m->mY, 100.0f);
  EXPECT_EQ(notes.notes, (std::vector<std::string>{"unlock a", "unlock b"}));  // the last point
  EXPECT_FALSE(m->IsActive());

  // Stopping at the last point: nothing moves and the active flag is cleared.
  auto stop = Load<TMoverObject>(R"(<object poss="0,0;10,0" time="0.1" animtype="once"/>)");
  EXPECT_EQ(stop->mAnimType, 0);
  stop->Activate(0, 0, 0);
  Step(*stop, 0.2f);
  stop->Activate(0, 0, 0);
  EXPECT_FALSE(stop->IsActive());
  EXPECT_EQ(stop->mMoving, 0);
  // A single looped point wraps onto itself: nothing moves.
  auto single = Load<TMoverObject>(R"(<object poss="7,7" time="1"/>)");
  single->Activate(0, 0, 0);
  EXPECT_FALSE(single->IsActive());
  // No points: a step does nothing.
  auto none = Load<TMoverObject>(R"(<object time="1" continuesteps="1" active="1"/>)");
  none->Activate(0, 0, 0);
  Step(*none, 0.5f);
  EXPECT_FALSE(none->IsActive());
}

TEST(MoverKinds, TargetWobblesAroundItsPlaceAndIsCompleteNearHome) {
  auto t = Load<TTargetObject>(R"(<object x="100" y="50" maxradius="30" targetradius="20" time="0.2"/>)");
  ASSERT_EQ(t->mPositions.size(), 8u);
  EXPECT_EQ(t->mPositions[1], (std::pair<int32_t, int32_t>{130, 50}));
  EXPECT_EQ(t->mPositions[3], (std::pair<int32_t, int32_t>{70, 50}));
  EXPECT_EQ(t->mPositions[5], (std::pair<int32_t, int32_t>{100, 80}));
  EXPECT_EQ(t->mPositions[7], (std::pair<int32_t, int32_t>{100, 20}));
  EXPECT_EQ(t->mTimes, std::vector<float>(8, 0.2f));
  t->mLastWholeX = 100;
  t->mLastWholeY = 50;
  EXPECT_TRUE(t->IsDone());
  t->Activate(0, 0, 0);
  Step(*t, 0.25f);
  EXPECT_EQ(t->mX, 130.0f);
  EXPECT_FALSE(t->IsDone());  // 30 from home
  EXPECT_EQ(t->GetType(), 85);

  auto still = Load<TTargetObject>(R"(<object x="10" y="10" maxradius="0" time="0.1" continuesteps="1"/>)");
  still->Activate(0, 0, 0);
  for (int i = 0; i < 60; ++i) {
    still->Update(kStep);
    EXPECT_EQ(still->mX, 10.0f);
    EXPECT_EQ(still->mY, 10.0f);
  }
}

TEST(MoverKinds, FinderIgnoresClicksAndCountsZeroOfZeroByDefault) {
  auto f = Load<TFinderMoverObject>(R"(<object poss="0,0;10,0" time="1" onclick="1"/>)");
  EXPECT_FALSE(f->mOnClick);
  EXPECT_EQ(f->CounterText(), "0/0");
  f->OnClicked(1, 0, 0);
  EXPECT_FALSE(f->IsActive());
  auto g = Load<TFinderMoverObject>(R"(<object count="7" curcount="3"/>)");
  EXPECT_EQ(g->CounterText(), "3/7");
  // A text child taken away is not kept on.
  TObject* text = new TObject();
  g->AddChild(text);
  g->mText = text;
  ASSERT_TRUE(g->RemoveChild(text));
  delete text;
  g->Update(kStep);
  EXPECT_EQ(g->mText, nullptr);
}

TEST(MoverKinds, ArcMoverRunsItsActionsOncePerRunAndStaysPutWithoutTime) {
  NoteListener notes;
  auto arc = Listened<TArcMoverObject>(
      R"(<object rectX="0" rectY="0" rectW="100" rectH="100" startAngle="0" sweepAngle="180" time="1"
                 play="1" loop="1" uae="done"/>)",
      notes);
  EXPECT_EQ(arc->GetType(), 13);
  Step(*arc, 0.5f);
  EXPECT_NEAR(arc->mX, 50.0f, 2.0f);  // a quarter of the circle: at the top
  EXPECT_NEAR(arc->mY, 0.0f, 2.0f);
  Step(*arc, 1.0f);
  EXPECT_EQ(notes.notes, (std::vector<std::string>{"unlock done"}));
  EXPECT_NEAR(arc->mX, 100.0f, 2.0f);
  // A second activation restarts the run from where the angle is.
  arc->Activate(0, 0, 0);
  Step(*arc, 1.1f);
  EXPECT_EQ(notes.notes.size(), 2u);

  auto still = Load<TArcMoverObject>(R"(<object x="33" y="44" rectW="100" rectH="50" time="0" play="1"/>)");
  Step(*still, 0.1f);
  EXPECT_EQ(still->mX, 33.0f);
  EXPECT_EQ(still->mY, 44.0f);
}

// A restored step goes on with its saved line move. Restarting the step on restore (as a plain
// reading does for any active mover) would advance the target once more: the mover would skip
// a point and the saved block would not read back as it was written.
TEST(MoverKinds, RestoredStepGoesOnToThePointItWasHeadingFor) {
  const char* xml = R"(<object poss="0,0;100,0;100,100" time="1"/>)";
  auto m = Load<TMoverObject>(xml);
  m->Activate(0, 0, 0);
  Step(*m, 0.5f);
  std::vector<uint8_t> saved = Saved(*m);
  auto copy = Load<TMoverObject>(xml);
  ASSERT_TRUE(Restore(*copy, saved));
  EXPECT_EQ(Saved(*copy), saved);
  EXPECT_EQ(copy->mTarget, 1);
  Step(*copy, 0.6f);
  EXPECT_EQ(copy->mX, 100.0f);
  EXPECT_EQ(copy->mY, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Sliders

TEST(SliderKinds, ValuesOutsideZeroToOneAreIgnored) {
  auto s = Load<TSliderObject>(R"(<object x="100" y="100" length="200" val="1.5" def_val="0.25"/>)");
  EXPECT_EQ(s->GetValue(), 0.0f);
  EXPECT_EQ(s->mThumb.GetX(), 100.0f);
  s->SetValue(-0.1f);
  s->SetValue(std::nanf(""));
  EXPECT_EQ(s->GetValue(), 0.0f);
  s->SetValue(0.5f);
  EXPECT_EQ(s->mThumb.GetX(), 200.0f);
  s->Reset();
  EXPECT_EQ(s->GetValue(), 0.25f);
  auto v = Load<TSliderObject>(R"(<object x="10" y="20" length="100" horiz="0" val="0.5"/>)");
  EXPECT_EQ(v->mThumb.GetX(), 10.0f);
  EXPECT_EQ(v->mThumb.GetY(), 70.0f);  // 50 below
}

// A slider of length 0 dragged exactly onto its position would divide 0 by 0.
TEST(SliderKinds, ZeroLengthSliderKeepsItsValueWhenDragged) {
  auto s = Load<TSliderObject>(R"(<object x="100" y="100" length="0" val="1"/>)");
  s->mDragging = true;
  TObjectMouseEvent at;
  at.mX = 100;
  at.mY = 100;
  bool handled = false;
  s->OnMouseMove(at, handled);
  EXPECT_EQ(s->GetValue(), 1.0f);
  at.mX = 101;
  s->OnMouseMove(at, handled);
  EXPECT_EQ(s->GetValue(), 1.0f);
  at.mX = 99;
  s->OnMouseMove(at, handled);
  EXPECT_EQ(s->GetValue(), 0.0f);
}

// A thumb dragged along a track that reaches past the int32 range goes where the pointer takes
// it, less the grab offset, wherever that is along the track.
TEST(SliderKinds, ThumbDraggedAlongALongTrackGoesWhereThePointerTakesIt) {
  struct Row {
    int32_t offset;  // pointer minus thumb when grabbed
    int32_t pointer;
    float value;
    float x;  // the thumb's centre
  } rows[] = {
      {-2, INT32_MAX, (2147483649.0f - 300.0f) / 2147483392.0f, 2147483648.0f},
      {2, INT32_MAX, (2147483645.0f - 300.0f) / 2147483392.0f, 2147483648.0f},
      {0, 1300, 1000.0f / 2147483392.0f, 1300.0f},
      {5, INT32_MIN, 0.0f, 300.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offset);
    SCOPED_TRACE(row.pointer);
    auto s = Load<TSliderObject>(R"(<object x="300" y="300" length="2147483392" val="1"/>)");
    s->mDragging = true;
    s->mGrabOffset = row.offset;
    TObjectMouseEvent at;
    at.mX = row.pointer;
    at.mY = 300;
    bool handled = false;
    s->OnMouseMove(at, handled);
    EXPECT_EQ(s->GetValue(), row.value);
    EXPECT_EQ(s->mThumb.GetX(), row.x);
    EXPECT_EQ(s->mThumb.GetY(), 300.0f);
  }
}

TEST(SliderKinds, SpringedSliderReleasedWithoutAGrabSpringsBackToo) {
  auto s = Load<TSpringedObject>(R"(<object x="0" y="0" length="100" def_val="0.5" val="1"/>)");
  EXPECT_EQ(s->GetType(), 37);
  TObjectMouseEvent up;
  up.mButton = 1;
  s->OnMouseUp(up);
  Step(*s, 0.05f);
  EXPECT_NEAR(s->GetValue(), 0.75f, 0.02f);
  Step(*s, 0.06f);
  EXPECT_EQ(s->GetValue(), 0.5f);
  // Released at its default it stays put at once.
  s->OnMouseUp(up);
  EXPECT_FALSE(s->mSpring.IsRunning());
  std::vector<uint8_t> saved = Saved(*s);
  auto copy = Load<TSpringedObject>(R"(<object x="0" y="0" length="100" def_val="0.5" val="1"/>)");
  ASSERT_TRUE(Restore(*copy, saved));
  EXPECT_EQ(copy->GetValue(), 0.5f);
  EXPECT_EQ(Saved(*copy), saved);
}

// ---------------------------------------------------------------------------------------------
// Hands

TEST(ClockHandKinds, DragTurnsInWholeDegreesAboutThePivot) {
  auto hand = Load<TClockArrowObject>(R"(<object x="100" y="100" rightangle="0"/>)");
  hand->BeginDrag(150, 100);
  EXPECT_EQ(hand->DragDegrees(100, 150), 90);       // a quarter turn the same way
  EXPECT_EQ(hand->DragDegrees(100, 50), 360 - 90);  // the other way round: 270
  EXPECT_EQ(hand->DragDegrees(150, 100), 0);
  hand->SetAngle(2.0f * 3.14159265f);  // pressed at a full turn
  hand->BeginDrag(150, 100);
  EXPECT_EQ(hand->DragDegrees(150, 100), 0);     // 360 taken modulo 360
  hand->SetAngle(-2.0f * 3.14159265f - 0.001f);  // just below minus one turn
  hand->BeginDrag(150, 100);
  EXPECT_EQ(hand->DragDegrees(150, 100), 360);  // a negative multiple of 360 gives 360
  hand->SetAngle(0.0f);
  hand->BeginDrag(150, 100);
  hand->DragTo(100, 150);
  EXPECT_NEAR(Degrees(hand->GetAngle()), 90.0, 1e-3);
}

TEST(ClockHandKinds, SnappingIsNotWrappedRoundTheDial) {
  struct Case {
    float degrees;
    bool solved;
  } cases[] = {{355.0f, false}, {0.0f, true}, {15.0f, true}, {16.0f, false}, {345.0f, false}};
  for (const Case& c : cases) {
    auto hand = Load<TClockArrowObject>(R"(<object x="0" y="0" rightangle="0"/>)");
    hand->SetAngle(c.degrees * 0.017453292f);
    EXPECT_EQ(hand->IsNearRightAngle(), c.solved) << c.degrees;
  }
  // rx, ry aim the right angle from the pivot.
  auto aimed = Load<TClockArrowObject>(R"(<object x="10" y="10" rx="10" ry="60"/>)");
  EXPECT_NEAR(Degrees(aimed->mRightAngle), 90.0, 1e-3);
}

TEST(ClockHandKinds, LimitedHandAcceptsARangeThroughZero) {
  auto hand = Load<TLimitedArrowObject>(R"(<object x="100" y="100" lbound="300" ubound="60"/>)");
  EXPECT_EQ(hand->GetType(), 29);
  auto dragTo = [&](double degrees) {
    hand->BeginDrag(200, 100);
    hand->mPressAngle = 0.0f;
    double a = degrees * 3.14159265358979 / 180.0;
    hand->DragTo(static_cast<int32_t>(std::lround(100 + 1000 * std::cos(a))),
                 static_cast<int32_t>(std::lround(100 + 1000 * std::sin(a))));
    return std::lround(Degrees(hand->GetAngle()));
  };
  EXPECT_EQ(dragTo(350.5), 351);  // -9.5 degrees: 360 - 9
  EXPECT_EQ(dragTo(10.5), 10);
  // 200 is outside: the current angle (10) decides the bound: 10 - 300 < 60 - 10.
  EXPECT_EQ(dragTo(200.5), 300);
  auto equal = Load<TLimitedArrowObject>(R"(<object lbound="40" ubound="40"/>)");
  equal->BeginDrag(10, 0);
  equal->DragTo(0, 10);
  EXPECT_EQ(std::lround(Degrees(equal->GetAngle())), 40);  // never accepted: on a bound
}

TEST(ClockHandKinds, MovingHandTicksAndRests) {
  SoundRecorder sounds;
  auto hand = Load<TMovingClockArrowObject>(R"(<object div_num="60" time_per_div="1" tick_sound="tick"/>)");
  EXPECT_NEAR(hand->mTickTime, 1.0f / 3.0f, 1e-6);
  EXPECT_NEAR(hand->mTackTime, 2.0f / 3.0f, 1e-6);
  hand->Restart();
  Step(*hand, 1.0f / 3.0f);
  EXPECT_NEAR(Degrees(hand->GetAngle()), 6.0, 1e-3);
  Step(*hand, 0.6f);
  EXPECT_NEAR(Degrees(hand->GetAngle()), 6.0, 1e-3);  // resting
  Step(*hand, 0.1f);
  EXPECT_GT(Degrees(hand->GetAngle()), 6.0);
  EXPECT_EQ(sounds.lines.size(), 2u);
  // Locked: frozen.
  hand->Lock();
  float frozen = hand->GetAngle();
  Step(*hand, 2.0f);
  EXPECT_EQ(hand->GetAngle(), frozen);

  auto seven = Load<TMovingClockArrowObject>(R"(<object div_num="7"/>)");
  EXPECT_NEAR(Degrees(seven->mStepAngle), 51.0, 1e-3);
  auto never = Load<TMovingClockArrowObject>(R"(<object time_tick="1" time_per_div="1"/>)");
  EXPECT_EQ(never->mTackTime, 0.0f);
  never->Restart();
  Step(*never, 3.0f);
  EXPECT_NEAR(Degrees(never->GetAngle()), 18.0, 1.0);  // no rests: three divisions in 3 s
}

// "div_num" 0 or less would divide by zero (the step angle and the division modulo).
TEST(ClockHandKinds, MovingHandWithoutDivisionsIsHeldToOne) {
  for (const char* xml : {R"(<object div_num="0"/>)", R"(<object div_num="-3" start_count="-2"/>)"}) {
    auto hand = Load<TMovingClockArrowObject>(xml);
    EXPECT_EQ(hand->mDivisions, 1) << xml;
    hand->Restart();
    Step(*hand, 3.0f);
    EXPECT_EQ(hand->mDivision, 0) << xml;
  }
}

// ---------------------------------------------------------------------------------------------
// Rotator

TEST(RotatorKinds, TurnsAddUpAndAZeroTurnFinishesOnTheNextUpdate) {
  NoteListener notes;
  auto r = Listened<TRotatorObject>(R"(<object turns="0.25" uae="door"><img x="5" y="5"/></object>)", notes);
  ASSERT_TRUE(r->mPicture);
  r->Activate(0, 0, 0);
  Step(*r, 0.5f);
  r->Activate(0, 0, 0);  // during the turn: ignored
  Step(*r, 0.6f);
  EXPECT_EQ(notes.notes.size(), 1u);
  r->Activate(0, 0, 0);
  Step(*r, 1.1f);
  EXPECT_NEAR(r->mPicture->GetAngle(), 3.14159265f, 1e-4);  // a half turn in all
  EXPECT_EQ(notes.notes.size(), 2u);

  NoteListener zeroNotes;
  auto zero = Listened<TRotatorObject>(R"(<object uae="door"/>)", zeroNotes);
  zero->Activate(0, 0, 0);  // no picture, no turns
  EXPECT_TRUE(zeroNotes.notes.empty());
  zero->Update(kStep);
  EXPECT_EQ(zeroNotes.notes, (std::vector<std::string>{"unlock door"}));
}

TEST(RotatorKinds, TurnCaughtBySaveCompletesOnceAfterRestoreWithoutTurning) {
  const char* xml = R"(<object turns="1" time="2" uae="door"><img/></object>)";
  auto r = Load<TRotatorObject>(xml);
  r->Activate(0, 0, 0);
  Step(*r, 0.5f);
  std::vector<uint8_t> saved = Saved(*r);
  NoteListener notes;
  auto copy = Listened<TRotatorObject>(xml, notes);
  ASSERT_TRUE(Restore(*copy, saved));
  EXPECT_EQ(Saved(*copy), saved);
  copy->Update(kStep);
  EXPECT_EQ(notes.notes, (std::vector<std::string>{"unlock door"}));
  EXPECT_EQ(copy->mPicture->GetAngle(), 0.0f);
  Step(*copy, 3.0f);
  EXPECT_EQ(notes.notes.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Damaged saved blocks: every kind answers false on its block cut short, and the mover on
// points past the bytes and indices that name no point. A point count below 0 reads no points,
// and a moving byte or a hand's phase that no step acts on is kept and does nothing.

TEST(MoverClockKindsState, CutShortBlocksAndIndicesNamingNoPointAreRefusedOtherValuesAreRead) {
  struct Kind {
    const char* name;
    std::function<std::unique_ptr<TObject>()> make;
  } kinds[] = {
      {"mover", [] { return Load<TMoverObject>(R"(<object poss="0,0;5,5" time="1"/>)"); }},
      {"target", [] { return Load<TTargetObject>(R"(<object time="1"/>)"); }},
      {"finder", [] { return Load<TFinderMoverObject>(R"(<object count="3"/>)"); }},
      {"arc", [] { return Load<TArcMoverObject>(R"(<object rectW="10" rectH="10" time="1" play="1"/>)"); }},
      {"slider", [] { return Load<TSliderObject>(R"(<object length="10" val="0.5"/>)"); }},
      {"springed", [] { return Load<TSpringedObject>(R"(<object length="10" val="0.5"/>)"); }},
      {"rotator", [] { return Load<TRotatorObject>(R"(<object turns="1"><img/></object>)"); }},
      {"moving hand", [] { return Load<TMovingClockArrowObject>(R"(<object/>)"); }},
      {"hand", [] { return Load<TClockArrowObject>(R"(<object rightangle="30"/>)"); }},
      {"limited hand", [] { return Load<TLimitedArrowObject>(R"(<object/>)"); }},
  };
  for (Kind& kind : kinds) {
    std::unique_ptr<TObject> object = kind.make();
    std::vector<uint8_t> saved = Saved(*object);
    std::unique_ptr<TObject> copy = kind.make();
    ASSERT_TRUE(Restore(*copy, saved)) << kind.name;
    EXPECT_EQ(Saved(*copy), saved) << kind.name;
    for (size_t cut = 1; cut <= 4 && cut <= saved.size(); ++cut) {
      std::vector<uint8_t> shorter(saved.begin(), saved.end() - static_cast<long>(cut));
      std::unique_ptr<TObject> fresh = kind.make();
      EXPECT_FALSE(Restore(*fresh, shorter)) << kind.name << " cut " << cut;
    }
  }

  // The mover's point count and indices, past the common block (29 bytes: it saves its place).
  auto m = Load<TMoverObject>(R"(<object poss="0,0;5,5" time="1"/>)");
  std::vector<uint8_t> saved = Saved(*m);
  const size_t base = 29;
  ASSERT_GT(saved.size(), base + 17);
  auto patched = [&](size_t at, int32_t value) {
    std::vector<uint8_t> bytes = saved;
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
  };
  const struct {
    const char* what;
    size_t at;
    int32_t value;
  } damages[] = {{"current past the points", base, 2},
                 {"negative current", base, -1},
                 {"target past the points", base + 4, 9},
                 {"point count past the bytes", base + 13, 100000},
                 {"huge point count", base + 13, 0x7fffffff}};
  for (const auto& d : damages) {
    auto fresh = Load<TMoverObject>(R"(<object poss="0,0;5,5" time="1"/>)");
    EXPECT_FALSE(Restore(*fresh, patched(d.at, d.value))) << d.what;
  }
  // A count of -2 reads no points (the two points' bytes taken out): the line mover follows, and
  // the mover saves back no points; a moving byte of 2 is kept, and the mover does not move.
  std::vector<uint8_t> noPoints = saved;
  for (size_t i = 0; i < 4; ++i) noPoints.at(base + 13 + i) = i == 0 ? 0xFE : 0xFF;
  noPoints.erase(noPoints.begin() + static_cast<long>(base + 17),
                 noPoints.begin() + static_cast<long>(base + 33));
  auto emptied = Load<TMoverObject>(R"(<object poss="0,0;5,5" time="1"/>)");
  ASSERT_TRUE(Restore(*emptied, noPoints));
  EXPECT_TRUE(emptied->mPositions.empty());
  std::vector<uint8_t> savedBack = noPoints;
  for (size_t i = 0; i < 4; ++i) savedBack.at(base + 13 + i) = 0;
  EXPECT_EQ(Saved(*emptied), savedBack);
  std::vector<uint8_t> movingTwo = saved;
  movingTwo.at(base + 12) = 2;
  auto still = Load<TMoverObject>(R"(<object poss="0,0;5,5" time="1"/>)");
  ASSERT_TRUE(Restore(*still, movingTwo));
  Step(*still, 1.0f);
  EXPECT_EQ(Saved(*still), movingTwo);
  // A phase no moving hand has is kept, and the hand stands still.
  auto hand = Load<TMovingClockArrowObject>(R"(<object div_num="12"/>)");
  std::vector<uint8_t> badPhase = Saved(*hand);
  badPhase[29] = 7;
  auto stopped = Load<TMovingClockArrowObject>(R"(<object div_num="12"/>)");
  ASSERT_TRUE(Restore(*stopped, badPhase));
  Step(*stopped, 2.0f);
  EXPECT_EQ(Saved(*stopped), badPhase);
}

// A moving hand keeps its start as written and ticks to the next division round its dial, the
// remainder taking the sign of the division: -1 of 7 ticks to 0, -55 of 60 counts up to -54.
// The largest start ticks on without overflowing. Every division it holds is saved and read
// back, into a hand of another start, byte for byte.
TEST(ClockHandKinds, MovingHandTicksFromAnyStartAndSavesItsDivision) {
  const struct {
    const char* xml;
    int32_t start;
    int32_t next;
  } rows[] = {
      {R"(<object div_num="7" start_count="8"/>)", 8, 2},
      {R"(<object div_num="7" start_count="-1"/>)", -1, 0},
      {R"(<object div_num="60" start_count="-55"/>)", -55, -54},
      {R"(<object div_num="60" start_count="2147483647"/>)", 2147483647, 8},
      {R"(<object div_num="60" start_count="-2147483648"/>)", -2147483647 - 1, -7},
      {R"(<object div_num="1" start_count="2147483647"/>)", 2147483647, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.xml);
    auto hand = Load<TMovingClockArrowObject>(row.xml);
    EXPECT_EQ(hand->mDivision, row.start);
    for (int tick = 0; tick < 2; ++tick) {
      const std::vector<uint8_t> saved = Saved(*hand);
      auto copy = Load<TMovingClockArrowObject>(R"(<object div_num="60" start_count="3"/>)");
      ASSERT_TRUE(Restore(*copy, saved)) << tick;
      EXPECT_EQ(copy->mDivision, hand->mDivision) << tick;
      EXPECT_EQ(Saved(*copy), saved) << tick;
      if (tick == 0) hand->Restart();
    }
    EXPECT_EQ(hand->mDivision, row.next);
  }
}

// A moving hand's move is saved with its angles as thousandths of 32 bits. A hand started so far
// outside its dial that an angle does not fit (30,000,000 of 60 turns through 3.1 million
// radians) saves its move brought round by whole turns: restored at its first tick or part way
// through a move, it stands at the angle it stood at, and moves on to where the hand moves. A
// move whose angles fit is saved as the hand's own animator saves it.
TEST(ClockHandKinds, MovingHandFarOutsideItsDialReadsBackAtTheSameAngle) {
  const double turn = 6.283185307179586;
  const struct {
    const char* xml;
    float seconds;  // run before the save: 0 saves at the first tick
    bool fits;
  } rows[] = {
      {R"(<object div_num="60" start_count="30000000"/>)", 0.0f, false},
      {R"(<object div_num="60" start_count="-30000000"/>)", 0.0f, false},
      {R"(<object div_num="60" start_count="2147483647"/>)", 0.0f, false},
      {R"(<object div_num="1" start_count="400000"/>)", 0.1f, false},
      {R"(<object div_num="3" start_count="-2000000"/>)", 0.1f, false},
      {R"(<object div_num="60" start_count="20000000"/>)", 0.0f, true},
      {R"(<object div_num="1" start_count="300000"/>)", 0.1f, true},
      {R"(<object div_num="60" start_count="59"/>)", 0.1f, true},
  };
  // The same angle round the dial, as far as the thousandths of a save tell.
  auto same = [turn](float a, float b) {
    return std::fabs(std::remainder(static_cast<double>(a) - static_cast<double>(b), turn)) <= 0.0011;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.xml);
    auto hand = Load<TMovingClockArrowObject>(row.xml);
    hand->Reset();
    hand->Restart();
    Step(*hand, row.seconds);
    ASSERT_EQ(hand->mPhase, 1);
    const std::vector<uint8_t> saved = Saved(*hand);
    // The tick animator's 24 bytes come before the rest timer's 5.
    ASSERT_GT(saved.size(), 29u);
    const std::vector<uint8_t> tickSaved(saved.end() - 29, saved.end() - 5);
    TBufferBin own;
    hand->mTickAnimator.SaveState(own);
    EXPECT_EQ(tickSaved == own.Data(), row.fits);

    auto copy = Load<TMovingClockArrowObject>(R"(<object div_num="60" start_count="3"/>)");
    ASSERT_TRUE(Restore(*copy, saved));
    if (!row.fits) {
      EXPECT_GE(copy->mTickAnimator.mFrom, 0.0f);
      EXPECT_LT(copy->mTickAnimator.mFrom, turn);
    }
    EXPECT_TRUE(same(copy->GetAngle(), hand->GetAngle())) << copy->GetAngle() << " " << hand->GetAngle();
    EXPECT_EQ(Saved(*copy), saved);
    // Both end the move where it leads and rest there.
    Step(*hand, 0.5f);
    Step(*copy, 0.5f);
    EXPECT_EQ(copy->mPhase, 2);
    EXPECT_EQ(hand->mPhase, 2);
    EXPECT_TRUE(same(copy->GetAngle(), hand->GetAngle())) << copy->GetAngle() << " " << hand->GetAngle();
  }
}

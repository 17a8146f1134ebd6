// Movers, sliders, the rotator, clock hands and the clock in a room, played through the room
// runner by pointer input: each control is brought to its answer (or to a wrong one) and the
// room's notices, sounds and pixels are checked; a whole room's state is written and read back
// byte for byte; damaged descriptions of every kind are survived.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/Utf16.h"
#include "graphics/fonts/TFontRegistry.h"
#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/TTool.h"
#include "graphics/TTrajectory.h"
#include "scene/kinds/TClockObjects.h"
#include "scene/kinds/TMoverObjects.h"
#include "scene/kinds/TMultyToolObject.h"
#include "scene/kinds/TRotatorObject.h"
#include "scene/kinds/TSliderObjects.h"
#include "scene/kinds/TTextObjects.h"
#include "widgets/TSimpleTextImage.h"

namespace {

const TestRgba kWhite{255, 255, 255, 255};
const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlack{0, 0, 0, 255};

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The point at a distance and an angle (degrees, clockwise on screen) from a pivot.
std::string At(int cx, int cy, double radius, double degrees) {
  double a = degrees * 3.14159265358979 / 180.0;
  int x = static_cast<int>(std::lround(cx + radius * std::cos(a)));
  int y = static_cast<int>(std::lround(cy + radius * std::sin(a)));
  return std::to_string(x) + " " + std::to_string(y);
}

double Degrees(float radians) { return radians * 57.295776; }

}  // namespace

class MoverClockRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    ClearGlobalTools();
    RoomTest::SetUp();
    WriteSolidImage("textures/p.png", 20, 20, kWhite);
    WriteSolidImage("textures/track.png", 120, 10, kGreen);
    WriteSolidImage("textures/thumb.png", 10, 20, kWhite);
    WriteSolidImage("textures/hand.png", 60, 8, kWhite);
    WriteSolidImage("textures/bar.png", 80, 10, kWhite);
  }
  void TearDown() override {
    RoomTest::TearDown();
    ClearGlobalTools();
  }
  std::string Room(const std::string& objects, const std::string& tail = std::string()) {
    return "<room><Common name=\"hall\" folder=\"textures/\" StopPrevMusic=\"0\"/><Objects>" + objects +
           "<object id=\"door0\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/><object id=\"door1\" x=\"0\" y=\"0\" "
           "w=\"1\" "
           "h=\"1\"/></Objects>" +
           tail + "</room>";
  }
  template <typename T>
  T* Find(const std::string& id) {
    return dynamic_cast<T*>(mRunner->GetRoom()->FindObject(id));
  }
  // A fresh runner for a fresh room (a runner keeps the objects of a room loaded before).
  int Reload(const std::string& xml) {
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    return Load(xml);
  }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (const std::string& l : Lines())
      if (l == line) ++n;
    return n;
  }
};

TEST_F(MoverClockRoomTest, MoverIsWalkedThroughItsPointsByClicks) {
  ASSERT_EQ(Load(Room(R"(<object type="mover" id="m" name="p" poss="100,100;200,100;200,200" time="0.5"
                          animtype="stop" uae="door0;door1" sound="step"/>)")),
            0);
  ASSERT_EQ(Run("click 110 110\nwait 0.25"), 0) << mError;
  EXPECT_EQ(Pixel(160, 110), kWhite);  // half way
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
  EXPECT_EQ(Count("sound sound step"), 2u);  // the click hook and the common click step
  ASSERT_EQ(Run("wait 0.3"), 0);
  EXPECT_EQ(Pixel(210, 110), kWhite);
  EXPECT_EQ(Pixel(110, 110), kBlack);
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  EXPECT_FALSE(HasLine("notice unlock hall.door1"));
  ASSERT_EQ(Run("click 210 110\nwait 0.6"), 0);
  EXPECT_EQ(Pixel(210, 210), kWhite);
  EXPECT_EQ(Count("notice unlock hall.door0"), 2u);
  EXPECT_EQ(Count("notice unlock hall.door1"), 1u);  // the last point
  // Stopping at the last point: further clicks move nothing and run nothing.
  ASSERT_EQ(Run("click 210 210\nwait 0.6"), 0);
  EXPECT_EQ(Pixel(210, 210), kWhite);
  EXPECT_EQ(Count("notice unlock hall.door0"), 2u);
  EXPECT_FALSE(Find<TMoverObject>("m")->IsActive());
}

// A mover described active starts its first step with the room, once: the room's first show
// does not start another one on top of it.
TEST_F(MoverClockRoomTest, MoverDescribedActiveStopsAtItsSecondPoint) {
  ASSERT_EQ(Load(Room(R"(<object type="mover" id="m" name="p" poss="100,100;300,100;500,100" time="0.5"
                          animtype="stop" active="1" uae="door0;door1"/>)")),
            0);
  ASSERT_EQ(Run("wait 1"), 0) << mError;
  EXPECT_EQ(Pixel(310, 110), kWhite);
  EXPECT_EQ(Pixel(510, 110), kBlack);
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  EXPECT_FALSE(HasLine("notice unlock hall.door1"));
  // A click takes it on to its third point.
  ASSERT_EQ(Run("click 310 110\nwait 1"), 0) << mError;
  EXPECT_EQ(Pixel(510, 110), kWhite);
  EXPECT_EQ(Pixel(310, 110), kBlack);
  EXPECT_EQ(Count("notice unlock hall.door1"), 1u);
}

// A mover walks its whole list, however long: the 1,001st point is reached and shown, and a
// room saved there reads back with every point.
TEST_F(MoverClockRoomTest, MoverReachesThe1001stPointAndItsStateReadsBack) {
  std::string points;
  for (int i = 0; i < 1000; ++i) points += std::to_string(100 + i % 7) + ",100;";
  points += "600,400";
  ASSERT_EQ(Load(Room(R"(<object type="mover" id="m" name="p" poss=")" + points +
                      R"(" time="0.001" animtype="stop" continuesteps="1" active="1" uae="door0;door1"/>)")),
            0);
  ASSERT_EQ(Run("wait 40"), 0) << mError;
  EXPECT_EQ(Pixel(610, 410), kWhite);
  EXPECT_EQ(Pixel(110, 110), kBlack);
  EXPECT_EQ(Count("notice unlock hall.door1"), 1u);  // the last point
  TMoverObject* mover = Find<TMoverObject>("m");
  EXPECT_EQ(mover->mCurrent, 1000);
  ASSERT_EQ(mover->mPositions.size(), 1001u);
  ASSERT_EQ(Run("save first.bin\nload first.bin\nsave second.bin"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  EXPECT_EQ(Find<TMoverObject>("m")->mPositions.size(), 1001u);
  EXPECT_EQ(ReadFile((mWork / "second.bin").string()), ReadFile((mWork / "first.bin").string()));
}

TEST_F(MoverClockRoomTest, SliderDraggedPastBothEndsStopsAtZeroAndOne) {
  ASSERT_EQ(
      Load(Room(R"(<object type="slider" id="s" x="200" y="300" length="100" slider="track" thumb="thumb"
                          val="0.5" slide_sound="slide"/>)")),
      0);
  TSliderObject* s = Find<TSliderObject>("s");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(Pixel(250, 292), kWhite);  // the thumb, centred 50 to the right
  EXPECT_EQ(Pixel(180, 300), kGreen);  // the track
  ASSERT_EQ(Run("click 250 292\nmove 400 292\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(s->IsGrabbed());
  EXPECT_EQ(s->GetValue(), 1.0f);
  EXPECT_EQ(Pixel(300, 292), kWhite);
  ASSERT_EQ(Run("move 50 292\nwait 0.1"), 0);
  EXPECT_EQ(s->GetValue(), 0.0f);
  EXPECT_EQ(Pixel(200, 292), kWhite);
  ASSERT_EQ(Run("move 230 292\nclick 230 292\nmove 290 292\nwait 0.1"), 0);
  EXPECT_FALSE(s->IsGrabbed());
  EXPECT_FLOAT_EQ(s->GetValue(), 0.3f);  // let go: later moves change nothing
  EXPECT_EQ(Pixel(230, 292), kWhite);
  EXPECT_EQ(Pixel(290, 292), kBlack);
  EXPECT_TRUE(HasLine("sound sound slide"));
  EXPECT_EQ(Count("notice click s"), 2u);
}

// The thumb's centre stands "length" x "val" (truncated) along the axis from the object's
// position, also where that sum leaves the int32 range (a long track, or one far along): it is not
// drawn back at the object's position. The position reads back as the float nearest the whole sum;
// on screen the thumb is seen there, off screen nothing is drawn at the object's position above
// the track. Values outside 0..1 (not-a-number too) are ignored.
TEST_F(MoverClockRoomTest, SliderThumbStandsLengthTimesValueAlongItsTrackWhateverTheLength) {
  struct Row {
    const char* keys;
    float value;
    float x, y;  // the thumb's centre
  } rows[] = {
      {R"(x="300" length="2147483392" val="1")", 1.0f, 2147483648.0f, 300.0f},
      {R"(x="300" length="2147483647" val="1")", 1.0f, 2147483904.0f, 300.0f},
      {R"(x="300" length="-2147483648" val="1")", 1.0f, -2147483392.0f, 300.0f},
      {R"(x="-300" length="-2147483392" val="1")", 1.0f, -2147483648.0f, 300.0f},
      {R"(x="300" horiz="0" length="2147483392" val="1")", 1.0f, 300.0f, 2147483648.0f},
      {R"(x="2147483000" length="1000" val="1")", 1.0f, 2147483904.0f, 300.0f},
      {R"(x="300" length="2147483392" val="0.5")", 0.5f, 1073741952.0f, 300.0f},
      {R"(x="300" length="2147483392" val="0.999")", 0.999f, 2145336192.0f, 300.0f},
      {R"(x="300" length="-2147483392" val="0.75")", 0.75f, -1610612224.0f, 300.0f},
      {R"(x="300" length="2147483392" val="0.00000001")", 1e-8f, 321.0f, 300.0f},
      {R"(x="300" length="2147483392" val="0")", 0.0f, 300.0f, 300.0f},
      {R"(x="300" length="100" val="0.25")", 0.25f, 325.0f, 300.0f},
      {R"(x="300" horiz="0" length="100" val="0.5")", 0.5f, 300.0f, 350.0f},
      {R"(x="300" length="2147483392" val="nan")", 0.0f, 300.0f, 300.0f},
      {R"(x="300" length="2147483392" val="inf")", 0.0f, 300.0f, 300.0f},
      {R"(x="300" length="2147483392" val="-inf")", 0.0f, 300.0f, 300.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    ASSERT_EQ(
        Reload(Room(std::string(R"(<object type="slider" id="s" y="300" slider="track" thumb="thumb" )") +
                    row.keys + "/>")),
        0);
    ASSERT_EQ(Run("wait 0.1"), 0) << mError;
    TSliderObject* s = Find<TSliderObject>("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetValue(), row.value);
    EXPECT_EQ(s->mThumb.mX, row.x);
    EXPECT_EQ(s->mThumb.mY, row.y);
    if (row.x >= 0.0f && row.x < 1366.0f && row.y >= 0.0f && row.y < 768.0f) {
      EXPECT_EQ(Pixel(static_cast<int>(row.x), static_cast<int>(row.y) - 8), kWhite);
    } else {
      EXPECT_EQ(Pixel(300, 292), kBlack);
    }
  }

  // The value is what is saved: read back, it puts the thumb at its place again.
  ASSERT_EQ(Reload(Room(R"(<object type="slider" id="s" x="300" y="300" length="2147483392" val="1"
                             slider="track" thumb="thumb"/>)")),
            0);
  TSliderObject* s = Find<TSliderObject>("s");
  ASSERT_EQ(Run("save s.bin"), 0) << mError;
  s->SetValue(0.0f);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(Pixel(300, 292), kWhite);
  ASSERT_EQ(Run("load s.bin\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  EXPECT_EQ(s->GetValue(), 1.0f);
  EXPECT_EQ(s->mThumb.mX, 2147483648.0f);
  EXPECT_EQ(Pixel(300, 292), kBlack);
}

TEST_F(MoverClockRoomTest, SpringedSliderReleasedRunsBackToItsDefault) {
  ASSERT_EQ(Load(Room(R"(<object type="springedobj" id="spring" x="600" y="300" length="100" slider="track"
                          thumb="thumb" def_val="0.2" val="0.2"/>
                        <object type="dragslider" id="drag" x="600" y="500" length="100" slider="track"
                          thumb="thumb"/>)")),
            0);
  TSpringedObject* spring = Find<TSpringedObject>("spring");
  TDragSliderObject* drag = Find<TDragSliderObject>("drag");
  ASSERT_TRUE(spring && drag);
  ASSERT_EQ(Run("press 620 292\ndrag 900 292\nwait 0.05"), 0) << mError;
  EXPECT_EQ(spring->GetValue(), 1.0f);
  EXPECT_EQ(Pixel(700, 292), kWhite);
  ASSERT_EQ(Run("release 900 292\nwait 0.05"), 0);
  EXPECT_FALSE(spring->IsGrabbed());
  EXPECT_GT(spring->GetValue(), 0.2f);  // on its way back
  EXPECT_LT(spring->GetValue(), 1.0f);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_FLOAT_EQ(spring->GetValue(), 0.2f);
  EXPECT_EQ(Pixel(620, 292), kWhite);
  EXPECT_EQ(Pixel(700, 292), kBlack);
  // The plain drag slider stays where it is let go; its press and release both count.
  ASSERT_EQ(Run("press 600 492\ndrag 650 492\nrelease 650 492\nwait 0.2"), 0);
  EXPECT_FLOAT_EQ(drag->GetValue(), 0.5f);
  EXPECT_EQ(Count("notice click drag"), 2u);
}

TEST_F(MoverClockRoomTest, RotatorTurnedByAnActivationRunsItsActionsWhenTheTurnIsOver) {
  ASSERT_EQ(Load(Room(R"(<object type="rotator" id="rot" turns="0.25" time="0.5" uae="door0">
                          <img filename="bar" x="700" y="500"/></object>
                        <object id="btn" name="p" x="100" y="600" aac="rot;rot"/>)")),
            0);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(Pixel(760, 505), kWhite);
  // The room hands activations to its host; the test plays the host for the rotator.
  TRotatorObject* rot = Find<TRotatorObject>("rot");
  ASSERT_EQ(Run("click 110 610"), 0) << mError;
  EXPECT_TRUE(HasLine("host activate hall.rot"));
  rot->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.3\nclick 110 610"), 0) << mError;
  EXPECT_EQ(Count("host activate hall.rot"), 2u);
  rot->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.3"), 0);
  // A quarter turn about the picture's corner, once: the second activation came mid-turn.
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  EXPECT_EQ(Pixel(695, 570), kWhite);
  EXPECT_EQ(Pixel(760, 505), kBlack);
  ASSERT_EQ(Run("wait 1"), 0);
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
}

// A target's steps last its single "time" as written: a step without end never leaves the point
// it starts from, one of no number stands nowhere, and neither arrives; no step is a jump.
TEST_F(MoverClockRoomTest, TargetStepsLastTheirTimeAsWritten) {
  for (const char* time : {"inf", "-1e39", "nan"}) {
    SCOPED_TRACE(time);
    ASSERT_EQ(Reload(Room(std::string(R"(<object type="target" id="t" name="p" x="300" y="300" time=")") +
                          time + R"("/>)")),
              0);
    ASSERT_EQ(Run("wait 0.05\nclick 305 305\nwait 1"), 0) << mError;
    TTargetObject* t = Find<TTargetObject>("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mMoving, 1);
    EXPECT_EQ(t->mTarget, 1);
    EXPECT_EQ(t->mCurrent, 0);
    if (std::string(time) == "nan") {
      EXPECT_TRUE(std::isnan(t->mX));
    } else {
      EXPECT_EQ(t->mX, 300.0f);
    }
  }
}

// An arc run lasts its "time" as written: one without end never ends (the angle stays at its
// start, left of the centre, and the actions never run); one of no number ends after its first
// step, which leaves the angle no number, its point where the conversion of no number puts it
// (0, 0), and runs the actions then.
TEST_F(MoverClockRoomTest, ArcRunLastsItsTimeAsWritten) {
  const struct {
    const char* time;
    size_t actions;
  } rows[] = {{"inf", 0}, {"1e39", 0}, {"nan", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.time);
    ASSERT_EQ(
        Reload(Room(std::string(R"(<object type="arc_mover" id="arc" name="p" x="500" y="500" rectX="100"
                                         rectY="50" rectW="200" rectH="100" startAngle="0" sweepAngle="60"
                                         play="1" loop="1" uae="door0" time=")") +
                    row.time + R"("/>)")),
        0);
    ASSERT_EQ(Run("wait 2"), 0) << mError;
    TArcMoverObject* arc = Find<TArcMoverObject>("arc");
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(Count("notice unlock hall.door0"), row.actions);
    const bool noNumber = std::string(row.time) == "nan";
    EXPECT_EQ(std::isnan(arc->mArc.mAngle), noNumber);
    EXPECT_EQ(arc->GetX(), noNumber ? 0.0f : 100.0f);
    EXPECT_EQ(arc->GetY(), noNumber ? 0.0f : 100.0f);
  }
}

// A turn takes the rotator's "time" as written and goes by its "turns" as written: turns that are
// no number or without end still take their second and run the actions at its end; a time that
// is no number or without end never ends, and the actions never run.
TEST_F(MoverClockRoomTest, RotatorTurnsByItsTurnsOverItsTimeAsWritten) {
  const struct {
    const char* keys;
    size_t soon, later;  // actions run after 0.1 s, after 2 s
  } rows[] = {{R"(turns="nan")", 0, 1},
              {R"(turns="inf")", 0, 1},
              {R"(turns="-1e39")", 0, 1},
              {R"(turns="0.25" time="nan")", 0, 0},
              {R"(turns="0.25" time="inf")", 0, 0},
              {R"(turns="0.25" time="-1e39")", 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.keys);
    ASSERT_EQ(Reload(Room(std::string(R"(<object type="rotator" id="rot" uae="door0" )") + row.keys +
                          R"(><img filename="bar" x="700" y="500"/></object>)")),
              0);
    ASSERT_EQ(Run("wait 0.05"), 0) << mError;
    Find<TRotatorObject>("rot")->Activate(0, 0, 0);
    ASSERT_EQ(Run("wait 0.1"), 0);
    EXPECT_EQ(Count("notice unlock hall.door0"), row.soon);
    ASSERT_EQ(Run("wait 2"), 0);
    EXPECT_EQ(Count("notice unlock hall.door0"), row.later);
  }
}

// A moving hand's move takes its time as the division time splits it: a division time, tick or
// tack that is no number or without end gives a move that never ends, so the hand never rests
// and never ticks again after its first tick (division 1 of the 60); a tack without end leaves
// a tick without end too (1 less it).
TEST_F(MoverClockRoomTest, MovingHandMovesForItsTimesAsWritten) {
  const struct {
    const char* keys;
    int32_t division;  // after 3.1 s
  } rows[] = {{R"(time_per_div="1")", 4},
              {R"(time_per_div="inf")", 1},
              {R"(time_per_div="nan")", 1},
              {R"(time_per_div="1" time_tick="nan")", 1},
              {R"(time_per_div="1" time_tack="inf")", 1},
              {R"(time_per_div="1" time_tack="nan")", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.keys);
    ASSERT_EQ(Reload(Room(
                  std::string(R"(<object type="moving_clock_arrow" id="tick" name="hand" x="400" y="400" )") +
                  row.keys + "/>")),
              0);
    ASSERT_EQ(Run("wait 3.1"), 0) << mError;
    EXPECT_EQ(Find<TMovingClockArrowObject>("tick")->mDivision, row.division);
  }
}

// A springed slider springs back over its "time" as written: one without end leaves the thumb
// where it was let go, and so does one of no number (every value on the way is no number, which
// a slider takes no value from).
TEST_F(MoverClockRoomTest, SpringedSliderSpringsBackOverItsTimeAsWritten) {
  for (const char* time : {"inf", "-1e39", "nan"}) {
    SCOPED_TRACE(time);
    ASSERT_EQ(Reload(Room(std::string(R"(<object type="springedobj" id="spring" x="600" y="300" length="100"
                                         slider="track" thumb="thumb" def_val="0.2" val="0.2" time=")") +
                          time + R"("/>)")),
              0);
    ASSERT_EQ(Run("press 620 292\ndrag 900 292\nrelease 900 292\nwait 1"), 0) << mError;
    TSpringedObject* spring = Find<TSpringedObject>("spring");
    EXPECT_FALSE(spring->IsGrabbed());
    EXPECT_EQ(spring->GetValue(), 1.0f);
    EXPECT_EQ(Pixel(700, 292), kWhite);
  }
}

// An arc run of 0.01 s moves the angle by more than a whole turn in a frame of 1/60 s. At each
// frame the object stands where the angle puts it: the angle moved by the sweep, less 360 when
// it is 360 or more, plus 360 when it is below 0 (and points repeat every whole turn), taken
// round by whole turns where a frame moves it that far. An angle moved without end (the sweep
// over a run too short to divide by) has no whole turns to take off and is left as it is.
TEST_F(MoverClockRoomTest, ArcMoverTurnedPastAWholeTurnInAFrameStandsWhereItsAngleIs) {
  // The ellipse in (100, 50, 200, 100): centre (200, 100), half sides 100 and 50.
  const double cx = 200.0, cy = 100.0, a = 100.0, b = 50.0;
  struct Row {
    std::string time;
    bool finite;
  };
  // 1.2e-38 s, written out (a description's number has no exponent).
  const std::string tiny = "0." + std::string(37, '0') + "12";
  for (const Row& row : {Row{"0.01", true}, Row{tiny, false}}) {
    ASSERT_EQ(Reload(Room(std::string(R"(<object type="arc_mover" id="arc" name="p" rectX="100" rectY="50"
                                        rectW="200" rectH="100" startAngle="0" sweepAngle="60"
                                        clockwise="0" play="1" loop="-1" time=")") +
                          row.time + "\"/>")),
              0);
    TArcMoverObject* arc = Find<TArcMoverObject>("arc");
    ASSERT_NE(arc, nullptr);
    const double time = std::atof(row.time.c_str());
    double angle = 0.0;
    for (int frame = 1; frame <= 12; ++frame) {
      ASSERT_EQ(Run("wait 0.0167"), 0) << mError;
      // Backwards: the sweep is 0 - 60, plus 360.
      angle -= 300.0 * (1.0 / 60.0) / time;
      if (angle >= 360.0) angle -= 360.0;
      if (angle < 0.0) angle += 360.0;
      if (!row.finite) break;  // the sweep over 1.2e-38 s is past every float: checked below
      const double rad = angle * 3.14159265358979 / 180.0;
      const double e2 = 1.0 - (b * b) / (a * a);
      const double r = b / std::sqrt(1.0 - e2 * std::cos(rad) * std::cos(rad));
      const double x = std::trunc(cx - std::cos(rad) * r), y = std::trunc(cy - std::sin(rad) * r);
      EXPECT_NEAR(arc->GetX(), x, 1.0) << row.time << " frame " << frame;
      EXPECT_NEAR(arc->GetY(), y, 1.0) << row.time << " frame " << frame;
      // Taken round by whole turns, the angle stays in the turn: it grows without bound by
      // the single step alone.
      EXPECT_GE(arc->mArc.mAngle, 0.0f) << row.time << " frame " << frame;
      EXPECT_LT(arc->mArc.mAngle, 360.0f) << row.time << " frame " << frame;
    }
    if (!row.finite) {
      // Moved without end in a frame, the angle has no whole turns to take off: it stays without
      // end, and the point stands where the conversion of no number puts it.
      EXPECT_FALSE(std::isfinite(arc->mArc.mAngle));
      EXPECT_EQ(arc->GetX(), 0.0f);
      EXPECT_EQ(arc->GetY(), 0.0f);
    }
  }
}

// Description angles past a whole turn keep their sweep as written: from 400 to 10 forwards the
// sweep is 10 - 400 + 360 = -30, so the arc walks back 30 degrees a second from 40; reducing the
// two angles first would sweep 330 forwards from 40 instead.
TEST_F(MoverClockRoomTest, ArcMoverSweepsBetweenItsDescriptionAnglesAsWrittenPastAWholeTurn) {
  const double cx = 200.0, cy = 100.0, a = 100.0, b = 50.0;
  struct Row {
    const char* start;
    const char* end;
    bool forward;
  };
  for (const Row& row : {Row{"400", "10", true}, Row{"-300", "30", false}, Row{"20", "-700", true}}) {
    SCOPED_TRACE(std::string(row.start) + " " + row.end);
    ASSERT_EQ(Reload(Room(std::string(R"(<object type="arc_mover" id="arc" name="p" rectX="100" rectY="50"
                                        rectW="200" rectH="100" play="1" loop="-1" time="1" startAngle=")") +
                          row.start + "\" sweepAngle=\"" + row.end + "\" clockwise=\"" +
                          (row.forward ? "1" : "0") + "\"/>")),
              0);
    TObject* arc = mRunner->GetRoom()->FindObject("arc");
    ASSERT_NE(arc, nullptr);
    const double start = std::atof(row.start), end = std::atof(row.end);
    double sweep = row.forward ? end - start : start - end;
    if (sweep < 0.0) sweep += 360.0;
    double angle = start;
    for (int frame = 1; frame <= 20; ++frame) {
      ASSERT_EQ(Run("wait 0.0167"), 0) << mError;
      angle += (row.forward ? 1.0 : -1.0) * sweep * 0.0167;
      if (angle >= 360.0) angle -= 360.0;
      if (angle < 0.0) angle += 360.0;
      const double rad = angle * 3.14159265358979 / 180.0;
      const double e2 = 1.0 - (b * b) / (a * a);
      const double r = b / std::sqrt(1.0 - e2 * std::cos(rad) * std::cos(rad));
      EXPECT_NEAR(arc->GetX(), std::trunc(cx - std::cos(rad) * r), 1.0) << "frame " << frame;
      EXPECT_NEAR(arc->GetY(), std::trunc(cy - std::sin(rad) * r), 1.0) << "frame " << frame;
    }
  }
}

// The finder's text child shows "found/total" in place of its description's text, from the
// first showing and again after a restore, drawn in a shipped font next to the finder.
TEST_F(MoverClockRoomTest, FinderShowsItsCounterInItsTextChild) {
  ASSERT_TRUE(CopySampleAssets());
  LoadFontRegistry("fonts.xml");
  ASSERT_EQ(Load(Room(R"(<object type="finder_mover" id="f" poss="300,200" textx="-200" texty="-100" count="7"
                           curcount="3">
                           <object type="text_obj" id="label">
                             <object name="text" type="imagetext" font="big" rect="0.0.900.60"
                                     color="255.255.255.255" text="WWWWWWWWWWWWWWWWWWWW"/>
                           </object>
                         </object>)")),
            0);
  auto* finder = Find<TFinderMoverObject>("f");
  auto* label = Find<TTextObject>("label");
  ASSERT_TRUE(finder && label && label->GetLabel());
  auto lit = [this](int x0, int x1) {
    int count = 0;
    for (int y = 100; y < 160; y += 2)
      for (int x = x0; x < x1; x += 2)
        if (Pixel(x, y).r > 128) ++count;
    return count;
  };
  ASSERT_EQ(Run("wait 0.1\nsave found3.bin"), 0) << mError;
  EXPECT_EQ(label->GetLabel()->mText, Utf8ToUtf16("3/7"));
  EXPECT_EQ(label->GetLabel()->GetX(), 100);  // placed by the finder's offsets
  // The label centres its text in its 900 wide box: the counter's three narrow characters
  // stand in the middle, where the description's wide text would reach out to both sides.
  EXPECT_GT(lit(500, 600), 10);
  EXPECT_EQ(lit(150, 480) + lit(620, 950), 0);
  // Another count shows at once; a restore brings the saved count back into the label.
  finder->mFound = 6;
  finder->RefreshText();
  EXPECT_EQ(label->GetLabel()->mText, Utf8ToUtf16("6/7"));
  ASSERT_EQ(Run("load found3.bin\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  EXPECT_EQ(finder->mFound, 3);
  EXPECT_EQ(label->GetLabel()->mText, Utf8ToUtf16("3/7"));
  EXPECT_EQ(lit(150, 480) + lit(620, 950), 0);
  DeleteFontRegistry();
}

// A moving hand stands at its start times its step, the start kept as written: the step of a
// 7-division dial is 51 degrees (360 / 7, remainder dropped), so start 8 stands at 408 = 48
// degrees, not where 1 stands (51), and -1 at 309, not where 6 stands (306); 16 of 16 stands at
// 352, not at 0. A dial whose step divides a turn comes round to the same place (65 of 60).
TEST_F(MoverClockRoomTest, MovingHandStandsAtItsStartTimesItsStep) {
  // A long hand: 3 degrees apart, the two pictures are more than its width apart at its tip.
  WriteSolidImage("textures/long.png", 200, 8, kWhite);
  // The pixel under a point of the hand lying at some degrees about its pivot (400, 400): so far
  // along it and so far across it from its edge.
  auto on = [](double degrees, double along, double across) {
    const double a = degrees * 3.14159265358979 / 180.0;
    return std::make_pair(static_cast<int>(std::floor(400.0 + along * std::cos(a) - across * std::sin(a))),
                          static_cast<int>(std::floor(400.0 + along * std::sin(a) + across * std::cos(a))));
  };
  const struct {
    const char* divisions;
    const char* start;
    double degrees;    // where it stands
    double elsewhere;  // where it must not stand
  } rows[] = {
      {"7", "8", 48.0, 51.0},   {"7", "-1", 309.0, 306.0}, {"7", "1", 51.0, 48.0},
      {"16", "16", 352.0, 0.0}, {"60", "65", 30.0, 36.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.start) + " of " + row.divisions);
    // A move of 200 s: the hand stays put for the shot.
    ASSERT_EQ(Reload(Room(std::string(R"(<object type="moving_clock_arrow" id="tick" name="long" x="400"
                                         y="400" time_per_div="600" div_num=")") +
                          row.divisions + R"(" start_count=")" + row.start + R"("/>)")),
              0);
    ASSERT_EQ(Run("wait 0.1"), 0) << mError;
    for (double along : {60.0, 120.0, 190.0}) {
      auto here = on(row.degrees, along, 4.0);
      EXPECT_EQ(Pixel(here.first, here.second), kWhite) << along;
    }
    auto there = on(row.elsewhere, 190.0, 4.0);
    EXPECT_EQ(Pixel(there.first, there.second), kBlack);
  }
}

// What a moving hand saves holds its division as it is, outside the dial too: starts 5, 65 and
// -55 of 60 stand alike but save three states, and each is read back into a room whose hand
// starts elsewhere, saved again byte for byte and drawn where it was (30 degrees).
TEST_F(MoverClockRoomTest, MovingHandStartedOutsideItsDialIsSavedAndReadBackAsItWas) {
  const auto room = [this](const std::string& start) {
    return Room(R"(<object type="moving_clock_arrow" id="tick" name="hand" x="400" y="400" time_per_div="600"
                   start_count=")" +
                start + R"("/>)");
  };
  std::vector<std::vector<char>> states;
  for (const char* start : {"5", "65", "-55"}) {
    SCOPED_TRACE(start);
    ASSERT_EQ(Reload(room(start)), 0);
    const std::string saved = std::string("hand") + start + ".bin";
    ASSERT_EQ(Run("wait 0.1\nsave " + saved), 0) << mError;
    states.push_back(ReadFile((mWork / saved).string()));
    ASSERT_FALSE(states.back().empty());
    // The room it is read into stands its hand at 120 degrees.
    ASSERT_EQ(Reload(room("20")), 0);
    ASSERT_EQ(Run("wait 0.1"), 0) << mError;
    EXPECT_EQ(Pixel(433, 423), kBlack);
    ASSERT_EQ(Run("load " + saved + "\nsave again.bin\nwait 0.0167"), 0) << mError;
    EXPECT_TRUE(HasLine("state loaded ok"));
    EXPECT_EQ(ReadFile((mWork / "again.bin").string()), states.back());
    // 30 degrees: the hand's middle line 40 along it.
    EXPECT_EQ(Pixel(433, 423), kWhite);
    EXPECT_EQ(Pixel(440, 404), kBlack);
  }
  EXPECT_NE(states[1], states[0]);
  EXPECT_NE(states[2], states[0]);
  EXPECT_NE(states[2], states[1]);
}

class ClockRoomTest : public MoverClockRoomTest {
 protected:
  // Two hands of a clock: "a" at (400, 400) wants 90 degrees, "b" at (700, 400) wants 180.
  std::string ClockRoom(const std::string& clockKeys, const std::string& handKeys = std::string(),
                        const std::string& tail = std::string()) {
    return Room(R"(<object type="clock" id="clock" uae="door0" )" + clockKeys + R"(>
        <object type="clockarrow" id="a" name="hand" x="400" y="400" rightangle="90" uae="door1" )" +
                    handKeys + R"(/>
        <object type="clockarrow" id="b" name="hand" x="700" y="400" rightangle="180" )" +
                    handKeys + R"(/></object>)",
                tail);
  }
  // Grab a hand (lying at `from` degrees) on its picture, 50 from the pivot and 1 inside its
  // edge, turn it by the pointer to about `to` degrees, let it go there.
  std::string Turn(int cx, int cy, double to, double from = 0.0) {
    const double edge = 1.146;  // the grab point's angle off the hand's edge
    std::string grab = At(cx, cy, 50, from + edge);
    std::string pointer = At(cx, cy, 50, to + edge);
    return "click " + grab + "\nmove " + pointer + "\nclick " + pointer + "\n";
  }
};

TEST_F(ClockRoomTest, ClockIsSetByDraggingItsHandsInEitherOrder) {
  for (int order = 0; order < 2; ++order) {
    ASSERT_EQ(Reload(ClockRoom("")), 0);
    TClockObject* clock = Find<TClockObject>("clock");
    TClockArrowObject* a = Find<TClockArrowObject>("a");
    ASSERT_TRUE(clock && a);
    std::string first = order == 0 ? Turn(400, 400, 90) : Turn(700, 400, 180);
    std::string second = order == 0 ? Turn(700, 400, 180) : Turn(400, 400, 90);
    ASSERT_EQ(Run(first + "wait 0.1"), 0) << mError;
    EXPECT_FALSE(clock->IsDone()) << order;
    EXPECT_FALSE(HasLine("notice unlock hall.door0")) << order;
    ASSERT_EQ(Run(second + "wait 0.1"), 0) << mError;
    EXPECT_TRUE(clock->IsDone()) << order;
    EXPECT_EQ(Count("notice unlock hall.door0"), 1u) << order;  // the clock's actions
    EXPECT_EQ(Count("notice unlock hall.door1"), 1u) << order;  // hand a's own
    EXPECT_NEAR(Degrees(a->GetAngle()), 90.0, 0.01) << order;   // snapped to its right angle
    EXPECT_EQ(Pixel(396, 450), kWhite) << order;                // hand a points down
    EXPECT_EQ(Pixel(450, 404), kBlack) << order;
    // A complete clock takes no more clicks.
    ASSERT_EQ(Run("click 404 440\nmove 500 400\nwait 0.1"), 0);
    EXPECT_NEAR(Degrees(a->GetAngle()), 90.0, 0.01) << order;
  }
}

TEST_F(ClockRoomTest, HandLetGoAtAWrongAngleLeavesTheClockOpen) {
  ASSERT_EQ(Load(ClockRoom("")), 0);
  TClockArrowObject* a = Find<TClockArrowObject>("a");
  ASSERT_EQ(Run(Turn(400, 400, 45) + Turn(700, 400, 180) + "wait 0.1"), 0) << mError;
  EXPECT_FALSE(a->IsDone());
  EXPECT_FALSE(a->IsGrabbed());
  const double wrong = Degrees(a->GetAngle());
  EXPECT_NEAR(wrong, 45.0, 1.01);  // whole degrees, not snapped
  EXPECT_NEAR(wrong, std::round(wrong), 1e-4);
  EXPECT_FALSE(Find<TClockObject>("clock")->IsDone());
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
  EXPECT_FALSE(HasLine("notice unlock hall.door1"));
  // 20 degrees off is still wrong; 10 off snaps.
  ASSERT_EQ(Run(Turn(400, 400, 111, wrong)), 0);
  EXPECT_FALSE(a->IsDone());
  EXPECT_FALSE(a->IsGrabbed());
  EXPECT_NEAR(Degrees(a->GetAngle()), 110.0, 1.01);
  ASSERT_EQ(Run(Turn(400, 400, 101, Degrees(a->GetAngle()))), 0);
  EXPECT_TRUE(a->IsDone());
  EXPECT_TRUE(HasLine("notice unlock hall.door0"));
}

// A right angle of no number, or of no end, is never within 15 degrees of the hand: let go near
// 0 degrees (or anywhere), the hand stays open and runs nothing.
TEST_F(ClockRoomTest, HandWhoseRightAngleIsNoNumberOrWithoutEndIsNeverSolved) {
  for (const char* keys :
       {R"(rightangle="nan")", R"(rightangle="inf")", R"(rightangle="-1e39")", R"(rx="nan" ry="0")"}) {
    SCOPED_TRACE(keys);
    ASSERT_EQ(
        Reload(
            Room(std::string(R"(<object type="clockarrow" id="a" name="hand" x="400" y="400" uae="door1" )") +
                 keys + "/>")),
        0);
    TClockArrowObject* a = Find<TClockArrowObject>("a");
    ASSERT_EQ(Run(Turn(400, 400, 5) + "wait 0.1"), 0) << mError;
    EXPECT_NEAR(Degrees(a->GetAngle()), 5.0, 1.01);
    EXPECT_FALSE(a->IsGrabbed());
    EXPECT_FALSE(a->IsDone());
    EXPECT_FALSE(HasLine("notice unlock hall.door1"));
  }
}

TEST_F(ClockRoomTest, OverlappingHandsAreGrabbedOneAtATime) {
  ASSERT_EQ(Load(Room(R"(<object type="clock" id="clock">
      <object type="clockarrow" id="a" name="hand" x="400" y="400" rightangle="90"/>
      <object type="clockarrow" id="b" name="hand" x="400" y="400" rightangle="90"/></object>
    <object type="clock" id="deaf" onclick="0">
      <object type="clockarrow" id="c" name="hand" x="800" y="400" rightangle="90"/></object>)")),
            0);
  TClockArrowObject* a = Find<TClockArrowObject>("a");
  TClockArrowObject* b = Find<TClockArrowObject>("b");
  ASSERT_EQ(Run("click 450 401"), 0) << mError;
  EXPECT_TRUE(a->IsGrabbed());  // the first in child order keeps the grab
  EXPECT_FALSE(b->IsGrabbed());
  ASSERT_EQ(Run("move " + At(400, 400, 50, 60) + "\nclick 450 401"), 0);
  EXPECT_FALSE(a->IsGrabbed());  // the next click lets go of every hand
  EXPECT_FALSE(b->IsGrabbed());
  EXPECT_NEAR(Degrees(a->GetAngle()), 58.0, 1.01);
  EXPECT_EQ(b->GetAngle(), 0.0f);
  // A clock that takes no plain clicks leaves its hands alone.
  ASSERT_EQ(Run("click 850 401"), 0);
  EXPECT_FALSE(Find<TClockArrowObject>("c")->IsGrabbed());
}

TEST_F(ClockRoomTest, KeepOrderRefusesAToolForALaterHandWhileAnEarlierOneWaits) {
  const std::string tools = R"(<tools><tool id="k1"/><tool id="k2"/></tools>)";
  for (bool keepOrder : {false, true}) {
    ClearGlobalTools();
    ASSERT_EQ(Reload(Room(R"(<object type="clock" id="clock" uae="door0" keeporder=")" +
                              std::string(keepOrder ? "1" : "0") + R"(">
          <object type="clockarrow" id="a" name="hand" x="400" y="400" rightangle="90" tool="k1"/>
          <object type="clockarrow" id="b" name="hand" x="700" y="400" rightangle="180" tool="k2"/></object>)",
                          tools)),
              0);
    TClockArrowObject* a = Find<TClockArrowObject>("a");
    TClockArrowObject* b = Find<TClockArrowObject>("b");
    TClockObject* clock = Find<TClockObject>("clock");
    ASSERT_EQ(Run("tool k2\nclick 750 401\n"), 0) << mError;
    EXPECT_EQ(b->IsGrabbed(), !keepOrder) << keepOrder;
    EXPECT_EQ(clock->mWrongTool, keepOrder) << keepOrder;
    if (!keepOrder) continue;
    // Served in order: the first hand with its tool, then the second.
    ASSERT_EQ(Run("tool k1\nclick 450 401\nmove " + At(400, 400, 50, 90) + "\nclick " + At(400, 400, 50, 90) +
                  "\ntool k2\nclick 750 401\nmove " + At(700, 400, 50, 180) + "\nclick " +
                  At(700, 400, 50, 180) + "\ntool -\nwait 0.1"),
              0)
        << mError;
    EXPECT_TRUE(a->IsDone() && a->mToolUsed);
    EXPECT_TRUE(b->IsDone() && b->mToolUsed);
    EXPECT_TRUE(clock->IsDone());
    EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  }
}

// A hand aimed at a point ("rx", "ry") is aimed from its position moved by its texture offset:
// hand "a" at (400, 400) with tcx 100 aims from (500, 400) at (500, 500), straight down.
TEST_F(ClockRoomTest, HandAimedAtAPointCountsItsTextureOffset) {
  ASSERT_EQ(Load(Room(R"(<object type="clock" id="clock" uae="door0">
      <object type="clockarrow" id="a" name="hand" x="400" y="400" tcx="100" rx="500" ry="500" uae="door1"/>
      <object type="clockarrow" id="b" name="hand" x="700" y="400" rx="700" ry="300"/></object>)")),
            0);
  TClockArrowObject* a = Find<TClockArrowObject>("a");
  TClockArrowObject* b = Find<TClockArrowObject>("b");
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(Degrees(a->mRightAngle), 90.0, 0.01);
  EXPECT_NEAR(Degrees(b->mRightAngle), -90.0, 0.01);  // no offset: aimed from its own position
  // Let go where the author aimed it, the hand is solved.
  ASSERT_EQ(Run(Turn(400, 400, 90) + "wait 0.1"), 0) << mError;
  EXPECT_TRUE(a->IsDone());
  EXPECT_EQ(Count("notice unlock hall.door1"), 1u);
  EXPECT_NEAR(Degrees(a->GetAngle()), 90.0, 0.01);
}

// The routes by which a clock's or a multi-tool's tools entry reaches the room. A clock's solving
// click is the common click step, which tells its executer: the executer "tool" (what a tools
// list without "exe" gets) hands on an entry of mode 0 ("gift", "gift,true"). The clock's own
// step after it hands on an entry of any other mode ("gift,false"). So a default clock hands its
// entry on once whatever its mode; a clock whose executer gives nothing on a click hands on only
// what its own step does. A multi-tool's plain click tells no executer: only its own step, for
// modes other than 0. Whichever route, the entry is used and the object locked and hidden; but
// only an executer's completion marks the entry done, the object's own step does not. A tool
// applied to a multi-tool in group mode goes to its executer "toolaftertool", whose completion
// is the common one: it hands on an entry of mode 0 and marks it done, whatever its mode.
TEST_F(ClockRoomTest,
       ToolsEntryOfAClockAndAMultiToolObjectReachesTheRoomByTheRouteOfItsModeAndIsDoneByAnExecuter) {
  struct Row {
    bool clock;
    std::string entry;
    std::string exe;  // empty: none given, the tools list's own
    bool tool;        // a tool applied (a multi-tool in group mode), else the plain click
    bool handed;
    bool done;
  };
  const Row rows[] = {
      {true, "gift", "", false, true, true},                 // by the executer "tool"
      {true, "gift,true", "", false, true, true},            // the same
      {true, "gift,false", "", false, true, true},           // by the clock's own step; done by "tool"
      {true, "gift", "toolaftertool", false, false, false},  // no route takes a mode-0 entry
      {true, "gift,false", "toolaftertool", false, true, false},
      {false, "gift", "", false, false, false},
      {false, "gift,true", "", false, false, false},
      {false, "gift,false", "", false, true, false},
      {false, "gift,spare", "", false, true, false},
      {false, "gift", "toolaftertool", true, true, true},
      {false, "gift,false", "toolaftertool", true, false, true},
  };
  for (const Row& row : rows) {
    const std::string what =
        (row.clock ? "clock " : "multytool ") + row.entry + " exe=" + row.exe + (row.tool ? " tool" : "");
    const std::string tools = row.entry + ";" + row.entry + ";" + row.entry;
    const std::string exe = row.exe.empty() ? std::string() : " exe=\"" + row.exe + "\"";
    const std::string group = row.tool ? " group=\"1\"" : "";
    const std::string object =
        row.clock ? R"(<object type="clock" id="o" hideonclick="1" tools=")" + tools + "\"" + exe + R"(>
            <object type="clockarrow" id="a" name="hand" x="400" y="400" rightangle="90"/></object>)"
                  : R"(<object type="multytool" id="o" name="p" x="800" y="100" tools=")" + tools + "\"" +
                        exe + group + R"(><object id="lid" name="p" x="800" y="200" tool="key"/></object>)";
    ClearGlobalTools();
    ASSERT_EQ(Reload(Room(object, R"(<tools><tool id="gift"/><tool id="key"/></tools>)")), 0) << what;
    TObject* o = mRunner->GetRoom()->FindObject("o");
    ASSERT_NE(o, nullptr) << what;
    const std::string script = row.clock  ? Turn(400, 400, 90)
                               : row.tool ? "tool key\nclick 810 110\ntool -\n"
                                          : "click 810 110\n";
    ASSERT_EQ(Run(script + "wait 0.2"), 0) << mError;
    if (row.clock) {
      EXPECT_TRUE(o->IsDone()) << what;
    }
    EXPECT_EQ(Count("notice toolsentries gift o"), row.handed ? 1u : 0u) << what;
    EXPECT_EQ(Count("flag T gift"), row.handed ? 1u : 0u) << what;  // the room marks the tool taken
    EXPECT_EQ(o->IsToolEntryDone("gift"), row.done) << what;
    if (!row.tool) {
      EXPECT_TRUE(o->IsLocked() && !o->IsVisible()) << what;
    }
  }
}

// A room that closes after all its tools are taken is ready only when every tools entry is done.
// An entry the clock's or the multi-tool's own step hands on is used but not done, so neither
// the handing on (a mode other than 0) nor the room's update finds the room ready: no "goback".
TEST_F(ClockRoomTest, ToolsEntryHandedOnByAClockOrAMultiToolsOwnStepLeavesTheRoomOpen) {
  struct Row {
    bool clock;
    std::string entry;
    std::string exe;
  };
  const Row rows[] = {
      {false, "gift,false", ""},              // handed on: the room's check after it
      {false, "gift", ""},                    // only used: the room's update
      {true, "gift,false", "toolaftertool"},  // handed on by the clock's step alone
  };
  for (const Row& row : rows) {
    const std::string what = (row.clock ? "clock " : "multytool ") + row.entry + " exe=" + row.exe;
    const std::string exe = row.exe.empty() ? std::string() : " exe=\"" + row.exe + "\"";
    const std::string object =
        row.clock ? R"(<object type="clock" id="o" tools=")" + row.entry + "\"" + exe + R"(>
            <object type="clockarrow" id="a" name="hand" x="400" y="400" rightangle="90" tool="key"/></object>)"
                  : R"(<object type="multytool" id="o" name="p" x="800" y="100" tools=")" + row.entry + "\"" +
                        exe + R"(><object id="lid" name="p" x="800" y="200" tool="key"/></object>)";
    std::string room = Room(object, R"(<tools><tool id="gift"/><tool id="key"/></tools>)");
    const std::string common = "StopPrevMusic=\"0\"";
    room.replace(room.find(common), common.size(),
                 common + " closeafteralltoolstaken=\"1\" closeafteralltoolstakenupdate=\"1\"");
    ClearGlobalTools();
    ASSERT_EQ(Reload(room), 0) << what;
    TObject* o = mRunner->GetRoom()->FindObject("o");
    ASSERT_NE(o, nullptr) << what;
    // The clock's hand is grabbed with the key, so the click that lets it go at its angle is the
    // clock's first counted click: the entry at index 0 is the one its step hands on.
    const std::string script = row.clock ? "tool key\nclick " + At(400, 400, 50, 1.146) + "\ntool -\nmove " +
                                               At(400, 400, 50, 91.146) + "\nclick " +
                                               At(400, 400, 50, 91.146) + "\n"
                                         : "click 810 110\n";
    ASSERT_EQ(Run(script + "wait 2"), 0) << mError;
    ASSERT_TRUE(o->IsLocked()) << what;  // the step ran
    EXPECT_EQ(Count("notice toolsentries gift o"), row.entry == "gift,false" ? 1u : 0u) << what;
    EXPECT_FALSE(o->IsToolEntryDone("gift")) << what;
    EXPECT_TRUE(LinesStarting("event goback").empty()) << what;
  }
}

// The clock completed by plain clicks tells the room of the click in the common click step and
// again in its own step after it, which also hands on a tools entry at the click's index; a
// tools list without "exe" has the executer "tool", whose completion tells the room once more.
// Telling the room follows the clock's link (here a minigame: one "runminigame" each time) and
// never hands the entry on: whatever the route, the room hears of the entry and marks its tool
// taken once.
TEST_F(ClockRoomTest, ClockSetByClicksTellsTheRoomTwiceAndHandsItsToolsEntryOnOnce) {
  struct Row {
    std::string tools;  // empty: no tools list
    std::string exe;
    size_t handed;  // "notice toolsentries" and "flag T gift"
    size_t links;   // times the room followed the clock's link
  };
  const Row rows[] = {
      {"", "", 0, 2},                         // no entry: the plain end of the step
      {"gift,false", "", 1, 3},               // the clock's own step hands it on
      {"gift,false", "toolaftertool", 1, 2},  // the same; this executer does nothing on a click
      {"gift", "", 1, 3},                     // the executer "tool" hands it on
  };
  for (const Row& row : rows) {
    const std::string what = "tools=" + row.tools + " exe=" + row.exe;
    // One entry per counted click: the grab and the letting go are both counted.
    const std::string tools = row.tools + ";" + row.tools + ";" + row.tools;
    const std::string keys = (row.tools.empty() ? std::string() : "tools=\"" + tools + "\" ") +
                             (row.exe.empty() ? std::string() : "exe=\"" + row.exe + "\" ");
    ClearGlobalTools();
    ASSERT_EQ(Reload(Room(R"(<object type="clock" id="o" minigame="mg" )" + keys + R"(>
            <object type="clockarrow" id="a" name="hand" x="400" y="400" rightangle="90"/></object>)",
                          R"(<tools><tool id="gift"/></tools>)")),
              0)
        << what;
    ASSERT_EQ(Run(Turn(400, 400, 90) + "wait 0.2"), 0) << mError;
    TObject* o = mRunner->GetRoom()->FindObject("o");
    ASSERT_TRUE(o && o->IsDone()) << what;
    EXPECT_EQ(o->IsLocked(), !row.tools.empty()) << what;
    EXPECT_EQ(Count("notice toolsentries gift o"), row.handed) << what;
    EXPECT_EQ(Count("flag T gift"), row.handed) << what;
    EXPECT_EQ(LinesStarting("event runminigame").size(), row.links) << what;
  }
}

TEST_F(ClockRoomTest, LimitedHandIsDraggedBetweenItsBoundsAndNeverCompletes) {
  ASSERT_EQ(Load(Room(R"(<object type="limitedarrow" id="lim" name="hand" x="400" y="400" lbound="0"
                          ubound="60" rightangle="45" uae="door0"/>)")),
            0);
  TLimitedArrowObject* lim = Find<TLimitedArrowObject>("lim");
  ASSERT_NE(lim, nullptr);
  ASSERT_EQ(Run("press 450 401\ndrag " + At(400, 400, 50, 50) + "\n"), 0) << mError;
  EXPECT_NEAR(Degrees(lim->GetAngle()), 48.0, 0.01);  // whole degrees from the grab point
  ASSERT_EQ(Run("drag " + At(400, 400, 50, 120) + "\n"), 0);
  EXPECT_NEAR(Degrees(lim->GetAngle()), 60.0, 0.01);  // held at the bound nearer to where it was
  ASSERT_EQ(Run("drag " + At(400, 400, 50, 10) + "\ndrag " + At(400, 400, 50, 200) + "\n"), 0);
  EXPECT_NEAR(Degrees(lim->GetAngle()), 0.0, 0.01);
  ASSERT_EQ(Run("drag " + At(400, 400, 50, 46) + "\nrelease " + At(400, 400, 50, 46) + "\nwait 0.1"), 0);
  EXPECT_FALSE(lim->IsGrabbed());
  EXPECT_FALSE(lim->IsDone());  // its release never checks the right angle
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
}

TEST_F(MoverClockRoomTest, TrajectoryWrapperWalksAShippedPathAndIgnoresTheCommonKeys) {
  ASSERT_TRUE(CopySampleAssets());
  ASSERT_TRUE(GetTrajectoryStore().Load("trajectories.dat"));
  WriteSolidImage("textures/walker.png", 20, 20, kWhite);
  // "hop" runs from (0, 0) to (120, 0). The sheet is named from the data folder.
  ASSERT_EQ(
      Load(
          Room(R"(<object type="trajectorymovercadr2" id="w" uae="door0" filename="textures/walker" frames="1"
                          cadrw="20" cadrh="20" tw="20" th="20" trtype="0" tr="hop" movetime="60" offx="300"
                          offy="300"/>)")),
      0);
  EXPECT_EQ(mRunner->GetRoom()->FindObject("w"), nullptr);  // no id: the common keys are not read
  TrajectoryMoverCadrImage2Object* walker = nullptr;
  for (TObject* o : mRunner->GetRoom()->GetObjects())
    if (auto* w = dynamic_cast<TrajectoryMoverCadrImage2Object*>(o)) walker = w;
  ASSERT_NE(walker, nullptr);
  ASSERT_EQ(Run("wait 1"), 0);
  EXPECT_GT(walker->mFollower.GetX(), 30.0f);
  EXPECT_LT(walker->mFollower.GetX(), 90.0f);
  const float at1 = walker->mFollower.GetX();
  ASSERT_EQ(Run("wait 0.5"), 0);
  EXPECT_GT(walker->mFollower.GetX(), at1);  // on along the path
  EXPECT_LE(walker->mFollower.GetX(), 120.01f);
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
  GetTrajectoryStore().Clear();
}

// A trajectory mover's sheet picture is named from the data folder, whatever the room's folder:
// by its full name it draws as a plain object of that picture does; by a name under the room's
// folder it draws nothing.
TEST_F(MoverClockRoomTest, TrajectoryMoverReadsItsSheetByItsFullName) {
  ASSERT_TRUE(CopySampleAssets());
  auto frame = [&](const std::string& objects) {
    std::vector<TestRgba> pixels;
    EXPECT_EQ(Reload(R"(<room><Common name="menu" folder="textures/mainmenu/" StopPrevMusic="0"/><Objects>)" +
                     objects + "</Objects></room>"),
              0);
    EXPECT_EQ(Run("wait 0.1"), 0) << mError;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1366; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  auto differing = [](const std::vector<TestRgba>& a, const std::vector<TestRgba>& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] == b[i] ? 0 : 1;
    return count;
  };
  // brush.png is 96 x 28: centred on (300, 300), its corner is at (252, 286).
  const std::string sheet = R"(" frames="1" cadrw="96" cadrh="28" tw="96" th="28" trtype="2" offx="300"
                                offy="300"/>)";
  const std::vector<TestRgba> plain = frame(R"(<object id="brush" name="brush" x="252" y="286"/>)");
  const std::vector<TestRgba> empty = frame("");
  const std::vector<TestRgba> full =
      frame(R"(<object type="trajectorymovercadr2" filename="textures/mainmenu/brush)" + sheet);
  const std::vector<TestRgba> underFolder =
      frame(R"(<object type="trajectorymovercadr2" filename="brush)" + sheet);
  EXPECT_GT(differing(plain, empty), 1000u);  // the picture shows
  EXPECT_EQ(differing(full, plain), 0u);
  EXPECT_EQ(differing(underFolder, empty), 0u);
}

TEST_F(MoverClockRoomTest, WholeRoomStateRoundTripsByteForByte) {
  ASSERT_EQ(Load(Room(R"(
    <object type="mover" id="m" name="p" poss="100,100;300,100;300,300" time="1" continuesteps="1" active="1"/>
    <object type="target" id="t" name="p" x="500" y="100" time="0.4" maxradius="30" active="1"/>
    <object type="finder_mover" id="f" name="p" poss="10,700;60,700" count="5" curcount="2"/>
    <object type="arc_mover" id="arc" name="p" rectX="600" rectY="300" rectW="200" rectH="100" startAngle="0"
            sweepAngle="180" time="2" play="1" loop="-1"/>
    <object type="springedobj" id="spring" x="600" y="600" length="100" slider="track" thumb="thumb" def_val="0"
            val="1" time="2"/>
    <object type="slider" id="s" x="900" y="600" length="100" slider="track" thumb="thumb" val="0.25"/>
    <object type="rotator" id="rot" turns="1" time="3"><img filename="bar" x="1000" y="100"/></object>
    <object type="moving_clock_arrow" id="tick" name="hand" x="1100" y="400" time_per_div="0.5"/>
    <object type="clock" id="clock"><object type="clockarrow" id="a" name="hand" x="400" y="400"
            rightangle="90"/><object type="limitedarrow" id="l" name="hand" x="700" y="400" ubound="90"/></object>
  )")),
            0);
  // The springed slider springs from 1 to 0 over 2 s once released anywhere.
  ASSERT_EQ(Run("release 5 5\nclick 450 401\nmove " + At(400, 400, 50, 40) + "\nclick 450 401"), 0) << mError;
  Find<TRotatorObject>("rot")->Activate(0, 0, 0);
  TMoverObject* m = Find<TMoverObject>("m");
  ASSERT_EQ(Run("wait 1.3\nsave first.bin\n"), 0) << mError;
  const int32_t current = m->mCurrent, target = m->mTarget;
  ASSERT_EQ(m->mMoving, 1);
  ASSERT_EQ(Run("wait 2\nload first.bin\nsave second.bin\n"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  std::vector<char> first = ReadFile((mWork / "first.bin").string());
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(ReadFile((mWork / "second.bin").string()), first);
  // The mover goes on with the step it was saved in, towards the same point.
  EXPECT_EQ(m->mCurrent, current);
  EXPECT_EQ(m->mTarget, target);
}

// Descriptions with damaged keys: each kind does what it can and the room goes on.
TEST_F(MoverClockRoomTest, DamagedKeysAreSurvivedByEveryKind) {
  const char* objects[] = {
      R"(<object type="mover" active="1"/>)",
      R"(<object type="mover" poss="" time="" active="1" continuesteps="1"/>)",
      R"(<object type="mover" poss=";;1;a,b;5,6,7;2147483647,-2147483648" time="x;-1;nan;inf" active="1"/>)",
      R"(<object type="mover" poss="1,1;2,2" time="0" continuesteps="1" active="1" animtype="weird"/>)",
      R"(<object type="target" maxradius="2147483647" time="-5" active="1"/>)",
      R"(<object type="target" maxradius="-3" targetradius="-1" time="0" continuesteps="1" active="1"/>)",
      R"(<object type="finder_mover" count="-4" curcount="x" awaytime="nan"/>)",
      R"(<object type="arc_mover" rectW="0" rectH="0" time="0" play="1" loop="-1"/>)",
      R"(<object type="arc_mover" rectW="-50" rectH="1e9" startAngle="1e30" sweepAngle="nan" time="inf" play="1"/>)",
      R"(<object type="arc_mover" rectW="10" rectH="10" time="0.01" play="1" loop="-7"/>)",
      R"(<object type="trajectorymovercadr2" trtype="0" tr="nothere"/>)",
      R"(<object type="trajectorymovercadr2" trtype="1" points="1,2;3" movetime="-1"/>)",
      R"(<object type="slider" length="0" val="nan" def_val="7" slider="../x" thumb="/etc/passwd"/>)",
      R"(<object type="dragslider" length="-100" horiz="0" val="1" slider="missing" thumb="thumb"/>)",
      R"(<object type="springedobj" length="2147483647" time="nan" val="0.5" thumb="thumb"/>)",
      R"(<object type="rotator" turns="1e30" time="0"/>)",
      R"(<object type="rotator" turns="nan" time="nan" active="1"><img filename="../../bar"/></object>)",
      R"(<object type="moving_clock_arrow" div_num="0" time_per_div="0" start_count="-5" name="hand"/>)",
      R"(<object type="moving_clock_arrow" div_num="-7" time_tick="nan" time_tack="-1" tick_sound="t"/>)",
      R"(<object type="moving_clock_arrow" div_num="100000" time_per_div="1e30" start_count="99999"/>)",
      R"(<object type="clockarrow" rightangle="nan" name="hand" x="30" y="30"/>)",
      R"(<object type="clockarrow" rx="x" ry="1e40"/>)",
      R"(<object type="limitedarrow" lbound="50" ubound="50" name="hand" x="30" y="60"/>)",
      R"(<object type="limitedarrow" lbound="-2147483648" ubound="2147483647"/>)",
      R"(<object type="clock"/>)",
      R"(<object type="clock" keeporder="1" onclick="0"><object id="plain" name="p" x="5" y="5"/></object>)",
  };
  std::string all;
  for (const char* o : objects) all += o;
  all += R"(<object id="marker" name="p" x="600" y="600"/>)";
  ASSERT_EQ(Load(Room(all)), 0);
  ASSERT_EQ(Run("wait 2\nclick 10 10\npress 35 35\ndrag 80 80\nrelease 80 80\nclick 40 65\nmove 90 20\n"
                "click 90 20\nclick 605 605\nsave s.bin\nload s.bin\nhide\nshow\nwait 1"),
            0)
      << mError;
  EXPECT_EQ(Pixel(610, 610), kWhite);
  EXPECT_TRUE(HasLine("state loaded ok"));
  EXPECT_TRUE(HasLine("notice click marker"));
}

// A room and the pockets it holds, as one: effectors, drawing, lookups, hits, closing, the host
// and the saved state, driven through the room runner the way room_play drives a room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "RoomTestSupport.h"
#include "support/MemoryLimit.h"
#include "app/TBaseBuffer.h"
#include "graphics/TTexture.h"
#include "scene/TObject.h"
#include "scene/TGameEvent.h"
#include "scene/TObjectFactory.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/TRoomActions.h"
#include "scene/TTool.h"

namespace {
// The smallest rectangle that holds every pixel of one colour, or w = 0 when there is none.
struct Bounds {
  int x = 0, y = 0, w = 0, h = 0;
  float CentreX() const { return x + w / 2.0f; }
  float CentreY() const { return y + h / 2.0f; }
};

class PocketWholeRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    WriteSolidImage("textures/red.png", 80, 60, {255, 0, 0, 255});
    WriteSolidImage("textures/lid.png", 200, 100, {0, 0, 255, 255});
    WriteSolidImage("textures/coin.png", 20, 20, {255, 255, 0, 255});
  }
  TRoom* Room() { return mRunner->GetRoom(); }
  TPocket* Pocket(const std::string& name) { return Room()->FindPocket(name); }
  TObject* Object(const std::string& id) { return Room()->FindObject(id); }
  int Count(const std::string& text) const {
    std::vector<std::string> lines = Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
  // Where the pure blue of the pocket's picture is on the last frame.
  Bounds Blue() {
    Bounds b;
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    for (int y = 0; y < TRoomRunner::kDesignHeight; ++y) {
      for (int x = 0; x < TRoomRunner::kDesignWidth; ++x) {
        SDL_Color c = mRunner->PixelAt(x, y);
        if (c.b < 200 || c.r > 50 || c.g > 50) continue;
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return b;
    b.x = left, b.y = top, b.w = right - left + 1, b.h = bottom - top + 1;
    return b;
  }
  // The room only tells its holder of a press nobody takes; closing a pocket is the holder's
  // step: the innermost open pocket closes.
  void HolderClosesPocket() { ClosePocket(*Room(), false); }
  // A chest that opens the pocket "box" (its lid at 300, 200) over a vase of the room at
  // (vaseX, vaseY); the pocket is opened, pressed outside (it stays open), closed by the holder,
  // and left shrinking for `shrunk` seconds of its half-second hide animation, the lines cleared.
  void CloseBoxOverVase(int vaseX, int vaseY, const char* shrunk) {
    const std::string room = std::string(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/>
      <object id="vase" name="red" x=")") +
                             std::to_string(vaseX) + R"(" y=")" + std::to_string(vaseY) + R"("/></Objects>
    <pockets><pocket name="box" activateshadow="0" appeartime="0.5" disappeartime="0.5">
      <object id="lid" name="lid" x="300" y="200"/></pocket></pockets></room>)";
    ASSERT_EQ(Load(room), 0);
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.6\nclick 900 700"), 0) << mError;
    ASSERT_TRUE(Pocket("box")->mOpen);
    HolderClosesPocket();
    ASSERT_EQ(Run(std::string("wait ") + shrunk), 0) << mError;
    ASSERT_FALSE(Pocket("box")->mOpen);
    ASSERT_EQ(Room()->mOpenPocket, Pocket("box"));
    mRunner->ClearLines();
  }
};

// A chest (centre 140, 130) that opens the pocket "box", whose picture is 200 x 100 at (300, 200).
const char* const kGrowing = R"(<room><Common name="hall" StopPrevMusic="0"/>
  <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
  <pockets>
    <pocket name="box" activateshadow="0" appeartime="0.5" disappeartime="0.5">
      <object id="lid" name="lid" x="300" y="200"/>
    </pocket>
  </pockets></room>)";
}  // namespace

TEST_F(PocketWholeRoomTest, APocketObjectIsMovedByTheRoomsEffector) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="400" h="200" appeartime="0" activateshadow="0">
      <object id="gem" name="coin" x="300" y="220" effector="slide"/></pocket></pockets>
    <effector name="slide" loop="-1"><key id="x" time="0" value="300"/><key id="x" time="1" value="500"/>
    </effector></room>)"),
            0);
  TObject* gem = Object("gem");
  ASSERT_NE(gem, nullptr);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.5"), 0) << mError;
  ASSERT_EQ(Room()->mOpenPocket, Pocket("box"));
  EXPECT_GT(gem->GetX(), 350.0f);
  EXPECT_LT(gem->GetX(), 500.0f);
  // What the player sees: the gem has left its loaded place.
  EXPECT_NE(Pixel(305, 225).g, 255);
}

// Where the top-left corner (300, 200) of the pocket's picture is drawn while the pocket runs
// at scale s: the pocket's place is (1 - s) times the point that travels with the scale (from
// the chest's centre (140, 130) to the pocket's corner when opening, from the pocket's place
// (0, 0) to the chest's centre when closing), and a content point c lands at place + s * c.
struct PathPoint {
  float x, y;
};
PathPoint OpeningCorner(float s) {
  const float f = (s - 0.2f) / 0.8f;  // share of the animation run
  const float px = 140 + (300 - 140) * f, py = 130 + (200 - 130) * f;
  return {(1 - s) * px + s * 300, (1 - s) * py + s * 200};
}
PathPoint ClosingCorner(float s) {
  const float f = (1 - s) / 0.8f;
  const float px = 140 * f, py = 130 * f;
  return {(1 - s) * px + s * 300, (1 - s) * py + s * 200};
}

TEST_F(PocketWholeRoomTest, APocketGrowsFromTheClickedObjectAndShrinksBack) {
  ASSERT_EQ(Load(kGrowing), 0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.05"), 0) << mError;
  const Bounds early = Blue();
  ASSERT_GT(early.w, 0);
  // Two to four frames of a 0.5 s animation from the scale 0.2.
  const float earlyScale = early.w / 200.0f;
  EXPECT_GT(earlyScale, 0.2f + 0.8f * 1 / 30.0f);
  EXPECT_LT(earlyScale, 0.2f + 0.8f * 5 / 30.0f);
  EXPECT_NEAR(early.h / 100.0f, earlyScale, 0.02f);
  const PathPoint opening = OpeningCorner(earlyScale);
  EXPECT_NEAR(early.x, opening.x, 3.0f);
  EXPECT_NEAR(early.y, opening.y, 3.0f);
  ASSERT_EQ(Run("wait 0.6"), 0) << mError;
  const Bounds grown = Blue();
  EXPECT_EQ(grown.x, 300);
  EXPECT_EQ(grown.y, 200);
  EXPECT_EQ(grown.w, 200);
  EXPECT_EQ(grown.h, 100);
  // A press outside it leaves it grown; it shrinks back when the holder closes it.
  ASSERT_EQ(Run("click 50 700\nwait 0.1"), 0) << mError;
  const Bounds pressed = Blue();
  EXPECT_EQ(pressed.x, 300);
  EXPECT_EQ(pressed.w, 200);
  HolderClosesPocket();
  ASSERT_EQ(Run("wait 0.25"), 0) << mError;
  const Bounds closing = Blue();
  ASSERT_GT(closing.w, 0);
  const float closingScale = closing.w / 200.0f;
  EXPECT_GT(closingScale, 0.45f);
  EXPECT_LT(closingScale, 0.75f);
  const PathPoint closingCorner = ClosingCorner(closingScale);
  EXPECT_NEAR(closing.x, closingCorner.x, 3.0f);
  EXPECT_NEAR(closing.y, closingCorner.y, 3.0f);
  ASSERT_EQ(Run("wait 0.5"), 0) << mError;
  EXPECT_EQ(Blue().w, 0);
  EXPECT_EQ(Room()->mOpenPocket, nullptr);
}

TEST_F(PocketWholeRoomTest, ARoomButtonsShortReferenceReachesAPocketObject) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="button" name="red" x="100" y="100" uac="coin"/>
      <object id="bell" name="red" x="100" y="300" uac="hall.coin"/></Objects>
    <pockets><pocket name="box" x="300" y="200" appeartime="0">
      <object id="coin" name="coin" x="320" y="220" locked="1"/>
      <object id="pearl" name="coin" x="360" y="220" locked="1"/></pocket></pockets></room>)"),
            0);
  TObject* coin = Object("coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin, Pocket("box")->FindObject("coin"));
  ASSERT_TRUE(coin->IsLocked());
  ASSERT_EQ(Run("wait 0.1\nclick 110 110\nwait 0.1"), 0) << mError;
  EXPECT_FALSE(coin->IsLocked());
  // The record names the room and the pocket, as the host is told.
  EXPECT_TRUE(HasLine("host unlock hall.box.coin"));
  // "room.id" reaches pocket objects through the room's lookup.
  Object("pearl")->Lock();
  ASSERT_EQ(Run("click 110 310\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("host unlock hall.coin"));
  EXPECT_FALSE(Object("coin")->IsLocked());
}

TEST_F(PocketWholeRoomTest, AnOpenPocketAnswersHitHoverAndCursor) {
  WriteSolidImage("textures/table.png", 400, 300, {128, 64, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="table" name="table" x="250" y="150" cursor="table"/>
      <object id="chest" name="red" x="700" y="500" pocket="box"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="300" h="150" appeartime="0" activateshadow="0">
      <object id="gem" name="coin" x="320" y="220" cursor="hand"/></pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\nhit 330 230\nclick 740 530\nwait 0.1\nhit 330 230\nhit 450 300\n"
                "cursor 330 230\ncursor 450 300\nmove 330 230"),
            0)
      << mError;
  ASSERT_NE(Room()->mOpenPocket, nullptr);
  EXPECT_TRUE(HasLine("hit 330 230 table"));  // before the pocket opened
  EXPECT_TRUE(HasLine("hit 330 230 gem"));
  EXPECT_TRUE(HasLine("hit 450 300 -"));  // the pocket's empty part, not the table behind
  EXPECT_TRUE(HasLine("cursor 330 230 hand"));
  EXPECT_TRUE(HasLine("cursor 450 300 -"));
  EXPECT_EQ(Room()->FindHoveredObject(), Object("gem"));
  EXPECT_EQ(Room()->HitTestObjectsB(330, 230), Object("gem"));
}

TEST_F(PocketWholeRoomTest, APocketOpenedInsideAPocketIsDrawnOnce) {
  WriteSolidImage("textures/glass.png", 200, 100, {255, 0, 0, 128});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="600" pocket="box"/></Objects>
    <pockets><pocket name="box" appeartime="0" disappeartime="0" activateshadow="0">
      <object id="pane" name="glass" x="300" y="200"/>
      <object id="hatch" name="coin" x="320" y="220" pocket="inner"/>
      <pocket name="inner" appeartime="0" disappeartime="0" activateshadow="0">
        <object id="pane2" name="glass" x="600" y="200"/></pocket>
    </pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 630\nwait 0.1\nclick 325 225\nwait 0.1"), 0) << mError;
  ASSERT_EQ(Pocket("box")->mOpenPocket, Pocket("inner"));
  const TestRgba outer = Pixel(400, 280);
  const TestRgba inner = Pixel(700, 280);
  EXPECT_GT(outer.r, 100);
  EXPECT_LT(outer.r, 160);
  EXPECT_NEAR(inner.r, outer.r, 2);
}

TEST_F(PocketWholeRoomTest, ARoomWithAnUndonePocketStaysOpen) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0" closeafteralltoolstakenupdate="1"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
    <pockets><pocket name="box" appeartime="0">
      <object id="gem" name="coin" x="320" y="220" tools="key"/></pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.2"), 0) << mError;
  EXPECT_TRUE(LinesStarting("event goback").empty());
  // Once the pocket's work is done the room asks to leave.
  Object("gem")->mToolsEntries[0].mDone = true;
  ASSERT_EQ(Run("wait 0.05"), 0) << mError;
  EXPECT_EQ(LinesStarting("event goback delay=100").size(), 1u);
}

TEST_F(PocketWholeRoomTest, APocketWhoseWorkIsDoneCompletesAndCloses) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/>
      <object id="door" name="red" x="900" y="300" locked="1"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" disappeartime="0.25"
        closeafteralltoolstaken="1" unlock="door">
      <object id="gem" name="coin" x="320" y="220" tool="key" tools="key"/></pocket></pockets>
    <tools><tool id="key"/></tools></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1\ntool key\nclick 325 225\ntool -"), 0) << mError;
  EXPECT_EQ(LinesStarting("event closepocket delay=150").size(), 1u);
  EXPECT_FALSE(HasLine("flag PD hall.box"));  // not before the delay has run out
  ASSERT_EQ(Run("wait 0.2"), 0) << mError;
  EXPECT_TRUE(HasLine("flag PD hall.box"));
  EXPECT_TRUE(HasLine("host completed box"));
  EXPECT_FALSE(Object("door")->IsLocked());  // the pocket's completion list
  EXPECT_TRUE(HasLine("flag PH hall.box"));
  EXPECT_FALSE(Pocket("box")->mOpen);
  ASSERT_EQ(Run("wait 0.3"), 0) << mError;
  EXPECT_EQ(Room()->mOpenPocket, nullptr);
  EXPECT_EQ(Count("host completed box"), 1);
  // The event was acted on: the next pocket that is done may ask again.
  EXPECT_FALSE(IsGameEventPending("closepocket"));
}

// Tool entries done: the space raises "T", decides and posts its close event first (a room
// "goback" 800, a pocket "closepocket" 150); only then is the host told.
TEST_F(PocketWholeRoomTest, ToolEntriesDoneAreToldToTheHostAfterTheSpacesOwnSteps) {
  struct Row {
    const char* space;
    const char* room;
    const char* script;
    const char* event;
  };
  const Row rows[] = {{"room", R"(<room><Common name="hall" StopPrevMusic="0" closeafteralltoolstaken="1"/>
        <Objects><object id="gem" name="coin" x="320" y="220" tool="key" tools="key"/></Objects>
        <tools><tool id="key"/></tools></room>)",
                       "wait 0.1\ntool key\nclick 325 225\ntool -", "event goback delay=800 param= queued"},
                      {"pocket", R"(<room><Common name="hall" StopPrevMusic="0"/>
        <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
        <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" toolstoclosepocket="key">
          <object id="gem" name="coin" x="320" y="220" tool="key" tools="key"/></pocket></pockets>
        <tools><tool id="key"/></tools></room>)",
                       "wait 0.1\nclick 140 130\nwait 0.1\ntool key\nclick 325 225\ntool -",
                       "event closepocket delay=150 param= queued"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.space);
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(row.room), 0);
    ASSERT_EQ(Run(row.script), 0) << mError;
    std::vector<std::string> order;
    for (const std::string& line : Lines()) {
      if (line.rfind("flag T ", 0) == 0 || line.rfind("event goback", 0) == 0 ||
          line.rfind("event closepocket", 0) == 0 || line.rfind("host toolsentries", 0) == 0)
        order.push_back(line);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"flag T key", row.event, "host toolsentries key gem"}));
  }
}

TEST_F(PocketWholeRoomTest, TheHostSeesAPocketObjectsListsAndPresses) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/>
      <object id="lamp" name="red" x="900" y="300" visible="0"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0">
      <object id="gem" name="coin" x="320" y="220" vac="lamp"/></pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1\nclick 325 225\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("host show hall.lamp"));
  EXPECT_TRUE(HasLine("host down gem 325 225"));
  EXPECT_TRUE(HasLine("host shown box"));
  // Setting or taking the host reaches every pocket.
  Room()->SetController(nullptr);
  EXPECT_EQ(Pocket("box")->mHost, nullptr);
}

// Every press nobody takes is told ("undoneclosepocket"), also while the pocket closes; the
// pocket is hidden once.
TEST_F(PocketWholeRoomTest, PressesDuringTheClosingAnimationAreToldAndThePocketHidesOnce) {
  ASSERT_EQ(Load(kGrowing), 0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.6\nclick 50 700"), 0) << mError;
  ASSERT_TRUE(Pocket("box")->mOpen);
  HolderClosesPocket();
  ASSERT_EQ(Run("wait 0.1\nclick 50 700\nwait 0.1\nclick 60 710\nwait 0.1"), 0) << mError;
  EXPECT_EQ(Count("sound sound hidepocket"), 1);
  EXPECT_EQ(Count("flag PH hall.box"), 1);
  EXPECT_EQ(LinesStarting("event undoneclosepocket").size(), 3u);
  // The pocket closes when the first hide ends (0.5 s after the first press), not later.
  ASSERT_EQ(Run("wait 0.25"), 0) << mError;
  EXPECT_EQ(Room()->mOpenPocket, nullptr);
  // Hiding the room while its pocket closes does not hide the pocket again.
  ASSERT_EQ(Run("click 140 130\nwait 0.6"), 0) << mError;
  HolderClosesPocket();
  ASSERT_EQ(Run("wait 0.1\nhide\nwait 0.5"), 0) << mError;
  EXPECT_EQ(Count("sound sound hidepocket"), 2);
}

// The open pocket answers for every press, not only for those inside its rectangle: an object
// drawn outside it is clicked, and a pocket opened inside it may lie outside it too.
TEST_F(PocketWholeRoomTest, APressReachesPocketObjectsOutsideThePocketsRectangle) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/>
      <object id="floor" name="red" x="700" y="500"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" disappeartime="0"
        activateshadow="0">
      <object id="lid" name="lid" x="300" y="200"/>
      <object id="far" name="coin" x="720" y="520" pocket="inner"/>
      <pocket name="inner" x="1000" y="600" w="100" h="100" appeartime="0" disappeartime="0"
          activateshadow="0"><object id="knob" name="coin" x="1000" y="600"/></pocket>
    </pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1\nclick 725 525\nwait 0.1"), 0) << mError;
  // The pocket's object over the room's floor, outside the pocket: it is the one pressed.
  EXPECT_TRUE(HasLine("host down far 725 525"));
  EXPECT_TRUE(LinesStarting("host down floor").empty());
  EXPECT_EQ(Room()->mOpenPocket, Pocket("box"));
  EXPECT_TRUE(Pocket("box")->mOpen);
  ASSERT_EQ(Pocket("box")->mOpenPocket, Pocket("inner"));
  // The inner pocket lies outside the outer one's rectangle: its object takes the press.
  ASSERT_EQ(Run("click 1005 605\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("host down knob 1005 605"));
  EXPECT_TRUE(Pocket("inner")->mOpen);
  EXPECT_TRUE(LinesStarting("event undoneclosepocket").empty());
  // A press nobody takes is told by every level it passes, the innermost first (the queue keeps
  // one), and closes neither pocket.
  ASSERT_EQ(Run("click 50 700\nwait 0.1"), 0) << mError;
  EXPECT_EQ(LinesStarting("event undoneclosepocket"),
            (std::vector<std::string>{"event undoneclosepocket delay=100 param= queued",
                                      "event undoneclosepocket delay=100 param= ignored"}));
  EXPECT_TRUE(Pocket("inner")->mOpen);
  EXPECT_TRUE(Pocket("box")->mOpen);
}

// A press the open pocket does not take, wherever it falls (on the room's own vase outside the
// pocket, on nothing, on the pocket's empty part): the room answers no and tells its holder
// ("undoneclosepocket", 100); the room's vase gets nothing, and the pocket stays open and drawn.
// A press on the pocket's gem is taken and told to nobody.
TEST_F(PocketWholeRoomTest, APressThePocketDoesNotTakeIsToldAndLeavesItOpen) {
  struct Row {
    const char* where;
    int x, y;
    bool taken;
  };
  const Row rows[] = {{"the room's vase", 910, 610, false},
                      {"nothing", 50, 700, false},
                      {"the pocket's empty part", 550, 320, false},
                      {"the pocket's gem", 325, 225, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    // A fresh run: no event left pending by the row before.
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
      <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/>
        <object id="vase" name="red" x="900" y="600"/></Objects>
      <pockets><pocket name="box" x="300" y="200" w="300" h="150" appeartime="0" disappeartime="0"
          activateshadow="0"><object id="lid" name="lid" x="300" y="200"/>
        <object id="gem" name="coin" x="320" y="220"/></pocket></pockets></room>)"),
              0);
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1"), 0) << mError;
    ASSERT_EQ(Room()->mOpenPocket, Pocket("box"));
    mRunner->ClearLines();
    // The press as room_play sends it, for the room's answer; then its release.
    TObjectMouseEvent press;
    press.mX = row.x, press.mY = row.y, press.mButton = 1;
    EXPECT_EQ(Room()->OnMouseDown(press), row.taken);
    const std::string at = std::to_string(row.x) + " " + std::to_string(row.y);
    ASSERT_EQ(Run("release " + at + "\nwait 0.1"), 0) << mError;
    EXPECT_EQ(LinesStarting("event undoneclosepocket"),
              row.taken ? std::vector<std::string>{}
                        : std::vector<std::string>{"event undoneclosepocket delay=100 param= queued"});
    EXPECT_EQ(HasLine("host down gem " + at), row.taken);
    EXPECT_TRUE(LinesStarting("host down vase").empty());
    EXPECT_TRUE(LinesStarting("notice pressed vase").empty());
    EXPECT_EQ(Room()->mOpenPocket, Pocket("box"));
    EXPECT_TRUE(Pocket("box")->mOpen);
    EXPECT_TRUE(LinesStarting("flag PH").empty());
    EXPECT_EQ(Pixel(310, 210).b, 255);  // the pocket's lid, still drawn
  }
}

// While it shrinks the pocket is still the open one: a press over the room's objects under it
// reaches none of them (its release does).
TEST_F(PocketWholeRoomTest, APressDuringTheHideAnimationDoesNotReachTheRoom) {
  CloseBoxOverVase(40, 600, "0.1");
  if (HasFatalFailure()) return;
  ASSERT_EQ(Run("click 60 620\nwait 0.1"), 0) << mError;
  for (const char* press : {"notice pressed vase", "host down vase", "notice click vase"})
    EXPECT_TRUE(LinesStarting(press).empty()) << press;
  EXPECT_TRUE(HasLine("notice released vase 60 620"));
  // Once it has closed, the room's objects take presses again.
  ASSERT_EQ(Run("wait 0.5\nclick 60 620"), 0) << mError;
  ASSERT_EQ(Room()->mOpenPocket, nullptr);
  EXPECT_TRUE(HasLine("notice click vase"));
}

// While it shrinks the pocket is still the open one but answers no: its objects get neither
// presses nor releases. A release then goes on to the room's own objects; a press is told as one
// nobody took ("undoneclosepocket") and goes no further, and the closing pocket is not hidden
// again.
TEST_F(PocketWholeRoomTest, PressesAndReleasesDuringTheHideAnimationLeaveThePocketsObjectsAlone) {
  CloseBoxOverVase(700, 500, "0.05");
  if (HasFatalFailure()) return;
  // Over the shrinking lid, then over the room's vase beside it, then over the room alone.
  ASSERT_EQ(Run("press 310 210\nrelease 310 210\nwait 0.05\nrelease 720 520\npress 900 700\n"
                "release 900 700\nwait 0.05"),
            0)
      << mError;
  for (const std::string& line : Lines()) EXPECT_EQ(line.find("lid"), std::string::npos) << line;
  EXPECT_TRUE(HasLine("notice released vase 720 520"));
  EXPECT_TRUE(LinesStarting("notice pressed vase").empty());
  EXPECT_EQ(LinesStarting("event undoneclosepocket").size(), 2u);
  EXPECT_TRUE(LinesStarting("sound sound hidepocket").empty());
  EXPECT_TRUE(LinesStarting("flag PH").empty());
  // Once it has closed, the room's objects take presses and releases again.
  ASSERT_EQ(Run("wait 0.5\nclick 710 510"), 0) << mError;
  ASSERT_EQ(Room()->mOpenPocket, nullptr);
  EXPECT_TRUE(HasLine("host down vase 710 510"));
  EXPECT_TRUE(HasLine("host up vase 710 510"));
}

// A pocket closes by its tools, in the room or inside a pocket that closes once it is done.
// Only a show-pocket effector with a positive disappear time shrinks it back; any other pocket
// hides at once and is forgotten at once (another kind of effector, none, no time), so the
// room's next press reaches its vase. The pocket around a closing pocket asks to be closed in
// 350 where the closing one has an effector and a disappear time other than 0 (of any kind or
// sign, not a number too: it is held as closing until its effector tells the end), else in 150;
// forgetting it at once changes nothing of that.
TEST_F(PocketWholeRoomTest, APocketThatHidesWithoutAnAnimationIsForgottenAtOnce) {
  struct Row {
    std::string name;
    std::string keys;  // of the pocket that closes
    bool notANumber;   // its disappear time set to not-a-number once loaded
    bool animated;
    bool held;  // has an effector and a disappear time other than 0
  };
  std::vector<Row> rows;
  const struct {
    const char* name;
    const char* key;
    bool made;  // the factory makes an effector of that kind
    bool shrinks;
  } kinds[] = {{"a show-pocket effector", "", true, true},
               {"a shake effector", R"(effector="shake")", true, false},
               {"a random effector", R"(effector="random")", true, false},
               {"an effector of no kind", R"(effector="")", true, false},
               {"an effector of an unknown kind", R"(effector="nosuch")", false, false}};
  const struct {
    const char* time;
    bool notANumber;
    bool positive;
    bool zero;
  } times[] = {{"0.25", false, true, false},
               {"0", false, false, true},
               {"-1", false, false, false},
               {"0.25", true, false, false}};
  for (const auto& kind : kinds) {
    for (const auto& time : times) {
      for (bool allowed : {true, false}) {
        Row row;
        row.name = std::string(kind.name) + (allowed ? "" : " not allowed") + ", disappear time " +
                   (time.notANumber ? "not a number" : time.time);
        row.keys = std::string(kind.key) + (allowed ? "" : R"( alloweffectorshow="0")") +
                   R"( disappeartime=")" + time.time + "\"";
        row.notANumber = time.notANumber;
        row.animated = allowed && kind.shrinks && time.positive;
        row.held = allowed && kind.made && !time.zero;
        rows.push_back(row);
      }
    }
  }
  const std::string vase = R"(<object id="vase" name="red" x="900" y="600"/>)";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // In the room.
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
      <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/>)" +
                   vase + R"(</Objects>
      <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0"
          toolstoclosepocket="key" )" +
                   row.keys + R"(><object id="gem" name="coin" x="320" y="220" tool="key" tools="key"/>
      </pocket></pockets><tools><tool id="key"/></tools></room>)"),
              0);
    TPocket* box = Pocket("box");
    if (row.notANumber) box->mDisappearTime = std::nanf("");
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1\ntool key\nclick 325 225\ntool -\nwait 0.3"), 0)
        << mError;
    EXPECT_EQ(LinesStarting("event closepocket"),
              (std::vector<std::string>{"event closepocket delay=150 param= queued"}));
    EXPECT_FALSE(box->mOpen);
    EXPECT_EQ(Room()->mOpenPocket == box, row.animated);  // still shrinking
    ASSERT_EQ(Run("wait 0.5"), 0) << mError;
    EXPECT_EQ(Room()->mOpenPocket, nullptr);
    EXPECT_EQ(Count("flag PH hall.box"), 1);
    // Released when its shrinking ends; forgotten at once, it keeps what it loaded until the room
    // releases it.
    EXPECT_EQ(box->IsPrepared(), !row.animated);
    mRunner->ClearLines();
    ASSERT_EQ(Run("click 910 610\nwait 0.1"), 0) << mError;
    EXPECT_TRUE(HasLine("notice click vase"));
    EXPECT_TRUE(LinesStarting("event undoneclosepocket").empty());

    // Inside a pocket that closes when its work is done.
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
      <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/>)" +
                   vase + R"(</Objects>
      <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" disappeartime="0"
          activateshadow="0" closeafteralltoolstaken="1"><object id="lid" name="lid" x="300" y="200" pocket="drawer"/>
        <pocket name="drawer" x="600" y="400" w="100" h="100" appeartime="0" activateshadow="0"
            toolstoclosepocket="key" )" +
                   row.keys + R"(><object id="gem" name="coin" x="620" y="420" tool="key" tools="key"/>
      </pocket></pocket></pockets><tools><tool id="key"/></tools></room>)"),
              0);
    TPocket* drawer = Pocket("drawer");
    ASSERT_NE(drawer, nullptr);
    if (row.notANumber) drawer->mDisappearTime = std::nanf("");
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1\nclick 400 250\nwait 0.1"), 0) << mError;
    ASSERT_EQ(Pocket("box")->mOpenPocket, drawer);
    ASSERT_EQ(Run("tool key\nclick 625 425\ntool -\nwait 0.3"), 0) << mError;
    EXPECT_EQ(LinesStarting("event closepocket"),
              (std::vector<std::string>{
                  "event closepocket delay=150 param= queued",
                  std::string("event closepocket delay=") + (row.held ? "350" : "150") + " param= queued"}));
    EXPECT_EQ(Pocket("box")->mOpenPocket == drawer, row.animated);  // still shrinking
    ASSERT_EQ(Run("wait 0.5"), 0) << mError;
    EXPECT_EQ(Room()->mOpenPocket, nullptr);
    EXPECT_EQ(Pocket("box")->mOpenPocket, nullptr);
    mRunner->ClearLines();
    ASSERT_EQ(Run("click 910 610\nwait 0.1"), 0) << mError;
    EXPECT_TRUE(HasLine("notice click vase"));
    EXPECT_TRUE(LinesStarting("event undoneclosepocket").empty());
  }
}

// A pocket's frame and its layer-3 objects are drawn last: over the pocket opened inside it and
// over the shadow that pocket casts on its owner.
TEST_F(PocketWholeRoomTest, APocketsFrameIsDrawnOverItsOpenInnerPocketAndItsShadow) {
  WriteSolidImage("textures/white.png", 300, 40, {255, 255, 255, 255});
  WriteSolidImage("textures/green.png", 200, 100, {0, 255, 0, 255});
  WriteSolidImage("textures/gui/sh1.png", TRoomRunner::kDesignWidth, TRoomRunner::kDesignHeight,
                  {0, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="500" h="300" appeartime="0" disappeartime="0"
        activateshadow="0" frame="textures/white" framex="450" framey="250">
      <object id="lid" name="lid" x="300" y="200"/>
      <object id="hatch" name="coin" x="320" y="220" pocket="inner"/>
      <object id="pin" name="coin" x="550" y="380" drawz="3"/>
      <pocket name="inner" x="400" y="230" w="200" h="180" appeartime="0" disappeartime="0">
        <object id="plate" name="green" x="400" y="230"/>
        <object id="mat" name="green" x="400" y="330"/></pocket>
    </pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1\nclick 325 225\nwait 0.5"), 0) << mError;
  ASSERT_EQ(Pocket("box")->mOpenPocket, Pocket("inner"));
  ASSERT_NE(Pocket("box")->mShadow, nullptr);  // the inner pocket darkens the box's objects
  const TestRgba lid = Pixel(310, 210);
  EXPECT_LT(lid.b, 120);
  EXPECT_GT(lid.b, 30);
  // The frame over the inner pocket's plate, and beside it under the shadow alone.
  const TestRgba overPlate = Pixel(460, 260);
  EXPECT_EQ(overPlate.r, 255);
  EXPECT_EQ(overPlate.g, 255);
  EXPECT_EQ(overPlate.b, 255);
  const TestRgba besidePlate = Pixel(700, 260);
  EXPECT_EQ(besidePlate.r, 255);
  EXPECT_EQ(besidePlate.b, 255);
  // The box's layer-3 object over the inner pocket's mat.
  const TestRgba pin = Pixel(555, 385);
  EXPECT_EQ(pin.r, 255);
  EXPECT_EQ(pin.g, 255);
  EXPECT_EQ(pin.b, 0);
}

// While a pocket grows, its own objects grow with it, but its frame and its layer-3 objects are
// drawn at full size in their own place from the first frame.
TEST_F(PocketWholeRoomTest, AGrowingPocketsFrameAndLayerThreeAreDrawnInPlace) {
  WriteSolidImage("textures/white.png", 300, 40, {255, 255, 255, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="500" h="300" appeartime="1" disappeartime="0"
        activateshadow="0" frame="textures/white" framex="450" framey="250">
      <object id="lid" name="lid" x="300" y="200"/>
      <object id="pin" name="coin" x="550" y="380" drawz="3"/>
    </pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.3"), 0) << mError;
  const Bounds lid = Blue();
  ASSERT_GT(lid.w, 0);
  ASSERT_LT(lid.w, 150);  // still growing
  for (const auto& at : {std::make_pair(451, 251), std::make_pair(600, 270), std::make_pair(748, 288)}) {
    const TestRgba frame = Pixel(at.first, at.second);
    EXPECT_EQ(frame.r, 255) << at.first << "," << at.second;
    EXPECT_EQ(frame.g, 255) << at.first << "," << at.second;
    EXPECT_EQ(frame.b, 255) << at.first << "," << at.second;
  }
  EXPECT_EQ(Pixel(449, 260).g, 0);  // nothing of it past its edge
  const TestRgba pin = Pixel(568, 398);
  EXPECT_EQ(pin.r, 255);
  EXPECT_EQ(pin.g, 255);
  EXPECT_EQ(pin.b, 0);
}

// Clearing a room keeps its pockets and the one that is open: it stays open, closes as any
// other and opens again.
TEST_F(PocketWholeRoomTest, ClearingARoomKeepsItsOpenPocketWhichClosesAndOpensAgain) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" disappeartime="0">
      <object id="lid" name="lid" x="300" y="200"/></pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1"), 0) << mError;
  TPocket* box = Pocket("box");
  ASSERT_EQ(Room()->mOpenPocket, box);
  Room()->Clear(false);
  EXPECT_EQ(Pocket("box"), box);
  EXPECT_EQ(Room()->mOpenPocket, box);
  EXPECT_TRUE(box->mOpen);
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  EXPECT_EQ(Pixel(400, 250).b, 255);  // still drawn
  ASSERT_EQ(Run("click 50 700\nwait 0.1"), 0) << mError;
  EXPECT_EQ(Room()->mOpenPocket, box);  // a press outside: still open
  HolderClosesPocket();
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  EXPECT_EQ(Room()->mOpenPocket, nullptr);
  EXPECT_FALSE(box->mOpen);
  ASSERT_EQ(Run("click 140 130\nwait 0.1"), 0) << mError;
  EXPECT_EQ(Room()->mOpenPocket, box);
  EXPECT_TRUE(box->mOpen);
  EXPECT_EQ(Pixel(400, 250).b, 255);
}

// A room object and a pocket object that name one effector each run a copy of it, at its speed.
TEST_F(PocketWholeRoomTest, ARoomObjectAndAPocketObjectSharingAnEffectorBothMoveAtItsSpeed) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="600" pocket="box"/>
      <object id="wheel" name="coin" x="100" y="50" effector="slide"/></Objects>
    <pockets><pocket name="box" x="0" y="200" w="1366" h="200" appeartime="0" activateshadow="0">
      <object id="gem" name="coin" x="100" y="220" effector="slide"/></pocket></pockets>
    <effector name="slide"><key id="x" time="0" value="100"/><key id="x" time="10" value="4100"/>
    </effector></room>)"),
            0);
  TObject* wheel = Object("wheel");
  TObject* gem = Object("gem");
  ASSERT_TRUE(wheel && gem);
  ASSERT_EQ(Run("wait 0.1\nclick 140 630\nwait 0.1"), 0) << mError;
  ASSERT_EQ(Room()->mOpenPocket, Pocket("box"));
  EXPECT_NE(wheel->GetEffector(), gem->GetEffector());
  const float wheelFrom = wheel->GetX(), gemFrom = gem->GetX();
  ASSERT_EQ(Run("wait 0.5"), 0) << mError;
  // 400 units a second, each.
  EXPECT_NEAR(wheel->GetX() - wheelFrom, 200.0f, 15.0f);
  EXPECT_NEAR(gem->GetX() - gemFrom, 200.0f, 15.0f);
}

// Item reports of a pocket's objects reach the game listener attached before the room loaded.
TEST_F(PocketWholeRoomTest, APocketObjectsItemIsReportedFound) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0">
      <object id="gem" name="coin" x="320" y="220" exe="xodouble"/></pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1\nclick 325 225\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("item found gem"));
}

// Loading names the records of the room's objects, of their children and of the objects of the
// room's own pockets, no deeper. A record of an object of a pocket inside a pocket keeps its empty
// names, so its own pocket's lookup finds the object it names there, not the outer pocket's of
// that name. A record of a pocket object's child keeps them too: its pocket holds no such object,
// so the room's is found, not another pocket's.
TEST_F(PocketWholeRoomTest, RecordsBeyondTheRoomsPocketsKeepEmptyNamesAndFindTheirTargetWhereTheyAct) {
  auto own = [this](const std::string& pocket, const std::string& id) -> TObject* {
    for (TObject* o : Pocket(pocket)->GetObjects())
      if (o->GetName() == id) return o;
    return nullptr;
  };
  // A lever in the pocket q inside the pocket p; both pockets hold a "d".
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="p"/></Objects>
    <pockets><pocket name="p" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0">
      <object id="hatch" name="coin" x="320" y="220" pocket="q"/>
      <object id="d" name="coin" x="400" y="220" locked="1"/>
      <pocket name="q" x="600" y="200" w="200" h="100" appeartime="0" activateshadow="0">
        <object id="lever" name="coin" x="620" y="220" uac="d"/>
        <object id="d" name="coin" x="700" y="220" locked="1"/></pocket>
    </pocket></pockets></room>)"),
            0);
  ASSERT_TRUE(own("p", "d") && own("q", "d"));
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1\nclick 325 225\nwait 0.1\nclick 625 225\nwait 0.1"), 0)
      << mError;
  EXPECT_TRUE(HasLine("host unlock d"));  // the record as it stands: no room, no pocket
  EXPECT_FALSE(own("q", "d")->IsLocked());
  EXPECT_TRUE(own("p", "d")->IsLocked());

  // A lever that is the child of an object of the pocket p (a group that hands its clicks to its
  // children); the room and the pocket p2 hold a "d".
  mRunner.reset();  // a fresh room
  mRunner = std::make_unique<TRoomRunner>();
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="p"/>
      <object id="d" name="coin" x="900" y="600" locked="1"/></Objects>
    <pockets><pocket name="p" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0">
        <object type="multytool" id="holder" name="coin" x="320" y="220" group="1">
          <object id="lever" name="coin" x="400" y="220" uac="d"/>
        </object></pocket>
      <pocket name="p2" x="300" y="400" w="200" h="100" appeartime="0" activateshadow="0">
        <object id="d" name="coin" x="320" y="420" locked="1"/></pocket></pockets></room>)"),
            0);
  TObject* roomDoor = nullptr;
  for (TObject* o : Room()->GetObjects())
    if (o->GetName() == "d") roomDoor = o;
  ASSERT_TRUE(roomDoor && own("p2", "d"));
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1\nclick 405 225\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("host unlock d"));
  EXPECT_FALSE(roomDoor->IsLocked());
  EXPECT_TRUE(own("p2", "d")->IsLocked());
}

// A record that names only an object acts on the pocket's object of that name when a pocket
// holds one, even when the room holds one of that name too; otherwise on the room's.
TEST_F(PocketWholeRoomTest, ARecordNamingAnObjectOfAPocketActsOnThePocketsObject) {
  for (const bool inPocket : {true, false}) {
    const std::string pocketDoor =
        inPocket ? R"(<object id="d" name="coin" x="320" y="220" locked="1"/>)" : std::string();
    mRunner.reset();  // a fresh room
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
      <Objects><object id="key" name="red" x="100" y="100" uac="d"/>
        <object id="d" name="coin" x="700" y="500" locked="1"/></Objects>
      <pockets><pocket name="p" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0">
        <object id="lid" name="lid" x="300" y="200"/>)" +
                   pocketDoor + R"(</pocket></pockets></room>)"),
              0);
    TObject* roomDoor = nullptr;
    for (TObject* o : Room()->GetObjects())
      if (o->GetName() == "d") roomDoor = o;
    ASSERT_NE(roomDoor, nullptr);
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1"), 0) << mError;
    EXPECT_TRUE(HasLine(inPocket ? "notice unlock hall.p.d" : "notice unlock hall.d")) << inPocket;
    EXPECT_EQ(roomDoor->IsLocked(), inPocket) << inPocket;
    if (inPocket) {
      EXPECT_FALSE(Pocket("p")->FindObject("d")->IsLocked());
    }
  }
}

// Where two pockets hold an object of the name a record gives, the record acts in the first of
// them in pocket order (a pocket holds the objects of its own pockets too); the other's object
// stays as it was.
TEST_F(PocketWholeRoomTest, ARecordNamingAnObjectOfTwoPocketsActsInTheFirstPocket) {
  struct Row {
    const char* what;
    const char* first;  // the first pocket's objects and pockets
    const char* notice;
    const char* holder;  // the pocket whose "d" is unlocked
  };
  const Row rows[] = {
      {"both pockets hold it", R"(<object id="d" name="coin" x="320" y="220" locked="1"/>)",
       "notice unlock hall.p1.d", "p1"},
      {"the first holds it in a pocket of its own", R"(<object id="lid" name="lid" x="300" y="200"/>
         <pocket name="q" x="600" y="200" w="200" h="100"><object id="d" name="coin" x="620" y="220" locked="1"/>
         </pocket>)",
       "notice unlock hall.p1.d", "q"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    mRunner.reset();  // a fresh room
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(std::string(R"(<room><Common name="hall" StopPrevMusic="0"/>
      <Objects><object id="key" name="red" x="100" y="100" uac="d"/></Objects>
      <pockets><pocket name="p1" x="300" y="200" w="200" h="100">)") +
                   row.first + R"(</pocket>
        <pocket name="p2" x="300" y="400" w="200" h="100">
          <object id="d" name="coin" x="320" y="420" locked="1"/></pocket></pockets></room>)"),
              0);
    TObject* unlocked = Pocket(row.holder)->GetObjects().back();
    TObject* other = Pocket("p2")->GetObjects().back();
    ASSERT_TRUE(unlocked->GetName() == "d" && other->GetName() == "d");
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1"), 0) << mError;
    EXPECT_TRUE(HasLine(row.notice));
    EXPECT_FALSE(unlocked->IsLocked());
    EXPECT_TRUE(other->IsLocked());
  }
}

TEST_F(PocketWholeRoomTest, PocketsTakePartInTheRoomsSmallerOperations) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
    <pockets><pocket name="box" type="drawer" x="300" y="200" w="200" h="100" appeartime="0"
        loadtexturesonloadowner="1">
      <object id="gem" name="coin" x="320" y="220" tools="key"/>
      <object id="hatch" name="coin" x="360" y="220" pocket="inner"/>
      <pocket name="inner" x="400" y="200" w="50" h="50" frame="textures/lid">
        <object id="ring" name="coin" x="400" y="200" toolsae="ring,false"/></pocket>
    </pocket><pocket name="cupboard"><object id="cup" name="coin" x="800" y="200"/></pocket></pockets>
    <tools><tool id="key"/></tools></room>)"),
            0);
  TPocket* box = Pocket("box");
  TPocket* inner = Pocket("inner");
  ASSERT_NE(box, nullptr);
  // A room finds pockets at any depth, depth first; a pocket finds itself or its own.
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->mOwnerRoom, box);
  EXPECT_EQ(box->FindPocket("cupboard"), nullptr);
  EXPECT_EQ(inner->FindPocket("inner"), inner);
  // A pocket of any type is made ("type" goes to a factory the game does not install).
  std::unique_ptr<TPocket> made(Room()->CreatePocket("extra", "chest"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->mName, "extra");
  // Prepared with its owner when asked; the others at their first showing.
  EXPECT_TRUE(box->IsPrepared());
  EXPECT_FALSE(Pocket("cupboard")->IsPrepared());
  // Clearing the room clears its pockets, at every depth, without deleting them.
  box->mCompleted = true;
  inner->mTime = 3.0f;
  Room()->Clear(false);
  EXPECT_FALSE(box->mCompleted);
  EXPECT_EQ(inner->mTime, 0.0f);
  EXPECT_EQ(Pocket("box"), box);
  // The hint of the room points at the chest: its pocket has work left.
  EXPECT_TRUE(Object("chest")->NeedsHint());
  EXPECT_TRUE(Room()->HasHintTargets());
  // "toolsae" entries count as taken tools.
  EXPECT_FALSE(IsToolTaken(*inner, "ring"));
  ASSERT_EQ(Object("ring")->mToolsAeEntries.size(), 1u);
  Object("ring")->mToolsAeEntries[0].mDone = true;
  EXPECT_TRUE(IsToolTaken(*inner, "ring"));
  // Stopping the hint effects reaches the objects of the pockets.
  Object("ring")->mHintEffect = std::make_unique<DrawObject>();
  Room()->NotifyObjectsD();
  EXPECT_EQ(Object("ring")->mHintEffect, nullptr);
  // The frame is never hit-tested: it has no alpha mask.
  ASSERT_EQ(Run("click 140 130\nwait 0.5\nclick 365 225\nwait 0.5"), 0) << mError;
  ASSERT_EQ(box->mOpenPocket, inner);
  ASSERT_NE(inner->mFrameImage.GetTexture(), nullptr);
  EXPECT_EQ(inner->mFrameImage.GetTexture()->GetMaskAt(5, 5), 0);
  // The room's move: its own objects by the offset; each of its pockets moves its own objects by
  // the pocket's own place (the cupboard's is its first object's, 800, 200); a pocket inside a
  // pocket is not moved.
  Room()->OnSpaceMessage(10, 5);
  EXPECT_EQ(Object("chest")->GetX(), 110.0f);
  EXPECT_EQ(Object("gem")->GetX(), 620.0f);
  EXPECT_EQ(Object("gem")->GetY(), 420.0f);
  EXPECT_EQ(Object("ring")->GetX(), 400.0f);
  EXPECT_EQ(Object("ring")->GetY(), 200.0f);
  EXPECT_EQ(Object("cup")->GetX(), 1600.0f);
  EXPECT_EQ(Object("cup")->GetY(), 400.0f);
}

// The room's move, row by row: the room's own objects move by the offset unless it is (0, 0);
// each of its pockets moves its own objects by the pocket's own x and y, whatever the offset,
// and the open pocket shows them there; a pocket inside a pocket stays where it is.
TEST_F(PocketWholeRoomTest, TheRoomsMoveTakesEachPocketsObjectsByThePocketsOwnPlace) {
  struct Row {
    int dx, dy;
  };
  for (const Row& row : {Row{0, 0}, Row{10, 5}, Row{-30, 40}}) {
    SCOPED_TRACE(std::to_string(row.dx) + "," + std::to_string(row.dy));
    ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
      <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
      <pockets><pocket name="box" x="200" y="150" w="600" h="500" appeartime="0" activateshadow="0">
        <object id="gem" name="coin" x="220" y="170"/>
        <pocket name="inner" x="40" y="30" w="100" h="100"><object id="ring" name="coin" x="700" y="500"/>
        </pocket></pocket></pockets></room>)"),
              0);
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1"), 0) << mError;
    ASSERT_EQ(Room()->mOpenPocket, Pocket("box"));
    Room()->OnSpaceMessage(row.dx, row.dy);
    ASSERT_EQ(Run("wait 0.05"), 0) << mError;
    EXPECT_EQ(Object("chest")->GetX(), 100.0f + row.dx);
    EXPECT_EQ(Object("chest")->GetY(), 100.0f + row.dy);
    EXPECT_EQ(Object("gem")->GetX(), 420.0f);
    EXPECT_EQ(Object("gem")->GetY(), 320.0f);
    EXPECT_EQ(Object("ring")->GetX(), 700.0f);
    EXPECT_EQ(Object("ring")->GetY(), 500.0f);
    const TestRgba moved = Pixel(425, 325), left = Pixel(225, 175);
    EXPECT_EQ(moved.r, 255);
    EXPECT_EQ(moved.g, 255);
    EXPECT_EQ(moved.b, 0);
    EXPECT_NE(left.g, 255);
  }
}

namespace {
// A plain object that counts how often its state is written and how often the room notices it.
int gStateWrites = 0;
int gNotices = 0;
struct CountingObject : TObject {
  void SaveState(TBaseBuffer& buffer) override {
    ++gStateWrites;
    TObject::SaveState(buffer);
  }
  void OnRoomNotice(int32_t value) override {
    (void)value;
    ++gNotices;
  }
};
TObject* MakeCountingObject() { return new CountingObject(); }

// A tool hint that counts its drawings.
struct CountedDraw : DrawObject {
  explicit CountedDraw(int* count) : mCount(count) {}
  void Draw(float) override { ++*mCount; }
  int* mCount;
};
}  // namespace

TEST_F(PocketWholeRoomTest, OverlayTopAndNoticesReachThePockets) {
  GetObjectFactory()->Register("counting", MakeCountingObject);
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0">
      <object id="glow" name="lid" x="300" y="200" drawz="1"/>
      <object type="counting" id="watch" x="600" y="200" w="10" h="10"/></pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1"), 0) << mError;
  ASSERT_NE(Room()->mOpenPocket, nullptr);
  // Layer 1 of the open pocket is drawn with the room's layer 1.
  EXPECT_EQ(Pixel(400, 250).b, 0);
  Room()->DrawMiddleLayer();
  EXPECT_EQ(Pixel(400, 250).b, 255);
  // The pockets' tool hints are drawn with the room's.
  int draws = 0;
  Pocket("box")->mEffectC = new CountedDraw(&draws);
  Room()->DrawOverlayEffect();
  EXPECT_EQ(draws, 1);
  // The room's notice reaches the pockets' objects.
  gNotices = 0;
  Room()->NotifyObjectsA();
  EXPECT_EQ(gNotices, 1);
}

namespace {

// Pockets each opened from an object of the one before, `depth` deep.
std::string DeepRoom(int depth) {
  std::string xml = R"(<room><Common name="hall"/><Objects>
    <object type="counting" id="o0" x="10" y="10" w="10" h="10" pocket="p1"/></Objects><pockets>)";
  for (int i = 1; i <= depth; ++i) {
    xml += "<pocket name=\"p" + std::to_string(i) + "\" appeartime=\"0\" disappeartime=\"0\">";
    xml += "<object type=\"counting\" id=\"o" + std::to_string(i) +
           "\" x=\"10\" y=\"10\" w=\"10\" h=\"10\" pocket=\"p" + std::to_string(i + 1) + "\"/>";
  }
  for (int i = 1; i <= depth; ++i) xml += "</pocket>";
  return xml + "</pockets></room>";
}
}  // namespace

TEST_F(PocketWholeRoomTest, LoadingAStateOfDeepPocketsWritesEachPocketOnce) {
  GetObjectFactory()->Register("counting", MakeCountingObject);
  const int depth = 120;
  ASSERT_EQ(Load(DeepRoom(depth)), 0);
  // Open the whole chain, each pocket from an object of the one before.
  TRoom* space = Room();
  for (int i = 1; i <= depth; ++i) {
    TPocket* next = space->FindPocket("p" + std::to_string(i));
    ASSERT_NE(next, nullptr) << i;
    OpenPocket(*space, next, 0, 0);
    space = next;
  }
  const std::string a = (mWork / "a.bin").string(), b = (mWork / "b.bin").string();
  ASSERT_EQ(Run("save " + a), 0) << mError;
  gStateWrites = 0;
  ASSERT_EQ(Run("load " + a), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  // One copy of the room is kept to put back on damage: every object is written once, not
  // once per pocket above it.
  EXPECT_LE(gStateWrites, depth + 1);
  ASSERT_EQ(Run("save " + b), 0) << mError;
  EXPECT_EQ(ReadFileBytes(a), ReadFileBytes(b));

  // Damage deep down puts the whole room back as it was.
  std::string bytes = ReadFileBytes(a);
  TObject* deep = Room()->FindObject("o" + std::to_string(depth));
  ASSERT_NE(deep, nullptr);
  deep->Lock();
  Room()->FindObject("o1")->Lock();
  const std::string c = (mWork / "c.bin").string();
  ASSERT_EQ(Run("save " + c), 0) << mError;
  bytes[bytes.size() - 40] ^= 0x5a;
  WriteFileBytes((mWork / "bad.bin").string(), bytes);
  ASSERT_EQ(Run("load " + (mWork / "bad.bin").string() + "\nsave " + b), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded damaged"));
  EXPECT_EQ(ReadFileBytes(b), ReadFileBytes(c));
}

// With "settoolstoopenpocketauto", an object linked to a pocket opens it only with the tools of
// that pocket's objects, and the pocket is the one the room's lookup finds when two share a
// name: the first, searched depth first through the pockets and their pockets. The chest takes
// the key (the first "box"'s tool), not the hammer (the other's), and opens that box, a pocket of
// the room's own or of its shelf.
TEST_F(PocketWholeRoomTest, APocketLinkNamingTwoPocketsTakesTheToolsOfTheOneTheRoomFinds) {
  struct Row {
    const char* what;
    const char* pockets;
    bool inShelf;  // the box found is a pocket of the shelf
  };
  const Row rows[] = {
      {"two pockets of the room", R"(
        <pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0">
          <object id="lid" name="lid" x="300" y="200"/><object id="gem" name="coin" x="320" y="220" tool="key"/></pocket>
        <pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0">
          <object id="cup" name="coin" x="320" y="220" tool="hammer"/></pocket>)",
       false},
      {"a pocket inside an earlier pocket", R"(
        <pocket name="shelf" x="600" y="200" w="200" h="100" appeartime="0" activateshadow="0">
          <object id="plank" name="coin" x="620" y="220"/>
          <pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0">
            <object id="lid" name="lid" x="300" y="200"/><object id="gem" name="coin" x="320" y="220" tool="key"/>
          </pocket></pocket>
        <pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0">
          <object id="cup" name="coin" x="320" y="220" tool="hammer"/></pocket>)",
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    mRunner.reset();  // a fresh room
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(std::string(R"(<room><Common name="hall" StopPrevMusic="0" settoolstoopenpocketauto="1"/>
      <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects><pockets>)") +
                   row.pockets + R"(</pockets><tools><tool id="key"/><tool id="hammer"/></tools></room>)"),
              0);
    ASSERT_EQ(Run("wait 0.1\ntool hammer\nclick 140 130\ntool -\nwait 0.1"), 0) << mError;
    EXPECT_FALSE(HasLine("notice click chest"));
    EXPECT_EQ(Room()->mOpenPocket, nullptr);
    EXPECT_EQ(Blue().w, 0);
    ASSERT_EQ(Run("tool key\nclick 140 130\ntool -\nwait 0.1"), 0) << mError;
    EXPECT_TRUE(HasLine("notice click chest"));
    TPocket* found = Room()->mPockets.front();
    if (row.inShelf) found = found->mPockets.front();
    ASSERT_NE(Room()->mOpenPocket, nullptr);
    EXPECT_EQ(Room()->mOpenPocket, found);
    EXPECT_TRUE(HasLine("host shown box"));
    EXPECT_EQ(Blue().w, 200);
  }
}

TEST_F(PocketWholeRoomTest, AnObjectLinkingAPocketOfAPocketOpensItAndTheRoomGoesOnOnceItIsClosed) {
  // The chest links "box", a pocket of the pocket "shelf": the room finds the pockets of its
  // pockets, and opens the box over itself (the shelf stays closed). Closed by the holder, the box
  // shrinks back (or hides at once) and is forgotten; the room's objects take presses again, and
  // the chest opens the box a second time.
  for (const char* disappear : {"0.3", "0"}) {
    SCOPED_TRACE(disappear);
    const bool shrinks = std::string(disappear) != "0";
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(std::string(R"(<room><Common name="hall" StopPrevMusic="0"/>
      <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/>
        <object id="vase" name="red" x="900" y="600"/></Objects>
      <pockets><pocket name="shelf" x="600" y="200" w="200" h="100" appeartime="0" activateshadow="0">
        <object id="plank" name="coin" x="620" y="220"/>
        <pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0" disappeartime=")") +
                   disappear +
                   R"("><object id="lid" name="lid" x="300" y="200"/></pocket></pocket></pockets></room>)"),
              0);
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1"), 0) << mError;
    EXPECT_TRUE(HasLine("notice click chest"));
    EXPECT_TRUE(HasLine("host shown box"));
    ASSERT_EQ(Room()->mOpenPocket, Pocket("box"));
    EXPECT_FALSE(Pocket("shelf")->mOpen);
    const Bounds open = Blue();
    EXPECT_EQ(open.x, 300);
    EXPECT_EQ(open.y, 200);
    EXPECT_EQ(open.w, 200);
    EXPECT_EQ(open.h, 100);

    HolderClosesPocket();
    ASSERT_EQ(Run("wait 0.5"), 0) << mError;
    EXPECT_TRUE(HasLine("flag PH shelf.box"));
    EXPECT_EQ(Room()->mOpenPocket, nullptr);
    EXPECT_EQ(Blue().w, 0);
    if (shrinks) {
      EXPECT_FALSE(Pocket("box")->IsPrepared());  // released once it has shrunk
    }

    mRunner->ClearLines();
    ASSERT_EQ(Run("click 910 610\nclick 140 130\nwait 0.1"), 0) << mError;
    EXPECT_TRUE(HasLine("notice click vase"));
    EXPECT_FALSE(HasLine("event undoneclosepocket delay=100 param= queued"));
    EXPECT_TRUE(HasLine("host shown box"));
    EXPECT_EQ(Room()->mOpenPocket, Pocket("box"));
    EXPECT_EQ(Blue().w, 200);
  }
}

TEST_F(PocketWholeRoomTest, APocketFindsByNameOnlyItselfAndItsOwnPockets) {
  // The box's door links "near", a pocket of the box, or "deep", a pocket of the box's pocket
  // "mid": the box finds only the first. Both hold an object with work left and the tool "key".
  struct Row {
    const char* link;
    const char* roomHint;  // the room's hint with the box closed
    const char* boxHint;   // the box's hint, open: the line, and the object it points at
    const char* boxTarget;
    bool keyOpens;  // the key, used on the door, opens its pocket
  };
  const Row rows[] = {{"near", "hint here shown", "hint here", "door", true},
                      {"deep", "hint elsewhere shown", "hint elsewhere", "-", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.link);
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(std::string(R"(<room><Common name="hall" StopPrevMusic="0" settoolstoopenpocketauto="1"/>
      <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects><pockets>
      <pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" activateshadow="0">
        <object id="door" name="coin" x="320" y="220" pocket=")") +
                   row.link + R"("/>
        <pocket name="near" x="600" y="200" w="200" h="100" appeartime="0" activateshadow="0">
          <object id="pin" name="coin" x="620" y="220" tool="key" tools="key"/></pocket>
        <pocket name="mid" appeartime="0"><object id="shelf" name="coin" x="0" y="0"/>
          <pocket name="deep" x="600" y="200" w="200" h="100" appeartime="0" activateshadow="0">
            <object id="nail" name="coin" x="620" y="220" tool="key" tools="key"/></pocket></pocket></pocket>
      </pockets><tools><tool id="key"/></tools></room>)"),
              0);
    ASSERT_EQ(Run("wait 0.1\nhint"), 0) << mError;
    EXPECT_EQ(LinesStarting("hint "), std::vector<std::string>{row.roomHint});
    ASSERT_EQ(Run("click 140 130\nwait 0.1\nhint"), 0) << mError;
    ASSERT_EQ(Room()->mOpenPocket, Pocket("box"));
    ASSERT_EQ(LinesStarting("hint ").size(), 2u);
    EXPECT_EQ(LinesStarting("hint ")[1].rfind(row.boxHint, 0), 0u);
    EXPECT_EQ(Pocket("box")->mHintTarget ? Pocket("box")->mHintTarget->GetName() : "-", row.boxTarget);
    ASSERT_EQ(Run("tool key\nclick 325 225\ntool -\nwait 0.1"), 0) << mError;
    EXPECT_EQ(HasLine("host shown near"), row.keyOpens);
    EXPECT_EQ(Room()->mOpenPocket->mOpenPocket, row.keyOpens ? Pocket("box")->FindPocket("near") : nullptr);
  }
}

TEST_F(PocketWholeRoomTest, ALinkBackUpTheChainLeavesEveryPocketItsOwnHintAnswer) {
  // Pockets p1 to pN, each inside the one before and linked from two objects of it; only p1
  // holds work. Once the room's hook (linked to p1) is moved into pN, every pocket leads back
  // to that work. Asked first through p1, each deeper pocket's collection meets p1 still being
  // collected; its answer is still p1's. So is that of p1's other pocket "q", whose only way
  // back is a second hook, linked to p2 and met after p2's collection waits on p1. Asking each
  // pocket again for each path would cost 2 to the depth.
  for (const int depth : {2, 40}) {
    SCOPED_TRACE(depth);
    std::string pockets;
    for (int d = 1; d <= depth; ++d) {
      const std::string n = std::to_string(d), next = std::to_string(d + 1);
      pockets += "<pocket name=\"p" + n + "\">" + (d == 1 ? "<object id=\"work\" tools=\"key\"/>" : "");
      pockets += d < depth ? "<object id=\"a" + n + "\" pocket=\"p" + next + "\"/><object id=\"b" + n +
                                 "\" pocket=\"p" + next + "\"/>"
                           : std::string("<object id=\"floor\"/>");
      if (d == 1)
        pockets += R"(<object id="side" pocket="q"/><pocket name="q"><object id="ground"/></pocket>)";
    }
    for (int d = 1; d <= depth; ++d) pockets += "</pocket>";
    const std::string room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="lid" pocket="p1"/><object id="handle" pocket="p)" +
                             std::to_string(depth) + R"("/>
      <object id="knob" pocket="q"/>
      <object id="wall"><object id="hook" pocket="p1"/><object id="hook2" pocket="p2"/></object></Objects>
      <pockets>)" + pockets + "</pockets><tools><tool id=\"key\"/></tools></room>";
    const bool ok = memorylimit::RunInChild(
        [&] {
          if (Load(room) != 0) return false;
          TObject* hook = Object("hook");
          TObject* hook2 = Object("hook2");
          if (!hook || !hook2 || !Object("wall")->RemoveChild(hook) || !Object("wall")->RemoveChild(hook2))
            return false;
          Object("floor")->AddChild(hook);
          Object("ground")->AddChild(hook2);
          bool good = true;
          for (const bool work : {true, false}) {
            if (!work) Object("work")->Lock();
            std::vector<std::string> targets;
            {
              const TRoomHintQuestion question;
              std::vector<TObject*> found;
              Room()->CollectHintTargets(found);
              for (TObject* object : found) targets.push_back(object->GetName());
              for (int d = 1; d <= depth; ++d)
                good = good && Pocket("p" + std::to_string(d))->HasHintTargets() == work;
              good = good && Pocket("q")->HasHintTargets() == work;
            }
            good = good && targets == (work ? std::vector<std::string>{"lid", "handle", "knob"}
                                            : std::vector<std::string>{});
            // Asked alone, each answers the same.
            for (int d = 1; d <= depth; ++d)
              good = good && Pocket("p" + std::to_string(d))->HasHintTargets() == work;
            good = good && Pocket("q")->HasHintTargets() == work;
          }
          return good;
        },
        size_t{256} << 20, memorylimit::CpuSeconds(30));
    EXPECT_TRUE(ok);
  }
}

TEST_F(PocketWholeRoomTest, PocketsNestedFortyDeepAreCollectedOnceForToolsAndHints) {
  // Two objects of each level link the next pocket: collecting a pocket again for every object
  // that links it would cost 2 to the 40th. Every level learns the tool of the next, and the
  // hint finds the work at the bottom.
  const int depth = 40;
  std::string pockets;
  for (int d = 1; d <= depth; ++d) {
    const std::string n = std::to_string(d), next = std::to_string(d + 1);
    pockets += "<pocket name=\"p" + n + "\"><object id=\"w" + n + "\" tool=\"k" + n + "\"/>";
    pockets += d < depth ? "<object id=\"a" + n + "\" pocket=\"p" + next + "\"/><object id=\"b" + n +
                               "\" pocket=\"p" + next + "\"/>"
                         : std::string("<object id=\"last\" tools=\"key\"/>");
  }
  for (int d = 1; d <= depth; ++d) pockets += "</pocket>";
  for (const bool collect : {true, false}) {
    SCOPED_TRACE(collect ? "tools to open the pockets" : "hint");
    const std::string room = std::string("<room><Common name=\"hall\" StopPrevMusic=\"0\"") +
                             (collect ? " settoolstoopenpocketauto=\"1\"" : "") +
                             "/><Objects><object id=\"a0\" pocket=\"p1\"/><object id=\"b0\" pocket=\"p1\"/>"
                             "</Objects><pockets>" +
                             pockets + "</pockets><tools><tool id=\"key\"/></tools></room>";
    const bool ok = memorylimit::RunInChild(
        [&] {
          if (Load(room) != 0) return false;
          bool good = true;
          if (collect) {
            for (int d = 0; d < depth; ++d) {
              const std::vector<std::string> tools{"k" + std::to_string(d + 1)};
              for (const char* which : {"a", "b"}) {
                TObject* object = Object(which + std::to_string(d));
                good = good && object && object->mToolToOpenPocket == tools;
              }
            }
          } else {
            good = Run("hint") == 0 && HasLine("hint here shown") && Room()->mHintTarget &&
                   (Room()->mHintTarget->GetName() == "a0" || Room()->mHintTarget->GetName() == "b0");
          }
          return good;
        },
        size_t{256} << 20, memorylimit::CpuSeconds(30));
    EXPECT_TRUE(ok);
  }
}

TEST_F(PocketWholeRoomTest, APocketClosesOnceEveryToolItNamesIsTakenByAnyOfItsObjects) {
  // The key is used on the gem; the coin's entry is a child's, the pen's an entry done after an
  // event ("toolsae"), each done as a saved state would leave it, or not.
  struct Row {
    bool coin, pen;
  };
  for (const Row row : {Row{true, true}, Row{false, true}, Row{true, false}}) {
    SCOPED_TRACE(std::string(row.coin ? "coin" : "-") + (row.pen ? " pen" : " -"));
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
      <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
      <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" toolstoclosepocket="key,coin,pen">
        <object id="gem" name="coin" x="320" y="220" tool="key" tools="key"/>
        <object id="shelf" x="0" y="0"><object id="cup" tools="coin"/></object>
        <object id="jar" toolsae="pen,true"/></pocket></pockets>
      <tools><tool id="key"/></tools></room>)"),
              0);
    Object("cup")->mToolsEntries[0].mDone = row.coin;
    Object("jar")->mToolsAeEntries[0].mDone = row.pen;
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1\ntool key\nclick 325 225\ntool -"), 0) << mError;
    EXPECT_TRUE(HasLine("host toolsentries key gem"));
    EXPECT_EQ(HasLine("event closepocket delay=150 param= queued"), row.coin && row.pen);
  }
}

TEST_F(PocketWholeRoomTest, APocketPreparedAndReleasedAgainLeavesTheRoomsToolsLoaded) {
  // The room's tools are loaded with the room; the pocket, prepared at each opening and
  // released once it has shrunk, loads them again (nothing to do while they are loaded) and frees
  // only the tools of its own name: the room's stay loaded while the room is shown. The room's
  // release frees them.
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="chest" name="red" x="100" y="100" pocket="box"/></Objects>
    <pockets><pocket name="box" x="300" y="200" w="200" h="100" appeartime="0" disappeartime="0.1"
      activateshadow="0"><object id="lid" name="lid" x="300" y="200"/></pocket></pockets>
    <tools><tool id="key"/><tool id="pin"/></tools></room>)"),
            0);
  const std::vector<TTool*> tools{FindToolByName(GlobalTools(), "key"), FindToolByName(GlobalTools(), "pin")};
  auto loaded = [&tools] {
    std::vector<bool> states;
    for (TTool* tool : tools) states.push_back(tool && tool->mLoaded);
    return states;
  };
  EXPECT_EQ(loaded(), std::vector<bool>({true, true}));
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_EQ(Run("wait 0.1\nclick 140 130\nwait 0.1"), 0) << mError;
    ASSERT_EQ(Room()->mOpenPocket, Pocket("box"));
    EXPECT_EQ(loaded(), std::vector<bool>({true, true}));
    HolderClosesPocket();
    ASSERT_EQ(Run("wait 0.3"), 0) << mError;
    ASSERT_EQ(Room()->mOpenPocket, nullptr);
    EXPECT_FALSE(Pocket("box")->IsPrepared());
    EXPECT_EQ(loaded(), std::vector<bool>({true, true}));
  }
  Room()->FreeObjectsResources();
  EXPECT_EQ(loaded(), std::vector<bool>({false, false}));
}

TEST_F(PocketWholeRoomTest, ReleasingPocketsPreparedWithTheRoomCostsItsToolsOnce) {
  // A room of 4,000 pockets prepared with it and 4,000 tools of its own. Released with the room,
  // each pocket frees the tools of its own name (none of them): a pocket that walked every tool
  // of the application's list to find those of its name would cost pockets x tools. The release
  // costs about what it costs in the same room with a single tool (the walks cost some thirty
  // times as much).
  const int pockets = 4000;
  auto room = [&](int tools) {
    std::string xml =
        R"(<room><Common name="hall" StopPrevMusic="0"/><Objects><object id="o"/></Objects><pockets>)";
    for (int i = 0; i < pockets; ++i)
      xml += "<pocket name=\"p" + std::to_string(i) + "\" loadtexturesonloadowner=\"1\"><object id=\"in" +
             std::to_string(i) + "\"/></pocket>";
    xml += "</pockets><tools>";
    for (int i = 0; i < tools; ++i) xml += "<tool id=\"t" + std::to_string(i) + "\"/>";
    return xml + "</tools></room>";
  };
  const bool ok = memorylimit::RunInChild(
      [&] {
        double seconds[2] = {0.0, 0.0};
        const int tools[2] = {pockets, 1};
        for (int k = 0; k < 2; ++k) {
          mRunner.reset();  // a runner starts without tools
          mRunner = std::make_unique<TRoomRunner>();
          if (Load(room(tools[k])) != 0 || !Pocket("p1")->IsPrepared() ||
              GlobalTools().Size() != static_cast<size_t>(tools[k]) || !GlobalTools().At(0)->mLoaded)
            return false;
          const double start = memorylimit::ThreadCpuSeconds();
          Room()->FreeObjectsResources();
          seconds[k] = memorylimit::ThreadCpuSeconds() - start;
          if (Pocket("p1")->IsPrepared() || GlobalTools().At(0)->mLoaded) return false;
        }
        // Three times: far above what a busy machine adds to either side, far below the walks.
        if (seconds[0] < seconds[1] * 3) return true;
        std::fprintf(stderr, "%d tools %.3f s, one tool %.3f s\n", pockets, seconds[0], seconds[1]);
        return false;
      },
      size_t{512} << 20, memorylimit::CpuSeconds(60));
  EXPECT_TRUE(ok);
}

TEST_F(PocketWholeRoomTest, ObjectsLinkingOnePocketShareTheToolsThatOpenIt) {
  // 1,000 objects link one pocket whose 100 objects name 40 tools each: every object learns
  // the 4,000 tools, in order. Held once for all of them, they take little more memory than
  // the room itself (a list of its own for each object would be four million names).
  const int linking = 1000, holders = 100, each = 40;
  std::string room = R"(<room><Common name="hall" StopPrevMusic="0" settoolstoopenpocketauto="1"/><Objects>)";
  for (int i = 0; i < linking; ++i) room += "<object id=\"o" + std::to_string(i) + "\" pocket=\"box\"/>";
  room += "</Objects><pockets><pocket name=\"box\">";
  std::vector<std::string> tools;
  for (int i = 0; i < holders; ++i) {
    std::string names;
    for (int k = 0; k < each; ++k) {
      tools.push_back("a-tool-with-a-longer-name-" + std::to_string(i * each + k));
      names += (k ? "," : "") + tools.back();
    }
    room += "<object id=\"s" + std::to_string(i) + "\" tool=\"" + names + "\"/>";
  }
  room += "</pocket></pockets></room>";
  const bool ok = memorylimit::RunInChild(
      [&] {
        if (Load(room) != 0) return false;
        // A locked object's tools no longer open the pocket: the list is learnt again.
        Object("s0")->Lock();
        Room()->CollectToolsToOpenPockets();
        const std::vector<std::string> open(tools.begin() + each, tools.end());
        for (int i : {0, 1, linking / 2, linking - 1}) {
          if (Object("o" + std::to_string(i))->mToolToOpenPocket != open) return false;
        }
        return Object("s0")->mToolToOpenPocket.empty();
      },
      size_t{64} << 20, memorylimit::CpuSeconds(60));
  EXPECT_TRUE(ok);
}

TEST_F(PocketWholeRoomTest, AChainOfOpenPocketsClosingOnUpdateAnswersEachFrameWithoutWalkingItAgainPerLevel) {
  // Every space of a chain of open pockets, and the room, closes once it is ready; each of them
  // asks at every update. What keeps them open is an entry in a pocket held at the bottom, a
  // lock in the middle, or the bottom pocket closed since; each is put right between two
  // frames. A space that walked again every pocket it holds would cost depth x objects an
  // update: the first row is sized for that, and its updates cost about what they cost in the
  // same chain where only the bottom pocket asks (the walks cost some eighty times as much).
  enum Cause { kBottom, kMiddle, kClosed };
  struct Row {
    Cause cause;
    int depth, objects, updates;
  };
  for (const Row row : {Row{kBottom, 250, 6000, 500}, Row{kMiddle, 20, 50, 30}, Row{kClosed, 20, 50, 30}}) {
    const Cause cause = row.cause;
    SCOPED_TRACE(cause == kBottom   ? "an entry at the bottom"
                 : cause == kMiddle ? "a lock in the middle"
                                    : "a closed pocket");
    const int depth = row.depth, middle = depth / 2;
    // The chain, its pockets asking at every update, or only the bottom one.
    auto chain = [&](bool chainAsks) {
      std::string pockets;
      for (int d = 1; d <= depth; ++d) {
        const std::string n = std::to_string(d);
        pockets += "<pocket name=\"p" + n +
                   "\" x=\"0\" y=\"0\" w=\"1366\" h=\"768\" appeartime=\"0\" disappeartime=\"0\" "
                   "activateshadow=\"0\"" +
                   (chainAsks || d == depth ? " closeafteralltoolstakenupdate=\"1\"" : "") +
                   (d == middle ? std::string(" objneedlockedtoclose=\"gate\"><object id=\"gate\"/>") : ">");
        if (d < depth)
          pockets += "<object id=\"o" + n + "\" name=\"red\" x=\"100\" y=\"100\" pocket=\"p" +
                     std::to_string(d + 1) + "\"/>";
      }
      pockets += "<pocket name=\"store\">";
      for (int i = 0; i < row.objects; ++i) pockets += "<object id=\"f" + std::to_string(i) + "\"/>";
      pockets += "<object id=\"last\" tools=\"key\"/></pocket>";
      for (int d = 1; d <= depth; ++d) pockets += "</pocket>";
      return "<room><Common name=\"hall\" StopPrevMusic=\"0\" closeafteralltoolstakenupdate=\"1\"/><Objects>"
             "<object id=\"o0\" name=\"red\" x=\"100\" y=\"100\" pocket=\"p1\"/></Objects><pockets>" +
             pockets + "</pockets></room>";
    };
    const std::string room = chain(true);
    std::string open;
    for (int d = 0; d < depth; ++d) open += "click 110 110\n";
    const std::string bottom = "p" + std::to_string(depth), above = "p" + std::to_string(depth - 1);
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    const bool ok = memorylimit::RunInChild(
        [&] {
          if (Load(room) != 0 || Run(open) != 0 || Pocket(above)->mOpenPocket != Pocket(bottom)) return false;
          TObject* last = Object("last");
          if (cause == kMiddle)
            last->mToolsEntries[0].mDone = true;
          else
            Object("gate")->mLocked = true;
          if (cause == kClosed) ClosePocket(*Pocket(above), false);
          // Many updates in which nothing from the cause up is ready; with the lock, the
          // pockets below it are, and ask once.
          mRunner->ClearLines();
          double start = memorylimit::ThreadCpuSeconds();
          for (int i = 0; i < row.updates; ++i) Room()->Update(1.0f / 60);
          const double asking = memorylimit::ThreadCpuSeconds() - start;
          const int readyBelow = cause == kMiddle ? depth - middle : 0;
          bool good = Count("event closepocket delay=500 param= queued") == (readyBelow > 0 ? 1 : 0) &&
                      Count("event closepocket delay=500 param= ignored") == std::max(readyBelow - 1, 0) &&
                      Count("event goback delay=100 param= queued") == 0;
          // Put right: each space still asking closes at the next frame (the "closepocket"
          // posted above is still waiting).
          if (cause == kMiddle) Object("gate")->mLocked = true;
          if (cause != kMiddle) last->mToolsEntries[0].mDone = true;
          mRunner->ClearLines();
          good = good && Run("wait 0.1") == 0;
          const int spaces = cause == kMiddle ? middle : cause == kClosed ? depth - 1 : depth;
          const int queued = cause == kMiddle ? 0 : 1;
          good = good && Count("event closepocket delay=500 param= queued") == queued &&
                 Count("event closepocket delay=500 param= ignored") == spaces - queued &&
                 Count("event goback delay=100 param= queued") == 1;
          if (cause != kBottom || !good) return good;
          // The same updates in the same chain where only the bottom pocket asks.
          ClearGameEvents();
          if (Load(chain(false)) != 0 || Run(open) != 0 || Pocket(above)->mOpenPocket != Pocket(bottom))
            return false;
          Object("gate")->mLocked = true;
          start = memorylimit::ThreadCpuSeconds();
          for (int i = 0; i < row.updates; ++i) Room()->Update(1.0f / 60);
          const double bottomAsking = memorylimit::ThreadCpuSeconds() - start;
          // Three times: far above what a busy machine adds to either side, far below the walks.
          if (asking < bottomAsking * 3) return true;
          std::fprintf(stderr, "every space asking %.3f s, the bottom one %.3f s\n", asking, bottomAsking);
          return false;
        },
        size_t{512} << 20, memorylimit::CpuSeconds(60));
    EXPECT_TRUE(ok);
  }
}

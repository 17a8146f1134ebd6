// The ghost catcher's lens in a room, through the room runner: a ghost and an infrared picture
// show only under the catcher's shape where the catcher is held, are driven only there, and
// the ghost is caught by applying the catcher.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/Random.h"
#include "graphics/TTexture.h"
#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/kinds/TGhostObjects.h"
#include "scene/kinds/TVideoObject.h"

class GhostLensRoomTest : public RoomTest {
 protected:
  // A room with two ghost catchers as global tools, both with a 20 x 20 opaque shape:
  // "catcher" with the hand point 0, 0 (the lens is centred on the slot) and "hand" with 5, 5.
  // `more` goes after the objects (pockets, for instance).
  std::string Room(const std::string& objects, const std::string& more = "") {
    WriteSolidImage("textures/tools/catchershape.png", 20, 20, {255, 255, 255, 255});
    return "<room><Common name=\"hall\" StopPrevMusic=\"0\"/><Objects>" + objects + "</Objects>" + more +
           "<tools><tool id=\"catcher\" type=\"ghostcatcher\" folder=\"catcher\" shape=\"shape\"/>"
           "<tool id=\"hand\" type=\"ghostcatcher\" folder=\"catcher\" shape=\"shape\" handx=\"5\" "
           "handy=\"5\"/><tool id=\"net\"/></tools></room>";
  }
  void CopyMovie(const std::string& name) {
    const char* source = std::getenv("VENDIRA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::create_directories(mWork / "assets" / "textures" / "video");
    std::filesystem::copy_file(std::filesystem::path(source) / "tests" / "fixtures" / "video" / name,
                               mWork / "assets" / "textures" / "video" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  TObject* Find(const std::string& id) { return mRunner->GetRoom()->FindObject(id); }
  bool Red(int x, int y) {
    TestRgba p = Pixel(x, y);
    return p.r > 200 && p.g < 60 && p.b < 60;
  }
  bool Green(int x, int y) {
    TestRgba p = Pixel(x, y);
    return p.g > 200 && p.r < 60 && p.b < 60;
  }
  bool Black(int x, int y) {
    TestRgba p = Pixel(x, y);
    return p.r < 30 && p.g < 30 && p.b < 30;
  }
};

TEST_F(GhostLensRoomTest, GhostShowsOnlyUnderTheHeldCatcherAndIsCaughtByApplyingIt) {
  CopyMovie("splitalpha.ogv");  // 32 x 32 shown: red, opaque in its top half
  ASSERT_EQ(Load(Room(R"(<object type="ghost" id="g" name="video/splitalpha.ogv" x="300" y="300"
                           withalpha="1" loop="-1" active="1" checkcoords="1" tool="catcher" speed="0"
                           sounds="cue,0"/>)")),
            0);
  auto* ghost = dynamic_cast<TGhostObject*>(Find("g"));
  ASSERT_NE(ghost, nullptr);
  ASSERT_NE(ghost->GetVideoWindow(), nullptr);

  // No tool, another tool, the catcher held away from the ghost: nothing shows, the movie
  // stands still (its cue at 0 s is not reached).
  ASSERT_EQ(Run("wait 0.3\ntool net\nmove 305 305\nwait 0.3\ntool catcher\nmove 100 100\nwait 0.3"), 0)
      << mError;
  EXPECT_FALSE(ghost->mInView);
  EXPECT_FALSE(ghost->GetVideoWindow()->IsCatchVisible());
  EXPECT_TRUE(Black(305, 305));
  EXPECT_TRUE(LinesStarting("event play_sound delay=0 param=cue").empty());

  // The catcher over the ghost's top-left corner (lens 300..320 x 295..315): the ghost plays
  // and shows inside the lens only.
  ASSERT_EQ(Run("move 310 305\nwait 0.3"), 0) << mError;
  EXPECT_TRUE(ghost->mInView);
  EXPECT_EQ(LinesStarting("event play_sound delay=0 param=cue").size(), 1u);
  EXPECT_TRUE(ghost->GetVideoWindow()->IsCatchVisible());
  EXPECT_TRUE(Red(305, 305));
  EXPECT_TRUE(Red(318, 310));
  EXPECT_TRUE(Black(325, 305));  // opaque movie, outside the lens
  EXPECT_TRUE(Black(305, 318));  // inside the lens, movie alpha clear

  // Moved on: gone again.
  ASSERT_EQ(Run("move 600 600\nwait 0.1"), 0) << mError;
  EXPECT_FALSE(ghost->mInView);
  EXPECT_TRUE(Black(305, 305));

  // Applied over it: caught, its task reported.
  ASSERT_EQ(Run("move 310 305\nwait 0.1\nclick 305 305\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(ghost->IsCaught());
  EXPECT_TRUE(HasLine("notice tool g catcher"));
  EXPECT_FALSE(LinesStarting("notice tasks findghost").empty());
}

TEST_F(GhostLensRoomTest, InfraredPictureIsComposedOnlyUnderTheLens) {
  WriteSolidImage("textures/glow.png", 40, 40, {0, 255, 0, 255});
  ASSERT_EQ(Load(Room(R"(<object type="infrared" id="ir" name="glow" x="500" y="300" dummy="1"
                           tool="catcher"/>)")),
            0);
  auto* infrared = dynamic_cast<TInfraredObject*>(Find("ir"));
  ASSERT_NE(infrared, nullptr);
  ASSERT_EQ(Run("wait 0.1\ntool catcher\nmove 100 100\nwait 0.1"), 0) << mError;
  EXPECT_FALSE(infrared->mInView);
  EXPECT_TRUE(Black(510, 310));

  // Lens 530..550 x 290..310 over the picture's top-right corner: overlap 530..540 x 300..310.
  ASSERT_EQ(Run("move 540 300\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(infrared->mInView);
  EXPECT_FLOAT_EQ(infrared->mViewX, 530.0f);
  EXPECT_FLOAT_EQ(infrared->mViewY, 300.0f);
  EXPECT_FLOAT_EQ(infrared->mViewW, 10.0f);
  EXPECT_FLOAT_EQ(infrared->mViewH, 10.0f);
  EXPECT_EQ(infrared->mCatchX, -30);
  EXPECT_EQ(infrared->mCatchY, 10);
  EXPECT_TRUE(infrared->mHasFrame);
  EXPECT_TRUE(Green(535, 305));
  EXPECT_TRUE(Black(525, 305));  // the picture outside the lens
  EXPECT_TRUE(Black(535, 315));

  // A catcher with a hand point holds its shape that much up and left of the slot.
  ASSERT_EQ(Run("tool hand\nmove 540 300\nwait 0.1"), 0) << mError;
  EXPECT_FLOAT_EQ(infrared->mViewX, 535.0f);
  EXPECT_FLOAT_EQ(infrared->mViewW, 5.0f);
  EXPECT_FLOAT_EQ(infrared->mViewH, 15.0f);
  EXPECT_EQ(infrared->mCatchX, -35);
  EXPECT_EQ(infrared->mCatchY, 5);

  ASSERT_EQ(Run("tool -\nmove 540 300\nwait 0.1"), 0) << mError;
  EXPECT_FALSE(infrared->mInView);
  EXPECT_TRUE(Black(535, 305));
}

// The catchers are the room's tools: a pocket of the room that opens and closes (released once it
// has shrunk back) leaves them loaded, and the lens shows the picture under it as before.
TEST_F(GhostLensRoomTest, TheLensStillShowsAfterAPocketOfTheRoomOpenedAndClosed) {
  WriteSolidImage("textures/glow.png", 40, 40, {0, 255, 0, 255});
  WriteSolidImage("textures/lid.png", 100, 50, {0, 0, 255, 255});
  ASSERT_EQ(
      Load(Room(R"(<object type="infrared" id="ir" name="glow" x="500" y="300" dummy="1" tool="catcher"/>
                         <object id="chest" name="lid" x="100" y="100" pocket="box"/>)",
                R"(<pockets><pocket name="box" activateshadow="0" appeartime="0" disappeartime="0.1">
                           <object id="note" name="lid" x="700" y="500"/></pocket></pockets>)")),
      0);
  auto* infrared = dynamic_cast<TInfraredObject*>(Find("ir"));
  ASSERT_NE(infrared, nullptr);
  TRoom* room = mRunner->GetRoom();
  ASSERT_EQ(Run("wait 0.1\nclick 110 110\nwait 0.1"), 0) << mError;
  TPocket* box = room->FindPocket("box");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(room->mOpenPocket, box);
  ClosePocket(*room, false);
  ASSERT_EQ(Run("wait 0.3"), 0) << mError;
  ASSERT_EQ(room->mOpenPocket, nullptr);
  ASSERT_FALSE(box->IsPrepared());

  // Lens 530..550 x 290..310 over the picture's top-right corner, as before any pocket opened.
  ASSERT_EQ(Run("tool catcher\nmove 540 300\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(infrared->mInView);
  EXPECT_TRUE(Green(535, 305));
  EXPECT_TRUE(Black(525, 305));
}

// Ghosts whose home lies near the ends of the coordinate range, or whose size is beyond any
// screen, flee from the catcher to a point within 200 pixels of home on the screen: an axis
// with no room on the screen takes the low end of its range, clamped to the screen's edge at 0,
// and the other axis takes the generator's first value from its start state (41) past its low
// end. A flee point computed in 32 bits wraps around to the far end of the range.
TEST_F(GhostLensRoomTest, HostileGhostsFleeFromTheCatcher) {
  const struct {
    const char* object;
    const char* point;  // where the catcher is moved: over the ghost
    float fleeX, fleeY;
  } cases[] = {
      // Twice the height is past the screen's height: y has no room and takes 300 - 200.
      {R"(<object type="ghost" id="g" x="300" y="300" w="40" h="1073741824" checkcoords="1" tool="catcher" speed="2"/>)",
       "310 310", 141.0f, 100.0f},
      // Home within 200 of the range's low end and a width past the screen: x has no room,
      // and its low end (home - 200, below the range) is held at 0.
      {R"(<object type="ghost" id="g" x="-2147483500" y="300" w="2147483647" h="40" checkcoords="1" tool="catcher" speed="2"/>)",
       "10 310", 0.0f, 141.0f},
      {R"(<object type="ghost" id="g" x="300" y="-2147483500" w="40" h="2147483647" checkcoords="1" tool="catcher" speed="2"/>)",
       "310 10", 141.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(Room(c.object)), 0);
    ASSERT_EQ(Run("wait 0.1\ntool catcher"), 0) << mError;
    SeedRand(1);  // the flee point takes the generator's next values
    ASSERT_EQ(Run(std::string("move ") + c.point + "\nwait 1"), 0) << mError;
    auto* ghost = dynamic_cast<TGhostObject*>(Find("g"));
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(ghost->mFlight->mRunning);
    EXPECT_EQ(ghost->mFlight->mEndX, c.fleeX);
    EXPECT_EQ(ghost->mFlight->mEndY, c.fleeY);
    EXPECT_TRUE(std::isfinite(ghost->GetX()));
    EXPECT_TRUE(std::isfinite(ghost->GetY()));
  }
}

// A flight lasts the distance times 0.002 over the speed as written: at a speed without end it
// takes no time (the ghost stands on its flee point at once), at one of no number it never ends
// and places the ghost nowhere. Only a speed of 0 keeps it home.
TEST_F(GhostLensRoomTest, GhostsFleeAtTheirSpeedAsWritten) {
  for (const char* speed : {"inf", "-1e39", "nan"}) {
    SCOPED_TRACE(speed);
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(
        Load(Room(std::string(R"(<object type="ghost" id="g" x="300" y="300" w="40" h="40" checkcoords="1"
                                       tool="catcher" speed=")") +
                  speed + R"("/>)")),
        0);
    ASSERT_EQ(Run("wait 0.1\ntool catcher\nmove 310 310\nwait 0.5"), 0) << mError;
    auto* ghost = dynamic_cast<TGhostObject*>(Find("g"));
    ASSERT_NE(ghost, nullptr);
    if (std::string(speed) == "nan") {
      EXPECT_TRUE(ghost->mFlight->mRunning);
      EXPECT_TRUE(std::isnan(ghost->mX));
    } else {
      EXPECT_FALSE(ghost->mFlight->mRunning);
      EXPECT_NE(ghost->mFlight->mEndX, 300.0f);
      EXPECT_EQ(ghost->mX, ghost->mFlight->mEndX);
      EXPECT_EQ(ghost->mY, ghost->mFlight->mEndY);
    }
  }
}

// Effectors in rooms, run through the room runner as the main menu runs them: what the player
// sees (pixels) and where the objects stand after some seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "RoomTestSupport.h"
#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "support/MemoryLimit.h"
#include "graphics/TTrajectory.h"
#include "scene/TEffector.h"
#include "scene/TObject.h"
#include "scene/TRandomEffector.h"
#include "scene/TRoom.h"
#include "scene/TShakeEffector.h"

namespace {

bool IsRed(const TestRgba& c) { return c.r > 200 && c.g < 60 && c.b < 60; }

class TEffectorRoomTest : public RoomTest {
 protected:
  TObject* Object(const std::string& id) { return mRunner->GetRoom()->FindObject(id); }
};

}  // namespace

TEST_F(TEffectorRoomTest, KeyedTrackSlidesTheObjectAcrossTheScreen) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="box" name="box" x="100" y="100" effector="slide"/></Objects>
      <effector name="slide" loop="1"><key id="x" time="0" value="100"/><key id="x" time="2" value="300"/>
      </effector></room>)"),
            0);
  EXPECT_TRUE(IsRed(Pixel(110, 110)));
  ASSERT_EQ(Run("wait 1"), 0) << mError;
  // x shows the value it had one step before: 100 + 200 x 59/120.
  EXPECT_NEAR(Object("box")->mX, 198.33f, 0.01f);
  EXPECT_TRUE(IsRed(Pixel(210, 110)));
  EXPECT_FALSE(IsRed(Pixel(150, 110)));
  EXPECT_FLOAT_EQ(Object("box")->mY, 100.0f);
  ASSERT_EQ(Run("wait 2"), 0);
  EXPECT_TRUE(IsRed(Pixel(310, 110)));
  EXPECT_FALSE(IsRed(Pixel(290, 110)));
}

// The "o" track sets the target's alpha to its value, beyond 0..1 too; drawing takes such an
// alpha as the nearest end.
TEST_F(TEffectorRoomTest, OpacityTrackSetsTheAlphaAsKeyedAndDrawingTakesTheNearestEnd) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  struct Case {
    const char* to;  // the value keyed at 4 s, from 0 at 0 s
    float after2s;
    int red;
  } cases[] = {{"4", 2.0f, 255}, {"3", 1.5f, 255}, {"2", 1.0f, 255},
               {"1", 0.5f, 128}, {"-2", -1.0f, 0}, {"-4", -2.0f, 0}};
  std::string objects, effectors;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const std::string n = std::to_string(i);
    objects += "<object id=\"b" + n + "\" name=\"box\" x=\"" + std::to_string(20 + 40 * i) +
               "\" y=\"100\" effector=\"e" + n + "\"/>";
    effectors += "<effector name=\"e" + n +
                 "\" loop=\"1\"><key id=\"o\" time=\"0\" value=\"0\"/><key id=\"o\" time=\"4\" value=\"" +
                 cases[i].to + "\"/></effector>";
  }
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>)" + objects + "</Objects>" +
                 effectors + "</room>"),
            0);
  ASSERT_EQ(Run("wait 2"), 0) << mError;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    EXPECT_NEAR(Object("b" + std::to_string(i))->mAlpha, c.after2s, 0.03f) << c.to;
    EXPECT_NEAR(Pixel(30 + 40 * static_cast<int>(i), 110).r, c.red, 4) << c.to;
  }
}

// A track writes into the target whatever value its keys give, also one past the float range:
// from 3e38 to -3e38 the opacity runs to minus infinity at once (the step between the keys is
// past the range), which draws as 0; the other way to plus infinity, which draws as 1.
TEST_F(TEffectorRoomTest, ATrackWritesEveryValueItsKeysGiveInfinitiesToo) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="down" name="box" x="100" y="100" effector="down"/>
      <object id="up" name="box" x="200" y="100" alpha="0" effector="up"/></Objects>
      <effector name="down" loop="1"><key id="o" time="0" value="3e38"/><key id="o" time="1" value="-3e38"/>
      </effector>
      <effector name="up" loop="1"><key id="o" time="0" value="-3e38"/><key id="o" time="1" value="3e38"/>
      </effector></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.5"), 0) << mError;
  EXPECT_EQ(Object("down")->mAlpha, -INFINITY);
  EXPECT_EQ(Object("up")->mAlpha, INFINITY);
  EXPECT_EQ(Pixel(110, 110), (TestRgba{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(210, 110), (TestRgba{255, 0, 0, 255}));
}

TEST_F(TEffectorRoomTest, SavedStateCarriesTheAnimationOn) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  const char* room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="box" name="box" x="100" y="100" drawtype="1" effector="wave"/>
      <object id="dot" name="box" x="600" y="400" drawtype="4" effector="float"/></Objects>
      <effector name="wave" loop="-1"><key id="x" time="0" value="100"/><key id="x" time="2" value="300"/>
      <key id="x" time="4" value="100"/><key id="o" time="0" value="1"/><key id="o" time="3" value="0.2"/></effector>
      <effector type="random" name="float" tracks="y,a" relative="1" minmax="-14,14;-0.5,0.5" changes="3" dt="0.7"
       tbc="0.3"/></room>)";
  ASSERT_EQ(Load(room), 0);
  ASSERT_EQ(Run("wait 1.5"), 0);
  const float x = Object("box")->mX, alpha = Object("box")->mAlpha, y = Object("dot")->mY;
  const float angle = Object("dot")->mAngle;

  mRunner.reset();
  mRunner = std::make_unique<TRoomRunner>();
  ASSERT_EQ(Load(room), 0);
  ASSERT_EQ(Run("wait 1\nsave s.bin\nwait 2.25\nload s.bin\nwait 0.5"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  // Times are saved in whole thousandths: the restored run may lag by up to a millisecond.
  EXPECT_NEAR(Object("box")->mX, x, 0.15f);
  EXPECT_NEAR(Object("box")->mAlpha, alpha, 0.001f);
  EXPECT_NEAR(Object("dot")->mY, y, 0.1f);
  EXPECT_NEAR(Object("dot")->mAngle, angle, 0.005f);
}

TEST_F(TEffectorRoomTest, TrajectoryFromTheShippedPathsEndsHidden) {
  ASSERT_TRUE(CopySampleAssets());
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="box" name="box" x="0" y="0" effector="hop"/></Objects>
      <effector type="trajectory" name="hop" trajfile="trajectories.dat" trajindex="4" time="0;0;0;0;2"
       normalize="1" x="400" y="300" loop="1" calc_angle="0"/></room>)"),
            0);
  ASSERT_EQ(Run("wait 1"), 0);
  // Halfway along "hop" the object is at the top of its arc, 80 above the path's ends.
  EXPECT_NEAR(Object("box")->mX, 460.0f, 3.0f);
  EXPECT_NEAR(Object("box")->mY, 300.0f, 3.0f);
  EXPECT_TRUE(IsRed(Pixel(470, 310)));
  ASSERT_EQ(Run("wait 1.5"), 0);
  EXPECT_FALSE(Object("box")->IsVisible());
  EXPECT_NEAR(Object("box")->mX, 520.0f, 0.01f);
  EXPECT_NEAR(Object("box")->mY, 380.0f, 0.01f);
  EXPECT_FALSE(IsRed(Pixel(530, 390)));
}

// A trajectory file whose first record has no points: the record keeps its place (and the log
// says it has none), so index 1 is the file's second record, "top"; walking the empty record
// leaves the object where the room put it.
TEST_F(TEffectorRoomTest, TrajectoryIndexCountsARecordWithoutPoints) {
  auto path = [](const char* name, std::vector<std::pair<int, int>> points) {
    TTrajectory t;
    t.mName = name;
    for (const auto& xy : points) {
      TTrajectoryPoint p;
      p.x = xy.first;
      p.y = xy.second;
      t.mPoints.push_back(p);
    }
    t.ComputeSegmentLengths();
    return t;
  };
  const TTrajectory zero = path("zero", {});
  const TTrajectory top = path("top", {{100, 100}, {400, 100}, {700, 100}});
  const TTrajectory low = path("low", {{100, 600}, {400, 600}, {700, 600}});
  WriteText("assets/paths.dat", SerializeTrajectories({&zero, &top, &low}));
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  const std::string room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="box" name="box" x="900" y="300" effector="walk"/></Objects>
      <effector type="trajectory" name="walk" trajfile="paths.dat" time="2" calc_angle="0" trajindex=")";
  ASSERT_EQ(Load(room + R"(1"/></room>)"), 0);
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("trajectory zero has no points, skipped"),
            std::string::npos);
  ASSERT_EQ(Run("wait 1"), 0) << mError;
  // Half way along "top" (one frame's step either way).
  EXPECT_NEAR(Object("box")->mX, 400.0f, 6.0f);
  EXPECT_NEAR(Object("box")->mY, 100.0f, 0.5f);
  const int x = static_cast<int>(Object("box")->mX) + 10;
  EXPECT_TRUE(IsRed(Pixel(x, 110)));
  EXPECT_FALSE(IsRed(Pixel(x, 610)));

  mRunner.reset();
  mRunner = std::make_unique<TRoomRunner>();
  ASSERT_EQ(Load(room + R"(0"/></room>)"), 0);
  ASSERT_EQ(Run("wait 1"), 0) << mError;
  EXPECT_FLOAT_EQ(Object("box")->mX, 900.0f);
  EXPECT_FLOAT_EQ(Object("box")->mY, 300.0f);
  EXPECT_TRUE(IsRed(Pixel(910, 310)));
}

// A loop between two points ("ellipse") whose bend or ends a damaged room gives at the ends of
// the int32 range: a side point past the range is held at its end, and ends further apart than
// the range still give the loop's direction. The object walks the loop and comes back to where
// it started, drawn there.
TEST_F(TEffectorRoomTest, ALoopBentOrSpannedPastTheIntegerRangeIsWalkedBackToItsStart) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  struct Row {
    const char* x1;
    const char* y1;
    const char* x2;  // "elipsew"
    const char* y2;  // "elipseh"
    const char* bend;
  } rows[] = {
      {"100", "100", "100", "2147483647", "2147483647"},  // one side point past the largest int32
      {"100", "100", "100", "300", "-2147483648"},        // the other, with the most negative bend
      {"-2147483648", "100", "2147483647", "100", "5"},   // ends further apart than an int32 holds
      {"100", "2147483647", "100", "-2147483648", "5"},
  };
  for (const Row& row : rows) {
    const std::string what =
        std::string(row.x1) + "," + row.y1 + " " + row.x2 + "," + row.y2 + " " + row.bend;
    SCOPED_TRACE(what);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(std::string(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
        <object id="box" name="box" x="700" y="500" effector="loop"/></Objects>
        <effector type="trajectory" name="loop" trajfile="ellipse" time="1" loop="1" hide="0" calc_angle="0" elipsex1=")") +
                   row.x1 + "\" elipsey1=\"" + row.y1 + "\" elipsew=\"" + row.x2 + "\" elipseh=\"" + row.y2 +
                   "\" amplituda=\"" + row.bend + "\"/></room>"),
              0);
    ASSERT_EQ(Run("wait 0.5\nsave s.bin\nload s.bin\nwait 2"), 0) << mError;
    EXPECT_EQ(Object("box")->mX, static_cast<float>(std::atof(row.x1)));
    EXPECT_EQ(Object("box")->mY, static_cast<float>(std::atof(row.y1)));
    EXPECT_TRUE(Object("box")->IsVisible());
    if (std::string(row.x1) == "100" && std::string(row.y1) == "100") {
      EXPECT_TRUE(IsRed(Pixel(110, 110)));
    }
    EXPECT_FALSE(IsRed(Pixel(710, 510)));
  }
}

// Several objects that name one effector with a repeater each get a copy; the repeater starts
// them all, so every object blinks, each time its pause has passed.
TEST_F(TEffectorRoomTest, EveryObjectOfARepeatedEffectorPlays) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="a" name="box" x="100" y="100" effector="blink"/>
      <object id="b" name="box" x="200" y="100" effector="blink"/>
      <object id="c" name="box" x="300" y="100" effector="blink"/></Objects>
      <effector name="blink" loop="1"><key id="o" time="0" value="1"/><key id="o" time="0.5" value="0"/>
      <key id="o" time="1" value="1"/><repeater stime="1" time="2"/></effector></room>)"),
            0);
  ASSERT_EQ(mRunner->GetRoom()->GetEffectorCount(), 3);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    mRunner->RunSeconds(round == 0 ? 1.5f : 2.0f);  // half a blink after each start
    for (const char* id : {"a", "b", "c"}) {
      EXPECT_LT(Object(id)->mAlpha, 0.1f) << id;
      EXPECT_FALSE(IsRed(Pixel(static_cast<int>(Object(id)->mX) + 10, 110))) << id;
    }
  }
}

// Binding by name: each object that names an effector, counting the objects of the pockets,
// gets a copy of its own (the first ones the highest numbers, the last one the name itself);
// an object that names none lets its first child that does bind; of two effectors of one name
// the object keeps the last, and both take it as their target; a name no effector has binds
// nothing.
TEST_F(TEffectorRoomTest, EffectorsBindByNameOneCopyPerNamingObjectAndTheLastOfOneName) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="a" x="100" y="100" w="10" h="10" effector="wave"/>
      <object id="frame" x="100" y="200" w="10" h="10">
        <object id="inside" x="100" y="200" w="10" h="10" effector="spin"/>
        <object id="inside2" x="110" y="200" w="10" h="10" effector="spin2"/></object>
      <object id="lost" x="100" y="300" w="10" h="10" effector="none"/></Objects>
      <pockets><pocket name="box" appeartime="0"><object id="b" x="300" y="100" w="10" h="10" effector="wave"/>
        <pocket name="inner" appeartime="0"><object id="c" x="300" y="200" w="10" h="10" effector="wave"/>
        </pocket></pocket></pockets>
      <effector name="wave"><key id="x" time="0" value="0"/><key id="x" time="1" value="10"/></effector>
      <effector name="spin"><key id="x" time="0" value="0"/><key id="x" time="1" value="10"/></effector>
      <effector name="spin2" type="cadr"/>
      <effector name="spin2"><key id="x" time="0" value="0"/><key id="x" time="1" value="10"/></effector>
      </room>)"),
            0);
  TRoom* room = mRunner->GetRoom();
  ASSERT_EQ(room->GetEffectorCount(), 6);
  const std::pair<const char*, const char*> bound[] = {
      {"a", "wave_3"}, {"b", "wave_2"}, {"c", "wave"}, {"inside", "spin"}, {"inside2", "spin2"}};
  for (const auto& b : bound) {
    SCOPED_TRACE(b.first);
    TObject* object = Object(b.first);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->mEffectorName, b.second);
    ASSERT_NE(object->GetEffector(), nullptr);
    EXPECT_EQ(object->GetEffector()->GetName(), b.second);
    EXPECT_EQ(object->GetEffector()->GetTarget(), object);
  }
  // The last "spin2" in the room's list is the one kept; the first has the object as its
  // target too.
  EXPECT_EQ(Object("inside2")->GetEffector(), room->GetEffector(5));
  EXPECT_EQ(room->GetEffector(4)->GetTarget(), Object("inside2"));
  EXPECT_EQ(Object("frame")->GetEffector(), nullptr);
  EXPECT_EQ(Object("lost")->GetEffector(), nullptr);
}

// Names compare as they are written: an effector without "name" is named "", as is every object
// without "effector", so it goes to those objects as any named effector goes to the objects
// that name it, one copy each ("_2", "_3", ... for the first ones, the last keeps ""). A room with
// one such object binds it without a copy.
TEST_F(TEffectorRoomTest, AnEffectorWithoutANameDrivesTheObjectsThatNameNone) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  const char* unnamed =
      R"(<effector loop="1"><key id="y" time="0" value="100"/><key id="y" time="2" value="300"/></effector>)";
  const char* wave =
      R"(<effector name="wave" loop="1"><key id="x" time="0" value="500"/><key id="x" time="2" value="700"/>
      </effector>)";
  struct Case {
    const char* objects;
    std::vector<std::string> effectors;                      // the room's list, in order
    std::vector<std::pair<const char*, const char*>> bound;  // object, effector name
  } cases[] = {
      {R"(<object id="a" name="box" x="100" y="100"/><object id="w" name="box" x="500" y="500" effector="wave"/>)",
       {"", "wave"},
       {{"a", ""}, {"w", "wave"}}},
      {R"(<object id="a" name="box" x="100" y="100"/><object id="b" name="box" x="200" y="100"/>
          <object id="w" name="box" x="500" y="500" effector="wave"/>)",
       {"_2", "", "wave"},
       {{"a", "_2"}, {"b", ""}, {"w", "wave"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objects);
    ASSERT_EQ(Load(std::string(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>)") + c.objects +
                   "</Objects>" + unnamed + wave + "</room>"),
              0);
    TRoom* room = mRunner->GetRoom();
    std::vector<std::string> names;
    for (int i = 0; i < room->GetEffectorCount(); ++i) names.push_back(room->GetEffector(i)->GetName());
    EXPECT_EQ(names, c.effectors);
    for (const auto& b : c.bound) {
      TObject* object = Object(b.first);
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(object->mEffectorName, b.second) << b.first;
      ASSERT_NE(object->GetEffector(), nullptr) << b.first;
      EXPECT_EQ(object->GetEffector()->GetName(), b.second) << b.first;
      EXPECT_EQ(object->GetEffector()->GetTarget(), object) << b.first;
    }
    ASSERT_EQ(Run("wait 2.5"), 0) << mError;
    // Every object without "effector" went down with the unnamed one; "wave" kept to its own.
    for (const auto& b : c.bound) {
      TObject* object = Object(b.first);
      const bool unnamedOne = std::string(b.first) != "w";
      EXPECT_NEAR(object->mY, unnamedOne ? 300.0f : 500.0f, 0.5f) << b.first;
      EXPECT_TRUE(IsRed(Pixel(static_cast<int>(object->mX) + 10, static_cast<int>(object->mY) + 10)))
          << b.first;
      if (unnamedOne) {
        EXPECT_FALSE(IsRed(Pixel(static_cast<int>(object->mX) + 10, 110))) << b.first;
      }
    }
    EXPECT_NEAR(Object("w")->mX, 700.0f, 0.5f);
  }
}

// The objects without "effector" name an unnamed random effector as any objects name a named
// one: their copies share the description's one key budget.
TEST_F(TEffectorRoomTest, CopiesOfAnUnnamedRandomEffectorShareTheKeyBudget) {
  const std::string room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="a" x="100" y="100" w="10" h="10"/><object id="b" x="200" y="100" w="10" h="10"/></Objects>
      <effector type="random" tracks="a" minmax="-1,1" changes="2000000000" dt="0.001"/></room>)";
  ASSERT_EQ(Load(room), 0);
  size_t total = 0;
  for (const char* id : {"a", "b"}) {
    const TEffector* bound = Object(id)->GetEffector();
    ASSERT_NE(bound, nullptr) << id;
    const size_t keys = bound->mTracks[kEffTrackAngle].mTrack.mValues.size();
    EXPECT_GE(keys + 2, 1000000u / 2) << id;
    total += keys;
  }
  EXPECT_LE(total, 1000000u + room.size());
}

// A random effector's countdown to its next sequence runs whether it plays or not: stopped, its
// object holds still until the sequence's time is out, then the next sequence is drawn and
// played.
TEST_F(TEffectorRoomTest, AStoppedRandomEffectorStartsAgainWithItsNextSequence) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  SeedRand(3);
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="box" name="box" x="100" y="100" effector="r"/></Objects>
      <effector type="random" name="r" tracks="x" minmax="300,900" changes="1" dt="1" tbc="1"/></room>)"),
            0);
  TObject* box = Object("box");
  TEffector* effector = box->GetEffector();
  ASSERT_NE(effector, nullptr);
  ASSERT_EQ(Run("wait 0.5"), 0) << mError;
  box->StopEffector();
  EXPECT_FALSE(effector->IsPlaying());
  const float stoppedAt = box->mX;
  ASSERT_EQ(Run("wait 1.2"), 0) << mError;  // the sequence's 2 s are not out yet
  EXPECT_FALSE(effector->IsPlaying());
  EXPECT_FLOAT_EQ(box->mX, stoppedAt);
  ASSERT_EQ(Run("wait 0.5"), 0) << mError;  // past them: a new sequence plays from the start value
  EXPECT_TRUE(effector->IsPlaying());
  ASSERT_EQ(Run("wait 0.9"), 0) << mError;
  EXPECT_GT(box->mX, 250.0f);
  EXPECT_TRUE(IsRed(Pixel(static_cast<int>(box->mX) + 10, 110)));
}

// A "randomsv" effector with relative ranges sways its object around where the room puts it,
// sequence after sequence, though each sequence sets out from a start value of its own (0).
TEST_F(TEffectorRoomTest, OwnStartValuesStillSwayRelativeRangesAroundTheObject) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  SeedRand(6);
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="box" name="box" x="400" y="100" effector="sway"/></Objects>
      <effector type="randomsv" name="sway" tracks="x" relative="1" minmax="-10,10" sminmax="0,0" changes="1"
       dt="0.1" tbc="1.9"/></room>)"),
            0);
  TObject* box = Object("box");
  // Each 2 s sequence glides from 0 in 0.1 s and then holds its move: sample the holds.
  for (int sequence = 0; sequence < 4; ++sequence) {
    ASSERT_EQ(Run(sequence == 0 ? "wait 1" : "wait 2"), 0) << mError;
    EXPECT_GE(box->mX, 390.0f) << sequence;
    EXPECT_LE(box->mX, 410.0f) << sequence;
    EXPECT_TRUE(IsRed(Pixel(static_cast<int>(box->mX) + 10, 110))) << sequence;
    EXPECT_FALSE(IsRed(Pixel(10, 110))) << sequence;
  }
}

// Relative random moves as a room shows them, sampled halfway through each hold of five sequences
// (0.5 s moves, 1 s holds: 4.5 s a sequence). The first sequence sways around where the room puts
// the object (300). With "rts" each sequence brings it back to its start value, and the next one
// sways around that: "randomsv" draws it (always 100 here), "random" took it from the object.
// Without "rts" a sequence ends holding its last move: the next one sways around that move, and
// the one after it around where the object was put again.
TEST_F(TEffectorRoomTest, RelativeRandomMovesSwayAroundTheStartValueWithRtsAndWhereTheObjectWasPutWithout) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  struct Row {
    const char* type;
    bool rts;
    float start;  // where each sequence sets out from (and with rts returns to)
    float later;  // the sequences after the first (without rts every other one) sway around it, +- 10
  } rows[] = {{"random", false, 300.0f, 300.0f},
              {"random", true, 300.0f, 300.0f},
              {"randomsv", false, 100.0f, 300.0f},
              {"randomsv", true, 100.0f, 100.0f}};
  for (const Row& row : rows) {
    const std::string effector =
        std::string(R"(<effector type=")") + row.type + R"(" name="sway" tracks="x" rts=")" +
        (row.rts ? "1" : "0") +
        R"(" relative="1" minmax="-10,10" sminmax="100,100" changes="3" dt="0.5" tbc="1"/>)";
    SCOPED_TRACE(effector);
    SeedRand(6);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
        <object id="box" name="box" x="300" y="100" effector="sway"/></Objects>)" +
                   effector + "</room>"),
              0);
    TObject* box = Object("box");
    float lastMove = 0.0f;  // held at the end of the sequence before
    for (int sequence = 0; sequence < 5; ++sequence) {
      SCOPED_TRACE(sequence);
      const float around = sequence == 0 ? 300.0f : !row.rts && sequence % 2 == 1 ? lastMove : row.later;
      // 1 s, 2.5 s and 4 s into the sequence: holding the first, second and last move.
      const char* waits[] = {sequence == 0 ? "wait 1" : "wait 1.5", "wait 1.5", "wait 1.5"};
      for (int hold = 0; hold < 3; ++hold) {
        ASSERT_EQ(Run(waits[hold]), 0) << mError;
        const float x = box->mX;
        if (hold == 2) lastMove = x;
        const bool back = hold == 2 && row.rts;
        if (back) {
          EXPECT_FLOAT_EQ(x, row.start);
        } else {
          EXPECT_GE(x, around - 10.0f) << hold;
          EXPECT_LE(x, around + 10.0f) << hold;
        }
        EXPECT_TRUE(IsRed(Pixel(static_cast<int>(x) + 10, 110))) << hold;
        // Nothing is drawn around the other place of the two.
        const float other = (back ? row.start : around) < 200.0f ? 300.0f : 100.0f;
        EXPECT_FALSE(IsRed(Pixel(static_cast<int>(other) + 10, 110))) << hold;
      }
    }
  }
}

// With "rts" a sequence that has run its length finds its object back at the start value, but not
// where the tracks are still on their way: after a rest ("rst") the looping tracks run on into the
// next pass, a quick last move without a hold is made a frame or two after the sequence's time.
// Watched frame by frame for 20 s from the second sequence on.
// The next sequence sways around where the object stands on the moves of the one before, but
// the one after it around the start value again, never around moves drawn around moves: with the
// uneven range 0..10 the object would otherwise drift off, 5 a sequence. It goes beyond one range
// past the start value, and stays within two (the "randomsv" rows also within two past 300, where
// their first sequence swayed).
TEST_F(TEffectorRoomTest, RelativeRandomMovesWithRtsStayAroundTheStartValueWhereTheObjectIsNotBackInTime) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  struct Row {
    const char* keys;
    float start;  // the start value: the object stays within start .. high after 7 s
    float high;   // two ranges past the start value, or past where the room puts the object (300)
  } rows[] = {{R"(type="random" rst="1" dt="0.5" tbc="0.5" tbr="2")", 300.0f, 320.0f},
              {R"(type="randomsv" rst="1" dt="0.5" tbc="0.5" tbr="2")", 100.0f, 320.0f},
              {R"(type="random" dt="0.02" tbc="0.5" tbr="0")", 300.0f, 320.0f},
              {R"(type="randomsv" dt="0.02" tbc="0.5" tbr="0")", 100.0f, 320.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    SeedRand(3);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(
        Load(std::string(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
        <object id="box" name="box" x="300" y="100" effector="sway"/></Objects><effector name="sway" )") +
             row.keys +
             R"( tracks="x" relative="1" rts="1" minmax="0,10" sminmax="100,100" changes="3"/></room>)"),
        0);
    TObject* box = Object("box");
    mRunner->RunSeconds(7.0f);
    float low = box->mX, high = box->mX;
    for (int frame = 0; frame < 20 * 60; ++frame) {
      mRunner->RunFrames(1);
      low = std::min(low, box->mX);
      high = std::max(high, box->mX);
    }
    EXPECT_GE(low, row.start);
    EXPECT_GT(high, row.start + 10.0f);
    EXPECT_LE(high, row.high);
    EXPECT_TRUE(IsRed(Pixel(static_cast<int>(box->mX) + 10, 110)));
  }
}

// Where a sequence that has run its length does not leave the object on its own moves, the next
// sequence's relative moves are offsets from where the room shows it: on its way back to the
// start value (a last move still under way, the tracks being a few frames behind the sequence's
// time), or where a single stop left it. The ranges (20, 21) and a box 4 wide tell the bases
// apart: the object is drawn 20 .. 21 from where it stood, not 20 .. 21 from the start value
// (with rts) or from where it was put (without).
TEST_F(TEffectorRoomTest, RelativeRandomMovesSwayAroundWhereTheObjectIsWhereItIsNotOnTheirOwnMoves) {
  WriteSolidImage("textures/box.png", 4, 20, {255, 0, 0, 255});
  struct Row {
    const char* keys;
    float back;    // the start value with rts, else where the object was put
    float stopAt;  // seconds into the first sequence; 0: not stopped
  } rows[] = {
      {R"(type="random" rts="1" changes="5" dt="0.175" tbc="0.175" tbr="0")", 300.0f, 0.0f},
      {R"(type="randomsv" rts="1" changes="5" dt="0.175" tbc="0.175" tbr="0")", 100.0f, 0.0f},
      {R"(type="random" rts="1" changes="3" dt="0.5" tbc="1")", 300.0f, 1.0f},
      {R"(type="randomsv" rts="1" changes="3" dt="0.5" tbc="1")", 100.0f, 1.0f},
      {R"(type="random" changes="3" dt="0.5" tbc="1")", 300.0f, 1.0f},
      {R"(type="randomsv" changes="3" dt="0.5" tbc="1")", 300.0f, 1.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    SeedRand(3);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(std::string(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
        <object id="box" name="box" x="300" y="100" effector="sway"/></Objects><effector name="sway" )") +
                   row.keys + R"( tracks="x" relative="1" minmax="20,21" sminmax="100,100"/></room>)"),
              0);
    TObject* box = Object("box");
    TEffector* effector = box->GetEffector();
    ASSERT_NE(effector, nullptr);
    if (row.stopAt > 0.0f) {
      mRunner->RunSeconds(row.stopAt);
      box->StopEffector();
    }
    const std::vector<float> first = effector->mTracks[kEffTrackX].mTrack.mValues;
    int frames = 0;
    while (effector->mTracks[kEffTrackX].mTrack.mValues == first && frames < 600) {
      mRunner->RunFrames(1);
      ++frames;
    }
    ASSERT_LT(frames, 600);
    const float now = box->mX;  // where the room showed the object when the sequence was drawn
    EXPECT_GT(std::fabs(now - row.back), 4.0f);
    // Holding the next sequence's first move.
    mRunner->RunSeconds(row.stopAt > 0.0f ? 0.75f : 0.26f);
    EXPECT_GE(box->mX, now + 20.0f - 1e-3f);
    EXPECT_LE(box->mX, now + 21.0f + 1e-3f);
    EXPECT_TRUE(IsRed(Pixel(static_cast<int>(box->mX) + 2, 110)));
    EXPECT_FALSE(IsRed(Pixel(static_cast<int>(row.back + 20.5f) + 2, 110)));
  }
}

// Two effectors of one name: the object runs the last one. The first would slide it to the
// right, the last slides it down, and down it goes.
TEST_F(TEffectorRoomTest, OfTwoEffectorsOfOneNameTheLastDrivesTheObject) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="box" name="box" x="100" y="100" effector="e"/></Objects>
      <effector name="e" loop="1"><key id="x" time="0" value="100"/><key id="x" time="2" value="300"/></effector>
      <effector name="e" loop="1"><key id="y" time="0" value="100"/><key id="y" time="2" value="300"/></effector>
      </room>)"),
            0);
  ASSERT_EQ(Run("wait 1"), 0) << mError;
  EXPECT_FLOAT_EQ(Object("box")->mX, 100.0f);
  EXPECT_NEAR(Object("box")->mY, 199.0f, 1.5f);
  EXPECT_TRUE(IsRed(Pixel(110, 210)));
  EXPECT_FALSE(IsRed(Pixel(210, 110)));
  EXPECT_FALSE(IsRed(Pixel(110, 110)));
  ASSERT_EQ(Run("wait 2"), 0) << mError;
  EXPECT_TRUE(IsRed(Pixel(110, 310)));
  EXPECT_FALSE(IsRed(Pixel(310, 110)));
}

// A repeater starts its shake again while it is still shaking: the shake must go on around the
// same rest position, and a stop brings the object back to where it started.
TEST_F(TEffectorRoomTest, RepeatedShakeKeepsItsRestPosition) {
  WriteSolidImage("textures/box.png", 40, 20, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="box" name="box" x="500" y="300" effector="jolt"/></Objects>
      <effector type="shake" name="jolt"><repeater time="0.37" offset="0.2"/></effector></room>)"),
            0);
  TObject* box = Object("box");
  for (int i = 0; i < 80; ++i) {
    mRunner->RunFrames(7);
    ASSERT_LE(std::fabs(box->mX - 500.0f), 16.0f) << i;
    ASSERT_LE(std::fabs(box->mY - 300.0f), 16.0f) << i;
  }
  ASSERT_NE(box->GetEffector(), nullptr);
  box->GetEffector()->SetRepeater(nullptr);
  box->StopEffector();
  mRunner->RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(box->mX, 500.0f);
  EXPECT_FLOAT_EQ(box->mY, 300.0f);
  EXPECT_TRUE(IsRed(Pixel(501, 301)));
  EXPECT_FALSE(IsRed(Pixel(499, 301)));
}

// A shake without a repeater starts when the room loads, before it is bound to its object: it
// shakes the object where the room puts it, and a stop leaves it there.
TEST_F(TEffectorRoomTest, ShakeStartedAtLoadShakesItsObjectInPlace) {
  WriteSolidImage("textures/box.png", 40, 20, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object id="box" name="box" x="500" y="300" effector="jolt"/></Objects>
      <effector type="shake" name="jolt"/></room>)"),
            0);
  TObject* box = Object("box");
  bool moved = false;
  for (int i = 0; i < 60; ++i) {
    mRunner->RunFrames(3);
    ASSERT_LE(std::fabs(box->mX - 500.0f), 16.0f) << i;
    ASSERT_LE(std::fabs(box->mY - 300.0f), 16.0f) << i;
    moved = moved || box->mX != 500.0f || box->mY != 300.0f;
  }
  EXPECT_TRUE(moved);
  box->StopEffector();
  mRunner->RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(box->mX, 500.0f);
  EXPECT_FLOAT_EQ(box->mY, 300.0f);
  EXPECT_TRUE(IsRed(Pixel(501, 301)));
}

// The shipped main menu room: its keyed, random and shaking effectors move it, and every
// object stays where the room puts it. Expectations come from the room's own keys and ranges: the
// bubble's relative moves sway around where it stands, at times on a move of the sequence before
// (beyond one range), never on a move drawn around a move (within two).
TEST_F(TEffectorRoomTest, ShippedMainMenuRoomMoves) {
  ASSERT_TRUE(CopySampleAssets());
  ASSERT_EQ(mRunner->LoadRoomAsset("mainmenu.xml"), 0);
  TObject* brush = Object("brush");
  TObject* pinwheel = Object("pinwheel_left");
  TObject* pot = Object("pot");
  TObject* bubble = Object("bubble");
  TObject* bucket = Object("bucket");
  ASSERT_TRUE(brush && pinwheel && pot && bubble && bucket);
  ASSERT_TRUE(brush->GetEffector() && pinwheel->GetEffector() && pot->GetEffector() && bubble->GetEffector());
  auto* rock = dynamic_cast<TRandomEffector*>(pot->GetEffector());
  auto* floating = dynamic_cast<TRandomEffector*>(bubble->GetEffector());
  ASSERT_TRUE(rock && floating && dynamic_cast<TShakeEffector*>(bucket->GetEffector()));
  ASSERT_TRUE(floating->mRelative);
  // The rate of a keyed track over its first segment.
  auto rate = [](TEffector* e, int track) {
    const TKeyframeTrack& t = e->mTracks[track].mTrack;
    return t.mValues.size() < 2 ? 0.0f : (t.mValues[1] - t.mValues[0]) / (t.mTimes[1] - t.mTimes[0]);
  };
  const float brushStart = brush->GetEffector()->mTracks[kEffTrackX].mTrack.mValues[0];
  const float brushRate = rate(brush->GetEffector(), kEffTrackX);
  const float spinRate = rate(pinwheel->GetEffector(), kEffTrackAngle);
  ASSERT_NE(brushRate, 0.0f);
  ASSERT_NE(spinRate, 0.0f);
  const float brushY = brush->mY, bubbleX = bubble->mX, bubbleY = bubble->mY;
  const float bucketX = bucket->mX, bucketY = bucket->mY;

  ASSERT_EQ(Run("wait 1"), 0);
  const float brushX = brush->mX;
  EXPECT_NEAR(brushX, brushStart + brushRate * 59.0f / 60.0f, 0.5f);  // x shows the step before
  EXPECT_NEAR(pinwheel->mAngle, spinRate, 0.01f);
  SDL_Surface* before = mRunner->Capture();
  ASSERT_EQ(Run("wait 1"), 0);
  SDL_Surface* after = mRunner->Capture();
  ASSERT_TRUE(before && after);
  EXPECT_NE(std::memcmp(before->pixels, after->pixels, static_cast<size_t>(before->pitch) * before->h), 0);
  SDL_FreeSurface(before);
  SDL_FreeSurface(after);
  EXPECT_NEAR(brush->mX - brushX, brushRate, 0.5f);
  EXPECT_FLOAT_EQ(brush->mY, brushY);
  const std::pair<float, float> sway = floating->mRanges.at(0);
  const std::pair<float, float> tilt = rock->mRanges.at(0);
  bool bucketMoved = false, bubbleBeyondOneRange = false;
  for (int i = 0; i < 40; ++i) {
    mRunner->RunFrames(15);
    EXPECT_GE(bubble->mY, bubbleY + 2.0f * sway.first - 0.01f);
    EXPECT_LE(bubble->mY, bubbleY + 2.0f * sway.second + 0.01f);
    if (bubble->mY < bubbleY + sway.first - 0.01f || bubble->mY > bubbleY + sway.second + 0.01f)
      bubbleBeyondOneRange = true;
    EXPECT_FLOAT_EQ(bubble->mX, bubbleX);
    EXPECT_GE(pot->mAngle, tilt.first - 1e-4f);
    EXPECT_LE(pot->mAngle, tilt.second + 1e-4f);
    EXPECT_LE(std::fabs(bucket->mX - bucketX), 16.0f);
    EXPECT_LE(std::fabs(bucket->mY - bucketY), 16.0f);
    if (bucket->mX != bucketX || bucket->mY != bucketY) bucketMoved = true;
  }
  EXPECT_TRUE(bucketMoved);
  EXPECT_TRUE(bubbleBeyondOneRange);
}

// A random effector makes every change it asks for: one start key and two keys a change on each
// track. Only where the random effectors of a description would hold more keys than memory holds
// for a description of its size (a budget of a million keys a sequence, and one more for each
// byte of the description) are the largest cut, and then every object's copy of one effector
// takes its share of that one budget: the room loads and plays in little memory however many
// objects name the effector. A small effector beside them keeps every change.
TEST_F(TEffectorRoomTest, RandomEffectorsOfADescriptionMakeEveryChangeUpToOneKeyBudget) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  struct Row {
    const char* tracks;
    const char* changes;
    int objects;  // naming the effector, each with a copy of its own
    size_t keys;  // on each listed track of each copy; 0: cut to a share of the budget
  };
  const Row rows[] = {
      {"a", "3", 1, 7},
      {"a", "1001", 1, 2003},
      {"a", "5000", 1, 10001},
      {"x,y", "200000", 1, 400001},
      {"a", "5000", 20, 10001},
      {"a", "4000", 100, 8001},
      {"a", "2000000000", 1, 0},
      {"x,y,a", "400000", 1, 0},
      {"x,y", "200000", 20, 0},
      {"a", "2000000000", 20, 0},
      {"a", "2000000000", 100, 0},
  };
  for (const Row& row : rows) {
    const std::string what = std::string(row.tracks) + " " + row.changes + " x" + std::to_string(row.objects);
    SCOPED_TRACE(what);
    std::string objects = R"(<object id="calm" name="box" x="10" y="10" effector="sway"/>)";
    for (int i = 0; i < row.objects; ++i)
      objects +=
          "<object id=\"box" + std::to_string(i) + "\" name=\"box\" x=\"100\" y=\"100\" effector=\"rock\"/>";
    const std::string room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>)" + objects +
                             "</Objects><effector type=\"random\" name=\"rock\" tracks=\"" + row.tracks +
                             "\" minmax=\"-1,1;-1,1;-1,1\" changes=\"" + row.changes +
                             "\" dt=\"0.001\"/><effector type=\"random\" name=\"sway\" tracks=\"y\" "
                             "minmax=\"-1,1\" changes=\"3\" dt=\"0.2\"/></room>";
    std::vector<std::string> ids;
    for (const char* p = row.tracks; *p; ++p)
      if (*p != ',') ids.emplace_back(1, *p);
    // Run in a child that may grow by 100 MB: a copy's own budget of a million keys would take
    // 8 MB and more for each object.
    const bool ok = memorylimit::RunInChild(
        [&] {
          if (Load(room) != 0 || Run("wait 0.5") != 0) return false;
          bool good = true;
          auto check = [&good, &what](bool holds, const std::string& why) {
            if (!holds) std::fprintf(stderr, "%s: %s\n", what.c_str(), why.c_str());
            good = good && holds;
          };
          const TEffector* calm = Object("calm")->GetEffector();
          check(calm && calm->mTracks[kEffTrackY].mTrack.mValues.size() == 7u, "the small effector was cut");
          const size_t budget = 1000000 + room.size();
          const size_t fair = 1000000 / (static_cast<size_t>(row.objects) * ids.size());
          size_t total = 7;
          for (int i = 0; i < row.objects; ++i) {
            const TEffector* bound = Object("box" + std::to_string(i))->GetEffector();
            if (!bound) return false;
            for (const std::string& id : ids) {
              const size_t keys = bound->mTracks[EffectorTrackIndex(id)].mTrack.mValues.size();
              total += keys;
              if (row.keys) {
                check(keys == row.keys, "copy " + std::to_string(i) + " holds " + std::to_string(keys));
              } else {
                check(keys + 2 >= fair && keys <= budget, "copy " + std::to_string(i) + " holds " +
                                                              std::to_string(keys) + " of a share of " +
                                                              std::to_string(fair));
              }
            }
          }
          check(total <= budget, "the copies hold " + std::to_string(total) + " keys");
          return good;
        },
        size_t{100} << 20, memorylimit::CpuSeconds(60));
    EXPECT_TRUE(ok);
  }
}

// Every object that names an effector runs a copy of its own, and the copies share the keys that
// none of them changes: 2,000 objects naming one effector of 2,000 keys hold those keys once (a
// copy of its own each would take 32 MB), and each object moves as the keys say. A change to one
// copy reaches no other: the copies of a random effector each draw a sequence of their own, and
// each throws every key away (those it shares too) when its own sequence ends, at its own time.
TEST_F(TEffectorRoomTest, CopiesOfAnEffectorShareTheKeysNoneOfThemChanges) {
  WriteSolidImage("textures/box.png", 4, 4, {255, 0, 0, 255});
  const int kObjects = 2000, kKeys = 2000, kDrifting = 20;
  std::string room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>)";
  for (int i = 0; i < kObjects; ++i)
    room += "<object id=\"w" + std::to_string(i) + "\" name=\"box\" x=\"0\" y=\"" + std::to_string(i % 700) +
            "\" effector=\"walk\"/>";
  for (int i = 0; i < kDrifting; ++i)
    room += "<object id=\"d" + std::to_string(i) + "\" name=\"box\" x=\"0\" y=\"400\" effector=\"drift\"/>";
  // "walk" zigzags between 0 and 300 once a second; "drift" walks the same way and floats on y,
  // three moves of 0.1 to 0.4 s each.
  std::string keys;
  for (int k = 0; k < kKeys; ++k)
    keys += "<key id=\"x\" time=\"" + std::to_string(k) + "\" value=\"" + (k % 2 ? "300" : "0") + "\"/>";
  room += "</Objects><effector name=\"walk\" loop=\"1\">" + keys +
          "</effector><effector type=\"random\" name=\"drift\" tracks=\"y\" minmax=\"0,300\" changes=\"3\" "
          "dt=\"0.1\" dtd=\"0.3\" loop=\"1\">" +
          keys + "</effector></room>";
  const bool ok = memorylimit::RunInChild(
      [&] {
        if (Load(room) != 0 || Run("wait 0.5") != 0) return false;
        bool good = true;
        auto check = [&good](bool holds, const std::string& why) {
          if (!holds) std::fprintf(stderr, "%s\n", why.c_str());
          good = good && holds;
        };
        // x shows the value of one step before: 300 x 29/60.
        for (int i = 0; i < kObjects; ++i) {
          TObject* walker = Object("w" + std::to_string(i));
          check(walker && std::fabs(walker->mX - 145.0f) < 0.01f,
                "w" + std::to_string(i) + " stands elsewhere");
        }
        std::vector<std::vector<float>> drawn;
        int walking = 0, redrawn = 0;
        for (int i = 0; i < kDrifting; ++i) {
          const std::string id = "d" + std::to_string(i);
          TObject* drifter = Object(id);
          const TEffector* copy = drifter ? drifter->GetEffector() : nullptr;
          if (!copy) return false;
          const size_t xKeys = copy->mTracks[kEffTrackX].mTrack.mValues.size();
          if (xKeys == static_cast<size_t>(kKeys)) {
            ++walking;
            check(std::fabs(drifter->mX - 145.0f) < 0.01f, id + " left the walk");
          } else {
            ++redrawn;
            check(xKeys == 0, id + " holds " + std::to_string(xKeys) + " keys on x");
          }
          drawn.push_back(copy->mTracks[kEffTrackY].mTrack.mValues);
          check(drawn.back().size() == 7u,
                id + " holds " + std::to_string(drawn.back().size()) + " keys on y");
        }
        check(walking > 0 && redrawn > 0,
              "walking " + std::to_string(walking) + ", redrawn " + std::to_string(redrawn));
        std::sort(drawn.begin(), drawn.end());
        check(std::unique(drawn.begin(), drawn.end()) == drawn.end(), "two copies drew the same sequence");
        return good;
      },
      size_t{24} << 20, memorylimit::CpuSeconds(60));
  EXPECT_TRUE(ok);
}

// A copy that draws onto keys it shares draws onto keys of its own: three objects name a random
// effector that keys x itself (a slide from 50 to 60) and draws its three moves on x after it.
// Each copy holds the slide and the seven keys of its own sequence, whatever the others drew.
TEST_F(TEffectorRoomTest, ACopyDrawingOntoTheKeysItSharesChangesNoOtherCopy) {
  WriteSolidImage("textures/box.png", 4, 4, {255, 0, 0, 255});
  std::string room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>)";
  for (int i = 0; i < 3; ++i)
    room += "<object id=\"d" + std::to_string(i) + "\" name=\"box\" x=\"0\" y=\"100\" effector=\"sway\"/>";
  room +=
      R"(</Objects><effector type="random" name="sway" tracks="x" minmax="100,300" changes="3" dt="0.1" dtd="0.3"
      regen="0"><key id="x" time="0" value="50"/><key id="x" time="1" value="60"/></effector></room>)";
  ASSERT_EQ(Load(room), 0);
  std::vector<std::vector<float>> drawn;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TEffector* copy = Object("d" + std::to_string(i))->GetEffector();
    ASSERT_NE(copy, nullptr);
    const std::vector<float>& values = copy->mTracks[kEffTrackX].mTrack.mValues;
    ASSERT_EQ(values.size(), 9u);
    EXPECT_EQ(values[0], 50.0f);
    EXPECT_EQ(values[1], 60.0f);
    drawn.emplace_back(values.begin() + 2, values.end());
  }
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end()) << "two copies drew the same sequence";
}

// The key budget of a description's random effectors counts the bytes of the room file and of
// every animation file it lists: a sequence that fits only with the animation files' bytes
// makes every change; one past them, or one whose animation file is missing, is cut.
TEST_F(TEffectorRoomTest, RandomKeyBudgetCountsTheAnimationFilesBytes) {
  WriteSolidImage("textures/box.png", 4, 4, {255, 0, 0, 255});
  // Each animation file holds a 60,000-byte text and nothing else.
  const std::string pad(60000, 'p');
  WriteText("assets/anim/pad1.xml", "<anim pad=\"" + pad + "\"/>");
  WriteText("assets/anim/pad2.xml", "<anim pad=\"" + pad + "\"/>");
  struct Row {
    const char* animfiles;
    int changes;  // 2 x changes + 1 keys asked
    bool whole;   // every change made; else cut to the budget
  } rows[] = {
      {"anim/pad1.xml", 520000, true},  // within a million keys, the room's and the file's bytes
      {"anim/pad1.xml,anim/missing.xml", 540000, false},
      {"anim/pad1.xml,anim/pad2.xml", 540000, true},  // both files count
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.animfiles) + " " + std::to_string(row.changes));
    const std::string room = std::string(R"(<room><Common name="hall" StopPrevMusic="0" animfiles=")") +
                             row.animfiles + R"("/><Objects><object id="box" name="box" x="100" y="100" )" +
                             R"(effector="rock"/></Objects><effector type="random" name="rock" tracks="a" )" +
                             R"(minmax="-1,1" dt="0.001" changes=")" + std::to_string(row.changes) +
                             R"("/></room>)";
    ASSERT_EQ(Load(room), 0);
    const TEffector* rock = Object("box")->GetEffector();
    ASSERT_NE(rock, nullptr);
    const size_t asked = 2 * static_cast<size_t>(row.changes) + 1;
    const size_t keys = rock->mTracks[kEffTrackAngle].mTrack.mValues.size();
    if (row.whole) {
      EXPECT_EQ(keys, asked);
    } else {
      EXPECT_LT(keys, asked);
      EXPECT_GT(keys, size_t{1000000});
    }
  }
}

// Copies that load the keys they were saved with share them again: 1,000 objects naming one
// effector of 2,000 keys, saved and loaded back, hold those keys once, as they did before the
// save (a list of its own for each copy would keep 16 MB more for the rest of the visit), and
// each stands where it stood when the state was saved.
TEST_F(TEffectorRoomTest, CopiesLoadedFromASavedStateShareTheirKeysAgain) {
  WriteSolidImage("textures/box.png", 4, 4, {255, 0, 0, 255});
  const int kObjects = 1000, kKeys = 2000;
  std::string room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>)";
  for (int i = 0; i < kObjects; ++i)
    room += "<object id=\"w" + std::to_string(i) + "\" name=\"box\" x=\"0\" y=\"" + std::to_string(i % 700) +
            "\" effector=\"walk\"/>";
  room += "</Objects><effector name=\"walk\" loop=\"1\">";
  for (int k = 0; k < kKeys; ++k)
    room += "<key id=\"x\" time=\"" + std::to_string(k) + "\" value=\"" + (k % 2 ? "300" : "0") + "\"/>";
  room += "</effector></room>";
  ASSERT_EQ(Load(room), 0);
  ASSERT_EQ(Run("wait 0.5\nsave s.bin\nwait 0.25"), 0) << mError;
  const size_t before = memorylimit::HeapBytesInUse();
  ASSERT_EQ(Run("load s.bin"), 0) << mError;
  const size_t after = memorylimit::HeapBytesInUse();
  EXPECT_TRUE(HasLine("state loaded ok"));
  const size_t kept = after > before ? after - before : 0;
  EXPECT_LT(kept, size_t{4} << 20) << kept << " bytes more after loading";
  for (const int i : {0, kObjects / 2, kObjects - 1}) {
    TObject* walker = Object("w" + std::to_string(i));
    ASSERT_NE(walker, nullptr);
    EXPECT_NEAR(walker->mX, 145.0f, 0.15f) << i;
  }
}

// A saved state is as large as the room makes it: every object's copy of an effector writes
// its keys, so 4,000 objects naming one effector of 4,000 keys save 129 MB. room_play loads any
// state the engine's buffer holds, past the 64 MB it once stopped at: here a room's state with
// 64 MB of bytes after it (which no reader reads), each copy given back its own keys and time.
TEST_F(TEffectorRoomTest, SavedStatePastSixtyFourMegabytesLoadsBack) {
  WriteSolidImage("textures/box.png", 4, 4, {255, 0, 0, 255});
  std::string room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>)";
  for (int i = 0; i < 3; ++i) {
    room += "<object id=\"w" + std::to_string(i) + "\" name=\"box\" x=\"0\" y=\"100\" effector=\"walk\"/>";
    room += "<object id=\"d" + std::to_string(i) + "\" name=\"box\" x=\"0\" y=\"400\" effector=\"drift\"/>";
  }
  room += R"(</Objects><effector name="walk" loop="1"><key id="x" time="0" value="0"/>
      <key id="x" time="4" value="400"/></effector><effector type="random" name="drift" tracks="y" minmax="0,300"
      changes="3" dt="1" dtd="1" regen="0"/></room>)";
  ASSERT_EQ(Load(room), 0);
  ASSERT_EQ(Run("wait 0.5\nsave s.bin"), 0) << mError;
  std::vector<float> walked, drifted;
  std::vector<std::vector<float>> drawn;
  for (int i = 0; i < 3; ++i) {
    walked.push_back(Object("w" + std::to_string(i))->mX);
    drifted.push_back(Object("d" + std::to_string(i))->mY);
    drawn.push_back(Object("d" + std::to_string(i))->GetEffector()->mTracks[kEffTrackY].mTrack.mTimes);
  }
  {
    // The saved-file layout: the check value of the data, then the data; the zeros after the
    // state are left to the file system (a file extended past its end reads as zeros).
    std::string file = ReadFileBytes((mWork / "s.bin").string());
    ASSERT_GT(file.size(), 4u);
    const size_t kZeros = size_t{64} << 20;
    uint32_t check = Crc32Update(0, reinterpret_cast<const uint8_t*>(file.data()) + 4, file.size() - 4);
    const std::vector<uint8_t> zeros(size_t{1} << 20, 0);
    for (size_t done = 0; done < kZeros; done += zeros.size())
      check = Crc32Update(check, zeros.data(), zeros.size());
    for (size_t i = 0; i < 4; ++i) file[i] = static_cast<char>(check >> (8 * i));
    WriteFileBytes((mWork / "big.bin").string(), file);
    std::filesystem::resize_file(mWork / "big.bin", file.size() + kZeros);
  }
  ASSERT_EQ(Run("wait 1\nload big.bin"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  std::remove((mWork / "big.bin").string().c_str());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Object("w" + std::to_string(i))->mX, walked[static_cast<size_t>(i)], 0.15f);
    EXPECT_NEAR(Object("d" + std::to_string(i))->mY, drifted[static_cast<size_t>(i)], 0.15f);
    const std::vector<float>& times =
        Object("d" + std::to_string(i))->GetEffector()->mTracks[kEffTrackY].mTrack.mTimes;
    ASSERT_EQ(times.size(), drawn[static_cast<size_t>(i)].size());
    for (size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(times[k], drawn[static_cast<size_t>(i)][k], 0.001f);
  }
  EXPECT_NE(drawn[0], drawn[1]);
}

// Every object that names a trajectory effector runs a copy of its own, and the copies share the
// paths they walk and the splines worked out from them; effectors that name one file of paths
// (placed alike) share what they read of it, however each spells its name. 400 objects on a path
// of 20,000 points (a 560 KB file) hold it once, whether they name one effector or each its own
// (a reading of its own for each took half a gigabyte). Each walks the path as the file gives
// it, on its own: one that stops stays where it stopped while the others go on.
TEST_F(TEffectorRoomTest, TrajectoryEffectorsAndTheirCopiesShareTheirPaths) {
  const int kPoints = 20000;
  TTrajectory line;
  line.mName = "line";
  for (int i = 0; i < kPoints; ++i) {
    TTrajectoryPoint p;
    p.x = i;
    p.y = 200;
    p.length = i + 1 < kPoints ? 1.0f : 0.0f;
    line.mPoints.push_back(p);
  }
  WriteText("assets/line.dat", SerializeTrajectories({&line}));
  struct Row {
    int effectors;  // each naming the file
    int objects;    // naming each effector
    const char* placing;
    bool spelledApart;  // effector e names the file as "./" e times and "line.dat"
  } rows[] = {{1, 400, "", false},
              {400, 1, "", false},
              {20, 20, R"( normalize="1" x="0" y="200")", false},
              {400, 1, "", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.effectors) + " x" + std::to_string(row.objects) + row.placing +
                 (row.spelledApart ? " spelled apart" : ""));
    std::string room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>)";
    for (int e = 0; e < row.effectors; ++e)
      for (int i = 0; i < row.objects; ++i)
        room += "<object id=\"t" + std::to_string(e * row.objects + i) +
                "\" x=\"0\" y=\"0\" w=\"4\" h=\"4\" " + "effector=\"walk" + std::to_string(e) + "\"/>";
    room += "</Objects>";
    // 19,999 along the path in 100 s: 200 a second.
    for (int e = 0; e < row.effectors; ++e) {
      std::string file = "line.dat";
      for (int i = 0; row.spelledApart && i < e; ++i) file = "./" + file;
      room += "<effector type=\"trajectory\" name=\"walk" + std::to_string(e) + "\" trajfile=\"" + file +
              "\" time=\"100\" calc_angle=\"0\"" + row.placing + "/>";
    }
    room += "</room>";
    const int objects = row.effectors * row.objects;
    const bool ok = memorylimit::RunInChild(
        [&] {
          if (Load(room) != 0 || Run("wait 0.1") != 0) return false;
          bool good = true;
          auto at = [&good, this](int i, float x) {
            TObject* object = Object("t" + std::to_string(i));
            if (object && std::fabs(object->mX - x) < 0.05f && object->mY == 200.0f) return;
            std::fprintf(stderr, "t%d at %g, %g\n", i, object ? object->mX : -1.0f,
                         object ? object->mY : -1.0f);
            good = false;
          };
          for (int i = 0; i < objects; ++i) at(i, 20.0f);
          Object("t0")->StopEffector();
          if (Run("wait 0.1") != 0) return false;
          at(0, 20.0f);
          for (int i = 1; i < objects; ++i) at(i, 40.0f);
          return good;
        },
        size_t{48} << 20, memorylimit::CpuSeconds(60));
    EXPECT_TRUE(ok);
  }
}

// A random effector may list one track many times, and every listed track takes a start key
// before any change: the key budget of the description holds those keys too. A sequence whose
// share of the budget is smaller than its list keeps the first tracks its share holds, without
// changes; one within the budget keeps every listed track and every change. The copies share
// the lists and ranges the description gives.
TEST_F(TEffectorRoomTest, RandomEffectorsListingTracksThousandsOfTimesKeepToTheKeyBudget) {
  WriteSolidImage("textures/box.png", 4, 4, {255, 0, 0, 255});
  struct Row {
    int listed;   // times "y" is listed
    int ranges;   // "minmax" pairs
    int objects;  // naming the effector, each with a copy of its own
    bool whole;   // every listed track and change kept
  } rows[] = {{2000, 2000, 100, true}, {2000, 2000, 800, false}, {1, 50000, 400, true}};
  for (const Row& row : rows) {
    const std::string what =
        std::to_string(row.listed) + " " + std::to_string(row.ranges) + " x" + std::to_string(row.objects);
    SCOPED_TRACE(what);
    std::string tracks = "y", ranges = "-1,1";
    for (int i = 1; i < row.listed; ++i) tracks += ",y";
    for (int i = 1; i < row.ranges; ++i) ranges += ";-1,1";
    std::string room = R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>)";
    for (int i = 0; i < row.objects; ++i)
      room +=
          "<object id=\"b" + std::to_string(i) + "\" name=\"box\" x=\"100\" y=\"100\" effector=\"rock\"/>";
    room += R"(</Objects><effector type="random" name="rock" tracks=")" + tracks + R"(" minmax=")" + ranges +
            R"(" changes="1" dt="0.5"/></room>)";
    // A copy's own start keys, values, lists and ranges for every listed track took 100 MB and
    // more.
    const bool ok = memorylimit::RunInChild(
        [&] {
          if (Load(room) != 0 || Run("wait 0.1") != 0) return false;
          const size_t budget = 1000000 + room.size();
          size_t total = 0;
          for (int i = 0; i < row.objects; ++i) {
            auto* copy = dynamic_cast<const TRandomEffector*>(Object("b" + std::to_string(i))->GetEffector());
            if (!copy) return false;
            const size_t keys = copy->mTracks[kEffTrackY].mTrack.mValues.size();
            const size_t listed = copy->mTracksList.size();
            total += keys;
            // A start key for each listed track, two more for each of its changes.
            const bool whole = listed == static_cast<size_t>(row.listed) && keys == 3 * listed;
            const bool cut = listed < static_cast<size_t>(row.listed) && listed > 0 && keys == listed &&
                             copy->mStartValues.size() == listed;
            if (row.whole ? !whole : !cut) {
              std::fprintf(stderr, "%s: copy %d lists %zu tracks and holds %zu keys\n", what.c_str(), i,
                           listed, keys);
              return false;
            }
          }
          if (total > budget) std::fprintf(stderr, "%s: %zu keys in all\n", what.c_str(), total);
          return total <= budget;
        },
        size_t{64} << 20, memorylimit::CpuSeconds(60));
    EXPECT_TRUE(ok);
  }
}

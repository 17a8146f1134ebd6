// Texture windows, stretch, spin, focus and flicker, cloud layers and the particle emitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Random.h"
#include "scene/kinds/KindsTestSupport.h"
#include "scene/kinds/TCloudsObject.h"
#include "scene/kinds/TFlexObjects.h"
#include "graphics/StaticImage.h"
#include "graphics/TParticleSystem.h"
#include "scene/kinds/TParticleObject.h"
#include "scene/kinds/TUVObjects.h"

namespace {

using kindtest::Load;
using kindtest::Step;

// ---- texture windows ----

TEST(UVWindow, CutsAtWholeCoordinatesAndPlacesThePiecesEdgeToEdge) {
  // The window 0.25..1.25 crosses the whole coordinate 1, so it is cut into two cells, 0.25..1 and
  // 1..1.25.
  auto uv = Load<TUVObject>(R"(<object u1="0.25" u2="1.25"/>)");
  std::vector<UVCell> cells = uv->CutCells();
  ASSERT_EQ(cells.size(), 2u);
  // From the checks below, 100 and 40 size the source: piece 0 takes 0.25 * 100 = 25 onward, 75
  // wide, at x 10. Piece 1 takes 0..25 and sits at 10 + 75 = 85, so the two pieces meet edge to
  // edge.
  std::vector<UVPiece> pieces = uv->PlaceCells(cells, 100.0f, 40.0f, 10.0f, 20.0f, 0.0f);
  EXPECT_FLOAT_EQ(pieces[0].mSrcX, 25.0f);
  EXPECT_FLOAT_EQ(pieces[0].mSrcW, 75.0f);
  EXPECT_FLOAT_EQ(pieces[0].mX, 10.0f);
  EXPECT_FLOAT_EQ(pieces[1].mSrcX, 0.0f);
  EXPECT_FLOAT_EQ(pieces[1].mSrcW, 25.0f);
  EXPECT_FLOAT_EQ(pieces[1].mX, 85.0f);
  EXPECT_FLOAT_EQ(pieces[1].mSrcH, 40.0f);

  // Each case pairs a window with its cell count. The defaults give one cell, and u2 = 2 with v2 =
  // 3 gives 2 x 3 = 6. Empty or reversed windows give none, and -1.5..0.5 gives -1.5..-1, -1..0
  // and 0..0.5.
  struct Case {
    const char* xml;
    size_t cells;
  } cases[] = {{R"(<object/>)", 1},
               {R"(<object u2="2"/>)", 2},
               {R"(<object u2="2" v2="3"/>)", 6},
               {R"(<object u1="1" u2="1"/>)", 0},
               {R"(<object u1="2" u2="1"/>)", 0},
               {R"(<object u1="0.0000004" u2="1.0000004"/>)", 1},  // no sliver cell
               {R"(<object u1="-1.5" u2="0.5"/>)", 3}};
  // The xml goes into the failure message, so a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(Load<TUVObject>(c.xml)->CutCells().size(), c.cells) << c.xml;
}

TEST(UVWindow, HugeWindowsEndTheirCuttingAndCutOnlyTheCellsTheirReachWants) {
  // Past 2^24 adding 1 changes nothing: the cutting ends there, the last cell running on to the
  // window's end (without the end it would never finish).
  auto far = Load<TUVObject>(R"(<object u1="33554432" u2="33554440"/>)");
  std::vector<UVCell> one = far->CutCells();
  ASSERT_EQ(one.size(), 1u);
  // Both ends come back exactly as loaded, so the one cell spans the whole far window.
  EXPECT_FLOAT_EQ(one[0].mUa, 33554432.0f);
  EXPECT_FLOAT_EQ(one[0].mUb, 33554440.0f);

  // The window is a billion cells wide and a million tall, too many to cut in whole. A reach keeps
  // only the cells that overlap it.
  auto wide = Load<TUVObject>(R"(<object u2="1000000000" v2="1000000"/>)");
  struct Case {
    double uLo, uHi, vLo, vHi;
    size_t cells;
    float firstU, lastUb;
  } cases[] = {
      {500000.5, 500002.0, 0.0, 0.5, 3, 500000.0f, 500003.0f},          // every cell reaching the range
      {16777214.0, 16777300.0, 0.0, 0.5, 4, 16777213.0f, 1000000000.0f},  // on to the end past 2^24
      {-5.0, -1.0, 0.0, 0.5, 0, 0.0f, 0.0f},                            // before the window
  };
  // In the first row, 500000.5..500002 touches the cells starting at 500000, 500001 and 500002, so
  // there are three cells and the last ends at 500003.
  for (const Case& c : cases) {
    UVReach reach;
    // The comma operator sets all four bounds of the reach in one statement.
    reach.mULo = c.uLo, reach.mUHi = c.uHi, reach.mVLo = c.vLo, reach.mVHi = c.vHi;
    std::vector<UVCell> cells = wide->CutCells(reach);
    ASSERT_EQ(cells.size(), c.cells) << c.uLo;
    // A reach wholly before the window yields no cells, so there are no ends to compare.
    if (cells.empty()) continue;
    EXPECT_FLOAT_EQ(cells.front().mUa, c.firstU) << c.uLo;
    EXPECT_FLOAT_EQ(cells.back().mUb, c.lastUb) << c.uLo;
  }
  // The whole window is bounded, the first cells in cell order kept.
  std::vector<UVCell> whole = wide->CutCells();
  // Without a reach, the count is capped at kWholeWindowCells. A first cell at 0 shows that the
  // kept cells are the earliest in cell order.
  EXPECT_EQ(whole.size(), UVReach::kWholeWindowCells);
  EXPECT_FLOAT_EQ(whole.front().mUa, 0.0f);
}

TEST(UVSpin, WaitsItsStartDelayThenScrollsOneHeightPerCycle) {
  // stime holds the scroll back 2 s, and time is the length of one full cycle.
  auto spin = Load<TUVSpinObject>(R"(<object stime="2" time="4"/>)");
  Step(*spin, 1.9f);
  EXPECT_FLOAT_EQ(spin->mV1, 0.0f);
  // 4 s in all is 2 s into a 4 s cycle, so mV1 is at 0.5.
  Step(*spin, 2.1f);  // 4 s: halfway through the first cycle
  EXPECT_NEAR(spin->mV1, 0.5f, 0.02f);
  // With asc="0" the scroll runs the other way. After 1 s of a 4 s cycle, mV1 is -0.25 and mV2 is
  // -0.25 + 1 = 0.75, so the window stays one height tall.
  auto down = Load<TUVSpinObject>(R"(<object time="4" asc="0"/>)");
  Step(*down, 1.0f);
  EXPECT_NEAR(down->mV1, -0.25f, 0.02f);
  EXPECT_NEAR(down->mV2, 0.75f, 0.02f);
}

// ---- stretch, spin, focus, flicker ----

TEST(Focuser, FadesInOutAndInAgainAndCatchesThePointerWhileShowing) {
  // Before its first activation the focuser is fully transparent and catches no point. After
  // fading in, it catches even 5000, 5000, so catching follows showing rather than position.
  auto focus = Load<TFocuserObject>(R"(<object alpha="0.6" time="1"/>)");
  EXPECT_FLOAT_EQ(focus->mAlpha, 0.0f);
  EXPECT_FALSE(focus->ContainsPoint(5000, 5000));
  focus->Activate(0, 0, 0);
  Step(*focus, 1.1f);
  EXPECT_NEAR(focus->mAlpha, 0.6f, 0.001f);
  EXPECT_TRUE(focus->ContainsPoint(5000, 5000));
  // A second activation fades out: 0.5 s of the 1 s fade takes 0.6 down to 0.3.
  focus->Activate(0, 0, 0);
  Step(*focus, 0.5f);
  EXPECT_NEAR(focus->mAlpha, 0.3f, 0.02f);
  // The state is saved mid-fade. A fresh object with the same keys must carry on the fade out from
  // the restored bytes.
  std::vector<uint8_t> bytes = kindtest::Saved(*focus);
  auto copy = Load<TFocuserObject>(R"(<object alpha="0.6" time="1"/>)");
  ASSERT_TRUE(kindtest::Restore(*copy, bytes));
  Step(*copy, 1.1f);
  EXPECT_NEAR(copy->mAlpha, 0.0f, 0.001f);  // the restored fade runs on down
  // 0.6 s more completes the fade out, and a third activation fades in again.
  Step(*focus, 0.6f);
  focus->Activate(0, 0, 0);
  Step(*focus, 1.1f);
  EXPECT_NEAR(focus->mAlpha, 0.6f, 0.001f);
}

TEST(Light, PicksALowTargetFromHighAlphaAndAHighOneFromLow) {
  // Seeding makes the random targets repeatable.
  SeedRand(1);
  // From alpha 1 the target is checked within 0.4..0.6, the lowest third of mina..maxa. From 0.2
  // it is checked within the top third, 0.8..1.
  auto light = Load<TLightObject>(R"(<object alpha="1" mina="0.4" maxa="1"/>)");
  EXPECT_GE(light->mTarget, 0.4f);
  EXPECT_LE(light->mTarget, 0.6f);
  auto dim = Load<TLightObject>(R"(<object alpha="0.2" mina="0.4" maxa="1"/>)");
  EXPECT_GE(dim->mTarget, 0.8f);
  EXPECT_LE(dim->mTarget, 1.0f);
  // Across many updates and new targets, alpha never leaves 0..1.
  for (int i = 0; i < 600; ++i) {
    light->Update(kindtest::kStep);
    ASSERT_GE(light->mAlpha, 0.0f);
    ASSERT_LE(light->mAlpha, 1.0f);
  }
}

TEST(Light, SegmentsOfNoLengthJumpWithoutDividingByZero) {
  SeedRand(1);
  // "mint" = "maxt" = 0 makes every segment 0 s long: no division, the target at once.
  auto light = Load<TLightObject>(R"(<object alpha="1" mint="0" maxt="0"/>)");
  // Loading already picks the first segment, so speed and acceleration must be finite before any
  // update.
  EXPECT_TRUE(std::isfinite(light->mSpeed));
  EXPECT_TRUE(std::isfinite(light->mAccel));
  float target = light->mTarget;
  // One update lands alpha exactly on the target.
  light->Update(kindtest::kStep);
  EXPECT_FLOAT_EQ(light->mAlpha, target);
  // Each later zero-length segment must also keep speed and acceleration finite.
  for (int i = 0; i < 60; ++i) {
    light->Update(kindtest::kStep);
    ASSERT_TRUE(std::isfinite(light->mSpeed) && std::isfinite(light->mAccel));
  }
}

TEST(Asterix, SpinsOnceActivatedTheOtherWayWhenNotClockwiseAndDeactivatingDoesNotStopIt) {
  // rot_time gives 4 s per full turn, and clockwise="0" turns the angle downward.
  auto star = Load<TAsterixObject>(R"(<object rot_time="4" clockwise="0"/>)");
  // The star is not yet activated, so a second passes with no turn.
  Step(*star, 1.0f);
  EXPECT_FLOAT_EQ(star->mAngle, 0.0f);
  star->Activate(0, 0, 0);
  Step(*star, 1.0f);
  // One second is a quarter turn. Going backward from 0 it wraps to 270 degrees, compared in
  // radians.
  EXPECT_NEAR(star->mAngle, 270.0f * 0.017453292f, 0.02f);
  star->Deactivate(0, 0, 0);
  // After Deactivate it keeps turning another quarter, down to 180 degrees.
  Step(*star, 1.0f);
  EXPECT_NEAR(star->mAngle, 180.0f * 0.017453292f, 0.02f);
  std::vector<uint8_t> bytes = kindtest::Saved(*star);
  // The last saved byte is still 1 after Deactivate, matching the spin going on.
  EXPECT_EQ(bytes.back(), 1);
}

// ---- cloud layers ----

TEST(Clouds, OffsetDropsByOnePictureEachTimeItPassesTheAreaWidth) {
  // The area is 400 wide. Layer 0 moves at +30 px per second and layer 1 at -30.
  auto clouds = Load<TCloudsObject>(R"(<object rect="0,0,400,100" speed="30" speed2="-30"/>)");
  // The pictures are 200 wide, so each wrap moves an offset by 200.
  clouds->mLayers[0].SetTexture(kindtest::MakeSizedTexture(200, 50));
  clouds->mLayers[1].SetTexture(kindtest::MakeSizedTexture(200, 50));
  float highest = 0.0f;
  for (int i = 0; i < 60 * 30; ++i) {
    clouds->Update(kindtest::kStep);
    // A wrap takes one picture off only once the offset passes the area width. So once an offset
    // reaches 200 it cannot fall back under it.
    if (highest >= 200.0f) {
      ASSERT_GE(clouds->mOffset[0], 200.0f) << i;  // once past 200, never below
    }
    highest = std::max(highest, clouds->mOffset[0]);
    if (i == 60 * 7) {
      EXPECT_NEAR(clouds->mOffset[0], 210.5f, 0.5f);  // 7 s: 210 after one wrap at 400
      EXPECT_NEAR(clouds->mOffset[1], 190.0f, 0.5f);  // -210 + 200 = -10 -> wrapped twice
    }
    if (i > 60 * 7) break;
  }
  // The offset never runs more than a step past the 400-wide area.
  EXPECT_LE(highest, 401.0f);
  // A hidden cloud keeps its offsets.
  float kept = clouds->mOffset[0];
  // Hidden, the layer does not move, so the offset keeps its exact value.
  clouds->SetVisible(false);
  Step(*clouds, 1.0f);
  EXPECT_FLOAT_EQ(clouds->mOffset[0], kept);
}

TEST(Clouds, EachUpdateAddsItsWholeStepThenWrapsByOnePictureAtMost) {
  // Area 400 wide, pictures 200 x 50. A step longer than a picture is not cut to its
  // remainder: a layer that leaps ahead of its area stays ahead, its copies covering the area.
  struct Row {
    const char* xml;
    std::vector<float> steps;
    float offset;
  } rows[] = {
      {R"(<object rect="0,0,400,100" speed="30"/>)", {kindtest::kStep, 10.0f}, 300.5f},
      {R"(<object rect="0,0,400,100" speed="30"/>)", {kindtest::kStep, 10.0f, 5.0f}, 250.5f},
      {R"(<object rect="0,0,400,100" speed="30"/>)", {20.0f}, 400.0f},
      {R"(<object rect="0,0,400,100" speed="-30"/>)", {kindtest::kStep, 20.0f}, -200.5f},
      {R"(<object rect="0,0,400,100" speed="30" up="1"/>)", {kindtest::kStep, 10.0f}, 250.5f},
      {R"(<object rect="0,0,400,100" speed="-30" up="1"/>)", {kindtest::kStep, 10.0f}, -200.5f},
      {R"(<object rect="0,0,400,100" speed="100000"/>)", {kindtest::kStep, kindtest::kStep}, 2933.33f},
  };
  for (const Row& row : rows) {
    auto clouds = Load<TCloudsObject>(row.xml);
    clouds->mLayers[0].SetTexture(kindtest::MakeSizedTexture(200, 50));
    // Steps go through Update one at a time, so the wrap is checked after each. In row two, 0.5
    // becomes 300.5 and then 450.5, which is past 400 and drops to 250.5. Row three's single 20 s
    // step reaches 600 and drops only to 400.
    for (float step : row.steps) clouds->Update(step);
    EXPECT_NEAR(clouds->mOffset[0], row.offset, 0.01f) << row.xml << " after " << row.steps.size();
  }
}

TEST(Clouds, ALayerWithoutAPictureStandsStillTheOtherMoves) {
  // Only layer 1 gets a picture.
  auto clouds = Load<TCloudsObject>(R"(<object rect="0,0,400,100" speed="30" speed2="30"/>)");
  clouds->mLayers[1].SetTexture(kindtest::MakeSizedTexture(200, 50));
  Step(*clouds, 1.0f);
  EXPECT_FLOAT_EQ(clouds->mOffset[0], 0.0f);
  EXPECT_NEAR(clouds->mOffset[1], 30.0f, 0.1f);
}

TEST(Clouds, NamesFollowTheFolderRules) {
  // The second argument is the room folder, and both names are read inside it by default.
  auto a = Load<TCloudsObject>(R"(<object rect="0,0,10,10" imgback="b.png" imgclouds="c.png"/>)", "rooms/x/");
  EXPECT_EQ(a->mBackName, "rooms/x/b.png");
  EXPECT_EQ(a->mLayerNames[0], "rooms/x/c.png");
  // With udf="0" the layer name comes from textures/ instead, while the back picture still takes
  // the folder.
  auto b = Load<TCloudsObject>(R"(<object rect="0,0,10,10" imgback="b.png" imgclouds="c.png" udf="0"/>)",
                               "rooms/x/");
  EXPECT_EQ(b->mBackName, "rooms/x/b.png");
  EXPECT_EQ(b->mLayerNames[0], "textures/c.png");
  // With no folder, names fall back to textures/. A name that climbs out with ".." is left empty.
  auto c = Load<TCloudsObject>(R"(<object rect="0,0,10,10" imgback="b.png" imgclouds2="../c.png"/>)");
  EXPECT_EQ(c->mBackName, "textures/b.png");
  EXPECT_EQ(c->mLayerNames[1], "");  // leaves the data folder: refused
  // The third rect part is not a number, so it reads as 0.
  auto d = Load<TCloudsObject>(R"(<object rect="1,2,x"/>)");
  EXPECT_EQ(d->mRect[2], 0);
}

// ---- particle emitter ----

TEST(ParticleObject, PointsBuildAClosedPolygonAndItsBoundingBoxReadingEachPartByItsLeadingDigits) {
  // Points are x.y pairs split by ';'. The object sits at the smallest corner, 10, 10, and the box
  // counts both ends: 50 - 10 + 1 = 41 wide and 40 - 10 + 1 = 31 high. The last x differs from the
  // first, so the first point is added again to close the polygon, which makes four points and
  // area type 4.
  auto p = Load<TParticleObject>(R"(<object points="10.10;50.10;50.40"/>)");
  EXPECT_FLOAT_EQ(p->mX, 10.0f);
  EXPECT_FLOAT_EQ(p->mY, 10.0f);
  EXPECT_EQ(p->GetWidth(), 41);
  EXPECT_EQ(p->GetHeight(), 31);
  EXPECT_EQ(p->mPoints.size(), 4u);
  EXPECT_EQ(p->mAreaType, 4);
  // Same x as the first: not closed.
  EXPECT_EQ(Load<TParticleObject>(R"(<object points="10.10;50.10;10.40"/>)")->mPoints.size(), 3u);
  // A point that does not split into two parts is skipped; each part is read by its leading
  // digits ("x" reads 0, "2,5" reads 2); a negative coordinate is a number.
  auto q = Load<TParticleObject>(R"(<object points="5.6.7;abc;-5.7;;1.x;3.4;8.2,5"/>)");
  ASSERT_EQ(q->mPoints.size(), 5u);  // (-5, 7), (1, 0), (3, 4), (8, 2), closed
  EXPECT_EQ(q->mPoints[0].first, -5);
  EXPECT_EQ(q->mPoints[1], std::make_pair(1, 0));
  EXPECT_EQ(q->mPoints[3], std::make_pair(8, 2));
  // Without points: type 1 with a size, else as read.
  EXPECT_EQ(Load<TParticleObject>(R"(<object w="20" h="10" particletype="7"/>)")->mAreaType, 1);
  EXPECT_EQ(Load<TParticleObject>(R"(<object particletype="7"/>)")->mAreaType, 7);
  // An absolute path is refused and leaves the particle name empty.
  EXPECT_EQ(Load<TParticleObject>(R"(<object particle="/etc/passwd"/>)")->mParticleName, "");
}

TEST(ParticleObject, ActivationFiresOnTheNextUpdateAndARestoredActiveFlagFiresAgain) {
  auto p = Load<TParticleObject>(R"(<object id="sparks" w="20" h="10"/>)");
  // Updating before activation builds no system.
  p->Update(kindtest::kStep);
  EXPECT_EQ(p->mSystem, nullptr);
  // Activation only marks the emitter; the next update builds the system, with source type 1 from
  // the sized area.
  p->Activate(0, 0, 0);
  p->Update(kindtest::kStep);
  ASSERT_NE(p->mSystem, nullptr);
  EXPECT_EQ(p->mSystem->mSourceType, 1);
  // The saved bytes round-trip exactly into a fresh object. Its restored active flag makes even a
  // zero-length update build the system again.
  std::vector<uint8_t> bytes = kindtest::Saved(*p);
  auto copy = Load<TParticleObject>(R"(<object id="sparks" w="20" h="10"/>)");
  ASSERT_TRUE(kindtest::Restore(*copy, bytes));
  EXPECT_EQ(kindtest::Saved(*copy), bytes);
  copy->Update(0.0f);
  EXPECT_NE(copy->mSystem, nullptr);
}

}  // namespace

namespace {

TEST(UDFlex, HalfFactorHalvesTheHeightKeepsTheBottomAndMovesTheChildren) {
  // time="0.1" is how long a change of scale takes.
  auto flex = Load<TUDFlexibleObject>(R"(<object x="100" y="200" time="0.1"/>)");
  flex->mImage.reset(new StaticImage());
  flex->mImage->SetTexture(kindtest::MakeSizedTexture(40, 100));
  // The child at y 250 lies inside the parent's 200..300 span.
  TObject* child = new TObject();
  child->mX = 110.0f;
  child->mY = 250.0f;
  flex->mChildren.push_back(child);
  child->SetParentObject(flex.get());
  // OnShow takes the image's 100 px height as the base rectangle.
  flex->OnShow();
  EXPECT_EQ(flex->mBaseRect.mH, 100);
  flex->SetScaleXY(0.5f, -1.0f);  // the "time" key: 0.1 s
  // Halfway through the 0.1 s change, the factor has not yet reached 0.5.
  Step(*flex, 0.05f);
  EXPECT_GT(flex->mFactor, 0.5f);
  // When the change is done, the height is 100 * 0.5 = 50. mY moves from 200 to 250, and the child
  // moves down by the same 50, from 250 to 300.
  Step(*flex, 0.1f);
  EXPECT_FLOAT_EQ(flex->mFactor, 0.5f);
  EXPECT_EQ(flex->mRect.mH, 50);
  EXPECT_EQ(flex->mRect.mY, 250);  // bottom edge stays at 300
  EXPECT_FLOAT_EQ(flex->mY, 250.0f);
  EXPECT_FLOAT_EQ(child->mY, 300.0f);
  EXPECT_FLOAT_EQ(flex->mImage->GetScaleY(), 0.5f);
  // A height of 0 gives a factor of 0 rather than a division by zero.
  EXPECT_FLOAT_EQ(flex->FactorForHeight(0), 0.0f);
  EXPECT_FLOAT_EQ(flex->FactorForHeight(50), 2.0f);  // base height / height, as written
  // Zero seconds: set on the next update.
  flex->SetScaleXY(1.0f, 0.0f);
  flex->Update(kindtest::kStep);
  EXPECT_EQ(flex->mRect.mH, 100);
}

}  // namespace

/*
 * Tests TParticleSystem, an emitter read from an INI description under assets/ with a fixed pool
 * of particles. SetUp resets the shared random-table index and rectangle counter so each test
 * draws the same numbers. Make writes the given lines to fx/test.ini and builds a system from it,
 * optionally with a mask texture. Tests then call SetLocation, Fire and Update to emit and age
 * particles, and read GetLiveCount, GetParticle and mInfo; StepParticles moves particles and
 * Render draws them on the fixture's target. Cases cover defaults, refused image names, emission
 * residue, pool limits, lifetimes, texture rectangles, source areas and drawing.
 */
#include "graphics/TParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "graphics/TTexture.h"
#include "graphics/TTextureCache.h"
#include "support/GraphicsTest.h"

namespace {

// INI lines end at CR LF.
std::string Ini(std::initializer_list<const char*> lines) {
  std::string text;
  // Each line gets CR LF, the only line end the LF test below shows being split.
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

class ParticleSystemTest : public GraphicsTest {
 protected:
  // Both the random index and the rectangle counter carry over between systems, so resetting them
  // keeps results independent of test order.
  void SetUp() override {
    GraphicsTest::SetUp();
    SetParticleRandomIndex(0);
    SetParticleRectCounter(0);
  }
  std::unique_ptr<TParticleSystem> Make(std::initializer_list<const char*> lines,
                                        RefPtr<TTexture> mask = {}) {
    // Every call rewrites the same file; the tests read mInfo straight after construction.
    WriteText("assets/fx/test.ini", Ini(lines));
    return std::unique_ptr<TParticleSystem>(new TParticleSystem("fx/test.ini", mask));
  }
};

}  // namespace

// The first five entries are fixed, and every 997th index (66 of the 65536) must lie in 0..32767.
TEST(ParticleRandomTest, TableIsTheGeneratorSequenceFromItsFirstState) {
  const int32_t first[] = {41, 18467, 6334, 26500, 19169};
  for (uint16_t i = 0; i < 5; ++i) EXPECT_EQ(ParticleRandomValue(i), first[i]);
  for (int i = 0; i < 65536; i += 997) {
    int32_t v = ParticleRandomValue(static_cast<uint16_t>(i));
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 32767);
  }
}

// Defaults: stopped until Fire, 50 per second, and a lifetime of -1, for which Fire sets mAge to
// -1 and the emitter never stops.
TEST_F(ParticleSystemTest, EmptyDefaultSectionGivesTheDefaultEmitter) {
  auto ps = Make({"[Default]"});
  EXPECT_TRUE(ps->IsStopped());
  EXPECT_EQ(ps->mInfo.mEmission, 50);
  EXPECT_FLOAT_EQ(ps->mInfo.mLifetime, -1.0f);
  ps->SetLocation(100.0f, 100.0f);
  ps->Fire();
  EXPECT_FLOAT_EQ(ps->mAge, -1.0f);
  for (int i = 0; i < 100; ++i) ps->Update(0.02f);  // 2 s: endless, 50 per second
  EXPECT_FALSE(ps->IsStopped());
  // About 100 particles are emitted in 2 s, and lives of 1 to 3 s keep well over 40 alive.
  ASSERT_GT(ps->GetLiveCount(), 40);
  for (int i = 0; i < ps->GetLiveCount(); ++i) {
    const TParticle& p = ps->GetParticle(i);
    EXPECT_GE(p.life, 1.0f);
    EXPECT_LE(p.life, 3.0f);
    // Direction pi, spread pi: the lower half-turn, right through down to left.
    EXPECT_GE(p.vy, -1e-5f);
    EXPECT_NEAR(std::sqrt(p.vx * p.vx + p.vy * p.vy), 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(p.size, 1.0f);
    EXPECT_FLOAT_EQ(p.color[0], 0.0f);
    EXPECT_FLOAT_EQ(p.color[3], 0.005f);
  }
  EXPECT_FLOAT_EQ(ps->mInfo.mColorStart[3], 0.005f);  // the floor stays in the description
}

// A missing file, a missing [Default] section and LF-only line ends all leave emission at the
// default 50.
TEST_F(ParticleSystemTest, MissingFileOrSectionKeepsTheDefaults) {
  TParticleSystem missing("fx/none.ini", RefPtr<TTexture>());
  EXPECT_EQ(missing.mInfo.mEmission, 50);
  auto other = Make({"[Other]", "nEmission=5"});
  EXPECT_EQ(other->mInfo.mEmission, 50);
  // LF-only line ends make one long line: the header swallows the key.
  WriteText("assets/fx/lf.ini", "[Default]\nnEmission=5\n");
  TParticleSystem lf("fx/lf.ini", RefPtr<TTexture>());
  EXPECT_EQ(lf.mInfo.mEmission, 50);
}

TEST_F(ParticleSystemTest, ImageNamesOutsideTheAssetsAreRefused) {
  // Real pictures both inside "assets/" and beside it.
  WriteSolidImage("fx/dot.png", 2, 2, TestRgba{255, 0, 0, 255});
  // The picture beside assets/ really exists, so only the refusal of the name leaves mSprite
  // empty.
  WriteSolidImage("../dot.png", 2, 2, TestRgba{0, 255, 0, 255});
  auto inside = Make({"[Default]", "ImageFile=fx/dot.png"});
  EXPECT_TRUE(inside->mInfo.mSprite);
  for (const char* name : {"../dot.png", "fx/../../dot.png", "/etc/passwd"}) {
    auto outside = Make({"[Default]", (std::string("ImageFile=") + name).c_str()});
    EXPECT_FALSE(outside->mInfo.mSprite) << name;
    // Each refused name must be logged in log.txt in the user folder.
    EXPECT_NE(ReadText(UserFolder() + "/log.txt").find(std::string("particle image name refused ") + name),
              std::string::npos)
        << name;
  }
}

// At 10 per second each 0.03 s step adds 0.3: 0.3, 0.6 and 0.9 emit nothing, 1.2 emits one and
// keeps 0.2 as residue.
TEST_F(ParticleSystemTest, EmissionCarriesItsResidue) {
  auto ps = Make({"[Default]", "nEmission=10"});
  ps->Fire();
  int expected[] = {0, 0, 0, 1};
  for (int step = 0; step < 4; ++step) {
    ps->Update(0.03f);
    EXPECT_EQ(ps->GetLiveCount(), expected[step]) << step;
  }
  EXPECT_NEAR(ps->mResidue, 0.2f, 1e-4);
}

TEST_F(ParticleSystemTest, FullPoolEmitsNothingUntilOneDies) {
  auto ps = Make({"[Default]", "nEmission=100000", "fParticleLifeMin=5", "fParticleLifeMax=5"});
  ps->Fire();
  ps->Update(0.1f);
  EXPECT_EQ(ps->GetLiveCount(), TParticleSystem::kPoolSize);
  ps->Update(0.1f);
  EXPECT_EQ(ps->GetLiveCount(), TParticleSystem::kPoolSize);
  // The five-second step ends every life of 5 s, then the pool fills again with particles of age
  // 0.
  ps->Update(5.0f);  // all die, then the pool fills again at once
  EXPECT_EQ(ps->GetLiveCount(), TParticleSystem::kPoolSize);
  EXPECT_FLOAT_EQ(ps->GetParticle(0).age, 0.0f);
}

TEST_F(ParticleSystemTest, ParticlesAgeOnceAndDieAtTheirLife) {
  // At 100 per second 0.05 s emits 5; each life of 0.005 is raised to 0.01.
  auto ps = Make({"[Default]", "nEmission=100", "fParticleLifeMin=0.005", "fParticleLifeMax=0.005"});
  ps->Fire();
  ps->Update(0.05f);
  ASSERT_EQ(ps->GetLiveCount(), 5);
  EXPECT_FLOAT_EQ(ps->GetParticle(0).life, 0.01f);  // raised to the shortest life
  // Stopping the emitter leaves only ageing: age 0.005 is below the life of 0.01, and the next
  // step reaches it and all die.
  ps->mStopped = true;
  ps->Update(0.005f);
  EXPECT_EQ(ps->GetLiveCount(), 5);
  ps->Update(0.005f);
  EXPECT_EQ(ps->GetLiveCount(), 0);
}

TEST_F(ParticleSystemTest, LifetimeStopsTheEmitterOnTheUpdateThatReachesIt) {
  auto ps = Make({"[Default]", "nEmission=4", "fLifetime=2", "fParticleLifeMin=10", "fParticleLifeMax=10"});
  ps->Fire();
  // Two per 0.5 s step; the fourth step reaches the 2 s lifetime and stops the emitter without
  // emitting, so the count stays 6.
  int expected[] = {2, 4, 6, 6, 6};
  for (int step = 0; step < 5; ++step) {
    ps->Update(0.5f);
    EXPECT_EQ(ps->GetLiveCount(), expected[step]) << step;
    EXPECT_EQ(ps->IsStopped(), step >= 3) << step;
  }
  ps->Fire();  // firing again restarts the emission and keeps the live particles
  ps->Update(0.5f);
  EXPECT_EQ(ps->GetLiveCount(), 8);
}

// Negative emission must neither emit nor build up residue.
TEST_F(ParticleSystemTest, NegativeEmissionEmitsNothing) {
  auto ps = Make({"[Default]", "nEmission=-10"});
  ps->Fire();
  for (int i = 0; i < 10; ++i) ps->Update(0.1f);
  EXPECT_EQ(ps->GetLiveCount(), 0);
  EXPECT_FLOAT_EQ(ps->mResidue, 0.0f);
}

// On a 32x16 sheet: Rect0, Rect2 and Rect5 are kept; Rect3 ends at 33 and Rect4 starts at -1, and
// Rect7 is never read.
TEST_F(ParticleSystemTest, TextureRectanglesAreReadUntilTheFirstEmptyValue) {
  WriteSolidImage("fx/sheet.png", 32, 16, TestRgba{255, 255, 255, 255});
  auto ps = Make({"[Default]", "ImageFile=fx/sheet.png", "TextureRect0=0,0,16,16", "TextureRect1=1,2,3",
                  "TextureRect2=16,0,16,16", "TextureRect3=17,0,16,16", "TextureRect4=-1,0,4,4",
                  "TextureRect5=0, 0,8,8", "TextureRect7=0,0,1,1"});
  ASSERT_TRUE(ps->mInfo.mSprite);
  // Rect1 has two commas, Rect3 and Rect4 leave the texture, there is no Rect6.
  ASSERT_EQ(ps->mInfo.mRects.size(), 3u);
  EXPECT_EQ(ps->mInfo.mRects[1].x, 16);
  EXPECT_EQ(ps->mInfo.mRects[2].w, 8);

  // An empty Rect0 ends the reading at once, and without a loaded texture no rectangle is kept.
  auto empty = Make({"[Default]", "ImageFile=fx/sheet.png", "TextureRect0=", "TextureRect1=0,0,4,4"});
  EXPECT_TRUE(empty->mInfo.mRects.empty());
  auto noTexture = Make({"[Default]", "ImageFile=fx/missing.png", "TextureRect0=0,0,4,4"});
  EXPECT_TRUE(noTexture->mInfo.mRects.empty());
}

TEST_F(ParticleSystemTest, RectanglesTakenInTurnShareOneCounter) {
  WriteSolidImage("fx/sheet.png", 48, 16, TestRgba{255, 255, 255, 255});
  auto a = Make({"[Default]", "ImageFile=fx/sheet.png", "TextureRect0=0,0,16,16", "TextureRect1=16,0,16,16",
                 "TextureRect2=32,0,16,16", "bUseRandomRect=0", "nEmission=1000"});
  auto b = Make({"[Default]", "ImageFile=fx/sheet.png", "TextureRect0=0,0,16,16", "TextureRect1=16,0,16,16",
                 "TextureRect2=32,0,16,16", "bUseRandomRect=0", "nEmission=1000"});
  a->Fire();
  b->Fire();
  // 1000 per second for 0.002 s is two particles, and 0.004 s is four.
  a->Update(0.002f);  // two particles
  b->Update(0.004f);  // four, going on from where the first system left the counter
  ASSERT_EQ(a->GetLiveCount(), 2);
  ASSERT_EQ(b->GetLiveCount(), 4);
  // Across both systems the rectangles run 1, 2, 0, 1, 2, 0 through one shared counter.
  int expectedA[] = {1, 2}, expectedB[] = {0, 1, 2, 0};
  for (int i = 0; i < 2; ++i) EXPECT_EQ(a->GetParticle(i).rect.x, expectedA[i] * 16);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b->GetParticle(i).rect.x, expectedB[i] * 16);
  // Without rectangles a particle takes the whole sprite.
  auto whole = Make({"[Default]", "ImageFile=fx/sheet.png", "nEmission=1000"});
  whole->Fire();
  whole->Update(0.001f);
  ASSERT_EQ(whole->GetLiveCount(), 1);
  EXPECT_EQ(whole->GetParticle(0).rect.w, 48);
  EXPECT_EQ(whole->GetParticle(0).rect.h, 16);
}

TEST_F(ParticleSystemTest, SourceAreasPlaceParticlesInsideTheirShape) {
  // Type 2 with size 40x20 is an ellipse of half-axes 20 and 10 around the emitter; 1000 per
  // second for 0.2 s gives 200.
  auto ps = Make({"[Default]", "nEmission=1000", "fParticleLifeMin=9", "fParticleLifeMax=9", "SrcAreaType=2",
                  "SrcAreaSizeX=40", "SrcAreaSizeY=20"});
  ps->SetLocation(100.0f, 100.0f);
  ps->Fire();
  ps->Update(0.2f);
  ASSERT_EQ(ps->GetLiveCount(), 200);
  for (int i = 0; i < ps->GetLiveCount(); ++i) {
    float u = (ps->GetParticle(i).x - 100.0f) / 20.0f, v = (ps->GetParticle(i).y - 100.0f) / 10.0f;
    // Normalised to the half-axes each point must lie in the unit circle, with 1e-4 slack for
    // rounding.
    ASSERT_LE(u * u + v * v, 1.0001f);
  }

  auto polygon = Make({"[Default]", "nEmission=1000", "fParticleLifeMin=9", "fParticleLifeMax=9"});
  // A closed square from 5 to 15: the box is 15 - 5 + 1 = 11 wide, and points are kept relative to
  // the first, so (15, 15) becomes (10, 10).
  polygon->SetSourcePoints({{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}});
  EXPECT_FLOAT_EQ(polygon->mSourceW, 11.0f);
  EXPECT_FLOAT_EQ(polygon->mSourceH, 11.0f);
  EXPECT_EQ(polygon->mPolygon[2], std::make_pair(int64_t{10}, int64_t{10}));
  polygon->SetLocation(50.0f, 50.0f);
  polygon->Fire();
  polygon->Update(0.2f);
  for (int i = 0; i < polygon->GetLiveCount(); ++i) {
    // The box of 11 placed at the emitter bounds x and y to 50..61.
    ASSERT_GE(polygon->GetParticle(i).x, 50.0f);
    ASSERT_LE(polygon->GetParticle(i).x, 61.0f);
    ASSERT_GE(polygon->GetParticle(i).y, 50.0f);
    ASSERT_LE(polygon->GetParticle(i).y, 61.0f);
  }
}

// Outlines as wide as 32-bit points reach: the box is 2^32 across, and the inside test keeps
// to the half of it the triangle covers (the twentieth sample, untested, is still in the box).
TEST_F(ParticleSystemTest, PolygonAcrossTheWholeIntRangeSamplesInsideIt) {
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  const double side = 4294967296.0;
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> outline;
    bool lowerLeft;  // the half where x + y (from the box's corner) is below its side
  } cases[] = {{"lower left", {{lo, lo}, {hi, lo}, {lo, hi}, {lo, lo}}, true},
               {"upper right", {{hi, lo}, {hi, hi}, {lo, hi}, {hi, lo}}, false}};
  for (const Case& c : cases) {
    // Reset for each case so both outlines draw the same random numbers.
    SetParticleRandomIndex(0);
    auto ps = Make({"[Default]", "nEmission=1000", "fParticleLifeMin=9", "fParticleLifeMax=9"});
    ps->SetSourcePoints(c.outline);
    // The box is hi - lo + 1 = 2^32 across, too wide for int32.
    EXPECT_FLOAT_EQ(ps->mSourceW, static_cast<float>(side)) << c.what;
    EXPECT_EQ(ps->mPolygon[1].first, int64_t{4294967295}) << c.what;  // hi - lo: past int32
    ps->SetLocation(0.0f, 0.0f);
    ps->Fire();
    ps->Update(0.2f);
    ASSERT_EQ(ps->GetLiveCount(), 200) << c.what;
    int inside = 0;
    for (int i = 0; i < ps->GetLiveCount(); ++i) {
      const double u = ps->GetParticle(i).x, v = ps->GetParticle(i).y;
      ASSERT_GE(u, 0.0) << c.what;
      ASSERT_LE(u, side) << c.what;
      ASSERT_GE(v, 0.0) << c.what;
      ASSERT_LE(v, side) << c.what;
      // The 1e-4 slack takes float rounding along the diagonal that splits the box.
      if (c.lowerLeft ? u + v <= side * 1.0001 : u + v >= side * 0.9999) ++inside;
    }
    EXPECT_EQ(inside, 200) << c.what;
  }
}

TEST_F(ParticleSystemTest, DegenerateSourceAreasGiveNoOffset) {
  // A zero-sized ellipse, a polygon of no points and a mask of one texel would divide by zero,
  // sample a box of minus 19,999 or never find a point: each places the particle at the emitter.
  RefPtr<TTexture> tinyMask = CreateTexture(1, 1, 0);
  struct Case {
    const char* what;
    std::unique_ptr<TParticleSystem> ps;
  };
  Case cases[] = {
      {"ellipse", Make({"[Default]", "nEmission=100", "SrcAreaType=2", "SrcAreaSizeX=0", "SrcAreaSizeY=30"})},
      {"polygon", Make({"[Default]", "nEmission=100"})},
      {"mask", Make({"[Default]", "nEmission=100", "SrcAreaType=3"}, tinyMask)},
      {"no mask", Make({"[Default]", "nEmission=100", "SrcAreaType=3"})},
  };
  // An outline with no points.
  cases[1].ps->SetSourcePoints({});
  for (Case& c : cases) {
    c.ps->SetLocation(20.0f, 30.0f);
    c.ps->Fire();
    c.ps->Update(0.1f);
    ASSERT_EQ(c.ps->GetLiveCount(), 10) << c.what;
    for (int i = 0; i < 10; ++i) {
      EXPECT_FLOAT_EQ(c.ps->GetParticle(i).x, 20.0f) << c.what;
      EXPECT_FLOAT_EQ(c.ps->GetParticle(i).y, 30.0f) << c.what;
    }
  }
  // The systems go first, then the test's own handle on the mask.
  for (Case& c : cases) c.ps.reset();
  tinyMask.Reset();
}

// One point is a box of 1 x 1 with no edge to be inside: each particle takes the twentieth
// sample untested, an offset below 1 on each axis, after 40 draws. The same point twice is the
// same box and the same outline to the inside test: the same particles, draw for draw.
TEST_F(ParticleSystemTest, PolygonOfOnePointSamplesItsOneByOneBox) {
  const std::vector<std::pair<int32_t, int32_t>> outlines[] = {{{3, 4}}, {{3, 4}, {3, 4}}};
  std::vector<std::vector<TParticle>> fired;
  for (const auto& outline : outlines) {
    SCOPED_TRACE(outline.size());
    // Both counters are reset so the two outlines draw from the same start.
    SetParticleRandomIndex(0);
    SetParticleRectCounter(0);
    auto ps = Make({"[Default]", "nEmission=100"});
    ps->SetSourcePoints(outline);
    ps->SetLocation(20.0f, 30.0f);
    ps->Fire();
    ps->Update(0.1f);
    ASSERT_EQ(ps->GetLiveCount(), 10);
    fired.emplace_back();
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
      const TParticle& p = ps->GetParticle(i);
      EXPECT_GE(p.x, 20.0f) << i;
      EXPECT_LT(p.x, 21.0f) << i;
      EXPECT_GE(p.y, 30.0f) << i;
      EXPECT_LT(p.y, 31.0f) << i;
      // At least one offset must be nonzero, which shows a sample was taken.
      moved = moved || p.x != 20.0f || p.y != 30.0f;
      fired.back().push_back(p);
    }
    EXPECT_TRUE(moved);
  }
  ASSERT_EQ(fired[0].size(), fired[1].size());
  // Exact float equality: both outlines must give the same draws, particle for particle.
  for (size_t i = 0; i < fired[0].size(); ++i) {
    const TParticle& a = fired[0][i];
    const TParticle& b = fired[1][i];
    EXPECT_EQ(a.x, b.x) << i;
    EXPECT_EQ(a.y, b.y) << i;
    EXPECT_EQ(a.vx, b.vx) << i;
    EXPECT_EQ(a.vy, b.vy) << i;
    EXPECT_EQ(a.life, b.life) << i;
    EXPECT_EQ(a.size, b.size) << i;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(a.color[c], b.color[c]) << i << " " << c;
  }
}

TEST_F(ParticleSystemTest, StepMovesByVelocityOncePerCallAndScalesAccelerations) {
  auto ps =
      Make({"[Default]", "nEmission=1000", "fDirection=1.5707964", "fSpread=0", "fSpeedMin=2", "fSpeedMax=2",
            "fGravityMin=10", "fGravityMax=10", "fParticleLifeMin=9", "fParticleLifeMax=9", "SrcAreaType=9"});
  ps->SetLocation(0.0f, 0.0f);
  ps->Fire();
  ps->Update(0.001f);
  ASSERT_EQ(ps->GetLiveCount(), 1);
  EXPECT_NEAR(ps->GetParticle(0).vx, 2.0f, 1e-5);  // direction pi/2 points right
  // Stopping emission keeps the single particle alone in the pool.
  ps->mStopped = true;
  // Gravity 10 x 0.5 s raises vy from 0 to 5, then the particle moves by its velocity once: x 2, y
  // 5.
  ps->StepParticles(0.5f);
  EXPECT_NEAR(ps->GetParticle(0).x, 2.0f, 1e-5);  // not 2 x 0.5
  EXPECT_NEAR(ps->GetParticle(0).y, 5.0f, 1e-5);  // gravity 10 x 0.5 added to vy first
  ps->StepParticles(0.001f);
  // The next tiny step still adds the full velocity, taking x from 2 to 4.
  EXPECT_NEAR(ps->GetParticle(0).x, 4.0f, 1e-5);
}

TEST_F(ParticleSystemTest, RenderDrawsEachParticleTintedFromItsPosition) {
  WriteSolidImage("fx/dot.png", 4, 4, TestRgba{255, 255, 255, 255});
  auto ps = Make({"[Default]", "ImageFile=fx/dot.png", "nEmission=1000", "fSpeedMin=0", "fSpeedMax=0",
                  "fParticleLifeMin=9", "fParticleLifeMax=9", "SrcAreaType=9", "colColorStartR=1",
                  "colColorEndR=1", "colColorStartA=1", "colColorEndA=1", "fSizeStart=2", "fSizeEnd=2"});
  ps->SetLocation(10.0f, 20.0f);
  ps->Fire();
  ps->Update(0.001f);
  ASSERT_EQ(ps->GetLiveCount(), 1);
  mTarget->Clear(0, 0, 0, 255);
  // Drawn at the emitter (10, 20) plus the offset (5, 0), with alpha 1.
  ps->Render(5.0f, 0.0f, 1.0f);
  // The 4x4 sprite at size 2 covers (15..22, 20..27): red.
  EXPECT_EQ(Pixel(15, 20), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(22, 27), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(23, 27), (TestRgba{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(14, 20), (TestRgba{0, 0, 0, 255}));
  // Half the given alpha blends half the red.
  mTarget->Clear(0, 0, 0, 255);
  ps->Render(5.0f, 0.0f, 0.5f);
  // Over black, half of red 255 is about 128.
  TestRgba half = Pixel(16, 21);
  EXPECT_NEAR(half.r, 128, 2);
  ps.reset();
}

TEST_F(ParticleSystemTest, SampleDescriptionsLoadTheirSprites) {
  // The samples are copied from the source tree named by this environment variable into the test's
  // assets folder.
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string folder = "textures/fx/particles/";
  for (const char* file : {"dot.png", "sparks.png", "sparkle.ini", "smoke.ini", "burst.ini"})
    WriteText("assets/" + folder + file, ReadFileBytes(std::string(source) + "/assets/" + folder + file));
  for (const char* ini : {"sparkle.ini", "smoke.ini", "burst.ini"}) {
    TParticleSystem ps(folder + ini, RefPtr<TTexture>());
    EXPECT_TRUE(ps.mInfo.mSprite) << ini;
    // An emission other than the default 50 shows the file itself was read.
    EXPECT_NE(ps.mInfo.mEmission, 50) << ini;  // the file was read, not the defaults
    ps.SetLocation(32.0f, 32.0f);
    ps.Fire();
    for (int i = 0; i < 30; ++i) {
      ps.Update(1.0f / 30.0f);
      // Each frame calls Update for emission and ageing and StepParticles for movement.
      ps.StepParticles(1.0f / 30.0f);
    }
    EXPECT_GT(ps.GetLiveCount(), 0) << ini;
    mTarget->Clear(0, 0, 0, 255);
    ps.Render(0.0f, 0.0f, 1.0f);
    EXPECT_GT(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0) << ini;
  }
  TParticleSystem sparkle(folder + "sparkle.ini", RefPtr<TTexture>());
  // The sparkle description keeps two texture rectangles.
  EXPECT_EQ(sparkle.mInfo.mRects.size(), 2u);
}

/*
 * Tests Particle's per-update movement, life, frame stepping and tinted drawing, and
 * TClippingImage's clip rectangle, on GraphicsTest's software target. Each particle is built from
 * an image name, a source frame rectangle, a start position and a per-update vertical step. The
 * tests then set its public fields directly before calling Update or Draw.
 */
#include "graphics/Particle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/TClippingImage.h"
#include "support/GraphicsTest.h"

namespace {
class ParticleTest : public GraphicsTest {};
}  // namespace

TEST_F(ParticleTest, LifeRunsDownOneStepPerUpdateWhateverTheTime) {
  struct Case {
    float step;
    int updates;
  };
  // A step of 0.1 takes 10 updates to use up a life of 1. A step of 0.03 takes 34, because 33
  // steps leave about 0.01.
  for (Case c : {Case{0.1f, 10}, Case{0.03f, 34}}) {
    Particle p("none", TParticleFrameRect(), 5.0f, 6.0f, 2.0f);
    p.mSpeedX = -1.0f;
    p.mLifeStep = c.step;
    int updates = 0;
    while (!p.Update(updates % 2 ? 10.0f : 0.0f)) ++updates;
    EXPECT_EQ(updates + 1, c.updates) << c.step;
    // For the 0.1 case, 10 updates move Y from 6 by 2 each to 26 and X from 5 by -1 each to -5.
    EXPECT_FLOAT_EQ(p.mPY, 6.0f + 2.0f * c.updates);
    EXPECT_FLOAT_EQ(p.mPX, 5.0f - c.updates);
    EXPECT_TRUE(p.IsFinished());
    EXPECT_TRUE(p.Update(0.1f));  // a finished particle stays put
    EXPECT_FLOAT_EQ(p.mPX, 5.0f - c.updates);
  }
}

TEST_F(ParticleTest, FramesAdvanceEveryPeriodAndWrap) {
  // With no period set, the frame steps every second update, the same as a period of 2 below.
  Particle p("none", TParticleFrameRect{0, 0, 20, 20}, 0.0f, 0.0f, 0.0f);
  // Frames run from 0 to 18 before wrapping.
  p.mFrameCount = 19;
  p.mLifeStep = 0.0f;
  std::vector<int> frames;
  for (int i = 1; i <= 40; ++i) {
    p.Update(0.1f);
    if (i <= 4) frames.push_back(p.mFrame);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2}));
  EXPECT_EQ(p.mFrame, 1);  // 20 steps: 18 -> 0 -> 1
}

// The frame steps on the updates whose count is a multiple of the period, whatever its sign; a
// period of 0 (nothing to divide by) steps it on every update.
TEST_F(ParticleTest, FramePeriodOfEitherSignCountsUpdates) {
  struct Case {
    int32_t period;
    std::vector<int> frames;  // after updates 1 to 6
  };
  // A period of 3 steps on updates 3 and 6 only, so the frame reads 0,0,1,1,1,2.
  const Case cases[] = {
      {2, {0, 1, 1, 2, 2, 3}},  {-2, {0, 1, 1, 2, 2, 3}}, {3, {0, 0, 1, 1, 1, 2}},
      {-3, {0, 0, 1, 1, 1, 2}}, {1, {1, 2, 3, 4, 5, 6}},  {-1, {1, 2, 3, 4, 5, 6}},
      {0, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    Particle p("none", TParticleFrameRect{0, 0, 20, 20}, 0.0f, 0.0f, 0.0f);
    p.mFrameCount = 19;
    p.mLifeStep = 0.0f;
    p.mFramePeriod = c.period;
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
      p.Update(0.1f);
      frames.push_back(p.mFrame);
    }
    EXPECT_EQ(frames, c.frames) << c.period;
  }
}

TEST_F(ParticleTest, TintedByItsColourAtLifeTimesParentAlpha) {
  WriteSolidImage("strip.png", 16, 4, TestRgba{255, 255, 255, 255});
  // The frame is the 4 x 4 block starting at column 4 of the 16 x 4 strip, drawn with its corner
  // at 10,10, so it covers pixels 10 to 13.
  Particle p("strip", TParticleFrameRect{4, 0, 4, 4}, 10.0f, 10.0f, 0.0f);
  p.mColor = 0x00FF0000u;  // red; the alpha byte does not count
  p.mAdditive = false;
  mTarget->Clear(0, 0, 0, 255);
  p.Draw(1.0f);
  EXPECT_EQ(Pixel(10, 10), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(13, 13), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(14, 10), (TestRgba{0, 0, 0, 255}));
  EXPECT_FLOAT_EQ(p.mImage.mRenderParams.mSourceX, 4.0f);

  p.mLife = 0.5f;
  mTarget->Clear(0, 0, 0, 255);
  p.Draw(0.5f);
  // Life 0.5 times parent alpha 0.5 leaves a quarter of red over black, about 64.
  EXPECT_NEAR(Pixel(11, 11).r, 64, 2);

  p.mLife = 0.0f;
  mTarget->Clear(0, 0, 0, 255);
  p.Draw(1.0f);
  // A particle with no life left draws nothing at all.
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);
  p.mImage.Unload();
}

TEST_F(ParticleTest, ClippingImageTouchesOnlyItsRectangle) {
  WriteSolidImage("big.png", 64, 64, TestRgba{0, 255, 0, 255});
  TClippingImage image;
  image.Load("big");
  mTarget->Clear(0, 0, 0, 255);
  image.DrawClipped();  // no rectangle: everything
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 255, 0, 255}), 0);

  image.mClipX = image.mClipY = 10;
  image.mClipW = image.mClipH = 50;
  mTarget->Clear(0, 0, 0, 255);
  image.DrawClipped();
  // A rectangle at 10,10 of 50 x 50 covers pixels 10 to 59, exactly 2,500 of them.
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 50 * 50);
  EXPECT_EQ(Pixel(10, 10), (TestRgba{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(59, 59), (TestRgba{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(9, 10), (TestRgba{0, 0, 0, 255}));

  // Clipping is off again afterwards.
  mTarget->Clear(0, 0, 0, 255);
  image.Draw(1.0f);
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 255, 0, 255}), 0);
  image.Unload();
}

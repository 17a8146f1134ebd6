/*
 * Checks the base drawable: its defaults, the setters and the bounds they touch, copying, and
 * virtual dispatch of SetScale. It also checks two free helpers, the engine's seeded random float
 * and ARGB packing.
 */
#include "graphics/DrawObject.h"

#include <gtest/gtest.h>

#include "app/Random.h"

namespace {

TEST(DrawObject, FreshDrawableDefaults) {
  DrawObject d;
  EXPECT_TRUE(d.IsVisible());
  EXPECT_FALSE(d.IsFinished());
  EXPECT_EQ(d.GetX(), 0.0f);
  EXPECT_EQ(d.GetY(), 0.0f);
  EXPECT_EQ(d.mAlpha, 1.0f);
  EXPECT_EQ(d.GetScaleX(), 1.0f);
  EXPECT_EQ(d.GetScaleY(), 1.0f);
  EXPECT_EQ(d.GetAngle(), 0.0f);
  EXPECT_TRUE(d.GetName().empty());
  EXPECT_EQ(d.GetWidth(), 0);
  EXPECT_EQ(d.GetHeight(), 0);
  // A plain drawable is never finished, so no owner removes it.
  EXPECT_FALSE(d.Update(10.0f));
  EXPECT_FALSE(d.IsFinished());
}

TEST(DrawObject, BaseOperations) {
  DrawObject d;
  // With the third argument true, the bounds origin moves with the position.
  d.SetPosition(3.5f, -2.0f, true);
  EXPECT_EQ(d.GetX(), 3.5f);
  EXPECT_EQ(d.GetY(), -2.0f);
  EXPECT_EQ(d.mBoundsX, 3.5f);
  EXPECT_EQ(d.mBoundsY, -2.0f);
  d.SetWidth(37);
  d.SetHeight(-5);
  EXPECT_EQ(d.GetWidth(), 37);
  EXPECT_EQ(d.GetHeight(), -5);
  d.mBoundsW = 12.9f;  // truncated, never rounded up
  EXPECT_EQ(d.GetWidth(), 12);
  d.SetTag(7);
  EXPECT_EQ(d.mTag, 7);
  d.SetAngle(1.25f);
  EXPECT_EQ(d.GetAngle(), 1.25f);
  d.SetVisible(false);
  EXPECT_FALSE(d.IsVisible());

  // The copy keeps the position and tag; renaming the original afterwards leaves the copy's name
  // empty.
  DrawObject copy(d);
  d.SetName("other");
  EXPECT_EQ(copy.GetX(), 3.5f);
  EXPECT_EQ(copy.mTag, 7);
  EXPECT_TRUE(copy.GetName().empty());
}

TEST(DrawObject, SetScaleReachesOverriddenSetScaleXY) {
  struct Kind : DrawObject {
    void SetScaleXY(float sx, float sy) override {
      seenX = sx;
      seenY = sy;
    }
    float seenX = 0, seenY = 0;
  } kind;
  DrawObject* d = &kind;
  d->SetScale(2.0f);
  EXPECT_EQ(kind.seenX, 2.0f);
  EXPECT_EQ(kind.seenY, 2.0f);
}

TEST(DrawObject, RandomFloatUsesTheEngineGenerator) {
  SeedRand(1);
  // The sequence starts 41, 18467, 6334.
  EXPECT_FLOAT_EQ(RandomFloat(0.0f, 32767.0f), 41.0f);
  // The draw is mapped into the range as low + draw / 32767 x (high - low), so 18467 gives about
  // 15.636.
  EXPECT_FLOAT_EQ(RandomFloat(10.0f, 20.0f), 10.0f + 18467.0f / 32767.0f * 10.0f);
  SeedRand(1);
  for (int i = 0; i < 1000; ++i) {
    float v = RandomFloat(-1.0f, 1.0f);
    EXPECT_GE(v, -1.0f);
    EXPECT_LT(v, 1.0f);
  }
}

TEST(DrawObject, ArgbColorPacksLowBytes) {
  EXPECT_EQ(TArgbColor(255, 128, 0, 255), 0xFFFF8000u);
  // Each argument is cut to its low byte and packed as alpha, red, green, blue from the fourth,
  // first, second and third: 0x180 gives alpha 0x80, and -1 gives green 0xFF.
  EXPECT_EQ(TArgbColor(0x1FF, -1, 0x102, 0x180), 0x80FFFF02u);
}

}  // namespace

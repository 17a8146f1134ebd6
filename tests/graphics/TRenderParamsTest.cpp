/*
 * Checks TMatrix3's product and its Scale against each other, and the defaults a TRenderParams
 * takes from its constructor arguments.
 */
#include "graphics/TRenderParams.h"

#include <gtest/gtest.h>

namespace {

TEST(TMatrix3, ProductKeepsLeftTranslationAndScalesRows) {
  TMatrix3 a;
  a.At(0, 1) = 0.5f;
  a.At(1, 0) = -0.25f;
  a.SetTranslation(5, 7);
  TMatrix3 b = TMatrix3::Diagonal(2, 3);
  b.SetTranslation(100, 100);  // ignored
  b.At(0, 2) = 9;              // ignored
  // The product reads only b's upper-left 2 x 2 diagonal: each entry At(i, j) of a is multiplied
  // by b's diagonal entry for j (0.5 * 3 = 1.5, -0.25 * 2 = -0.5), and the translation stays a's.
  TMatrix3 r = a * b;
  EXPECT_EQ(r.At(0, 0), 2.0f);
  EXPECT_EQ(r.At(0, 1), 1.5f);
  EXPECT_EQ(r.At(1, 0), -0.5f);
  EXPECT_EQ(r.At(1, 1), 3.0f);
  EXPECT_EQ(r.At(0, 2), 0.0f);
  EXPECT_EQ(r.At(1, 2), 0.0f);
  EXPECT_EQ(r.GetTranslationX(), 5.0f);
  EXPECT_EQ(r.GetTranslationY(), 7.0f);
  EXPECT_EQ(r.At(2, 2), 1.0f);

  TMatrix3 s = a;
  s.Scale(2, 3);
  // Scale(2, 3) must give the same nine values as multiplying by Diagonal(2, 3).
  for (int i = 0; i < 9; ++i) EXPECT_EQ(s.m[i], r.m[i]) << i;
}

TEST(TRenderParams, ConstructorDefaults) {
  TRenderParams p(3, 4, 0.5f, 1.0f, kRenderSourceRect);
  const TMatrix3 identity;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.mTransform.m[i], identity.m[i]) << i;
  EXPECT_EQ(p.mTransform.GetTranslationX(), 3.0f);
  EXPECT_EQ(p.mTransform.GetTranslationY(), 4.0f);
  EXPECT_EQ(p.mAlpha, 0.5f);
  EXPECT_EQ(p.mFlags, static_cast<uint32_t>(kRenderSourceRect));
  EXPECT_EQ(p.mBlendMode, kBlendAlpha);
  EXPECT_EQ(p.mColorR, 1.0f);
  EXPECT_EQ(p.mColorA, 1.0f);
  EXPECT_EQ(p.mAngle, 0.0f);
  EXPECT_EQ(p.mSourceW, 0.0f);

  // The fourth argument is a uniform scale, set on both diagonal entries with no shear.
  TRenderParams scaled(0, 0, 1.0f, 2.5f, 0);
  EXPECT_EQ(scaled.mTransform.At(0, 0), 2.5f);
  EXPECT_EQ(scaled.mTransform.At(1, 1), 2.5f);
  EXPECT_EQ(scaled.mTransform.At(0, 1), 0.0f);
}

}  // namespace

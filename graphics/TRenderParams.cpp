/*
 * Composes 2D draw transforms: a product mixes only the linear 2x2 parts and copies the left
 * operand's translation row, so scaling never moves a draw.
 */
#include "graphics/TRenderParams.h"

void TMatrix3::Scale(float sx, float sy) { *this = *this * Diagonal(sx, sy); }

TMatrix3 TMatrix3::Diagonal(float sx, float sy) {
  TMatrix3 d;
  d.m[0] = sx;
  d.m[4] = sy;
  return d;
}

TMatrix3 operator*(const TMatrix3& a, const TMatrix3& b) {
  TMatrix3 r;
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col)
      r.At(row, col) = a.At(row, 0) * b.At(0, col) + a.At(row, 1) * b.At(1, col);
    r.At(row, 2) = 0.0f;
  }
  for (int col = 0; col < 3; ++col) r.At(2, col) = a.At(2, col);
  return r;
}

TRenderParams::TRenderParams(float x, float y, float alpha, float scale, uint32_t flags)
    : mAlpha(alpha), mFlags(flags) {
  // Scale 2 gives rows (2, 0, 0) and (0, 2, 0), which Draw reads as row lengths of 2, doubling the
  // drawn size.
  if (scale != 1.0f) mTransform = mTransform * TMatrix3::Diagonal(scale, scale);
  mTransform.SetTranslation(x, y);
}

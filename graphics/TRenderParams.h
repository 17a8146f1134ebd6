// TMatrix3, the 3 x 3 matrix of 2D transforms, and TRenderParams, the complete description of
// one textured draw that TTexture::Draw consumes.
//
// TMatrix3 is row-major; rows 0 and 1 hold the linear part (scale and rotation), row 2 the
// translation (x, y, 1). A point is a row vector multiplied from the left, so the scale of a
// transform is read as the lengths of rows 0 and 1.
#pragma once

#include <cstdint>

class TMatrix3 {
 public:
  TMatrix3() = default;

  float At(int row, int col) const { return m[row * 3 + col]; }
  float& At(int row, int col) { return m[row * 3 + col]; }
  float GetTranslationX() const { return m[6]; }
  float GetTranslationY() const { return m[7]; }
  void SetTranslation(float x, float y) {
    m[6] = x;
    m[7] = y;
  }
  // this = this x diag(sx, sy, 1)
  void Scale(float sx, float sy);

  static TMatrix3 Identity() { return TMatrix3(); }
  static TMatrix3 Diagonal(float sx, float sy);

  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// Multiplies only the linear parts and keeps a's translation: the product applies a scale or
// rotation to a transform without moving it. b's translation and third column are not used.
TMatrix3 operator*(const TMatrix3& a, const TMatrix3& b);

enum TRenderFlags : uint32_t {
  kRenderFlipHorizontal = 1,
  kRenderFlipVertical = 2,
  kRenderSourceRect = 4,   // the source rectangle is given
  kRenderCentreGiven = 8,  // the rotation centre is given
};

enum TBlendMode : int32_t {
  kBlendNone = 0,
  kBlendAlpha = 1,
  kBlendAdditive = 2,
  kBlendModulate = 3,
};

class TRenderParams {
 public:
  TRenderParams() = default;
  // Identity transform scaled by diag(scale, scale, 1) when the scale is not exactly 1, with the
  // translation at (x, y).
  TRenderParams(float x, float y, float alpha, float scale, uint32_t flags);

  TMatrix3 mTransform;    // its translation is the top-left corner of the drawn source rectangle
  float mCentreX = 0.0f;  // rotation centre in texture pixels (flag 8)
  float mCentreY = 0.0f;
  float mSpare0 = 0.0f;
  float mSpare1 = 0.0f;
  float mColorR = 1.0f;  // colour multiplier; its alpha is not used by the draw path
  float mColorG = 1.0f;
  float mColorB = 1.0f;
  float mColorA = 1.0f;
  float mAlpha = 1.0f;    // nothing is drawn at 0 or below
  float mSourceX = 0.0f;  // source rectangle in texture pixels (flag 4)
  float mSourceY = 0.0f;
  float mSourceW = 0.0f;
  float mSourceH = 0.0f;
  uint32_t mFlags = 0;
  float mAngle = 0.0f;  // radians
  int32_t mBlendMode = kBlendAlpha;
};

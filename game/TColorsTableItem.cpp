/*
 * Draws one swatch of the colour table: a tinted square, its colour number cut from a vertical
 * strip of digit glyphs, a frame when selected and a tick when complete. The grid sets its colour,
 * index, position and the shared scroll offset. Select and Deselect drive a scale animator that
 * Update advances, and Draw applies that scale to the number only.
 */
#include "game/TColorsTableItem.h"

#include <algorithm>

namespace {
// Select grows the number to this scale over kPulseSeconds; Deselect eases it back to 1.
const float kPulseScale = 1.1f;
const float kPulseSeconds = 0.2f;

// Tints go to the renderer as bytes: a component is cut to a whole 255th.
float ByteTint(float component) {
  float c = std::min(1.0f, std::max(0.0f, component));
  // 0.5 becomes 127 of 255, about 0.498; values outside 0 to 1 are clamped first.
  return static_cast<float>(static_cast<int>(c * 255.0f)) / 255.0f;
}

void Tint(StaticImage& image, const TRgbaF& colour) {
  image.mRenderParams.mColorR = ByteTint(colour.r);
  image.mRenderParams.mColorG = ByteTint(colour.g);
  image.mRenderParams.mColorB = ByteTint(colour.b);
  image.mRenderParams.mColorA = ByteTint(colour.a);
}
}  // namespace

TColorsTableItem::TColorsTableItem() {
  mSwatchImage.Load("textures/tilesets/color");
  mNumbersImage.Load("textures/tilesets/basenumbers20white");
  mFrameImage.Load("textures/tilesets/frame");
  mCompleteImage.Load("textures/tilesets/complete");
  SetWidth(mSwatchImage.GetWidth());
  SetHeight(mSwatchImage.GetHeight());
  mPulse.SetValue(1.0f);
}

TColorsTableItem::~TColorsTableItem() = default;

void TColorsTableItem::Select() {
  mSelected = true;
  mPulse.Start(1.0f, kPulseScale, kPulseSeconds, true);
}

void TColorsTableItem::Deselect() {
  mSelected = false;
  // An item already at rest starts no animation.
  if (mPulse.GetValue() != 1.0f) mPulse.Start(mPulse.GetValue(), 1.0f, kPulseSeconds, true);
}

void TColorsTableItem::SetColour(const TRgbaF& colour) {
  mColour = colour;
  // Lightness is the mean of the largest and smallest component: (0.2, 0.9, 0.4) gives 0.55, above
  // half, so the number is black; darker colours get a white number.
  float lightness =
      (std::min({colour.r, colour.g, colour.b}) + std::max({colour.r, colour.g, colour.b})) * 0.5f;
  mNumberColour = lightness > 0.5f ? TRgbaF{0.0f, 0.0f, 0.0f, 1.0f} : TRgbaF{1.0f, 1.0f, 1.0f, 1.0f};
}

bool TColorsTableItem::Contains(int x, int y) const {
  const float top = mY + mDrawOffsetY;
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  // The bounds are moved by the shared scroll offset, so a hit test matches where the swatch is
  // drawn.
  return px >= mX && px < mX + mBoundsW && py >= top && py < top + mBoundsH;
}

bool TColorsTableItem::Update(float seconds) {
  if (mPulse.IsRunning()) mPulse.Update(seconds);
  return false;
}

void TColorsTableItem::Draw(float alpha) {
  if (!mVisible) return;
  const float top = mY + mDrawOffsetY;

  mSwatchImage.SetPosition(mX, top, false);
  Tint(mSwatchImage, mColour);
  mSwatchImage.Draw(alpha);

  // The strip holds kNumberRows glyphs stacked vertically; without a texture the height is 0 and
  // no number is drawn.
  const int glyphHeight = mNumbersImage.GetTexture()
                              ? static_cast<int>(mNumbersImage.GetTexture()->GetHeight()) / kNumberRows
                              : 0;
  // The number shows on every swatch; a finished one's tick is drawn over it.
  if (glyphHeight > 0 && mIndex >= 0 && mIndex < kNumberRows) {
    const float stripWidth = static_cast<float>(mNumbersImage.GetTexture()->GetWidth());
    // Row mIndex of the strip is the glyph for colour mIndex, so only indices below kNumberRows
    // get a number.
    mNumbersImage.SetSourceRect(0.0f, static_cast<float>(mIndex * glyphHeight), stripWidth,
                                static_cast<float>(glyphHeight));
    mNumbersImage.SetScale(mPulse.GetValue());
    // Centred on the swatch, so the pulse scales the number around its middle.
    mNumbersImage.SetPosition(mX + mBoundsW * 0.5f, top + mBoundsH * 0.5f, true);
    Tint(mNumbersImage, mNumberColour);
    mNumbersImage.Draw(alpha);
  }

  // The frame and the tick are drawn untinted, over the number, in this order.
  if (mSelected) {
    mFrameImage.SetPosition(mX, top, false);
    mFrameImage.Draw(alpha);
  }
  if (mComplete) {
    mCompleteImage.SetPosition(mX, top, false);
    mCompleteImage.Draw(alpha);
  }
}

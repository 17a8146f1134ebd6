// TColorsTableItem: one swatch of the colour table: a square tinted with a puzzle colour, its
// colour number on top (pulsing a little larger while selected), a frame while selected and a
// tick once the colour is complete. Items live by value in the grid; a copy shares the four
// textures.
#pragma once

#include <cstdint>

#include "graphics/StaticImage.h"
#include "graphics/TTexture.h"
#include "app/TValueAnimator.h"

class TColorsTableItem : public DrawObject {
 public:
  // The number strip holds this many glyphs of equal height, number 0 in the top row.
  static constexpr int kNumberRows = 30;

  // Loads the four images; the swatch's size becomes the item's size.
  TColorsTableItem();
  ~TColorsTableItem() override;
  TColorsTableItem(const TColorsTableItem&) = default;
  TColorsTableItem& operator=(const TColorsTableItem&) = default;

  void Draw(float alpha) override;
  // Advances the number's pulse.
  bool Update(float seconds) override;

  // Selected; the number grows to 1.1 over 0.2 s.
  void Select();
  // Not selected; the number shrinks back to 1.0 over 0.2 s when it is not there already.
  void Deselect();
  // The swatch colour; the number is drawn black on light colours and white on dark ones.
  void SetColour(const TRgbaF& colour);
  // The item's rectangle, moved by its scroll offset, holds the point.
  bool Contains(int x, int y) const;

  TRgbaF mColour{1.0f, 1.0f, 1.0f, 1.0f};
  TRgbaF mNumberColour{1.0f, 1.0f, 1.0f, 1.0f};
  StaticImage mSwatchImage;
  StaticImage mNumbersImage;
  StaticImage mFrameImage;
  StaticImage mCompleteImage;
  TValueAnimator mPulse;  // the number glyph's scale
  bool mComplete = false;
  bool mSelected = false;
  int32_t mIndex = 0;  // the colour number
  // The grid's scroll offset is the item's vertical drawing offset (mDrawOffsetY).
};

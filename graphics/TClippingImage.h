// TClippingImage: a StaticImage that can draw itself clipped to a rectangle. The rectangle is
// in design coordinates, like every draw, and relative to the current render origin.
#pragma once

#include <cstdint>

#include "graphics/StaticImage.h"

class TClippingImage : public StaticImage {
 public:
  ~TClippingImage() override;

  // Draws at full alpha, clipped to the rectangle; an all-zero rectangle does not clip.
  void DrawClipped();

  int32_t mClipX = 0, mClipY = 0, mClipW = 0, mClipH = 0;
};

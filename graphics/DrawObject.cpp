/*
 * Defines the base drawable's position setter and two helpers: a random float within a range and
 * an ARGB colour packer.
 */
#include "graphics/DrawObject.h"

#include "app/Random.h"

void DrawObject::SetPosition(float x, float y, bool posIsCenter) {
  (void)posIsCenter;
  mX = x;
  mY = y;
  mBoundsX = x;
  mBoundsY = y;
}

float RandomFloat(float a, float b) {
  int r = Rand() % 32767;
  return a + (static_cast<float>(r) / 32767.0f) * (b - a);
}

uint32_t TArgbColor(int r, int g, int b, int a) {
  // With r=255, g=128, b=0 and a=256 the result is 0x00FF8000, because a is cut to 0.
  return (static_cast<uint32_t>(a & 0xFF) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
         (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
}

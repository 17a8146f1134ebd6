// A colour of four floats, each normally 0..1, as descriptions and draw calls use it.
#pragma once

struct TFloatColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  TFloatColor() = default;
  TFloatColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
};

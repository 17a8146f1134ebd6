/*
 * Saturating conversions: AtoiSaturated clamps strtoll's 64-bit result to int, and the float
 * truncations test the range before casting, because casting a float past the int32 range is
 * undefined.
 */
#include "app/NumberText.h"

#include <climits>
#include <cmath>
#include <cstdlib>

int ClampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int AtoiSaturated(const char* text) { return ClampToInt(std::strtoll(text, nullptr, 10)); }

int32_t TruncateToInt32(float value) {
  // Negated so that not-a-number, which fails every comparison, lands here too and gives
  // INT32_MIN.
  if (!(value > -2147483648.0f)) return INT32_MIN;
  if (value >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(value);
}

int32_t TruncateToInt32NanZero(float value) { return std::isnan(value) ? 0 : TruncateToInt32(value); }

int32_t TruncateToInt32ZeroOutside(float value) {
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
  return static_cast<int32_t>(value);
}

#include "app/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The three float-to-int32 truncations side by side: they agree inside the int32 range and part
// only on not-a-number and on values at or past the range's ends. Every case runs under the
// sanitizer's float-to-int checks too, so an unguarded conversion there fails the build's tests.
TEST(NumberText, FloatsTruncateTowardZeroIntoTheInt32Range) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    int32_t held;         // TruncateToInt32
    int32_t nanZero;      // TruncateToInt32NanZero
    int32_t zeroOutside;  // TruncateToInt32ZeroOutside
  };
  const Case cases[] = {
      {std::nanf(""), INT32_MIN, 0, 0},
      {-std::nanf(""), INT32_MIN, 0, 0},
      {inf, INT32_MAX, INT32_MAX, 0},
      {-inf, INT32_MIN, INT32_MIN, 0},
      {1e30f, INT32_MAX, INT32_MAX, 0},
      {-1e30f, INT32_MIN, INT32_MIN, 0},
      // INT32_MAX has no float of its own: it is 2^31, one past the range.
      {static_cast<float>(INT32_MAX), INT32_MAX, INT32_MAX, 0},
      {-2147483648.0f, INT32_MIN, INT32_MIN, 0},
      // The floats next inside the ends convert as they stand.
      {2147483520.0f, 2147483520, 2147483520, 2147483520},
      {-2147483520.0f, -2147483520, -2147483520, -2147483520},
      {-0.0f, 0, 0, 0},
      {1e-40f, 0, 0, 0},
      {-1e-40f, 0, 0, 0},
      // Toward zero, never to the nearest or down.
      {2.5f, 2, 2, 2},
      {-2.5f, -2, -2, -2},
      {3.5f, 3, 3, 3},
      {2.9f, 2, 2, 2},
      {-2.9f, -2, -2, -2},
      {16777216.0f, 16777216, 16777216, 16777216},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncateToInt32(c.value), c.held) << c.value;
    EXPECT_EQ(TruncateToInt32NanZero(c.value), c.nanZero) << c.value;
    EXPECT_EQ(TruncateToInt32ZeroOutside(c.value), c.zeroOutside) << c.value;
  }
}

}  // namespace

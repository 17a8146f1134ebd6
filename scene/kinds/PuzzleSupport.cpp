/*
 * Provides lenient integer and list parsing, plus point tests against images. ParseAtoi and
 * ParseDecimal differ only in whether leading white space is skipped; both hand off to
 * ParseSignedDigits. Split drops empty pieces and SplitAll keeps them; the list parsers split on
 * commas with Split. ImageHit moves a design point into the image's own coordinates from its drawn
 * corner and asks the image's alpha hit test. ImageRectHit tests only the rectangle.
 */
#include "scene/kinds/PuzzleSupport.h"

#include <cmath>
#include <cstdint>

#include "graphics/StaticImage.h"
#include "scene/TObject.h"

namespace puzzle {

namespace {

// An optional sign and the digits after it, from position i; values beyond int32 clamped.
int32_t ParseSignedDigits(const std::string& text, size_t i) {
  bool negative = false;
  // Only one sign is taken, so "+-5" reads 0: after '+' the next character is not a digit.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at 2^31 keeps the int64 from overflowing on long digit runs. "-99999999999" ends at
    // -2147483648 (INT32_MIN), while "99999999999" is capped again below to INT32_MAX.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

bool IsAtoiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int32_t ParseAtoi(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsAtoiSpace(text[i])) ++i;
  return ParseSignedDigits(text, i);
}

int32_t ParseDecimal(const std::string& text) { return ParseSignedDigits(text, 0); }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // The loop runs while start <= size so a final piece is read. A trailing separator moves start
  // to size + 1 and ends it, so "a,,b," gives "a" and "b", and "" gives nothing.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::vector<std::string> SplitAll(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      // The final piece is pushed even when empty, so "a," gives "a" and "".
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::vector<int32_t> ParseAtoiList(const std::string& text) {
  std::vector<int32_t> values;
  for (const std::string& piece : Split(text, ',')) values.push_back(ParseAtoi(piece));
  return values;
}

std::vector<int32_t> ParseDecimalList(const std::string& text) {
  std::vector<int32_t> values;
  for (const std::string& piece : Split(text, ',')) values.push_back(ParseDecimal(piece));
  return values;
}

// NaN and infinities give 0 rather than reaching TruncCoord.
int32_t Trunc(float value) { return std::isfinite(value) ? TruncCoord(value) : 0; }

namespace {

// The top-left corner of the image as drawn (an image placed by its centre is drawn around it).
void ImageCorner(StaticImage& image, float& left, float& top) {
  left = image.GetX();
  top = image.GetY();
  // For a centred image with mX 100, width 40 and mScaleX 1, left becomes 100 - 20 = 80.
  if (image.mPosIsCenter) {
    left = image.mX - static_cast<float>(image.GetWidth()) * image.mScaleX * 0.5f;
    top = image.mY - static_cast<float>(image.GetHeight()) * image.mScaleY * 0.5f;
  }
}

}  // namespace

bool ImageHit(StaticImage& image, int32_t x, int32_t y) {
  if (!image.GetTexture()) return false;
  // An image with its own turning centre takes the design point as it stands.
  if (image.mExplicitCentre) return image.HitTest(x, y);
  float left = 0.0f, top = 0.0f;
  ImageCorner(image, left, top);
  // A point far outside the picture may lie beyond the range of the picture's own coordinates.
  int64_t lx = static_cast<int64_t>(x) - Trunc(left);
  int64_t ly = static_cast<int64_t>(y) - Trunc(top);
  // An offset outside int32 is a miss rather than a wrapped coordinate.
  if (lx < INT32_MIN || lx > INT32_MAX || ly < INT32_MIN || ly > INT32_MAX) return false;
  return image.HitTest(static_cast<int32_t>(lx), static_cast<int32_t>(ly));
}

bool ImageRectHit(StaticImage& image, int32_t x, int32_t y) {
  float left = 0.0f, top = 0.0f;
  ImageCorner(image, left, top);
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // The rectangle is half-open: with left 10 and width 20, x from 10 to 29 hits and 30 misses.
  return left <= fx && fx < left + static_cast<float>(image.GetWidth()) && top <= fy &&
         fy < top + static_cast<float>(image.GetHeight());
}

}  // namespace puzzle

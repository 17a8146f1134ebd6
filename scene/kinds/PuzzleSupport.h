// Small helpers shared by the puzzle kinds: lenient number and list parsing, and the alpha hit
// test of an image placed in design coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class StaticImage;

namespace puzzle {

// A decimal integer as atoi reads it: leading blanks, an optional sign, then digits up to the
// first other character; no digits give 0. Values beyond int32 are clamped.
int32_t ParseInt(const std::string& text);
// The non-empty pieces of the text between separators (no trimming).
std::vector<std::string> Split(const std::string& text, char separator);
// Every piece of the text between separators, empty ones included: "" is one empty piece,
// "a..b" three (no trimming).
std::vector<std::string> SplitAll(const std::string& text, char separator);
// A comma list of integers, empty pieces skipped, each read as ParseInt.
std::vector<int32_t> ParseIntList(const std::string& text);
// True when the image has a texture and the point (design coordinates) lies on an opaque
// pixel of it.
bool ImageHit(StaticImage& image, int32_t x, int32_t y);
// True when the point lies in the image's rectangle (position and size).
bool ImageRectHit(StaticImage& image, int32_t x, int32_t y);
// Whole numbers toward zero, kept inside int32.
int32_t Trunc(float value);

}  // namespace puzzle

// Small helpers shared by the puzzle kinds: lenient number and list parsing, and the alpha hit
// test of an image placed in design coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class StaticImage;

namespace puzzle {

// Whole numbers in descriptions come in two spellings, and each key keeps its own:
//  - ParseAtoi reads as atoi does: leading white space (space, tab, line ends, vertical tab,
//    form feed) is skipped, then an optional sign and the digits up to the first other
//    character.
//  - ParseDecimal reads from the first character: an optional sign and the digits up to the
//    first other character, so a text that starts with a blank (or anything else that is not a
//    sign or a digit) reads 0.
// Both give 0 without digits and clamp values beyond int32.
int32_t ParseAtoi(const std::string& text);
int32_t ParseDecimal(const std::string& text);
// The non-empty pieces of the text between separators (no trimming).
std::vector<std::string> Split(const std::string& text, char separator);
// Every piece of the text between separators, empty ones included: "" is one empty piece,
// "a..b" three (no trimming).
std::vector<std::string> SplitAll(const std::string& text, char separator);
// A comma list of integers, empty pieces skipped, each read as ParseAtoi or ParseDecimal.
std::vector<int32_t> ParseAtoiList(const std::string& text);
std::vector<int32_t> ParseDecimalList(const std::string& text);
// True when the image has a texture and the point (design coordinates) lies on an opaque
// pixel of it.
bool ImageHit(StaticImage& image, int32_t x, int32_t y);
// True when the point lies in the image's rectangle (position and size).
bool ImageRectHit(StaticImage& image, int32_t x, int32_t y);
// Whole numbers toward zero, kept inside int32.
int32_t Trunc(float value);

}  // namespace puzzle

// Reads the picture size that an image file declares, for every format the image library
// decodes, so that a hostile file cannot make the decoder allocate gigabytes before anything is
// checked. The library's own type tests say which format a file is; this file is the only one
// that knows how each format states its size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The largest side the engine loads; no picture of the game comes near it.
const int kMaxImageSide = 16384;

// True when the image library's loader would take the bytes for a drawing (SVG): the engine
// never decodes one. What a drawing costs to rasterise is bounded neither by the size it
// declares nor by its bytes (a line of a few dozen bytes, dashed, keeps the rasteriser busy for
// minutes), and a drawing never decodes to a paletted picture.
bool IsImageDrawing(const std::string& bytes, const std::string& name = std::string());

// True with the width and height the image library would decode the bytes at, read from the
// header of the format its loader decodes them as: the first in the loader's order whose type
// test passes (a format the library knows by its extension alone, TGA, first, by the name, as
// the loader does). False when the loader would take the bytes for no format or for a drawing,
// when the header is cut short or is one the loader refuses (it could not decode it either), or
// when the format states no size that can be read without decoding; such bytes are never worth
// decoding.
bool ReadImageHeaderSize(const std::string& bytes, long long& width, long long& height,
                         const std::string& name = std::string());

// For bytes whose size has been read and accepted: false when the installed image library
// cannot decode them safely, where it would crash, read or write past its tables, or spend time
// out of proportion to the file. Each such case is named where it is checked; everything else
// is left to the library, which refuses damage of its own accord.
bool IsImageSafeToDecode(const std::string& bytes, const std::string& name = std::string());

// True for a size the engine loads: both sides above zero and at most kMaxImageSide.
bool IsImageSizeAcceptable(long long width, long long height);

struct PngPaletteEntry {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// For a PNG whose header declares a palette (colour type 3): its palette entries, each with
// the alpha its transparency chunk gives (255 where it gives none). False for any other
// picture, or when the chunks cannot be read.
bool ReadPngPalette(const std::string& bytes, std::vector<PngPaletteEntry>& entries);

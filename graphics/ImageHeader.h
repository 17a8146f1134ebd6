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

// True with the width and height the image library would decode the bytes at, read from the
// header of the format the library would take them for. The name matters only to a format the
// library knows by its extension alone (TGA), as it does for the library's loader. False when
// the library would take the bytes for no format, when the header is cut short or malformed
// (the library could not decode it either), or when the format states no size that can be read
// without decoding; such bytes are never worth decoding.
bool ReadImageHeaderSize(const std::string& bytes, long long& width, long long& height,
                         const std::string& name = std::string());

// True for a size the engine loads: both sides above zero and at most kMaxImageSide.
bool IsImageSizeAcceptable(long long width, long long height);

struct PngPaletteEntry {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// For a PNG whose header declares a palette (colour type 3): its palette entries, each with
// the alpha its transparency chunk gives (255 where it gives none). False for any other
// picture, or when the chunks cannot be read.
bool ReadPngPalette(const std::string& bytes, std::vector<PngPaletteEntry>& entries);

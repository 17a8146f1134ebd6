// Reads the picture size that an image file declares in its header (PNG, JPEG, BMP), so that a
// hostile file cannot make the decoder allocate gigabytes before anything is checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The largest side the engine loads; no picture of the game comes near it.
const int kMaxImageSide = 16384;

// True with the declared width and height when the bytes start like a PNG, JPEG or BMP file
// whose header could be read; false otherwise (the decoder then decides).
bool ReadImageHeaderSize(const std::string& bytes, long long& width, long long& height);

// False when the header declares a size the engine refuses (a side above kMaxImageSide, or an
// empty picture).
bool IsImageSizeAcceptable(const std::string& bytes);

struct PngPaletteEntry {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// For a PNG whose header declares a palette (colour type 3): its palette entries, each with
// the alpha its transparency chunk gives (255 where it gives none). False for any other
// picture, or when the chunks cannot be read.
bool ReadPngPalette(const std::string& bytes, std::vector<PngPaletteEntry>& entries);

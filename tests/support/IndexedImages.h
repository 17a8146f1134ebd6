// Writes small pictures in the image library's other indexed formats for tests, byte by byte,
// without the image library: GIF, TGA and PCX with a palette of their own and one index per pixel,
// and PGM greys. Files that merely declare a size are for tests of what is refused before
// decoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/PalettedPng.h"

// A GIF of one frame: a global colour table of the palette (padded with black to a power of
// two of at least 2 entries), the indices row by row.
std::string GifBytes(int width, int height, const std::vector<PngColor>& palette,
                     const std::vector<uint8_t>& indices);

// A GIF whose one frame declares the given size (on a screen of 1 x 1) and holds the data of a
// single pixel: a few dozen bytes that would make a decoder allocate the whole frame.
std::string GifDeclaringBytes(uint16_t width, uint16_t height);

// An uncompressed colour-mapped TGA (24-bit palette entries), stored top row first.
std::string TgaBytes(int width, int height, const std::vector<PngColor>& palette,
                     const std::vector<uint8_t>& indices);

// A run-length coded 8-bit PCX: each pixel a run of one (0xC1, then its index), each row padded
// to an even number of bytes with a run of one 0, then the marker 12 and 256 palette entries
// (the palette, then black).
std::string PcxBytes(int width, int height, const std::vector<PngColor>& palette,
                     const std::vector<uint8_t>& indices);

// A binary PGM header of the given size followed by `pixels` (which may be shorter than the
// size declares).
std::string PgmBytes(long long width, long long height, const std::string& pixels = std::string());

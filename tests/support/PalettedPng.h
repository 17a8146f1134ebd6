// Writes small paletted (8-bit indexed) PNG pictures for tests: the palette exactly as given,
// one index byte per pixel, row by row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngColor {
  uint8_t r = 0, g = 0, b = 0;
};

// True when the file was written; its folders must exist.
bool WritePalettedPng(const std::string& path, int width, int height, const std::vector<PngColor>& palette,
                      const std::vector<uint8_t>& indices);

// The bytes of an 8-bit paletted PNG written here, without the image library: the palette, a
// transparency chunk with the given alphas when there are any, and the index rows (kept
// uncompressed), so that tests can make files that other programs write.
std::string PalettedPngBytes(int width, int height, const std::vector<PngColor>& palette,
                             const std::vector<uint8_t>& alphas, const std::vector<uint8_t>& indices);

// A valid 8-bit paletted PNG of one colour (index 0 everywhere) and any size, compressed the
// way large files are (about 1.6 bytes per thousand pixels), built without allocating the pixels.
std::string BlankPalettedPngBytes(uint32_t width, uint32_t height);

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

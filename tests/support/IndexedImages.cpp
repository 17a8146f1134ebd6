/*
 * Builds indexed image files in memory, byte by byte. GifOf writes a GIF's header, global colour
 * table and one frame, whose pixel data GifImageData codes; GifBytes and GifDeclaringBytes differ
 * only in the sizes, palette and indices they hand it. TgaBytes, PcxBytes and PgmBytes each write
 * their header, palette and pixels in one pass, and every 16-bit field goes through PutLe16, low
 * byte first.
 */
#include "support/IndexedImages.h"

#include <algorithm>

namespace {

void PutLe16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// LZW data of 9-bit codes that clears the table before every pixel, so that the table never
// grows and each code is the pixel's index: valid for any decoder, if not small.
std::string GifImageData(const std::vector<uint8_t>& indices) {
  // With a minimum code size of 8, clear is 256 and end is 257, and codes are 9 bits wide;
  // clearing before each pixel adds no table entry, so the width never grows.
  const uint32_t kClear = 256, kEnd = 257;
  std::string packed;
  uint32_t bits = 0;
  int count = 0;
  // Codes are packed lowest bit first. Two pixels give 256, i0, 256, i1, 257: 45 bits, which is
  // five whole bytes here and five bits written after the loop.
  auto put = [&](uint32_t code) {
    bits |= code << count;
    count += 9;
    while (count >= 8) {
      packed += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  for (uint8_t index : indices) {
    put(kClear);
    put(index);
  }
  put(kEnd);
  if (count > 0) packed += static_cast<char>(bits & 0xFF);
  std::string out(1, static_cast<char>(8));  // the minimum code size
  // Sub-blocks of at most 255 bytes, each after its length byte; the empty block after them ends
  // the data.
  for (size_t at = 0; at < packed.size(); at += 255) {
    const size_t length = std::min<size_t>(255, packed.size() - at);
    out += static_cast<char>(length);
    out += packed.substr(at, length);
  }
  out += '\0';
  return out;
}

std::string GifOf(uint16_t screenW, uint16_t screenH, uint16_t frameW, uint16_t frameH,
                  const std::vector<PngColor>& palette, const std::vector<uint8_t>& indices) {
  // A palette of 3 gives 2 bits, so a table of 4 entries with black last; the header stores
  // bitsPerEntry minus one.
  int bitsPerEntry = 1;
  while ((size_t(1) << bitsPerEntry) < palette.size() && bitsPerEntry < 8) ++bitsPerEntry;
  std::string out = "GIF89a";
  PutLe16(out, screenW);
  PutLe16(out, screenH);
  out += static_cast<char>(0x80 | 0x70 | (bitsPerEntry - 1));
  out += '\0';  // background colour
  out += '\0';  // aspect
  for (size_t i = 0; i < (size_t(1) << bitsPerEntry); ++i) {
    const PngColor c = i < palette.size() ? palette[i] : PngColor{};
    out += static_cast<char>(c.r);
    out += static_cast<char>(c.g);
    out += static_cast<char>(c.b);
  }
  out += ',';
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, frameW);
  PutLe16(out, frameH);
  out += '\0';  // no local colour table, not interlaced
  out += GifImageData(indices);
  out += ';';
  return out;
}

}  // namespace

std::string GifBytes(int width, int height, const std::vector<PngColor>& palette,
                     const std::vector<uint8_t>& indices) {
  return GifOf(static_cast<uint16_t>(width), static_cast<uint16_t>(height), static_cast<uint16_t>(width),
               static_cast<uint16_t>(height), palette, indices);
}

std::string GifDeclaringBytes(uint16_t width, uint16_t height) {
  return GifOf(1, 1, width, height, {{0, 0, 0}, {255, 255, 255}}, {1});
}

std::string TgaBytes(int width, int height, const std::vector<PngColor>& palette,
                     const std::vector<uint8_t>& indices) {
  std::string out;
  out += '\0';                  // no identification field
  out += static_cast<char>(1);  // a colour map
  out += static_cast<char>(1);  // uncompressed, colour-mapped
  PutLe16(out, 0);              // the map's first entry
  PutLe16(out, static_cast<uint32_t>(palette.size()));
  out += static_cast<char>(24);
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, static_cast<uint32_t>(width));
  PutLe16(out, static_cast<uint32_t>(height));
  out += static_cast<char>(8);
  out += static_cast<char>(0x20);  // the top row first
  for (const PngColor& c : palette) {
    // TGA colour map entries are stored blue, green, red.
    out += static_cast<char>(c.b);
    out += static_cast<char>(c.g);
    out += static_cast<char>(c.r);
  }
  out.append(indices.begin(), indices.end());
  return out;
}

std::string PcxBytes(int width, int height, const std::vector<PngColor>& palette,
                     const std::vector<uint8_t>& indices) {
  // Each row holds an even number of bytes: width 3 gives 4, the last one 0.
  const int rowBytes = (width + 1) / 2 * 2;
  std::string out = {10, 5, 1, 8};  // a maker's mark, the version, run-length coded, 8 bits
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, static_cast<uint32_t>(width - 1));
  PutLe16(out, static_cast<uint32_t>(height - 1));
  PutLe16(out, 72);
  PutLe16(out, 72);
  out += std::string(48, '\0');
  out += std::string{0, 1};  // one plane
  PutLe16(out, static_cast<uint32_t>(rowBytes));
  PutLe16(out, 1);
  out += std::string(58, '\0');
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < rowBytes; ++x) {
      // Every byte is written as a run of one, since a raw byte of 0xC0 or more would be read as a
      // run count; indices must hold width times height entries.
      out += '\xC1';
      out += static_cast<char>(x < width ? indices[static_cast<size_t>(y) * width + x] : 0);
    }
  out += '\x0c';
  for (int i = 0; i < 256; ++i) {
    const PngColor c =
        i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : PngColor{0, 0, 0};
    out += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  }
  return out;
}

std::string PgmBytes(long long width, long long height, const std::string& pixels) {
  // The maximum grey is 255, so one byte a pixel; nothing checks pixels against the declared size.
  return "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" + pixels;
}

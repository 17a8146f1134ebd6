/*
 * Builds 8-bit paletted PNG files for tests in two ways: WritePalettedPng hands an indexed SDL
 * surface to SDL_image, while PalettedPngBytes and BlankPalettedPngBytes assemble the bytes
 * themselves. The hand-built path shares PngStart for the signature, IHDR, PLTE and an optional
 * tRNS chunk, and Chunk to frame each chunk with its length and CRC; each then adds one IDAT and
 * an empty IEND. PalettedPngBytes keeps the rows uncompressed in zlib stored blocks.
 * BlankPalettedPngBytes writes one fixed-Huffman block of long zero runs through BitWriter, so a
 * huge picture costs only a few bytes and the pixels are never built.
 */
#include "support/PalettedPng.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

bool WritePalettedPng(const std::string& path, int width, int height, const std::vector<PngColor>& palette,
                      const std::vector<uint8_t>& indices) {
  // Index data shorter than width*height is refused, as is a palette outside 1..256 entries, the
  // range an 8-bit index can address; extra index bytes are ignored.
  if (indices.size() < static_cast<size_t>(width) * static_cast<size_t>(height) || palette.empty() ||
      palette.size() > 256)
    return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
  if (!surface) return false;
  // Every entry gets alpha 255, so the surface's palette holds exactly the given colours in order.
  std::vector<SDL_Color> colors(palette.size());
  for (size_t i = 0; i < palette.size(); ++i)
    colors[i] = SDL_Color{palette[i].r, palette[i].g, palette[i].b, 255};
  SDL_SetPaletteColors(surface->format->palette, colors.data(), 0, static_cast<int>(colors.size()));
  SDL_LockSurface(surface);
  // Rows are copied one by one because the surface pitch may exceed the width, so a single copy of
  // the whole buffer would shear the picture.
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                indices.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width));
  SDL_UnlockSurface(surface);
  // The result is kept so that the surface is freed whether the save worked or not.
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

namespace {

// The 256-entry table is filled once, on the first call, and kept in statics for later chunks.
uint32_t PngCrc(const std::string& bytes) {
  static uint32_t table[256];
  static bool built = false;
  if (!built) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    built = true;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// PNG stores integers big-endian: 13 becomes the bytes 00 00 00 0D.
void PutBe32(std::string& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The CRC covers the four type letters and the data but not the length, so an empty IEND is a zero
// length, the letters, and the CRC of those letters alone.
void Chunk(std::string& png, const char* type, const std::string& data) {
  PutBe32(png, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  PutBe32(png, PngCrc(body));
}

std::string PngStart(uint32_t width, uint32_t height, const std::vector<PngColor>& palette,
                     const std::vector<uint8_t>& alphas) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutBe32(header, width);
  PutBe32(header, height);
  // The length is given because these bytes hold zeros, where a plain C-string constructor would
  // stop.
  header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, palette, deflate, no interlace
  Chunk(png, "IHDR", header);
  std::string plte;
  for (const PngColor& c : palette)
    plte += std::string{static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  Chunk(png, "PLTE", plte);
  // With no alphas the chunk is left out altogether.
  if (!alphas.empty()) Chunk(png, "tRNS", std::string(alphas.begin(), alphas.end()));
  return png;
}

// Writes deflate bits least significant first.
struct BitWriter {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  // New bits go above those pending and whole bytes leave from the bottom; `value` must fit in `n`
  // bits, and fewer than 8 bits stay pending between calls.
  void Put(uint32_t value, int n) {
    bits |= value << count;
    count += n;
    while (count >= 8) {
      out.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  }
  // Huffman codes go most significant bit first.
  void PutCode(uint32_t code, int n) {
    // Sends the code's high bit first: 0x30 in 8 bits goes out as 0,0,1,1,0,0,0,0.
    for (int i = n - 1; i >= 0; --i) Put((code >> i) & 1, 1);
  }
  void Flush() {
    // The last partial byte is padded with zero bits.
    if (count > 0) out.push_back(static_cast<char>(bits & 0xFF));
    bits = 0;
    count = 0;
  }
};

}  // namespace

std::string PalettedPngBytes(int width, int height, const std::vector<PngColor>& palette,
                             const std::vector<uint8_t>& alphas, const std::vector<uint8_t>& indices) {
  std::string png = PngStart(static_cast<uint32_t>(width), static_cast<uint32_t>(height), palette, alphas);
  std::string raw;
  // Each row starts with a filter byte, so `raw` holds height*(width+1) bytes.
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');  // no filter
    raw.append(reinterpret_cast<const char*>(indices.data()) + static_cast<size_t>(y) * width,
               static_cast<size_t>(width));
  }
  // zlib with stored blocks.
  std::string z("\x78\x01", 2);
  size_t at = 0;
  // A do-while so that empty data still gives one final, empty stored block. Each block holds at
  // most 65535 bytes behind a flag byte, its length little-endian and that length's complement:
  // 70000 bytes become a block of 65535 (flag 0) and one of 4465 (flag 1).
  do {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  // The Adler-32 checksum is taken over the uncompressed rows and written big-endian after the
  // blocks.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(z, (b << 16) | a);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", std::string());
  return png;
}

std::string BlankPalettedPngBytes(uint32_t width, uint32_t height) {
  std::string png = PngStart(width, height, {PngColor{200, 40, 40}}, {});
  // Every row is a filter byte 0 and width index bytes 0: the whole stream is zeros. One
  // fixed-Huffman block: a literal 0, then matches of 258 bytes at distance 1, then shorter ones.
  const uint64_t total = static_cast<uint64_t>(height) * (static_cast<uint64_t>(width) + 1);
  BitWriter w;
  w.Put(0x78, 8);
  w.Put(0x01, 8);
  w.Put(1, 1);         // last block
  w.Put(1, 2);         // fixed Huffman codes
  w.PutCode(0x30, 8);  // literal 0
  uint64_t left = total - 1;
  auto match = [&w](uint32_t length) {
    // Length codes 257..284 with their extra bits, 285 for 258.
    static const uint16_t base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const uint8_t extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    // Picks the largest base not above the length: 20 gives base 19, symbol 269, and the extra
    // bits carry 1.
    int i = 28;
    while (base[i] > length) --i;
    uint32_t symbol = 257 + static_cast<uint32_t>(i);
    // Fixed Huffman codes: symbols below 280 take 7 bits, the rest 8.
    if (symbol < 280)
      w.PutCode(symbol - 256, 7);
    else
      w.PutCode(0xC0 + (symbol - 280), 8);
    if (extra[i]) w.Put(length - base[i], extra[i]);
    // Distance code 0 in five bits means distance 1, a copy of the byte just before.
    w.PutCode(0, 5);  // distance 1
  };
  // Full matches run only while at least 3 bytes would remain, or exactly 258 are left, so no 1 or
  // 2 bytes are stranded where a match cannot reach.
  while (left >= 258 + 3 || left == 258) {
    match(258);
    left -= 258;
  }
  while (left >= 3) {
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(left, 257));
    // With 259 left, 257 would leave 2, so 256 is taken and 3 remain for the last match.
    if (left - n > 0 && left - n < 3) n = static_cast<uint32_t>(left - 3);
    match(n);
    left -= n;
  }
  // One or two zeros left, as in a stream of two or three bytes, go out as literals.
  while (left > 0) {
    w.PutCode(0x30, 8);
    --left;
  }
  w.PutCode(0, 7);  // end of block
  w.Flush();
  // Adler-32 of zeros: a stays 1, b grows by 1 per byte.
  const uint32_t b = static_cast<uint32_t>(total % 65521);
  PutBe32(w.out, (b << 16) | 1u);
  Chunk(png, "IDAT", w.out);
  Chunk(png, "IEND", std::string());
  return png;
}

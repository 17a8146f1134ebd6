#include "graphics/ImageHeader.h"

#include <cstdint>

namespace {

uint32_t Be16(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]);
}
uint32_t Be32(const std::string& b, size_t at) { return (Be16(b, at) << 16) | Be16(b, at + 2); }
uint32_t Le16(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8);
}
uint32_t Le32(const std::string& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

bool ReadPng(const std::string& b, long long& w, long long& h) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (b.size() < 24 || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
  w = Be32(b, 16);
  h = Be32(b, 20);
  return true;
}

bool ReadJpeg(const std::string& b, long long& w, long long& h) {
  if (b.size() < 4 || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return false;
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (uint8_t(b[at]) != 0xFF) return false;
    uint8_t marker = uint8_t(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length field
      at += 2;
      continue;
    }
    uint32_t length = Be16(b, at + 2);
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return false;
      h = Be16(b, at + 5);
      w = Be16(b, at + 7);
      return true;
    }
    if (marker == 0xDA || marker == 0xD9 || length < 2) return false;  // scan data before any frame header
    at += 2 + length;
  }
  return false;
}

bool ReadBmp(const std::string& b, long long& w, long long& h) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
  uint32_t headerSize = Le32(b, 14);
  if (headerSize == 12) {
    w = Le16(b, 18);
    h = Le16(b, 20);
    return true;
  }
  w = static_cast<int32_t>(Le32(b, 18));
  h = static_cast<int32_t>(Le32(b, 22));
  if (h < 0) h = -h;  // a top-down picture
  return true;
}

}  // namespace

bool ReadImageHeaderSize(const std::string& bytes, long long& width, long long& height) {
  return ReadPng(bytes, width, height) || ReadJpeg(bytes, width, height) || ReadBmp(bytes, width, height);
}

bool IsImageSizeAcceptable(const std::string& bytes) {
  long long w = 0, h = 0;
  if (!ReadImageHeaderSize(bytes, w, h)) return true;
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide;
}

bool ReadPngPalette(const std::string& bytes, std::vector<PngPaletteEntry>& entries) {
  entries.clear();
  long long w = 0, h = 0;
  // The colour type sits after the size and the bit depth in the header chunk.
  if (!ReadPng(bytes, w, h) || bytes.size() < 33 || uint8_t(bytes[25]) != 3) return false;
  size_t at = 8;
  bool havePalette = false;
  while (at + 12 <= bytes.size()) {
    const uint32_t length = Be32(bytes, at);
    if (length > bytes.size() - at - 12) return false;
    const std::string type = bytes.substr(at + 4, 4);
    const size_t data = at + 8;
    if (type == "PLTE") {
      if (havePalette || length == 0 || length % 3 != 0 || length > 3 * 256) return false;
      for (size_t i = 0; i < length; i += 3) {
        PngPaletteEntry entry;
        entry.r = uint8_t(bytes[data + i]);
        entry.g = uint8_t(bytes[data + i + 1]);
        entry.b = uint8_t(bytes[data + i + 2]);
        entries.push_back(entry);
      }
      havePalette = true;
    } else if (type == "tRNS") {
      if (!havePalette || length > entries.size()) return false;
      for (size_t i = 0; i < length; ++i) entries[i].a = uint8_t(bytes[data + i]);
    } else if (type == "IDAT" || type == "IEND") {
      break;
    }
    at = data + length + 4;
  }
  if (!havePalette) entries.clear();
  return havePalette;
}

#include "graphics/ImageHeader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Every reader below is given the whole file and checks each offset against its size.
bool Has(const std::string& b, size_t at, size_t count) { return at <= b.size() && count <= b.size() - at; }

uint32_t Be16(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]);
}
uint32_t Be32(const std::string& b, size_t at) { return (Be16(b, at) << 16) | Be16(b, at + 2); }
uint32_t Le16(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8);
}
uint32_t Le24(const std::string& b, size_t at) { return Le16(b, at) | (uint32_t(uint8_t(b[at + 2])) << 16); }
uint32_t Le32(const std::string& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

// A number far above any side the engine loads: what a parsed number saturates at, so that it
// is refused rather than wrapped round to something small.
const long long kHugeSide = 1LL << 40;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits from `at`, saturating; false when there are none.
bool ReadDigits(const std::string& b, size_t& at, size_t end, long long& value) {
  if (at >= end || !IsDigit(b[at])) return false;
  value = 0;
  while (at < end && IsDigit(b[at])) {
    value = std::min(kHugeSide, value * 10 + (b[at] - '0'));
    ++at;
  }
  return true;
}

bool ReadPng(const std::string& b, long long& w, long long& h) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (!Has(b, 0, 24) || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
  w = Be32(b, 16);
  h = Be32(b, 20);
  return true;
}

// The frame header's size, walking the markers as the JPEG decoder does: bytes between markers
// are skipped, as are fill bytes and stuffed zeros.
bool ReadJpeg(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 2) || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return false;
  size_t at = 2;
  for (;;) {
    while (at < b.size() && uint8_t(b[at]) != 0xFF) ++at;
    while (at < b.size() && uint8_t(b[at]) == 0xFF) ++at;
    if (at >= b.size()) return false;
    const uint8_t marker = uint8_t(b[at++]);
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length field
    if (marker == 0xD9 || marker == 0xDA) return false;  // the image ends or its scan starts before any frame
    if (!Has(b, at, 2)) return false;
    const uint32_t length = Be16(b, at);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (!Has(b, at, 7)) return false;
      h = Be16(b, at + 3);
      w = Be16(b, at + 5);
      return true;
    }
    if (length < 2) return false;
    at += length;
  }
}

bool ReadBmp(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 26) || b[0] != 'B' || b[1] != 'M') return false;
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

// Icons and cursors: a directory of pictures, one of which the library decodes at the size its
// bitmap header gives (the height there covers the picture and its mask, hence the half). Every
// entry counts, whichever one the library picks.
bool ReadIconDirectory(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 6)) return false;
  const uint32_t count = Le16(b, 4);
  bool any = false;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 6 + size_t(i) * 16;
    if (!Has(b, entry, 16)) break;
    const size_t bitmap = Le32(b, entry + 12);
    if (!Has(b, bitmap, 12) || Le32(b, bitmap) != 40) continue;  // not a bitmap the library reads
    const long long entryW = static_cast<int32_t>(Le32(b, bitmap + 4));
    const long long entryH = static_cast<int32_t>(Le32(b, bitmap + 8)) / 2;
    w = any ? std::max(w, entryW) : entryW;
    h = any ? std::max(h, entryH) : entryH;
    any = true;
  }
  return any;
}

// The first image's own size: the library decodes that frame alone, whatever the screen size.
bool ReadGif(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 13)) return false;
  const uint8_t flags = uint8_t(b[10]);
  size_t at = 13;
  if (flags & 0x80) at += 3 * (size_t(2) << (flags & 7));  // the global colour table
  while (at < b.size()) {
    const char c = b[at++];
    if (c == ';') return false;  // the end, with no image
    if (c == '!') {
      ++at;  // the extension's label, then its blocks up to an empty one
      for (;;) {
        if (at >= b.size()) return false;
        const uint8_t length = uint8_t(b[at++]);
        if (length == 0) break;
        at += length;
      }
      continue;
    }
    if (c != ',') continue;  // the library skips a stray byte
    if (!Has(b, at, 8)) return false;
    w = Le16(b, at + 4);
    h = Le16(b, at + 6);
    return true;
  }
  return false;
}

// IFF pictures: the bitmap header chunk before the body. The library rounds each row up to 16
// pixels and keeps the rounded width.
bool ReadLbm(const std::string& b, long long& w, long long& h) {
  size_t at = 12;
  bool any = false;
  while (Has(b, at, 8) && b.compare(at, 4, "BODY") != 0) {
    const size_t length = Be32(b, at + 4);
    if (b.compare(at, 4, "BMHD") == 0) {
      if (!Has(b, at + 8, 4)) return false;
      const long long chunkW = (static_cast<long long>(Be16(b, at + 8)) + 15) / 16 * 16;
      const long long chunkH = Be16(b, at + 10);
      w = any ? std::max(w, chunkW) : chunkW;
      h = any ? std::max(h, chunkH) : chunkH;
      any = true;
    }
    if (!Has(b, at + 8, length)) break;
    at += 8 + length + (length & 1);
  }
  return any;
}

bool ReadPcx(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 12)) return false;
  auto s16 = [&](size_t at) { return static_cast<long long>(static_cast<int16_t>(Le16(b, at))); };
  w = s16(8) - s16(4) + 1;
  h = s16(10) - s16(6) + 1;
  return true;
}

// P1 to P6: the sides are the first two numbers after the magic, with white space and comments
// (from '#' to the end of the line) before each.
bool ReadPnm(const std::string& b, long long& w, long long& h) {
  size_t at = 2;
  long long sides[2] = {0, 0};
  for (long long& side : sides) {
    for (;;) {
      if (at >= b.size()) return false;
      if (b[at] == '#') {
        while (at < b.size() && b[at] != '\n' && b[at] != '\r') ++at;
      } else if (IsSpace(b[at])) {
        ++at;
      } else {
        break;
      }
    }
    if (!ReadDigits(b, at, b.size(), side)) return false;
  }
  w = sides[0];
  h = sides[1];
  return true;
}

// A whole number as the C library's reader takes it (white space, a sign, digits); saturating,
// so that a number past any side is refused rather than wrapped.
bool ReadSignedNumber(const std::string& b, size_t& at, size_t end, long long& value) {
  while (at < end && IsSpace(b[at])) ++at;
  bool negative = false;
  if (at < end && (b[at] == '-' || b[at] == '+')) negative = b[at++] == '-';
  if (!ReadDigits(b, at, end, value)) return false;
  if (negative) value = -value;
  return true;
}

// The first quoted string holds "width height colours characters-per-pixel".
bool ReadXpm(const std::string& b, long long& w, long long& h) {
  const size_t open = b.find('"');
  if (open == std::string::npos) return false;
  const size_t close = b.find('"', open + 1);
  if (close == std::string::npos) return false;
  size_t at = open + 1;
  long long values[4] = {0, 0, 0, 0};
  for (long long& value : values)
    if (!ReadSignedNumber(b, at, close, value)) return false;
  w = values[0];
  h = values[1];
  return true;
}

// Lines of at most 1023 characters (carriage returns dropped); the size is the first line after
// "#END_OF_COMMENTS".
bool ReadXv(const std::string& b, long long& w, long long& h) {
  size_t at = 0;
  auto nextLine = [&](std::string& line) {
    line.clear();
    while (at < b.size() && line.size() < 1023) {
      const char c = b[at++];
      if (c == '\r') continue;
      if (c == '\n') return true;
      line += c;
    }
    return false;
  };
  std::string line;
  if (!nextLine(line) || line.compare(0, 6, "P7 332") != 0) return false;
  while (nextLine(line)) {
    if (line.compare(0, 9, "#BUILTIN:") == 0) return false;
    if (line.compare(0, 16, "#END_OF_COMMENTS") == 0) {
      if (!nextLine(line)) return false;
      size_t p = 0;
      return ReadSignedNumber(line, p, line.size(), w) && ReadSignedNumber(line, p, line.size(), h) &&
             w >= 0 && h >= 0;
    }
  }
  return false;
}

// The first directory's width and length tags.
bool ReadTiff(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 8)) return false;
  const bool little = b[0] == 'I';
  auto u16 = [&](size_t at) { return little ? Le16(b, at) : Be16(b, at); };
  auto u32 = [&](size_t at) { return little ? Le32(b, at) : Be32(b, at); };
  const size_t directory = u32(4);
  if (!Has(b, directory, 2)) return false;
  const uint32_t count = u16(directory);
  bool haveW = false, haveH = false;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = directory + 2 + size_t(i) * 12;
    if (!Has(b, entry, 12)) return false;
    const uint32_t tag = u16(entry);
    if (tag != 256 && tag != 257) continue;
    const uint32_t type = u16(entry + 2);
    long long value = 0;
    if (u32(entry + 4) != 1) return false;  // one value, or a size the decoder would not read
    if (type == 1)
      value = uint8_t(b[entry + 8]);
    else if (type == 3)
      value = u16(entry + 8);
    else if (type == 4)
      value = u32(entry + 8);
    else
      return false;  // a type whose reading is not worth guessing at
    long long& side = tag == 256 ? w : h;
    bool& have = tag == 256 ? haveW : haveH;
    side = have ? std::max(side, value) : value;
    have = true;
  }
  return haveW && haveH;
}

bool ReadXcf(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 22)) return false;
  w = Be32(b, 14);
  h = Be32(b, 18);
  return true;
}

// The canvas of an extended file, or the size in a lossless or lossy bitstream's own header.
bool ReadWebp(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 30)) return false;
  if (b.compare(12, 4, "VP8X") == 0) {
    w = static_cast<long long>(Le24(b, 24)) + 1;
    h = static_cast<long long>(Le24(b, 27)) + 1;
    return true;
  }
  if (b.compare(12, 4, "VP8L") == 0) {
    if (uint8_t(b[20]) != 0x2F) return false;
    const uint32_t bits = Le32(b, 21);
    w = static_cast<long long>(bits & 0x3FFF) + 1;
    h = static_cast<long long>((bits >> 14) & 0x3FFF) + 1;
    return true;
  }
  if (b.compare(12, 4, "VP8 ") == 0) {
    if (uint8_t(b[23]) != 0x9D || uint8_t(b[24]) != 0x01 || uint8_t(b[25]) != 0x2A) return false;
    w = Le16(b, 26) & 0x3FFF;
    h = Le16(b, 28) & 0x3FFF;
    return true;
  }
  return false;
}

bool ReadQoi(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 12)) return false;
  w = Be32(b, 4);
  h = Be32(b, 8);
  return true;
}

bool ReadTga(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 18)) return false;
  w = Le16(b, 12);
  h = Le16(b, 14);
  return true;
}

// A drawing has no pixel size of its own: the library rasterises it at the size its root element
// gives, in pixels at 96 per inch, or else at its view box's size, or else at the bounds of its
// shapes. Only the first two can be read without drawing; a drawing sized by its shapes, or whose
// size is written in a way not read here, is not decoded. The element reader is the library's:
// a tag runs from '<' to the next '>', quotes or not, and the text ends at the first zero byte.
bool ReadSvgNumber(const std::string& s, size_t& at, double& value) {
  const size_t start = at;
  if (at < s.size() && (s[at] == '-' || s[at] == '+')) ++at;
  bool digits = false;
  while (at < s.size() && IsDigit(s[at])) ++at, digits = true;
  if (at < s.size() && s[at] == '.') {
    ++at;
    while (at < s.size() && IsDigit(s[at])) ++at, digits = true;
  }
  if (!digits) return false;
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E') && at + 1 < s.size() && s[at + 1] != 'm' &&
      s[at + 1] != 'x') {
    size_t e = at + 1;
    if (e < s.size() && (s[e] == '-' || s[e] == '+')) ++e;
    if (e >= s.size() || !IsDigit(s[e])) return false;
    while (e < s.size() && IsDigit(s[e])) ++e;
    at = e;
  }
  // Digits only, so that the reading does not hang on the program's locale.
  double mantissa = 0, scale = 1;
  int exponent = 0;
  bool negative = false, fraction = false;
  for (size_t i = start; i < at; ++i) {
    const char c = s[i];
    if (c == '-') {
      negative = true;
    } else if (c == '.') {
      fraction = true;
    } else if (c == 'e' || c == 'E') {
      bool negativeExponent = false;
      long long e = 0;
      for (size_t j = i + 1; j < at; ++j) {
        if (s[j] == '-') negativeExponent = true;
        if (IsDigit(s[j])) e = std::min(100000LL, e * 10 + (s[j] - '0'));
      }
      exponent = static_cast<int>(negativeExponent ? -e : e);
      break;
    } else if (IsDigit(c)) {
      mantissa = mantissa * 10 + (c - '0');
      if (fraction) scale *= 10;
    }
  }
  value = mantissa / scale * std::pow(10.0, std::max(-400, std::min(400, exponent)));
  if (negative) value = -value;
  return true;
}

bool ReadSvgLength(const std::string& text, float& pixels) {
  size_t at = 0;
  double value = 0;
  if (!ReadSvgNumber(text, at, value)) return false;
  const std::string units = text.substr(at);
  const float v = static_cast<float>(value);
  if (units.empty() || units == "px")
    pixels = v;
  else if (units == "pt")
    pixels = v / 72.0f * 96.0f;
  else if (units == "pc")
    pixels = v / 6.0f * 96.0f;
  else if (units == "mm")
    pixels = v / 25.4f * 96.0f;
  else if (units == "cm")
    pixels = v / 2.54f * 96.0f;
  else if (units == "in")
    pixels = v * 96.0f;
  else if (units == "%")
    pixels = 0.0f;  // of no length: the view box decides
  else
    return false;  // relative to a font size, or not a length
  return std::isfinite(pixels);
}

bool ReadSvgViewBox(const std::string& text, float& viewW, float& viewH) {
  size_t at = 0;
  double values[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      const size_t start = at;
      while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == ',' || text[at] == '%'))
        ++at;
      if (at == start) return false;
    }
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (!ReadSvgNumber(text, at, values[i])) return false;
  }
  viewW = static_cast<float>(values[2]);
  viewH = static_cast<float>(values[3]);
  return std::isfinite(viewW) && std::isfinite(viewH);
}

bool ReadSvg(const std::string& bytes, long long& w, long long& h) {
  const std::string b = bytes.substr(0, bytes.find('\0'));
  // The elements with their names: declarations, comments and end tags are none.
  std::vector<std::string> elements;
  for (size_t at = 0;;) {
    const size_t open = b.find('<', at);
    if (open == std::string::npos) break;
    const size_t close = b.find('>', open + 1);
    if (close == std::string::npos) break;
    std::string element = b.substr(open + 1, close - open - 1);
    at = close + 1;
    size_t s = 0;
    while (s < element.size() && IsSpace(element[s])) ++s;
    if (s < element.size() && (element[s] == '?' || element[s] == '!' || element[s] == '/')) continue;
    elements.push_back(element.substr(s));
  }
  auto nameOf = [](const std::string& element) {
    size_t s = 0;
    while (s < element.size() && !IsSpace(element[s])) ++s;
    return element.substr(0, s);
  };
  // The drawing must be the first element and the only one of its kind: each one the library
  // meets sets the size again, and one inside a definitions block sets nothing.
  if (elements.empty() || nameOf(elements[0]) != "svg") return false;
  for (size_t i = 1; i < elements.size(); ++i)
    if (nameOf(elements[i]).compare(0, 3, "svg") == 0) return false;
  const std::string& element = elements[0];
  size_t s = 3;

  float attrW = 0, attrH = 0, viewW = 0, viewH = 0;
  for (int attributes = 0; attributes < 127; ++attributes) {
    while (s < element.size() && IsSpace(element[s])) ++s;
    if (s >= element.size() || element[s] == '/') break;
    const size_t nameStart = s;
    while (s < element.size() && !IsSpace(element[s]) && element[s] != '=') ++s;
    const std::string name = element.substr(nameStart, s - nameStart);
    if (s < element.size()) ++s;
    while (s < element.size() && element[s] != '"' && element[s] != '\'') ++s;
    if (s >= element.size()) break;
    const char quote = element[s++];
    const size_t valueStart = s;
    while (s < element.size() && element[s] != quote) ++s;
    const std::string value = element.substr(valueStart, s - valueStart);
    if (s < element.size()) ++s;
    if (name == "width") {
      if (!ReadSvgLength(value, attrW)) return false;
    } else if (name == "height") {
      if (!ReadSvgLength(value, attrH)) return false;
    } else if (name == "viewBox") {
      if (!ReadSvgViewBox(value, viewW, viewH)) return false;
    }
  }
  const float width = attrW != 0.0f ? attrW : viewW;
  const float height = attrH != 0.0f ? attrH : viewH;
  if (!(width > 0.0f) || !(height > 0.0f)) return false;  // sized by its shapes, or not drawn at all
  w = static_cast<long long>(std::min(std::ceil(width), static_cast<float>(kHugeSide)));
  h = static_cast<long long>(std::min(std::ceil(height), static_cast<float>(kHugeSide)));
  return true;
}

// The image library's formats in the order its loader tries them; the loader takes the first
// whose type test passes. A format the installed library was built without fails its test.
// Where it states no size that can be read (the image library may be built with formats read
// here by no reader), the file is not decoded.
struct Format {
  int (*isType)(SDL_RWops*);
  bool (*read)(const std::string&, long long&, long long&);
};
const Format kFormats[] = {
    {IMG_isAVIF, nullptr}, {IMG_isCUR, ReadIconDirectory}, {IMG_isICO, ReadIconDirectory},
    {IMG_isBMP, ReadBmp},  {IMG_isGIF, ReadGif},           {IMG_isJPG, ReadJpeg},
    {IMG_isJXL, nullptr},  {IMG_isLBM, ReadLbm},           {IMG_isPCX, ReadPcx},
    {IMG_isPNG, ReadPng},  {IMG_isPNM, ReadPnm},           {IMG_isSVG, ReadSvg},
    {IMG_isTIF, ReadTiff}, {IMG_isXCF, ReadXcf},           {IMG_isXPM, ReadXpm},
    {IMG_isXV, ReadXv},    {IMG_isWEBP, ReadWebp},         {IMG_isQOI, ReadQoi},
};

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (SDL_tolower(static_cast<unsigned char>(a[i])) != SDL_tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && !b[i];
}

}  // namespace

bool ReadImageHeaderSize(const std::string& bytes, long long& width, long long& height,
                         const std::string& name) {
  // The loader tries a format without a signature first, and only where the name's extension
  // (all after the last '.') names it.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && EqualsIgnoringCase(name.substr(dot + 1), "tga"))
    return ReadTga(bytes, width, height);

  SDL_RWops* rw =
      SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
  if (!rw) return false;
  // Every format whose test passes must state a size the engine can check, and the largest
  // counts: the file is then safe to decode whichever of them the loader takes it for.
  bool any = false;
  long long w = 0, h = 0;
  for (const Format& format : kFormats) {
    if (!format.isType(rw)) continue;
    long long formatW = 0, formatH = 0;
    if (!format.read || !format.read(bytes, formatW, formatH)) {
      any = false;
      break;
    }
    w = any ? std::max(w, formatW) : formatW;
    h = any ? std::max(h, formatH) : formatH;
    any = true;
  }
  SDL_RWclose(rw);
  if (!any) return false;
  width = w;
  height = h;
  return true;
}

bool IsImageSizeAcceptable(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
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

/*
 * Converts between UTF-8 bytes and UTF-16 units held one per std::wstring element. Each direction
 * decodes a code point and re-encodes it, with AppendUtf8 writing the UTF-8 side.
 * IsConvertibleUtf16 checks in advance whether Utf16ToUtf8 would need any U+FFFD replacement.
 */
#include "app/Utf16.h"

#include <cstdint>

namespace {

// Writes 1 to 4 bytes by range. Callers here pass at most 0x10FFFF, and surrogate values only
// after replacing them with U+FFFD.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::wstring Utf8ToUtf16(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    size_t need = 0;
    uint32_t min = 0;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // C0 and C1 are left out because they could only start an overlong two-byte form.
      need = 1, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3, cp = c & 0x07, min = 0x10000;
    }
    if (need) {
      bool ok = i + need < n;  // the continuation bytes must all be there
      for (size_t k = 1; ok && k <= need; ++k) {
        unsigned char d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (d & 0x3F);
      }
      // min rejects overlong forms. E0 80 80 gives 0, below 0x800, so only the lead byte is
      // replaced; the two continuation bytes then become U+FFFD each in the branch below, three in
      // all.
      if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
        len = need + 1;
      } else {
        cp = 0xFFFD;
        len = 1;
      }
    } else if (c >= 0x80) {
      cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      // Example: F0 9F 98 80 decodes to 0x1F600; minus 0x10000 leaves 0xF600, which gives the
      // units D83D and DE00.
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The mask keeps 16 bits, so with a 32-bit wchar_t an element above 0xFFFF is read as its low
    // 16 bits.
    uint32_t u = static_cast<uint32_t>(text[i]) & 0xFFFFu;
    if (u == 0) break;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
      uint32_t low = static_cast<uint32_t>(text[i + 1]) & 0xFFFFu;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    AppendUtf8(out, u);
  }
  return out;
}

bool IsConvertibleUtf16(const std::wstring& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // wchar_t is wider than a unit here: an element beyond 0xFFFF (or below 0) is no unit.
    const int64_t u = static_cast<int64_t>(text[i]);
    if (u == 0) return true;
    if (u < 0 || u > 0xFFFF) return false;
    if (u >= 0xDC00 && u <= 0xDFFF) return false;  // a low half with no high half before it
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A high half at the very end reads 0 here and fails the pair test.
      const int64_t low = i + 1 < text.size() ? static_cast<int64_t>(text[i + 1]) : 0;
      if (low < 0xDC00 || low > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

/*
 * Free-standing, stateless helpers over std::string and std::wstring. Wide and narrow conversion
 * goes through the UTF-16 codec, while trimming, splitting, formatting, path handling and number
 * parsing work on the text directly. SplitString relies on the string form of TrimSpaces.
 */
#include "app/TextUtils.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "app/Utf16.h"

std::wstring StringToWide(const std::string& text) {
  std::wstring wide;
  wide.reserve(text.size());
  // Casting through unsigned char keeps bytes from 0x80 up positive, so each becomes a unit from
  // 0x80 to 0xFF; a two-byte UTF-8 character therefore becomes two units.
  for (unsigned char c : text) wide.push_back(static_cast<wchar_t>(c));
  return wide;
}

std::string WideToUtf8(const std::wstring& text) { return Utf16ToUtf8(text); }

std::string WideToNarrow(const std::wstring& text) {
  return IsConvertibleUtf16(text) ? Utf16ToUtf8(text) : std::string();
}

std::string ToLower(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::wstring ToUpperW(const std::wstring& text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return out;
}

bool StrEqual(const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) == 0; }

char* TrimSpaces(char* text) {
  if (!text) return nullptr;
  while (*text == ' ') ++text;
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
  return text;
}

std::string TrimSpaces(const std::string& text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(' ');
  return text.substr(begin, end - begin + 1);
}

int SplitString(const char* text, char separator, std::vector<std::string>& pieces) {
  pieces.clear();
  if (!text || !*text) return 0;
  const char* start = text;
  for (;;) {
    const char* end = std::strchr(start, separator);
    // With a zero separator, strchr would find the terminator, so the separator is treated as
    // absent and the whole text becomes one piece.
    if (separator == '\0') end = nullptr;
    // Example: " a, ,b " split at ',' gives "a" and "b". The blank middle piece trims to empty and
    // is dropped, so the count is 2.
    std::string piece = TrimSpaces(end ? std::string(start, end) : std::string(start));
    if (!piece.empty()) pieces.push_back(piece);
    if (!end) break;
    start = end + 1;
  }
  return static_cast<int>(pieces.size());
}

std::string StringFormatV(const char* format, va_list args) {
  // Room doubles from 160 characters until the text fits; the last room tried is 1310720
  // characters, and a longer text is cut there.
  size_t room = 160;
  std::vector<char> buffer;
  for (;;) {
    buffer.resize(room + 1);
    va_list copy;
    // vsnprintf consumes the va_list, so each attempt formats from a fresh copy of args.
    va_copy(copy, args);
    int written = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (written < 0) return std::string();
    // written counts the whole text even when it was cut, so the loop stops once room covers it; a
    // negative result means a format error and gives the empty text.
    if (static_cast<size_t>(written) <= room || room >= 1000000) break;
    room *= 2;
  }
  return std::string(buffer.data());
}

std::string StringFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = StringFormatV(format, args);
  va_end(args);
  return text;
}

std::string ExtractFolder(const std::string& path, bool withSeparator) {
  size_t pos = path.find_last_of("/\\");
  if (pos == std::string::npos) return std::string();
  return path.substr(0, withSeparator ? pos + 1 : pos);
}

std::string ExtractFileTitle(const std::string& path) {
  size_t s = path.find_last_of("/\\");
  size_t d = path.find_last_of('.');
  size_t begin = (s == std::string::npos) ? 0 : s + 1;
  // An extension is cut only when its dot lies after the last separator: a/b.tar.gz gives b.tar,
  // while dir.v2/readme keeps readme whole.
  if (d != std::string::npos && (s == std::string::npos || d > s)) return path.substr(begin, d - begin);
  return path.substr(begin);
}

std::string CombinePath(const std::string& fileName, const std::string& folderIn) {
  if (fileName.size() > 1 && fileName[1] == ':') return fileName;
  char separator = folderIn.find('\\') != std::string::npos ? '\\' : '/';
  std::string folder = folderIn;
  std::string drive;
  if (folder.size() > 1 && folder[1] == ':') {
    drive = folder.substr(0, 2);
    folder.erase(0, 2);
  }
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += separator;
  std::string name = fileName;
  // Only leading . and .. segments are folded into the folder; the first ordinary segment is moved
  // over, and the rest of name stays as written.
  while (!folder.empty()) {
    size_t cut = name.find_first_of("/\\");
    if (cut == std::string::npos) break;
    std::string segment = name.substr(0, cut);
    name.erase(0, cut + 1);
    if (segment == ".") continue;
    if (segment == "..") {
      // folder ends in a separator: find the start of its last segment
      size_t end = folder.size() - 1;
      size_t prev = folder.find_last_of("/\\", end == 0 ? 0 : end - 1);
      size_t segStart = (prev == std::string::npos || end == 0) ? 0 : prev + 1;
      if (end == 0) segStart = 0;
      std::string last = folder.substr(segStart, end - segStart);
      if (last == "..") {
        folder += "..";
        folder += separator;
      } else {
        // Example: ../a.txt in data/img makes the folder data/img/, the .. drops img/ to leave
        // data/, and the result is data/a.txt. When the last segment is itself .., another ../ is
        // added instead, so ../x in ../ gives ../../x.
        folder.erase(segStart);
      }
      continue;
    }
    if (segment.empty()) {
      // A leading separator in the file name makes an empty segment, so the path restarts at the
      // root, keeping only the drive.
      folder = std::string(1, separator);
      break;
    }
    folder += segment;
    folder += separator;
    break;
  }
  std::string result = drive + folder + name;
  // Every separator takes the folder's style: backslash when the folder has any, forward slash
  // otherwise.
  for (char& c : result)
    if (c == '/' || c == '\\') c = separator;
  return result;
}

bool WStrToInt(const std::wstring& text, int& out) {
  out = 0;
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == L'-') {
    negative = true;
    i = 1;
  }
  unsigned int value = 0;
  unsigned int base = 10;
  for (; i < text.size(); ++i) {
    wchar_t c = text[i];
    unsigned int digit = 0;
    // Example: 0x1F reads 0, switches to base 16 at the x, then 1 and F give 31.
    if ((c == L'x' || c == L'X') && i == 1 && value == 0 && base == 10) {
      base = 16;
      continue;
    }
    if (c >= L'0' && c <= L'9')
      digit = static_cast<unsigned int>(c - L'0');
    else if (base == 16 && c >= L'a' && c <= L'f')
      digit = static_cast<unsigned int>(c - L'a' + 10);
    else if (base == 16 && c >= L'A' && c <= L'F')
      digit = static_cast<unsigned int>(c - L'A' + 10);
    else {
      out = 0;
      return false;
    }
    value = value * base + digit;  // unsigned: an overlong number wraps instead of overflowing
  }
  // Negation happens in unsigned arithmetic: -5 gives 0u - 5, which converts back to the int -5.
  out = static_cast<int>(negative ? 0u - value : value);
  return true;
}

bool WStrToFloat(const std::wstring& text, float& out) {
  out = 0;
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == L'-') {
    negative = true;
    i = 1;
  }
  float value = 0;
  bool fraction = false;
  float factor = 0.1f;
  for (; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'.' && !fraction) {
      fraction = true;
      continue;
    }
    if (c < L'0' || c > L'9') {
      out = 0;
      return false;
    }
    float d = static_cast<float>(c - L'0');
    if (!fraction) {
      value = value * 10 + d;
    } else {
      // Example: 3.25 gives 3, then adds 2 x 0.1 and 5 x 0.01, reaching 3.25 up to float rounding.
      value += d * factor;
      factor /= 10;
    }
  }
  out = negative ? -value : value;
  return true;
}

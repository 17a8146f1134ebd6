// Small operations on narrow texts (std::string, UTF-8 where text meets wide text) and wide
// texts (std::wstring of UTF-16 units): conversion, trimming, splitting, formatting, paths
// and number parsing.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

// Every byte becomes one UTF-16 unit of the same value (no character-set conversion).
std::wstring StringToWide(const std::string& text);
// UTF-8 of the wide text up to its first zero unit.
std::string WideToUtf8(const std::wstring& text);
// UTF-8 of the wide text up to its first zero unit, converted whole or not at all: the empty
// text when a unit cannot be converted (half of a surrogate pair without its other half, or an
// element that is no UTF-16 unit), where WideToUtf8 would put U+FFFD in its place.
std::string WideToNarrow(const std::wstring& text);

std::string ToLower(const std::string& text);
std::wstring ToUpperW(const std::wstring& text);
// Byte equality up to the first zero byte.
bool StrEqual(const std::string& a, const std::string& b);

// Skips leading spaces and overwrites trailing ones with zero bytes, in place. Only ' '
// counts (not tabs or line ends). Null gives null.
char* TrimSpaces(char* text);
// The std::string form of the same rule.
std::string TrimSpaces(const std::string& text);
// Splits at every separator, trims each piece with TrimSpaces and keeps the non-empty ones.
int SplitString(const char* text, char separator, std::vector<std::string>& pieces);

std::string StringFormatV(const char* format, va_list args);
std::string StringFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The part before the last '/' or '\\' (with that separator when asked); empty without one.
std::string ExtractFolder(const std::string& path, bool withSeparator = false);
// The name without folder and last extension.
std::string ExtractFileTitle(const std::string& path);
// Resolves a file name written relative to a folder ("." and ".." segments, drive letters).
std::string CombinePath(const std::string& fileName, const std::string& folder);

// Decimal or (with a leading 0x) hexadecimal integer; false on any other character.
bool WStrToInt(const std::wstring& text, int& out);
bool WStrToFloat(const std::wstring& text, float& out);

// Deletes every object and empties the vector.
template <class T>
void ClearAndDeleteAll(std::vector<T*>& objects) {
  for (T* object : objects) delete object;
  std::vector<T*>().swap(objects);
}

// The program's UTF-8 <-> UTF-16 codec. Wide texts (std::wstring) hold UTF-16 code units,
// one per element, with characters above U+FFFF as surrogate pairs, so lengths and indices
// are the same on every platform whatever the width of wchar_t.
#pragma once

#include <string>

// Malformed UTF-8 bytes each become U+FFFD.
std::wstring Utf8ToUtf16(const std::string& text);
// Stops at the first zero unit; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::wstring& text);
// True when every element before the first zero unit is a UTF-16 unit (0 to 0xFFFF) and every
// surrogate among them is one half of a pair, so that UTF-8 can stand for each unit as it is.
bool IsConvertibleUtf16(const std::wstring& text);

/*
 * Tests the text helpers for paths, number parsing, splitting, trimming, formatting and
 * conversions between narrow, wide and UTF-16 text. Most tests are case tables checked in a loop,
 * with each failure tagged by its input. The wide-to-narrow cases pin down that WideToNarrow gives
 * up entirely on any unit it cannot convert. WideToUtf8 and the UTF-16 helpers put a replacement
 * character in that place instead.
 */
#include "app/TextUtils.h"

#include <cstdint>
#include <initializer_list>

#include <gtest/gtest.h>

#include "app/Utf16.h"

namespace {

TEST(TextUtils, CombinePathResolvesRelativeNames) {
  struct Case {
    const char* file;
    const char* folder;
    const char* expected;
  };
  // Each ../ drops one folder from the folder side, so ../../a.png in fonts/big gives a.png. A
  // name with a drive stays as it is. The joined parts use the folder's own separator, so a/b.png
  // in fonts\big gives fonts\big\a\b.png.
  const Case cases[] = {
      {"../img/a.png", "fonts/big", "fonts/img/a.png"},
      {"../../a.png", "fonts/big", "a.png"},
      {"a/b.png", "fonts\\big", "fonts\\big\\a\\b.png"},
      {"C:/x.png", "fonts", "C:/x.png"},
      {"./a.png", "fonts/", "fonts/a.png"},
      {"a.png", "", "a.png"},
      {"../a.png", "../up", "../a.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CombinePath(c.file, c.folder), c.expected) << c.file << " in " << c.folder;
}

TEST(TextUtils, FolderAndTitle) {
  // Both slash kinds count as separators. The true argument keeps the trailing one, and a name
  // with no separator gives the empty folder.
  EXPECT_EQ(ExtractFolder("a/b/c.png"), "a/b");
  EXPECT_EQ(ExtractFolder("a/b/c.png", true), "a/b/");
  EXPECT_EQ(ExtractFolder("a\\b\\c.png"), "a\\b");
  EXPECT_EQ(ExtractFolder("c.png"), "");
  // The title is the part after the last separator, minus its last extension only; a dot in a
  // folder name does not count.
  EXPECT_EQ(ExtractFileTitle("a/b.c/file"), "file");
  EXPECT_EQ(ExtractFileTitle("a/file.tar.gz"), "file.tar");
  EXPECT_EQ(ExtractFileTitle("name"), "name");
}

TEST(TextUtils, WideNumberParsing) {
  struct IntCase {
    const wchar_t* text;
    bool ok;
    int value;
  };
  // Hex is taken after 0x or 0X with digits in any case, but not after a minus, and a lone minus
  // parses as zero. Every failure writes zero over the 99 the value started with.
  const IntCase ints[] = {{L"0x1F", true, 31}, {L"-12", true, -12}, {L"-0x10", false, 0}, {L"12a", false, 0},
                          {L"-", true, 0},     {L"", false, 0},     {L"0XfF", true, 255}};
  for (const IntCase& c : ints) {
    int value = 99;
    EXPECT_EQ(WStrToInt(c.text, value), c.ok) << Utf16ToUtf8(c.text);
    EXPECT_EQ(value, c.value) << Utf16ToUtf8(c.text);
  }
  struct FloatCase {
    const wchar_t* text;
    bool ok;
    float value;
  };
  // A leading point is allowed, and a second point fails.
  const FloatCase floats[] = {{L"1.25", true, 1.25f},
                              {L"-.5", true, -0.5f},
                              {L"1.2.3", false, 0.0f},
                              {L"3", true, 3.0f},
                              {L"x", false, 0.0f}};
  for (const FloatCase& c : floats) {
    float value = 99;
    EXPECT_EQ(WStrToFloat(c.text, value), c.ok) << Utf16ToUtf8(c.text);
    EXPECT_FLOAT_EQ(value, c.value) << Utf16ToUtf8(c.text);
  }
}

TEST(TextUtils, TrimAndSplitCountSpacesOnly) {
  std::vector<std::string> pieces;
  // Pieces are trimmed of spaces and blank ones are dropped, so "a ; ; b" gives two pieces.
  EXPECT_EQ(SplitString("a ; ; b", ';', pieces), 2);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SplitString("\tx\t;", ';', pieces), 1);
  EXPECT_EQ(pieces[0], "\tx\t");  // tabs are not spaces here
  EXPECT_EQ(SplitString("", ';', pieces), 0);
  EXPECT_EQ(SplitString(nullptr, ';', pieces), 0);

  // TrimSpaces works in place on the buffer and returns the start of the trimmed text.
  char text[] = "  two words  ";
  EXPECT_STREQ(TrimSpaces(text), "two words");
  char blank[] = "    ";
  EXPECT_STREQ(TrimSpaces(blank), "");
  EXPECT_EQ(TrimSpaces(static_cast<char*>(nullptr)), nullptr);
}

TEST(TextUtils, StringFormatGrowsAsNeeded) {
  EXPECT_EQ(StringFormat("%d-%s", 7, "x"), "7-x");
  // An exact-length output and a far longer one check that the result is never cut short at a
  // buffer size.
  std::string exact(160, 'e');
  EXPECT_EQ(StringFormat("%s", exact.c_str()), exact);
  std::string longer(5000, 'l');
  EXPECT_EQ(StringFormat("%s!", longer.c_str()), longer + "!");
}

TEST(TextUtils, NarrowAndWideConversions) {
  EXPECT_EQ(StringToWide("\xE9"), std::wstring(1, wchar_t(0xE9)));  // byte for byte, no decoding
  EXPECT_EQ(WideToUtf8(L"Ab\x0416"), "Ab\xD0\x96");
  EXPECT_EQ(WideToUtf8(std::wstring(L"ab\0cd", 5)), "ab");  // stops at the first zero unit
  EXPECT_EQ(ToLower("MiXeD"), "mixed");
  EXPECT_EQ(ToUpperW(L"abc"), L"ABC");
  EXPECT_TRUE(StrEqual("same", "same"));
  EXPECT_FALSE(StrEqual("same", "Same"));
}

// A wide text converts whole or not at all: a unit that no UTF-8 can stand for (half of a
// surrogate pair without its other half, or an element that is no UTF-16 unit) gives the empty
// text rather than a replacement character. Only the units before the first zero count.
TEST(TextUtils, WideToNarrowGivesTheEmptyTextWhenAUnitCannotBeConverted) {
  struct Case {
    const char* what;
    std::wstring wide;
    std::string narrow;
  };
  // Builds a wide text from raw unit values, including ones outside the 16-bit range.
  const auto units = [](std::initializer_list<uint32_t> list) {
    std::wstring text;
    for (uint32_t u : list) text.push_back(static_cast<wchar_t>(u));
    return text;
  };
  const Case cases[] = {
      {"empty", L"", ""},
      {"ASCII", L"atlas.png", "atlas.png"},
      {"BMP", units({'G', 'r', 0xFC, 0xDF, 0x416, 0x20AC}), "Gr\xC3\xBC\xC3\x9F\xD0\x96\xE2\x82\xAC"},
      {"the replacement character itself", units({0xFFFD}), "\xEF\xBF\xBD"},
      {"the last unit", units({0xFFFF}), "\xEF\xBF\xBF"},
      {"a pair", units({'a', 0xD83D, 0xDE00, 'z'}), "a\xF0\x9F\x98\x80z"},
      {"the highest pair", units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
      {"two pairs", units({0xD800, 0xDC00, 0xD83D, 0xDE00}), "\xF0\x90\x80\x80\xF0\x9F\x98\x80"},
      {"lone high", units({'a', 0xD800, 'b'}), ""},
      {"lone low", units({'a', 0xDC00, 'b'}), ""},
      {"lone high last", units({'a', 'b', 0xDBFF}), ""},
      {"lone high first", units({0xD83D}), ""},
      {"lone low first", units({0xDE00, 'a'}), ""},
      {"low then high", units({0xDE00, 0xD83D}), ""},
      {"two highs", units({0xD83D, 0xD83D, 0xDE00}), ""},
      {"a pair then a lone low", units({0xD83D, 0xDE00, 0xDE00}), ""},
      {"high before the zero", units({'a', 0xD800, 0, 0xDC00}), ""},
      {"above the units", units({'a', 0x1F600}), ""},
      {"negative", units({'a', 0xFFFFFFFFu}), ""},
      {"stops at the zero", units({'a', 'b', 0, 'c'}), "ab"},
      {"nothing counts after the zero", units({'a', 0, 0xD800}), "a"},
      {"leading zero", units({0, 'a'}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WideToNarrow(c.wide), c.narrow) << c.what;
  // A text far longer than any buffer converts whole.
  EXPECT_EQ(WideToNarrow(std::wstring(100000, L'x')), std::string(100000, 'x'));
  std::wstring longPairs;
  // Twenty thousand pairs, each four bytes in UTF-8, give 80000 bytes. One lone high unit at the
  // end empties the whole result.
  for (int i = 0; i < 20000; ++i) longPairs += units({0xD83D, 0xDE00});
  EXPECT_EQ(WideToNarrow(longPairs).size(), 80000u);
  EXPECT_TRUE(WideToNarrow(longPairs + units({0xD83D})).empty());
  // The same text through the other conversion keeps its replacement.
  EXPECT_EQ(WideToUtf8(units({'a', 0xD800, 'z'})), "a\xEF\xBF\xBDz");
}

TEST(Utf16, RoundTripsEveryPlaneAsUtf16Units) {
  const std::string text = "A\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é Ж € 😀
  std::wstring wide = Utf8ToUtf16(text);
  ASSERT_EQ(wide.size(), 6u);  // the emoji is a surrogate pair
  EXPECT_EQ(static_cast<unsigned>(wide[4]), 0xD83Du);
  EXPECT_EQ(static_cast<unsigned>(wide[5]), 0xDE00u);
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    size_t units;
  };
  // In each case the unit count equals the input's byte count, and the first unit is the
  // replacement character.
  const Case cases[] = {
      {"\xC3", 1},              // truncated sequence at the end
      {"\xE2\x82", 2},          // truncated three-byte sequence
      {"\xC0\xAF", 2},          // overlong encoding
      {"\xED\xA0\x80", 3},      // encoded surrogate
      {"\xF5\x80\x80\x80", 4},  // beyond U+10FFFF
      {"\x80x", 2},             // stray continuation byte
  };
  for (const Case& c : cases) {
    std::wstring wide = Utf8ToUtf16(c.bytes);
    EXPECT_EQ(wide.size(), c.units);
    EXPECT_EQ(static_cast<unsigned>(wide[0]), 0xFFFDu);
  }
  EXPECT_EQ(Utf16ToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

}  // namespace

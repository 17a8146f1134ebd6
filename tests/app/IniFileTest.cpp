/*
 * Tests IniFile_t parsing, section lookup, typed getters and loading through the file layer,
 * mostly from in-memory text. Parsed builds a fresh object with the replace flag set. Value turns
 * a lookup into a string, with markers for a missing section or key. The cases pin down the
 * reader's rules: only CR LF ends a line, '[' opens a header and ';' a comment, the last duplicate
 * key wins, repeated sections merge, and parsing with the flag off adds to what is held.
 */
#include "app/IniFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "support/TestFolders.h"

namespace {

// Passing true replaces earlier content, as RepeatedSectionsMergeAndReparsingKeeps shows when the
// section count drops to 1.
IniFile_t Parsed(const std::string& text) {
  IniFile_t ini;
  ini.Parse(text.data(), text.size(), true);
  return ini;
}

// The markers keep a missing section, a missing key and an empty value apart in the expectations.
std::string Value(const IniFile_t& ini, const std::string& section, const std::string& key) {
  const IniSection_t* found = ini.FindSection(section);
  if (!found) return "<no section>";
  std::string text;
  found->GetString(key, "<absent>", text);
  return text;
}

TEST(IniFile, LineRules) {
  struct Case {
    const char* line;  // parsed after "[S]\r\n"
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"key = 12", "S", "key", " 12"},  // key trimmed, value kept as written
      {"a=b=c", "S", "a", "b=c"},
      {"a=;x", "S", "a", "<absent>"},  // a value starting with ';' makes a comment
      {"; a=1", "S", "a", "<absent>"},
      {"  [Default]", "S", "[Default]", ""},  // indented: a key without value
      {"[Default]junk\r\nk=1", "Default", "k", "1"},
      {"[Default\r\nk=1", "Default", "k", "1"},
      {"x=[T]y\r\nk=2", "T", "k", "2"},  // a value starting with '[' makes a header
      {"lonely", "S", "lonely", ""},
      {"   ", "S", "", "<absent>"},
      {"\ttab = v", "S", "\ttab", " v"},  // only spaces are trimmed
      {"K=1\r\nk=2", "S", "K", "1"},      // case-sensitive
      {"k=1\r\nk=2", "S", "k", "2"},      // the last one wins
      {"[S]x\r\nm=3", "S", "m", "3"},
  };
  for (const Case& c : cases) {
    // Each line is put under a "[S]" header so that it has a section to land in.
    IniFile_t ini = Parsed(std::string("[S]\r\n") + c.line);
    EXPECT_EQ(Value(ini, c.section, c.key), c.value) << c.line;
  }
}

TEST(IniFile, LinesBeforeTheFirstHeaderAreIgnored) {
  // "a=1" comes before any header and is dropped, so only S exists.
  IniFile_t ini = Parsed("a=1\r\n[S]\r\nb=2");
  EXPECT_EQ(ini.GetSectionCount(), 1);
  EXPECT_EQ(Value(ini, "S", "a"), "<absent>");
  EXPECT_EQ(Value(ini, "S", "b"), "2");  // the last line needs no line end
}

TEST(IniFile, OnlyCrLfEndsALine) {
  // With LF only, the whole text is a single header line. The header ends at ']', so Default
  // exists but holds no values.
  IniFile_t lf = Parsed("[Default]\nA=1\nB=2\n");
  ASSERT_NE(lf.FindSection("Default"), nullptr);  // the header ends at ']'; the rest is ignored
  EXPECT_TRUE(lf.FindSection("Default")->mValues.empty());

  IniFile_t cr = Parsed("[S]\r\nA=1\rB=2\r\n");
  // A lone CR stays inside the value.
  EXPECT_EQ(Value(cr, "S", "A"), "1\rB=2");
}

TEST(IniFile, RepeatedSectionsMergeAndReparsingKeeps) {
  // S appears twice yet counts once; its later a=4 replaces a=1.
  IniFile_t ini = Parsed("[S]\r\na=1\r\n[T]\r\nb=2\r\n[S]\r\nc=3\r\na=4\r\n");
  EXPECT_EQ(ini.GetSectionCount(), 2);
  EXPECT_EQ(Value(ini, "S", "a"), "4");
  EXPECT_EQ(Value(ini, "S", "c"), "3");

  std::string more = "[U]\r\nd=5";
  // With false, U is added beside S and T; with true, it replaces them.
  ini.Parse(more.data(), more.size(), false);
  EXPECT_EQ(ini.GetSectionCount(), 3);
  ini.Parse(more.data(), more.size(), true);
  EXPECT_EQ(ini.GetSectionCount(), 1);
  ini.Parse("", 0, true);  // nothing at all for an empty text
  EXPECT_EQ(ini.GetSectionCount(), 1);
}

TEST(IniFile, GettersAndSectionLookup) {
  IniFile_t ini = Parsed(
      "[Main]\r\nn = 12\r\nf=1.5x\r\nbig=99999999999\r\nnan=nan\r\ninf=inf\r\nhuge=-1e39\r\ns= text \r\n");
  const IniSection_t& main = *ini.FindSection("Main");
  EXPECT_EQ(main.GetInt("n", -1), 12);
  EXPECT_EQ(main.GetInt("missing", -1), -1);
  // Leading spaces in " 12" are accepted. Text that is not a number gives 0, not the default, and
  // 99999999999 is held at INT32_MAX.
  EXPECT_EQ(main.GetInt("s", -1), 0);
  EXPECT_EQ(main.GetInt("big", 0), 2147483647);
  // Trailing text after the number is ignored, and -1e39, beyond the float range, reads as minus
  // infinity.
  EXPECT_FLOAT_EQ(main.GetFloat("f", 0.0f), 1.5f);
  EXPECT_TRUE(std::isnan(main.GetFloat("nan", 7.0f)));
  EXPECT_EQ(main.GetFloat("inf", 7.0f), std::numeric_limits<float>::infinity());
  EXPECT_EQ(main.GetFloat("huge", 7.0f), -std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(main.GetFloat("missing", 7.0f), 7.0f);
  std::string text;
  main.GetString("s", "d", text);
  EXPECT_EQ(text, " text ");

  // FindSection never creates a section; GetSection does, adding Other.
  EXPECT_EQ(ini.FindSection("Other"), nullptr);
  EXPECT_EQ(ini.GetSectionCount(), 1);
  ini.GetSection("Other").SetString("k", "v");
  EXPECT_EQ(ini.GetSectionCount(), 2);
  EXPECT_EQ(Value(ini, "Other", "k"), "v");
}

TEST(IniFile, ZeroByteEndsTheLineAndKeysCompareLikeStrcmp) {
  // The 18 bytes include the zero after "a=1". The zero ends the value, the rest of that line is
  // ignored, and b=2 still reads.
  IniFile_t ini = Parsed(std::string("[S]\r\na=1\0junk\r\nb=2", 18));
  EXPECT_EQ(Value(ini, "S", "a"), "1");
  EXPECT_EQ(Value(ini, "S", "b"), "2");

  StringLess less;
  // 'A' (65) sorts before 'a' (97), and 0xE9 sorts after 'a' because bytes compare unsigned. Past
  // an embedded zero, nothing is compared, so the two strings are equal either way round.
  EXPECT_TRUE(less("A", "a"));
  EXPECT_TRUE(less("a", "\xE9"));  // bytes compare unsigned
  EXPECT_FALSE(less(std::string("x\0a", 3), std::string("x\0b", 3)));
  EXPECT_FALSE(less(std::string("x\0b", 3), std::string("x\0a", 3)));
}

class IniFiles : public TestFolders {};

TEST_F(IniFiles, LoadsThroughTheFileLayer) {
  // Files are written under assets/ and loaded by a path relative to it.
  WriteText("assets/textures/fx/particles/spark.ini", "[Default]\r\nImageFile=spark.png\r\nCount=40\r\n");
  IniFile_t ini;
  ini.LoadFromFile("textures/fx/particles/spark.ini", true);
  EXPECT_EQ(Value(ini, "Default", "ImageFile"), "spark.png");
  EXPECT_EQ(ini.FindSection("Default")->GetInt("Count", 0), 40);

  // A missing file leaves the earlier content, still one section.
  ini.LoadFromFile("missing.ini", true);  // changes nothing
  EXPECT_EQ(ini.GetSectionCount(), 1);
}

// A file is read whole whatever its size: its memory is the file's own.
TEST_F(IniFiles, LargeFilesAreRead) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a key of two megabytes", "[S]\r\n" + std::string(2u << 20, 'k') + "=1\r\n[T]\r\nCount=7\r\n"},
      {"a comment of five megabytes", "[S]\r\n;" + std::string(5u << 20, 'c') + "\r\n[T]\r\nCount=7\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("assets/big.ini", c.text);
    IniFile_t ini;
    ini.LoadFromFile("big.ini", true);
    EXPECT_EQ(ini.GetSectionCount(), 2);
    ASSERT_NE(ini.FindSection("T"), nullptr);
    EXPECT_EQ(ini.FindSection("T")->GetInt("Count", 0), 7);
  }
  // The user folder's log stays empty: reading these files logs nothing.
  EXPECT_EQ(ReadText(UserFolder() + "/log.txt"), "");
}

// The reader ends lines only at CR LF, so a shipped INI file with LF line ends would read as
// one long line: every one of them must use CR LF throughout.
TEST(IniFile, ShippedFilesEndEveryLineWithCrLf) {
  // The source folder comes from an environment variable, and the test fails rather than skips
  // when it is unset.
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(source) + "/assets")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".ini") continue;
    std::string bytes = ReadFileBytes(entry.path().string());
    for (size_t i = 0; i < bytes.size(); ++i) {
      // A lone LF or a lone CR fails, and the failure reports its byte offset.
      bool lineFeedAlone = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
      bool returnAlone = bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
      EXPECT_FALSE(lineFeedAlone || returnAlone) << entry.path() << " byte " << i;
    }
  }
}

}  // namespace

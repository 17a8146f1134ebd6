/*
 * Tests the XML helpers by their results: the arithmetic string readers ParseIntExpr and
 * ParseFloatExpr, the attribute and child getters run on single elements parsed by the local
 * XmlElement wrapper, and the file loaders run inside the scratch folders of TestFolders. Each
 * getter case is built from literal text, so each expectation pins down one reading rule: empty
 * against missing, the second attribute name, saturation, infinities and not-a-number, and which
 * list readers replace or append. The loading tests write files under assets or the user folder,
 * load them, then compare the whole log file, so any change to a log message's wording breaks
 * them. LoadXmlDocument leaves its document in gStartupXmlDocument, which the fixture's TearDown
 * releases before the base teardown.
 */
#include "app/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "support/TestFolders.h"

namespace {

// One element parsed from text, for the getters.
class XmlElement {
 public:
  // Parses as UTF-8. Text that does not parse, or that has no element, leaves no root, so get()
  // returns null.
  explicit XmlElement(const std::string& text) {
    mDocument.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  }
  TiXmlElement* get() { return mDocument.RootElement(); }

 private:
  // Owns every node. The pointer get() returns lives only as long as this XmlElement does.
  TiXmlDocument mDocument;
};

// More traces of the rule: "1e-3" splits at its inner minus, atoi("1e") - 3 = -2. "5--3" splits at
// the last minus, atoi("5-") - 3 = 2. "4-" takes the empty right side as 0, and the leading minus
// of "-5" is not inner, so "-5" is read whole.
TEST(ParseIntExpr, SplitsAtTheLastPlusElseTheLastInnerMinus) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"10+5-2", 15},  // 10 + atoi("5-2")
      {"3-1-1", 2},    // atoi("3-1") - 1
      {"-5", -5},
      {"+5", 5},
      {"1e-3", -2},
      {"5--3", 2},
      {"12abc", 12},
      {"  7", 7},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"4-", 4},
      {"99999999999", INT_MAX},  // saturates instead of wrapping
      {"2000000000+2000000000", INT_MAX},
      {"-2000000000-2000000000", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIntExpr(c.text), c.expected) << c.text;
}

// Each side as atof reads it, the sum or difference in double, narrowed to float at the end:
// "nan" is not-a-number, "inf" and numbers past the float range are infinities of their sign.
// "1e+3" is 1 + 3; "1e39-1e39" is 0, both sides being finite in double; "3e38+3e38" is finite
// in double and past the float range once narrowed.
TEST(ParseFloatExpr, SameRuleInDoubleThenNarrowedToFloat) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* text;
    float expected;
  } cases[] = {
      {"0.25+0.25", 0.5f},  {"1.5", 1.5f},     {"2-0.5", 1.5f},  {"-0.5", -0.5f},      {"1e+3", 4.0f},
      {"x", 0.0f},          {"nan", nan},      {"-nan", nan},    {"nan-1", nan},       {"inf-inf", nan},
      {"inf", inf},         {"infinity", inf}, {"1e39", inf},    {"inf+1", inf},       {"3e38+3e38", inf},
      {"-inf", -inf},       {"-1e39", -inf},   {"0-1e39", -inf}, {"-3e38-1e38", -inf}, {"1e39-1e39", 0.0f},
      {"1e38+1e38", 2e38f},
  };
  for (const Case& c : cases) {
    const float value = ParseFloatExpr(c.text);
    // EXPECT_EQ never matches two not-a-number values, so those cases only check that the result
    // is not-a-number.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(value)) << c.text << " gave " << value;
    else
      EXPECT_EQ(value, c.expected) << c.text;
  }
}

TEST(XmlGetters, NullElementAndMissingAttributeGiveTheDefault) {
  XmlElement e("<r empty=''/>");
  EXPECT_EQ(XmlGetAttribute(nullptr, "a", "d"), "d");
  EXPECT_EQ(XmlGetAttribute(e.get(), "missing", "d"), "d");
  EXPECT_EQ(XmlGetAttribute(e.get(), "empty", "d"), "");  // present, even empty
  // A null attribute name looks nothing up and gives the default.
  EXPECT_EQ(XmlGetString(e.get(), nullptr, "d"), "d");
  EXPECT_EQ(XmlGetInt(nullptr, "a", 7), 7);
  EXPECT_EQ(XmlGetInt(e.get(), "empty", 7), 7);  // the number getters count empty as missing
  EXPECT_EQ(XmlGetFloat(e.get(), "missing", 2.5f), 2.5f);
  // The bool getter also takes an empty value as missing, so the default true comes back.
  EXPECT_TRUE(XmlGetBool(e.get(), "empty", true));
  EXPECT_EQ(XmlGetText(nullptr), "");
}

// The second name is read only when the first is missing or empty: visible='' falls to v='0',
// while n='3' hides m='9'. With the first empty and no second name, the default is returned.
TEST(XmlGetters, SecondNameOnlyWhenTheFirstIsEmpty) {
  XmlElement e("<r visible='' v='0' n='3' m='9' f='' g='1.5'/>");
  EXPECT_FALSE(XmlGetBool(e.get(), "visible", true, "v"));
  EXPECT_EQ(XmlGetInt(e.get(), "n", 0, "m"), 3);
  EXPECT_EQ(XmlGetInt(e.get(), "missing", 0, "m"), 9);
  EXPECT_EQ(XmlGetInt(e.get(), "missing", 5, "alsomissing"), 5);
  EXPECT_EQ(XmlGetFloat(e.get(), "f", 0.0f, "g"), 1.5f);
  EXPECT_EQ(XmlGetFloat(e.get(), "f", 4.0f), 4.0f);
}

TEST(XmlGetters, BoolIsTrueOnlyForOneAndLowerCaseTrue) {
  struct Case {
    const char* value;
    bool expected;
  } cases[] = {{"1", true},    {"true", true}, {"TRUE", false}, {"True", false},
               {"yes", false}, {"0", false},   {"2", false},    {" 1", false}};
  for (const Case& c : cases) {
    XmlElement e(std::string("<r b='") + c.value + "'/>");
    // The default is always the opposite of the expected result, so a value that falls back to the
    // default cannot pass.
    EXPECT_EQ(XmlGetBool(e.get(), "b", !c.expected), c.expected) << c.value;
  }
}

TEST(XmlGetters, IntOrFractionTakesTheFractionOfTheTotal) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {{"0.5", 683},    {"1.5", 683},                       // the integer part is ignored
               {"100", 100},    {"0.25+0.25", 683}, {"0.25", 342},  // 341.5, halves away from zero
               {"-0.25", -342}, {"10+5", 15},       {"nan", 0}};
  for (const Case& c : cases) {
    XmlElement e(std::string("<r x='") + c.value + "'/>");
    // The total is 1366: "0.5" gives 0.5 * 1366 = 683, "0.25+0.25" sums to 0.5 first, and "0.25"
    // gives 341.5, which rounds to 342. Whole values such as "100" and "10+5" come back as they
    // are.
    EXPECT_EQ(XmlGetIntOrFraction(e.get(), "x", 1366, -1), c.expected) << c.value;
  }
  XmlElement e("<r/>");
  // With the attribute missing, the default 12 comes back as it is, not as a fraction of the
  // total.
  EXPECT_EQ(XmlGetIntOrFraction(e.get(), "x", 1366, 12), 12);
}

TEST(XmlGetters, RectNeedsAllFourNumbers) {
  XmlElement e("<r a='1.2.3.4' b='5.6.7' c='-1, 2,3, 4' d='' e='x.1.2.3' f='1 ,2,3,4'/>");
  int v[4] = {9, 9, 9, 9};
  EXPECT_TRUE(XmlGetRect(e.get(), "a", v[0], v[1], v[2], v[3], "."));
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[3], 4);

  int w[4] = {9, 9, 9, 9};
  EXPECT_FALSE(XmlGetRect(e.get(), "b", w[0], w[1], w[2], w[3], "."));
  EXPECT_EQ(w[2], 7);  // what was read before the stop stays stored
  EXPECT_EQ(w[3], 9);

  int x[4] = {9, 9, 9, 9};
  // A blank after a separator passes because reading a number skips leading whitespace. The 'f'
  // case shows that a blank before a separator stops the read.
  EXPECT_TRUE(XmlGetRect(e.get(), "c", x[0], x[1], x[2], x[3], ","));
  EXPECT_EQ(x[0], -1);
  EXPECT_EQ(x[1], 2);

  int y[4] = {9, 9, 9, 9};
  EXPECT_FALSE(XmlGetRect(e.get(), "d", y[0], y[1], y[2], y[3], "."));
  EXPECT_FALSE(XmlGetRect(e.get(), "e", y[0], y[1], y[2], y[3], "."));
  EXPECT_FALSE(
      XmlGetRect(e.get(), "f", y[0], y[1], y[2], y[3], ","));  // as scanf: no blank before a separator
  // Earlier failing calls may already have stored numbers (the 'f' case stores 1), so y[0] is
  // reset to show that a missing attribute writes nothing.
  y[0] = 9;
  EXPECT_FALSE(XmlGetRect(e.get(), "missing", y[0], y[1], y[2], y[3], "."));
  EXPECT_EQ(y[0], 9);
}

// In the dotted form each channel is out of 255, so 128 gives 128/255 = 0.50196. In hex, six
// digits are RGB, and eight put the alpha byte first (0x80 = 128).
TEST(XmlGetters, ColorInBothNotations) {
  const TFloatColor fallback(0.1f, 0.2f, 0.3f, 0.4f);
  struct Case {
    const char* value;
    float r, g, b, a;
  } cases[] = {
      {"255.0.0.128", 1.0f, 0.0f, 0.0f, 0.50196f},
      {"ff0000", 1.0f, 0.0f, 0.0f, 1.0f},  // alpha byte 0 means opaque
      {"80ff0000", 1.0f, 0.0f, 0.0f, 0.50196f},
      {"000000", 0.0f, 0.0f, 0.0f, 1.0f},
      {"0x0000ff", 0.0f, 0.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    XmlElement e(std::string("<r c='") + c.value + "'/>");
    TFloatColor color = XmlGetColor(e.get(), "c", fallback);
    EXPECT_NEAR(color.r, c.r, 1e-4) << c.value;
    EXPECT_NEAR(color.g, c.g, 1e-4) << c.value;
    EXPECT_NEAR(color.b, c.b, 1e-4) << c.value;
    EXPECT_NEAR(color.a, c.a, 1e-4) << c.value;
  }
}

TEST(XmlGetters, UnreadableColorGivesTheDefault) {
  const TFloatColor fallback(0.1f, 0.2f, 0.3f, 0.4f);
  // Only r and a are checked, so these cases show that an unreadable or empty value gives the
  // whole fallback, not part of it.
  for (const char* value : {"zz", "", "red"}) {
    XmlElement e(std::string("<r c='") + value + "'/>");
    TFloatColor color = XmlGetColor(e.get(), "c", fallback);
    EXPECT_EQ(color.r, 0.1f) << value;
    EXPECT_EQ(color.a, 0.4f) << value;
  }
}

TEST(XmlGetters, ListsSplitIntoNonEmptyTrimmedPieces) {
  XmlElement e("<r s='a, b,,c ' p='1,2; 3+1,4 ;5;6,7,8;' f='1,2;0.5,x' l='1.5;2;;x;1e39'/>");
  std::vector<std::string> strings = {"old"};
  // The string list replaces what the vector held ("old" is gone). Pieces are trimmed, and empty
  // ones are dropped.
  XmlGetStringList(e.get(), "s", ',', strings);
  EXPECT_EQ(strings, (std::vector<std::string>{"a", "b", "c"}));
  // A missing attribute leaves the string list empty.
  XmlGetStringList(e.get(), "missing", ',', strings);
  EXPECT_TRUE(strings.empty());

  std::vector<std::pair<int, int>> points = {{0, 0}};
  // The point list appends after the {0,0} already there. "3+1" is read with the integer
  // arithmetic, "5" has one number and is skipped, and "6,7,8" keeps its first two.
  XmlGetPointList(e.get(), "p", points);
  EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {4, 4}, {6, 7}}));

  std::vector<std::pair<float, float>> pairs;
  // An unreadable number in a pair reads as 0, so "0.5,x" becomes {0.5, 0}.
  XmlGetFloatPairList(e.get(), "f", pairs);
  EXPECT_EQ(pairs, (std::vector<std::pair<float, float>>{{1.0f, 2.0f}, {0.5f, 0.0f}}));

  std::vector<float> values;
  // The plain float list drops the empty piece, reads "x" as 0 and narrows 1e39 to infinity.
  XmlGetFloatList(e.get(), "l", values);
  EXPECT_EQ(values, (std::vector<float>{1.5f, 2.0f, 0.0f, std::numeric_limits<float>::infinity()}));

  // The pieces keep their places: an empty one is a 0 where it stands.
  values.clear();
  XmlGetFloatPieces(e.get(), "l", values);
  EXPECT_EQ(values, (std::vector<float>{1.5f, 2.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity()}));
  // A missing attribute appends nothing and clears nothing: the five values stay.
  XmlGetFloatPieces(e.get(), "missing", values);
  EXPECT_EQ(values.size(), 5u);
}

// The float lists read each number as atof does, narrowed to float: "nan" not-a-number, "inf"
// and numbers past the float range infinities. Plain lists take no arithmetic ("1e39-1e39" is
// atof's 1e39); pairs take it as the float keys do.
TEST(XmlGetters, FloatListsReadNotANumberAndInfinitiesAsWritten) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Equal, or both not-a-number.
  auto same = [](const std::vector<float>& seen, const std::vector<float>& expected) {
    if (seen.size() != expected.size()) return false;
    for (size_t i = 0; i < seen.size(); ++i)
      if (!(seen[i] == expected[i] || (std::isnan(seen[i]) && std::isnan(expected[i])))) return false;
    return true;
  };
  XmlElement e(
      "<r l='nan;inf;-inf;1e39;-1e39;1e39-1e39;-nan' p='nan; inf ;;1e39' "
      "f='nan,inf;-1e39,1e39-1e39;inf-inf,2'/>");
  std::vector<float> values;
  XmlGetFloatList(e.get(), "l", values);
  // "1e39-1e39" is read as atof reads it, 1e39, which becomes infinity once narrowed to float.
  EXPECT_TRUE(same(values, {nan, inf, -inf, inf, -inf, inf, nan}));
  values.clear();
  XmlGetFloatPieces(e.get(), "p", values);
  // " inf " is trimmed before it is read, and the empty piece stays as a 0.
  EXPECT_TRUE(same(values, {nan, inf, 0.0f, inf}));

  std::vector<std::pair<float, float>> pairs;
  XmlGetFloatPairList(e.get(), "f", pairs);
  std::vector<float> flat;
  for (const auto& pair : pairs) flat.insert(flat.end(), {pair.first, pair.second});
  // Pairs use the float arithmetic: "1e39-1e39" is 0 in double, and "inf-inf" is not-a-number.
  EXPECT_TRUE(same(flat, {nan, inf, -inf, 0.0f, nan, 2.0f}));
}

TEST(XmlGetters, PointPieceWithOneNumberIsSkipped) {
  XmlElement e("<r p='5;1,2;7,'/>");
  std::vector<std::pair<int, int>> points;
  XmlGetPointList(e.get(), "p", points);
  // "7," has an empty second number, so it is skipped like "5".
  EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST(XmlGetters, ChildrenAndText) {
  XmlElement e("<r><a i='1'/><b/><a i='2'>text</a><c><d/>late</c></r>");
  std::vector<TiXmlElement*> children;
  XmlGetChildren(e.get(), "a", children);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(XmlGetInt(children[1], "i", 0), 2);
  EXPECT_EQ(XmlGetText(children[1]), "text");
  EXPECT_EQ(XmlGetText(e.get()->FirstChildElement("c")), "");  // first child is an element
  // A null parent leaves the vector as it was: the two elements found before are still there.
  XmlGetChildren(static_cast<TiXmlElement*>(nullptr), "a", children);
  EXPECT_EQ(children.size(), 2u);
}

// The log is read from the user folder, where the loaders write it.
class XmlLoading : public TestFolders {
 protected:
  std::string Log() { return ReadText(UserFolder() + "/log.txt"); }
  // Releases the global document so the next test starts with none, before the base class removes
  // the folders.
  void TearDown() override {
    ReleaseXmlDocument();
    TestFolders::TearDown();
  }
};

TEST_F(XmlLoading, LoadsFromAssetsAndUserFolder) {
  WriteText("assets/ui/a.xml", "<?xml version='1.0'?>\r\n<root k='v'><x/></root>");
  TiXmlElement* root = LoadXmlDocument("ui/a.xml");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Value(), "root");
  EXPECT_EQ(XmlGetAttribute(root, "k"), "v");

  WriteText("../data/Norwend/Vendira2/u.xml", "<user/>");
  // LoadXmlFile returns the document through this reference. The caller owns it and deletes it at
  // the end.
  TiXmlDocument* document = nullptr;
  root = LoadXmlFile(document, "user:u.xml");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Value(), "user");
  delete document;
}

TEST_F(XmlLoading, MissingFileLogsBothLinesWithLineZero) {
  TiXmlDocument* document = nullptr;
  EXPECT_EQ(LoadXmlFile(document, "nothere.xml"), nullptr);
  EXPECT_EQ(document, nullptr);
  // The log gets two lines: one with TinyXML's error text and row, which is 0 when nothing was
  // read, then a bare not-found line.
  EXPECT_EQ(Log(),
            "File not found nothere.xml error=Failed to open file line = 0\nFile not found nothere.xml \n");
}

TEST_F(XmlLoading, MalformedFileLogsTheParserErrorAndRow) {
  WriteText("assets/bad.xml", "<r>\r\n<a>\r\n</r>\r\n");
  EXPECT_EQ(LoadXmlDocument("bad.xml"), nullptr);
  // After a failed parse, no document is kept.
  EXPECT_EQ(gStartupXmlDocument, nullptr);
  EXPECT_EQ(Log(), "File not found bad.xml error=Error reading end tag. line = 3\nFile not found bad.xml \n");
}

TEST_F(XmlLoading, CommentOnlyDocumentLoadsWithoutRootOrLog) {
  WriteText("assets/c.xml", "<!-- nothing here -->");
  EXPECT_EQ(LoadXmlDocument("c.xml"), nullptr);
  EXPECT_NE(gStartupXmlDocument, nullptr);  // the document stays loaded
  EXPECT_EQ(Log(), "");
}

TEST_F(XmlLoading, LineEndsAreNormalisedAsTinyXmlFileLoadingDoes) {
  // Everything from the NUL byte on is never parsed. CR LF and a lone CR both become LF, inside
  // attribute values too.
  WriteText("assets/n.xml", std::string("<r a='x\r\ny\rz'>one\r\ntwo</r>") + '\0' + "<junk");
  TiXmlElement* root = LoadXmlDocument("n.xml");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(XmlGetAttribute(root, "a"), "x\ny\nz");
}

TEST_F(XmlLoading, DeepNestingIsRefusedBeforeParsing) {
  std::string text = "<r>\n";
  for (int i = 0; i < 100000; ++i) text += "<a>";
  WriteText("assets/deep.xml", text);
  EXPECT_EQ(LoadXmlDocument("deep.xml"), nullptr);
  // The log says what was refused and why, not only that the file could not be had.
  EXPECT_EQ(
      Log(),
      "File refused deep.xml: Elements nested too deeply (more than 256 levels) at line 2: refused before "
      "parsing\nFile not found deep.xml \n");
}

TEST_F(XmlLoading, ManyAttributesOnOneElementAreRefused) {
  std::string text = "<r";
  for (int i = 0; i < 100000; ++i) text += " a" + std::to_string(i) + "=''";
  WriteText("assets/wide.xml", text + "/>");
  EXPECT_EQ(LoadXmlDocument("wide.xml"), nullptr);
  EXPECT_NE(Log().find("File refused wide.xml: Too many attributes (more pairs on their elements than 256 a "
                       "byte of the text) at line 1"),
            std::string::npos);
}

// Nodes cost memory in proportion to the file, as its text does: a file of many small elements
// is read whole.
TEST_F(XmlLoading, ManyTinyElementsAreRead) {
  const size_t elements = 300000;
  std::string text = "<r>";
  // Reserves the final length so the 300000 appends do not keep reallocating.
  text.reserve(4 * elements + 8);
  for (size_t i = 0; i < elements; ++i) text += "<a/>";
  WriteText("assets/big.xml", text + "</r>");
  TiXmlElement* root = LoadXmlDocument("big.xml");
  ASSERT_NE(root, nullptr);
  size_t read = 0;
  // Counts only direct children by walking siblings, which matches the flat file written.
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) ++read;
  EXPECT_EQ(read, elements);
  EXPECT_EQ(Log(), "");
}

// The text is read whole whatever its size: its memory is the file's own.
TEST_F(XmlLoading, LargeFilesAreRead) {
  const struct {
    const char* what;
    std::string text;
    size_t longest;  // of the root's text or its key "a"
  } cases[] = {
      {"17 megabytes of text", "<r>" + std::string(17u << 20, 'x') + "</r>", 17u << 20},
      {"a key of 20 megabytes", "<r a='" + std::string(20u << 20, 'y') + "'/>", 20u << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("assets/huge.xml", c.text);
    TiXmlElement* root = LoadXmlDocument("huge.xml");
    ASSERT_NE(root, nullptr);
    // The first case has text under the root. The second has none, so GetText is null and the
    // attribute is measured instead.
    const char* text = root->GetText() ? root->GetText() : root->Attribute("a");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strlen(text), c.longest);
    EXPECT_EQ(Log(), "");
  }
}

TEST_F(XmlLoading, HugeAttributeAndBinaryJunkAreHandled) {
  WriteText("assets/long.xml", "<r a='" + std::string(4u << 20, '7') + "+1'/>");
  TiXmlElement* root = LoadXmlDocument("long.xml");
  ASSERT_NE(root, nullptr);
  // The 4 MB run of sevens plus "+1" is far past int range, so ParseIntExpr saturates to INT_MAX.
  EXPECT_EQ(XmlGetInt(root, "a", 0), INT_MAX);

  std::string junk;
  // A fixed spread of byte values, the same on every run.
  for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xFF));
  WriteText("assets/junk.xml", junk);
  LoadXmlDocument("junk.xml");  // must not crash or read outside the text

  // A character cut off by the end of the text makes TinyXML step past the end.
  for (const char* tail : {"<r a='\xF0", "<r>\xF0", "<r><![CDATA[\xF0", "<r a='\xE3\x81"}) {
    WriteText("assets/cut.xml", tail);
    // Each tail ends part-way through a multi-byte character. The load must return null rather
    // than parse it.
    EXPECT_EQ(LoadXmlDocument("cut.xml"), nullptr) << tail;
  }
}

}  // namespace

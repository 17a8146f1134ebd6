#include "app/XmlGuard.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The deepest element nesting TinyXML actually builds from the text (walked without recursion).
int ParsedDepth(const std::string& text) {
  TiXmlDocument document;
  std::string padded = text + std::string(8, '\0');
  document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
  int deepest = 0;
  int depth = 0;
  const TiXmlNode* node = document.FirstChild();
  while (node) {
    if (node->ToElement() && depth + 1 > deepest) deepest = depth + 1;
    if (node->FirstChild()) {
      node = node->FirstChild();
      ++depth;
      continue;
    }
    while (node && !node->NextSibling()) {
      node = node->Parent();
      --depth;
      if (node == &document) node = nullptr;
    }
    if (node) node = node->NextSibling();
  }
  return deepest;
}

TEST(XmlGuard, OrdinaryDocumentsPass) {
  const char* documents[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a='1' b=\"2\"><x/><y>t</y><!-- c --></r>",
      "\xEF\xBB\xBF<r><![CDATA[ <a><a><a> ]]></r>",
      "<Workbook><Worksheet><Table><Row><Cell><Data>k</Data></Cell></Row></Table></Worksheet></Workbook>",
      "",
      "just text",
  };
  for (const char* text : documents) EXPECT_TRUE(CheckXmlText(text).ok) << text;
}

// Each piece opens one element in TinyXML's eyes while looking closed (or not opened) to a
// scanner that does not follow TinyXML's rules; repeated, it would reach any depth.
TEST(XmlGuard, CountsEveryLevelTinyXmlWouldOpen) {
  TXmlGuardLimits limits;
  limits.maxDepth = 20;
  const char* pieces[] = {
      "<a>",
      "<a x='/>'>",              // "/>" inside a quoted value
      "<a x=\"'\" y='\"'>",      // the other quote inside a value
      "<a>\xC3</a>",             // a two-byte lead swallows the '<' of the end tag
      "<a>\xF0</a>x",            // a four-byte lead swallows "</a"
      "<a><!-- </a> -->",        // an end tag inside a comment
      "<a><![CDATA[</a>]]>",     // an end tag inside CDATA
      "<a><!DOCTYPE x></a>",     // declaration-like nodes end at the first '>'
      "<a><?xml version='>'?>",  // a quoted '>' in the XML declaration
      "<a\xEF\xBB\xBF>",         // a byte-order mark inside a tag is a name byte
      "<a x=1>",                 // unquoted value
  };
  for (const char* piece : pieces) {
    std::string text = "<r>" + Repeat(piece, 40);
    TXmlGuardResult result = CheckXmlText(text.c_str(), limits);
    int parsed = ParsedDepth(text);
    if (result.ok) {
      EXPECT_LE(parsed, limits.maxDepth + 1) << piece;  // an empty element may sit below the deepest
    } else {
      EXPECT_EQ(result.error, "Elements nested too deeply") << piece;
    }
  }
}

TEST(XmlGuard, ClosedElementsDoNotAddUp) {
  TXmlGuardLimits limits;
  limits.maxDepth = 3;
  std::string text = "<r>" + Repeat("<a><b x='1'/></a>text", 5000) + "</r>";
  EXPECT_TRUE(CheckXmlText(text.c_str(), limits).ok);
}

TEST(XmlGuard, RefusalNamesTheLine) {
  TXmlGuardLimits limits;
  limits.maxDepth = 2;
  TXmlGuardResult result = CheckXmlText("<r>\n<a>\n\n<b>", limits);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.row, 4);

  limits = TXmlGuardLimits();
  limits.attributePairsPerByte = 0;
  result = CheckXmlText("<r a='1'\n b='2' c='3'/>", limits);
  EXPECT_EQ(result.error, "Too many attributes");
  EXPECT_EQ(result.row, 2);
}

// Attributes cost TinyXML time in the square of their number on one element: the guard lets
// through as many as keep that work in step with the text's length, whatever one element holds.
TEST(XmlGuard, AttributesPassWhileTheirPairsKeepInStepWithTheText) {
  auto element = [](int attributes) {
    std::string text = "<a";
    for (int i = 0; i < attributes; ++i) text += " k" + std::to_string(i) + "='1'";
    return text + "/>";
  };
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {element(257), true},
      {element(2000), true},
      {"<r>" + Repeat(element(30), 5000) + "</r>", true},
      {element(10000), false},
      {"<r>" + Repeat(element(400), 3) + element(10000) + "</r>", false},
  };
  for (const Case& c : cases) {
    TXmlGuardResult result = CheckXmlText(c.text.c_str());
    EXPECT_EQ(result.ok, c.ok) << c.text.size();
    if (!c.ok) {
      EXPECT_EQ(result.error, "Too many attributes");
    }
  }
}

}  // namespace

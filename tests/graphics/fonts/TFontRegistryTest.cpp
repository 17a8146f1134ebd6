#include "graphics/fonts/TFontRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/EngineServices.h"
#include "app/Utf16.h"
#include "graphics/TTextureCache.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "support/GraphicsTest.h"
#include "support/MemoryLimit.h"

namespace {

class TFontRegistryTest : public GraphicsTest {
 protected:
  void TearDown() override {
    DeleteFontRegistry();
    SetShuttingDown(false);
    GraphicsTest::TearDown();
  }

  void WriteFont(const std::string& name, const std::string& image) {
    WriteSolidImage("fonts/" + image, 8, 8, TestRgba{255, 255, 255, 255});
    WriteText("assets/fonts/" + name,
              "CreateLayer L; LayerSetImage L '" + image + "'; LayerSetCharWidths L ('a') (5)");
  }

  // Copies the game's own fonts into the test's assets.
  void CopyShippedFonts() {
    const char* source = std::getenv("VENDIRA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::path assets = std::filesystem::path(source) / "assets";
    std::filesystem::copy(assets / "fonts", mWork / "assets" / "fonts",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(assets / "fonts.xml", mWork / "assets" / "fonts.xml");
  }

  // A fonts file with one "font" line per id, each naming its descriptor.
  void WriteFontsXml(const std::string& file, const std::vector<std::pair<std::string, std::string>>& fonts) {
    std::string xml = "<fonts>";
    for (const auto& font : fonts) xml += "<font id='" + font.first + "' name='" + font.second + "'/>";
    WriteText("assets/" + file, xml + "</fonts>");
  }

  // What the font draws of the text on a cleared target, every pixel.
  std::vector<TestRgba> Drawn(ImageFont* font, const std::wstring& text) {
    mTarget->Clear(0, 0, 0, 255);
    const uint32_t white = 0xFFFFFFFFu;
    font->DrawTextW(2, 40, &text, &white, nullptr, true);
    std::vector<TestRgba> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }

  int CountInLog(const std::string& text) const {
    const std::string log = ReadFileBytes(UserFolder() + "/log.txt");
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
    return count;
  }
};

// A descriptor of a few KB that holds about 45 MB once read: nine layers with a glyph in each
// of 247 pages, the even layers drawn at their own size and the odd ones scaled (made for 10
// points, used at 20), so that both ways of realising the boxes count. UTF-16, to reach the
// pages above the first.
std::string HeavyDescriptor() {
  std::u16string text = u"SetDefaultPointSize 20;\nDefine P (";
  std::u16string widths;
  for (char16_t page = 1; page < 256; ++page) {
    if (page >= 0xD8 && page <= 0xDF) continue;  // surrogate units stand for no character
    text += u'\'';
    text += static_cast<char16_t>(page << 8 | 1);
    text += u"' ";
    widths += u"1 ";
  }
  text += u");\nDefine W (" + widths + u");\n";
  for (int layer = 0; layer < 9; ++layer) {
    std::u16string name = u"L";
    name += static_cast<char16_t>(u'0' + layer);
    text += u"CreateLayer " + name + u";";
    if (layer % 2) text += u"LayerSetPointSize " + name + u" 10;";
    text += u"LayerSetCharWidths " + name + u" P W;\n";
  }
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

}  // namespace

TEST_F(TFontRegistryTest, FindsFontsByIdAndTheLaterOfTwoEqualIds) {
  WriteFont("one.txt", "one.png");
  WriteFont("two.txt", "two.png");
  WriteText("assets/fonts.xml",
            "<anything><font id='body' name='fonts/one.txt'/><font id='title' name='fonts/one.txt'/>"
            "<font id='body' name='fonts/two.txt'/><other id='x' name='fonts/one.txt'/><font/></anything>");
  LoadFontRegistry("fonts.xml");
  TFontRegistry* registry = GetFontRegistry();
  ASSERT_EQ(registry->mFonts.size(), 3u);  // body, title and the font without attributes ("")
  EXPECT_EQ(registry->GetFont("body")->GetData()->mDescriptorPath, "fonts/two.txt");
  EXPECT_EQ(registry->GetFont("title")->GetData()->mDescriptorPath, "fonts/one.txt");
  EXPECT_FALSE(registry->GetFont("")->GetData()->mLoaded);
  EXPECT_EQ(registry->GetFont("x"), nullptr);
  EXPECT_EQ(registry->GetFont("missing"), nullptr);
}

TEST_F(TFontRegistryTest, ReplacedFontIsFreed) {
  WriteFont("one.txt", "one.png");
  WriteFont("two.txt", "two.png");
  WriteText("assets/fonts.xml",
            "<fonts><font id='a' name='fonts/one.txt'/><font id='a' name='fonts/two.txt'/></fonts>");
  LoadFontRegistry("fonts.xml");
  EXPECT_EQ(GetTextureCache()->Find("fonts/one.png").Get(), nullptr);  // nothing holds it any more
  EXPECT_NE(GetTextureCache()->Find("fonts/two.png").Get(), nullptr);
  DeleteFontRegistry();
  EXPECT_EQ(GetTextureCache()->Find("fonts/two.png").Get(), nullptr);
}

TEST_F(TFontRegistryTest, MissingFileLeavesTheRegistryEmpty) {
  LoadFontRegistry("fonts.xml");
  EXPECT_TRUE(GetFontRegistry()->mFonts.empty());
  EXPECT_EQ(GetFontRegistry()->GetFont("default"), nullptr);
}

TEST_F(TFontRegistryTest, NothingIsCreatedOnceShutdownBegan) {
  GetFontRegistry();
  SetShuttingDown(true);
  EXPECT_NE(GetFontRegistry(), nullptr);
  DeleteFontRegistry();
  EXPECT_EQ(GetFontRegistry(), nullptr);
}

TEST_F(TFontRegistryTest, TheGameFontsCoverLatin1AndCyrillic) {
  CopyShippedFonts();
  LoadFontRegistry("fonts.xml");
  const std::wstring characters = Utf8ToUtf16(
      "AZaz09!?"
      "\u00c0\u00e9\u00df\u00ff\u0401\u0410\u042f\u0430\u044f\u0451\u0454\u0456\u0491\u2014\u2026\u20ac");
  for (const char* id : {"default", "default16", "big", "defaultnumbers", "maproomname"}) {
    ImageFont* font = GetFontRegistry()->GetFont(id);
    ASSERT_NE(font, nullptr) << id;
    ASSERT_TRUE(font->GetData()->mLoaded) << id;
    EXPECT_GT(font->GetAscent(), 0) << id;
    EXPECT_GT(font->GetDescent(), 0) << id;
    for (wchar_t c : characters) EXPECT_GT(font->GetCharWidthW(c), 0) << id << " " << int(c);
    EXPECT_EQ(font->GetCharWidthW(L'\x4E00'), 0) << id;
    // Kerning tightens AV.
    EXPECT_LT(font->GetStringWidthW(L"AV"), font->GetCharWidthW(L'A') + font->GetCharWidthW(L'V')) << id;
  }
}

TEST_F(TFontRegistryTest, TheGameFontDrawsAWord) {
  CopyShippedFonts();
  LoadFontRegistry("fonts.xml");
  ImageFont* font = GetFontRegistry()->GetFont("default");
  ASSERT_NE(font, nullptr);
  const std::wstring word = Utf8ToUtf16("\u0416I");  // a Cyrillic letter and a plain bar
  const uint32_t white = 0xFFFFFFFFu;
  std::list<FontGlyphBox> boxes;
  int32_t width = 0;
  const int baseline = 40;
  font->DrawStringW(4, baseline, &word, &white, nullptr, &boxes, &width, true);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(width, font->GetStringWidthW(word));
  // The bar of the I is lit from the cap height down to the baseline, nothing below it.
  const FontGlyphBox& bar = boxes.back();
  int lit = 0;
  for (int x = bar.x; x < bar.x + bar.width; ++x) {
    if (Pixel(x, baseline - 5).r > 200) ++lit;
    EXPECT_LT(Pixel(x, baseline + 1).r, 40) << x;
  }
  EXPECT_GE(lit, 1);
  EXPECT_GT(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 40);
  EXPECT_EQ(Pixel(2, baseline - 5), (TestRgba{0, 0, 0, 255}));
}

TEST_F(TFontRegistryTest, FortyFontsOfOneDescriptorHoldItOnce) {
  const std::string heavy = HeavyDescriptor();
  ASSERT_LT(heavy.size(), 8000u);
  WriteText("assets/fonts/heavy.txt", heavy);
  WriteFontsXml("one.xml", {{"one", "fonts/heavy.txt"}});
  std::vector<std::pair<std::string, std::string>> forty;
  for (int i = 0; i < 40; ++i) forty.emplace_back("f" + std::to_string(i), "fonts/heavy.txt");
  WriteFontsXml("fonts.xml", forty);
  const std::wstring text = {0x0101, 0x4101, 0xFF01};
  EXPECT_TRUE(memorylimit::RunInChild(
      [&] {
        LoadFontRegistry("one.xml");
        ImageFont* one = GetFontRegistry()->GetFont("one");
        if (!one || !one->GetData()->mLoaded) return false;
        const int32_t width = one->GetStringWidthW(text);
        // The game's start-up step, forty names of the file: no more than 100 MB beyond one.
        const memorylimit::Budget budget(size_t{100} << 20);
        LoadFontRegistry("fonts.xml");
        bool same = GetFontRegistry()->mFonts.size() == 41u && width > 0;
        for (const auto& font : forty) {
          ImageFont* named = GetFontRegistry()->GetFont(font.first);
          same = same && named && named->GetStringWidthW(text) == width;
        }
        return same && budget.Kept();
      },
      size_t{1} << 30));
}

TEST_F(TFontRegistryTest, NamesOfOneDescriptorShareItAndDrawAsTheirOwnLoadWould) {
  CopyShippedFonts();
  namespace fs = std::filesystem;
  const fs::path fonts = mWork / "assets" / "fonts";
  fs::create_hard_link(fonts / "sansbold18.txt", fonts / "hard18.txt");
  fs::create_symlink("sansbold18.txt", fonts / "link18.txt");
  fs::copy_file(fonts / "sansbold18.txt", fonts / "copy18.txt");
  fs::create_directories(mWork / "assets" / "other");
  fs::create_symlink("../fonts/sansbold18.txt", mWork / "assets" / "other" / "sansbold18.txt");
  // The shipped list names one descriptor twice ("defaultnumbers", "maproomname").
  LoadFontRegistry("fonts.xml");
  WriteFontsXml("more.xml", {{"slashes", "fonts//sansbold18.txt"},
                             {"hard", "fonts/hard18.txt"},
                             {"link", "fonts/link18.txt"},
                             {"copy", "fonts/copy18.txt"},
                             {"other", "other/sansbold18.txt"}});
  LoadFontRegistry("more.xml");
  TFontRegistry* registry = GetFontRegistry();
  const std::wstring text = L"Ab3";
  ImageFont* copy = registry->GetFont("copy");
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->GetData()->mLoaded);
  const std::vector<TestRgba> expected = Drawn(copy, text);
  ASSERT_GT(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 40);
  const FontData* shared = registry->GetFont("defaultnumbers")->GetData();
  EXPECT_NE(copy->GetData(), shared);  // another file, its own data
  for (const char* id : {"defaultnumbers", "maproomname", "slashes", "hard", "link"}) {
    ImageFont* font = registry->GetFont(id);
    ASSERT_NE(font, nullptr) << id;
    EXPECT_EQ(font->GetData(), shared) << id;
    EXPECT_EQ(Drawn(font, text), expected) << id;
  }
  // The images of a descriptor are named from its folder: in another folder it is another font
  // (there, without its picture, one that draws nothing).
  ImageFont* other = registry->GetFont("other");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other->GetData(), shared);
  EXPECT_FALSE(other->GetData()->mLoaded);

  // Each font realises the shared data at its own size: one at twice the size draws as a font
  // loaded on its own at that size, and the others stay as they were.
  ImageFont* link = registry->GetFont("link");
  link->SetPointSize(2 * link->GetDefaultPointSize());
  ImageFont doubled("fonts/copy18.txt");
  doubled.SetPointSize(2 * doubled.GetDefaultPointSize());
  EXPECT_EQ(Drawn(link, text), Drawn(&doubled, text));
  EXPECT_GT(link->GetStringWidthW(text), registry->GetFont("hard")->GetStringWidthW(text));
  EXPECT_EQ(Drawn(registry->GetFont("hard"), text), expected);
}

TEST_F(TFontRegistryTest, EveryNameOfADescriptorLogsWhatReadingItLogs) {
  WriteText("assets/fonts/refused.txt",
            "CreateLayer L; LayerSetImage L '../x.png'; LayerSetCharWidths L ('a') (5)");
  struct Case {
    const char* descriptor;
    const char* line;
  };
  const Case cases[] = {
      {"fonts/refused.txt", "refused file name ../x.png"},  // shared: logged again for each name
      {"fonts/none.txt", "error load font file fonts/none.txt"},
      {"../fonts/refused.txt", "refused file name ../fonts/refused.txt"},
  };
  std::vector<std::pair<std::string, std::string>> names;
  for (const Case& c : cases)
    for (int i = 0; i < 3; ++i)
      names.emplace_back(std::string(c.descriptor) + std::to_string(i), c.descriptor);
  WriteFontsXml("fonts.xml", names);
  LoadFontRegistry("fonts.xml");
  for (const Case& c : cases) EXPECT_EQ(CountInLog(c.line), 3) << c.descriptor;
  EXPECT_EQ(GetFontRegistry()->GetFont("fonts/refused.txt0")->GetData(),
            GetFontRegistry()->GetFont("fonts/refused.txt2")->GetData());
}

#include "graphics/fonts/TFontRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/EngineServices.h"
#include "app/Utf16.h"
#include "graphics/TTextureCache.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "support/GraphicsTest.h"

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
};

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

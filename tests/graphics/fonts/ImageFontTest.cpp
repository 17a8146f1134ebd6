#include "graphics/fonts/ImageFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/TTextureCache.h"
#include "graphics/fonts/DescParserW.h"
#include "graphics/fonts/FontData.h"
#include "support/GraphicsTest.h"

namespace {

// A small font: glyphs 'A', 'V', 'W' are 4 x 8 white blocks of a 64 x 32 atlas, advancing 6;
// the blank advances 3 and has no image; the font is made for 24 points and AV kerns by -3.
const char* const kBaseFont =
    "SetDefaultPointSize 24;"
    "CreateLayer Main; LayerSetImage Main 'atlas.png'; LayerSetPointSize Main 24;"
    "LayerSetAscent Main 8; LayerSetAscentPadding Main 2;"
    "LayerSetImageMap Main ('A' 'V' 'W') ((0 0 4 8) (4 0 4 8) (8 0 4 8));"
    "LayerSetCharWidths Main ('A' 'V' 'W' ' ') (6 6 6 3);"
    "LayerSetKerningPairs Main ('AV') (-3);";

const uint32_t kRed = 0xFFFF0000u;
const TestRgba kBlack{0, 0, 0, 255};

class ImageFontTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    WriteSolidImage("fonts/atlas.png", 64, 32, TestRgba{255, 255, 255, 255});
  }
  void TearDown() override {
    mFont.reset();
    GraphicsTest::TearDown();
  }

  ImageFont& Make(const std::string& descriptor) {
    WriteText("assets/fonts/test.txt", descriptor);
    mFont.reset(new ImageFont("fonts/test.txt"));
    return *mFont;
  }

  std::unique_ptr<ImageFont> mFont;
};

}  // namespace

TEST_F(ImageFontTest, LayersTakePartByPointRange) {
  struct Case {
    const char* range;
    int pointSize;
    bool takesPart;
  };
  const Case cases[] = {
      {"10 20", 10, true}, {"10 20", 20, true},  {"10 20", 21, false},
      {"10 20", 9, false}, {"10 -1", 500, true}, {"-1 -1", 1, true},
  };
  for (const Case& c : cases) {
    ImageFont& font = Make(std::string("CreateLayer L; LayerPointRange L ") + c.range);
    font.SetPointSize(c.pointSize);
    font.EnsureActiveFontLayers();
    EXPECT_EQ(font.GetActiveLayers().size(), c.takesPart ? 1u : 0u) << c.range << " at " << c.pointSize;
  }
}

TEST_F(ImageFontTest, LayersTakePartByTags) {
  ImageFont& font = Make(
      "CreateLayer Plain; CreateLayer Bold; LayerRequireTags Bold ('BOLD');"
      "CreateLayer Upright; LayerExcludeTags Upright ('italic')");
  EXPECT_EQ(font.GetActiveLayers().size(), 2u);  // Plain and Upright
  font.AddTag("bold");
  font.AddTag("Bold");
  EXPECT_TRUE(font.HasTag("BOLD"));
  font.EnsureActiveFontLayers();
  EXPECT_EQ(font.GetActiveLayers().size(), 3u);
  font.AddTag("Italic");
  font.EnsureActiveFontLayers();
  EXPECT_EQ(font.GetActiveLayers().size(), 2u);  // Plain and Bold
  font.RemoveTag("bOLD");
  font.RemoveTag("italic");
  EXPECT_FALSE(font.HasTag("bold"));  // the tag was stored once
  font.EnsureActiveFontLayers();
  EXPECT_EQ(font.GetActiveLayers().size(), 2u);  // Plain and Upright
}

TEST_F(ImageFontTest, MetricsComeFromTheActiveLayersAndChangeLazily) {
  ImageFont& font = Make(std::string(kBaseFont) +
                         "CreateLayer Extra; LayerSetAscent Extra 5; LayerSetAscentPadding Extra 1;"
                         "LayerSetLineSpacingOffset Extra 4; LayerSetPointSize Extra 24");
  EXPECT_EQ(font.GetPointSize(), 24);
  EXPECT_EQ(font.GetAscent(), 8);
  EXPECT_EQ(font.GetAscentPadding(), 1);
  EXPECT_EQ(font.GetHeight(), 8);
  EXPECT_EQ(font.GetDescent(), 0);
  EXPECT_EQ(font.GetLineSpacingOffset(), 4);
  EXPECT_EQ(font.GetLineSpacing(), 12);

  font.SetPointSize(12);
  EXPECT_EQ(font.GetAscent(), 8);  // until a measuring or drawing call realises the layers
  EXPECT_EQ(font.GetStringWidthW(L"A"), 3);
  EXPECT_EQ(font.GetAscent(), 4);
  EXPECT_EQ(font.GetHeight(), 4);
  EXPECT_EQ(font.GetLineSpacingOffset(), 2);
}

// Layer metrics are kept as the descriptor writes them, however large, and a glyph lands where
// they place it: baseline y - ascent + offset y, the pen advancing by width + spacing. A glyph
// they place past the int32 range lies off every screen: it is not wrapped round onto it (the
// last rows each put a glyph 2^32 pixels and a few from the screen's origin).
TEST_F(ImageFontTest, LayerMetricsAreReadAsWrittenAndPlaceTheGlyphs) {
  struct Case {
    const char* metrics;
    int32_t x, y;
    const wchar_t* text;
    int glyphs;     // on screen: one or none
    int left, top;  // of the one on screen
  } cases[] = {
      {"LayerSetOffset Main (0 20000)", 10, 10 + 8 - 20000, L"A", 1, 10, 10},
      {"LayerSetAscent Main 30000", 10, 30010, L"A", 1, 10, 10},
      {"LayerSetSpacing Main 20000", -20000, 18, L"AW", 1, 6, 10},
      {"LayerSetOffset Main (-20000 0)", 20010, 18, L"A", 1, 10, 10},
      {"LayerSetAscent Main 2147483647", 10, 2147483647, L"A", 1, 10, 0},
      {"LayerSetAscent Main -2147483648; LayerSetOffset Main (0 -2147483648)", 10, 10, L"A", 1, 10, 10},
      {"LayerSetSpacing Main 2147483647", 0, 18, L"AAA", 1, 0, 10},           // third pen 2^32 + 10
      {"LayerSetOffset Main (-2147483638 0)", INT32_MIN, 18, L"A", 0, 0, 0},  // 10 - 2^32
      {"LayerSetAscent Main -20; LayerSetOffset Main (0 2147483647)", 0, INT32_MAX, L"A", 0, 0, 0},
      {"LayerSetAscent Main 2147483647; LayerSetOffset Main (0 20)", 0, INT32_MIN, L"A", 0, 0, 0},
  };
  for (const Case& c : cases) {
    ImageFont& font = Make(std::string(kBaseFont) + c.metrics);
    ASSERT_TRUE(font.GetData()->mLoaded) << c.metrics;
    const uint32_t white = 0xFFFFFFFFu;
    const std::wstring text = c.text;
    mTarget->Clear(0, 0, 0, 255);
    font.DrawTextW(c.x, c.y, &text, &white, nullptr, true);
    EXPECT_EQ(mTarget->CountNot(kBlack), 32 * c.glyphs) << c.metrics;  // 4 x 8 glyphs
    if (c.glyphs == 0) continue;
    EXPECT_EQ(Pixel(c.left, c.top), (TestRgba{255, 255, 255, 255})) << c.metrics;
    EXPECT_EQ(Pixel(c.left + 3, c.top + 7), (TestRgba{255, 255, 255, 255})) << c.metrics;
  }
  const FontLayer& layer =
      *Make(std::string(kBaseFont) +
            "LayerSetAscentPadding Main -2147483648; LayerSetLineSpacingOffset Main 99999;"
            "LayerSetOffset Main (-16385 2147483647)")
           .GetData()
           ->mLayers.front();
  EXPECT_EQ(layer.mAscentPadding, INT32_MIN);
  EXPECT_EQ(layer.mLineSpacingOffset, 99999);
  EXPECT_EQ(layer.mOffsetX, -16385);
  EXPECT_EQ(layer.mOffsetY, INT32_MAX);
}

TEST_F(ImageFontTest, MeasuresWithSpacingKerningAndScale) {
  ImageFont& font = Make(std::string(kBaseFont) + "LayerSetSpacing Main 1");
  struct Case {
    const wchar_t* text;
    int width;
  };
  // Spacing is added between characters only, also around a glyph of no width on a page the
  // layer has ('x'); AV kerns by -3.
  const Case cases[] = {{L"", 0},    {L"A", 6},    {L"AW", 13}, {L"AV", 10},
                        {L"VA", 13}, {L"A A", 17}, {L"AxA", 14}};
  for (const Case& c : cases) EXPECT_EQ(font.GetStringWidthW(c.text), c.width) << c.text;
  EXPECT_EQ(font.GetCharWidthAfterW(L'V', L'A'), 4);
  EXPECT_EQ(font.GetCharWidthW(L'V'), 6);
  EXPECT_EQ(font.GetCharWidthW(L'x'), 0);

  font.SetPointSize(12);  // half the layer's size: widths halve
  EXPECT_EQ(font.GetStringWidthW(L"AW"), 6);
  font.SetPointSize(24);
  font.SetScale(2.0f);
  EXPECT_EQ(font.GetStringWidthW(L"AW"), 26);
}

TEST_F(ImageFontTest, GlyphAfterAMissingCharacterMeasuresLikeItDraws) {
  // The layer has no glyph page for the Cyrillic letter between the two glyphs.
  ImageFont& font = Make(kBaseFont);
  int32_t drawn = 0;
  const std::wstring text =
      L"A\x0416"
      L"A";
  font.DrawStringW(0, 20, &text, &kRed, nullptr, nullptr, &drawn, false);
  EXPECT_EQ(font.GetStringWidthW(text), 12);
  EXPECT_EQ(drawn, 12);
}

TEST_F(ImageFontTest, BytePathUsesTheLowByteAndTheCharacterMap) {
  std::wstring wide =
      L"CreateLayer L; LayerSetCharWidths L ('A' '\x0141' 'b') (5 9 7); SetCharMap ('c') ('b')";
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : wide) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  WriteText("assets/fonts/wide.txt", bytes);
  ImageFont font("fonts/wide.txt");
  EXPECT_EQ(font.GetStringWidth(L"\x0141"), 5);   // low byte 0x41
  EXPECT_EQ(font.GetStringWidthW(L"\x0141"), 9);  // page 1
  EXPECT_EQ(font.GetCharWidth(L'c'), 7);          // through the character map
  EXPECT_EQ(font.GetCharWidthW(L'c'), 7);
  EXPECT_EQ(font.GetCharWidthW(L'\x0163'), 0);  // a character of 256 or more is never mapped
  EXPECT_EQ(font.GetCharWidthW(static_cast<wchar_t>(0x10041)), 0);  // beyond UTF-16 units
}

TEST_F(ImageFontTest, DuplicatesShareTheDataAndOutliveTheOriginal) {
  ImageFont& font = Make(std::string(kBaseFont) + "Define Pair (1 2)");
  font.AddTag("x");
  std::unique_ptr<TMyFont> copy(font.Duplicate());
  EXPECT_EQ(font.GetData()->mReferences, 2);
  mFont.reset();
  ImageFont& dup = static_cast<ImageFont&>(*copy);
  EXPECT_TRUE(dup.HasTag("X"));
  EXPECT_EQ(dup.GetStringWidthW(L"AW"), 12);
  EXPECT_EQ(dup.GetDefineText("pair"), L"(1, 2)");
  EXPECT_EQ(dup.GetDefineText("nothing"), L"");
  EXPECT_EQ(dup.GetData()->mReferences, 1);
}

TEST_F(ImageFontTest, AFontWithoutItsDescriptorMeasuresAndDrawsNothing) {
  ImageFont font("fonts/none.txt");
  EXPECT_EQ(font.GetStringWidthW(L"AV"), 0);
  EXPECT_EQ(font.GetHeight(), 0);
  std::list<FontGlyphBox> boxes{{1, 2, 3, 4}};
  int32_t width = -1;
  const std::wstring text = L"AV";
  font.DrawStringW(0, 20, &text, &kRed, nullptr, &boxes, &width, true);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(width, 0);
}

// A row of glyph rectangles as long as the descriptor writes it: the font loads whole and
// draws, and the row holds every rectangle, whatever its length.
TEST_F(ImageFontTest, ARowOfRectanglesAsLongAsTheDescriptorWritesItLoads) {
  for (const int widths : {10, 260000, 400000}) {
    std::string row = "CreateHorzSpanRectList Row (0 0 0 8) (";
    for (int i = 0; i < widths; ++i) row += "1 ";
    row += ");";
    ImageFont& font = Make(row + kBaseFont);
    ASSERT_TRUE(font.GetData()->mLoaded) << widths;
    const auto& defines = font.GetData()->GetDefines();
    ASSERT_EQ(defines.count(L"ROW"), 1u) << widths;
    const DataElement* rects = defines.at(L"ROW");
    ASSERT_TRUE(rects->IsList());
    const auto& items = static_cast<const ListDataElement*>(rects)->mItems;
    ASSERT_EQ(items.size(), static_cast<size_t>(widths));
    EXPECT_EQ(DescParserW::ToString(*items.back()), L"(" + std::to_wstring(widths - 1) + L", 0, 1, 8)");
    const uint32_t white = 0xFFFFFFFFu;
    const std::wstring text = L"A";
    mTarget->Clear(0, 0, 0, 255);
    font.DrawTextW(10, 18, &text, &white, nullptr, true);
    EXPECT_EQ(mTarget->CountNot(kBlack), 32) << widths;  // one 4 x 8 glyph
    EXPECT_EQ(Pixel(10, 10), (TestRgba{255, 255, 255, 255})) << widths;
  }
}

TEST_F(ImageFontTest, DrawsAWordAtTheBaseline) {
  ImageFont& font = Make(kBaseFont);
  const std::wstring text = L"AV";
  std::list<FontGlyphBox> boxes;
  int32_t width = 0;
  font.DrawStringW(10, 20, &text, &kRed, nullptr, &boxes, &width, true);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes.front().x, 10);
  EXPECT_EQ(boxes.front().y, 12);  // the ascent lies above the baseline
  EXPECT_EQ(boxes.back().x, 13);   // advance 6, kerning -3
  EXPECT_EQ(width, 9);
  EXPECT_EQ(width + 3, 6 + 6);
  EXPECT_EQ(Pixel(10, 12), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(16, 19), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(17, 12), kBlack);
  EXPECT_EQ(Pixel(10, 11), kBlack);
  EXPECT_EQ(Pixel(10, 20), kBlack);
  EXPECT_EQ(mTarget->CountNot(kBlack), 7 * 8);
}

TEST_F(ImageFontTest, LayoutWithoutDrawingAndEmptyText) {
  ImageFont& font = Make(kBaseFont);
  const std::wstring text = L"A W";
  std::list<FontGlyphBox> boxes;
  int32_t width = 0;
  font.DrawStringW(0, 20, &text, &kRed, nullptr, &boxes, &width, false);
  EXPECT_EQ(boxes.size(), 3u);  // the blank gives a box of its empty rectangle
  EXPECT_EQ(width, 15);
  EXPECT_EQ(mTarget->CountNot(kBlack), 0);

  const std::wstring empty;
  font.DrawStringW(0, 20, &empty, &kRed, nullptr, &boxes, &width, true);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(width, 0);
  EXPECT_EQ(mTarget->CountNot(kBlack), 0);
}

TEST_F(ImageFontTest, GlyphColourIsTheLayerMultiplierTimesTheColourPlusTheAddend) {
  struct Case {
    const char* settings;
    TestRgba expected;
  };
  const Case cases[] = {
      {"", {128, 128, 128, 255}},
      {"LayerSetColorAdd Main (0.503 0 0 0)", {255, 128, 128, 255}},  // 128 + 128, limited
      {"LayerSetColorMult Main (1 0 1 1)", {128, 0, 128, 255}},
  };
  for (const Case& c : cases) {
    mTarget->Clear(0, 0, 0, 255);
    ImageFont& font = Make(std::string(kBaseFont) + c.settings);
    const uint32_t grey = 0xFF808080u;
    const std::wstring text = L"A";
    font.DrawTextW(0, 20, &text, &grey, nullptr, true);
    EXPECT_EQ(Pixel(1, 13), c.expected) << c.settings;
  }
}

TEST_F(ImageFontTest, GlyphsDrawInOrderOfTheirOrderLists) {
  // Two layers cover the same cell; the one drawn last shows.
  struct Case {
    const char* orders;
    TestRgba shown;
  };
  const Case cases[] = {
      {"", {0, 0, 255, 255}},                         // same order: layer order
      {"LayerSetBaseOrder Red 1", {255, 0, 0, 255}},  // higher order draws later
      {"LayerSetBaseOrder Red 100; LayerSetCharOrders Red ('A') (200); LayerSetBaseOrder Blue 127",
       {0, 0, 255, 255}},  // both limited to 255
      {"LayerSetCharOrders Blue ('A') (-300)", {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    mTarget->Clear(0, 0, 0, 255);
    ImageFont& font = Make(std::string(kBaseFont) +
                           "CreateLayerFrom Red Main; LayerSetImageMap Red ('A') ((0 0 4 8));"
                           "LayerSetCharWidths Red ('A') (6); LayerSetColorMult Red (1 0 0 1);"
                           "CreateLayerFrom Blue Red; LayerSetImageMap Blue ('A') ((0 0 4 8));"
                           "LayerSetCharWidths Blue ('A') (6); LayerSetColorMult Blue (0 0 1 1);" +
                           c.orders);
    const uint32_t white = 0xFFFFFFFFu;
    const std::wstring text = L"A";
    font.DrawTextW(0, 20, &text, &white, nullptr, true);
    EXPECT_EQ(Pixel(1, 13), c.shown) << c.orders;
  }
}

TEST_F(ImageFontTest, TextAtAnotherSizeOrScaleIsDrawn) {
  ImageFont& font = Make(kBaseFont);
  const std::wstring text = L"AW";
  font.SetPointSize(12);
  std::list<FontGlyphBox> boxes;
  font.DrawStringW(10, 20, &text, &kRed, nullptr, &boxes, nullptr, true);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes.back().x, 13);
  EXPECT_EQ(boxes.back().width, 2);
  EXPECT_EQ(boxes.back().height, 4);
  EXPECT_EQ(mTarget->CountNot(kBlack), 2 * (2 * 4));  // each glyph a 2 x 4 block
  EXPECT_EQ(Pixel(10, 16), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(10, 15), kBlack);

  mTarget->Clear(0, 0, 0, 255);
  font.SetPointSize(24);
  font.SetScale(2.0f);
  font.DrawStringW(10, 30, &text, &kRed, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(mTarget->CountNot(kBlack), 2 * (8 * 16));
  EXPECT_EQ(Pixel(10, 14), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(29, 29), (TestRgba{255, 0, 0, 255}));
}

TEST_F(ImageFontTest, LayerWithoutImageMovesThePenButDrawsNothing) {
  ImageFont& font = Make("CreateLayer L; LayerSetCharWidths L ('A' 'B') (4 5)");
  const std::wstring text = L"AB";
  std::list<FontGlyphBox> boxes;
  int32_t width = 0;
  font.DrawStringW(0, 10, &text, &kRed, nullptr, &boxes, &width, true);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(width, 9);
  EXPECT_EQ(mTarget->CountNot(kBlack), 0);
}

TEST_F(ImageFontTest, TextPastTheItemBufferIsCut) {
  ImageFont& font = Make(std::string(kBaseFont) + "LayerSetSpacing Main 1;" +
                         "CreateLayerFrom Two Main; LayerSetCharWidths Two ('A') (6);"
                         "CreateLayerFrom Three Main; LayerSetCharWidths Three ('A') (6)");
  const std::wstring text(2000, L'A');
  std::list<FontGlyphBox> boxes;
  int32_t width = 0;
  font.DrawStringW(0, 20, &text, &kRed, nullptr, &boxes, &width, false);
  EXPECT_EQ(boxes.size(), 4096u);
  EXPECT_EQ(width, 1366 * 7);  // 1365 whole characters, then the first layer of the 1366th
}

TEST_F(ImageFontTest, DrawingKeepsNoTextureAlive) {
  {
    ImageFont& font = Make(kBaseFont);
    const std::wstring text = L"AV";
    font.DrawTextW(0, 20, &text, &kRed, nullptr, true);
    mFont.reset();
  }
  EXPECT_EQ(GetTextureCache()->Find("fonts/atlas.png").Get(), nullptr);
}

// A descriptor is read whole, whatever its size: a long comment, or a define of more values than
// the bound on copies, still gives the font its glyphs; only copies that multiply what the file
// writes are refused.
TEST_F(ImageFontTest, LargeDescriptorsDrawTheirGlyphs) {
  std::string manyValues = "Define Many (";
  for (int i = 0; i < 1200000; ++i) manyValues += "1 ";
  manyValues += ");";
  std::string doubling = "Define D0 (1 1);";
  for (int i = 1; i < 40; ++i)
    doubling +=
        "Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + " D" + std::to_string(i - 1) + ");";
  struct Case {
    const char* what;
    std::string descriptor;
    bool draws;
  };
  const Case cases[] = {
      {"three megabytes of comment", std::string(kBaseFont) + ";\n# " + std::string(3u << 20, 'x') + "\n",
       true},
      {"1,200,000 values in one define", manyValues + kBaseFont, true},
      {"defines that double each other", doubling + kBaseFont, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageFont& font = Make(c.descriptor);
    mTarget->Clear(0, 0, 0, 255);
    const std::wstring text = L"AV";
    int32_t width = 0;
    font.DrawStringW(10, 20, &text, &kRed, nullptr, nullptr, &width, true);
    EXPECT_EQ(width, c.draws ? 9 : 0);
    EXPECT_EQ(Pixel(10, 12), c.draws ? (TestRgba{255, 0, 0, 255}) : kBlack);
  }
}

// Glyph rectangles of negative width or height (kept as the descriptor writes them) draw nothing,
// at the layer's own size and at any other, while the glyphs move the pen by their widths as any
// glyph does and give their boxes as they are.
TEST_F(ImageFontTest, GlyphsOfNegativeSizeDrawNothingAndMoveThePen) {
  ImageFont& font = Make(
      "SetDefaultPointSize 24; CreateLayer Main; LayerSetImage Main 'atlas.png'; LayerSetPointSize Main 24;"
      "LayerSetAscent Main 8;"
      "LayerSetImageMap Main ('A' 'N' 'M' 'X') ((0 0 4 8) (10 8 -4 -8) (2147483647 0 -2147483647 8) "
      "(64 32 -64 -32));"
      "LayerSetCharWidths Main ('A' 'N' 'M' 'X') (6 6 6 6)");
  const std::wstring text = L"NAMX";
  struct Case {
    const char* what;
    int32_t pointSize;
    float scale;
    int glyphSide;  // of A as drawn
  };
  const Case cases[] = {
      {"at the layer's own size", 24, 1.0f, 4},
      {"at half the size", 12, 1.0f, 2},
      {"at twice the scale", 24, 2.0f, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    font.SetPointSize(c.pointSize);
    font.SetScale(c.scale);
    mTarget->Clear(0, 0, 0, 255);
    std::list<FontGlyphBox> boxes;
    int32_t width = 0;
    font.DrawStringW(10, 40, &text, &kRed, nullptr, &boxes, &width, true);
    const float f = static_cast<float>(c.pointSize) / 24.0f * c.scale;
    EXPECT_EQ(width, static_cast<int32_t>(4 * 6 * f));
    EXPECT_EQ(font.GetStringWidthW(text), static_cast<int32_t>(4 * 6 * f));
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_LT(boxes.front().width, 0);
    EXPECT_LT(boxes.front().height, 0);
    EXPECT_LT(boxes.back().width, 0);
    // Only A shows: a block of its own size after the first glyph's advance.
    EXPECT_EQ(mTarget->CountNot(kBlack), c.glyphSide * 2 * c.glyphSide);
    EXPECT_EQ(Pixel(10 + static_cast<int>(6 * f), 40 - static_cast<int>(8 * f)), (TestRgba{255, 0, 0, 255}));
  }
}

#include "graphics/fonts/FontData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/TTexture.h"
#include "support/GraphicsTest.h"

namespace {

// Descriptors are written as 8-bit text under "assets/fonts/" beside a 64 x 32 atlas.
class FontDataTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    WriteSolidImage("fonts/atlas.png", 64, 32, TestRgba{255, 255, 255, 255});
  }

  // Loads a descriptor; the data stays alive until the next call or the end of the test.
  FontData& Load(const std::string& text) {
    WriteText("assets/fonts/test.txt", text);
    mData.reset(new FontData());
    EXPECT_TRUE(mData->Load("fonts/test.txt"));
    return *mData;
  }
  bool Loads(const std::string& text) { return Load(text).mLoaded; }

  FontLayer& Layer(const wchar_t* name) { return *mData->mLayersByName.at(name); }
  const CharData* Glyph(const wchar_t* layer, unsigned code) { return Layer(layer).FindGlyph(code); }

  void TearDown() override {
    mData.reset();  // textures go before the renderer
    GraphicsTest::TearDown();
  }

  std::unique_ptr<FontData> mData;
};

}  // namespace

TEST_F(FontDataTest, CommandWordsAndLayerNamesIgnoreCase) {
  ASSERT_TRUE(Loads("createlayer Body; CREATELAYER body; LayerSetSpacing BODY 3; layersetascent bOdY 7"));
  ASSERT_EQ(mData->mLayers.size(), 2u);  // the second "body" stays without a name
  EXPECT_EQ(mData->mLayers.front()->mSpacing, 3);
  EXPECT_EQ(mData->mLayers.front()->mAscent, 7);
  EXPECT_EQ(mData->mLayers.back()->mSpacing, 0);
  EXPECT_EQ(mData->mLayersByName.count(L"BODY"), 1u);
}

TEST_F(FontDataTest, ArgumentRules) {
  struct Case {
    const char* descriptor;
    bool loads;
  };
  const Case cases[] = {
      {"CreateLayer L; LayerSetSpacing L 3", true},
      {"CreateLayer L; LayerSetSpacing L '3'", false},  // integers are read as written
      {"Define N 3; CreateLayer L; LayerSetSpacing L N", false},
      {"Define O (1 2); CreateLayer L; LayerSetOffset L O", true},  // an integer list may be a define
      {"CreateLayer L; LayerSetOffset L (1 2 3)", false},
      {"CreateLayer L; LayerSetDrawMode L 0; LayerSetDrawMode L 1", true},
      {"CreateLayer L; LayerSetDrawMode L 2", false},
      {"CreateLayer L; LayerSetDrawMode L -1", false},
      {"CreateLayer", false},
      {"CreateLayer L extra", false},
      {"Frobnicate L", false},
      {"LayerSetSpacing Nowhere 1", false},
      {"CreateLayer (L)", false},
      {"Define 5x 1", false},  // a define name may not be a literal
      {"Define 'q' 1", false},
      {"CreateLayer L; LayerSetCharWidths L ('a' 'b') (1)", false},
      {"CreateLayer L; LayerSetCharWidths L ('a' 'b') (1 2)", true},
      {"CreateLayer L; LayerSetColorMult L (1 1 1)", false},
      {"CreateLayer L; LayerPointRange L 10 -1; LayerSetPointSize L 24; LayerSetBaseOrder L -2", true},
      {"CreateLayer L; LayerRequireTags L (bold 'Italic'); LayerExcludeTags L ('x')",
       false},  // bold names no define
      {"CreateLayer L; LayerRequireTags L ('bold' 'Italic'); LayerExcludeTags L ('x')", true},
      {"SetDefaultPointSize 0x18", true},
      {"CreateLayer L; CreateLayerFrom M Nowhere", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Loads(c.descriptor), c.loads) << c.descriptor;
}

TEST_F(FontDataTest, LayerSettings) {
  ASSERT_TRUE(
      Loads("SetDefaultPointSize 24; CreateLayer L; LayerSetColorMult L (1 0.5 0 1);"
            "LayerSetColorAdd L (0 0.5 1 0); LayerPointRange L 10 20; LayerSetPointSize L 24;"
            "LayerRequireTags L ('bold'); LayerExcludeTags L ('Italic'); LayerSetOffset L (-1 2)"));
  const FontLayer& layer = Layer(L"L");
  EXPECT_EQ(mData->mDefaultPointSize, 24);
  EXPECT_EQ(layer.mColorMult, 0xFFFF7F00u);
  EXPECT_EQ(layer.mColorAdd, 0x00007FFFu);
  EXPECT_EQ(layer.mMinPointSize, 10);
  EXPECT_EQ(layer.mMaxPointSize, 20);
  EXPECT_EQ(layer.mPointSize, 24);
  EXPECT_EQ(layer.mRequiredTags, std::vector<std::wstring>{L"BOLD"});
  EXPECT_EQ(layer.mExcludedTags, std::vector<std::wstring>{L"ITALIC"});
  EXPECT_EQ(layer.mOffsetX, -1);
  EXPECT_EQ(layer.mOffsetY, 2);
}

TEST_F(FontDataTest, CharMapAppliesTheGoodPairsThenFails) {
  EXPECT_FALSE(Loads("SetCharMap ('a' 'bc' 'd') ('A' 'B' 'D'); Define Later 1"));
  EXPECT_EQ(mData->mCharMap['a'], 'A');
  EXPECT_EQ(mData->mCharMap['d'], 'D');
  EXPECT_EQ(mData->mCharMap['b'], 'b');
  EXPECT_EQ(mData->GetDefine(L"later"), nullptr);
}

TEST_F(FontDataTest, ImageMapChecksTheImageBounds) {
  ASSERT_TRUE(
      Loads("CreateLayer L; LayerSetImage L 'atlas.png'; LayerSetCharOffsets L ('a') ((0 5));"
            "LayerSetImageMap L ('a' 'b') ((54 0 10 32) (0 0 4 20))"));
  const CharData* a = Glyph(L"L", 'a');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->mImageX, 54);  // ends exactly on the right edge
  EXPECT_EQ(a->mImageWidth, 10);
  EXPECT_EQ(Layer(L"L").mGlyphBottom, 37);  // 32 high at offset 5

  EXPECT_FALSE(
      Loads("CreateLayer L; LayerSetImage L 'atlas.png';"
            "LayerSetImageMap L ('a' 'b') ((0 0 4 4) (55 0 10 32)); Define Later 1"));
  EXPECT_EQ(Glyph(L"L", 'a')->mImageWidth, 4);  // the pair before the bad one took effect
  EXPECT_EQ(Glyph(L"L", 'b')->mImageWidth, 0);
  EXPECT_EQ(mData->GetDefine(L"later"), nullptr);

  EXPECT_FALSE(Loads("CreateLayer L; LayerSetImageMap L ('a') ((0 0 1 1))"));  // no image yet
  EXPECT_FALSE(Loads("CreateLayer L; LayerSetImage L 'atlas.png'; LayerSetImageMap L ('ab') ((0 0 1 1))"));
}

// A rectangle fails only where it reaches outside the 64 x 32 image: x < 0, y < 0, x + w > 64 or
// y + h > 32. A negative width or height is no such case and is kept as written.
TEST_F(FontDataTest, ImageRectangleFailsOnlyOutsideTheImage) {
  struct Case {
    const char* rect;
    bool loads;
  };
  const Case cases[] = {
      {"(0 0 -1 1)", true},
      {"(10 10 -5 -5)", true},
      {"(64 32 -64 -32)", true},
      {"(65 0 -1 1)", true},  // x + w = 64
      {"(2147483647 0 -2147483647 1)", true},
      {"(0 0 0 0)", true},
      {"(54 0 10 32)", true},
      {"(-1 0 1 1)", false},
      {"(0 -1 1 1)", false},
      {"(-1 0 -1 1)", false},
      {"(60 0 5 1)", false},
      {"(0 30 1 3)", false},
      {"(0 0 65 -1)", false},
      {"(0 0 1 2147483647)", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Loads(std::string("CreateLayer L; LayerSetImage L 'atlas.png'; LayerSetImageMap L ('a') (") + c.rect +
                    ")"),
              c.loads)
        << c.rect;

  ASSERT_TRUE(
      Loads("CreateLayer L; LayerSetImage L 'atlas.png'; LayerSetCharOffsets L ('a' 'b') ((0 5) (0 2));"
            "LayerSetImageMap L ('a' 'b') ((20 10 -6 -30) (3 4 -2 7))"));
  const CharData* a = Glyph(L"L", 'a');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->mImageX, 20);
  EXPECT_EQ(a->mImageY, 10);
  EXPECT_EQ(a->mImageWidth, -6);
  EXPECT_EQ(a->mImageHeight, -30);
  EXPECT_EQ(Glyph(L"L", 'b')->mImageWidth, -2);
  EXPECT_EQ(Layer(L"L").mGlyphBottom, 9);  // 7 high at offset 2; -30 at offset 5 is lower
}

// Each rectangle and point is an integer list: its values may be defines or quoted numbers, and
// a quoted define name may stand for the whole of it. Only its length is then checked.
TEST_F(FontDataTest, RectanglesAndPointsReadDefinesAndQuotedNumbers) {
  ASSERT_TRUE(Loads(
      "Define N '5'; Define Q (1 2); Define R (5 2 '7' 0x9); CreateLayer L; LayerSetImage L 'atlas.png';"
      "LayerSetCharOffsets L ('a' 'b' 'c') ('Q' ('-3' N) (N '4'));"
      "LayerSetImageMap L ('a' 'b' 'c') ((N 3 '4' 0x6) 'R' ('1' 1 N N))"));
  struct Expected {
    wchar_t c;
    int x, y, w, h, offsetX, offsetY;
  };
  const Expected glyphs[] = {
      {L'a', 5, 3, 4, 6, 1, 2},
      {L'b', 5, 2, 7, 9, -3, 5},
      {L'c', 1, 1, 5, 5, 5, 4},
  };
  for (const Expected& e : glyphs) {
    const CharData* glyph = Glyph(L"L", e.c);
    ASSERT_NE(glyph, nullptr) << char(e.c);
    EXPECT_EQ(glyph->mImageX, e.x) << char(e.c);
    EXPECT_EQ(glyph->mImageY, e.y) << char(e.c);
    EXPECT_EQ(glyph->mImageWidth, e.w) << char(e.c);
    EXPECT_EQ(glyph->mImageHeight, e.h) << char(e.c);
    EXPECT_EQ(glyph->mOffsetX, e.offsetX) << char(e.c);
    EXPECT_EQ(glyph->mOffsetY, e.offsetY) << char(e.c);
  }
  EXPECT_EQ(Layer(L"L").mGlyphBottom, 14);  // 9 high at offset 5

  // A value that is no whole number, a quoted name of no define, a define of one value in a point's place,
  // or a define of the wrong length still fails the command after the good pairs.
  const char* bad[] = {
      "LayerSetCharOffsets L ('a' 'b') ((1 2) ('1.5' 2))",
      "LayerSetCharOffsets L ('a' 'b') ((1 2) ('Nowhere' 2))",
      "LayerSetCharOffsets L ('a' 'b') ((1 2) 'N')",
      "LayerSetCharOffsets L ('a' 'b') ((1 2) 'R')",
      "LayerSetImageMap L ('a' 'b') ((0 0 1 1) 'Q')",
  };
  for (const char* command : bad) {
    EXPECT_FALSE(Loads(std::string("Define N '5'; Define Q (1 2); Define R (5 2 '7' 0x9); CreateLayer L;"
                                   "LayerSetImage L 'atlas.png';") +
                       command + "; Define Later 1"))
        << command;
    EXPECT_NE(Glyph(L"L", 'a'), nullptr) << command;
    EXPECT_EQ(mData->GetDefine(L"later"), nullptr) << command;
  }
}

TEST_F(FontDataTest, SpanRectListsDescribeARowOfGlyphs) {
  ASSERT_TRUE(Loads("CreateHorzSpanRectList R (10 20 0 30) (5 7); CreateHorzSpanRectList E (1 2 3 4) ()"));
  EXPECT_EQ(DescParserW::ToString(*mData->GetDefine(L"r")), L"((10, 20, 5, 30), (15, 20, 7, 30))");
  EXPECT_EQ(DescParserW::ToString(*mData->GetDefine(L"e")), L"()");
}

// Widths named by a define cost nothing to name again: rows made from them over and over are
// still bounded by the file's budget of values.
TEST_F(FontDataTest, RowsMadeAgainAndAgainFromADefineAreBounded) {
  std::string text = "Define W (";
  for (int i = 0; i < 100000; ++i) text += "1 ";
  text += ");";
  for (int i = 0; i < 30; ++i) text += "CreateHorzSpanRectList R (0 0 0 8) W;";
  text += "Define Later 1";
  EXPECT_FALSE(Loads(text));
  EXPECT_NE(mData->GetDefine(L"r"), nullptr);  // the rows before the bound were made
  EXPECT_EQ(mData->GetDefine(L"later"), nullptr);
}

TEST_F(FontDataTest, KerningPairs) {
  ASSERT_TRUE(
      Loads("CreateLayer L; LayerSetCharWidths L ('A' 'V') (10 9);"
            "LayerSetKerningPairs L ('AV' 'VA' 'A\xE9') (200 -129 -3)"));
  const CharData* a = Glyph(L"L", 'A');
  ASSERT_NE(a->GetKerningRow(0), nullptr);
  EXPECT_EQ((*a->GetKerningRow(0))['V'], -56);
  EXPECT_EQ((*a->GetKerningRow(0))[0xE9], -3);
  EXPECT_EQ((*Glyph(L"L", 'V')->GetKerningRow(0))['A'], 127);
  EXPECT_EQ(a->GetKerningRow(1), nullptr);
  EXPECT_EQ(a->GetKerningRow(1000), nullptr);

  // A pair whose first character has no glyph page ends the command with success, forgetting
  // an earlier bad pair.
  EXPECT_TRUE(Loads("CreateLayer L; LayerSetKerningPairs L ('AVX' 'AV') (1 2); Define Later 1"));
  EXPECT_NE(mData->GetDefine(L"later"), nullptr);
  EXPECT_FALSE(Loads("CreateLayer L; LayerSetCharWidths L ('A') (1); LayerSetKerningPairs L ('AVX') (1)"));
}

TEST_F(FontDataTest, LayersShareImagesAndCopiesStartWithoutGlyphs) {
  ASSERT_TRUE(
      Loads("CreateLayer A; LayerSetImage A 'atlas.png'; LayerSetSpacing A 2;"
            "LayerSetImageMap A ('x') ((0 0 3 3)); CreateLayer B; LayerSetImage B 'atlas.png';"
            "CreateLayerFrom C A"));
  EXPECT_NE(Layer(L"A").mImage.Get(), nullptr);
  EXPECT_EQ(Layer(L"A").mImage.Get(), Layer(L"B").mImage.Get());
  EXPECT_EQ(Layer(L"C").mImage.Get(), Layer(L"A").mImage.Get());
  EXPECT_EQ(Layer(L"C").mSpacing, 2);
  EXPECT_EQ(Glyph(L"C", 'x'), nullptr);
  EXPECT_EQ(mData->mImageCache.size(), 1u);
}

TEST_F(FontDataTest, ImagesMustBeSafeNamesThatLoad) {
  EXPECT_FALSE(Loads("CreateLayer L; LayerSetImage L 'missing.png'"));
  EXPECT_FALSE(Loads("CreateLayer L; LayerSetImage L '../fonts/atlas.png'"));
  EXPECT_FALSE(Loads("CreateLayer L; LayerSetImage L '/etc/passwd'"));
  EXPECT_TRUE(Loads("CreateLayer L; LayerSetImage L './atlas.png'"));
}

// A descriptor written in UTF-16 names its image in UTF-16 units. The name converts whole or
// not at all: half of a surrogate pair leaves no name, so no file is loaded in its stead (not
// even one whose name holds the replacement character), while a whole pair names its file.
TEST_F(FontDataTest, ImageNamesInUtf16ConvertWholeOrNotAtAll) {
  const TestRgba red{255, 0, 0, 255};
  WriteSolidImage("fonts/atlas\xEF\xBF\xBD.png", 8, 4, red);       // U+FFFD in the name
  WriteSolidImage("fonts/atlas.png\xEF\xBF\xBD", 8, 4, red);       // U+FFFD at the end
  WriteSolidImage("fonts/atlas\xF0\x9F\x98\x80.png", 16, 4, red);  // U+1F600 in the name
  struct Case {
    const char* what;
    std::vector<uint16_t> units;  // inserted into the quoted name
    bool atEnd;
    int width;  // of the image loaded, 0 for none
  };
  const Case cases[] = {
      {"lone high", {0xD800}, false, 0},
      {"lone low", {0xDC00}, false, 0},
      {"low before high", {0xDE00, 0xD83D}, false, 0},
      {"high at the end of the name", {0xD83D}, true, 0},
      {"replacement character", {0xFFFD}, false, 8},
      {"replacement character at the end", {0xFFFD}, true, 8},
      {"pair", {0xD83D, 0xDE00}, false, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> text = {0xFEFF};
    const auto add = [&text](const char* ascii) {
      for (const char* p = ascii; *p; ++p) text.push_back(static_cast<uint8_t>(*p));
    };
    add("CreateLayer L; LayerSetImage L 'atlas");
    if (c.atEnd) add(".png");
    text.insert(text.end(), c.units.begin(), c.units.end());
    if (!c.atEnd) add(".png");
    add("'");
    std::string bytes;  // little-endian, as the byte-order mark says
    for (uint16_t u : text) {
      bytes.push_back(static_cast<char>(u & 0xFF));
      bytes.push_back(static_cast<char>(u >> 8));
    }
    FontData& data = Load(bytes);
    EXPECT_EQ(data.mLoaded, c.width != 0);
    const TTexture* image = Layer(L"L").mImage.Get();
    if (c.width == 0) {
      EXPECT_EQ(image, nullptr);
    } else {
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->GetWidth(), static_cast<uint32_t>(c.width));
    }
  }
}

TEST_F(FontDataTest, LoadsOnceAndKeepsWhatRanBeforeAFailure) {
  FontData& data = Load("Define A 1; CreateLayer L; Nonsense; Define B 2");
  EXPECT_FALSE(data.mLoaded);
  EXPECT_NE(data.GetDefine(L"a"), nullptr);
  EXPECT_EQ(data.GetDefine(L"b"), nullptr);
  EXPECT_EQ(data.mLayers.size(), 1u);

  FontData& good = Load("Define A 1");
  EXPECT_TRUE(good.mLoaded);
  EXPECT_FALSE(good.Load("fonts/test.txt"));  // already loaded: nothing changes

  FontData fresh;
  EXPECT_TRUE(fresh.Load("fonts/none.txt"));  // the answer says a load ran, not that it worked
  EXPECT_FALSE(fresh.mLoaded);
}

TEST_F(FontDataTest, HostileGlyphPagesAreBounded) {
  // Twenty copies of a layer, each with a glyph on every page.
  std::wstring wide = L"CreateLayer L;";
  for (int layer = 0; layer < 20; ++layer) {
    wide += L"CreateLayerFrom L" + std::to_wstring(layer) + L" L; LayerSetCharWidths L" +
            std::to_wstring(layer) + L" (";
    for (int page = 1; page < 256; ++page) wide += std::wstring(L"'") + wchar_t(page << 8) + L"' ";
    wide += L") (";
    for (int page = 1; page < 256; ++page) wide += L"1 ";
    wide += L");";
  }
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : wide) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  EXPECT_FALSE(Load(bytes).mLoaded);
  size_t pages = 0;
  for (const auto& layer : mData->mLayers)
    for (const auto& page : layer->mGlyphPages) pages += page ? 1 : 0;
  // What the pages weigh stays within the descriptor's budget of values, and only that ends
  // them: no count of pages does.
  EXPECT_GT(pages, 2048u);
  EXPECT_LE(pages * sizeof(FontLayer::GlyphPage),
            (static_cast<size_t>(DescParserW::kMaxCreatedElements) + bytes.size()) * sizeof(SingleDataElementW));
}

namespace {
std::string Utf16(const std::wstring& wide) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : wide) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return bytes;
}
}  // namespace

// No count of layers, glyph pages or kerning rows is set: a font has as many as its descriptor
// makes, paid for from its budget by what they weigh.
TEST_F(FontDataTest, LayersGlyphPagesAndKerningRowsAreNotCounted) {
  std::wstring layers;
  for (int i = 0; i < 65; ++i) layers += L"CreateLayer L" + std::to_wstring(i) + L";";
  std::wstring pages;
  for (int layer = 0; layer < 9; ++layer) {
    pages += L"CreateLayer P" + std::to_wstring(layer) + L"; LayerSetCharWidths P" + std::to_wstring(layer) + L" (";
    for (int page = 0; page < 256; ++page) pages += std::wstring(L"'") + wchar_t(page << 8 | 0x41) + L"' ";
    pages += L") (";
    for (int page = 0; page < 256; ++page) pages += L"1 ";
    pages += L");";
  }
  std::wstring kerning = L"CreateLayer K; LayerSetCharWidths K (";
  for (int glyph = 0; glyph < 33; ++glyph) kerning += std::wstring(L"'") + wchar_t(0x100 + glyph) + L"' ";
  kerning += L") (";
  for (int glyph = 0; glyph < 33; ++glyph) kerning += L"1 ";
  kerning += L"); LayerSetKerningPairs K (";
  for (int glyph = 0; glyph < 33; ++glyph)
    for (int page = 0; page < 256; ++page)
      kerning += std::wstring(L"'") + wchar_t(0x100 + glyph) + wchar_t(page << 8 | 0x41) + L"' ";
  kerning += L") (";
  for (int i = 0; i < 33 * 256; ++i) kerning += L"-2 ";
  kerning += L")";
  const struct {
    const char* what;
    std::wstring descriptor;
    size_t layers, pages, rows;
  } rows[] = {
      {"65 layers", layers, 65, 0, 0},
      {"2,304 glyph pages", pages, 9, 9 * 256, 0},
      {"8,448 kerning rows", kerning, 1, 1, 33 * 256},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(Loads(Utf16(row.descriptor + L"; Define Later 1")));
    EXPECT_NE(mData->GetDefine(L"later"), nullptr);
    size_t pageCount = 0, rowCount = 0;
    for (const auto& layer : mData->mLayers)
      for (const auto& page : layer->mGlyphPages) {
        if (!page) continue;
        ++pageCount;
        for (const CharData& glyph : *page)
          for (const auto& kerningRow : glyph.mKerningRows) rowCount += kerningRow ? 1 : 0;
      }
    EXPECT_EQ(mData->mLayers.size(), row.layers);
    EXPECT_EQ(pageCount, row.pages);
    EXPECT_EQ(rowCount, row.rows);
  }
  const CharData* last = Glyph(L"K", 0x100 + 32);
  ASSERT_NE(last, nullptr);
  ASSERT_NE(last->GetKerningRow(255), nullptr);
  EXPECT_EQ((*last->GetKerningRow(255))[0x41], -2);
}

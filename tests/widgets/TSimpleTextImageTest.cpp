#include "widgets/TSimpleTextImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

#include "UITestKit.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/TMyFont.h"
#include "widgets/TUIWidgetBoxes.h"

namespace {

// Every character 10 wide; ascent 8 with padding 1, line height 12 plus 2 between lines.
class FixedFont : public TMyFont {
 public:
  FixedFont() {
    mAscent = 8;
    mAscentPadding = 1;
    mHeight = 12;
    mLineSpacingOffset = 2;
  }
  int32_t GetStringWidthW(const std::wstring& text) override {
    return 10 * static_cast<int32_t>(text.size());
  }
  int32_t GetCharWidthAfterW(wchar_t, wchar_t) override { return 10; }
};

std::vector<std::wstring> Lines(const std::wstring& text, int width) {
  FixedFont font;
  std::vector<std::wstring> out;
  for (const TTextLine& line : WrapTextLines(font, text, width)) {
    std::wstring piece = text.substr(line.start, line.length);
    EXPECT_EQ(line.width, 10 * static_cast<int>(piece.size()));
    out.push_back(piece);
  }
  return out;
}

TEST(TextWrap, LinesBreakAtBlanksInsideLongWordsAndAtLineFeeds) {
  struct Case {
    const wchar_t* text;
    int width;
    std::vector<std::wstring> lines;
  };
  const Case cases[] = {
      {L"ab cd", 100, {L"ab cd"}},
      {L"ab cd", 40, {L"ab", L"cd"}},                  // neither line holds the blank
      {L"ab   cd", 30, {L"ab ", L"cd"}},               // the blank that overflows is the break
      {L"abcdefgh", 35, {L"abc", L"def", L"gh"}},      // a word longer than the width breaks inside
      {L"abc", 15, {L"a", L"b", L"c"}},                // at least one character per line
      {L"ab\ncd", 100, {L"ab", L"cd"}},                // a line feed breaks even when it fits
      {L"a\n  b", 100, {L"a", L"  b"}},                // blanks after a line feed stay
      {L"one two three", 75, {L"one two", L"three"}},  // the last blank that fits
      {L"", 50, {L""}},
      {L"ab\n", 50, {L"ab", L""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
    EXPECT_EQ(Lines(c.text, c.width), c.lines);
  }
}

TEST(TextWrap, HeightIsTheLastBaselinePlusTheDescent) {
  FixedFont font;
  EXPECT_EQ(GetWrappedLineBaseline(font, 0), 7);
  EXPECT_EQ(GetWrappedLineBaseline(font, 2), 7 + 2 * 14);
  EXPECT_EQ(GetWrappedTextHeight(font, 1), 7 + 4);
  EXPECT_EQ(GetWrappedTextHeight(font, 3), 7 + 28 + 4);
}

class TextLabel : public UITest {
 protected:
  void LoadFontsAndTerms() {
    UseAsset("fonts.xml");
    for (const char* f : {"fonts/sans20.txt", "fonts/sans20.png", "fonts/sans16.txt", "fonts/sans16.png"})
      UseAsset(f);
    LoadFontRegistry("fonts.xml");
    WriteText(
        "assets/termins.xml",
        "<Workbook><Worksheet><Table><Row><Cell><Data>hello</Data></Cell><Cell><Data>Hi</Data></Cell></Row>"
        "</Table></Worksheet></Workbook>");
    ASSERT_TRUE(GetTermTable()->Load("termins.xml"));
  }
  struct Columns {
    int first;
    int last;
  };
  // The first and last columns of the target that hold a pixel other than black; -1 when none.
  Columns InkColumns() {
    int first = -1, last = -1;
    for (int x = 0; x < kWidth; ++x)
      for (int y = 0; y < kHeight; ++y)
        if (!(Pixel(x, y) == TestRgba{0, 0, 0, 255})) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return Columns{first, last};
  }
};

TEST_F(TextLabel, InitFromAnImageTextDescription) {
  LoadFontsAndTerms();
  WriteText("assets/ui/l.xml",
            "<ui><object name='title' type='imagetext' id='3' rect='100.50.200.40' valign='0' halign='1' "
            "font='default' flags='1' color='255.0.0.255' overcolor='0.255.0.255' text='hello' wrapped='1' "
            "dofinger='1'/><object name='unknown' type='imagetext' text='no_such_key' font='none'/></ui>");
  ASSERT_TRUE(mHolder.LoadFile("ui/l.xml"));
  TMyWindow parent;
  TSimpleTextImage* label = CreateSimpleTextImage(Box<TUIImageText>("title"), &parent);
  ASSERT_EQ(parent.mChildren.size(), 1u);
  EXPECT_EQ(label->mParent, &parent);
  EXPECT_EQ(label->GetType(), kWindowTextLabel);
  EXPECT_EQ(label->mX, 100 - 200);  // the point is the right edge
  EXPECT_EQ(label->mY, 50 - 20);    // and the vertical middle
  EXPECT_EQ(label->mWidth, 200);
  EXPECT_EQ(label->mHeight, 40);
  EXPECT_EQ(label->mFont, GetFontRegistry()->GetFont("default"));
  EXPECT_NE(label->mFont, nullptr);
  EXPECT_EQ(label->mTextAlignment, 1);
  EXPECT_FLOAT_EQ(label->mColor.r, 1.0f);
  EXPECT_FLOAT_EQ(label->mHoverColor.g, 1.0f);
  EXPECT_EQ(label->mTextKey, "hello");
  EXPECT_EQ(label->mText, L"Hi");
  EXPECT_TRUE(label->mWrapped);
  EXPECT_EQ(label->mId, 3);
  EXPECT_EQ(label->mName, "title");
  EXPECT_TRUE(label->mFingerCursor);

  TSimpleTextImage* unknown = CreateSimpleTextImage(Box<TUIImageText>("unknown"), nullptr);
  EXPECT_EQ(unknown->mText, L"no_such_key");  // a missing term shows its key
  EXPECT_EQ(unknown->mFont, nullptr);
  delete unknown;

  TSimpleTextImage bare;
  EXPECT_EQ(bare.mWidth, 300);
  EXPECT_EQ(bare.mHeight, 30);
  bare.InitFromDescription(nullptr);
  EXPECT_EQ(bare.mWidth, 300);
}

TEST_F(TextLabel, SetTextKeepsTheKeyForTheNextRefresh) {
  LoadFontsAndTerms();
  TSimpleTextImage label;
  label.SetTextKey("hello");
  label.SetText("plain");
  EXPECT_EQ(label.mText, L"plain");
  label.RefreshText();
  EXPECT_EQ(label.mText, L"Hi");
  label.ClearTextKey();
  EXPECT_TRUE(label.mText.empty());
}

TEST_F(TextLabel, DrawsItsTextAlignedInItsColourAndHoverColour) {
  LoadFontsAndTerms();
  TSimpleTextImage label;
  label.SetFont("default");
  ASSERT_NE(label.mFont, nullptr);
  label.SetRect(0, 0, 64, 40);
  label.SetText("II");
  label.mColor = TFloatColor(1, 0, 0, 1);
  label.mHoverColor = TFloatColor(0, 1, 0, 1);

  label.mTextAlignment = -1;
  mTarget->Clear(0, 0, 0, 255);
  label.Draw();
  Columns left = InkColumns();
  ASSERT_GE(left.first, 0);
  EXPECT_LT(left.first, 8);

  label.mTextAlignment = 1;
  mTarget->Clear(0, 0, 0, 255);
  label.Draw();
  Columns right = InkColumns();
  EXPECT_GT(right.last, 56);
  EXPECT_EQ(right.last - right.first, left.last - left.first);

  label.mTextAlignment = 0;
  mTarget->Clear(0, 0, 0, 255);
  label.Draw();
  Columns centre = InkColumns();
  EXPECT_NEAR(centre.first + centre.last, 63, 4);

  // Red while not hovered, green while the manager marks it hovered.
  auto brightest = [this](int channel) {
    int best = 0;
    for (int x = 0; x < kWidth; ++x)
      for (int y = 0; y < kHeight; ++y) {
        TestRgba p = Pixel(x, y);
        best = std::max(best, channel == 0 ? int(p.r) : channel == 1 ? int(p.g) : int(p.b));
      }
    return best;
  };
  EXPECT_GT(brightest(0), 200);
  EXPECT_EQ(brightest(1), 0);
  label.mHovered = true;
  mTarget->Clear(0, 0, 0, 255);
  label.Draw();
  EXPECT_EQ(brightest(0), 0);
  EXPECT_GT(brightest(1), 200);

  // The window's alpha and its parents' reach the text.
  label.mHovered = false;
  label.mAlpha = 0.5f;
  mTarget->Clear(0, 0, 0, 255);
  label.Draw();
  EXPECT_NEAR(brightest(0), 128, 8);
}

// The text's colour keeps the low 8 bits of alpha x 255: 2 gives 254 (nearly opaque), and an
// alpha that is no number, infinite, or past the int range (every such float a multiple of 256)
// gives 0: no text shows.
TEST_F(TextLabel, TheAlphaKeepsItsLowBitsAndOneWithoutNumberOrPastTheIntRangeShowsNothing) {
  LoadFontsAndTerms();
  TSimpleTextImage label;
  label.SetFont("default");
  ASSERT_NE(label.mFont, nullptr);
  label.SetRect(0, 0, 64, 40);
  label.SetText("II");
  label.mColor = TFloatColor(1, 0, 0, 1);
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float alpha;
    bool shows;
  } cases[] = {{2.0f, true},  {std::nanf(""), false}, {inf, false},
               {-inf, false}, {1e30f, false},         {-1e30f, false}};
  for (const auto& c : cases) {
    label.mAlpha = c.alpha;
    mTarget->Clear(0, 0, 0, 255);
    label.Draw();
    int reddest = 0;
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 40; ++y) reddest = std::max(reddest, int(Pixel(x, y).r));
    EXPECT_EQ(reddest > 200, c.shows) << c.alpha << " gave " << reddest;
  }
}

// A description's colour of the largest int in a channel, or a channel that is no number or
// without end, draws as every other colour does: the text shows in the channels that stand.
TEST_F(TextLabel, AChannelPastTheIntRangeOrWithoutNumberDrawsTheOthers) {
  LoadFontsAndTerms();
  TSimpleTextImage label;
  label.SetFont("default");
  ASSERT_NE(label.mFont, nullptr);
  label.SetRect(0, 0, 64, 40);
  label.SetText("II");
  const float inf = std::numeric_limits<float>::infinity();
  const float largest = static_cast<float>(2147483647 / 255.0);  // "2147483647.0.0.0" in a description
  for (float blue : {largest, -largest, std::nanf(""), inf, -inf}) {
    label.mColor = TFloatColor(1, 0, blue, 1);
    mTarget->Clear(0, 0, 0, 255);
    label.Draw();
    int reddest = 0;
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 40; ++y) reddest = std::max(reddest, int(Pixel(x, y).r));
    EXPECT_GT(reddest, 200) << blue;
  }
}

TEST_F(TextLabel, DrawsNothingWithoutFontTextOrWhenHidden) {
  LoadFontsAndTerms();
  TSimpleTextImage label;
  label.SetRect(0, 0, 64, 40);
  label.SetText("II");
  mTarget->Clear(0, 0, 0, 255);
  label.Draw();  // no font
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);

  label.SetFont("default");
  label.SetText("");
  label.Draw();
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);

  label.SetText("II");
  label.mShown = false;
  label.Draw();
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);

  // A label without a font still takes the pointer like any window.
  TSimpleTextImage silent;
  silent.SetRect(0, 0, 20, 20);
  EXPECT_EQ(silent.FindWindowAt(5, 5, nullptr, nullptr, nullptr), &silent);
}

TEST_F(TextLabel, AFontWithMetricsAtTheEndsOfTheRangeKeepsThemAndLaysOutWithoutOverflow) {
  // Layer ascent, ascent padding and line spacing offset at the ends of the int32 range: kept,
  // and the sums built from them held at the range's ends where they do not fit.
  LoadFontsAndTerms();
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WriteText("assets/fonts/huge.txt",
            ReadFileBytes(std::string(source) + "/tests/fixtures/fonts/huge-metrics.txt"));
  ImageFont font("fonts/huge.txt");
  ASSERT_TRUE(font.GetData()->mLoaded);
  font.EnsureActiveFontLayers();
  EXPECT_EQ(font.GetAscent(), INT32_MAX);
  EXPECT_EQ(font.GetAscentPadding(), INT32_MIN);  // -2147483647 as a float is -2^31
  EXPECT_EQ(font.GetLineSpacingOffset(), INT32_MAX);
  EXPECT_GT(font.GetHeight(), 0);
  EXPECT_EQ(font.GetLineSpacing(), INT32_MAX);
  EXPECT_EQ(font.GetDescent(), font.GetHeight() - INT32_MAX);
  EXPECT_EQ(GetWrappedLineBaseline(font, 0), INT32_MAX);  // 2^32 - 1
  EXPECT_EQ(GetWrappedLineBaseline(font, 5), INT32_MAX);
  for (bool wrapped : {false, true}) {
    TSimpleTextImage label;
    label.mFont = &font;
    label.SetRect(0, 0, 40, 64);
    label.SetText("I I I I");
    label.mWrapped = wrapped;
    label.Draw();
  }
  // Unwrapped, the baseline lies half the ascent below the label: the text is far above it.
  TSimpleTextImage label;
  label.mFont = &font;
  label.SetRect(0, 0, 40, 64);
  label.SetText("I");
  mTarget->Clear(0, 0, 0, 255);
  label.Draw();
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);
}

// A label lays out a font's metrics as the font gives them, in 64 bits: metrics past 16,384
// that offset one another put the text where their sums say. The font: 'A' a 4 x 8 block
// advancing 6, the blank advancing 3, ascent 8, ascent padding 2.
TEST_F(TextLabel, LayoutSumsOfLargeMetricsPlaceTheText) {
  WriteSolidImage("fonts/atlas.png", 64, 32, TestRgba{255, 255, 255, 255});
  const std::string base =
      "SetDefaultPointSize 24; CreateLayer Main; LayerSetImage Main 'atlas.png'; LayerSetPointSize Main 24;"
      "LayerSetAscent Main 8; LayerSetAscentPadding Main 2; LayerSetImageMap Main ('A') ((0 0 4 8));"
      "LayerSetCharWidths Main ('A' ' ') (6 3);";
  struct Case {
    const char* metrics;
    bool wrapped;
    std::vector<int> tops;  // of the glyphs on screen, each centred in the label's width
  } cases[] = {
      // Unwrapped: baseline (64 + 40000) / 2 - 1, less the ascent, plus the offset.
      {"LayerSetAscent Main 40000; LayerSetOffset Main (0 20000)", false, {31}},
      // Wrapped "A A" in two lines: line spacing 8 + 20000 puts the second far below.
      {"LayerSetLineSpacingOffset Main 20000; LayerSetOffset Main (0 10000)", true, {22}},
      // Ascent padding -20000: the first baseline 20008 down, the text centred by its height.
      {"LayerSetAscentPadding Main -20000; LayerSetOffset Main (0 -10000)", true, {23, 31}},
  };
  for (const Case& c : cases) {
    WriteText("assets/fonts/big.txt", base + c.metrics);
    ImageFont font("fonts/big.txt");
    ASSERT_TRUE(font.GetData()->mLoaded) << c.metrics;
    TSimpleTextImage label;
    label.mFont = &font;
    label.SetRect(0, 0, 40, 64);
    label.mWidth = c.wrapped ? 8 : 40;  // one "A" a line when wrapped
    label.SetText(c.wrapped ? "A A" : "A");
    label.mWrapped = c.wrapped;
    mTarget->Clear(0, 0, 0, 255);
    label.Draw();
    const int x = (label.mWidth - 6) / 2;
    EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 32 * static_cast<int>(c.tops.size())) << c.metrics;
    for (int top : c.tops) {
      EXPECT_EQ(Pixel(x, top), (TestRgba{255, 255, 255, 255})) << c.metrics << " at " << top;
      EXPECT_EQ(Pixel(x + 3, top + 7), (TestRgba{255, 255, 255, 255})) << c.metrics << " at " << top;
    }
  }
}

// Glyphs whose image rectangles have a negative width or height (a descriptor may write them;
// they draw nothing) are laid out by their advances like any glyph: wrapped one word a line,
// the label shows only the blocks of the glyphs of positive size, each on its own line.
TEST_F(TextLabel, GlyphsOfNegativeSizeAreLaidOutByTheirAdvancesAndDrawNothing) {
  WriteSolidImage("fonts/atlas.png", 64, 32, TestRgba{255, 255, 255, 255});
  WriteText(
      "assets/fonts/neg.txt",
      "SetDefaultPointSize 24; CreateLayer Main; LayerSetImage Main 'atlas.png'; LayerSetPointSize Main 24;"
      "LayerSetAscent Main 8; LayerSetImageMap Main ('A' 'N' 'M' 'X') ((0 0 4 8) (10 8 -4 -8) "
      "(2147483647 0 -2147483647 8) (64 32 -64 -32)); LayerSetCharWidths Main ('A' 'N' 'M' 'X' ' ') "
      "(6 6 6 6 3)");
  ImageFont font("fonts/neg.txt");
  ASSERT_TRUE(font.GetData()->mLoaded);
  EXPECT_EQ(font.GetStringWidthW(L"NAMX"), 24);
  const std::vector<TTextLine> lines = WrapTextLines(font, L"NA MX A", 12);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].width, 12);
  EXPECT_EQ(lines[1].width, 12);
  EXPECT_EQ(lines[2].width, 6);
  TSimpleTextImage label;
  label.mFont = &font;
  label.SetRect(0, 0, 12, 64);
  label.SetText("NA MX A");
  label.mTextAlignment = -1;
  label.mWrapped = true;
  mTarget->Clear(0, 0, 0, 255);
  label.Draw();
  // Two 4 x 8 blocks: A after N on the first line, A alone on the third.
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 2 * 32);
  const int first = GetWrappedLineBaseline(font, 0), third = GetWrappedLineBaseline(font, 2);
  const int top = label.WrappedTextOffsetY(3);
  EXPECT_EQ(Pixel(6, top + first - 8), (TestRgba{255, 255, 255, 255}));
  EXPECT_EQ(Pixel(0, top + third - 8), (TestRgba{255, 255, 255, 255}));
}

TEST_F(TextLabel, WrappedTextDrawsOneLinePerRow) {
  LoadFontsAndTerms();
  TSimpleTextImage label;
  label.SetFont("default16");
  label.SetRect(0, 0, 12, 64);
  label.SetText("I I I");
  label.mTextAlignment = -1;
  label.mWrapped = true;
  mTarget->Clear(0, 0, 0, 255);
  label.Draw();
  // Count the separate bands of rows that hold ink.
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < kHeight; ++y) {
    bool ink = false;
    for (int x = 0; x < kWidth && !ink; ++x) ink = !(Pixel(x, y) == TestRgba{0, 0, 0, 255});
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  std::vector<TTextLine> lines = WrapTextLines(*label.mFont, label.mText, 12);
  EXPECT_GE(lines.size(), 2u);
  EXPECT_EQ(bands, static_cast<int>(lines.size()));
}

TEST_F(TextLabel, FingerCursorFollowsThePointer) {
  TSimpleTextImage label;
  label.mFingerCursor = true;
  label.OnMouseEnter();
  EXPECT_TRUE(label.mHovered);
  label.OnMouseLeave();
  EXPECT_FALSE(label.mHovered);
  std::vector<std::string> expected = {"handspot", "default"};
  EXPECT_EQ(mCursors, expected);

  TSimpleTextImage plain;
  plain.OnMouseEnter();
  plain.OnMouseLeave();
  EXPECT_EQ(mCursors.size(), 2u);
}

}  // namespace

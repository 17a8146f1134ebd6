/*
 * Checks how each style class reads its own element, and how the holder applies a named style to a
 * box that names it. The reading tests parse a lone style element and call Read on it directly
 * through ReadStyle. The applying tests load styles.xml and compare the resulting box fields. They
 * cover which values a style always replaces, which it fills only where the box's own is zero or
 * not given, and how a button given a style of another class is logged and left as it was.
 */
#include "widgets/TUIStyle.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

#include "UITestKit.h"
#include "widgets/TUIMyButton.h"
#include "widgets/TUIWidgetBoxes.h"

namespace {

// Adds a way to read a style without a holder, so the reading rules are tested apart from the
// applying rules.
class UIStyles : public UITest {
 protected:
  // Reads one "style" element into the style.
  void ReadStyle(TUIStyle& style, const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    // A failed ASSERT here returns only from this helper, so the calling test goes on with the
    // style unread.
    ASSERT_NE(document.RootElement(), nullptr);
    style.Read(document.RootElement());
  }
};

// Exact float equality is enough, because every call compares with 0 or 1, and 0/255 and 255/255
// are exact.
bool SameColour(const TFloatColor& c, float r, float g, float b, float a) {
  return c.r == r && c.g == g && c.b == b && c.a == a;
}

TEST_F(UIStyles, PlainStyleKeysAndDefaults) {
  // A style that was never read reports width and height as not given.
  TUIStyle unread;
  EXPECT_FALSE(unread.IsWidthGiven());
  EXPECT_FALSE(unread.IsHeightGiven());

  TUIStyle bare;
  ReadStyle(bare, "<style/>");
  EXPECT_EQ(bare.mW, 0);  // read as 0, which counts as given
  EXPECT_EQ(bare.mH, 0);
  EXPECT_FALSE(bare.IsVAlignGiven());
  EXPECT_FALSE(bare.IsHAlignGiven());
  EXPECT_TRUE(SameColour(bare.mColor, 0, 0, 0, 0));
  EXPECT_TRUE(bare.mFont.empty());
  EXPECT_EQ(bare.mFlags, 0);
  EXPECT_FALSE(bare.mDoFinger);
  EXPECT_TRUE(bare.mSoundMouseEnter.empty());
  EXPECT_TRUE(bare.mSoundMouseDown.empty());

  TUIStyle full;
  // 2147483647 is INT_MAX, the "not given" marker. Written out, it cannot be told from an absent
  // key, for width and for halign alike.
  ReadStyle(full,
            "<style w='2147483647' h='12' valign='0' halign='2147483647' color='255.255.255.255' font='f' "
            "flags='3' dofinger='true' soundmouseenter='a' soundmouseleave='b' soundmousedown='c'/>");
  EXPECT_FALSE(full.IsWidthGiven());  // the marker written out still means "not given"
  EXPECT_EQ(full.mH, 12);
  EXPECT_EQ(full.mVAlign, 0);
  EXPECT_FALSE(full.IsHAlignGiven());
  EXPECT_TRUE(SameColour(full.mColor, 1, 1, 1, 1));
  EXPECT_EQ(full.mFont, "f");
  EXPECT_EQ(full.mFlags, 3);
  EXPECT_TRUE(full.mDoFinger);
  EXPECT_EQ(full.mSoundMouseLeave, "b");
}

// No over colour is written, so the over colour copies the colour, while the selected colour is
// read from its own key.
TEST_F(UIStyles, TextStyleColoursDefaultToItsColour) {
  TUITextStyle text;
  ReadStyle(text, "<style color='255.0.0.255' selectedcolor='0.0.255.255' wrapped='1'/>");
  EXPECT_TRUE(text.mWrapped);
  EXPECT_TRUE(SameColour(text.mOverColor, 1, 0, 0, 1));
  EXPECT_TRUE(SameColour(text.mSelectedColor, 0, 0, 1, 1));
}

TEST_F(UIStyles, ButtonStyleStateCount) {
  struct Case {
    const char* attributes;
    int states;
  };
  const Case cases[] = {
      {"", 3},
      {"states='2'", 2},
      {"normalrect='0.0.10.10'", 4},
      {"normalrect='0.0.10.10' disabledrect='0.30.10.10'", 4},
      {"normalrect='0.0.10.10' disabledrect='0.30.-1.10'", 3},
      {"normalrect='0.0.10.10' states='1'", 4},  // "states" is not read after a whole rectangle
      {"normalrect='0.0' states='1'", 1},        // a short rectangle is not whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    TUIButtonStyle style;
    // Each row's attributes are pasted into one empty style element.
    ReadStyle(style, std::string("<style ") + c.attributes + "/>");
    EXPECT_EQ(style.mStates, c.states);
  }

  TUIButtonStyle defaults;
  ReadStyle(defaults, "<style overrect='1.2.3.4'/>");
  EXPECT_EQ(defaults.mOverRect.w, 0);  // no whole "normalrect": the other rectangles are not read
  EXPECT_EQ(defaults.mDownTextOffset, 2);
  EXPECT_FLOAT_EQ(defaults.mScale, 1.0f);

  TUIButtonStyle full;
  // The key "vh" fills the minimum hit height and "vw" the minimum hit width.
  ReadStyle(full,
            "<style image='i' normalrect='1.2.3.4' overrect='5.6.7.8' downrect='9.10.11.12' "
            "disabledrect='13.14.15.16' captionoffx='1' captionoffy='2' textrect='3.4.5.6' minalpha='0.5' "
            "vh='7' vw='8' downtextoff='9' checkbox='1' wrapped='1' scale='2'/>");
  EXPECT_EQ(full.mImage, "i");
  EXPECT_EQ(full.mNormalRect.h, 4);
  EXPECT_EQ(full.mOverRect.x, 5);
  EXPECT_EQ(full.mDownRect.y, 10);
  EXPECT_EQ(full.mDisabledRect.w, 15);
  EXPECT_EQ(full.mCaptionOffsetY, 2);
  EXPECT_EQ(full.mTextRect.w, 5);
  EXPECT_FLOAT_EQ(full.mMinAlpha, 0.5f);
  EXPECT_EQ(full.mMinHitHeight, 7);
  EXPECT_EQ(full.mMinHitWidth, 8);
  EXPECT_EQ(full.mDownTextOffset, 9);
  EXPECT_TRUE(full.mCheckBox);
  EXPECT_TRUE(full.mWrapped);
  EXPECT_FLOAT_EQ(full.mScale, 2.0f);
}

TEST_F(UIStyles, SliderStyleKeys) {
  TUISliderStyle slider;
  // The thumb fields are read from the keys spelled "tumb", "tumbw", "tumbh" and "ytumboffset".
  ReadStyle(slider,
            "<style image='bar' tumb='thumb' yoffset='1' xoffset='2' value='0.5' ytumboffset='3' tumbw='4' "
            "tumbh='5'/>");
  EXPECT_EQ(slider.mImage, "bar");
  EXPECT_EQ(slider.mThumbImage, "thumb");
  EXPECT_EQ(slider.mYOffset, 1);
  EXPECT_EQ(slider.mXOffset, 2);
  EXPECT_FLOAT_EQ(slider.mValue, 0.5f);
  EXPECT_EQ(slider.mThumbYOffset, 3);
  EXPECT_EQ(slider.mThumbWidth, 4);
  EXPECT_EQ(slider.mThumbHeight, 5);
}

TEST_F(UIStyles, BaseRulesOfApplyingAStyle) {
  LoadFixture("styles.xml");
  struct Case {
    const char* name;
    int w, h, valign, halign;
    float g;  // the green of the colour tells which colour won
    const char* enter;
    const char* leave;
  };
  // An alignment of -1 and an enter sound of "btnmouseenter" in a row mean the box kept its
  // defaults. "missing" names a style that does not exist, so its own width of 5 stays.
  const Case cases[] = {
      {"zerowidth", 0, 0, -1, -1, 0, "btnmouseenter", ""},
      {"ownwidth", 30, 0, -1, -1, 0, "btnmouseenter", ""},
      {"takesize", 50, 0, -1, -1, 0, "btnmouseenter", ""},  // height not given in the style
      {"keepsize", 10, 11, -1, -1, 0, "btnmouseenter", ""},
      {"alignover", 100, 0, 0, 0, 0, "styleenter", "styleleave"},
      {"alignkeep", 0, 0, 1, 1, 0, "btnmouseenter", ""},
      {"colourkeep", 0, 0, -1, -1, 1, "btnmouseenter", ""},  // a colour of four zeros is none
      {"colourtake", 100, 0, 0, 0, 0, "styleenter", "styleleave"},
      {"soundtake", 100, 0, 0, 0, 0, "styleenter", "styleleave"},
      {"soundkeep", 0, 0, -1, -1, 0, "btnmouseenter", "own"},
      {"missing", 5, 0, -1, -1, 0, "btnmouseenter", ""},
      {"first", 1, 0, -1, -1, 0, "btnmouseenter", ""},  // the first style of a name stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TUIBaseBox* box = Box<TUIBaseBox>(c.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mW, c.w);
    EXPECT_EQ(box->mH, c.h);
    EXPECT_EQ(box->mVAlign, c.valign);
    EXPECT_EQ(box->mHAlign, c.halign);
    EXPECT_FLOAT_EQ(box->mColor.g, c.g);
    EXPECT_EQ(box->mSoundMouseEnter, c.enter);
    EXPECT_EQ(box->mSoundMouseLeave, c.leave);
  }
  EXPECT_EQ(Box<TUIBaseBox>("soundtake")->mSoundMouseDown, "styledown");
  // A style element of a type no class handles is not registered.
  EXPECT_EQ(mHolder.FindStyle("unknowntype"), nullptr);
}

TEST_F(UIStyles, TextAndImageTextRules) {
  LoadFixture("styles.xml");
  // A text takes the style's font, flags and finger switch.
  TUIText* text = Box<TUIText>("text");
  EXPECT_EQ(text->mFont, "stylefont");
  EXPECT_EQ(text->mFlags, 2);
  EXPECT_TRUE(text->mDoFinger);
  TUIText* flags = Box<TUIText>("textflags");
  EXPECT_EQ(flags->mFlags, 4);  // the style's flags only go into flags of 0
  EXPECT_EQ(flags->mFont, "stylefont");
  TUIEdit* edit = Box<TUIEdit>("edit");
  EXPECT_EQ(edit->mFont, "stylefont");
  EXPECT_TRUE(edit->mDoFinger);

  // A text style: the wrap switch always; its over colour (its colour, as none was written)
  // and its selected colour.
  TUIImageText* image = Box<TUIImageText>("imagetext");
  EXPECT_TRUE(image->mWrapped);
  EXPECT_TRUE(SameColour(image->mColor, 0, 1, 0, 1));
  EXPECT_TRUE(SameColour(image->mOverColor, 0, 1, 0, 1));
  EXPECT_TRUE(SameColour(image->mSelectedColor, 1, 1, 0, 1));
  EXPECT_EQ(image->mFlags, 1);

  // A plain style gives an image text the text rules only.
  TUIImageText* plain = Box<TUIImageText>("imagetextplain");
  EXPECT_TRUE(plain->mWrapped);
  EXPECT_EQ(plain->mFont, "stylefont");
  EXPECT_TRUE(SameColour(plain->mOverColor, 0, 0, 1, 1));

  // Zero colours of a text style leave the box's own; its wrap switch still replaces.
  TUIImageText* zero = Box<TUIImageText>("imagetextzero");
  EXPECT_FALSE(zero->mWrapped);
  EXPECT_TRUE(SameColour(zero->mOverColor, 1, 0, 0, 1));
  EXPECT_TRUE(SameColour(zero->mSelectedColor, 0, 0, 1, 1));
}

// The style is read as a button style, so the button fields come from it: some always, some only
// into a field of 0.
TEST_F(UIStyles, ButtonRules) {
  LoadFixture("styles.xml");
  TUIMyButton* button = Box<TUIMyButton>("button");
  EXPECT_EQ(button->mFont, "btnfont");
  EXPECT_EQ(button->mDownTextOffset, 5);
  EXPECT_EQ(button->mImage, "own");      // the style names no image
  EXPECT_EQ(button->mNormalRect.w, 50);  // the style's normal rectangle has width 0
  EXPECT_EQ(button->mStates, 2);         // always the style's
  EXPECT_EQ(button->mCaptionOffsetX, 9);
  EXPECT_EQ(button->mCaptionOffsetY, 6);
  EXPECT_FLOAT_EQ(button->mMinAlpha, 0.25f);
  EXPECT_EQ(button->mMinHitHeight, 44);
  EXPECT_EQ(button->mMinHitWidth, 7);  // only into 0
  EXPECT_TRUE(button->mCheckBox);
  EXPECT_EQ(button->mFlags, 0);  // replaces even the button's own flags
  EXPECT_TRUE(button->mWrapped);
  EXPECT_FLOAT_EQ(button->mScale, 2.0f);
  EXPECT_EQ(button->mTextRect.x, 1);  // the text rectangle is not applied
  // The lock button, a button subclass, gets the same button rules.
  EXPECT_EQ(Box<TUIMyButton>("lockbutton")->mFont, "btnfont");

  // A style with whole rectangles brings its image and rectangles. Its disabled width of -1 gives
  // three states, as in the state-count table.
  TUIMyButton* rects = Box<TUIMyButton>("buttonrects");
  EXPECT_EQ(rects->mImage, "styleimage");
  EXPECT_EQ(rects->mNormalRect.w, 80);
  EXPECT_EQ(rects->mDownRect.y, 40);
  EXPECT_EQ(rects->mDisabledRect.w, -1);
  EXPECT_EQ(rects->mStates, 3);
}

TEST_F(UIStyles, ButtonWithAnotherStyleIsLoggedAndKeepsItsValues) {
  LoadFixture("styles.xml");
  // No style value reaches the box: its width, image, flags, colour and wrap switch all stay its
  // own.
  TUIMyButton* wrong = Box<TUIMyButton>("buttonwrong");
  EXPECT_EQ(wrong->mW, 3);
  EXPECT_EQ(wrong->mImage, "own");
  EXPECT_EQ(wrong->mFlags, 4);
  EXPECT_FLOAT_EQ(wrong->mColor.g, 0.0f);
  EXPECT_FALSE(wrong->mWrapped);
  // The log line must match exactly, including the two spaces and the newline.
  EXPECT_NE(LogText().find("TUIMyButton  wrong style conversion\n"), std::string::npos);
}

TEST_F(UIStyles, SliderRules) {
  LoadFixture("styles.xml");
  // A slider takes only the slider values of its style. The base rules for size, colour and
  // alignment are not applied.
  TUIBaseSlider* slider = Box<TUIBaseSlider>("slider");
  EXPECT_EQ(slider->mImage, "stylebar");
  EXPECT_EQ(slider->mThumbImage, "ownthumb");
  EXPECT_EQ(slider->mYOffset, 5);  // the style's even over the slider's own
  EXPECT_EQ(slider->mXOffset, 6);
  EXPECT_FLOAT_EQ(slider->mValue, 0.5f);
  EXPECT_EQ(slider->mThumbYOffset, 7);
  EXPECT_EQ(slider->mThumbWidth, 8);
  EXPECT_EQ(slider->mThumbHeight, 9);
  EXPECT_EQ(slider->mW, 0);  // no base rules
  EXPECT_FLOAT_EQ(slider->mColor.r, 0.0f);

  // The x offset stays the slider's own 1, and the base fields keep their defaults.
  TUIBaseSlider* plain = Box<TUIBaseSlider>("sliderplain");
  EXPECT_EQ(plain->mXOffset, 1);
  EXPECT_EQ(plain->mW, 0);
  EXPECT_EQ(plain->mVAlign, -1);
}

}  // namespace

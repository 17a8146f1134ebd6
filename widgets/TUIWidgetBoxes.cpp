/*
 * Reads the image, text, image-text, edit and slider descriptions and merges styles into them.
 * TUIImageText and TUIEdit build on TUIText::Read, which starts with the common keys, and each
 * sets its kind last. Images use the base style rules unchanged. TUIImageText adds text-style
 * values on top of the TUIText rules, and TUIEdit inherits the TUIText rules as they are. The
 * slider takes values only from a slider style and skips the base rules.
 */
#include "widgets/TUIWidgetBoxes.h"

#include "app/DisplayState.h"
#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"

namespace {
// An all-zero colour counts as unset, the same test the base ApplyStyle uses for the main colour.
bool IsAllZero(const TFloatColor& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f; }
}  // namespace

TUIMyImage::~TUIMyImage() = default;

void TUIMyImage::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  const int w = GetDesignWidth();
  const int h = GetDesignHeight();
  mImage = XmlGetAttribute(element, "image");
  mImage2 = XmlGetAttribute(element, "image2");
  mDoFinger = XmlGetBool(element, "dofinger", false);
  // The over cursor falls back to a named default.
  mCursorOver = XmlGetAttribute(element, "cursorover", "handspot");
  mDrawMode = XmlGetInt(element, "drawmode", 0);
  mAlpha = XmlGetFloat(element, "a", 1.0f);
  mNeedCache = XmlGetBool(element, "needcache", false);
  mImageChecked = XmlGetAttribute(element, "imagechecked");
  mCheckedX = XmlGetInt(element, "checkedx", 0);
  mCheckedY = XmlGetInt(element, "checkedy", 0);
  // Draw positions are measured against the design width for X keys and the design height for Y
  // keys.
  mDraw2X = XmlGetIntOrFraction(element, "draw2x", w, 0);
  mDraw2Y = XmlGetIntOrFraction(element, "draw2y", h, 0);
  mDraw1X = XmlGetIntOrFraction(element, "draw1x", w, 0);
  mDraw1Y = XmlGetIntOrFraction(element, "draw1y", h, 0);
  mChecked = XmlGetBool(element, "checked", false);
  mDraw2 = XmlGetBool(element, "draw2", false);
  // Reset first, so a missing or partly written "vr" leaves zeros in the parts it did not give.
  mExtraRect = TUIRect();
  ReadUIRect(element, "vr", mExtraRect);
  mKind = kBoxImage;
}

TUIText::~TUIText() = default;

void TUIText::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  mFont = XmlGetAttribute(element, "font");
  mFlags = XmlGetInt(element, "flags", 0);
  mText = XmlGetAttribute(element, "text");
  mDoFinger = XmlGetBool(element, "dofinger", false);
  mKind = kBoxText;
}

void TUIText::ApplyStyle(const TUIStyle* style) {
  if (!style) return;
  // The base rules run first; the font, flags and dofinger rules follow.
  TUIBaseBox::ApplyStyle(style);
  if (!style->mFont.empty()) mFont = style->mFont;
  // Style flags only fill an element that gave none: a style value of 4 over an element's 0 gives
  // 4, but over an element's 2 it stays 2.
  if (style->mFlags != 0 && mFlags == 0) mFlags = style->mFlags;
  // A style can switch dofinger on but never off.
  if (style->mDoFinger) mDoFinger = true;
}

TUIImageText::~TUIImageText() = default;

void TUIImageText::Read(const TiXmlElement* element) {
  // TUIText::Read sets the text kind, which is overwritten below.
  TUIText::Read(element);
  mWrapped = XmlGetBool(element, "wrapped", false);
  // The default is the colour as read, before any style. A style that later changes mColor leaves
  // these colours unchanged, unless it is a text style with nonzero over or selected colours.
  mOverColor = XmlGetColor(element, "overcolor", mColor);
  mSelectedColor = XmlGetColor(element, "selectedcolor", mColor);
  mKind = kBoxImageText;
}

void TUIImageText::ApplyStyle(const TUIStyle* style) {
  TUIText::ApplyStyle(style);
  // The extra values exist only in text styles; another style gives just the text rules.
  const TUITextStyle* text = dynamic_cast<const TUITextStyle*>(style);
  if (!text) return;
  // Wrapping always comes from a text style, even when the style says false.
  mWrapped = text->mWrapped;
  if (!IsAllZero(text->mOverColor)) mOverColor = text->mOverColor;
  if (!IsAllZero(text->mSelectedColor)) mSelectedColor = text->mSelectedColor;
}

TUIEdit::~TUIEdit() = default;

void TUIEdit::Read(const TiXmlElement* element) {
  TUIText::Read(element);
  mBackColor = XmlGetColor(element, "backcolor", TFloatColor());
  mOutlineColor = XmlGetColor(element, "outlinecolor", TFloatColor());
  // The hilite colour defaults to the text colour as read, before styling; the other colours
  // default to a fresh colour.
  mHiliteColor = XmlGetColor(element, "hilitecolor", mColor);
  mHiliteTextColor = XmlGetColor(element, "hilitetextcolor", TFloatColor());
  mDrawOutline = XmlGetBool(element, "drawoutline", true);
  mKind = kBoxEdit;
}

TUIBaseSlider::~TUIBaseSlider() = default;

void TUIBaseSlider::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  mImage = XmlGetAttribute(element, "image");
  mThumbImage = XmlGetAttribute(element, "tumb");
  mYOffset = XmlGetInt(element, "yoffset", 0);
  mXOffset = XmlGetInt(element, "xoffset", 0);
  mValue = XmlGetFloat(element, "value", 0.0f);
  mThumbYOffset = XmlGetInt(element, "ytumboffset", 0);
  mThumbWidth = XmlGetInt(element, "tumbw", 0);
  mThumbHeight = XmlGetInt(element, "tumbh", 0);
  mKind = kBoxSlider;
}

void TUIBaseSlider::ApplyStyle(const TUIStyle* style) {
  if (!style) return;
  const TUISliderStyle* slider = dynamic_cast<const TUISliderStyle*>(style);
  // A non-slider style is logged and nothing is taken from it.
  if (!slider) {
    GetLog()->Print("TUIBaseSlider  wrong style conversion");
    return;
  }
  // The base rules are never applied to a slider, so a slider style's size, colour, alignment and
  // sounds have no effect. Images are copied only when the style names one.
  if (!slider->mImage.empty()) mImage = slider->mImage;
  if (!slider->mThumbImage.empty()) mThumbImage = slider->mThumbImage;
  // Offsets, thumb size and value replace the element's own, even when the style left them at 0.
  mYOffset = slider->mYOffset;
  mXOffset = slider->mXOffset;
  mThumbYOffset = slider->mThumbYOffset;
  mThumbWidth = slider->mThumbWidth;
  mThumbHeight = slider->mThumbHeight;
  mValue = slider->mValue;
}

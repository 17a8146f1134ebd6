/*
 * Reads button descriptions and merges a button style into them. The three button subclasses read
 * every button key through TUIMyButton::Read before their own keys and inherit its ApplyStyle. In
 * ApplyStyle some style values only fill gaps the element left, some win when nonzero, and some
 * replace the element's value outright. The state rectangles and the state count come from
 * ReadButtonStateRects, which the button style also uses.
 */
#include "widgets/TUIMyButton.h"

#include "app/DisplayState.h"
#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"

TUIMyButton::~TUIMyButton() = default;

void TUIMyButton::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  mImage = XmlGetAttribute(element, "image");
  mDisabled = XmlGetBool(element, "disabled", false);
  mVisible = XmlGetBool(element, "visible", true);
  // Fills the four rectangles and the state count together. Without a complete "normalrect" the
  // rectangles stay at zero and the "states" key gives the count.
  ReadButtonStateRects(element, mNormalRect, mOverRect, mDownRect, mDisabledRect, mStates);
  mText = XmlGetAttribute(element, "text");
  mFont = XmlGetAttribute(element, "font");
  mDownTextOffset = XmlGetInt(element, "downtextoff", 2);
  mCheckBox = XmlGetBool(element, "checkbox", false);
  ReadUIRect(element, "textrect", mTextRect);
  mTextAsHint = XmlGetBool(element, "textashint", false);
  mHintX = XmlGetInt(element, "hintx", 0);
  mHintY = XmlGetInt(element, "hinty", 0);
  mCaptionOffsetX = XmlGetInt(element, "captionoffx", 0);
  mCaptionOffsetY = XmlGetInt(element, "captionoffy", 0);
  mMinAlpha = XmlGetFloat(element, "minalpha", 0.0f);
  // A 0 in vh or vw lets a style supply the value later.
  mMinHitHeight = XmlGetInt(element, "vh", 0);
  mMinHitWidth = XmlGetInt(element, "vw", 0);
  mFlags = XmlGetInt(element, "flags", 0);
  mWrapped = XmlGetBool(element, "wrapped", false);
  mScale = XmlGetFloat(element, "scale", 1.0f);
  mKind = kBoxButton;
}

void TUIMyButton::ApplyStyle(const TUIStyle* style) {
  if (!style) return;
  const TUIButtonStyle* button = dynamic_cast<const TUIButtonStyle*>(style);
  // With a non-button style nothing at all is applied, not even the base rules for size, colour
  // and sounds.
  if (!button) {
    GetLog()->Print("TUIMyButton  wrong style conversion");
    return;
  }
  // The base rules run first, so the button-specific lines below take precedence over them.
  TUIBaseBox::ApplyStyle(style);
  if (!button->mFont.empty()) mFont = button->mFont;
  // Copied whatever the element wrote. A styled button always takes the style's down-text offset,
  // state count, minimum alpha, check box, flags, wrapping and scale.
  mDownTextOffset = button->mDownTextOffset;
  if (!button->mImage.empty()) mImage = button->mImage;
  // The style's four rectangles are copied together, and only when its normal rectangle has a
  // width. This means an element never mixes its own rectangles with the style's.
  if (button->mNormalRect.w != 0) {
    mNormalRect = button->mNormalRect;
    mOverRect = button->mOverRect;
    mDownRect = button->mDownRect;
    mDisabledRect = button->mDisabledRect;
  }
  mStates = button->mStates;
  // A nonzero style caption offset wins over the element's own.
  if (button->mCaptionOffsetX != 0) mCaptionOffsetX = button->mCaptionOffsetX;
  if (button->mCaptionOffsetY != 0) mCaptionOffsetY = button->mCaptionOffsetY;
  mMinAlpha = button->mMinAlpha;
  // Here the element wins: vh=30 with a style vh=40 stays 30, while an element with no vh takes
  // 40.
  if (mMinHitHeight == 0) mMinHitHeight = button->mMinHitHeight;
  if (mMinHitWidth == 0) mMinHitWidth = button->mMinHitWidth;
  mCheckBox = button->mCheckBox;
  mFlags = button->mFlags;
  mWrapped = button->mWrapped;
  mScale = button->mScale;
}

TUILockInterfButton::~TUILockInterfButton() = default;

void TUILockInterfButton::Read(const TiXmlElement* element) {
  TUIMyButton::Read(element);
  // Only the kind code differs from a plain button description.
  mKind = kBoxLockInterfaceButton;
}

TUIRegenerateButton2Info::~TUIRegenerateButton2Info() = default;

void TUIRegenerateButton2Info::Read(const TiXmlElement* element) {
  TUIMyButton::Read(element);
  mOffX = XmlGetInt(element, "offx", 0);
  mOffY = XmlGetInt(element, "offy", 0);
  mTime1 = XmlGetFloat(element, "time1", 5.0f);
  mKind = kBoxRegenerateButton;
}

TRegenerateVideoButton2Info::~TRegenerateVideoButton2Info() = default;

void TRegenerateVideoButton2Info::Read(const TiXmlElement* element) {
  TUIMyButton::Read(element);
  mFill = XmlGetAttribute(element, "fill");
  mTop = XmlGetAttribute(element, "top");
  mBack = XmlGetAttribute(element, "back");
  mOver2 = XmlGetAttribute(element, "over2");
  mOver = XmlGetAttribute(element, "over");
  mBlocked = XmlGetAttribute(element, "blocked");
  // The X keys below are measured against the design width and the Y keys against the design
  // height; backx and backy are read as plain integers.
  const int w = GetDesignWidth();
  const int h = GetDesignHeight();
  mOver2X = XmlGetIntOrFraction(element, "over2x", w, 0);
  mOverX = XmlGetIntOrFraction(element, "overx", w, 0);
  mTopX = XmlGetIntOrFraction(element, "topx", w, 0);
  mBlockedX = XmlGetIntOrFraction(element, "blockedx", w, 0);
  mOver2Y = XmlGetIntOrFraction(element, "over2y", h, 0);
  mOverY = XmlGetIntOrFraction(element, "overy", h, 0);
  mTopY = XmlGetIntOrFraction(element, "topy", h, 0);
  mBlockedY = XmlGetIntOrFraction(element, "blockedy", h, 0);
  mBackX = XmlGetInt(element, "backx", 0);
  mBackY = XmlGetInt(element, "backy", 0);
  mFillAlpha = XmlGetFloat(element, "fillalpha", 1.0f);
  // Kind 0, so a classic window builds this as an ordinary button.
  mKind = kBoxButton;
}

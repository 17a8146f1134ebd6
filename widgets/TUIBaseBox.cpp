/*
 * Reads the keys shared by every UI description and the few extra keys of the plain box kinds, and
 * merges a style's values into a description. Each subclass Read calls TUIBaseBox::Read first, so
 * the common keys and a kind code are in place before its own keys are read. The holder calls
 * ApplyStyle once, after Read, so style values can fill in or override what the element gave.
 * Position and size come either from one "rect" key or from four separate keys measured against
 * the design size.
 */
#include "widgets/TUIBaseBox.h"

#include "app/DisplayState.h"
#include "app/XmlHelpers.h"
#include "widgets/TUIStyle.h"

TUIBaseBox::~TUIBaseBox() = default;

void TUIBaseBox::Read(const TiXmlElement* element) {
  int x = 0, y = 0, w = 0, h = 0;
  // A complete "rect" wins over x, y, w and h. Its numbers go into locals first, so a partly
  // written rect changes no member and the four separate keys are read instead.
  if (XmlGetRect(element, "rect", x, y, w, h, ".")) {
    mX = x;
    mY = y;
    mW = w;
    mH = h;
  } else {
    // The x and w keys are read against the design width and the y and h keys against the design
    // height; a missing key gives 0.
    mX = XmlGetIntOrFraction(element, "x", GetDesignWidth(), 0);
    mY = XmlGetIntOrFraction(element, "y", GetDesignHeight(), 0);
    mW = XmlGetIntOrFraction(element, "w", GetDesignWidth(), 0);
    mH = XmlGetIntOrFraction(element, "h", GetDesignHeight(), 0);
  }
  // With no "color" key the colour keeps its present value, which for a fresh description is the
  // default-constructed colour.
  mColor = XmlGetColor(element, "color", mColor);
  mStyleName = XmlGetAttribute(element, "style");
  mId = XmlGetInt(element, "id", 0);
  mParam = XmlGetAttribute(element, "param");
  mFloatParam = XmlGetFloat(element, "float_param", 0.0f);
  // The enter and down sounds fall back to named defaults when absent; the leave sound stays
  // empty.
  mSoundMouseEnter = XmlGetAttribute(element, "soundmouseenter", "btnmouseenter");
  mSoundMouseLeave = XmlGetAttribute(element, "soundmouseleave");
  mSoundMouseDown = XmlGetAttribute(element, "soundmousedown", "btnmousedown");
  mCreate = XmlGetBool(element, "create", true);
  mAllowMouseReaction = XmlGetBool(element, "allowmousereaction", true);
  mVAlign = XmlGetInt(element, "valign", -1);
  mHAlign = XmlGetInt(element, "halign", -1);
  XmlGetPointList(element, "points", mPoints);
  // Set last so that every subclass can overwrite it after this call; the plain box kinds below
  // set the same code again.
  mKind = kBoxPlain;
}

void TUIBaseBox::ApplyStyle(const TUIStyle* style) {
  if (!style) return;
  // A style size only fills a size the element left at 0. A style w=120 with an object w=0 gives
  // 120; with an object w=80 it stays 80.
  if (style->IsWidthGiven() && mW == 0) mW = style->mW;
  if (style->IsHeightGiven() && mH == 0) mH = style->mH;
  // A style alignment replaces the element's own, even one the element wrote.
  if (style->IsVAlignGiven()) mVAlign = style->mVAlign;
  if (style->IsHAlignGiven()) mHAlign = style->mHAlign;
  const TFloatColor& c = style->mColor;
  if (c.r != 0.0f || c.g != 0.0f || c.b != 0.0f || c.a != 0.0f) mColor = c;
  if (!style->mSoundMouseEnter.empty()) mSoundMouseEnter = style->mSoundMouseEnter;
  if (!style->mSoundMouseLeave.empty()) mSoundMouseLeave = style->mSoundMouseLeave;
  if (!style->mSoundMouseDown.empty()) mSoundMouseDown = style->mSoundMouseDown;
}

TUIBackBox::~TUIBackBox() = default;

void TUIBackBox::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  mImage = XmlGetAttribute(element, "image");
  mKind = kBoxPlain;
}

TUITaskBox::~TUITaskBox() = default;

void TUITaskBox::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  mFont = XmlGetAttribute(element, "font");
  mKind = kBoxPlain;
}

TUIHintBox::~TUIHintBox() = default;

void TUIHintBox::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  mTextX = XmlGetInt(element, "tx", 0);
  mTextY = XmlGetInt(element, "ty", 0);
  mFont = XmlGetAttribute(element, "font");
  mKind = kBoxPlain;
}

TUIListBox::~TUIListBox() = default;

void TUIListBox::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  mRows = XmlGetInt(element, "rows", 0);
  mCols = XmlGetInt(element, "cols", 0);
  mTextX = XmlGetInt(element, "tx", 0);
  mTextY = XmlGetInt(element, "ty", 0);
  mTime = XmlGetFloat(element, "time", 1.0f);
  mFont = XmlGetAttribute(element, "font");
  // Unlike the back, task and hint boxes, a list box gets a kind code of its own.
  mKind = kBoxListBox;
}

TUIToolHolder::~TUIToolHolder() = default;

void TUIToolHolder::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  mSlotCount = XmlGetInt(element, "slotcount", 0);
  mOffY = XmlGetInt(element, "offy", 0);
  mCellW = XmlGetInt(element, "cellw", 0);
  mCellH = XmlGetInt(element, "cellh", 0);
  mMaxY = XmlGetInt(element, "maxy", 0);
  // Without a complete "activebox" the array keeps its zeros, apart from any numbers a partly
  // written key did give.
  XmlGetRect(element, "activebox", mActiveBox[0], mActiveBox[1], mActiveBox[2], mActiveBox[3], ".");
  mUpTime = XmlGetFloat(element, "uptime", 0.25f);
  mHideTime = XmlGetFloat(element, "hidetime", 1.5f);
  mFont = XmlGetAttribute(element, "font");
  mKind = kBoxToolHolder;
}

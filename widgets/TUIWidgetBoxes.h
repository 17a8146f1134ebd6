// The descriptions from which a classic window builds images ("image"), text labels
// ("imagetext"), edit fields ("edit") and sliders ("slider"), and the plain text description
// ("text") that screens look up by name. A label is built only from an "imagetext"
// description: only it carries the hover colour and the wrap switch.
#pragma once

#include <string>

#include "widgets/TUIBaseBox.h"
#include "widgets/TUIStyle.h"

class TUIMyImage : public TUIBaseBox {
 public:
  ~TUIMyImage() override;
  void Read(const TiXmlElement* element) override;

  std::string mImage;
  std::string mImageChecked;
  std::string mImage2;
  int32_t mDrawMode = 0;
  bool mDoFinger = false;
  std::string mCursorOver;
  float mAlpha = 1.0f;
  bool mNeedCache = false;
  int32_t mCheckedX = 0;
  int32_t mCheckedY = 0;
  bool mChecked = false;
  bool mDraw2 = false;
  int32_t mDraw2X = 0;
  int32_t mDraw2Y = 0;
  int32_t mDraw1X = 0;
  int32_t mDraw1Y = 0;
  // Its width and height enlarge the image widget's rectangle.
  TUIRect mExtraRect;
};

class TUIText : public TUIBaseBox {
 public:
  ~TUIText() override;
  void Read(const TiXmlElement* element) override;
  // The base rules, then a non-empty font, the flags only into flags of 0, and the finger
  // cursor switched on (never off).
  void ApplyStyle(const TUIStyle* style) override;

  std::string mFont;
  int32_t mFlags = 0;
  // A term key.
  std::string mText;
  bool mDoFinger = false;
};

class TUIImageText : public TUIText {
 public:
  ~TUIImageText() override;
  void Read(const TiXmlElement* element) override;
  // The text rules, then from a text style only: its wrap switch, and its over and selected
  // colours when they are not all 0.
  void ApplyStyle(const TUIStyle* style) override;

  bool mWrapped = false;
  TFloatColor mOverColor;
  TFloatColor mSelectedColor;
};

class TUIEdit : public TUIText {
 public:
  ~TUIEdit() override;
  void Read(const TiXmlElement* element) override;

  TFloatColor mBackColor;
  TFloatColor mOutlineColor;
  TFloatColor mHiliteColor;
  TFloatColor mHiliteTextColor;
  bool mDrawOutline = true;
};

class TUIBaseSlider : public TUIBaseBox {
 public:
  ~TUIBaseSlider() override;
  void Read(const TiXmlElement* element) override;
  // Only a slider style counts, and none of the base rules: a style gives a slider no size,
  // alignment, colour or sounds. Another style is logged and ignored.
  void ApplyStyle(const TUIStyle* style) override;

  std::string mImage;
  std::string mThumbImage;
  int32_t mYOffset = 0;
  int32_t mXOffset = 0;
  int32_t mThumbYOffset = 0;
  int32_t mThumbWidth = 0;
  int32_t mThumbHeight = 0;
  float mValue = 0.0f;
};

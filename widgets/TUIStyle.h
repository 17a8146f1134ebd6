// TUIStyle and its kinds: named sets of look-and-feel values that many descriptions of a UI
// file share. A description names its style with "style"; while the file loads, the
// description copies the style's values by its own ApplyStyle rules. Nothing refers to a style
// after loading.
//
// Integers that a style may leave unset hold kStyleNotGiven; a file that writes that very
// number leaves the value unset too.
#pragma once

#include <cstdint>
#include <string>

#include "app/TFloatColor.h"

class TiXmlElement;

const int32_t kStyleNotGiven = 2147483647;

struct TUIRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

class TUIStyle {
 public:
  TUIStyle() = default;
  TUIStyle(const TUIStyle&) = delete;
  TUIStyle& operator=(const TUIStyle&) = delete;
  virtual ~TUIStyle();
  virtual void Read(const TiXmlElement* element);

  bool IsWidthGiven() const { return mW != kStyleNotGiven; }
  bool IsHeightGiven() const { return mH != kStyleNotGiven; }
  bool IsVAlignGiven() const { return mVAlign != kStyleNotGiven; }
  bool IsHAlignGiven() const { return mHAlign != kStyleNotGiven; }

  int32_t mW = kStyleNotGiven;
  int32_t mH = kStyleNotGiven;
  int32_t mVAlign = kStyleNotGiven;
  int32_t mHAlign = kStyleNotGiven;
  TFloatColor mColor;
  std::string mFont;
  int32_t mFlags = 0;
  bool mDoFinger = false;
  std::string mSoundMouseEnter;
  std::string mSoundMouseLeave;
  std::string mSoundMouseDown;
};

class TUITextStyle : public TUIStyle {
 public:
  ~TUITextStyle() override;
  void Read(const TiXmlElement* element) override;

  bool mWrapped = false;
  TFloatColor mOverColor;
  TFloatColor mSelectedColor;
};

class TUIButtonStyle : public TUIStyle {
 public:
  ~TUIButtonStyle() override;
  void Read(const TiXmlElement* element) override;

  std::string mImage;
  TUIRect mNormalRect;
  TUIRect mOverRect;
  TUIRect mDownRect;
  TUIRect mDisabledRect;
  int32_t mDownTextOffset = 2;
  int32_t mCaptionOffsetX = 0;
  int32_t mCaptionOffsetY = 0;
  float mMinAlpha = 0.0f;
  int32_t mStates = 3;
  TUIRect mTextRect;
  int32_t mMinHitWidth = 0;
  int32_t mMinHitHeight = 0;
  bool mCheckBox = false;
  bool mWrapped = false;
  float mScale = 1.0f;
};

class TUISliderStyle : public TUIStyle {
 public:
  ~TUISliderStyle() override;
  void Read(const TiXmlElement* element) override;

  std::string mImage;
  std::string mThumbImage;
  int32_t mYOffset = 0;
  int32_t mXOffset = 0;
  int32_t mThumbYOffset = 0;
  int32_t mThumbWidth = 0;
  int32_t mThumbHeight = 0;
  float mValue = 0.0f;
};

// Reads a rectangle key ("x.y.w.h"); true when all four numbers were read. A partly written
// key changes the numbers it did give.
bool ReadUIRect(const TiXmlElement* element, const char* name, TUIRect& rect);
// The four state rectangles and the state count of a button or button style: "normalrect";
// when it is complete, "overrect", "downrect", "disabledrect" and 4 states (3 when the disabled
// rectangle has a negative width); otherwise "states" (default 3) and no other rectangle.
void ReadButtonStateRects(const TiXmlElement* element, TUIRect& normal, TUIRect& over, TUIRect& down,
                          TUIRect& disabled, int32_t& states);

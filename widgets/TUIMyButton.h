// Button descriptions: the push button and check box ("button"), and three kinds that screens
// look up by name to build their own buttons ("lockinterfbtn", "regenerbutton2",
// "regenervideobutton2"). A classic window builds a button for kind 0, which includes
// "regenervideobutton2".
#pragma once

#include <string>

#include "widgets/TUIBaseBox.h"
#include "widgets/TUIStyle.h"

class TUIMyButton : public TUIBaseBox {
 public:
  ~TUIMyButton() override;
  void Read(const TiXmlElement* element) override;
  // Takes values only from a button style; any other style is logged and ignored.
  void ApplyStyle(const TUIStyle* style) override;

  std::string mImage;
  bool mDisabled = false;
  bool mVisible = true;
  TUIRect mNormalRect;
  TUIRect mOverRect;
  TUIRect mDownRect;
  TUIRect mDisabledRect;
  int32_t mStates = 3;
  // A term key, looked up like every label text.
  std::string mText;
  std::string mFont;
  int32_t mDownTextOffset = 2;
  bool mTextAsHint = false;
  int32_t mHintX = 0;
  int32_t mHintY = 0;
  int32_t mCaptionOffsetX = 0;
  int32_t mCaptionOffsetY = 0;
  TUIRect mTextRect;
  float mMinAlpha = 0.0f;
  bool mCheckBox = false;
  int32_t mMinHitHeight = 0;
  int32_t mMinHitWidth = 0;
  int32_t mFlags = 0;
  bool mWrapped = false;
  float mScale = 1.0f;
};

class TUILockInterfButton : public TUIMyButton {
 public:
  ~TUILockInterfButton() override;
  void Read(const TiXmlElement* element) override;
};

class TUIRegenerateButton2Info : public TUIMyButton {
 public:
  ~TUIRegenerateButton2Info() override;
  void Read(const TiXmlElement* element) override;

  int32_t mOffX = 0;
  int32_t mOffY = 0;
  float mTime1 = 5.0f;
};

class TRegenerateVideoButton2Info : public TUIMyButton {
 public:
  ~TRegenerateVideoButton2Info() override;
  void Read(const TiXmlElement* element) override;

  std::string mFill;
  std::string mTop;
  std::string mBack;
  std::string mOver2;
  std::string mOver;
  std::string mBlocked;
  int32_t mOver2X = 0;
  int32_t mOverX = 0;
  int32_t mTopX = 0;
  int32_t mBlockedX = 0;
  int32_t mOver2Y = 0;
  int32_t mOverY = 0;
  int32_t mTopY = 0;
  int32_t mBlockedY = 0;
  int32_t mBackX = 0;
  int32_t mBackY = 0;
  float mFillAlpha = 1.0f;
};

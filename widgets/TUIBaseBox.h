// TUIBaseBox: one "object" element of a UI description file in memory: the rectangle, colour,
// id, alignment, sounds and switches of one widget or screen area. Every description class
// derives from it; a classic window decides which widget to build from the kind code (mKind).
// The small classes here add a few keys for screens that look them up by name; no widget of
// the window framework is built from them.
//
// Descriptions are made empty by the holder (TUIInfoHolder), read from their element, styled,
// named, and then only read. The holder owns them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/TFloatColor.h"

class TiXmlElement;
class TUIStyle;

// What a description is; a classic window builds a widget for kinds 0, 9, 14, 15 and 16.
enum TUIBoxKind {
  kBoxButton = 0,
  kBoxListBox = 4,
  kBoxToolHolder = 5,
  kBoxRegenerateButton = 6,
  kBoxText = 8,
  kBoxImageText = 9,
  kBoxTutorialWindow = 10,
  kBoxTutorial = 11,
  kBoxClassicWindow = 12,
  kBoxFlyWindow = 13,
  kBoxSlider = 14,
  kBoxEdit = 15,
  kBoxImage = 16,
  kBoxPlain = 17,
  kBoxLockInterfaceButton = 18,
};

class TUIBaseBox {
 public:
  TUIBaseBox() = default;
  TUIBaseBox(const TUIBaseBox&) = delete;
  TUIBaseBox& operator=(const TUIBaseBox&) = delete;
  virtual ~TUIBaseBox();
  // Reads the common keys; every subclass reads its base's keys first, then its own, and sets
  // its kind last.
  virtual void Read(const TiXmlElement* element);
  // The base rules: a size only into a size of 0, the alignment when the style gives one, the
  // colour when the style's is not all 0, every non-empty sound.
  virtual void ApplyStyle(const TUIStyle* style);

  int32_t mKind = kBoxPlain;
  std::string mName;
  std::string mParam;
  float mFloatParam = 0.0f;
  // Design coordinates; where the point lies on the widget is the widget's rule (alignment).
  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mW = 0;
  int32_t mH = 0;
  int32_t mId = 0;
  TFloatColor mColor;
  int32_t mVAlign = -1;
  int32_t mHAlign = -1;
  std::string mStyleName;
  std::string mSoundMouseEnter;
  std::string mSoundMouseLeave;
  std::string mSoundMouseDown;
  bool mCreate = true;
  bool mAllowMouseReaction = true;
  std::vector<std::pair<int32_t, int32_t>> mPoints;
};

class TUIBackBox : public TUIBaseBox {
 public:
  ~TUIBackBox() override;
  void Read(const TiXmlElement* element) override;

  std::string mImage;
};

class TUITaskBox : public TUIBaseBox {
 public:
  ~TUITaskBox() override;
  void Read(const TiXmlElement* element) override;

  std::string mFont;
};

class TUIHintBox : public TUIBaseBox {
 public:
  ~TUIHintBox() override;
  void Read(const TiXmlElement* element) override;

  int32_t mTextX = 0;
  int32_t mTextY = 0;
  std::string mFont;
};

class TUIListBox : public TUIBaseBox {
 public:
  ~TUIListBox() override;
  void Read(const TiXmlElement* element) override;

  int32_t mRows = 0;
  int32_t mCols = 0;
  int32_t mTextX = 0;
  int32_t mTextY = 0;
  float mTime = 1.0f;
  std::string mFont;
};

class TUIToolHolder : public TUIBaseBox {
 public:
  ~TUIToolHolder() override;
  void Read(const TiXmlElement* element) override;

  int32_t mSlotCount = 0;
  int32_t mOffY = 0;
  int32_t mCellW = 0;
  int32_t mCellH = 0;
  int32_t mMaxY = 0;
  int32_t mActiveBox[4] = {0, 0, 0, 0};
  float mUpTime = 0.25f;
  float mHideTime = 1.5f;
  std::string mFont;
};

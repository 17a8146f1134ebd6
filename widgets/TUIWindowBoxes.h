// The descriptions of whole windows ("window" for a classic window, "flywindow" for a fly
// window) and of tutorial steps ("tutorialwindow", "tutorial"). A window takes the box named
// "window" of its own file; its "rect" gives the window's centre and size.
#pragma once

#include <string>
#include <vector>

#include "widgets/TUIBaseBox.h"

class TUIClassicWindow : public TUIBaseBox {
 public:
  ~TUIClassicWindow() override;
  void Read(const TiXmlElement* element) override;

  std::string mImage;
  bool mFade = false;
  float mAlphaTime = 0.0f;
};

// The centre of a fly window flies from (x1, y1) to its resting point (x, y; -1 is the middle
// of the design) and later to (x2, y2), each flight taking half of mTime. "x" and "y" are
// separate from the window's "rect"; without "rect" they are read as both.
class TUIFlyWindow : public TUIClassicWindow {
 public:
  TUIFlyWindow();
  ~TUIFlyWindow() override;
  void Read(const TiXmlElement* element) override;

  int32_t mX1 = 0;
  int32_t mY1 = 0;
  int32_t mX2 = 0;
  int32_t mY2 = 0;
  int32_t mRestX = 0;
  int32_t mRestY = 0;
  float mTime = 0.0f;
  // Seconds the window rests before it flies out by itself; -1 never.
  float mStay = 0.0f;
  std::string mFlyInSound;
  std::string mFlyOutSound;
};

class TUITutorialWindow : public TUIBaseBox {
 public:
  ~TUITutorialWindow() override;
  void Read(const TiXmlElement* element) override;

  int32_t mX1 = 0;
  int32_t mY1 = 0;
  // Both sizes come from "w2" and "h2": there is no key of the first size.
  int32_t mW1 = 0;
  int32_t mH1 = 0;
  int32_t mX2 = 0;
  int32_t mY2 = 0;
  int32_t mW2 = 0;
  int32_t mH2 = 0;
  std::string mFont;
  int32_t mFontSize1 = 0;
  int32_t mFontSize2 = 0;
};

struct TUITutorialArrow {
  int32_t x = 0;
  int32_t y = 0;
  int32_t cx = -1;
  int32_t cy = -1;
  int32_t a = 0;
  float scale = 1.0f;
  float scaleMin = -1.0f;
  float scaleMax = -1.0f;
  float scaleTime = 0.2f;
  float alphaMin = -1.0f;
  float alphaMax = -1.0f;
  float alphaTime = 0.2f;
  std::string image;

  void Read(const TiXmlElement* element);
};

class TUITutorial : public TUIBaseBox {
 public:
  ~TUITutorial() override;
  // The keys, then one arrow per direct "arrow" child, in document order.
  void Read(const TiXmlElement* element) override;

  std::string mStateStr;
  std::string mText1;
  std::string mText2;
  bool mClickToContinue = true;
  bool mShowSkipButton = true;
  bool mFinalize = false;
  bool mHideFast = false;
  bool mScale = false;
  std::vector<TUITutorialArrow> mArrows;
};

// TMyImage: the image widget of the ui files. It shows a main picture, at its natural size or
// fitted into the widget (draw mode 1), an overlay while it is checked and a second overlay
// while draw2 is set; screens flip those two flags to mark states. Clicks reach the window
// listener as for any window; with the finger cursor flag the widget shows its own cursor
// ("cursorover") while hovered.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/StaticImage.h"
#include "widgets/TMyWindow.h"

class TUIMyImage;

class TMyImage : public TMyWindow {
 public:
  // With a parent, the image becomes its last child.
  explicit TMyImage(TMyWindowContainer* parent);
  ~TMyImage() override;

  int GetType() const override;
  void DrawContent() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  // A null description changes nothing.
  void InitFromDescription(const TUIMyImage* box);
  // Loads the main picture, keeping the alpha mask of its texture only when mNeedCache is set.
  void LoadImage(const std::string& name);

  StaticImage mImage;
  StaticImage mCheckedImage;
  StaticImage mImage2;
  int32_t mDrawMode = 0;  // 1: fit the main picture into the widget
  int32_t mFitOffsetX = 0;
  int32_t mFitOffsetY = 0;
  std::string mCursorName;
  bool mNeedCache = false;
  bool mChecked = false;
  bool mDraw2 = false;
  int32_t mCheckedX = 0;
  int32_t mCheckedY = 0;
  int32_t mDraw1X = 0;
  int32_t mDraw1Y = 0;
  int32_t mDraw2X = 0;
  int32_t mDraw2Y = 0;
  // x, y, w, h; w and h enlarge the widget's rectangle, x and y are kept unused.
  int32_t mExtraRect[4] = {0, 0, 0, 0};

 private:
  // Scale and centring offsets of draw mode 1; scale 1 and no offsets otherwise, and for a
  // main picture without a size.
  float ComputeFit();
};

// Null for a null description.
TMyImage* CreateMyImage(const TUIMyImage* box, TMyWindowContainer* parent);

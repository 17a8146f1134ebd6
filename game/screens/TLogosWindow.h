// TLogosWindow: the splash screen. It shows the numbered splash images
// ("branding/splash<n>.jpg", else ".png", for n = 1, 2, ... up to the first gap) one after the
// other, centred: each fades in over 1 s, stays 2 s while it grows slowly to 110 %, fades out
// over 1 s and is followed by a 0.5 s pause. A click fades the current image out at once. After
// the last image the main menu replaces the window. Nothing runs before the window has been
// drawn once, so the first image is never half over when the screen appears.
#pragma once

#include <string>
#include <vector>

#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"
#include "widgets/TClassicWindow.h"

struct TSplashEntry {
  std::string mName;  // with its extension
  float mTime = 2.0f;
};

class TLogosWindow : public TClassicWindow {
 public:
  enum State { kFadingIn = 0, kShowing = 1, kFadingOut = 2, kPause = 3, kBeforeFirst = 4 };
  static constexpr int kSequenceOver = -2;

  TLogosWindow();
  ~TLogosWindow() override;

  bool Update(float seconds) override;
  void DrawContent() override;
  // Any button: an image fading in or showing starts fading out.
  void OnMouseDown(TMouseEvent* event) override;

  // The next image, or the main menu after the last one.
  void Next();

  int mState = kBeforeFirst;
  int mIndex = -1;
  std::vector<TSplashEntry> mSplashes;
  AlphaStaticImage mImage;
  float mTimer = 0.0f;
  bool mStarted = false;
  TValueAnimator mScale;
};

// Whether start-up should open the logos window: "branding/splash1.jpg" or ".png" exists.
bool HasSplashImage();

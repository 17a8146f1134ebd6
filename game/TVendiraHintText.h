// TVendiraHintText: a short-lived hint bubble over the picture: a background with one line of
// text picked at random from a list of term keys. It fades in over 0.5 s, stays 3 s, fades out
// over 0.5 s and then reports itself finished, so its owner drops it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/TFloatColor.h"
#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"
#include "widgets/TSimpleTextImage.h"

class TVendiraHintText : public DrawObject {
 public:
  enum State : int32_t { kFadingIn = 0, kHolding = 1, kFadingOut = 2, kDone = 3 };

  // Only x and y of the rectangle place the hint; the colour is not used (the label draws in
  // its font's own colour). An empty key list shows an empty bubble.
  TVendiraHintText(const std::vector<std::string>& keys, int x, int y, int width, int height,
                   const std::string& fontName, const TFloatColor& colour);
  ~TVendiraHintText() override;
  TVendiraHintText(const TVendiraHintText&) = delete;
  TVendiraHintText& operator=(const TVendiraHintText&) = delete;

  void Draw(float alpha) override;
  // True once the hint has faded out.
  bool Update(float seconds) override;

  int32_t GetState() const { return mState; }
  float GetFade() const { return mFade.GetValue(); }

  TValueAnimator mFade;  // multiplies the alpha of everything the hint draws
  TValueAnimator mHold;
  StaticImage mBackground;
  TSimpleTextImage mLabel;
  int32_t mState = kFadingIn;
};

// Small self-running effects that point the player at something in a room: the pulsing back
// arrow (TEffectBackHint), the blinking sparkle of an object's hint (EffectBlink) and a field of
// rising sparkles over an object's rectangle (TEffectRoomXoHint with its TEffectRoomXoItemHint
// sparkles). Owners update them every frame, draw them and delete them once Update answers
// true (the sparkle field never finishes: its owner deletes it). Effects always draw at full
// alpha and are never saved. Random numbers come from the engine's generator (app/Random.h), so a
// seed repeats them. The tip calls drive a hidden-object shell's tip panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/DrawObject.h"
#include "graphics/ObjectsManager.h"
#include "graphics/StaticImage.h"
#include "graphics/TLineMover.h"
#include "graphics/TPulseAnimator.h"
#include "app/TValueAnimator.h"

class TEffectBackHint : public DrawObject {
 public:
  // (x, y) is the image's centre; the lifetime's absolute value is used.
  TEffectBackHint(int32_t x, int32_t y, const std::string& imageName, float lifetime);
  void Draw(float parentAlpha) override;
  bool Update(float dt) override;
  bool IsFinished() override { return mFinished; }

  StaticImage mImage;
  TPulseAnimator mPulse;  // the scale: 1.0 -> 0.95 -> 0.9 -> 0.95 -> 1.0, a second a phase
  TValueAnimator mLife;   // 0 -> 1 over the lifetime
};

class EffectBlink : public DrawObject {
 public:
  // Shows up after a random delay of at most `longestDelay` seconds, then turns half a turn,
  // grows and fades in and out, each over `time` seconds.
  EffectBlink(int32_t x, int32_t y, float time, const std::string& imageName, float longestDelay);
  void Draw(float parentAlpha) override;
  bool Update(float dt) override;
  bool IsFinished() override;

  StaticImage mImage;
  TValueAnimator mTurn;  // radians
  TPulseAnimator mScalePulse;
  TPulseAnimator mAlphaPulse;
  float mDelay = 0.0f;
  float mTime = 0.0f;

 private:
  void StartBlink();
};

class TEffectRoomXoItemHint : public DrawObject {
 public:
  // 64-bit: beside a reversed rectangle at the int32 end a sparkle lies past that end.
  TEffectRoomXoItemHint(int64_t x, int64_t y);
  void Draw(float parentAlpha) override;
  bool Update(float dt) override;
  bool IsFinished() override { return mFinished; }

  StaticImage mImage;
  TPulseAnimator mScalePulse;
  TPulseAnimator mAlphaPulse;
  TLineMover mRise;
  int64_t mX = 0;
  int64_t mY = 0;
  float mDelay = 0.0f;
  float mElapsed = 0.0f;
  bool mRising = false;
};

class TEffectRoomXoHint : public DrawObject {
 public:
  // The rectangle as left, top, right, bottom.
  TEffectRoomXoHint(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Draw(float parentAlpha) override;
  // Adds at most one sparkle a frame while there is room for more; never finishes.
  bool Update(float dt) override;

  ObjectsManager mItems;  // owns the sparkles
  int32_t mRect[4] = {0, 0, 0, 0};
  int64_t mMaxItems = 0;  // 0.15 sparkles per 100 square units (negative for a negative area)
};

class TSimpleTextImage;

// The tip panel of a hidden-object shell: a label whose text shows after a delay, fades in and
// fades out again. The shell makes it, lays it out (label, fade times, back arrow), draws it
// and runs its animators; the tip calls below drive it. The game has neither the panel nor the
// hidden-object profile, so they do nothing there.
class TTipPanel {
 public:
  enum TState : int32_t { kIdle, kActive, kHiding };

  TState mState = kIdle;
  bool mShown = false;       // the panel is on view
  bool mHideMarked = false;  // an empty tip came while idle: hide when shown
  TValueAnimator mDelay;     // counts the tip's delay down
  TValueAnimator mAlpha;     // the panel's alpha
  TValueAnimator mTextFade;  // the text's fade-in
  float mFadeInTime = 0.5f;
  float mFadeOutTime = 0.5f;
  std::string mKey;
  std::string mText;                       // the key's text in the term table
  TSimpleTextImage* mLabel = nullptr;      // not owned; may be null
  std::unique_ptr<DrawObject> mBackArrow;  // the panel's back-arrow effect, when any
};

// Installs the shell's panel (not owned; null removes it).
void SetTipPanel(TTipPanel* panel);
TTipPanel* GetTipPanel();

// Asks the tip panel to show the text of `key` after `delay` seconds (an empty key hides an
// active panel, marks an idle one to hide once shown, and leaves a hiding one alone). Nothing without a
// hidden-object profile whose settings enable tips, or without a panel.
void ShowTip(const std::string& key, float delay);
// A shown panel: its delay ends, it enters hiding, loses its key and text, stops fading in,
// drops its back arrow and fades out from its alpha to 0.
void HideTip();
// The panel is off view and idle; its alpha restarts from 0 to 1 and its text fade ends.
void ResetTipFade();

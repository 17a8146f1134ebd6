// AnimObject2: the description of a sprite animation read from the section "Main" of an INI
// file (frame numbers, a delay, scale, angle and colour per frame, blending, looping, the
// start frame) with a small play state (finished, paused, current frame, elapsed time). It has
// no stepping or drawing of its own: an owner that shows it reads the description and the
// play state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/DrawObject.h"
#include "graphics/StaticImage.h"

class IniSection_t;

class AnimObject2 : public DrawObject {
 public:
  AnimObject2();
  ~AnimObject2() override;

  bool IsDone() override { return IsFinished(); }
  void SetScale(float s) override { mAnimScale = s; }
  void Restart() override;

  // Reads the file; a file without sections, or without "Main", leaves everything as it was.
  virtual void LoadFromIni(const std::string& path);
  // Every key is read from main; the sprite section (null when absent) is handed on unread.
  virtual void LoadSprite(const IniSection_t& main, const IniSection_t* sprite, const std::string& path);
  virtual bool IsPaused() { return mPaused; }
  virtual bool IsPlaying() { return !IsFinished() && !mPaused; }
  virtual void SetPositionInt(int32_t x, int32_t y) {
    SetPositionF(static_cast<float>(x), static_cast<float>(y));
  }
  virtual void SetPositionF(float x, float y);
  virtual void OnChanged() {}
  virtual void EmptyHook(int32_t argument) { (void)argument; }
  virtual bool IsOver() { return IsFinished(); }
  virtual void Stop() { mFinished = true; }
  // Copies the description and play state, not the image, elapsed time, angle, scale or delta.
  virtual void Assign(const AnimObject2& other);

  bool mAdditive = false;
  int32_t mDeltaAngle = 0;  // only its sign matters
  uint32_t mStartColor = 0, mEndColor = 0;
  int32_t mColorDelay = 0;
  int32_t mStartFrame = 0;
  bool mStayOnLast = false;
  bool mPaused = true;
  float mPosX = 0.0f, mPosY = 0.0f;
  float mElapsed = 0.0f;
  float mAnimScale = 1.0f;
  int32_t mCurrentFrame = 0;
  std::vector<uint32_t> mColors;
  std::vector<int32_t> mFrames;
  std::vector<int32_t> mFrameDelays;
  std::vector<float> mScales;
  std::vector<float> mAngles;  // radians
  int32_t mFrameCount = 0;
  bool mNeverEnding = true;
  StaticImage mImage;
};

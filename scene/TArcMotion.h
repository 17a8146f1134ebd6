// TArcMotion: moves a point along the ellipse inscribed in a rectangle, from a start angle to
// an end angle (degrees; 0 is left of the centre, 90 above it), one pass taking "time" seconds.
// "repeat" is the number of passes in all (0 and 1 both run once); -1 runs for ever. Saved as
// angle and elapsed (int32 thousandths), running and finished (bytes): 10 bytes.
#pragma once

#include <cstdint>

class TBaseBuffer;

struct TArcMotion {
  void Init(int32_t x, int32_t y, int32_t width, int32_t height, float time, bool forward, bool startNow,
            int32_t repeat, float startAngle, float endAngle);
  // True when a pass has ended (or the motion is over), false while moving.
  bool Update(float dt);
  // The ellipse's radius at an angle in degrees.
  float RadiusAt(float degrees) const;
  void SaveState(TBaseBuffer& buffer) const;
  // False (and nothing changed) when the buffer holds fewer than 10 bytes.
  bool RestoreState(TBaseBuffer& buffer);

  int32_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
  float mStartAngle = 0.0f;
  float mEndAngle = 0.0f;
  float mAngle = 0.0f;  // degrees; a start a few turns out comes into [0, 360) a turn a frame
  float mElapsed = 0.0f;
  float mTime = 0.0f;
  bool mRunning = false;
  bool mFinished = false;
  bool mForward = true;
  int32_t mPointX = 0, mPointY = 0;
  int32_t mCentreX = 0, mCentreY = 0;
  int32_t mRepeat = 0;
  int32_t mPasses = 0;
};

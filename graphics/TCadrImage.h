// Frame animations laid out as a grid of equal frames on one texture, the frame sheet.
// TCadrImage owns a StaticImage (the inner image) and animates it by changing its source
// rectangle at a fixed time per frame, for a number of loops or without end. TTimeCadrImage
// gives every frame a time of its own (XML "ctime"). Both save and restore their play state.
//
// Owners read a description (LoadFromXml) or set the frames by code (SetFrames), place the
// inner image themselves, start with Restart and call Update and Draw every frame; Update
// answers true only while not playing, and IsFinished tells that the last loop has ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/TTimer.h"
#include "graphics/DrawObject.h"
#include "graphics/StaticImage.h"

class TBaseBuffer;
class TiXmlElement;

struct TFrameRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const TFrameRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// The frames of a sheet laid out as a grid, each worked out when it is asked for: holding any
// number of frames costs what holding one does.
class TFrameGrid {
 public:
  // Frames 0 to count - 1 (none for a count of 0 or less) of w x h, `columns` a row.
  void Set(int32_t count, int64_t columns, int32_t w, int32_t h);
  void clear() { *this = TFrameGrid(); }
  size_t size() const { return static_cast<size_t>(mCount); }
  bool empty() const { return mCount == 0; }
  // Frame i, which must be below size().
  TFrameRect operator[](size_t i) const;
  TFrameRect back() const { return (*this)[size() - 1]; }

 private:
  int32_t mCount = 0;
  int64_t mColumns = 1;
  int32_t mW = 0, mH = 0;
};

class TCadrImage : public DrawObject {
 public:
  TCadrImage() = default;
  ~TCadrImage() override;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  void SetVisible(bool visible) override { mImage.SetVisible(visible); }
  bool IsVisible() override { return mImage.IsVisible(); }
  float GetX() override { return mImage.GetX(); }
  float GetY() override { return mImage.GetY(); }
  void SetScale(float s) override { mImage.SetScale(s); }
  void SetScaleXY(float sx, float sy) override { mImage.SetScaleXY(sx, sy); }
  // Turns the inner image about the middle of the frame on show.
  void SetAngle(float radians) override;
  float GetAngle() override { return mImage.GetAngle(); }

  using DrawObject::Restart;
  // False when the record is damaged (cut short); any frame is kept.
  virtual bool LoadState(TBaseBuffer& buffer);
  // Plays from the start frame; loops -1 plays without end. Nothing without frames.
  virtual void Restart(int32_t loops);
  virtual void Stop() { mPlaying = false; }
  virtual void SaveState(TBaseBuffer& buffer);

  // Keys: filename, x, y, frames, speed, cadrw, cadrh, tw, th, startcadr, additive, scale
  // (or scalex, scaley), angle (degrees), centerx, centery.
  void LoadFromXml(const TiXmlElement* element, bool loadImage, const std::string& folder);
  void SetFrames(int32_t count, int32_t frameWidth, int32_t frameHeight, float frameTime);
  void BuildFrames(int32_t count);
  TFrameRect GetFrameRect(int32_t i);
  void SetFrame(int32_t i);

  bool mPlaying = false;
  TFrameRect mTemplate;  // x and y stay 0; the frame size
  int32_t mFrameCount = 1;
  float mFrameTime = 0.0f;
  float mElapsed = 0.0f;
  int32_t mCurrentFrame = 0;
  int32_t mStartFrame = 0;
  StaticImage mImage;
  std::string mFileName;
  int32_t mLoops = 1;  // -1 plays without end
  int32_t mLoopsDone = 0;
  int32_t mSheetWidth = 0;  // used when no texture tells the sheet's width
  int32_t mSheetHeight = 0;
  bool mStayOnLast = false;  // a counted play ends resting on the last frame
  TFrameGrid mFrames;

 protected:
  // Frames a row: the texture's width (or "tw" without one) over the frame width, at least 1.
  int64_t SheetColumns();
  void ApplyFrame(int32_t i);

  bool mPivotOnFrame = false;  // SetAngle asked the inner image to turn about the frame's middle
};

class TTimeCadrImage : public TCadrImage {
 public:
  ~TTimeCadrImage() override;

  bool Update(float seconds) override;
  bool LoadState(TBaseBuffer& buffer) override;
  // Plays the frame times this many passes (-1 or 0 without end); nothing without times.
  void Restart(int32_t loops) override;
  void Stop() override { mTPlaying = false; }
  void SaveState(TBaseBuffer& buffer) override;
  // Appends the times of "ctime" (seconds, comma separated) and starts at the first.
  virtual void LoadFrameTimes(const TiXmlElement* element);

  std::vector<float> mFrameTimes;
  int32_t mTimeEntry = 0;  // as saved: a stopped play keeps any value, a restart takes 0
  TTimer mFrameTimer;
  bool mTPlaying = false;
  int32_t mFrameCounter = 0;
  int32_t mLoopsLeft = 0;

 private:
  // A frame without a time of its own lasts one update.
  float TimeAt(int32_t entry) const {
    return entry >= 0 && static_cast<size_t>(entry) < mFrameTimes.size()
               ? mFrameTimes[static_cast<size_t>(entry)]
               : 0.0f;
  }
  // Runs the frame timer for the time, or stops it for a time of 0 or less.
  void StartFrameTimer(float time);
};

// TGameCursor: one named mouse cursor of "cursors.xml". A drawn cursor is an image that the
// engine draws at the pointer every frame, optionally animated over a grid of frames; a system
// cursor (TSystemGameCursor) hands its image file to the operating system as a colour cursor
// when it is selected and draws nothing itself. The cursor set (TGameCursors) owns them.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/StaticImage.h"

class TiXmlElement;

class TGameCursor {
 public:
  TGameCursor() = default;
  TGameCursor(const TGameCursor&) = delete;
  TGameCursor& operator=(const TGameCursor&) = delete;
  virtual ~TGameCursor() = default;

  // Loads the image file; a name that is not a safe data name is logged and left unloaded.
  virtual void LoadImage();
  // Advances the animation by seconds.
  virtual void Update(float seconds);
  // Restarts the animation at frame 0.
  virtual void Select();
  // Draws the image with its hot spot on the design point (x, y).
  virtual void Draw(int32_t x, int32_t y);
  // Draws the image centred on (x, y).
  virtual void DrawCentered(int32_t x, int32_t y);

  // Takes the attributes "name", "filename", "rect", "hotspot", "frames", "speed", "system".
  void ReadFromXml(const TiXmlElement* element);
  // The part of the texture that frame n shows: the rect (or the whole texture) for a single
  // frame, else cell n of a grid of rect-sized frames filled row by row from the top left.
  void GetFrameRect(int32_t frame, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
  // Whether the cursor has a picture to draw.
  bool HasImage() const;

  std::string mName;
  std::string mFileName;
  int32_t mRectX = 0;
  int32_t mRectY = 0;
  int32_t mRectW = 0;
  int32_t mRectH = 0;
  int32_t mHotSpotX = 0;
  int32_t mHotSpotY = 0;
  int32_t mFrames = 1;
  float mSpeed = 0.0f;  // seconds per frame
  bool mSystem = false;
  float mFrameTimer = 0.0f;
  int32_t mCurrentFrame = 0;
  StaticImage mImage;

 protected:
  // Number of frames the animation really cycles through: 1 unless the rect can form a grid
  // on the texture (a width above 0 and not wider than the texture).
  int32_t GetUsableFrames();
  void ShowFrame(int32_t frame);
};

// A cursor that the operating system shows: selecting it sets the colour cursor from the image
// file; it neither animates nor draws at the pointer.
class TSystemGameCursor : public TGameCursor {
 public:
  void Update(float seconds) override;
  void Select() override;
  void Draw(int32_t x, int32_t y) override;
};

// A TSystemGameCursor when system is true, else a drawn TGameCursor; the caller owns it.
TGameCursor* CreateGameCursor(bool system);

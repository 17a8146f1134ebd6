// DrawObject: the base of everything the engine draws outside the window tree (images, frame
// and sprite animations, particles, the board's effects, scene objects). It holds the common
// state of a drawable and the virtual operations through which owners such as ObjectsManager
// update and draw drawables without knowing their kind.
//
// Update protocol: an owner calls Update once per frame with the elapsed seconds, then asks
// IsFinished; a finished drawable may be removed and deleted by its owner. Draw receives the
// owner's alpha (1.0 at the top), which a kind multiplies into its own.
//
// A drawable owns its name only; whoever holds a drawable deletes it through the virtual
// destructor.
#pragma once

#include <cstdint>
#include <string>

class DrawObject {
 public:
  DrawObject() = default;
  DrawObject(const DrawObject&) = default;
  DrawObject& operator=(const DrawObject&) = default;

  virtual ~DrawObject() = default;
  virtual void SetTag(int32_t tag) { mTag = tag; }
  virtual void Draw(float parentAlpha) { (void)parentAlpha; }
  // Animated kinds that can tell answer it; no caller relies on the base's answer.
  virtual bool IsDone() { return false; }
  virtual bool Update(float seconds) {
    (void)seconds;
    return false;
  }
  virtual bool IsFinished() { return mFinished; }
  // Stores x and y as position and bounds origin; the base ignores the flag.
  virtual void SetPosition(float x, float y, bool posIsCenter);
  virtual void Reset() {}
  virtual void SetVisible(bool visible) { mVisible = visible; }
  virtual bool IsVisible() { return mVisible; }
  virtual void ReservedHook() {}
  virtual float GetX() { return mX; }
  virtual float GetY() { return mY; }
  // Goes through SetScaleXY, so a kind that overrides that sees uniform scales too.
  virtual void SetScale(float s) { SetScaleXY(s, s); }
  virtual void SetScaleXY(float sx, float sy) {
    mScaleX = sx;
    mScaleY = sy;
  }
  virtual float GetScaleX() { return mScaleX; }
  virtual float GetScaleY() { return mScaleY; }
  virtual void Restart() {}
  virtual void SetAngle(float radians) { mAngle = radians; }
  virtual float GetAngle() { return mAngle; }
  virtual void SetWidth(int32_t w) { mBoundsW = static_cast<float>(w); }
  virtual int32_t GetWidth() { return static_cast<int32_t>(mBoundsW); }
  virtual void SetHeight(int32_t h) { mBoundsH = static_cast<float>(h); }
  virtual int32_t GetHeight() { return static_cast<int32_t>(mBoundsH); }

  const std::string& GetName() const { return mName; }
  void SetName(const std::string& name) { mName = name; }

  float mBoundsX = 0.0f;
  float mBoundsY = 0.0f;
  float mBoundsW = 0.0f;
  float mBoundsH = 0.0f;
  bool mFinished = false;
  int32_t mKind = 0;   // the scene layer's object kinds use it
  std::string mName;   // owners look drawables up by it
  int32_t mLink0 = 0;  // scene objects use the two link words
  int32_t mLink1 = 0;
  bool mVisible = true;
  float mX = 0.0f;  // design coordinates
  float mY = 0.0f;
  float mDrawOffsetX = 0.0f;  // added to the position when an image places itself
  float mDrawOffsetY = 0.0f;
  float mAlpha = 1.0f;
  float mScaleX = 1.0f;
  float mScaleY = 1.0f;
  float mAngle = 0.0f;  // radians
  int32_t mTag = 0;
  int32_t mSpare0 = 0;  // scene objects use the two spare integers
  int32_t mSpare1 = 0;
};

// a + ((r mod 32767) / 32767) x (b - a) with r the engine generator's next value: in [a, b).
float RandomFloat(float a, float b);

// (a << 24) | (r << 16) | (g << 8) | b, each component cut to its low 8 bits.
uint32_t TArgbColor(int r, int g, int b, int a);

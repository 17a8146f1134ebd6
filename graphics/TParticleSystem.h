// Particle systems: an emitter with a fixed pool of 500 particles whose look and motion come
// from the section "Default" of a small INI file. It emits at a rate for a lifetime (or
// without end), moves its particles with speed, gravity, radial and tangential acceleration,
// grows, spins and recolours them over their life, and draws each one as a rectangle of one
// sprite texture. Owners (TParticleItem, the scene's particle object) construct, place and
// fire it, then call Update, StepParticles and Render every frame.
//
// Every random draw of an emitter comes from one table of 65536 values shared by all systems
// and read through one 16-bit index, so emitting costs no generator calls. The table is the
// engine generator's sequence from its first state (app/Random.h), whenever it is built.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/RefPtr.h"

class IniFile_t;
class TTexture;

struct TParticleRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

struct TParticleInfo {
  RefPtr<TTexture> mSprite;  // the texture the particles are cut from
  RefPtr<TTexture> mMask;    // the alpha mask of source area type 3
  std::string mImageFile = "textures/fx/particles";
  int32_t mEmission = 50;   // particles per second
  float mLifetime = -1.0f;  // seconds of emission after Fire; -1 without end
  float mLifeMin = 1.0f, mLifeMax = 3.0f;
  float mDirection = 3.1415927f;  // radians; 0 points up, angles turn clockwise on screen
  float mSpread = 3.1415927f;
  float mSpeedMin = 1.0f, mSpeedMax = 1.0f;  // design units per step
  float mGravityMin = 0.0f, mGravityMax = 0.0f;
  float mRadialMin = 0.0f, mRadialMax = 0.0f;
  float mTangentialMin = 0.0f, mTangentialMax = 0.0f;
  float mSizeStart = 1.0f, mSizeEnd = 1.0f, mSizeVar = 0.5f;
  float mSpinStart = 0.0f, mSpinEnd = 0.0f, mSpinVar = 0.0f;
  float mColorStart[4] = {0, 0, 0, 0};  // R, G, B, A, each 0..1
  float mColorEnd[4] = {0, 0, 0, 0};
  float mColorVar = 0.5f;
  float mAlphaVar = 0.5f;
  int32_t mDrawMode = 0;  // above 0: additive
  std::vector<TParticleRect> mRects;
  int32_t mUseRandomRect = 1;  // 1: a random rectangle per particle; else in turn
};

struct TParticle {
  float x = 0, y = 0;
  float vx = 0, vy = 0;
  float gravity = 0, radial = 0, tangential = 0;
  float spin = 0, spinChange = 0;
  float size = 0, sizeChange = 0;
  float color[4] = {0, 0, 0, 0};
  float colorChange[4] = {0, 0, 0, 0};
  float age = 0, life = 0;
  TParticleRect rect;
};

class TParticleSystem {
 public:
  static constexpr int kPoolSize = 500;

  // Loads the INI file (file layer names) and reads its section "Default"; stopped after.
  TParticleSystem(const std::string& iniPath, RefPtr<TTexture> mask);
  ~TParticleSystem();
  TParticleSystem(const TParticleSystem&) = delete;
  TParticleSystem& operator=(const TParticleSystem&) = delete;

  // False (nothing changed) without that section.
  bool LoadParticleInfo(const IniFile_t& ini, const std::string& sectionName);

  // Places the emitter (both the location and the previous location).
  void SetLocation(float x, float y);
  // Source area type 1: a rectangle of this size centred on the location.
  void SetSourceRect(float width, float height);
  // Source area type 4: an outline, kept relative to its bounding box's top-left corner.
  void SetSourcePoints(const std::vector<std::pair<int32_t, int32_t>>& points);

  void Fire();
  bool IsStopped() const { return mStopped; }
  // Ages and removes particles, advances the emitter and emits.
  void Update(float seconds);
  // Moves and changes every live particle; the position moves by the velocity once per call.
  void StepParticles(float seconds);
  void Render(float offsetX, float offsetY, float alpha);

  int GetLiveCount() const { return mLiveCount; }
  const TParticle& GetParticle(int i) const { return mPool[static_cast<size_t>(i)]; }

  bool mStopped = true;
  TParticleInfo mInfo;
  int32_t mSourceType = 0;
  float mSourceW = 0.0f, mSourceH = 0.0f;
  // Relative to the box's corner: up to 2^32 - 1 either way, so 64 bits.
  std::vector<std::pair<int64_t, int64_t>> mPolygon;
  float mAge = -1.0f;  // seconds since Fire; -1 for an endless emitter
  float mResidue = 0.0f;
  float mPrevX = 0.0f, mPrevY = 0.0f;
  float mX = 0.0f, mY = 0.0f;
  int mLiveCount = 0;

 private:
  void Emit(TParticle& p);
  void SourceOffset(float& x, float& y);
  bool InsidePolygon(int64_t x, int64_t y) const;

  std::vector<TParticle> mPool;
};

// Draws come from the shared random table (InitRandomTable, app/Random.h, which start-up
// fills).
// The shared draw position and the counter of rectangles taken in turn (tests reset them).
uint16_t GetParticleRandomIndex();
void SetParticleRandomIndex(uint16_t index);
void SetParticleRectCounter(uint32_t counter);
// The table value at an index.
int32_t ParticleRandomValue(uint16_t index);

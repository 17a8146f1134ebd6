/*
 * Runs a particle emitter over a fixed pool: the constructor reads the INI description, Fire
 * starts the emission clock, Update ages and removes particles then emits new ones, StepParticles
 * moves the live ones, and Render draws them. Live particles are always the first mLiveCount pool
 * slots, kept packed by moving the last one into any gap. All random draws except the mask source
 * step one shared 16-bit index into the engine's value table, so every system reads the same
 * sequence and the order of calls decides which values each particle gets. Rectangles taken in
 * turn also share one counter across all systems.
 */
#include "graphics/TParticleSystem.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/IniFile.h"
#include "app/Random.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "graphics/TRenderParams.h"
#include "graphics/TTexture.h"
#include "graphics/TTextureCache.h"

namespace {

// Being 16 bits wide, the index cycles through the 65536-entry table without any bound check.
uint16_t gRandomIndex = 0;
uint32_t gRectCounter = 0;

// Rejection sampling of the ellipse source accepts about 79% of tries; this many failures in a
// row only a table that never varies could give.
const int kMaxEllipseTries = 64;

int32_t NextValue() {
  int32_t v = RandomTableValue(gRandomIndex);
  ++gRandomIndex;  // wraps from 65535 to 0
  return v;
}

// Scales a table value by 1/32767 onto a..b: a value of 0 gives a and 32767 gives b; with a above
// b the result runs downward.
float Uniform(float a, float b) { return a + (b - a) / 32767.0f * static_cast<float>(NextValue()); }
float Unit() { return static_cast<float>(NextValue()) * (1.0f / 32767.0f); }

// "x,y,w,h" as four whole numbers, saturated to the int32 range.
bool ParseRect(const std::string& text, TParticleRect& rect) {
  // strtol skips leading whitespace, so " 1, 2,3,4" parses, while "1 ,2,3,4" fails at the comma
  // check; anything after the fourth number is ignored.
  long values[4];
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    values[i] = std::strtol(p, &end, 10);
    if (end == p) return false;
    // long may be 64 bits; clamping keeps the casts below in range, so "9999999999" reads as
    // 2147483647.
    if (values[i] > INT32_MAX) values[i] = INT32_MAX;
    if (values[i] < INT32_MIN) values[i] = INT32_MIN;
    p = end;
    if (i < 3) {
      if (*p != ',') return false;
      ++p;
    }
  }
  rect.x = static_cast<int32_t>(values[0]);
  rect.y = static_cast<int32_t>(values[1]);
  rect.w = static_cast<int32_t>(values[2]);
  rect.h = static_cast<int32_t>(values[3]);
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Needs exactly three commas that each follow a digit, counted from the second character to the
// one before last. It then needs a sprite, a non-negative corner, and a rectangle that ends within
// the sprite, summed in 64 bits so that x + w cannot wrap. On a 64 x 64 sprite "0,0,32,32" is
// accepted, while "40,0,32,32" ends at 72 and is refused.
bool AcceptRect(const std::string& value, const RefPtr<TTexture>& sprite, TParticleRect& rect) {
  if (value.size() < 3) return false;
  int commas = 0;
  for (size_t i = 1; i + 1 < value.size(); ++i)
    if (value[i] == ',' && IsDigit(value[i - 1])) ++commas;
  if (commas != 3 || !ParseRect(value, rect) || !sprite) return false;
  if (rect.x < 0 || rect.y < 0) return false;
  return static_cast<int64_t>(rect.x) + rect.w <= static_cast<int64_t>(sprite->GetWidth()) &&
         static_cast<int64_t>(rect.y) + rect.h <= static_cast<int64_t>(sprite->GetHeight());
}

}  // namespace

uint16_t GetParticleRandomIndex() { return gRandomIndex; }
void SetParticleRandomIndex(uint16_t index) { gRandomIndex = index; }
void SetParticleRectCounter(uint32_t counter) { gRectCounter = counter; }

int32_t ParticleRandomValue(uint16_t index) { return RandomTableValue(index); }

// The pool holds kPoolSize particles from the start, and mLiveCount says how many are in use. An
// empty path keeps every default; the sprite then stays empty and Render draws nothing.
TParticleSystem::TParticleSystem(const std::string& iniPath, RefPtr<TTexture> mask) : mPool(kPoolSize) {
  mInfo.mMask = mask;
  if (!iniPath.empty()) {
    IniFile_t ini;
    ini.LoadFromFile(iniPath, true);
    // The result is not checked: a file without "Default" leaves the defaults.
    LoadParticleInfo(ini, "Default");
  }
}

TParticleSystem::~TParticleSystem() = default;

bool TParticleSystem::LoadParticleInfo(const IniFile_t& ini, const std::string& sectionName) {
  const IniSection_t* section = ini.FindSection(sectionName);
  if (!section) return false;
  TParticleInfo& i = mInfo;
  // Each key falls back to the field's current value, so a section may set only some fields and a
  // second call layers over the first; TextureRect entries instead append to mRects.
  section->GetString("ImageFile", i.mImageFile, i.mImageFile);
  // A refused name clears the sprite, so Render draws nothing and AcceptRect refuses every
  // rectangle.
  if (!IsSafeDataName(i.mImageFile)) {
    GetLog()->Print("particle image name refused %s", i.mImageFile.c_str());
    i.mSprite.Reset();
  } else {
    i.mSprite = GetTexture(i.mImageFile);
  }
  i.mEmission = section->GetInt("nEmission", i.mEmission);
  i.mLifetime = section->GetFloat("fLifetime", i.mLifetime);
  i.mLifeMin = section->GetFloat("fParticleLifeMin", i.mLifeMin);
  i.mLifeMax = section->GetFloat("fParticleLifeMax", i.mLifeMax);
  i.mDirection = section->GetFloat("fDirection", i.mDirection);
  i.mSpread = section->GetFloat("fSpread", i.mSpread);
  i.mSpeedMin = section->GetFloat("fSpeedMin", i.mSpeedMin);
  i.mSpeedMax = section->GetFloat("fSpeedMax", i.mSpeedMax);
  i.mGravityMin = section->GetFloat("fGravityMin", i.mGravityMin);
  i.mGravityMax = section->GetFloat("fGravityMax", i.mGravityMax);
  i.mRadialMin = section->GetFloat("fRadialAccelMin", i.mRadialMin);
  i.mRadialMax = section->GetFloat("fRadialAccelMax", i.mRadialMax);
  i.mTangentialMin = section->GetFloat("fTangentialAccelMin", i.mTangentialMin);
  i.mTangentialMax = section->GetFloat("fTangentialAccelMax", i.mTangentialMax);
  i.mSizeStart = section->GetFloat("fSizeStart", i.mSizeStart);
  i.mSizeEnd = section->GetFloat("fSizeEnd", i.mSizeEnd);
  i.mSizeVar = section->GetFloat("fSizeVar", i.mSizeVar);
  i.mSpinStart = section->GetFloat("fSpinStart", i.mSpinStart);
  i.mSpinEnd = section->GetFloat("fSpinEnd", i.mSpinEnd);
  i.mSpinVar = section->GetFloat("fSpinVar", i.mSpinVar);
  // Keys run colColorStartR to colColorStartA, and likewise for the end colour.
  const char* channels = "RGBA";
  for (int c = 0; c < 4; ++c)
    i.mColorStart[c] = section->GetFloat(std::string("colColorStart") + channels[c], i.mColorStart[c]);
  for (int c = 0; c < 4; ++c)
    i.mColorEnd[c] = section->GetFloat(std::string("colColorEnd") + channels[c], i.mColorEnd[c]);
  i.mColorVar = section->GetFloat("fColorVar", i.mColorVar);
  i.mAlphaVar = section->GetFloat("fAlphaVar", i.mAlphaVar);
  i.mDrawMode = section->GetInt("iDrawMode", i.mDrawMode);
  // Reads TextureRect0, TextureRect1 and onward until the first missing or empty key; a refused
  // rectangle is skipped without ending the scan.
  for (int k = 0;; ++k) {
    char key[32];
    std::snprintf(key, sizeof key, "TextureRect%d", k);
    std::string value;
    section->GetString(key, "", value);
    if (value.empty()) break;
    TParticleRect rect;
    if (AcceptRect(value, i.mSprite, rect)) i.mRects.push_back(rect);
  }
  i.mUseRandomRect = section->GetInt("bUseRandomRect", i.mUseRandomRect);
  // Unlike the fields above, the source area falls back to type 0 and a size of 0 rather than its
  // current value.
  mSourceW = section->GetFloat("SrcAreaSizeX", 0.0f);
  mSourceH = section->GetFloat("SrcAreaSizeY", 0.0f);
  mSourceType = section->GetInt("SrcAreaType", 0);
  return true;
}

void TParticleSystem::SetLocation(float x, float y) {
  mX = mPrevX = x;
  mY = mPrevY = y;
}

void TParticleSystem::SetSourceRect(float width, float height) {
  mSourceType = 1;
  mSourceW = width;
  mSourceH = height;
}

// The box starts at 10000 and -10000, so an empty list gives a width of -19,999 and an empty
// outline. Points (3, 5), (7, 5) and (3, 9) give a 5 x 5 box and the outline (0, 0), (4, 0), (0,
// 4).
void TParticleSystem::SetSourcePoints(const std::vector<std::pair<int32_t, int32_t>>& points) {
  mSourceType = 4;
  int32_t minX = 10000, minY = 10000, maxX = -10000, maxY = -10000;
  for (const auto& p : points) {
    if (p.first < minX) minX = p.first;
    if (p.first > maxX) maxX = p.first;
    if (p.second < minY) minY = p.second;
    if (p.second > maxY) maxY = p.second;
  }
  // Taken in 64 bits, so a box spanning INT32_MIN to INT32_MAX is 2^32 wide without overflow.
  mSourceW = static_cast<float>(static_cast<int64_t>(maxX) - minX + 1);
  mSourceH = static_cast<float>(static_cast<int64_t>(maxY) - minY + 1);
  mPolygon.clear();
  for (const auto& p : points)
    mPolygon.emplace_back(static_cast<int64_t>(p.first) - minX, static_cast<int64_t>(p.second) - minY);
}

void TParticleSystem::Fire() {
  mStopped = false;
  // An endless emitter keeps the age at -1, which Update treats as having no clock. Any other
  // lifetime starts at 0, so a lifetime of 0 stops on the first Update, before it emits.
  mAge = mInfo.mLifetime == -1.0f ? -1.0f : 0.0f;
}

void TParticleSystem::Update(float seconds) {
  if (mAge >= 0.0f) {
    mAge += seconds;
    if (mAge >= mInfo.mLifetime) mStopped = true;
  }
  for (int i = 0; i < mLiveCount;) {
    TParticle& p = mPool[static_cast<size_t>(i)];
    p.age += seconds;
    if (p.age >= p.life) {
      // The last live particle takes this place and is examined next, so each ages once.
      p = mPool[static_cast<size_t>(mLiveCount - 1)];
      --mLiveCount;
    } else {
      ++i;
    }
  }
  if (!mStopped) {
    // Fractions carry over in mResidue: 6 per second over 0.25 s needs 1.5, emits 1 and keeps 0.5,
    // so the next such update needs 2.0 and emits 2.
    double needed = static_cast<double>(mInfo.mEmission) * seconds + mResidue;
    double whole = 0.0;
    if (needed > 0.0) {
      whole = std::floor(needed);
      mResidue = static_cast<float>(needed - whole);
    } else {
      mResidue = 0.0f;  // a negative rate or time emits nothing and carries nothing
    }
    // More than the pool holds could never be placed; the residue is taken all the same.
    int count = whole > kPoolSize ? kPoolSize : static_cast<int>(whole);
    // New particles take the slots just past the live ones, and emission ends once the pool is
    // full even if count is not reached.
    for (int k = 0; k < count && mLiveCount < kPoolSize; ++k) Emit(mPool[static_cast<size_t>(mLiveCount++)]);
  }
  // Emit spreads an update's particles along the line from the previous location to the current
  // one; copying here makes the next line start where this one ended.
  mPrevX = mX;
  mPrevY = mY;
}

void TParticleSystem::Emit(TParticle& p) {
  TParticleInfo& info = mInfo;
  p.age = 0.0f;
  // Lifetimes are floored at 0.01 s so that the per-second rates below, which divide by life, stay
  // finite.
  p.life = Uniform(info.mLifeMin, info.mLifeMax);
  if (p.life <= 0.01f) p.life = 0.01f;
  float t = Unit();
  p.x = mPrevX + (mX - mPrevX) * t;
  p.y = mPrevY + (mY - mPrevY) * t;
  float ox = 0.0f, oy = 0.0f;
  SourceOffset(ox, oy);
  p.x += ox;
  p.y += oy;

  // The quarter turn makes a direction of 0 give velocity (0, -speed). The spread is centred on
  // the direction: a spread of π gives up to π/2 either side.
  float angle = (info.mDirection - 1.5707964f) + Uniform(0.0f, info.mSpread) - info.mSpread / 2.0f;
  float speed = Uniform(info.mSpeedMin, info.mSpeedMax);
  p.vx = std::cos(angle) * speed;
  p.vy = std::sin(angle) * speed;
  p.gravity = Uniform(info.mGravityMin, info.mGravityMax);
  p.radial = Uniform(info.mRadialMin, info.mRadialMax);
  p.tangential = Uniform(info.mTangentialMin, info.mTangentialMax);
  // The start value is drawn between the start and a point mSizeVar of the way to the end, then
  // changes linearly to reach the end at the particle's life: start 1, end 3 and var 0.5 draw
  // between 1 and 2, and a draw of 1.5 over a 2 s life grows 0.75 per second.
  p.size = Uniform(info.mSizeStart, info.mSizeStart + (info.mSizeEnd - info.mSizeStart) * info.mSizeVar);
  p.sizeChange = (info.mSizeEnd - p.size) / p.life;
  p.spin = Uniform(info.mSpinStart, info.mSpinStart + (info.mSpinEnd - info.mSpinStart) * info.mSpinVar);
  p.spinChange = (info.mSpinEnd - p.spin) / p.life;
  for (int c = 0; c < 3; ++c)
    p.color[c] = Uniform(info.mColorStart[c],
                         info.mColorStart[c] + (info.mColorEnd[c] - info.mColorStart[c]) * info.mColorVar);
  // The floor is kept in the description: later particles see the raised values.
  if (info.mColorStart[3] < 0.005f) info.mColorStart[3] = 0.005f;
  if (info.mColorEnd[3] < 0.005f) info.mColorEnd[3] = 0.005f;
  p.color[3] = Uniform(info.mColorStart[3],
                       info.mColorStart[3] + (info.mColorEnd[3] - info.mColorStart[3]) * info.mAlphaVar);
  for (int c = 0; c < 4; ++c) p.colorChange[c] = (info.mColorEnd[c] - p.color[c]) / p.life;

  // Without rectangles each particle uses the whole sprite; with no sprite the slot keeps the rect
  // it already had.
  if (info.mRects.empty()) {
    if (info.mSprite) {
      p.rect.x = p.rect.y = 0;
      p.rect.w = static_cast<int32_t>(info.mSprite->GetWidth());
      p.rect.h = static_cast<int32_t>(info.mSprite->GetHeight());
    }
  } else if (info.mUseRandomRect == 1) {
    // The table value is taken modulo the count, so 3 rectangles and a draw of 7 give rectangle 1.
    p.rect = info.mRects[static_cast<size_t>(NextValue()) % info.mRects.size()];
  } else {
    // The counter is stepped before use, so a fresh counter with 3 rectangles gives 1, 2, 0, 1 and
    // so on; because it is shared, systems taking rectangles in turn interleave through it.
    gRectCounter = gRectCounter >= info.mRects.size() - 1 ? 0 : gRectCounter + 1;
    p.rect = info.mRects[gRectCounter];
  }
}

// Adds to the offset the caller passes in. Types 1 and 2 are centred on the location, while types
// 3 and 4 run from it toward positive x and y, with the mask's or box's corner at the location.
void TParticleSystem::SourceOffset(float& x, float& y) {
  float w = mSourceW, h = mSourceH;
  switch (mSourceType) {
    case 0:
      // Type 0 jitters up to 2 units either way.
      x += 4.0f / 32767.0f * static_cast<float>(NextValue()) - 2.0f;
      y += 4.0f / 32767.0f * static_cast<float>(NextValue()) - 2.0f;
      break;
    case 1:
      x += Uniform(-w / 2.0f, w / 2.0f);
      y += Uniform(-h / 2.0f, h / 2.0f);
      break;
    case 2: {
      // An ellipse without width or height has no inside: no offset.
      if (w == 0.0f || h == 0.0f) break;
      float rx = w / 2.0f, ry = h / 2.0f;
      // If every try misses, no offset is added.
      for (int tries = 0; tries < kMaxEllipseTries; ++tries) {
        float u = Uniform(-rx, rx);
        float v = Uniform(-ry, ry);
        if (u * u / (rx * rx) + v * v / (ry * ry) <= 1.0f) {
          x += u;
          y += v;
          break;
        }
      }
      break;
    }
    case 3: {
      TTexture* mask = mInfo.mMask.Get();
      // A mask narrower or lower than 2 texels has no points to pick: no offset.
      if (!mask || mask->GetWidth() < 2 || mask->GetHeight() < 2) break;
      int mw = static_cast<int>(mask->GetWidth()) - 1;
      int mh = static_cast<int>(mask->GetHeight()) - 1;
      int px = 0, py = 0;
      // Uses the engine's Rand rather than the shared table, so mask sampling leaves gRandomIndex
      // unchanged; after 31 misses the last texel tried is used anyway. Since the modulus is width
      // - 1, the right column and bottom row are never picked.
      for (int tries = 0; tries < 31; ++tries) {
        px = Rand() % mw;
        py = Rand() % mh;
        if (mask->GetMaskAt(px, py) != 0) break;
      }
      x += static_cast<float>(px);
      y += static_cast<float>(py);
      break;
    }
    case 4: {
      // No points leave the box at minus 19,999 wide: nothing to sample, no offset. One point is
      // a box of 1 x 1 with no edge, sampled like any other.
      if (mPolygon.empty()) break;
      float sx = 0.0f, sy = 0.0f;
      // The first 19 tries keep only a point inside the outline; the 20th is taken without a test,
      // so the offset always lies within the box.
      for (int sample = 0; sample < 20; ++sample) {
        sx = Uniform(0.0f, w);
        sy = Uniform(0.0f, h);
        // Within the box, below 2^33: a whole number any int64 holds.
        if (sample < 19 && InsidePolygon(static_cast<int64_t>(sx), static_cast<int64_t>(sy))) break;
      }
      x += sx;
      y += sy;
      break;
    }
    default:
      break;
  }
}

bool TParticleSystem::InsidePolygon(int64_t x, int64_t y) const {
  // The outline's points and the test point lie within its box, up to 2^32 wide: differences
  // fit in 34 bits and their product in 68, so the product is taken in 128 bits. The answers
  // are those of 32-bit arithmetic wherever that does not overflow.
  using Wide = __int128;
  bool inside = false;
  // Crossing test over consecutive point pairs: each edge whose y-span holds y (half-open, so a
  // shared vertex counts once) and whose crossing lies right of x flips the answer; the division
  // truncates toward zero.
  for (size_t i = 0; i + 1 < mPolygon.size(); ++i) {
    const int64_t x0 = mPolygon[i].first, y0 = mPolygon[i].second;
    const int64_t x1 = mPolygon[i + 1].first, y1 = mPolygon[i + 1].second;
    if ((y0 < y && y <= y1) || (y1 < y && y <= y0)) {
      if (Wide(x - x0) < Wide(y - y0) * Wide(x1 - x0) / Wide(y1 - y0)) inside = !inside;
    }
  }
  return inside;
}

void TParticleSystem::StepParticles(float seconds) {
  for (int i = 0; i < mLiveCount; ++i) {
    TParticle& p = mPool[static_cast<size_t>(i)];
    // Radial acceleration pushes along the line from the emitter's location to the particle,
    // tangential at right angles to it; a particle sitting exactly on the location has a zero
    // direction, so neither applies.
    float dx = p.x - mX, dy = p.y - mY;
    float length = std::sqrt(dx * dx + dy * dy);
    if (length != 0.0f) {
      dx /= length;
      dy /= length;
    }
    p.vx += (dx * p.radial - dy * p.tangential) * seconds;
    p.vy += (dy * p.radial + dx * p.tangential) * seconds;
    p.vy += p.gravity * seconds;
    p.x += p.vx;
    p.y += p.vy;
    p.spin += p.spinChange * seconds;
    p.size += p.sizeChange * seconds;
    for (int c = 0; c < 4; ++c) p.color[c] += p.colorChange[c] * seconds;
    // Only alpha is clamped, and only from below; colour values above 1 are left as they are.
    if (p.color[3] < 0.0f) p.color[3] = 0.0f;
  }
}

void TParticleSystem::Render(float offsetX, float offsetY, float alpha) {
  TTexture* sprite = mInfo.mSprite.Get();
  if (!sprite) return;
  int64_t texW = sprite->GetWidth(), texH = sprite->GetHeight();
  for (int i = 0; i < mLiveCount; ++i) {
    const TParticle& p = mPool[static_cast<size_t>(i)];
    // A rectangle reaching past the sprite's edge is skipped rather than clipped, with the sum
    // taken in 64 bits so it cannot wrap.
    if (p.rect.x + static_cast<int64_t>(p.rect.w) > texW || p.rect.y + static_cast<int64_t>(p.rect.h) > texH)
      continue;
    TRenderParams params;
    params.mTransform = TMatrix3::Diagonal(p.size, p.size);
    // The spin turns the sprite about its top-left corner, the point it is placed by.
    float spinAge = p.spin * p.age;
    // The angle is the current spin times the particle's age, scaled by -1/100: a spin of 50 at an
    // age of 2 s gives -1.
    if (spinAge != 0.0f) params.mAngle = spinAge / -100.0f;
    params.mTransform.SetTranslation(p.x + offsetX, p.y + offsetY);
    params.mSourceX = static_cast<float>(p.rect.x);
    params.mSourceY = static_cast<float>(p.rect.y);
    params.mSourceW = static_cast<float>(p.rect.w);
    params.mSourceH = static_cast<float>(p.rect.h);
    params.mFlags = kRenderSourceRect;
    params.mColorR = p.color[0];
    params.mColorG = p.color[1];
    params.mColorB = p.color[2];
    params.mColorA = p.color[3];
    // The particle's alpha is used twice: as the colour's alpha, and times the owner's alpha as
    // the draw's overall alpha.
    params.mAlpha = p.color[3] * alpha;
    params.mBlendMode = mInfo.mDrawMode > 0 ? kBlendAdditive : kBlendAlpha;
    sprite->Draw(params);
  }
}

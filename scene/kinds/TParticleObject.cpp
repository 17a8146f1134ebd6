/*
 * Runs a particle emitter object. LoadFromXml reads the description name, the source area and the
 * optional point list, and Activate arms the object. The next Update builds a fresh particle
 * system, steps it each frame and drops it once emission has stopped and no particle lives. Only
 * the active flag is saved, so a restored active emitter fires a new system on its first update.
 */
#include "scene/kinds/TParticleObject.h"

#include <algorithm>

#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/TextUtils.h"
#include "app/XmlHelpers.h"
#include "graphics/StaticImage.h"
#include "graphics/TParticleSystem.h"
#include "scene/SceneServices.h"
#include "scene/kinds/PuzzleSupport.h"

TParticleObject::TParticleObject() = default;
TParticleObject::~TParticleObject() = default;

// Splits on ';' and then each entry on '.': "10.20;30.40" gives (10,20) and (30,40). An entry such
// as "5" or "1.2.3" is skipped, and an empty text gives no points.
std::vector<std::pair<int32_t, int32_t>> TParticleObject::ParsePoints(const std::string& text) {
  std::vector<std::pair<int32_t, int32_t>> points;
  std::vector<std::string> entries;
  SplitString(text.c_str(), ';', entries);
  for (const std::string& entry : entries) {
    std::vector<std::string> parts;
    SplitString(entry.c_str(), '.', parts);
    // Each part is a whole number as atoi reads it (the pieces are trimmed of spaces already;
    // tabs and line ends before the digits are skipped too).
    if (parts.size() != 2) continue;
    points.emplace_back(puzzle::ParseAtoi(parts[0]), puzzle::ParseAtoi(parts[1]));
  }
  return points;
}

void TParticleObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mParticleName = XmlGetString(element, "particle", "");
  if (!mParticleName.empty() && !IsSafeDataName(mParticleName)) {
    SceneDebugLog("particle description name refused %s", mParticleName.c_str());
    mParticleName.clear();
  }
  mAreaType = XmlGetInt(element, "particletype", 3);
  mPoints = ParsePoints(XmlGetString(element, "points", ""));
  // Two or more points set the object's box to their inclusive bounds: (10,20) and (30,5) give x
  // 10, y 5, width 21 and height 16.
  if (mPoints.size() > 1) {
    int32_t minX = 10000, minY = 10000, maxX = -10000, maxY = -10000;
    for (const auto& p : mPoints) {
      minX = std::min(minX, p.first);
      minY = std::min(minY, p.second);
      maxX = std::max(maxX, p.first);
      maxY = std::max(maxY, p.second);
    }
    mX = static_cast<float>(minX);
    mY = static_cast<float>(minY);
    // The box spans up to 2^32 units: its sides are taken in 64 bits.
    mWidth = static_cast<float>(static_cast<int64_t>(maxX) - minX + 1);
    mHeight = static_cast<float>(static_cast<int64_t>(maxY) - minY + 1);
  }
  // The first point is appended again only when the last one differs from it in both x and y.
  if (mPoints.size() >= 2 && mPoints.back().first != mPoints.front().first &&
      mPoints.back().second != mPoints.front().second)
    mPoints.push_back(mPoints.front());
  // Any point list, even a single point, forces area type 4. Otherwise a positive box forces type
  // 1, and failing both the "particletype" value (default 3) stays.
  if (!mPoints.empty())
    mAreaType = 4;
  else if (mWidth > 0.0f && mHeight > 0.0f)
    mAreaType = 1;
}

void TParticleObject::Activate(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  // Dropping the running system makes the next Update fire a new one; the number and position are
  // not used.
  mSystem.reset();
  mActive = true;
}

void TParticleObject::Fire() {
  mSystem.reset(new TParticleSystem(mParticleName, RefPtr<TTexture>()));
  // The object's picture, when it has one, is the sprite the particles are cut from; the
  // description's rectangles that do not lie on it are dropped (a particle then takes the
  // whole picture when none is left).
  if (mImage && mImage->GetTexture()) {
    TParticleInfo& info = mSystem->mInfo;
    info.mSprite = mImage->GetTexture();
    // Sizes and edge sums are taken in 64 bits so a rectangle's far edge cannot overflow. On a
    // 64-wide sprite, a rectangle at x 48 with width 32 ends at 80 and is dropped.
    const int64_t w = info.mSprite->GetWidth();
    const int64_t h = info.mSprite->GetHeight();
    std::vector<TParticleRect> kept;
    for (const TParticleRect& r : info.mRects)
      if (r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + int64_t{r.w} <= w && r.y + int64_t{r.h} <= h)
        kept.push_back(r);
    info.mRects = kept;
  }
  // Any other area type sets no source and leaves the one the description gives.
  if (mAreaType == 1) {
    mSystem->SetSourceRect(mWidth, mHeight);
    mSystem->mSourceType = 1;
  } else if (mAreaType == 4) {
    mSystem->SetSourcePoints(mPoints);
    mSystem->mSourceType = 4;
  }
  mSystem->Fire();
  // The location is set after Fire, which is why Draw renders at offset zero.
  mSystem->SetLocation(GetX(), GetY());
}

bool TParticleObject::IsSystemFinished() const {
  return mSystem && mSystem->IsStopped() && mSystem->GetLiveCount() == 0;
}

bool TParticleObject::Update(float seconds) {
  if (mActive && !mSystem) Fire();
  // A zero step skips stepping. A system that finishes here is dropped and the object deactivates.
  if (mSystem && seconds != 0.0f) {
    mSystem->Update(seconds);
    mSystem->StepParticles(seconds);
    if (IsSystemFinished()) {
      mSystem.reset();
      mActive = false;
    }
  }
  // This runs on every call that still has a system, zero steps included. A system that finishes
  // only here is dropped while mActive stays set, so the next call fires a new one.
  if (mSystem) {
    mSystem->Update(seconds);
    if (IsSystemFinished()) mSystem.reset();
  }
  return false;
}

void TParticleObject::Draw(float parentAlpha) {
  if (mVisible && mSystem) mSystem->Render(0.0f, 0.0f, parentAlpha);
}

void TParticleObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteBool(mActive);
}

bool TParticleObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  bool active = buffer.ReadBool();
  // Nothing is changed when the flag could not be read.
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("object %s: emitter state cut short", mName.c_str());
    return false;
  }
  mActive = active;
  return true;
}

/*
 * Drives one pulsing ring. Each cycle scales the image from about 0.35–0.40 up to the end scale
 * while its alpha falls from the start alpha to zero. When the scale animator finishes, Reset
 * starts the next cycle. Update counts cycles against mRepeatCount, and Draw copies the animators'
 * current values onto the image each frame. Whether Reset swaps the image depends on mCustomImage,
 * which the white-ring constructor and SetImage both set.
 */
#include "game/EffectChange3One.h"

#include "app/Random.h"

namespace {
const char* const kRings[3] = {"textures/rings/ringyellow", "textures/rings/ringblue",
                               "textures/rings/ringgreen"};
const float kStartScale = 0.35f;
const float kStartScaleSpread = 0.05f;
// Each cycle's growth lasts up to this much longer than its fade, so it ends unseen.
const float kGrowthSpread = 0.1f;

// Rand() % 32767 divided by 32767 gives a value in [0, 1); for example 16383 gives about 0.5.
float RandomUnit() { return static_cast<float>(Rand() % 32767) / 32767.0f; }
}  // namespace

EffectChange3One::EffectChange3One(float x, float y, float duration, float endScale, float startAlpha,
                                   bool whiteRing)
    : mStartAlpha(startAlpha), mEndScale(endScale), mDuration(duration) {
  mX = x;
  mY = y;
  mRing.x = x;
  mRing.y = y;
  if (whiteRing) {
    mRing.image.Load("textures/effect/rings/ringwhite");
    mRing.image.mRenderParams.mBlendMode = kBlendAdditive;
    PlaceImage();
    // Marks the image as custom so that Reset, called next, keeps the white ring instead of
    // loading a coloured one.
    mCustomImage = true;
  }
  Reset();
}

EffectChange3One::~EffectChange3One() = default;

void EffectChange3One::PlaceImage() { mRing.image.SetPosition(mX, mY, true); }

void EffectChange3One::Reset() {
  if (!mCustomImage) {
    mRing.image.Load(kRings[Rand() % 3]);
    PlaceImage();
  }
  // Example: with duration 1, the growth lasts 1.0 to 1.1 s while the fade ends at exactly 1 s, so
  // the restart always comes once the ring is already invisible.
  const float growth = mDuration + RandomUnit() * kGrowthSpread;
  const float from = kStartScale + RandomUnit() * kStartScaleSpread;
  mRing.scale.Start(from, mEndScale, growth, true);
  mRing.alpha.Start(mStartAlpha, 0.0f, mDuration, true);
}

bool EffectChange3One::Update(float seconds) {
  if (mFinished) return true;
  mRing.scale.Update(seconds);
  mRing.alpha.Update(seconds);
  if (mRing.scale.IsFinished()) {
    ++mCycles;
    Reset();
  }
  // Recomputed on every update. With the default count of 1, the first restart ends the effect,
  // and the cycle that Reset just began is never drawn.
  mFinished = mRepeatCount != kRepeatForever && mCycles >= mRepeatCount;
  return mFinished;
}

void EffectChange3One::Draw(float parentAlpha) {
  if (mFinished) return;
  // This only switches to additive; clearing mAdditive later does not undo a mode already set
  // here.
  if (mAdditive) mRing.image.mRenderParams.mBlendMode = kBlendAdditive;
  mRing.image.SetScale(mRing.scale.GetValue());
  mRing.image.SetPosition(mRing.x, mRing.y, true);
  mRing.image.mAlpha = mRing.alpha.GetValue();
  mRing.image.Draw(parentAlpha);
}

void EffectChange3One::SetImage(const std::string& name) {
  mRing.image.Unload();
  mRing.image.Load(name);
  mRing.image.mRenderParams.mBlendMode = mAdditive ? kBlendAdditive : kBlendAlpha;
  PlaceImage();
  mCustomImage = true;
}

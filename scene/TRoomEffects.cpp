#include "scene/TRoomEffects.h"

#include <cmath>

#include "app/Random.h"
#include "app/TTermTable.h"
#include "scene/HopaServices.h"
#include "scene/SceneServices.h"
#include "widgets/TSimpleTextImage.h"

namespace {
const float kDegreesToRadians = 0.017453292f;
const float kHalfTurn = 3.1415927f;

// r in [0, 1): (Rand() mod 32767) / 32767, from the engine's generator.
float RandomUnit() { return static_cast<float>(Rand() % 32767) / 32767.0f; }
}  // namespace

// ---- back arrow ----

TEffectBackHint::TEffectBackHint(int32_t x, int32_t y, const std::string& imageName, float lifetime) {
  mImage.Load(imageName);
  mImage.SetPosition(static_cast<float>(x), static_cast<float>(y), true);
  mPulse.Start(1.0f, 0.95f, 0.9f, 1.0f);
  mLife.Start(0.0f, 1.0f, std::fabs(lifetime), true);
}

bool TEffectBackHint::Update(float dt) {
  mLife.Update(dt);
  mPulse.Update(dt);
  mImage.SetScale(mPulse.GetValue());
  mFinished = mLife.IsFinished();
  return mFinished;
}

void TEffectBackHint::Draw(float parentAlpha) {
  (void)parentAlpha;
  mImage.Draw(1.0f);
}

// ---- blink ----

EffectBlink::EffectBlink(int32_t x, int32_t y, float time, const std::string& imageName, float longestDelay)
    : mDelay(RandomUnit() * longestDelay), mTime(time) {
  mImage.Load(imageName);
  mImage.SetPosition(static_cast<float>(x), static_cast<float>(y), true);
  if (mDelay == 0.0f) StartBlink();
}

void EffectBlink::StartBlink() {
  const float a = RandomUnit() * 179.0f * kDegreesToRadians;
  mTurn.Start(a, a + kHalfTurn, std::fabs(mTime), true);
  mScalePulse.mHalf = true;
  mScalePulse.Start(0.0f, 1.0f, 0.0f, mTime);
  mAlphaPulse.mHalf = true;
  mAlphaPulse.Start(0.0f, 1.0f, 0.0f, mTime);
}

bool EffectBlink::Update(float dt) {
  if (mDelay > 0.0f) {
    mDelay -= dt;
    if (mDelay <= 0.0f) StartBlink();
    return false;
  }
  mTurn.Update(dt);
  mScalePulse.Update(dt);
  mAlphaPulse.Update(dt);
  mFinished = mAlphaPulse.mFinished;
  return mFinished;
}

bool EffectBlink::IsFinished() { return mDelay <= 0.0f && mAlphaPulse.mFinished; }

void EffectBlink::Draw(float parentAlpha) {
  (void)parentAlpha;
  mImage.mAlpha = mAlphaPulse.GetValue();
  mImage.SetAngle(mTurn.GetValue());
  mImage.SetScale(mScalePulse.GetValue());
  mImage.Draw(1.0f);
}

// ---- sparkle field ----

TEffectRoomXoItemHint::TEffectRoomXoItemHint(int64_t x, int64_t y) : mX(x), mY(y) {
  mImage.Load("textures/effect/particles");
  mImage.SetSourceRect(32.0f, 64.0f, 32.0f, 32.0f);
  mImage.SetPosition(static_cast<float>(x), static_cast<float>(y), true);
  mScalePulse.mHalf = true;
  mScalePulse.Start(0.2f, 1.0f, 0.2f, 1.0f);
  mAlphaPulse.mHalf = true;
  mAlphaPulse.Start(1.0f, 0.5f, 1.0f, 1.0f);
  mDelay = RandomUnit();
  mRise.mCurrentX = static_cast<float>(x);
  mRise.mCurrentY = static_cast<float>(y);
}

bool TEffectRoomXoItemHint::Update(float dt) {
  mElapsed += dt;
  if (mElapsed < mDelay) return false;
  if (!mRising) {
    mRising = true;
    const float rise = static_cast<float>(50 + Rand() % 50);
    mRise.Start(static_cast<float>(mX), static_cast<float>(mY), static_cast<float>(mX),
                static_cast<float>(mY) - rise, 2.5f, 0.0f, 0, false);
  }
  mScalePulse.Update(dt);
  mRise.Update(dt);
  mAlphaPulse.Update(dt);
  mFinished = mAlphaPulse.mFinished;
  return mFinished;
}

void TEffectRoomXoItemHint::Draw(float parentAlpha) {
  (void)parentAlpha;
  mImage.SetPosition(mRise.mCurrentX, mRise.mCurrentY, true);
  mImage.mAlpha = mAlphaPulse.GetValue();
  mImage.SetScale(mScalePulse.GetValue());
  mImage.Draw(1.0f);
}

TEffectRoomXoHint::TEffectRoomXoHint(int32_t left, int32_t top, int32_t right, int32_t bottom)
    : mRect{left, top, right, bottom} {
  // The sides in 64 bits; their product (up to 2^64) and its hundredfold in a double, exact up
  // to 2^53, far past any count a field reaches. The count is then taken in single precision.
  // Reversed on both axes the area is positive and the field sparkles; reversed on one it is
  // negative, and the field stays empty.
  const int64_t width = static_cast<int64_t>(right) - left;
  const int64_t height = static_cast<int64_t>(bottom) - top;
  const float area = static_cast<float>(static_cast<double>(width) * static_cast<double>(height) * 100.0);
  mMaxItems = static_cast<int64_t>(area / 10000.0f * 15.0f / 100.0f);
}

bool TEffectRoomXoHint::Update(float dt) {
  if (static_cast<int64_t>(mItems.GetCount()) < mMaxItems) {
    // mMaxItems > 0 only where both sides are non-zero. The remainder keeps the sign of Rand(),
    // never negative: along a reversed side the sparkles fall from its start away from its end.
    const int64_t width = static_cast<int64_t>(mRect[2]) - mRect[0];
    const int64_t height = static_cast<int64_t>(mRect[3]) - mRect[1];
    const int64_t x = mRect[0] + Rand() % width;
    const int64_t y = mRect[1] + Rand() % height;
    mItems.Add(new TEffectRoomXoItemHint(x, y), 0.0f);
  }
  mItems.Update(dt);
  return false;
}

void TEffectRoomXoHint::Draw(float parentAlpha) {
  (void)parentAlpha;
  mItems.Draw();
}

// ---- tips ----

namespace {
TTipPanel* gTipPanel = nullptr;

// Finishes an animator where it stands.
void Finish(TValueAnimator& animator) {
  animator.mRunning = false;
  animator.mFinished = true;
}
}  // namespace

void SetTipPanel(TTipPanel* panel) { gTipPanel = panel; }
TTipPanel* GetTipPanel() { return gTipPanel; }

void ShowTip(const std::string& key, float delay) {
  THopaBaseUserInfo* profile = GetHopaUserInfo();
  TTipPanel* panel = gTipPanel;
  if (!profile || !profile->mTipsEnabled || !panel) return;
  if (key.empty()) {
    // Nothing on view to take away: remember to hide once the panel shows.
    if (panel->mState == TTipPanel::kIdle) panel->mHideMarked = true;
    // Only an active panel is hidden: one already hiding keeps fading out from where it is.
    if (panel->mState != TTipPanel::kActive) return;
    if (panel->mShown) HideTip();
  } else {
    if (delay == 0.0f)
      panel->mDelay.SetValue(0.0f);
    else
      panel->mDelay.Start(delay, 0.0f, delay, true);
    panel->mHideMarked = false;
    if (panel->mShown) {
      panel->mState = TTipPanel::kActive;
      panel->mTextFade.Start(0.0f, 1.0f, panel->mFadeInTime, true);
    } else {
      ResetTipFade();
    }
  }
  panel->mKey = key;
  panel->mText = GetTermTable()->GetTermNarrow(key);
  if (panel->mLabel) panel->mLabel->SetTextKey(key);
  if (!key.empty()) ScenePlaySound("tip");
}

void HideTip() {
  TTipPanel* panel = gTipPanel;
  if (!panel || !panel->mShown) return;
  Finish(panel->mDelay);
  panel->mState = TTipPanel::kHiding;
  panel->mKey.clear();
  panel->mText.clear();
  if (panel->mLabel) panel->mLabel->SetTextKey("");
  Finish(panel->mTextFade);
  panel->mBackArrow.reset();
  panel->mAlpha.Start(panel->mAlpha.GetValue(), 0.0f, panel->mFadeOutTime, true);
}

void ResetTipFade() {
  TTipPanel* panel = gTipPanel;
  if (!panel) return;
  panel->mShown = false;
  panel->mState = TTipPanel::kIdle;
  panel->mAlpha.Start(0.0f, 1.0f, panel->mFadeInTime, true);
  Finish(panel->mTextFade);
}

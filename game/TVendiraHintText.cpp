/*
 * Runs a hint bubble through four states: fading in, holding, fading out, done. Update moves it
 * along and Draw multiplies every alpha by mFade's value. The constructor starts both animators,
 * picks one term key at random and places the label inset from the bubble's corner. Update returns
 * true from the end of the fade-out on.
 */
#include "game/TVendiraHintText.h"

#include "app/Random.h"

namespace {
const float kFadeSeconds = 0.5f;
const float kHoldSeconds = 3.0f;
// The label sits this far in from the bubble's corner, at this size.
const int kLabelInset = 37;
const int kLabelWidth = 1025;
const int kLabelHeight = 44;
}  // namespace

TVendiraHintText::TVendiraHintText(const std::vector<std::string>& keys, int x, int y, int width, int height,
                                   const std::string& fontName, const TFloatColor& colour) {
  (void)width, (void)height, (void)colour;
  mFade.Start(0.0f, 1.0f, kFadeSeconds, true);
  // mHold is updated only in kHolding, so its three seconds count from the end of the fade-in, not
  // from construction.
  mHold.Start(0.0f, 1.0f, kHoldSeconds, true);
  if (!keys.empty()) {
    // The empty check above keeps the modulo off zero.
    mLabel.SetTextKey(keys[static_cast<size_t>(Rand()) % keys.size()]);
    mLabel.RefreshText();
  }
  mLabel.SetPosition(x + kLabelInset, y + kLabelInset);
  mLabel.SetSize(kLabelWidth, kLabelHeight);
  mLabel.SetFont(fontName);
  mBackground.Load("textures/gui/windows/hint");
  mBackground.SetPosition(static_cast<float>(x), static_cast<float>(y), false);
  DrawObject::SetPosition(static_cast<float>(x), static_cast<float>(y), false);
}

TVendiraHintText::~TVendiraHintText() = default;

bool TVendiraHintText::Update(float seconds) {
  switch (mState) {
    case kFadingIn:
      if (mFade.Update(seconds)) mState = kHolding;
      break;
    case kHolding:
      if (mHold.Update(seconds)) {
        // The same animator is started again from 1 to 0, so Draw's multiplier falls with it.
        mFade.Start(1.0f, 0.0f, kFadeSeconds, true);
        mState = kFadingOut;
      }
      break;
    case kFadingOut:
      if (mFade.Update(seconds)) {
        mFinished = true;
        mState = kDone;
      }
      break;
    // kDone changes nothing, so every later Update keeps returning true.
    default:
      break;
  }
  return mFinished;
}

void TVendiraHintText::Draw(float alpha) {
  const float shown = alpha * mFade.GetValue();
  mBackground.Draw(shown);
  mLabel.mAlpha = shown;
  mLabel.DrawContent();
}

/*
 * Implements the balance puzzle. LoadFromXml parses the "values" list, and OnShow binds the named
 * direct children and sets the pans at once. Each click or mouse-up recomputes the weighted sum
 * and animates both pans toward sum divided by the full-scale value. Update advances that
 * animator, mirrors it on both pans, and watches the armed arrow. The saved block has a fixed
 * size, which RestoreState checks before reading anything.
 */
#include "scene/kinds/TBalanceObject.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/kinds/TClockObjects.h"
#include "scene/kinds/TSliderObjects.h"

namespace {
const float kRadToDeg = 57.295776f;
const float kDegToRad = 0.017453292f;
// A saved pan animator and ball mover.
const size_t kAnimatorBytes = 24;
// RestoreState requires this many bytes, plus 24 for the animator and 2 flag bytes, before it
// reads.
const size_t kMoverBytes = 54;
}  // namespace

TBalanceObject::TBalanceObject() { mPans.mFinishWhenEqual = true; }

void TBalanceObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mValues.clear();
  std::string text = XmlGetString(element, "values", "");
  size_t start = 0;
  // Splits on commas, skips empty pieces and clamps each number to int32. Example: "10,,20," gives
  // {10, 20}; a piece that is not a number gives 0.
  while (start <= text.size() && !text.empty()) {
    size_t comma = text.find(',', start);
    std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!piece.empty()) {
      long long v = std::strtoll(piece.c_str(), nullptr, 10);
      mValues.push_back(static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v));
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  mBallPos = XmlGetInt(element, "ballpos", 0);
  // Only logged here; CanCompute is what keeps a short list from being used.
  if (mValues.size() < 5)
    SceneDebugLog("balance %s: %d values, five needed", mName.c_str(), static_cast<int>(mValues.size()));
}

// Searches direct children only, and returns the first one whose name matches.
TObject* TBalanceObject::DirectChild(const std::string& id) {
  for (TObject* child : mChildren)
    if (child->GetName() == id) return child;
  return nullptr;
}

void TBalanceObject::FindControls() {
  for (int i = 0; i < 3; ++i)
    mMagnets[i] = dynamic_cast<TSliderObject*>(DirectChild("magnet" + std::to_string(i + 1)));
  mMagnet4 = dynamic_cast<TLimitedArrowObject*>(DirectChild("magnet4"));
  mLeftPan = dynamic_cast<TSliderObject*>(DirectChild("balance_left"));
  mRightPan = dynamic_cast<TSliderObject*>(DirectChild("balance_right"));
  mBall = DirectChild("ball");
  if (!CanCompute()) SceneDebugLog("balance %s: controls, pans or values missing", mName.c_str());
}

bool TBalanceObject::CanCompute() const {
  if (!mMagnets[0] || !mMagnets[1] || !mMagnets[2] || !mMagnet4 || !mLeftPan || !mRightPan) return false;
  // mValues[4] is the divisor in Recompute, and the bound span in the next line is the divisor in
  // ComputeSum; neither may be zero.
  if (mValues.size() < 5 || mValues[4] == 0) return false;
  return mMagnet4->mUpperBound != mMagnet4->mLowerBound;
}

int32_t TBalanceObject::ComputeSum() const {
  float degrees = mMagnet4->mAngle * kRadToDeg;
  float span = static_cast<float>(static_cast<int64_t>(mMagnet4->mUpperBound) - mMagnet4->mLowerBound);
  // The arrow's share is (1 − angle in degrees / (upper − lower)) × values[3]. Example: bounds 0
  // and 90, angle 45°, values[3] = 40 gives 20.
  int64_t sum = TruncCoord((1.0f - degrees / span) * static_cast<float>(mValues[3]));
  for (int i = 0; i < 3; ++i)
    sum += TruncCoord(static_cast<float>(mValues[static_cast<size_t>(i)]) * mMagnets[i]->mValue);
  if (sum > INT32_MAX) sum = INT32_MAX;
  if (sum < INT32_MIN) sum = INT32_MIN;
  return static_cast<int32_t>(sum);
}

void TBalanceObject::Recompute(bool animate) {
  if (!CanCompute()) return;
  int32_t sum = ComputeSum();
  float t = static_cast<float>(sum) / static_cast<float>(mValues[4]);
  // Level is exactly half the full scale under integer division (full scale 101 gives 50).
  // mBalanced makes actions 0 run only once.
  if (sum == mValues[4] / 2 && !mBalanced) {
    RunAfterEventActions(0);
    mBalanced = true;
  }
  if (animate) {
    // Animates from the right pan's current value to t over 0.5 s; Update writes 1 − value to the
    // left pan.
    mPans.Start(mRightPan->mValue, t, 0.5f, true);
  } else {
    mRightPan->SetValue(t);
    mLeftPan->SetValue(1.0f - t);
  }
}

bool TBalanceObject::Update(float seconds) {
  TObject::Update(seconds);
  if (!CanCompute()) return false;
  if (!mPans.IsFinished()) {
    mPans.Update(seconds);
    mRightPan->SetValue(mPans.GetValue());
    mLeftPan->SetValue(1.0f - mPans.GetValue());
  }
  if (mArmed) {
    // Fires once the released arrow is within 15° of mRightAngle, which Activate sets to the upper
    // bound.
    float a = mMagnet4->mRightAngle * kRadToDeg;
    float b = mMagnet4->mAngle * kRadToDeg;
    if (std::fabs(b - a) < 15.0f && !mMagnet4->mDragging) {
      mArmed = false;
      RunAfterEventActions(2);
    }
  }
  return false;
}

bool TBalanceObject::OnClick(const TObjectMouseEvent& event) {
  Recompute(true);
  for (TObject* child : mChildren) {
    // The pans are skipped on click, so they never take it.
    if (child == mLeftPan || child == mRightPan) continue;
    if (child->OnClick(event)) return true;
  }
  return TObject::OnClick(event);
}

bool TBalanceObject::OnMouseUp(const TObjectMouseEvent& event) {
  Recompute(true);
  for (TObject* child : mChildren)
    if (child->OnMouseUp(event)) return true;
  return TObject::OnMouseUp(event);
}

bool TBalanceObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  for (TObject* child : mChildren)
    if (child->OnMouseMove(event, handled)) return true;
  return TObject::OnMouseMove(event, handled);
}

void TBalanceObject::OnShow() {
  // Children are looked up again on each show, so the pointers follow the current children.
  FindControls();
  Recompute(false);
}

void TBalanceObject::Activate(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  mArmed = true;
  if (mMagnet4) mMagnet4->mRightAngle = static_cast<float>(mMagnet4->mUpperBound) * kDegToRad;
}

void TBalanceObject::OnEffectorSignal(int32_t track) {
  (void)track;
  RunAfterEventActions(1);
}

void TBalanceObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteBool(mArmed);
  buffer.WriteBool(mBalanced);
  mPans.SaveState(buffer);
  mBallMover.SaveState(buffer);
}

bool TBalanceObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // The length is checked before any read, so a short buffer changes no field.
  if (buffer.Remaining() < 2 + kAnimatorBytes + kMoverBytes) {
    SceneDebugLog("balance %s: saved state cut short", mName.c_str());
    return false;
  }
  mArmed = buffer.ReadBool();
  mBalanced = buffer.ReadBool();
  mPans.LoadState(buffer);
  mBallMover.LoadState(buffer);
  return !buffer.ReadPastEnd();
}

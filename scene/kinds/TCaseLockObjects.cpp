#include "scene/kinds/TCaseLockObjects.h"

#include <tinyxml.h>

#include <cmath>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "graphics/DrawObjectXml.h"
#include "scene/SceneServices.h"
#include "scene/kinds/PuzzleSupport.h"

// ---------------------------------------------------------------------------------------------
// Wheel

TSlideImageRotator::TSlideImageRotator() { mRoll.mFinishWhenEqual = true; }

void TSlideImageRotator::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mRollTime = XmlGetFloat(element, "rtime", 0.15f);
  mCurImage = XmlGetInt(element, "cur_image", 0);
  mImageCount = XmlGetInt(element, "num_of_images", 0);
  if (const TiXmlElement* img = element ? element->FirstChildElement("img") : nullptr)
    LoadDrawObjectFromXml(img, mImage, folder);
  XmlGetRect(element, "vis_rect", mVisRect[0], mVisRect[1], mVisRect[2], mVisRect[3], ".");
  // A picture past the strip is kept as the wheel's index: the window stays where "vis_rect"
  // put it, the whole strip shows until the first roll, and that roll wraps to the first.
  if (!SetImageIndex(mCurImage))
    SceneDebugLog("slide_rotator %s: picture %d of %d does not exist", mName.c_str(), mCurImage, mImageCount);
}

void TSlideImageRotator::ApplyWindow() {
  mImage.SetSourceRect(static_cast<float>(mVisRect[0]), static_cast<float>(mVisRect[1]),
                       static_cast<float>(mVisRect[2]), static_cast<float>(mVisRect[3]));
}

bool TSlideImageRotator::SetImageIndex(int32_t index) {
  // Only an index past the pictures is refused: one below 0 shows the window above the strip,
  // and the next roll counts on from it.
  if (index >= mImageCount) return false;
  mCurImage = index;
  mVisRect[1] = static_cast<int32_t>(static_cast<int64_t>(mVisRect[3]) * index);
  ApplyWindow();
  return true;
}

bool TSlideImageRotator::StartRoll() {
  if (mRotating) return false;
  // Counted on in 64 bits: a wheel at the largest index wraps to the first picture as any
  // wheel past its last picture does.
  const int64_t next = static_cast<int64_t>(mCurImage) + 1;
  float y = static_cast<float>(mVisRect[1]);
  if (next < mImageCount) {
    mCurImage = static_cast<int32_t>(next);
    mRoll.Start(y, y + static_cast<float>(mVisRect[3]), mRollTime, true);
  } else {
    mCurImage = 0;
    mRoll.Start(y, 0.0f, static_cast<float>(mImageCount) * mRollTime / 3.0f, true);
  }
  mRotating = true;
  // A roll that would never end, of no length or of a time without end or of no number, ends at
  // once where it was going: it is reported now rather than never, and the wheel turns again.
  if (mRoll.IsRunning() && !std::isfinite(mRoll.mDuration)) mRoll.SetValue(mRoll.mTo);
  if (!mRoll.IsRunning()) {
    mVisRect[1] = puzzle::Trunc(mRoll.GetValue());
    ApplyWindow();
    EndRoll();
  }
  return true;
}

void TSlideImageRotator::EndRoll() {
  mRotating = false;
  if (mListener) mListener->OnSlideRotated();
}

bool TSlideImageRotator::OnClick(const TObjectMouseEvent& event) {
  if (!TObject::OnClick(event)) return false;
  StartRoll();
  return true;
}

bool TSlideImageRotator::Update(float seconds) {
  TObject::Update(seconds);
  if (mRoll.IsRunning()) {
    bool finished = mRoll.Update(seconds);
    mVisRect[1] = puzzle::Trunc(mRoll.GetValue());
    ApplyWindow();
    if (finished) EndRoll();
  }
  return false;
}

void TSlideImageRotator::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  if (mVisible) mImage.Draw(mAlpha);
}

void TSlideImageRotator::LoadResources() {
  TObject::LoadResources();
  mImage.Load(mImage.GetTextureName());
  SetImageIndex(mCurImage);
}

void TSlideImageRotator::FreeResources() {
  TObject::FreeResources();
  mImage.Unload();
}

void TSlideImageRotator::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  mRoll.SaveState(buffer);
  for (int32_t v : mVisRect) buffer.WriteUInt16(static_cast<uint16_t>(v));
  buffer.WriteUInt16(static_cast<uint16_t>(mCurImage));
  buffer.WriteBool(mRotating);
}

bool TSlideImageRotator::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  TValueAnimator roll = mRoll;
  roll.LoadState(buffer);
  int32_t rect[4];
  for (int32_t& v : rect) v = static_cast<int16_t>(buffer.ReadUInt16());
  int32_t current = static_cast<int16_t>(buffer.ReadUInt16());
  bool rotating = buffer.ReadBool();
  // Any index is kept: it is only compared with the combination and counted on by the next
  // roll, which wraps past the pictures.
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("slide_rotator %s: wheel state cut short", mName.c_str());
    return false;
  }
  mRoll = roll;
  for (int i = 0; i < 4; ++i) mVisRect[i] = rect[i];
  mCurImage = current;
  mRotating = rotating;
  ApplyWindow();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Lock

void TCaseLockObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mDelay = XmlGetFloat(element, "delay", 1.0f);
  // Each wheel's index is a decimal integer from the piece's first character: a piece that
  // starts with a blank is not a number and reads 0.
  mCombination = puzzle::ParseDecimalList(XmlGetString(element, "combination", ""));
}

bool TCaseLockObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // The delay is not saved: a state taken does not go on counting it.
  SceneWhenStateTaken([this]() { mDelayTimer.mRunning = false; });
  return true;
}

void TCaseLockObject::OnLoaded() {
  int wheels = 0;
  for (TObject* child : mChildren)
    if (auto* wheel = dynamic_cast<TSlideImageRotator*>(child)) {
      wheel->mListener = this;
      ++wheels;
    }
  if (wheels != static_cast<int>(mCombination.size()))
    SceneDebugLog("case_lock %s: %d wheels but a combination of %d", mName.c_str(), wheels,
                  static_cast<int>(mCombination.size()));
}

bool TCaseLockObject::IsOpen() {
  size_t k = 0;
  for (TObject* child : mChildren) {
    auto* wheel = dynamic_cast<TSlideImageRotator*>(child);
    if (!wheel) continue;
    // A wheel without an entry in the combination never matches.
    if (k >= mCombination.size() || wheel->mCurImage != mCombination[k]) return false;
    ++k;
  }
  return true;
}

void TCaseLockObject::OnSlideRotated() {
  if (!IsOpen()) return;
  RunAfterEventActions(0);
  if (mDelay > 0.0f) mDelayTimer.Start(mDelay);
}

bool TCaseLockObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mDelayTimer.mRunning) {
    mDelayTimer.Update(seconds);
    if (!mDelayTimer.mRunning) RunAfterEventActions(1);
  }
  return false;
}

void TCaseLockObject::Lock() {
  TObject::Lock();
  for (TObject* child : mChildren) child->Lock();
}

void TCaseLockObject::Unlock() {
  mLocked = false;
  for (TObject* child : mChildren) child->Unlock();
}

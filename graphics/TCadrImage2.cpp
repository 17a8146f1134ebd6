/*
 * Plays an animation through separate images by showing one item at a time. LoadFromXml builds the
 * owned items and pushes the shared position, scale and blend mode into each of them. Update steps
 * the current index on a fixed frame time, and Draw draws only that item. The animation's angle is
 * held in mOwnAngle and reaches an item only when Update copies it into the item on show, so a new
 * angle appears only after an Update; Restart must run before anything is drawn.
 */
#include "graphics/TCadrImage2.h"

#include <climits>
#include <cstdint>

#include "app/NumberText.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/TextUtils.h"
#include "app/XmlHelpers.h"

void TCadrImage2Item::LoadFromXml(const TiXmlElement* element) {
  mName = XmlGetString(element, "name", "");
  // A refused name is logged and cleared before it becomes the texture name, so the image never
  // takes that name.
  if (!IsSafeDataName(mName)) {
    GetLog()->Print("image name refused %s", mName.c_str());
    mName.clear();
  }
  mImage.SetTextureName(mName);
  mX = XmlGetInt(element, "x", 0);
  mY = XmlGetInt(element, "y", 0);
}

void TCadrImage2Item::Draw(float alpha) {
  mImage.SetAngle(mAngle);
  // The offsets are added in 64 bits so that two int32 values near their limits cannot overflow
  // before the sum becomes a float.
  mImage.SetPosition(static_cast<float>(int64_t{mX} + mOffsetX), static_cast<float>(int64_t{mY} + mOffsetY),
                     mPosIsCenter);
  mImage.Draw(alpha);
}

TCadrImage2::~TCadrImage2() { ClearAndDeleteAll(mItems); }

void TCadrImage2::Draw(float parentAlpha) {
  if (!mPlaying || mItems.empty()) return;
  if (mCurrentItem < 0 || static_cast<size_t>(mCurrentItem) >= mItems.size()) return;
  mItems[static_cast<size_t>(mCurrentItem)]->Draw(mItemAlpha * parentAlpha);
}

bool TCadrImage2::Update(float seconds) {
  if (!mPlaying) return true;
  mElapsed += seconds;
  // With a frame time of 0.2 and steps of 0.15, for example, the item changes on the second update
  // (elapsed 0.3), and the next count starts again from 0.
  if (mElapsed >= mFrameTime) {
    ++mCurrentItem;
    mElapsed = 0.0f;  // the leftover is dropped
    // Wraps on mItemCount, the count taken at the end of LoadFromXml; with three items, item 2
    // steps back to 0.
    if (mCurrentItem >= mItemCount) mCurrentItem = 0;
  }
  // Without items the time still runs, but there is nothing to turn.
  if (mCurrentItem >= 0 && static_cast<size_t>(mCurrentItem) < mItems.size())
    mItems[static_cast<size_t>(mCurrentItem)]->mAngle = mOwnAngle;
  return false;
}

void TCadrImage2::SetPosition(float x, float y, bool posIsCenter) {
  DrawObject::SetPosition(x, y, posIsCenter);
  for (TCadrImage2Item* item : mItems) {
    item->mOffsetX = TruncateToInt32(x);
    item->mOffsetY = TruncateToInt32(y);
    item->mPosIsCenter = posIsCenter;
  }
}

void TCadrImage2::SetScaleXY(float sx, float sy) {
  DrawObject::SetScaleXY(sx, sy);
  for (TCadrImage2Item* item : mItems) item->mImage.SetScaleXY(sx, sy);
}

void TCadrImage2::Restart() {
  mElapsed = 0.0f;
  mCurrentItem = 0;
  mPlaying = true;
}

void TCadrImage2::LoadFromXml(const TiXmlElement* element, bool loadImages) {
  mFrameTime = XmlGetFloat(element, "time", 0.2f);
  float x = static_cast<float>(XmlGetInt(element, "x", 0));
  float y = static_cast<float>(XmlGetInt(element, "y", 0));
  float scaleX = XmlGetFloat(element, "scalex", 1.0f);
  float scaleY = XmlGetFloat(element, "scaley", 1.0f);
  mItemAlpha = XmlGetFloat(element, "a", 1.0f);
  // Degrees to radians: an angle of 90 becomes about 1.5708.
  mOwnAngle = XmlGetFloat(element, "angle", 0.0f) * 0.017453292f;
  std::vector<const TiXmlElement*> children;
  XmlGetChildren(element, "item", children);
  for (const TiXmlElement* child : children) {
    TCadrImage2Item* item = new TCadrImage2Item();
    item->LoadFromXml(child);
    mItems.push_back(item);
  }
  mItemCount = static_cast<int32_t>(mItems.size());
  if (loadImages) LoadImages();
  // Position, scale and blend mode are set only after the items exist, since each of these setters
  // walks the current item list.
  SetPosition(x, y, false);
  SetScaleXY(scaleX, scaleY);
  SetAdditive(XmlGetBool(element, "additive", false));
}

void TCadrImage2::LoadImages() {
  for (TCadrImage2Item* item : mItems) item->mImage.Load(item->mName);
}

void TCadrImage2::UnloadImages() {
  for (TCadrImage2Item* item : mItems) item->mImage.Unload();
}

void TCadrImage2::SetAdditive(bool additive) {
  for (TCadrImage2Item* item : mItems)
    item->mImage.mRenderParams.mBlendMode = additive ? kBlendAdditive : kBlendAlpha;
}

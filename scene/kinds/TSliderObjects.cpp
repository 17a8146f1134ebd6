/*
 * Sliders whose thumb picture moves along a track by "length" units, standing for a value from 0
 * to 1. LoadFromXml places both pictures at the object's truncated position, and SetValue then
 * moves the thumb to origin + length × value. The plain slider grabs the thumb on a left click
 * that hits it; pointer moves drag it through DragThumb, and the next left click releases it. The
 * drag slider drags only in OnMouseDrag and releases on mouse up. The springed slider starts an
 * animator back to the default value on every release, and Update feeds the animator's value into
 * SetValue. The value is saved as a float, and the springed slider adds its animator's state after
 * it.
 */
#include "scene/kinds/TSliderObjects.h"

#include <tinyxml.h>

#include <cmath>

#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"

namespace {
// A picture named by a description, under the space's folder; a name that leaves the assets
// is logged and gives no picture.
std::string PictureName(const std::string& folder, const std::string& name, const std::string& id) {
  // An empty name gives no picture and logs nothing.
  if (name.empty()) return std::string();
  std::string full = folder + name;
  if (IsSafeDataName(full)) return full;
  SceneDebugLog("slider %s: picture name \"%s\" refused", id.c_str(), full.c_str());
  return std::string();
}

void PlaySlideSound(const std::string& name) {
  if (!name.empty() && !SceneIsSoundPlaying(name)) ScenePlaySound(name);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Slider

void TSliderObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mLength = XmlGetInt(element, "length", 0);
  mSlideSound = XmlGetString(element, "slide_sound", "");
  mTrack.mTextureName = PictureName(folder, XmlGetString(element, "slider", ""), mName);
  mThumb.mTextureName = PictureName(folder, XmlGetString(element, "thumb", ""), mName);
  float x0 = static_cast<float>(TruncCoord(mX));
  float y0 = static_cast<float>(TruncCoord(mY));
  // Both pictures start at the object's point; SetValue below then moves only the thumb along the
  // axis.
  mTrack.SetPosition(x0, y0, true);
  mThumb.SetPosition(x0, y0, true);
  mDefaultValue = XmlGetFloat(element, "def_val", 0.0f);
  mHorizontal = XmlGetBool(element, "horiz", true);
  mDragging = false;
  // Called last because it reads mHorizontal and mLength. A "val" outside 0..1 leaves the value at
  // 0 and the thumb at the origin.
  SetValue(XmlGetFloat(element, "val", 0.0f));
}

void TSliderObject::LoadResources() {
  TObject::LoadResources();
  mTrack.Load(mTrack.mTextureName);
  mThumb.Load(mThumb.mTextureName);
}

void TSliderObject::FreeResources() {
  TObject::FreeResources();
  mTrack.Unload();
  mThumb.Unload();
}

void TSliderObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  // Parent alpha is ignored: the base and both pictures always draw at full alpha.
  TObject::Draw(1.0f);
  if (!mVisible) return;
  mTrack.Draw(1.0f);
  mThumb.Draw(1.0f);
}

void TSliderObject::PlaceThumb(int64_t along) {
  float x0 = static_cast<float>(TruncCoord(mX));
  float y0 = static_cast<float>(TruncCoord(mY));
  if (mHorizontal)
    mThumb.SetPosition(static_cast<float>(along), y0, true);
  else
    mThumb.SetPosition(x0, static_cast<float>(along), true);
}

void TSliderObject::SetValue(float value) {
  // Not-a-number fails both comparisons, so it is refused too.
  if (!(value >= 0.0f && value <= 1.0f)) return;
  mValue = value;
  // Both parts are whole int32 coordinates: their sum (past the int32 range with a long track
  // far along the axis) is taken whole, and the thumb's position holds it as near as it can.
  int64_t origin = mHorizontal ? TruncCoord(mX) : TruncCoord(mY);
  // Example: mX 100, length 200, value 0.25 gives origin 100 and t 50, so the thumb sits at 150.
  int64_t t = TruncCoord(static_cast<float>(mLength) * value);
  PlaceThumb(origin + t);
}

void TSliderObject::Reset() {
  if (!mDragging) SetValue(mDefaultValue);
}

bool TSliderObject::PictureHit(StaticImage& image, int32_t x, int32_t y) {
  RefPtr<TTexture> texture = image.GetTexture();
  // No texture or a zero scale gives no hit, so the divisions below never divide by zero.
  if (!texture || image.mScaleX == 0.0f || image.mScaleY == 0.0f) return false;
  double left = image.mX - texture->GetWidth() * 0.5 * image.mScaleX;
  double top = image.mY - texture->GetHeight() * 0.5 * image.mScaleY;
  double lx = (x - left) / image.mScaleX;
  double ly = (y - top) / image.mScaleY;
  // This keeps the int conversion in range; points left of or above the picture miss.
  if (!(lx >= 0.0 && ly >= 0.0 && lx < 2147483647.0 && ly < 2147483647.0)) return false;
  // The picture is placed by its centre. Example: a width of 40, scale 2 and centre x 100 give
  // left 60, so x 70 tests local column 5 against alpha 63.
  return image.IsOpaqueAt(static_cast<int>(lx), static_cast<int>(ly), 63);
}

bool TSliderObject::HitTest(int32_t x, int32_t y, bool respectLock) {
  if (TObject::HitTest(x, y, respectLock)) return true;
  return PictureHit(mTrack, x, y) || PictureHit(mThumb, x, y);
}

bool TSliderObject::OnClick(const TObjectMouseEvent& event) {
  // The common click always runs first, and its result is what is returned.
  bool r = TObject::OnClick(event);
  if (event.mButton == 1) {
    if (PictureHit(mThumb, event.mX, event.mY) && !mDragging && !mLocked) {
      mDragging = true;
      float along = mHorizontal ? mThumb.GetX() : mThumb.GetY();
      // Pointer minus thumb centre, so the thumb keeps its place under the pointer. Example: thumb
      // at 150 and a click at 155 give an offset of 5.
      int64_t offset = static_cast<int64_t>(mHorizontal ? event.mX : event.mY) - TruncCoord(along);
      mGrabOffset = static_cast<int32_t>(offset);
      return r;
    }
    // Any other left click ends a grab, including a click on the thumb while it is held.
    mDragging = false;
  }
  return r;
}

void TSliderObject::DragThumb(const TObjectMouseEvent& event) {
  if (!mDragging) return;
  // The sound starts on each move while dragging, unless it is already playing.
  PlaySlideSound(mSlideSound);
  int64_t p = static_cast<int64_t>(mHorizontal ? event.mX : event.mY) - mGrabOffset;
  int64_t origin = mHorizontal ? TruncCoord(mX) : TruncCoord(mY);
  // Example: origin 100 and length 200. A pointer at 185 with offset 5 gives p = 180, so the value
  // is 80/200 = 0.4; p = 320 pins the value to 1.
  if (p > origin + mLength) {
    SetValue(1.0f);
  } else if (p < origin) {
    SetValue(0.0f);
  } else if (mLength != 0) {
    // (A length of 0 leaves the value where it is: no division by it.)
    mValue = static_cast<float>(p - origin) / static_cast<float>(mLength);
    // The thumb goes to p itself rather than to a position recomputed from the rounded value.
    PlaceThumb(p);
  }
}

bool TSliderObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  bool r = TObject::OnMouseMove(event, handled);
  DragThumb(event);
  return r;
}

void TSliderObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteFloat(mValue);
}

bool TSliderObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  float value = buffer.ReadFloat();
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("slider %s: saved state cut short", mName.c_str());
    return false;
  }
  // A saved value outside 0..1 is ignored, but the restore still succeeds.
  SetValue(value);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Drag slider

bool TDragSliderObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  // Plain moves do not drag here; only OnMouseDrag does.
  return TObject::OnMouseMove(event, handled);
}

bool TDragSliderObject::OnMouseDrag(const TObjectMouseEvent& event) {
  if (!mDragging) return false;
  bool handled = false;
  bool r = TObject::OnMouseMove(event, handled);
  DragThumb(event);
  return r;
}

bool TDragSliderObject::OnMouseUp(const TObjectMouseEvent& event) {
  if (!mDragging) return false;
  // With a grab under way, OnClick clears it for a left button.
  return OnClick(event);
}

// ---------------------------------------------------------------------------------------------
// Springed slider

TSpringedObject::TSpringedObject() { mSpring.mFinishWhenEqual = true; }

void TSpringedObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TDragSliderObject::LoadFromXml(element, folder);
  mSpringTime = XmlGetFloat(element, "time", 0.1f);
}

bool TSpringedObject::OnMouseUp(const TObjectMouseEvent& event) {
  // The spring starts on every release, grabbed or not. The absolute value makes a negative "time"
  // count as positive.
  bool r = mDragging ? OnClick(event) : false;
  mSpring.Start(mValue, mDefaultValue, std::fabs(mSpringTime), true);
  return r;
}

bool TSpringedObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mSpring.IsRunning()) {
    mSpring.Update(seconds);
    SetValue(mSpring.GetValue());
  }
  // Always reports false, whatever the spring did.
  return false;
}

void TSpringedObject::SaveState(TBaseBuffer& buffer) {
  TSliderObject::SaveState(buffer);
  mSpring.SaveState(buffer);
}

bool TSpringedObject::RestoreState(TBaseBuffer& buffer) {
  if (!TSliderObject::RestoreState(buffer)) return false;
  // The animator's saved state is 24 bytes, so a shorter rest is refused before it is read.
  if (buffer.Remaining() < 24) {
    SceneDebugLog("springedobj %s: saved spring cut short", mName.c_str());
    return false;
  }
  mSpring.LoadState(buffer);
  return !buffer.ReadPastEnd();
}

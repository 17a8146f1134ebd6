// Sliders: a track picture and a thumb that travels "length" design units along it, to the
// right ("horiz", the default) or downward. The thumb's place is the value, 0..1.
//
// - TSliderObject ("slider"): a click on the thumb grabs it, moving the pointer drags it, the
//   next click lets it go.
// - TDragSliderObject ("dragslider"): press on the thumb, drag, release.
// - TSpringedObject ("springedobj"): a drag slider whose thumb runs back to "def_val" over
//   "time" seconds (0.1) whenever the button is released.
//
// Saved after the common block: the value in thousandths (int32); the springed slider then its
// spring animator (24 bytes). The grab is not saved.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"
#include "scene/TObject.h"

class TSliderObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  void Reset() override;
  int32_t GetType() override { return 35; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  bool HitTest(int32_t x, int32_t y, bool respectLock) override;
  bool IsDynamic() override { return true; }

  // Values outside 0..1 (and not-a-number) are ignored.
  void SetValue(float value);
  float GetValue() const { return mValue; }
  bool IsGrabbed() const { return mDragging; }

  std::string mSlideSound;
  int32_t mGrabOffset = 0;
  int32_t mLength = 0;
  float mValue = 0.0f;
  float mDefaultValue = 0.0f;
  bool mDragging = false;
  bool mHorizontal = true;
  StaticImage mTrack;
  StaticImage mThumb;

 protected:
  // The drag step shared by the plain slider's moves and the drag slider's drags.
  void DragThumb(const TObjectMouseEvent& event);
  // The alpha test of a picture placed by its centre, at a design point.
  static bool PictureHit(StaticImage& image, int32_t x, int32_t y);
  // The thumb's centre to a whole coordinate along the axis (as near as a float position holds
  // it); the other coordinate is the object's, truncated.
  void PlaceThumb(int64_t along);
};

class TDragSliderObject : public TSliderObject {
 public:
  int32_t GetType() override { return 36; }
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool OnMouseDrag(const TObjectMouseEvent& event) override;
};

class TSpringedObject : public TDragSliderObject {
 public:
  TSpringedObject();
  bool Update(float seconds) override;
  int32_t GetType() override { return 37; }
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;

  TValueAnimator mSpring;
  float mSpringTime = 0.1f;
};

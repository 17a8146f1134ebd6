// TBaseSlider: the horizontal slider, a bar with a thumb the player drags; its position runs
// from 0 to 1 and reaches the slider listener as a value (the position mapped onto the range
// minValue..maxValue, or the position itself when the two are equal).
//
// The track is the part of the bar from mInset to width - mInset; the thumb's centre stands at
// mInset + trunc(track length x position). A press on the thumb starts a drag; a press elsewhere
// puts the thumb under the pointer. Drags follow the pointer until the release, which reports
// the value twice: OnSliderChange, then OnSliderRelease. The slider plays no sounds, tells no
// window listener and forwards nothing to its parent.
#pragma once

#include <cstdint>

#include "graphics/StaticImage.h"
#include "widgets/TMyWindow.h"

class TBaseSliderListener;
class TUIBaseSlider;

class TBaseSlider : public TMyWindow {
 public:
  // With a parent, the slider becomes its last child.
  explicit TBaseSlider(TMyWindowContainer* parent);
  ~TBaseSlider() override;

  void DrawContent() override;
  void OnMouseDown(TMouseEvent* event) override;
  void OnMouseMove(TMouseEvent* event) override;
  void OnMouseUp(TMouseEvent* event) override;
  void OnMouseDrag(TMouseEvent* event) override;
  void OnMouseLeave() override;
  using TMyWindow::SetPosition;
  // Moves the thumb to the position clamped into 0..1, without telling the listener.
  virtual void SetPosition(float position);

  // Id, name, position (as given, not clamped), offsets, pictures, place (no alignment); the
  // size is the bar picture's. A null description changes nothing.
  void Setup(const TUIBaseSlider* box);
  float GetValue() const;
  int32_t GetTrackLength();
  // Whether the local x lies on the thumb as it is drawn.
  bool IsOnThumb(int32_t x);

  TBaseSliderListener* mListener = nullptr;  // not owned
  float mPosition = 0.0f;
  int32_t mBarYOffset = 0;
  int32_t mInset = 0;
  int32_t mThumbYOffset = 0;
  StaticImage mBar;
  StaticImage mThumb;
  bool mDragging = false;
  float mMinValue = 0.0f;
  float mMaxValue = 0.0f;
  int32_t mThumbWidth = 0;
  int32_t mThumbHeight = 0;

 private:
  // trunc(track length x position), saturated to the int range.
  int32_t GetThumbOffset();
  // Follows the pointer; false when the track has no length to follow.
  bool PositionFromX(int32_t x, float* position);
};

TBaseSlider* CreateBaseSlider(const TUIBaseSlider* box, TMyWindowContainer* parent);

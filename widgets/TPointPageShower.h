// TPointPageShower: a row of page dots, one per page, spread evenly across the widget; the dot
// of the current page is drawn in its highlighted form. The dot picture holds two frames of
// equal width side by side: the ordinary dot on the left, the current dot on the right.
// Clicking a dot makes its page current unless the owner's TPointPageShowerListener refuses;
// the window listener hears of every release on a dot either way.
//
// The owner sets mCount, resizes mPoints to it and calls ArrangePoints whenever its number of
// pages changes, and writes mCurrent when the page changes by other means than a click.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/StaticImage.h"
#include "widgets/TMyWindow.h"

class TUIMyButton;

class TPointPageShowerListener {
 public:
  // Asked when a dot is clicked; false keeps the current dot.
  virtual bool AllowPageChange() { return true; }

 protected:
  ~TPointPageShowerListener() = default;
};

// A dot's centre in the shower's own coordinates; the other two words stay 0.
struct TPagePoint {
  int32_t x = 0;
  int32_t y = 0;
  int32_t reserved0 = 0;
  int32_t reserved1 = 0;
};

class TPointPageShower : public TMyWindow {
 public:
  // With a parent, the shower becomes its last child.
  explicit TPointPageShower(TMyWindowContainer* parent);
  ~TPointPageShower() override;

  bool Update(float seconds) override;
  void DrawContent() override;
  void OnMouseMove(TMouseEvent* event) override;
  void OnMouseUp(TMouseEvent* event) override;

  // The dot picture, alignment, place and size (a size of 0 takes the whole picture's and is
  // written back into the description), id, name, sounds and switches of a button description.
  // A null description changes nothing.
  void InitFromDescription(TUIMyButton* box);
  // Spreads the dots evenly across the width, centred, at half the height.
  void ArrangePoints();
  // The index of the dot under the event's point (own coordinates), -1 when none.
  int32_t FindPointAt(const TMouseEvent* event);
  int32_t GetFrameWidth() const;
  int32_t GetFrameHeight() const;

  TPointPageShowerListener* mListener = nullptr;  // not owned
  StaticImage mDotImage;
  int32_t mCurrent = 0;
  uint32_t mCount = 0;
  std::vector<TPagePoint> mPoints;

 private:
  // The dots that both the count and the list hold.
  size_t GetUsableCount() const;
};

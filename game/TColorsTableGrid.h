// TColorsTableGrid: the colour table beside the picture. It lays out one swatch per puzzle
// colour in four columns, shows them a page (the frame's height) at a time, picks a swatch on
// a release, slides between pages on a drag or a wheel step, marks complete colours and moves
// the selection on to the next colour that is not complete.
//
// The owner (the game board) places and sizes the grid, writes the press point and clears
// mDragging on every press, sets mDragging on every drag inside the frame, and forwards
// releases, drags (ScrollTo) and wheel steps (ScrollPages). The grid tells it of selections and
// completed colours through TColorTableListener.
#pragma once

#include <cstdint>
#include <vector>

#include "game/TColorsTableItem.h"
#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"

struct TMouseEvent;

class TColorTableListener {
 public:
  virtual ~TColorTableListener() = default;
  // The player picked the swatch of colour `index`, or the table moved the selection to it.
  virtual void OnColourSelected(int index) { (void)index; }
  // The selected colour `index` has just been found complete.
  virtual void OnColourCompleted(int index) { (void)index; }
};

class TColorsTableGrid : public DrawObject {
 public:
  TColorsTableGrid();
  ~TColorsTableGrid() override;
  TColorsTableGrid(const TColorsTableGrid&) = delete;
  TColorsTableGrid& operator=(const TColorsTableGrid&) = delete;

  void Draw(float alpha) override;
  // Slides towards the page chosen last, then advances every item's pulse.
  bool Update(float seconds) override;

  // One item per colour, page 0, no scroll. Palette entries beyond `count` are not used; items
  // beyond the palette keep white.
  void Build(const std::vector<TRgbaF>& palette, int count);
  // True when the release picked a swatch; after a drag it only slides to a page.
  bool OnMouseUp(const TMouseEvent& event);
  // One mark per colour; a missing mark counts as not complete.
  void UpdateCompleteMarks(const std::vector<bool>& marks);
  // Every item's scroll offset.
  void ScrollTo(int offset);
  // -1 for the wheel turned up, +1 for down.
  void ScrollPages(int delta);

  float GetScrollOffset() const { return mDrawOffsetY; }
  int GetItemCount() const { return static_cast<int>(mItems.size()); }
  // The selected item's colour number, or -1.
  int GetSelectedIndex() const;

  TColorTableListener* mListener = nullptr;  // not owned
  std::vector<TColorsTableItem> mItems;
  int32_t mPageCount = 1;
  int32_t mPage = 0;
  int32_t mPressX = 0;
  int32_t mPressY = 0;
  int32_t mItemWidth = 0;
  int32_t mItemHeight = 0;
  bool mDragging = false;
  TValueAnimator mScroll;
  int32_t mRowsPerPage = 0;
  int32_t mColumns = 4;
  int32_t mRowGap = 2;
  int32_t mColumnGap = 2;
  StaticImage mBackImage;
  int32_t mBackOffsetX = 0;
  int32_t mBackOffsetY = 0;
  // The scroll offset of all items (0 or negative) is the grid's vertical drawing offset.

 private:
  void SlideTo(float from);
  // Selects the item, deselects every other one.
  void SelectOnly(size_t chosen);
};

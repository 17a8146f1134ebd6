/*
 * Lays out one swatch item per colour in a fixed column grid, shows it a frame's height at a time
 * and slides between pages with an animator. Build sets the layout; the owner then feeds releases,
 * wheel steps and completion marks. Each path ends either in SelectOnly and a listener call or in
 * SlideTo. Update copies the animator's value into the one vertical offset every item shares, and
 * Draw clips the items to the frame.
 */
#include "game/TColorsTableGrid.h"

#include <SDL.h>

#include <algorithm>

#include "graphics/RenderContext.h"
#include "widgets/WindowEvents.h"

namespace {
// Seconds a page slide takes in SlideTo.
const float kSlideSeconds = 0.2f;
}

TColorsTableGrid::TColorsTableGrid() {
  mBackImage.Load("textures/gui/gamescreen/colortableback");
  mScroll.SetValue(0.0f);
}

TColorsTableGrid::~TColorsTableGrid() = default;

void TColorsTableGrid::Build(const std::vector<TRgbaF>& palette, int count) {
  mItems.clear();
  mPageCount = 1;
  mPage = 0;
  mScroll.SetValue(0.0f);
  mDrawOffsetY = 0.0f;
  if (count <= 0) return;

  mItems.resize(static_cast<size_t>(count));
  // Sizes come from the first item, since every item loads the same swatch texture.
  mItemWidth = mItems[0].GetWidth();
  mItemHeight = mItems[0].GetHeight();
  // Without a swatch texture, or with a frame lower than one swatch, the table still gets one
  // row per page: there is nothing sensible to divide by zero.
  const int itemHeight = std::max(1, mItemHeight);
  mRowsPerPage = std::max(1, GetHeight() / itemHeight);
  const int perPage = mColumns * mRowsPerPage;
  // For 10 colours, 4 columns and 2 rows a page: (10 / 4) / 2 = 1 full page, and 10 % 8 = 2 left
  // over add a second, giving 2 pages.
  mPageCount = (count / mColumns) / mRowsPerPage + (count % perPage > 0 ? 1 : 0);

  for (size_t i = 0; i < mItems.size(); ++i) {
    TColorsTableItem& item = mItems[i];
    if (i < palette.size()) item.SetColour(palette[i]);
    item.mIndex = static_cast<int32_t>(i);
    const int column = static_cast<int>(i) % mColumns;
    const int row = static_cast<int>(i) / mColumns;
    // Positions are absolute, from the grid's origin at this moment, so Build must run after the
    // owner places the grid; rows past the frame are reached only through the scroll offset.
    item.SetPosition(mX + static_cast<float>((mColumnGap + mItemWidth) * column),
                     mY + static_cast<float>((mRowGap + mItemHeight) * row), false);
    item.mDrawOffsetY = 0.0f;
  }
}

int TColorsTableGrid::GetSelectedIndex() const {
  for (const TColorsTableItem& item : mItems)
    if (item.mSelected) return item.mIndex;
  return -1;
}

void TColorsTableGrid::SelectOnly(size_t chosen) {
  for (size_t i = 0; i < mItems.size(); ++i)
    if (i != chosen) mItems[i].Deselect();
  mItems[chosen].Select();
}

void TColorsTableGrid::SlideTo(float from) {
  // Slides from the given offset to minus one frame height per page, so page 2 of a frame 300 high
  // ends at -600.
  mScroll.Start(from, -static_cast<float>(GetHeight()) * static_cast<float>(mPage), kSlideSeconds, true);
}

bool TColorsTableGrid::OnMouseUp(const TMouseEvent& event) {
  if (mDragging) {
    const float moved = mDrawOffsetY + static_cast<float>(mPressY - event.y);
    // The moved offset is the current offset plus how far the release lies above the press; items
    // jump there before the slide starts.
    ScrollTo(static_cast<int>(moved));
    // A drag is measured in screen units per row of a page, so a drag of one page's rows in
    // units already turns the page.
    mPage += (event.y - mPressY) / std::max(1, mRowsPerPage);
    // Clamped to the real pages, so the slide never passes the first or last page.
    mPage = std::max(0, std::min(mPage, mPageCount - 1));
    SlideTo(moved);
    return false;
  }
  // The search starts at the first item of the current page; items on earlier pages are never hit,
  // even if their scrolled bounds contain the point.
  const size_t first = static_cast<size_t>(mColumns) * static_cast<size_t>(std::max(1, mRowsPerPage)) *
                       static_cast<size_t>(mPage);
  for (size_t i = first; i < mItems.size(); ++i) {
    TColorsTableItem& item = mItems[i];
    if (!item.mVisible || !item.Contains(event.x, event.y)) continue;
    // A release on the selected or a complete swatch does not stop the search; later items are
    // still tried.
    if (item.mSelected || item.mComplete) continue;
    SelectOnly(i);
    if (mListener) mListener->OnColourSelected(item.mIndex);
    return true;
  }
  return false;
}

void TColorsTableGrid::UpdateCompleteMarks(const std::vector<bool>& marks) {
  // Holds the last selected item found complete; the listener hears of each one.
  int completed = -1;
  for (size_t i = 0; i < mItems.size(); ++i) {
    TColorsTableItem& item = mItems[i];
    item.mComplete = i < marks.size() && marks[i];
    if (item.mSelected && item.mComplete) {
      completed = static_cast<int>(i);
      if (mListener) mListener->OnColourCompleted(static_cast<int>(i));
    }
  }
  if (completed < 0) return;

  auto pickable = [this](size_t i) { return !mItems[i].mSelected && !mItems[i].mComplete; };
  size_t next = mItems.size();
  // The next pickable item after the completed one, then wrapping from the start: with 5 items, 2
  // just completed and 3 and 4 complete, the selection moves to 0.
  for (size_t i = static_cast<size_t>(completed) + 1; i < mItems.size() && next == mItems.size(); ++i)
    if (pickable(i)) next = i;
  for (size_t i = 0; i < mItems.size() && next == mItems.size(); ++i)
    if (pickable(i)) next = i;
  if (next == mItems.size()) return;  // every other colour is complete: the last one stays selected
  SelectOnly(next);
  if (mListener) mListener->OnColourSelected(static_cast<int>(next));
}

void TColorsTableGrid::ScrollTo(int offset) {
  // This leaves mDrawOffsetY as it was; only Update writes it, from the animator.
  for (TColorsTableItem& item : mItems) item.mDrawOffsetY = static_cast<float>(offset);
}

void TColorsTableGrid::ScrollPages(int delta) {
  mPage = std::max(0, std::min(mPage + delta, mPageCount - 1));
  // The slide starts from the last animated offset, so a wheel step during a slide goes on from
  // where that slide stands.
  SlideTo(mDrawOffsetY);
}

bool TColorsTableGrid::Update(float seconds) {
  if (mScroll.IsRunning()) {
    mScroll.Update(seconds);
    mDrawOffsetY = mScroll.GetValue();
    ScrollTo(static_cast<int>(mDrawOffsetY));
  }
  for (TColorsTableItem& item : mItems) item.Update(seconds);
  return false;
}

void TColorsTableGrid::Draw(float alpha) {
  // The background is placed again each frame from the grid's origin, so it follows the grid when
  // the grid moves.
  mBackImage.SetPosition(mX + static_cast<float>(mBackOffsetX), mY + static_cast<float>(mBackOffsetY), false);
  mBackImage.Draw(alpha);

  SDL_Renderer* renderer = GetSdlRenderer();
  if (!renderer) return;
  // The renderer's earlier clip is saved and put back after the items are drawn; if there was
  // none, clipping is switched off again.
  SDL_Rect previous = {0, 0, 0, 0};
  const bool hadClip = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
  if (hadClip) SDL_RenderGetClipRect(renderer, &previous);
  SDL_Rect clip = {static_cast<int>(mX), static_cast<int>(mY), GetWidth(), GetHeight()};
  SDL_RenderSetClipRect(renderer, &clip);
  for (TColorsTableItem& item : mItems) item.Draw(alpha);
  SDL_RenderSetClipRect(renderer, hadClip ? &previous : nullptr);
}

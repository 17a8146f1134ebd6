#include "scene/kinds/TLabyrinthObject.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/kinds/PuzzleSupport.h"

void TLabyrinthObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  int32_t rows = XmlGetInt(element, "rows", 0);
  int32_t cols = XmlGetInt(element, "cols", 0);
  // A negative side is no grid: the labyrinth has no cells and starts no rolls. A side of 0 is a
  // grid of no cells, whatever the other side says. Any other size is kept: a click finds its
  // cell and a roll its walls without walking the grid.
  if (rows < 0 || cols < 0) {
    SceneDebugLog("labyrinth %s: grid %d x %d refused (a negative side); no rolls", mName.c_str(), rows,
                  cols);
    rows = cols = 0;
  }
  mRows = rows;
  mCols = cols;
  mWalls.clear();
  mX0 = mY0 = mCellWidth = mCellHeight = 0;
  mBallName = XmlGetString(element, "ballobj", "");
  mPlayable = false;

  const TiXmlElement* rect = element ? element->FirstChildElement("rect") : nullptr;
  const TiXmlElement* desc = rect ? rect->NextSiblingElement("map_desc") : nullptr;
  if (!rect || !desc) {
    SceneDebugLog("labyrinth %s: no \"rect\" and \"map_desc\"; no rolls", mName.c_str());
    mRows = mCols = 0;
    return;
  }
  mCellWidth = XmlGetInt(rect, "width", 0);
  mCellHeight = XmlGetInt(rect, "height", 0);
  mX0 = puzzle::Trunc(GetX());
  mY0 = puzzle::Trunc(GetY());
  mRow = XmlGetInt(desc, "start_i", 0);
  mCol = XmlGetInt(desc, "start_j", 0);
  mEndRow = XmlGetInt(desc, "end_i", 0);
  mEndCol = XmlGetInt(desc, "end_j", 0);
  int32_t row = 0;
  for (const TiXmlElement* map = desc->FirstChildElement("map"); map;
       map = map->NextSiblingElement("map"), ++row) {
    if (row >= mRows) {
      SceneDebugLog("labyrinth %s: map rows beyond %d ignored", mName.c_str(), mRows);
      break;
    }
    std::vector<std::string> entries = puzzle::Split(XmlGetString(map, "row", ""), ' ');
    for (size_t col = 0; col < entries.size() && col < static_cast<size_t>(mCols); ++col)
      if (puzzle::ParseAtoi(entries[col]) == 1)
        mWalls.push_back(int64_t{row} * mCols + static_cast<int64_t>(col));
  }
  mPlayable = IsInGrid(mRow, mCol);
  if (!mPlayable)
    SceneDebugLog("labyrinth %s: start cell %d,%d outside the grid; no rolls", mName.c_str(), mRow, mCol);
}

TObject* TLabyrinthObject::Ball() {
  if (!mBall) mBall = FindChild(mBallName);
  return mBall;
}

bool TLabyrinthObject::IsWall(int32_t row, int32_t col) const {
  return std::binary_search(mWalls.begin(), mWalls.end(), int64_t{row} * mCols + col);
}

TLabyrinthObject::TCellRect TLabyrinthObject::CellRect(int32_t row, int32_t col) const {
  // Cells far along a long grid of wide cells end at the edge of the coordinate range.
  auto place = [](int32_t origin, int32_t index, int32_t size) {
    return static_cast<int32_t>(
        std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, origin + int64_t{index} * size)));
  };
  TCellRect cell;
  cell.mX = place(mX0, col, mCellWidth);
  cell.mY = place(mY0, row, mCellHeight);
  cell.mW = mCellWidth;
  cell.mH = mCellHeight;
  return cell;
}

void TLabyrinthObject::CellCentre(int32_t row, int32_t col, int32_t& x, int32_t& y) const {
  const TCellRect cell = CellRect(row, col);
  x = cell.mX + cell.mW / 2;
  y = cell.mY + cell.mH / 2;
}

bool TLabyrinthObject::IsPathFree(int32_t row, int32_t col) const {
  if (!mPlayable || !IsInGrid(row, col) || IsWall(row, col)) return false;
  // The cells from the target toward the ball, the ball's own cell left out, hold no wall. The
  // walls are sorted by index, so those of the span lie together between its first and last
  // index: only the walls the description marks there are looked at.
  const auto spanHasWall = [this](int64_t first, int64_t last, int64_t stride) {
    auto it = std::lower_bound(mWalls.begin(), mWalls.end(), first);
    for (; it != mWalls.end() && *it <= last; ++it)
      if ((*it - first) % stride == 0) return true;
    return false;
  };
  if (row == mRow) {
    if (col == mCol) return false;
    const int64_t base = int64_t{row} * mCols;
    const int64_t from = col < mCol ? col : int64_t{mCol} + 1;
    const int64_t to = col < mCol ? int64_t{mCol} - 1 : col;
    return !spanHasWall(base + from, base + to, 1);
  }
  if (col == mCol) {
    const int64_t from = row < mRow ? row : int64_t{mRow} + 1;
    const int64_t to = row < mRow ? int64_t{mRow} - 1 : row;
    return !spanHasWall(from * mCols + col, to * mCols + col, mCols);
  }
  return false;
}

bool TLabyrinthObject::HitCell(int64_t x, int64_t y, int32_t& row, int32_t& col) const {
  // A cell is [x, x + width) by [y, y + height): cells of no or negative size are never hit,
  // and cells of a positive size do not overlap, so at most one is.
  if (mCellWidth <= 0 || mCellHeight <= 0 || x < mX0 || y < mY0) return false;
  const int64_t c = (x - mX0) / mCellWidth;
  const int64_t r = (y - mY0) / mCellHeight;
  if (c >= mCols || r >= mRows) return false;
  row = static_cast<int32_t>(r);
  col = static_cast<int32_t>(c);
  return true;
}

void TLabyrinthObject::RollTo(int32_t row, int32_t col) {
  int32_t distance = std::max(std::abs(row - mRow), std::abs(col - mCol));
  int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
  CellCentre(mRow, mCol, fromX, fromY);
  CellCentre(row, col, toX, toY);
  mMover.Start(static_cast<float>(fromX), static_cast<float>(fromY), static_cast<float>(toX),
               static_cast<float>(toY), static_cast<float>(distance) * 0.1f, 0.0f, 0, false);
  mRow = row;
  mCol = col;
  if (TObject* ball = Ball()) ball->ActivateDefault();
}

bool TLabyrinthObject::OnClick(const TObjectMouseEvent& event) {
  if (mLocked) return false;
  if (event.mButton != 1) return TObject::OnClick(event);
  // Without a ball, or without a start cell in the grid, nothing rolls.
  if (mPlayable && Ball()) {
    int32_t r = 0, c = 0;
    if (HitCell(event.mX, event.mY, r, c)) {
      if (IsPathFree(r, c)) {
        RollTo(r, c);
        if (GetRootSpace())
          PlaySoundThroughSpace("move");
        else if (!mSound.empty())
          ScenePlaySound(mSound);
        mNeedTool = false;
        return TObject::OnClick(event);
      }
      ScenePlaySound("need_tool");
      mNeedTool = true;
    }
  }
  return TObject::OnClick(event);
}

bool TLabyrinthObject::Update(float seconds) {
  TObject::Update(seconds);
  if (!mMover.mRunning) return false;
  bool ended = mMover.Update(seconds);
  TObject* ball = Ball();
  if (ball)
    ball->SetPos(static_cast<float>(puzzle::Trunc(mMover.mCurrentX)),
                 static_cast<float>(puzzle::Trunc(mMover.mCurrentY)), true);
  if (ended) {
    if (ball) ball->DeactivateDefault();
    if (mRow == mEndRow && mCol == mEndCol) {
      mDone = true;
      RunAfterEventActions(0);
    }
  }
  return false;
}

void TLabyrinthObject::LoadResources() {
  // The ball is a descendant: the common step loads it with the other children.
  TObject::LoadResources();
  Ball();
}

void TLabyrinthObject::OnShow() {
  TObject::OnShow();
  TObject* ball = Ball();
  if (ball && mPlayable) {
    int32_t x = 0, y = 0;
    CellCentre(mRow, mCol, x, y);
    ball->SetPos(static_cast<float>(x), static_cast<float>(y), true);
  }
}

std::string TLabyrinthObject::GetHintText(const TObjectMouseEvent& event) {
  (void)event;
  if (mNeedTool && !mHints.empty()) return mHints.front();
  return std::string();
}

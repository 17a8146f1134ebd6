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
  // A negative size is no grid; a grid past kMaxCells cells would make every click walk cells
  // that only a number in the file made up. Either is refused whole: the labyrinth has no cells
  // and starts no rolls. A side of 0 is a grid of no cells, whatever the other side says.
  if (rows < 0 || cols < 0 || int64_t{rows} * cols > kMaxCells) {
    SceneDebugLog("labyrinth %s: grid %d x %d refused (a negative side, or more than %d cells); no rolls",
                  mName.c_str(), rows, cols, kMaxCells);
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
      if (puzzle::ParseInt(entries[col]) == 1)
        mWalls.push_back(static_cast<int32_t>(int64_t{row} * mCols + static_cast<int64_t>(col)));
  }
  mPlayable = IsInGrid(mRow, mCol);
  if (!mPlayable)
    SceneDebugLog("labyrinth %s: start cell %d,%d outside the grid; no rolls", mName.c_str(), mRow, mCol);
}

TObject* TLabyrinthObject::Ball() {
  if (!mBall && !mBallName.empty()) mBall = FindChild(mBallName);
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
  if (row == mRow) {
    if (col == mCol) return false;
    int32_t step = col < mCol ? 1 : -1;
    for (int32_t c = col; c != mCol; c += step)
      if (IsWall(row, c)) return false;
    return true;
  }
  if (col == mCol) {
    int32_t step = row < mRow ? 1 : -1;
    for (int32_t r = row; r != mRow; r += step)
      if (IsWall(r, col)) return false;
    return true;
  }
  return false;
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
    // A playable grid has a cell, so neither side is 0, and at most kMaxCells of them.
    for (int32_t r = 0; r < mRows; ++r) {
      for (int32_t c = 0; c < mCols; ++c) {
        const TCellRect cell = CellRect(r, c);
        int64_t x = event.mX, y = event.mY;
        if (!(cell.mX <= x && x < int64_t{cell.mX} + cell.mW && cell.mY <= y &&
              y < int64_t{cell.mY} + cell.mH))
          continue;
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

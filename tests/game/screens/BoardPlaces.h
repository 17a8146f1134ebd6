// Where a player clicks on the game board: a cell's centre, a swatch's centre, and the cells of
// one colour, in design coordinates. Shared by the tests that play levels through real input.
#pragma once

#include <vector>

#include "game/TBoardMahjong.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"

namespace boardplaces {

struct Point {
  int x = 0;
  int y = 0;
};

inline Point CellCentre(const TPaintByNumber& picture, const TPaintByNumberItem* cell) {
  const float unit = picture.mZoom * static_cast<float>(picture.mCellSize);
  return Point{picture.mOriginX + static_cast<int>((cell->mColumn + 0.5f) * unit),
               picture.mOriginY + static_cast<int>((cell->mRow + 0.5f) * unit)};
}

inline Point SwatchCentre(TBoardMahjong* board, int colour) {
  TColorsTableItem& item = board->mColourTable.mItems[static_cast<size_t>(colour)];
  return Point{static_cast<int>(item.GetX()) + item.GetWidth() / 2,
               static_cast<int>(item.GetY()) + item.GetHeight() / 2};
}

// The visible cells of a colour, row by row.
inline std::vector<TPaintByNumberItem*> CellsOf(TPaintByNumber& picture, int colour) {
  std::vector<TPaintByNumberItem*> cells;
  for (auto& row : picture.mRows)
    for (TPaintByNumberItem* cell : row)
      if (cell->IsVisible() && cell->mRightColour == colour) cells.push_back(cell);
  return cells;
}

}  // namespace boardplaces

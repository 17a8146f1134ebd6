// "labyrinth_object" TLabyrinthObject (26): a grid of cells, some of them walls, over which a
// child ball object rolls. A left click on a free cell in the ball's row or column with no wall
// in between rolls the ball there (0.1 s per cell, the sound "move"); any other cell plays
// "need_tool". Each roll that ends on the goal cell marks the object complete and runs its
// index-0 actions.
//
// Description: "rows", "cols" (neither negative), "ballobj" (the ball's id among the
// descendants); the first "rect" child ("width", "height": one cell); the next "map_desc"
// sibling ("start_i", "start_j", "end_i", "end_j", and one "map" child per row whose "row" is a
// blank-separated list, 1 = wall). Without "rect" and "map_desc", or with the start cell
// outside the grid, the labyrinth starts no rolls. A start cell on a wall is left like any
// other (only the cells the ball rolls over and onto must be free). Nothing of its own is
// saved.
#pragma once

#include <string>
#include <vector>

#include "graphics/TLineMover.h"
#include "scene/TObject.h"

class TLabyrinthObject : public TObject {
 public:
  struct TCellRect {
    int32_t mX = 0, mY = 0, mW = 0, mH = 0;
  };

  bool Update(float seconds) override;
  int32_t GetType() override { return 26; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnShow() override;
  // While the last click asked for a blocked roll: the first "hint" entry; otherwise empty.
  std::string GetHintText(const TObjectMouseEvent& event) override;

  bool IsPathFree(int32_t row, int32_t col) const;
  void RollTo(int32_t row, int32_t col);
  bool IsInGrid(int32_t row, int32_t col) const { return row >= 0 && row < mRows && col >= 0 && col < mCols; }
  // Both for a cell of the grid only.
  bool IsWall(int32_t row, int32_t col) const;
  TCellRect CellRect(int32_t row, int32_t col) const;
  TObject* Ball();

  // The sides as read: a grid with one side 0 has no cells, however long the other.
  int32_t mRows = 0, mCols = 0;
  // The grids cost what the description spells out, not what its numbers say: a cell's
  // rectangle follows from the layout, and the walls are the cells the "map" rows mark, kept
  // in order (row by row, column by column) as indexes row x cols + column.
  int32_t mX0 = 0, mY0 = 0;
  int32_t mCellWidth = 0, mCellHeight = 0;
  std::vector<int64_t> mWalls;
  int32_t mRow = 0, mCol = 0;
  int32_t mEndRow = 0, mEndCol = 0;
  std::string mBallName;
  TObject* mBall = nullptr;  // not owned: a descendant
  TLineMover mMover;
  bool mNeedTool = false;
  bool mPlayable = false;  // a grid, and a start cell inside it

 private:
  // The cell whose rectangle holds the point, or false; a cell that starts beyond the 32-bit
  // coordinates is never hit.
  bool HitCell(int64_t x, int64_t y, int32_t& row, int32_t& col) const;
  void CellCentre(int32_t row, int32_t col, int32_t& x, int32_t& y) const;
};

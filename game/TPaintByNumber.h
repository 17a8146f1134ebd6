// The puzzle picture: a level's paletted image turned into numbered cells that the player
// paints. It draws itself zoomed and panned inside a view rectangle, turns pointer strokes
// into painted cells, mistakes and area fills, keeps one complete mark per colour, and saves
// the player's progress after every stroke to "user:<user key>/<image title>.dat":
//
//   int32 mistakes (little-endian) | rows x columns bytes, row by row: each cell's shown
//   colour (255 = unpainted)
//
// A progress file that is too short, or names a colour the picture does not have, is logged
// and ignored: the picture then starts unpainted. Its mistake count is kept as stored (a count
// below zero too); counting on stops at the largest count the file can hold.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "game/TCellChanges.h"
#include "game/TPaintByNumberItem.h"
#include "graphics/StaticImage.h"
#include "graphics/TTexture.h"
#include "widgets/WindowEvents.h"

// The board's side of the picture.
class TPaintByNumberListener {
 public:
  virtual ~TPaintByNumberListener() = default;
  // A stroke ended by a release counted `count` (> 0) mistakes; cell is under the release
  // point, or null.
  virtual void OnMistakes(TPaintByNumberItem* cell, int count) = 0;
  // A release ended a stroke that was not a pan.
  virtual void OnStrokeDone() = 0;
  // A dragged stroke has just repainted the cell.
  virtual void OnCellPainted(TPaintByNumberItem* cell) = 0;
  // An area fill repainted at least one cell.
  virtual void OnAreaFilled() = 0;
};

// The cells of a picture, row by row, in one block that never moves: a big picture makes a
// million of them, which one by one from the heap would cost an allocation and its overhead
// each, and which fresh from the system cost a page fault for every few dozen.
class TCellBlock {
 public:
  TCellBlock() = default;
  TCellBlock(const TCellBlock&) = delete;
  TCellBlock& operator=(const TCellBlock&) = delete;
  ~TCellBlock() { Clear(); }

  // Room for `count` cells, the cells held before gone; throws std::bad_alloc when there is none.
  void Reserve(size_t count);
  // Makes the next cell in the room reserved; the room must not be full.
  TPaintByNumberItem& Add(TPaintByNumber* picture, int rightColour, int row, int column, int cellSize);
  TPaintByNumberItem* Data() { return mCells; }
  size_t Size() const { return mSize; }
  // Destroys the cells and gives the block back.
  void Clear();

 private:
  TPaintByNumberItem* mCells = nullptr;
  size_t mSize = 0;
  size_t mCapacity = 0;
};

struct TPaintRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

class TPaintByNumber {
 public:
  enum { kStrokeIdle = 0, kStrokePanning = 1, kStrokePainting = 2 };
  enum { kButtonNone = 0, kButtonLeft = 1, kButtonRight = 2 };

  TPaintByNumber();
  TPaintByNumber(const TPaintByNumber&) = delete;
  TPaintByNumber& operator=(const TPaintByNumber&) = delete;
  virtual ~TPaintByNumber();

  // Pointer input: the record's position (design coordinates) and buttons (1 left, 2 right,
  // 0 none). Always false.
  virtual bool OnMouseDown(const TMouseEvent& event);
  virtual bool OnMouseMove(const TMouseEvent& event);
  virtual bool OnMouseDrag(const TMouseEvent& event);
  virtual bool OnMouseUp(const TMouseEvent& event);
  // A press on the picture that its owner let go without a stroke: its release still ends one.
  void OnPressLetGo();
  virtual bool OnDoubleClick(const TMouseEvent& event);

  // Builds the cells of a level picture and loads the player's progress for it. The owner
  // sets mViewRect first and calls UpdateCompleteMarks after.
  void Build(int cellSize, const std::string& levelImagePath, const std::string& userKey);
  // Build from picture data already in memory: width x height palette indices, row by row.
  void BuildFromPixels(int cellSize, const std::string& levelImagePath, const std::string& userKey, int width,
                       int height, const std::vector<TRgbaF>& palette, const std::vector<uint8_t>& indices);

  void Draw(float fade);
  // Draws only the cells of rows firstRow..lastRow and columns firstColumn..lastColumn
  // (bounded to the picture), exactly as Draw draws them.
  void DrawCells(float fade, int firstRow, int lastRow, int firstColumn, int lastColumn);
  // Where the top edge of a row, or the left edge of a column, lands on the screen in design
  // units at the current zoom and pan (after UpdateOrigin); the edge past the last row or
  // column is the picture's bottom or right edge.
  float RowEdgeOnScreen(int row) const;
  float ColumnEdgeOnScreen(int column) const;
  // How far, in picture units, a cell's drawing (its number glyph) reaches past its sides.
  float CellReachX() const;
  float CellReachY() const;
  // How far the numbers have faded in (and the grey shades out) at the current zoom; not
  // bounded to 0..1.
  float NumberFade(float fade) const { return fade * mZoom / std::max(0.1f, mMaxZoom - mMinZoom); }
  // Renders the whole picture flat into a new render-target texture that replaces target's.
  void RenderToTexture(StaticImage& target, int width, int height);

  void UpdateCompleteMarks();
  // True when every colour is complete, also when there are none (only white cells); false for
  // a picture without cells.
  bool IsComplete() const;
  int CountCompleteColours() const;
  void SelectColour(int colour);
  void ResetView();
  void SetPanFromNavigator(float fx, float fy);
  // The cell under a screen point (also outside the view rectangle), or null.
  TPaintByNumberItem* CellAt(const TMouseEvent& event) const { return CellAt(event.x, event.y); }
  TPaintByNumberItem* CellAt(int x, int y) const;

  int GetRowCount() const { return static_cast<int>(mRows.size()); }
  int GetColumnCount() const { return mRows.empty() ? 0 : static_cast<int>(mRows[0].size()); }
  TPaintByNumberItem* GetCell(int row, int column) const;
  bool HasCells() const { return !mRows.empty() && !mRows[0].empty(); }
  // Writes the progress file now; false when it could not be written.
  bool SaveProgress() const;
  // Recomputes the picture origin for the current zoom (Draw does it every frame).
  void UpdateOrigin();

  StaticImage mPictureImage;  // never drawn: the level's palette and pixel indices
  StaticImage mNumbersImage;  // one 40 x 20 glyph row per colour number
  StaticImage mFrameImage;
  StaticImage mPaintedFillImage;
  StaticImage mUnpaintedFillImage;
  float mZoom = 1.0f;
  float mMaxZoom = 3.0f;
  float mMinZoom = 0.1f;
  float mFitZoom = 1.0f;
  // Row 0 is the top row; the cells themselves live in mCells.
  std::vector<std::vector<TPaintByNumberItem*>> mRows;
  std::vector<TRgbaF> mPalette;
  std::vector<TRgbaF> mShadePalette;
  std::vector<float> mLightness;
  int mSelectedColour = 1;
  int mMistakes = 0;
  int mStrokeMistakes = 0;
  // The cell the current stroke is on (none before its first cell and off the picture): a mistake
  // is counted as the stroke enters a wrong cell, so the mistakes measure the player and not the
  // rate of the mouse's events. Compared only, never followed.
  const TPaintByNumberItem* mStrokeCell = nullptr;
  int mColourCount = 0;
  int mOriginX = 0;
  int mOriginY = 0;
  int mPressX = 0;
  int mPressY = 0;
  int mDragX = 0;
  int mDragY = 0;
  int mPanX = 0;
  int mPanY = 0;
  // The press point was set by a press the picture had, in a stroke still held. A drag that
  // began elsewhere (a press on a button, or one a tip kept from the picture) reaches the picture
  // only as moves and a release: measured from no press, it would throw the picture away, so it
  // pans nothing.
  bool mPressSeen = false;
  // The press held was on the game screen: the picture had it (beside a tip too, which hands it
  // on), or the board let it go (the wait after the focus returns). A stroke without such a press
  // (it went to a tip's button, box or text, or to a panel widget) paints and judges nothing.
  bool mPressOnScreen = false;
  std::string mProgressPath;
  std::vector<bool> mCompleteMarks;
  TPaintRect mViewRect;
  int mStrokeState = kStrokeIdle;
  TPaintByNumberListener* mListener = nullptr;  // not owned
  int mCellSize = 0;
  // Every change of what a cell shows. Code that changes a cell's shown colour, number, highlight
  // or visibility notes it here (NoteCellChanged, or NoteAll for many): the view's cache follows
  // the cells by this log alone.
  TCellChanges mCellChanges;
  void NoteCellChanged(const TPaintByNumberItem* cell);
  TCellBlock mCells;
  // While Draw runs: the fraction of a picture unit that the cells add to the drawing offset.
  float mDrawRemainderX = 0.0f;
  float mDrawRemainderY = 0.0f;

 private:
  // Where the picture's left and top edges fall, in picture units, at the current zoom and pan;
  // the drawing offset is their whole part.
  float ExactOffsetX() const;
  float ExactOffsetY() const;
  int DrawOffsetX() const;
  int DrawOffsetY() const;
  void DeleteCells();
  bool InView(int x, int y) const;
  // Counts a mistake when the selected colour is not the cell's number and the stroke has not
  // counted the cell yet, then paints the cell when it is visible and not correct; true when it
  // was painted.
  bool JudgeAndPaint(TPaintByNumberItem* cell);
  // One mistake more for the picture and the stroke.
  void CountMistake();
  int FillArea(TPaintByNumberItem* start);
  void LoadProgress();
  // Draws every visible cell flat at the given scale into the current render target.
  void DrawFlatCells(float scale);
  // Whether the bytes are this picture's progress exactly as SaveProgress writes it: a count and
  // one byte for every cell, naming only colours the picture has (a link in the progress file's
  // place is saved through only to such a file).
  bool IsProgressOfThisPicture(const std::vector<uint8_t>& data) const;
  int PictureWidth() const { return mCellSize * GetColumnCount(); }
  int PictureHeight() const { return mCellSize * GetRowCount(); }
};

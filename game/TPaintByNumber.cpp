#include "game/TPaintByNumber.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "app/DisplayState.h"
#include "app/FrameSignature.h"
#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/TRenderer.h"
#include "app/platform/LargeBlock.h"
#include "app/platform/TLog.h"
#include "app/TextUtils.h"
#include "game/TPaintByNumberItem.h"
#include "graphics/RenderContext.h"
#include "graphics/TRenderOrigin.h"

namespace {

// Zoom limits every picture starts from; a picture that fits larger raises the maximum.
const float kMaxZoom = 3.0f;
const float kMinZoom = 0.1f;

// trunc toward zero of a float that may be far outside the int range.
int TruncToInt(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483520.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

bool IsWhite(const TRgbaF& c) { return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f; }

}  // namespace

void TCellBlock::Reserve(size_t count) {
  Clear();
  if (count == 0) return;
  if (count > std::numeric_limits<size_t>::max() / sizeof(TPaintByNumberItem)) throw std::bad_alloc();
  void* block = sys::AllocateLargeBlock(count * sizeof(TPaintByNumberItem));
  if (!block) throw std::bad_alloc();
  mCells = static_cast<TPaintByNumberItem*>(block);
  mCapacity = count;
}

TPaintByNumberItem& TCellBlock::Add(TPaintByNumber* picture, int rightColour, int row, int column,
                                    int cellSize) {
  TPaintByNumberItem* cell =
      new (mCells + mSize) TPaintByNumberItem(picture, rightColour, row, column, cellSize);
  ++mSize;
  return *cell;
}

void TCellBlock::Clear() {
  for (size_t i = mSize; i > 0; --i) mCells[i - 1].~TPaintByNumberItem();
  sys::FreeLargeBlock(mCells, mCapacity * sizeof(TPaintByNumberItem));
  mCells = nullptr;
  mSize = mCapacity = 0;
}

TPaintByNumber::TPaintByNumber() { mNumbersImage.Load("textures/tilesets/basenumbers20"); }

TPaintByNumber::~TPaintByNumber() { DeleteCells(); }

void TPaintByNumber::DeleteCells() {
  mRows.clear();
  mStrokeCell = nullptr;
  mCells.Clear();
  mCellChanges.NoteAll();
}

TPaintByNumberItem* TPaintByNumber::GetCell(int row, int column) const {
  if (row < 0 || row >= GetRowCount() || column < 0) return nullptr;
  const auto& cells = mRows[static_cast<size_t>(row)];
  if (static_cast<size_t>(column) >= cells.size()) return nullptr;
  return cells[static_cast<size_t>(column)];
}

void TPaintByNumber::Build(int cellSize, const std::string& levelImagePath, const std::string& userKey) {
  mPictureImage.LoadMasked(levelImagePath);
  RefPtr<TTexture> texture = mPictureImage.GetTexture();
  std::vector<TRgbaF> palette;
  std::vector<uint8_t> indices;
  int width = 0;
  int height = 0;
  if (texture && texture->GetSdlTexture()) {
    palette = texture->GetPalette();
    indices = texture->GetPixelBytes();
    width = static_cast<int>(texture->GetWidth());
    height = static_cast<int>(texture->GetHeight());
  }
  if (width > 0 && height > 0 && indices.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    GetLog()->Print("picture %s has no palette indices", levelImagePath.c_str());
    width = height = 0;
  }
  BuildFromPixels(cellSize, levelImagePath, userKey, width, height, palette, indices);
}

void TPaintByNumber::BuildFromPixels(int cellSize, const std::string& levelImagePath,
                                     const std::string& userKey, int width, int height,
                                     const std::vector<TRgbaF>& palette,
                                     const std::vector<uint8_t>& indices) {
  mMaxZoom = kMaxZoom;
  mMinZoom = kMinZoom;
  mPressX = mPressY = mDragX = mDragY = mPanX = mPanY = 0;
  mPressSeen = mPressOnScreen = false;
  mStrokeState = kStrokeIdle;
  mCellSize = cellSize;
  mFrameImage.Load(StringFormat("textures/scuare%d", cellSize));
  mPaintedFillImage.Load(StringFormat("textures/scuare%dwhite", cellSize));
  mUnpaintedFillImage.Load(StringFormat("textures/scuare%dwhite", cellSize));
  mMistakes = 0;
  // Every picture keeps its progress, an empty file title too ("levels/.png" gives
  // "user:5/.dat"); the name read from data is checked where the file is read and written.
  mProgressPath = "user:" + userKey + "/" + ExtractFileTitle(levelImagePath) + ".dat";

  mPalette = palette;
  mShadePalette = palette;
  mLightness.clear();
  mColourCount = 0;
  DeleteCells();

  if (width < 0 || height < 0) width = height = 0;
  size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (indices.size() < pixelCount) width = height = 0;

  // The palette indices in use must run from 0 to count - 1 inside the palette: the colour
  // tables are indexed by them.
  bool used[256] = {};
  int distinct = 0;
  int highest = -1;
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
    int index = indices[i];
    if (!used[index]) {
      used[index] = true;
      ++distinct;
    }
    highest = std::max(highest, index);
  }
  if (highest >= distinct || highest >= static_cast<int>(palette.size())) {
    if (highest >= static_cast<int>(palette.size()))
      GetLog()->Print("picture %s uses palette index %d beyond its palette of %d entries",
                      levelImagePath.c_str(), highest, static_cast<int>(palette.size()));
    else
      GetLog()->Print("picture %s uses palette index %d beyond its %d colours", levelImagePath.c_str(),
                      highest, distinct);
    width = height = 0;
    distinct = 0;
    mPalette.clear();
    mShadePalette.clear();
  }

  int whiteIndex = -1;
  try {
    const size_t columns = static_cast<size_t>(width);
    mCells.Reserve(columns * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        const int index = indices[static_cast<size_t>(row) * columns + static_cast<size_t>(column)];
        TPaintByNumberItem& cell = mCells.Add(this, index, row, column, cellSize);
        if (IsWhite(mPalette[static_cast<size_t>(index)])) {
          cell.SetVisible(false);
          whiteIndex = index;
        }
      }
    // The rows point into the block, which stays where it is until the cells are deleted.
    mRows.resize(static_cast<size_t>(height));
    for (size_t row = 0; row < mRows.size(); ++row) {
      auto& cells = mRows[row];
      cells.resize(columns);
      TPaintByNumberItem* first = mCells.Data() + row * columns;
      for (size_t column = 0; column < columns; ++column) cells[column] = first + column;
    }
  } catch (const std::bad_alloc&) {
    // A picture too large for the memory left builds no cells rather than ending the game.
    GetLog()->Print("picture %s: no memory for its %d x %d cells", levelImagePath.c_str(), width, height);
    DeleteCells();
    whiteIndex = -1;
    distinct = 0;
    mPalette.clear();
    mShadePalette.clear();
  }
  mColourCount = distinct;

  // White leaves the puzzle: the last colour takes its number, and the white cells keep that
  // number while they stay invisible.
  if (whiteIndex >= 0) {
    int last = mColourCount - 1;
    mPalette[static_cast<size_t>(whiteIndex)] = mPalette[static_cast<size_t>(last)];
    if (last != whiteIndex)
      for (auto& cells : mRows)
        for (TPaintByNumberItem* cell : cells)
          if (cell->mRightColour == last) cell->mRightColour = whiteIndex;
    mColourCount -= 1;
  }

  if (mColourCount > 0) {
    int q = 195 / mColourCount;
    for (int i = 0; i < mColourCount; ++i) {
      float g = static_cast<float>(60 + i * q) / 255.0f;
      mShadePalette[static_cast<size_t>(i)] = TRgbaF{g, g, g, 1.0f};
    }
  }
  for (int i = 0; i < mColourCount; ++i) {
    const TRgbaF& c = mPalette[static_cast<size_t>(i)];
    mLightness.push_back((std::min({c.r, c.g, c.b}) + std::max({c.r, c.g, c.b})) * 0.5f);
  }

  if (!HasCells()) {
    // Nothing to fit: a picture without cells shows nothing and takes no stroke.
    mZoom = mFitZoom = 1.0f;
  } else {
    float fitW = static_cast<float>(mViewRect.w) / static_cast<float>(cellSize * width);
    float fitH = static_cast<float>(mViewRect.h) / static_cast<float>(cellSize * height);
    float fit = std::min(fitW, fitH);
    mMaxZoom = std::max(kMaxZoom, fit);
    mMinZoom = std::max(kMinZoom, 0.5f * std::min(kMaxZoom, fit));
    // A picture that fits only below the least zoom would grow on a step out: it goes no
    // smaller than it fits instead.
    if (fit > 0.0f && fit < kMinZoom) mMinZoom = fit;
    // An empty view rectangle must not leave a zoom of 0 for the pointer maths to divide by.
    if (!(fit > 0.0f)) fit = mMinZoom;
    mZoom = fit;
    mFitZoom = fit;
  }

  if (!mProgressPath.empty() && HasCells()) {
    // A folder, a pipe or a link to neither in the progress file's place holds no progress; it
    // goes aside so that the first stroke's save lands. A link to a file is the player's own
    // arrangement and is read through.
    if (IsNonRegularAt(mProgressPath))
      MoveAsideNonRegular(mProgressPath);
    else if (FileExists(mProgressPath) || IsUnreadableAt(mProgressPath))
      LoadProgress();
  }
  // New cells: none of them shows what the cells before showed.
  mCellChanges.NoteAll();
  SelectColour(0);
  UpdateOrigin();
}

// A progress file that cannot be this picture's (too short, or naming a colour it lacks) is
// kept aside before the first stroke saves over it: the player's painting may still be in it.
void TPaintByNumber::LoadProgress() {
  TBufferBin buffer;
  if (!buffer.LoadFromFile(mProgressPath, false, 0)) {
    GetLog()->Print("progress %s cannot be read", mProgressPath.c_str());
    return;
  }
  size_t cells = static_cast<size_t>(GetRowCount()) * static_cast<size_t>(GetColumnCount());
  const std::vector<uint8_t>& data = buffer.Data();
  if (data.size() < 4 + cells) {
    GetLog()->Print("progress %s is too short; the picture starts afresh", mProgressPath.c_str());
    MoveAsideDamaged(mProgressPath);
    return;
  }
  for (size_t i = 0; i < cells; ++i) {
    int shown = data[4 + i];
    if (shown != TPaintByNumberItem::kUnpainted && shown >= mColourCount) {
      GetLog()->Print("progress %s names colour %d of %d; the picture starts afresh", mProgressPath.c_str(),
                      shown, mColourCount);
      MoveAsideDamaged(mProgressPath);
      return;
    }
  }
  // As stored, whatever its sign: CountMistake does not count past the largest.
  mMistakes = buffer.ReadInt32();
  size_t i = 4;
  for (auto& row : mRows)
    for (TPaintByNumberItem* cell : row) cell->mShownColour = data[i++];
  mCellChanges.NoteAll();
}

void TPaintByNumber::NoteCellChanged(const TPaintByNumberItem* cell) {
  mCellChanges.Note(cell->mRow * GetColumnCount() + cell->mColumn);
}

bool TPaintByNumber::SaveProgress() const {
  if (mProgressPath.empty()) return false;
  TBufferBin buffer;
  buffer.WriteInt32(mMistakes);
  for (const auto& row : mRows)
    for (const TPaintByNumberItem* cell : row) buffer.WriteByte(static_cast<uint8_t>(cell->mShownColour));
  // Progress has no check value: a link in its place is written through only to a file that
  // reads as this picture's progress.
  return buffer.SaveToFile(mProgressPath, false, 0, [this](const std::vector<uint8_t>& data) {
    return IsProgressOfThisPicture(data);
  });
}

bool TPaintByNumber::IsProgressOfThisPicture(const std::vector<uint8_t>& data) const {
  // Exactly what SaveProgress writes: a file that only starts like progress (a disk image led by
  // zero bytes) is the player's, not this picture's.
  const size_t cells = static_cast<size_t>(GetRowCount()) * static_cast<size_t>(GetColumnCount());
  if (data.size() != 4 + cells) return false;
  for (size_t i = 0; i < cells; ++i) {
    const int shown = data[4 + i];
    if (shown != TPaintByNumberItem::kUnpainted && shown >= mColourCount) return false;
  }
  return true;
}

void TPaintByNumber::UpdateOrigin() {
  mOriginX = mViewRect.x + mViewRect.w / 2 - TruncToInt(static_cast<float>(PictureWidth()) * mZoom * 0.5f);
  mOriginY = mViewRect.y + mViewRect.h / 2 - TruncToInt(static_cast<float>(PictureHeight()) * mZoom * 0.5f);
}

TPaintByNumberItem* TPaintByNumber::CellAt(int x, int y) const {
  if (!HasCells() || !(mZoom > 0.0f) || mCellSize <= 0) return nullptr;
  int px = TruncToInt(static_cast<float>(x - mOriginX) / mZoom);
  int py = TruncToInt(static_cast<float>(y - mOriginY) / mZoom);
  // Subtracting in 64 bits: a far point and a large pan must not overflow.
  long long cx = static_cast<long long>(px) - mPanX;
  long long cy = static_cast<long long>(py) - mPanY;
  if (cx < 0 || cy < 0) return nullptr;
  long long column = cx / mCellSize;
  long long row = cy / mCellSize;
  if (row >= GetRowCount() || column >= GetColumnCount()) return nullptr;
  return mRows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

bool TPaintByNumber::InView(int x, int y) const {
  return x >= mViewRect.x && x < mViewRect.x + mViewRect.w && y >= mViewRect.y &&
         y < mViewRect.y + mViewRect.h;
}

bool TPaintByNumber::JudgeAndPaint(TPaintByNumberItem* cell) {
  // A mistake each time the stroke enters a wrong cell: staying on it is one pass, however many
  // pointer events it takes; leaving and coming back is another.
  if (cell != mStrokeCell) {
    mStrokeCell = cell;
    if (mSelectedColour != cell->mRightColour) CountMistake();
  }
  if (!cell->IsVisible() || cell->IsCorrect()) return false;
  if (cell->mShownColour != mSelectedColour) {
    cell->mShownColour = mSelectedColour;
    NoteCellChanged(cell);
  }
  return true;
}

void TPaintByNumber::CountMistake() {
  // The file's signed 32 bits hold the count: it stays at their largest rather than wrap.
  if (mMistakes < std::numeric_limits<int32_t>::max()) ++mMistakes;
  ++mStrokeMistakes;
}

bool TPaintByNumber::OnMouseDown(const TMouseEvent& event) {
  mStrokeMistakes = 0;
  mStrokeCell = nullptr;
  mPressX = event.x;
  mPressY = event.y;
  mPressSeen = mPressOnScreen = true;
  mStrokeState = kStrokeIdle;
  mDragX = mDragY = 0;
  return false;
}

void TPaintByNumber::OnPressLetGo() { mPressOnScreen = true; }

bool TPaintByNumber::OnMouseMove(const TMouseEvent& event) {
  const int x = event.x;
  const int y = event.y;
  const int buttons = event.buttons;
  if (!HasCells()) return false;
  // With no button held, any press the picture had is over, though its release went elsewhere
  // (a swatch takes the release of a click on it).
  if (buttons == kButtonNone) mPressSeen = mPressOnScreen = false;
  if (buttons == kButtonRight && mStrokeState == kStrokeIdle) mStrokeState = kStrokePanning;
  if (mStrokeState == kStrokePanning && buttons != kButtonNone && mPressSeen && mZoom > 0.0f) {
    mDragX = TruncToInt(static_cast<float>(x - mPressX) / mZoom);
    mDragY = TruncToInt(static_cast<float>(y - mPressY) / mZoom);
  }
  // Only a stroke pressed on the game screen paints: the moves of a press that went to a tip's
  // button, box or text, or to a panel widget, cross the picture without touching it.
  if (buttons == kButtonLeft && mStrokeState != kStrokePanning && mPressOnScreen) {
    TPaintByNumberItem* cell = InView(x, y) ? CellAt(x, y) : nullptr;
    if (!cell) {
      mStrokeCell = nullptr;
      return false;
    }
    bool painted = JudgeAndPaint(cell);
    mStrokeState = kStrokePainting;
    // A wrong cell already showing the selected colour is painted and reported again.
    if (painted && mListener) mListener->OnCellPainted(cell);
  }
  return false;
}

bool TPaintByNumber::OnMouseDrag(const TMouseEvent&) { return false; }

bool TPaintByNumber::OnMouseUp(const TMouseEvent& event) {
  const int x = event.x;
  const int y = event.y;
  if (!HasCells()) return false;
  // Only a stroke pressed on the game screen ends here. The release of a press that went
  // elsewhere (a tip's skip button, box or text, a panel widget) judges and paints nothing.
  if (mStrokeState != kStrokePanning && mPressOnScreen) {
    TPaintByNumberItem* cell = CellAt(x, y);
    if (cell && InView(x, y)) JudgeAndPaint(cell);
    SaveProgress();
    UpdateCompleteMarks();
    if (mListener && mStrokeMistakes > 0) mListener->OnMistakes(cell, mStrokeMistakes);
    if (mListener) mListener->OnStrokeDone();
  }
  mPanX += mDragX;
  mPanY += mDragY;
  mPressX = mPressY = mDragX = mDragY = 0;
  mPressSeen = mPressOnScreen = false;
  mStrokeState = kStrokeIdle;
  mStrokeCell = nullptr;
  return false;
}

bool TPaintByNumber::OnDoubleClick(const TMouseEvent& event) {
  if (event.buttons != kButtonLeft) return false;
  TPaintByNumberItem* start = CellAt(event.x, event.y);
  if (!start) return false;
  mStrokeMistakes = 0;
  int filled = FillArea(start);
  SaveProgress();
  if (filled >= 1) {
    UpdateCompleteMarks();
    if (mListener) mListener->OnAreaFilled();
  }
  return false;
}

int TPaintByNumber::FillArea(TPaintByNumberItem* start) {
  for (auto& row : mRows)
    for (TPaintByNumberItem* cell : row) cell->mVisited = 0;
  const int colour = start->mRightColour;
  const int rows = GetRowCount();
  const int columns = GetColumnCount();
  const bool wrong = colour != mSelectedColour;
  // An explicit stack instead of recursion: a large one-colour area would overflow the call
  // stack. The cells set are those of the depth-first fill: every cell connected to the start
  // through cells of its number, the start itself only when it has such a neighbour.
  std::vector<TPaintByNumberItem*> pending;
  pending.push_back(start);
  int filled = 0;
  while (!pending.empty()) {
    TPaintByNumberItem* cell = pending.back();
    pending.pop_back();
    const int neighbours[4][2] = {{cell->mRow - 1, cell->mColumn},
                                  {cell->mRow + 1, cell->mColumn},
                                  {cell->mRow, cell->mColumn - 1},
                                  {cell->mRow, cell->mColumn + 1}};
    for (const auto& at : neighbours) {
      if (at[0] < 0 || at[0] >= rows || at[1] < 0 || at[1] >= columns) continue;
      TPaintByNumberItem* next = mRows[static_cast<size_t>(at[0])][static_cast<size_t>(at[1])];
      if (next->mVisited || next->mRightColour != colour) continue;
      next->mVisited = 1;
      if (wrong) CountMistake();
      if (next->mShownColour != mSelectedColour) {
        next->mShownColour = mSelectedColour;
        NoteCellChanged(next);
      }
      ++filled;
      pending.push_back(next);
    }
  }
  return filled;
}

void TPaintByNumber::UpdateCompleteMarks() {
  mCompleteMarks.assign(static_cast<size_t>(std::max(0, mColourCount)), true);
  for (const auto& row : mRows)
    for (const TPaintByNumberItem* cell : row)
      if (cell->mVisible && !cell->IsCorrect() && cell->mRightColour < mColourCount)
        mCompleteMarks[static_cast<size_t>(cell->mRightColour)] = false;
}

bool TPaintByNumber::IsComplete() const {
  // A picture without cells could not be read: it is never complete. One whose cells are all
  // white has no colours, and nothing left to paint: it is complete.
  if (!HasCells()) return false;
  for (bool mark : mCompleteMarks)
    if (!mark) return false;
  return true;
}

int TPaintByNumber::CountCompleteColours() const {
  return static_cast<int>(std::count(mCompleteMarks.begin(), mCompleteMarks.end(), true));
}

void TPaintByNumber::SelectColour(int colour) {
  mSelectedColour = colour;
  for (auto& row : mRows)
    for (TPaintByNumberItem* cell : row) {
      const uint8_t highlighted = cell->mRightColour == colour ? 1 : 0;
      if (cell->mHighlighted == highlighted) continue;
      cell->mHighlighted = highlighted;
      NoteCellChanged(cell);
    }
}

void TPaintByNumber::ResetView() {
  mZoom = mFitZoom;
  mPressX = mPressY = mDragX = mDragY = mPanX = mPanY = 0;
  // The press point is gone: a drag still held pans no more.
  mPressSeen = false;
}

void TPaintByNumber::SetPanFromNavigator(float fx, float fy) {
  mPanX = TruncToInt(static_cast<float>(TruncToInt(static_cast<float>(PictureWidth()) * 0.5f)) *
                     ((fx - 0.5f) * 2.0f));
  mPanY = TruncToInt(static_cast<float>(TruncToInt(static_cast<float>(PictureHeight()) * 0.5f)) *
                     ((fy - 0.5f) * 2.0f));
}

void TPaintByNumber::Draw(float fade) {
  const int all = std::numeric_limits<int>::max();
  DrawCells(fade, 0, all, 0, all);
}

float TPaintByNumber::ExactOffsetX() const {
  return static_cast<float>(mPanX + mDragX) + static_cast<float>(mOriginX) / mZoom;
}

float TPaintByNumber::ExactOffsetY() const {
  return static_cast<float>(mPanY + mDragY) + static_cast<float>(mOriginY) / mZoom;
}

int TPaintByNumber::DrawOffsetX() const { return TruncToInt(ExactOffsetX()); }

int TPaintByNumber::DrawOffsetY() const { return TruncToInt(ExactOffsetY()); }

float TPaintByNumber::RowEdgeOnScreen(int row) const {
  // Summed as DrawCell and the image place a cell, so the edge matches the drawn pixels.
  const float offset = static_cast<float>(DrawOffsetY());
  return (static_cast<float>(row * mCellSize) + (ExactOffsetY() - offset) + offset) * mZoom;
}

float TPaintByNumber::ColumnEdgeOnScreen(int column) const {
  // Summed as DrawCell and the image place a cell, so the edge matches the drawn pixels.
  const float offset = static_cast<float>(DrawOffsetX());
  return (static_cast<float>(column * mCellSize) + (ExactOffsetX() - offset) + offset) * mZoom;
}

float TPaintByNumber::CellReachX() const {
  return std::max(0.0f, static_cast<float>(TPaintByNumberItem::kGlyphWidth - mCellSize) * 0.5f + 1.0f);
}

float TPaintByNumber::CellReachY() const {
  return std::max(0.0f, static_cast<float>(TPaintByNumberItem::kGlyphHeight - mCellSize) * 0.5f + 1.0f);
}

void TPaintByNumber::DrawCells(float fade, int drawFirstRow, int drawLastRow, int drawFirstColumn,
                               int drawLastColumn) {
  SDL_Renderer* renderer = GetSdlRenderer();
  if (!renderer) return;
  UpdateOrigin();
  if (!HasCells() || !(mZoom > 0.0f) || mViewRect.w <= 0 || mViewRect.h <= 0) return;
  // The clip is set under the screen scale, so it stays on the view rectangle while the zoomed
  // scale is in force.
  SDL_Rect clip = {mViewRect.x, mViewRect.y, mViewRect.w, mViewRect.h};
  SetDesignClipRect(renderer, &clip);
  TDisplayState& display = GetDisplayState();
  display.mDrawOffsetX = DrawOffsetX();
  display.mDrawOffsetY = DrawOffsetY();
  // The drawing offset holds whole picture units only; the cells carry the rest, so the picture
  // lands on its origin (centred in the view, where the pointer finds its cells) rather than up
  // to a unit above and left of it, cut by the view's edge.
  mDrawRemainderX = ExactOffsetX() - static_cast<float>(display.mDrawOffsetX);
  mDrawRemainderY = ExactOffsetY() - static_cast<float>(display.mDrawOffsetY);
  SetRenderOrigin(0.0f, 0.0f, mZoom, mZoom);

  float t = NumberFade(fade);
  // Only the cells that can show in the view rectangle are drawn; the clip cuts the rest.
  const float left = static_cast<float>(mViewRect.x) / mZoom - static_cast<float>(display.mDrawOffsetX);
  const float top = static_cast<float>(mViewRect.y) / mZoom - static_cast<float>(display.mDrawOffsetY);
  const float right = left + static_cast<float>(mViewRect.w) / mZoom;
  const float bottom = top + static_cast<float>(mViewRect.h) / mZoom;
  const float reach = static_cast<float>(mCellSize) + 40.0f;  // a number glyph overhangs its cell
  int firstColumn = std::max(0, TruncToInt((left - reach) / static_cast<float>(mCellSize)));
  int lastColumn =
      std::min(GetColumnCount() - 1, TruncToInt((right + reach) / static_cast<float>(mCellSize)));
  int firstRow = std::max(0, TruncToInt((top - reach) / static_cast<float>(mCellSize)));
  int lastRow = std::min(GetRowCount() - 1, TruncToInt((bottom + reach) / static_cast<float>(mCellSize)));
  firstRow = std::max(firstRow, drawFirstRow);
  lastRow = std::min(lastRow, drawLastRow);
  firstColumn = std::max(firstColumn, drawFirstColumn);
  lastColumn = std::min(lastColumn, drawLastColumn);
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column) {
      TPaintByNumberItem* cell = mRows[static_cast<size_t>(row)][static_cast<size_t>(column)];
      if (cell->IsVisible()) cell->DrawCell(t);
    }

  mDrawRemainderX = mDrawRemainderY = 0.0f;
  display.mDrawOffsetX = 0;
  display.mDrawOffsetY = 0;
  ResetRenderOrigin();
  SDL_RenderSetClipRect(renderer, nullptr);
}

void TPaintByNumber::RenderToTexture(StaticImage& target, int width, int height) {
  SDL_Renderer* renderer = GetSdlRenderer();
  if (!renderer || width <= 0 || height <= 0) {
    target.SetTexture(RefPtr<TTexture>());
    return;
  }
  // A target with an alpha channel, so that what is not a cell stays transparent.
  RefPtr<TTexture> texture;
  if (SDL_Texture* sdlTexture =
          SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height)) {
    TTexture* made = new TTexture();
    made->Adopt(sdlTexture);
    texture = RefPtr<TTexture>(made);
  }
  target.SetTexture(texture);
  if (!texture || !texture->GetSdlTexture()) return;

  TDisplayState& display = GetDisplayState();
  const float screenScaleX = display.mScaleX;
  const float screenScaleY = display.mScaleY;
  SetOffScreenRenderTarget(renderer, texture->GetSdlTexture());
  // Cleared to transparent: white cells, which are no part of the puzzle, and the margins let
  // whatever lies behind the thumbnail show, not a colour of the renderer's last drawing.
  Uint8 oldR = 0, oldG = 0, oldB = 0, oldA = 0;
  SDL_GetRenderDrawColor(renderer, &oldR, &oldG, &oldB, &oldA);
  SDL_BlendMode oldBlend = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer, &oldBlend);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  // A picture without cells leaves the thumbnail clear.
  if (HasCells()) {
    float s = std::min(static_cast<float>(width) / static_cast<float>(PictureWidth()),
                       static_cast<float>(height) / static_cast<float>(PictureHeight()));
    display.mDrawOffsetX = TruncToInt(
        static_cast<float>(width / 2 - TruncToInt(static_cast<float>(PictureWidth()) * s * 0.5f)) / s);
    display.mDrawOffsetY = TruncToInt(
        static_cast<float>(height / 2 - TruncToInt(static_cast<float>(PictureHeight()) * s * 0.5f)) / s);
    display.mScaleX = display.mScaleY = 1.0f;
    // The cells place themselves in whole target pixels at the scale s.
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    GetLog()->Print("RENDERER SCALE  3 %f", static_cast<double>(s));
    DrawFlatCells(s);
  }
  SDL_SetRenderDrawColor(renderer, oldR, oldG, oldB, oldA);
  SDL_SetRenderDrawBlendMode(renderer, oldBlend);
  // Flushed rather than presented: a present here would show the screen half drawn.
  SDL_RenderFlush(renderer);
  SetScreenRenderTarget(renderer);
  display.mScaleX = screenScaleX;
  display.mScaleY = screenScaleY;
  display.mDrawOffsetX = 0;
  display.mDrawOffsetY = 0;
  ResetRenderOrigin();
}

void TPaintByNumber::DrawFlatCells(float scale) {
  SDL_Renderer* renderer = GetSdlRenderer();
  if (!renderer || !HasCells()) return;
  int targetWidth = 0, targetHeight = 0;
  SDL_Texture* target = SDL_GetRenderTarget(renderer);
  if (target ? SDL_QueryTexture(target, nullptr, nullptr, &targetWidth, &targetHeight) != 0
             : SDL_GetRendererOutputSize(renderer, &targetWidth, &targetHeight) != 0)
    return;
  // Each cell is a rectangle of whole target pixels, placed as TPaintByNumberItem::DrawFlat places
  // it, and the cells are drawn in row order without blending: a pixel shows the last cell drawn
  // over it. A big picture puts many cells on one pixel edge, with rectangles of no width or
  // height. SDL's software renderer draws such a rectangle one pixel wide or high; the others draw
  // nothing of it. Rather than a fill per cell, every band of pixels that the same cells reach
  // is filled once with the last of them that shows, and neighbouring bands of one colour
  // together: the same pixels, at a cost set by the target's pixels rather than the cells.
  SDL_RendererInfo info;
  const bool emptyIsOnePixel =
      SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string(info.name) == "software";
  const TDisplayState& display = GetDisplayState();
  auto edge = [scale](int units, int offset) {
    return static_cast<int>(std::lround(static_cast<double>(units + offset) * static_cast<double>(scale)));
  };
  struct TSpan {
    int from;
    int to;  // past the last pixel
  };
  auto span = [emptyIsOnePixel](int from, int to) {
    return TSpan{from, emptyIsOnePixel ? std::max(to, from + 1) : to};
  };
  std::vector<TSpan> columns, rows;
  const std::vector<TPaintByNumberItem*>& topRow = mRows[0];
  for (TPaintByNumberItem* cell : topRow) {
    const int x = static_cast<int>(cell->mX);
    columns.push_back(span(edge(x, display.mDrawOffsetX), edge(x + cell->GetWidth(), display.mDrawOffsetX)));
  }
  for (const auto& row : mRows) {
    const int y = static_cast<int>(row[0]->mY);
    rows.push_back(span(edge(y, display.mDrawOffsetY), edge(y + row[0]->GetHeight(), display.mDrawOffsetY)));
  }
  // The bands of an axis: runs of target pixels reached by the same cells, first..last.
  struct TBand {
    int from;
    int to;
    int first;
    int last;
  };
  auto bandsOf = [](const std::vector<TSpan>& spans, int size) {
    std::vector<TBand> bands;
    const int count = static_cast<int>(spans.size());
    int first = 0;  // the first cell that ends past the pixel
    int last = -1;  // the last cell that starts at or before it
    for (int pixel = 0; pixel < size; ++pixel) {
      while (first < count && spans[static_cast<size_t>(first)].to <= pixel) ++first;
      while (last + 1 < count && spans[static_cast<size_t>(last + 1)].from <= pixel) ++last;
      if (first > last) continue;
      if (!bands.empty() && bands.back().to == pixel && bands.back().first == first &&
          bands.back().last == last)
        bands.back().to = pixel + 1;
      else
        bands.push_back(TBand{pixel, pixel + 1, first, last});
    }
    return bands;
  };
  const std::vector<TBand> columnBands = bandsOf(columns, targetWidth);
  const std::vector<TBand> rowBands = bandsOf(rows, targetHeight);
  auto byte = [](float component) { return static_cast<Uint8>(static_cast<int>(component * 255.0f)); };
  auto same = [&byte](const TRgbaF& a, const TRgbaF& b) {
    return byte(a.r) == byte(b.r) && byte(a.g) == byte(b.g) && byte(a.b) == byte(b.b) &&
           byte(a.a) == byte(b.a);
  };
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  auto fill = [&](const TRgbaF& colour, const TBand& rowBand, int left, int right) {
    SDL_SetRenderDrawColor(renderer, byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a));
    const SDL_Rect rect = {left, rowBand.from, right - left, rowBand.to - rowBand.from};
    SDL_RenderFillRect(renderer, &rect);
  };
  for (const TBand& rowBand : rowBands) {
    const TRgbaF* runColour = nullptr;
    int runLeft = 0;
    int runRight = 0;
    for (const TBand& columnBand : columnBands) {
      // The last cell drawn over the band: the last row first, each row from its last column.
      const TRgbaF* colour = nullptr;
      for (int row = rowBand.last; row >= rowBand.first && !colour; --row) {
        const std::vector<TPaintByNumberItem*>& cells = mRows[static_cast<size_t>(row)];
        for (int column = columnBand.last; column >= columnBand.first && !colour; --column) {
          const TPaintByNumberItem* cell = cells[static_cast<size_t>(column)];
          if (cell->mVisible) colour = cell->FlatColour();  // white cells are never drawn
        }
      }
      if (colour && runColour && runRight == columnBand.from && same(*colour, *runColour)) {
        runRight = columnBand.to;
        continue;
      }
      if (runColour) fill(*runColour, rowBand, runLeft, runRight);
      runColour = colour;
      runLeft = columnBand.from;
      runRight = columnBand.to;
    }
    if (runColour) fill(*runColour, rowBand, runLeft, runRight);
  }
}

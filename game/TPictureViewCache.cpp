#include "game/TPictureViewCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/DisplayState.h"
#include "app/FrameSignature.h"
#include "app/platform/TLog.h"
#include "app/TRenderer.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "graphics/RenderContext.h"

namespace {

// FNV-1a over the values that decide what the view shows.
class Signature {
 public:
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) mHash = (mHash ^ b) * 1099511628211ull;
  }
  uint64_t Get() const { return mHash; }

 private:
  uint64_t mHash = 14695981039346656037ull;
};

uint64_t SignatureOf(const TPaintByNumber& picture, const TFloatColor& background, float fade, int width,
                     int height) {
  Signature s;
  const TDisplayState& display = GetDisplayState();
  // Another picture in the same place is other cells.
  s.Add(&picture);
  s.Add(display.mScaleX);
  s.Add(display.mScaleY);
  s.Add(width);
  s.Add(height);
  s.Add(background.r);
  s.Add(background.g);
  s.Add(background.b);
  s.Add(background.a);
  s.Add(fade);
  s.Add(picture.mZoom);
  s.Add(picture.mMinZoom);
  s.Add(picture.mMaxZoom);
  s.Add(picture.mPanX + picture.mDragX);
  s.Add(picture.mPanY + picture.mDragY);
  s.Add(picture.mOriginX);
  s.Add(picture.mOriginY);
  s.Add(picture.mViewRect.x);
  s.Add(picture.mViewRect.y);
  s.Add(picture.mViewRect.w);
  s.Add(picture.mViewRect.h);
  s.Add(picture.mCellSize);
  s.Add(picture.mFrameImage.GetTexture().Get());
  s.Add(picture.mUnpaintedFillImage.GetTexture().Get());
  s.Add(picture.mPaintedFillImage.GetTexture().Get());
  s.Add(picture.mNumbersImage.GetTexture().Get());
  s.Add(picture.GetRowCount());
  s.Add(picture.GetColumnCount());
  // The colours the cells are drawn in: a cell knows only its colours' numbers, and the next
  // picture may number other colours alike.
  for (const std::vector<TRgbaF>* palette : {&picture.mPalette, &picture.mShadePalette}) {
    s.Add(palette->size());
    for (const TRgbaF& colour : *palette) s.Add(colour);
  }
  s.Add(picture.mLightness.size());
  for (float lightness : picture.mLightness) s.Add(lightness);
  return s.Get();
}

// The side of a tile of the frame's records, in design units.
const int kTileUnits = 64;

// Cells a redraw draws before it waits for the renderer to catch up. A renderer that queues its
// work (SDL batching the draws of any renderer, the software one's too; OpenGL on a software
// rasteriser) keeps a command and a copy of the drawing state with every queued draw, and a
// large picture is millions of draws: queued in one go they hold hundreds of megabytes until the
// frame is shown, and SDL keeps its commands for later frames. A band of cells at a time keeps
// the queue to one band.
const int kCellsPerBand = 16;

// Returns once the renderer has carried out everything asked of it so far. SDL queues the draws
// of every renderer, its software one too (unless batching is off), and carries them out only
// when the queue is flushed: its own queue is flushed first, always. An OpenGL driver is then
// told to carry out its own (glFlush: a software rasteriser draws the queued work then and lets
// go of it); reading a pixel back would wait as well, but a software rasteriser spends tens of
// milliseconds of the frame on each read. The software renderer draws as its queue is carried
// out: it has nothing more to wait for. Other renderers are waited for by reading a pixel back.
void WaitForRenderer(SDL_Renderer* renderer) {
  SDL_RenderFlush(renderer);
  SDL_RendererInfo info = {};
  if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0)
    return;
  if (info.name && std::strncmp(info.name, "opengl", 6) == 0 && SDL_GL_GetCurrentContext()) {
    using FlushFunction = void (*)();
    static const FlushFunction flush = reinterpret_cast<FlushFunction>(SDL_GL_GetProcAddress("glFlush"));
    if (flush) {
      flush();
      return;
    }
  }
  SDL_Rect one = {0, 0, 1, 1};
  uint32_t pixel = 0;
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

void FillView(const TPaintByNumber& picture, const TFloatColor& background) {
  const TPaintRect& view = picture.mViewRect;
  if (TRenderer* renderer = GetRenderer())
    renderer->FillRect(SDL_Rect{view.x, view.y, view.w, view.h}, background);
}

}  // namespace

TPictureViewCache::~TPictureViewCache() { Release(); }

void TPictureViewCache::Release() {
  // A texture dies with its renderer: only one of the renderer still in use is destroyed.
  if (mRenderer == GetSdlRenderer()) {
    if (mTarget) SDL_DestroyTexture(mTarget);
    if (mScratch) SDL_DestroyTexture(mScratch);
  }
  if (mTarget) NoteTextureChange();
  mTarget = nullptr;
  mScratch = nullptr;
  mRenderer = nullptr;
  mWidth = mHeight = 0;
  mValid = false;
  mTargetFailed = false;
}

void TPictureViewCache::DrawDirect(TPaintByNumber& picture, const TFloatColor& background, float fade) {
  FillView(picture, background);
  picture.Draw(fade);
}

bool TPictureViewCache::EnsureTarget(SDL_Renderer* renderer, int width, int height) {
  if (mRenderer != renderer) {
    // The old renderer (and its textures) may be gone: forget the texture, never free it.
    mTarget = nullptr;
    mScratch = nullptr;
    mRenderer = renderer;
    mTargetFailed = false;
    mValid = false;
  }
  if (mTarget && mWidth == width && mHeight == height) return true;
  if (mTargetFailed) return false;
  if (mTarget) SDL_DestroyTexture(mTarget);
  if (mScratch) SDL_DestroyTexture(mScratch);
  mScratch = nullptr;
  NoteTextureChange();
  mTarget = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  mWidth = width;
  mHeight = height;
  mValid = false;
  if (!mTarget) {
    mTargetFailed = true;
    GetLog()->Print("picture view drawn without a cache: %s", SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(mTarget, SDL_BLENDMODE_NONE);
  return true;
}

namespace {
bool gDrawStraight = false;
}  // namespace

void TPictureViewCache::DrawStraight(bool on) { gDrawStraight = on; }

void TPictureViewCache::Draw(TPaintByNumber& picture, const TFloatColor& background, float fade) {
  SDL_Renderer* renderer = GetSdlRenderer();
  const TPaintRect& view = picture.mViewRect;
  if (!renderer || view.w <= 0 || view.h <= 0 || gDrawStraight) return DrawDirect(picture, background, fade);
  int width = 0;
  int height = 0;
  if (!IsScreenTarget(renderer) || SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 ||
      height <= 0 || !EnsureTarget(renderer, width, height))
    return DrawDirect(picture, background, fade);

  picture.UpdateOrigin();
  const uint64_t signature = SignatureOf(picture, background, fade, width, height);
  const uint64_t version = picture.mCellChanges.Version();
  const float scaleX = GetGlobalScaleX();
  const float scaleY = GetGlobalScaleY();
  FollowCellChanges(picture, scaleX, scaleY);
  {
    // What the copy shows: the view's inputs and every cell, not the cache's pixels. The cells
    // sign themselves by tiles of the view, each over the pixels it covers, so that a painted
    // cell changes only the screen around it.
    SignRendererState(renderer);
    SignFrameValue(signature);
    SignFrameValue(scaleX);
    SignFrameValue(scaleY);
    SignFrameValue(view);
    const SDL_FRect area = {static_cast<float>(view.x), static_cast<float>(view.y),
                            static_cast<float>(view.w), static_cast<float>(view.h)};
    NoteScreenDraw(renderer, &area, 0.0, nullptr, scaleX != 1.0f || scaleY != 1.0f);
    const bool recording = IsRecordingDraws();
    for (int ty = 0; ty < mTileRows; ++ty)
      for (int tx = 0; tx < mTileColumns; ++tx) {
        Signature tile;
        tile.Add(signature);
        tile.Add(mTileEpoch);
        tile.Add(mTileChanges[static_cast<size_t>(ty * mTileColumns + tx)]);
        SignFrameValue(tile.Get());
        if (!recording) continue;
        const int left = view.x + tx * kTileUnits, top = view.y + ty * kTileUnits;
        const SDL_FRect box = {static_cast<float>(left), static_cast<float>(top),
                               static_cast<float>(std::min(kTileUnits, view.x + view.w - left)),
                               static_cast<float>(std::min(kTileUnits, view.y + view.h - top))};
        NoteScreenDraw(renderer, &box);
      }
    if (IsDryFrame()) return;
  }
  if (!mValid || signature != mSignature) {
    DrawWhole(picture, background, fade, scaleX, scaleY);
  } else if (version != mDrawnVersion) {
    const int columns = std::max(1, picture.GetColumnCount());
    int firstRow = -1, lastRow = -1, firstColumn = 0, lastColumn = -1;
    const bool known = picture.mCellChanges.ForEachSince(mDrawnVersion, [&](int index) {
      const int row = index / columns;
      const int column = index % columns;
      if (firstRow < 0) {
        firstRow = lastRow = row;
        firstColumn = lastColumn = column;
      }
      firstRow = std::min(firstRow, row);
      lastRow = std::max(lastRow, row);
      firstColumn = std::min(firstColumn, column);
      lastColumn = std::max(lastColumn, column);
    });
    if (!known || (firstRow >= 0 && !DrawCells(picture, background, fade, scaleX, scaleY, firstRow, lastRow,
                                               firstColumn, lastColumn)))
      DrawWhole(picture, background, fade, scaleX, scaleY);
  }
  if (!mValid) return DrawDirect(picture, background, fade);
  mDrawnVersion = version;
  // The target holds the view where the screen shows it, at the screen's scale: the copy is pixel
  // for pixel, of exactly the pixels the view's fill covered. A scaled copy would filter in the
  // pixels beside them, which the view never drew.
  const SDL_Rect pixels = DesignRectToPixels(renderer, SDL_Rect{view.x, view.y, view.w, view.h});
  if (pixels.w <= 0 || pixels.h <= 0) return;
  SDL_ScaleMode current = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(mTarget, &current) == 0 && current != SDL_ScaleModeNearest) {
    SDL_RenderFlush(renderer);
    SDL_SetTextureScaleMode(mTarget, SDL_ScaleModeNearest);
  }
  float screenScaleX = 1.0f, screenScaleY = 1.0f;
  SDL_RenderGetScale(renderer, &screenScaleX, &screenScaleY);
  BeforeScreenDraw(renderer, false, nullptr);
  for (int pass = 0; ScreenDrawPass(renderer, pass); ++pass) {
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderCopy(renderer, mTarget, &pixels, &pixels);
    SDL_RenderSetScale(renderer, screenScaleX, screenScaleY);
  }
}

void TPictureViewCache::FollowCellChanges(const TPaintByNumber& picture, float scaleX, float scaleY) {
  const TPaintRect& view = picture.mViewRect;
  const int tileColumns = (view.w + kTileUnits - 1) / kTileUnits;
  const int tileRows = (view.h + kTileUnits - 1) / kTileUnits;
  if (tileColumns != mTileColumns || tileRows != mTileRows || view.x != mTiledView.x ||
      view.y != mTiledView.y || view.w != mTiledView.w || view.h != mTiledView.h) {
    mTileColumns = tileColumns;
    mTileRows = tileRows;
    mTiledView = view;
    mTileChanges.assign(static_cast<size_t>(tileColumns) * static_cast<size_t>(tileRows), 0);
    ++mTileEpoch;
  }
  const TCellChanges& changes = picture.mCellChanges;
  if (changes.Version() == mTilesFollowed) return;
  const uint64_t since = mTilesFollowed;
  mTilesFollowed = changes.Version();
  if (mTileChanges.empty()) return;
  const int columns = std::max(1, picture.GetColumnCount());
  // A cell's drawing lands within its edges widened by its glyph's reach and the renderer's
  // rounding (design units).
  const float reachX = picture.CellReachX() * picture.mZoom + 2.0f / scaleX + 1.0f;
  const float reachY = picture.CellReachY() * picture.mZoom + 2.0f / scaleY + 1.0f;
  const float viewLeft = static_cast<float>(view.x), viewTop = static_cast<float>(view.y);
  const float viewRight = viewLeft + static_cast<float>(view.w),
              viewBottom = viewTop + static_cast<float>(view.h);
  auto tileOf = [](float units, int count) {
    return std::max(0, std::min(count - 1, static_cast<int>(std::floor(units / kTileUnits))));
  };
  const bool known = changes.ForEachSince(since, [&](int index) {
    const int row = index / columns, column = index % columns;
    const float left = std::max(viewLeft, picture.ColumnEdgeOnScreen(column) - reachX);
    const float right = std::min(viewRight, picture.ColumnEdgeOnScreen(column + 1) + reachX);
    const float top = std::max(viewTop, picture.RowEdgeOnScreen(row) - reachY);
    const float bottom = std::min(viewBottom, picture.RowEdgeOnScreen(row + 1) + reachY);
    if (!(left <= right && top <= bottom)) {
      // Off the view; or not a number (a broken zoom), where every tile changes.
      if (std::isnan(left + right + top + bottom)) ++mTileEpoch;
      return;
    }
    const int x0 = tileOf(left - viewLeft, mTileColumns), x1 = tileOf(right - viewLeft, mTileColumns);
    const int y0 = tileOf(top - viewTop, mTileRows), y1 = tileOf(bottom - viewTop, mTileRows);
    for (int ty = y0; ty <= y1; ++ty)
      for (int tx = x0; tx <= x1; ++tx) ++mTileChanges[static_cast<size_t>(ty * mTileColumns + tx)];
  });
  if (!known) ++mTileEpoch;
}

bool TPictureViewCache::DrawWhole(TPaintByNumber& picture, const TFloatColor& background, float fade,
                                  float scaleX, float scaleY) {
  SDL_Renderer* renderer = mRenderer;
  mValid = false;
  if (SetOffScreenRenderTarget(renderer, mTarget) != 0) return false;
  // A target starts at scale 1; the picture draws in design units as on the screen.
  SDL_RenderSetScale(renderer, scaleX, scaleY);
  FillView(picture, background);
  // Band after band of the rows that can show, each in the order of a single draw: the same
  // draws in the same order. The first band also takes the rows above the view, the last those
  // below it; they draw nothing.
  const TPaintRect& view = picture.mViewRect;
  const int rows = picture.GetRowCount();
  const int columns = picture.GetColumnCount();
  const float reachY = picture.CellReachY() * picture.mZoom + 1.0f;
  const float reachX = picture.CellReachX() * picture.mZoom + 1.0f;
  int firstRow = 0;
  int lastRow = rows - 1;
  while (firstRow < lastRow && picture.RowEdgeOnScreen(firstRow + 1) + reachY < static_cast<float>(view.y))
    ++firstRow;
  while (lastRow > firstRow &&
         picture.RowEdgeOnScreen(lastRow) - reachY > static_cast<float>(view.y + view.h))
    --lastRow;
  int shownColumns = 0;
  for (int column = 0; column < columns; ++column)
    if (picture.ColumnEdgeOnScreen(column + 1) + reachX >= static_cast<float>(view.x) &&
        picture.ColumnEdgeOnScreen(column) - reachX <= static_cast<float>(view.x + view.w))
      ++shownColumns;
  const int bandRows = std::max(1, kCellsPerBand / std::max(1, shownColumns));
  const int all = std::numeric_limits<int>::max();
  // A row wider than a band goes in parts of kCellsPerBand columns, left to right: still the
  // order of a single draw.
  const int part = bandRows == 1 && columns > kCellsPerBand ? kCellsPerBand : all;
  int row = firstRow;
  int column = 0;
  for (int from = 0;; from = row) {
    bool lastBand = false;
    if (from < row || part == all) {
      const int last = row + bandRows - 1;
      lastBand = last >= lastRow;
      picture.DrawCells(fade, from, lastBand ? all : last, 0, all);
      row = last + 1;
      column = 0;
    } else {
      const int end = column + part - 1;
      const bool rowDone = end >= columns - 1;
      picture.DrawCells(fade, row, row, column, rowDone ? all : end);
      lastBand = rowDone && row >= lastRow;
      // The rows below the view, after the last row as in a single draw.
      if (lastBand) picture.DrawCells(fade, row + 1, all, 0, all);
      if (rowDone) {
        ++row;
        column = 0;
      } else {
        column = end + 1;
      }
    }
    if (lastBand) break;
    WaitForRenderer(renderer);
    ++mBands;
  }
  SetScreenRenderTarget(renderer);
  SDL_RenderSetScale(renderer, scaleX, scaleY);
  mSignature = SignatureOf(picture, background, fade, mWidth, mHeight);
  mValid = true;
  ++mRedraws;
  return true;
}

namespace {

// Widens the changed cells first..last along one axis until the next cell out on either side
// cannot reach their pixels. edge(i) is the pixel edge before cell i, spread how far a cell's
// drawing may land past its edges. Gives the pixel span [from, to) and the cells to draw.
template <class Edge>
void Widen(Edge edge, float spread, int count, int& first, int& last, float& from, float& to) {
  from = std::floor(edge(first) - spread);
  to = std::ceil(edge(last + 1) + spread);
  while (first > 0 && edge(first) + spread > from) --first;
  while (last + 1 < count && edge(last + 1) - spread < to) ++last;
}

int ClampPixel(float value, int limit) {
  return static_cast<int>(std::max(0.0f, std::min(value, static_cast<float>(limit))));
}

}  // namespace

void TPictureViewCache::DrawCellsInBands(TPaintByNumber& picture, float fade, int firstRow, int lastRow,
                                         int firstColumn, int lastColumn) {
  // Row after row, each from the left, as one DrawCells call draws them: a band is a few whole
  // rows, or a part of a row wider than a band.
  const int columns = lastColumn - firstColumn + 1;
  const int bandRows = std::max(1, kCellsPerBand / std::max(1, columns));
  const int part = std::min(columns, kCellsPerBand);
  bool first = true;
  auto band = [&](int fromRow, int toRow, int fromColumn, int toColumn) {
    if (!first) {
      WaitForRenderer(mRenderer);
      ++mBands;
    }
    first = false;
    picture.DrawCells(fade, fromRow, toRow, fromColumn, toColumn);
  };
  for (int row = firstRow; row <= lastRow;) {
    if (columns > kCellsPerBand) {
      for (int column = firstColumn; column <= lastColumn; column += part)
        band(row, row, column, std::min(lastColumn, column + part - 1));
      ++row;
    } else {
      band(row, std::min(lastRow, row + bandRows - 1), firstColumn, lastColumn);
      row += bandRows;
    }
  }
}

bool TPictureViewCache::DrawCells(TPaintByNumber& picture, const TFloatColor& background, float fade,
                                  float scaleX, float scaleY, int firstRow, int lastRow, int firstColumn,
                                  int lastColumn) {
  const int rows = picture.GetRowCount();
  const int columns = picture.GetColumnCount();
  if (!(picture.mZoom > 0.0f) || !(scaleX > 0.0f) || !(scaleY > 0.0f)) return false;
  // A cell's drawing lands within its edges widened by its glyph's reach and a margin for
  // the renderer's rounding, all in pixels.
  float top = 0, bottom = 0, left = 0, right = 0;
  Widen([&](int row) { return picture.RowEdgeOnScreen(row) * scaleY; },
        picture.CellReachY() * picture.mZoom * scaleY + 2.0f, rows, firstRow, lastRow, top, bottom);
  Widen([&](int column) { return picture.ColumnEdgeOnScreen(column) * scaleX; },
        picture.CellReachX() * picture.mZoom * scaleX + 2.0f, columns, firstColumn, lastColumn, left, right);
  // Past a quarter of the picture a whole redraw costs little more.
  if (static_cast<long long>(lastRow - firstRow + 1) * (lastColumn - firstColumn + 1) * 4 >
      static_cast<long long>(rows) * columns)
    return false;

  SDL_Renderer* renderer = mRenderer;
  if (!mScratch) {
    mScratch =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, mWidth, mHeight);
    if (!mScratch) return false;
    SDL_SetTextureBlendMode(mScratch, SDL_BLENDMODE_NONE);
  }
  const int x0 = ClampPixel(left, mWidth), x1 = ClampPixel(right, mWidth);
  const int y0 = ClampPixel(top, mHeight), y1 = ClampPixel(bottom, mHeight);
  if (x1 > x0 && y1 > y0) {
    const SDL_Rect region = {x0, y0, x1 - x0, y1 - y0};
    // The region starts as the cache holds it: pixels outside the view keep what a whole
    // redraw would leave there.
    if (SetOffScreenRenderTarget(renderer, mScratch) != 0) return false;
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, mTarget, &region, &region);
    // The fill is cut to the region (a fill samples nothing, so a clip changes none of its
    // pixels); the picture sets its own clip.
    SDL_RenderSetClipRect(renderer, &region);
    SDL_RenderSetScale(renderer, scaleX, scaleY);
    FillView(picture, background);
    SDL_RenderSetClipRect(renderer, nullptr);
    DrawCellsInBands(picture, fade, firstRow, lastRow, firstColumn, lastColumn);
    if (SetOffScreenRenderTarget(renderer, mTarget) != 0) {
      SetScreenRenderTarget(renderer);
      SDL_RenderSetScale(renderer, scaleX, scaleY);
      mValid = false;
      return true;
    }
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, mScratch, &region, &region);
    SetScreenRenderTarget(renderer);
    SDL_RenderSetScale(renderer, scaleX, scaleY);
  }
  ++mRedraws;
  ++mPartialRedraws;
  return true;
}

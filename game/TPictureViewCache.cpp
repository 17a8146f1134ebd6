#include "game/TPictureViewCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/DisplayState.h"
#include "app/TLog.h"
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
  return s.Get();
}

void CellStatesOf(const TPaintByNumber& picture, std::vector<TPictureViewCache::CellState>& states) {
  states.clear();
  for (const auto& row : picture.mRows)
    for (const TPaintByNumberItem* cell : row)
      // Cells are made anew for every picture.
      states.push_back({cell, cell->mShownColour, cell->mRightColour,
                        (cell->mHighlighted ? 1 : 0) | (cell->mVisible ? 2 : 0)});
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

void TPictureViewCache::Draw(TPaintByNumber& picture, const TFloatColor& background, float fade) {
  SDL_Renderer* renderer = GetSdlRenderer();
  const TPaintRect& view = picture.mViewRect;
  if (!renderer || view.w <= 0 || view.h <= 0) return DrawDirect(picture, background, fade);
  int width = 0;
  int height = 0;
  if (SDL_GetRenderTarget(renderer) || SDL_GetRendererOutputSize(renderer, &width, &height) != 0 ||
      width <= 0 || height <= 0 || !EnsureTarget(renderer, width, height))
    return DrawDirect(picture, background, fade);

  picture.UpdateOrigin();
  const uint64_t signature = SignatureOf(picture, background, fade, width, height);
  CellStatesOf(picture, mNextCells);
  const float scaleX = GetGlobalScaleX();
  const float scaleY = GetGlobalScaleY();
  if (!mValid || signature != mSignature || mNextCells.size() != mCells.size()) {
    DrawWhole(picture, background, fade, scaleX, scaleY);
  } else {
    const int columns = std::max(1, picture.GetColumnCount());
    int firstRow = -1;
    int lastRow = -1;
    for (size_t i = 0; i < mCells.size(); ++i)
      if (!(mCells[i] == mNextCells[i])) {
        const int row = static_cast<int>(i) / columns;
        if (firstRow < 0) firstRow = row;
        lastRow = row;
      }
    if (firstRow >= 0 && !DrawRows(picture, background, fade, scaleX, scaleY, firstRow, lastRow))
      DrawWhole(picture, background, fade, scaleX, scaleY);
  }
  if (!mValid) return DrawDirect(picture, background, fade);
  mCells.swap(mNextCells);
  SDL_Rect source = {
      static_cast<int>(std::lround(view.x * scaleX)), static_cast<int>(std::lround(view.y * scaleY)),
      static_cast<int>(std::lround(view.w * scaleX)), static_cast<int>(std::lround(view.h * scaleY))};
  SDL_Rect destination = {view.x, view.y, view.w, view.h};
  SDL_RenderCopy(renderer, mTarget, &source, &destination);
}

void TPictureViewCache::DrawWhole(TPaintByNumber& picture, const TFloatColor& background, float fade,
                                  float scaleX, float scaleY) {
  SDL_Renderer* renderer = mRenderer;
  if (SDL_SetRenderTarget(renderer, mTarget) != 0) {
    mValid = false;
    return;
  }
  // A target starts at scale 1; the picture draws in design units as on the screen.
  SDL_RenderSetScale(renderer, scaleX, scaleY);
  FillView(picture, background);
  picture.Draw(fade);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderSetScale(renderer, scaleX, scaleY);
  mSignature = SignatureOf(picture, background, fade, mWidth, mHeight);
  mValid = true;
  ++mRedraws;
}

bool TPictureViewCache::DrawRows(TPaintByNumber& picture, const TFloatColor& background, float fade,
                                 float scaleX, float scaleY, int firstRow, int lastRow) {
  const int rows = picture.GetRowCount();
  if (!(picture.mZoom > 0.0f) || !(scaleY > 0.0f)) return false;
  // A row's drawing lands within its edges widened by the glyphs' reach and a margin for the
  // rounding of the renderer, all in pixels.
  const float unit = picture.mZoom * scaleY;
  const float spread = picture.CellVerticalReach() * unit + 2.0f;
  auto edge = [&](int row) { return picture.RowEdgeOnScreen(row) * scaleY; };
  const float top = std::floor(edge(firstRow) - spread);
  const float bottom = std::ceil(edge(lastRow + 1) + spread);
  // Rows around the changed ones are drawn too, until the next row out cannot reach the
  // pixels copied back.
  int first = firstRow;
  while (first > 0 && edge(first) + spread > top) --first;
  int last = lastRow;
  while (last + 1 < rows && edge(last + 1) - spread < bottom) ++last;
  if ((last - first + 1) * 2 > rows) return false;

  SDL_Renderer* renderer = mRenderer;
  if (!mScratch) {
    mScratch =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, mWidth, mHeight);
    if (!mScratch) return false;
    SDL_SetTextureBlendMode(mScratch, SDL_BLENDMODE_NONE);
  }
  const int y0 = static_cast<int>(std::max(0.0f, std::min(top, static_cast<float>(mHeight))));
  const int y1 = static_cast<int>(std::max(0.0f, std::min(bottom, static_cast<float>(mHeight))));
  if (y1 > y0) {
    const SDL_Rect band = {0, y0, mWidth, y1 - y0};
    // The band starts as the cache holds it: pixels outside the view keep what a whole redraw
    // would leave there.
    if (SDL_SetRenderTarget(renderer, mScratch) != 0) return false;
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, mTarget, &band, &band);
    // The fill is cut to the band (a fill samples nothing, so a clip changes none of its
    // pixels); the picture sets its own clip.
    SDL_RenderSetClipRect(renderer, &band);
    SDL_RenderSetScale(renderer, scaleX, scaleY);
    FillView(picture, background);
    SDL_RenderSetClipRect(renderer, nullptr);
    picture.DrawRows(fade, first, last);
    if (SDL_SetRenderTarget(renderer, mTarget) != 0) {
      SDL_SetRenderTarget(renderer, nullptr);
      SDL_RenderSetScale(renderer, scaleX, scaleY);
      mValid = false;
      return true;
    }
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, mScratch, &band, &band);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetScale(renderer, scaleX, scaleY);
  }
  ++mRedraws;
  ++mPartialRedraws;
  return true;
}

#include "game/TPictureViewCache.h"

#include <SDL.h>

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
  for (const auto& row : picture.mRows)
    for (const TPaintByNumberItem* cell : row) {
      // Cells are made anew for every picture.
      s.Add(cell);
      s.Add(cell->mShownColour);
      s.Add(cell->mRightColour);
      s.Add(cell->mHighlighted);
      s.Add(cell->mVisible);
    }
  return s.Get();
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
  if (mTarget && mRenderer == GetSdlRenderer()) SDL_DestroyTexture(mTarget);
  mTarget = nullptr;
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
    mRenderer = renderer;
    mTargetFailed = false;
    mValid = false;
  }
  if (mTarget && mWidth == width && mHeight == height) return true;
  if (mTargetFailed) return false;
  if (mTarget) SDL_DestroyTexture(mTarget);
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
  const float scaleX = GetGlobalScaleX();
  const float scaleY = GetGlobalScaleY();
  if (!mValid || signature != mSignature) {
    if (SDL_SetRenderTarget(renderer, mTarget) != 0) {
      mValid = false;
      return DrawDirect(picture, background, fade);
    }
    // A target starts at scale 1; the picture draws in design units as on the screen.
    SDL_RenderSetScale(renderer, scaleX, scaleY);
    FillView(picture, background);
    picture.Draw(fade);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetScale(renderer, scaleX, scaleY);
    mSignature = signature;
    mValid = true;
    ++mRedraws;
  }
  SDL_Rect source = {
      static_cast<int>(std::lround(view.x * scaleX)), static_cast<int>(std::lround(view.y * scaleY)),
      static_cast<int>(std::lround(view.w * scaleX)), static_cast<int>(std::lround(view.h * scaleY))};
  SDL_Rect destination = {view.x, view.y, view.w, view.h};
  SDL_RenderCopy(renderer, mTarget, &source, &destination);
}

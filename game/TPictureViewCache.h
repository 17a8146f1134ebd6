// TPictureViewCache: the picture's view, kept drawn. Drawing every cell of a large picture
// costs tens of milliseconds on the software renderer, yet most frames show exactly what the
// last one showed. The cache draws the view's background and the picture into a render
// target the size of the screen, and while nothing that shows has changed (cells, selection,
// zoom, pan, view, fade, background, screen scale) a frame only copies the view's rectangle
// from it. The copy is exact: the target holds the pixels the screen would, and any change
// draws the whole view again (a part drawn under a clip would sample scaled images
// differently at its edges).
//
// Without render targets (or while another target is set) it draws straight to the screen.
#pragma once

#include <cstdint>

#include "app/TFloatColor.h"

class TPaintByNumber;
struct SDL_Renderer;
struct SDL_Texture;

class TPictureViewCache {
 public:
  TPictureViewCache() = default;
  TPictureViewCache(const TPictureViewCache&) = delete;
  TPictureViewCache& operator=(const TPictureViewCache&) = delete;
  ~TPictureViewCache();

  // The view rectangle filled with the background, then the picture drawn with the fade.
  void Draw(TPaintByNumber& picture, const TFloatColor& background, float fade);
  // Frees the target; the next Draw makes a new one.
  void Release();

  // How many times the view was drawn into the cache.
  int mRedraws = 0;

 private:
  void DrawDirect(TPaintByNumber& picture, const TFloatColor& background, float fade);
  bool EnsureTarget(SDL_Renderer* renderer, int width, int height);

  SDL_Renderer* mRenderer = nullptr;  // the renderer mTarget belongs to; not owned
  SDL_Texture* mTarget = nullptr;     // owned
  int mWidth = 0;
  int mHeight = 0;
  bool mTargetFailed = false;
  bool mValid = false;
  uint64_t mSignature = 0;  // of what the target shows
};

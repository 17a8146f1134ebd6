// TRenderer: the renderer record through which everything draws: the SDL renderer, the draw
// origin that render-origin scopes move, and whether the driver is Direct3D. One record is
// process-wide; tests may install their own on a software renderer.
#pragma once

#include <SDL.h>

#include <string>

#include "app/TFloatColor.h"

// How a frame reaches the window.
enum class TScreenPath {
  // Drawn into a window-sized texture that keeps the screen's pixels from frame to frame, then
  // copied to the window whole: what a graphics card does best.
  kKeptTexture,
  // SDL's software renderer draws into the window's own surface, which keeps the screen's pixels
  // by itself; only the rectangles drawn again are put on the screen. No texture, no copy: on a
  // software rasteriser the copy of a whole screen costs more than most frames.
  kWindowSurface,
};

struct TScreenPathChoice {
  TScreenPath path = TScreenPath::kKeptTexture;
  // Why, for the log.
  std::string reason;
};

// Whether an OpenGL renderer string names a software rasteriser (llvmpipe, softpipe, swrast).
bool IsSoftwareRasteriser(const char* glRenderer);
// The path for the machine. forcedDriver: the renderer SDL_RENDER_DRIVER forces, a name SDL
// knows (null or empty: none); "software" forces the window surface. Any other is taken at its
// word, the kept texture, when SDL made it (madeDriver, the name of the accelerated renderer SDL
// made under it; null: the forced one); when SDL made another, or none, the path is chosen from
// what was made as if nothing were forced. Otherwise, graphicsDevice: the machine has a device a
// graphics driver draws with (without one, OpenGL could only be a software rasteriser, and is
// not even asked); glRenderer: OpenGL's renderer string on this display (null: no OpenGL, or it
// could not be read), acceleratedMade: an accelerated renderer could be made (not asked for
// under a software rasteriser). No graphics device, a software rasteriser, or no accelerated
// renderer takes the window surface.
TScreenPathChoice ChooseScreenPath(const char* forcedDriver, bool graphicsDevice, bool acceleratedMade,
                                   const char* glRenderer, const char* madeDriver = nullptr);
// Whether SDL has a renderer of that name (SDL_RENDER_DRIVER names one of these, or SDL picks
// another by itself).
bool IsKnownRenderDriver(const char* name);

class TRenderer {
 public:
  // ownsRenderer: the record destroys the SDL renderer with itself.
  explicit TRenderer(SDL_Renderer* renderer, bool ownsRenderer = true);
  ~TRenderer();
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  // Fills the rectangle in the colour (components 0..1, each times 255 cut to a byte) and
  // puts the previous draw colour back.
  void FillRect(const SDL_Rect& rect, const TFloatColor& color);

  SDL_Renderer* mRenderer;
  int mOriginX = 0;
  int mOriginY = 0;
  bool mIsDirect3D = false;
  TScreenPath mScreenPath = TScreenPath::kKeptTexture;
  // On the kept-texture path: the screen's pixels kept from frame to frame (FrameSignature.h),
  // window-sized; it dies with the SDL renderer.
  SDL_Texture* mScreenTexture = nullptr;
  // On the window-surface path: the surface the last frame was drawn into, and its size. SDL
  // makes the window a new surface when its size changes; the new one holds no frame.
  SDL_Surface* mDrawnSurface = nullptr;
  int mDrawnSurfaceW = 0;
  int mDrawnSurfaceH = 0;

 private:
  bool mOwnsRenderer;
};

// The process-wide record, or null.
TRenderer* GetRenderer();
// Replaces the process-wide record (the old one is deleted); null just deletes it.
void SetRenderer(TRenderer* renderer);
// Creates the record for the window on the path that fits the machine (ChooseScreenPath): unless
// SDL_RENDER_DRIVER forces a renderer, OpenGL's renderer string is read from a context of a
// hidden window of its own, and, unless it names a software rasteriser, an accelerated renderer
// is tried. A forced name SDL does not know forces nothing (logged). Logs the path and why, then
// "renderer driver %s" with the renderer SDL made. False (logged) when no renderer can be made.
bool CreateRenderer(SDL_Window* window);
// Creates the record on the given path. The kept texture: accelerated with v-sync and render
// targets, failing that a software renderer with render targets; the window surface: SDL's
// software renderer on the window's surface. Logs "renderer driver %s"; false (logged) when no
// renderer can be made.
bool CreateRendererOnPath(SDL_Window* window, TScreenPath path);
// Test seam: while set, CreateRenderer takes this path without asking the machine.
void OverrideScreenPath(const TScreenPath* path);
void DestroyRenderer();
// The window's transform for drawing the design space: the whole window as the viewport and
// the render scale.
void ApplyScreenTransform(SDL_Renderer* renderer);

// A rectangle in the renderer's present units (the design, scaled) as the whole pixels it covers,
// from the viewport's corner: each edge rounded on its own, as scaled copies and fills place
// theirs, so that rectangles sharing an edge meet and a clip ends where the picture it cuts ends.
SDL_Rect DesignRectToPixels(SDL_Renderer* renderer, const SDL_Rect& rect);
// Sets the renderer's clip to the pixels of a rectangle in its present units (DesignRectToPixels);
// null clears it. SDL on its own would floor the corner and round the size up, a pixel off the
// edges that the copies and fills under the clip land on.
void SetDesignClipRect(SDL_Renderer* renderer, const SDL_Rect* rect);

// Four one-unit edges of the rectangle through the process-wide record; an edge that would
// start left of or above the origin is left out.
void DrawRectOutline(int x, int y, int w, int h, const TFloatColor& color);

// TRenderer: the renderer record through which everything draws: the SDL renderer, the draw
// origin that render-origin scopes move, and whether the driver is Direct3D. One record is
// process-wide; tests may install their own on a software renderer.
#pragma once

#include <SDL.h>

#include "app/TFloatColor.h"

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
  // The screen's pixels kept from frame to frame (FrameSignature.h), window-sized; it dies with
  // the SDL renderer.
  SDL_Texture* mScreenTexture = nullptr;

 private:
  bool mOwnsRenderer;
};

// The process-wide record, or null.
TRenderer* GetRenderer();
// Replaces the process-wide record (the old one is deleted); null just deletes it.
void SetRenderer(TRenderer* renderer);
// Creates the record for the window: accelerated with v-sync and render targets; failing
// that, a software renderer with render targets. Logs "renderer driver %s". False (logged)
// when no renderer can be made.
bool CreateRenderer(SDL_Window* window);
void DestroyRenderer();
// The window's transform for drawing the design space: the viewport on the letter-boxed
// picture and the render scale.
void ApplyScreenTransform(SDL_Renderer* renderer);

// Four one-unit edges of the rectangle through the process-wide record; an edge that would
// start left of or above the origin is left out.
void DrawRectOutline(int x, int y, int w, int h, const TFloatColor& color);

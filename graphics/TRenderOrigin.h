// The render origin: while a room, the game picture or a tutorial window draws its contents,
// the renderer's draw origin and SDL viewport move to a point and a local scale multiplies the
// global render scale; afterwards the global state comes back.
#pragma once

// Origin (trunc x, trunc y); viewport moved there with its size kept; render scale = global
// scale x (sx, sy).
void SetRenderOrigin(float x, float y, float sx, float sy);
// Global scale, origin (0, 0), viewport back at (0, 0) with its size kept.
void ResetRenderOrigin();

// The scoped form: the destructor resets, however the scope is left.
class TRenderOrigin {
 public:
  TRenderOrigin(float x, float y, float sx, float sy) { SetRenderOrigin(x, y, sx, sy); }
  ~TRenderOrigin() { ResetRenderOrigin(); }
  TRenderOrigin(const TRenderOrigin&) = delete;
  TRenderOrigin& operator=(const TRenderOrigin&) = delete;
};

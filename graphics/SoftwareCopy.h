// A copy on SDL's software renderer whose scratch pictures would be far larger than the target:
// SDL scales such a copy whole into a picture of its full size before it cuts it to the target
// (a 2 x 1 picture at 10,000: 20,000 x 10,000 pixels), so its cost grows with the square of the
// scale, and turns a turned one through pictures of its whole turned box (a 1 x 4,096 picture at 3
// turned by 30 degrees: 6,147 x 10,647 pixels). Here the pixels that copy gives inside the target's
// clip are worked out alone, stepping
// through the source as SDL's scalers do (the 16.16 steps of the nearest filter, the weights of
// the linear one, the renderer's scale and its truncation of the destination to whole pixels,
// the flip), and handed to SDL unscaled with the copy's blend, alpha and colour, so that the
// target shows exactly what SDL's own copy shows.
#pragma once

#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Texture;

enum class TSoftwareCopy {
  kLeftToSdl,   // another renderer, or a copy SDL draws at a cost in step with the target
  kDrawn,       // drawn here (or nothing of it reaches the target's clip, whatever its cost to SDL)
  kNotCovered,  // a costly copy this cannot work out (a picture of another pixel size, or SDL
                // refusing a scratch texture): to be cut instead
};

// The copy as SDL_RenderCopyExF takes it (degrees clockwise about centre, flip as SDL's).
// drawnPixels: how many target pixels were worked out, when drawn here.
TSoftwareCopy DrawSoftwareCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src,
                               const SDL_FRect& dst, double degrees, const SDL_FPoint& centre, int flip,
                               double* drawnPixels = nullptr);

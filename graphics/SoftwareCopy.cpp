#include "graphics/SoftwareCopy.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A scratch picture up to this many times the target's pixels is left to SDL.
const double kAffordableTimesTarget = 4.0;

bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
         SDL_strcmp(info.name, "software") == 0;
}

// The renderer's state in the target's pixels, as its software backend sees it.
struct TTargetState {
  float scaleX = 1.0f, scaleY = 1.0f;
  int width = 0, height = 0;  // the target's
  SDL_Rect viewport = {0, 0, 0, 0};
  SDL_Rect clip = {0, 0, 0, 0};
  bool clipping = false;
  SDL_Rect reach = {0, 0, 0, 0};  // the clip SDL sets on the target for a copy
};

bool ReadTargetState(SDL_Renderer* renderer, TTargetState& s) {
  SDL_RenderGetScale(renderer, &s.scaleX, &s.scaleY);
  if (SDL_GetRendererOutputSize(renderer, &s.width, &s.height) != 0) return false;
  // Under a scale of 1 the viewport and the clip read back in the target's pixels.
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderGetViewport(renderer, &s.viewport);
  s.clipping = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
  SDL_RenderGetClipRect(renderer, &s.clip);
  SDL_RenderSetScale(renderer, s.scaleX, s.scaleY);
  SDL_Rect reach = s.viewport;
  if (s.clipping) {
    const SDL_Rect clip = {s.clip.x + s.viewport.x, s.clip.y + s.viewport.y, s.clip.w, s.clip.h};
    if (!SDL_IntersectRect(&s.viewport, &clip, &reach)) reach = {0, 0, 0, 0};
  }
  const SDL_Rect whole = {0, 0, s.width, s.height};
  if (!SDL_IntersectRect(&whole, &reach, &s.reach)) s.reach = {0, 0, 0, 0};
  return true;
}

// SDL's truncation of a float to int, carried on past the int range.
long long Truncate(double v) {
  if (!(v == v)) return 0;
  if (v > 9.0e18) return static_cast<long long>(9.0e18);
  if (v < -9.0e18) return static_cast<long long>(-9.0e18);
  return static_cast<long long>(v);
}

// One axis of SDL's scalers: for each pixel of the scaled picture, the source pixels it is made
// of and the weight of the second (linear: 0..128, in sevenths of a bit as SDL_SoftStretchLinear
// weighs them; nearest: always 0).
struct TTap {
  int first = 0, second = 0, weight = 0;
};

// SDL_SoftStretch and the scaled blitters: from half a step in, 16.16 steps of (n << 16) / N.
TTap NearestTap(int sourceCount, long long count, long long i) {
  const uint64_t step = (static_cast<uint64_t>(sourceCount) << 16) / static_cast<uint64_t>(count);
  const uint64_t pos = step / 2 + static_cast<uint64_t>(i) * step;
  const int index = static_cast<int>(std::min<uint64_t>(pos >> 16, static_cast<uint64_t>(sourceCount - 1)));
  return {index, index, 0};
}

// SDL_SoftStretchLinear: pixel centres stepped in 16.16 from SDL's rounded first centre, the
// first and last pixels held at the edges.
TTap LinearTap(int sourceCount, long long count, long long i) {
  const int64_t step = static_cast<int64_t>((static_cast<uint64_t>(sourceCount) << 16) / static_cast<uint64_t>(count));
  const int64_t first = ((step * 0x8000) + 0x8000) / 65536 - 0x8000;
  const int64_t pos = first + i * step;
  if (pos < 0) return {0, 0, 0};
  const int64_t index = pos >> 16;
  if (index > sourceCount - 2) return {sourceCount - 1, sourceCount - 1, 0};
  return {static_cast<int>(index), static_cast<int>(index) + 1, static_cast<int>((pos >> 9) & 127)};
}

TTap Tap(bool linear, int sourceCount, long long count, long long i) {
  return linear ? LinearTap(sourceCount, count, i) : NearestTap(sourceCount, count, i);
}

// The source pixels a piece of the scaled picture is made of, read back from the texture.
struct TSourcePatch {
  int x = 0, y = 0, w = 0, h = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int sx, int sy) const {
    return pixels[static_cast<size_t>(sy - y) * static_cast<size_t>(w) + static_cast<size_t>(sx - x)];
  }
};

// Copies a rectangle of the texture, untouched, into a target texture of its own format and reads
// it back; the renderer's target, viewport, clip and scale are put back as they were.
bool ReadTexture(SDL_Renderer* renderer, SDL_Texture* texture, uint32_t format, const TTargetState& state,
                 TSourcePatch& patch) {
  SDL_Texture* scratch =
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, patch.w, patch.h);
  if (!scratch) return false;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  bool ok = SDL_SetRenderTarget(renderer, scratch) == 0;
  if (ok) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_Rect from = {patch.x, patch.y, patch.w, patch.h};
    patch.pixels.assign(static_cast<size_t>(patch.w) * static_cast<size_t>(patch.h), 0);
    ok = SDL_RenderCopy(renderer, texture, &from, nullptr) == 0 &&
         SDL_RenderReadPixels(renderer, nullptr, format, patch.pixels.data(), patch.w * 4) == 0;
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_SetRenderTarget(renderer, previous);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, &state.viewport);
    SDL_RenderSetClipRect(renderer, state.clipping ? &state.clip : nullptr);
    SDL_RenderSetScale(renderer, state.scaleX, state.scaleY);
  }
  SDL_DestroyTexture(scratch);
  return ok;
}

// One channel of SDL_SoftStretchLinear's blend of four pixels (its SSE form: both weights at once,
// one rounding down at the end).
uint32_t BlendFour(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, int wx, int wy) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int c00 = (p00 >> shift) & 255, c01 = (p01 >> shift) & 255;
    const int c10 = (p10 >> shift) & 255, c11 = (p11 >> shift) & 255;
    const int left = (128 - wy) * c00 + wy * c10, right = (128 - wy) * c01 + wy * c11;
    const int v = ((128 - wx) * left + wx * right) >> 14;
    out |= static_cast<uint32_t>(std::min(v, 255)) << shift;
  }
  return out;
}

// The pixels, the source's format, of a scaled picture of the source rectangle (w x h) over the
// columns [x0, x0 + cols) and rows [y0, y0 + rows) of it; mirrored columns and rows are read from the
// other end.
struct TScaledWindow {
  std::vector<TTap> across, down;
  bool Build(bool linear, const SDL_Rect& src, long long w, long long h, long long x0, long long y0, int cols,
             int rows, bool mirrorX, bool mirrorY) {
    across.resize(static_cast<size_t>(cols));
    down.resize(static_cast<size_t>(rows));
    for (int i = 0; i < cols; ++i) {
      const long long x = x0 + i;
      across[static_cast<size_t>(i)] = Tap(linear, src.w, w, mirrorX ? w - 1 - x : x);
    }
    for (int j = 0; j < rows; ++j) {
      const long long y = y0 + j;
      down[static_cast<size_t>(j)] = Tap(linear, src.h, h, mirrorY ? h - 1 - y : y);
    }
    return true;
  }
  // The source rectangle (in the source rectangle's own pixels) the window reads.
  void Reach(int& left, int& top, int& right, int& bottom) const {
    left = top = 1 << 30;
    right = bottom = -1;
    for (const TTap& t : across) {
      left = std::min(left, t.first);
      right = std::max(right, t.second);
    }
    for (const TTap& t : down) {
      top = std::min(top, t.first);
      bottom = std::max(bottom, t.second);
    }
  }
  uint32_t Pixel(const TSourcePatch& patch, int baseX, int baseY, int i, int j, bool linear) const {
    const TTap& a = across[static_cast<size_t>(i)];
    const TTap& d = down[static_cast<size_t>(j)];
    if (!linear) return patch.At(baseX + a.first, baseY + d.first);
    return BlendFour(patch.At(baseX + a.first, baseY + d.first), patch.At(baseX + a.second, baseY + d.first),
                     patch.At(baseX + a.first, baseY + d.second), patch.At(baseX + a.second, baseY + d.second),
                     a.weight, d.weight);
  }
};

// A pixel of the source's format as SDL's blitters convert it to ARGB8888 and modulate it.
uint32_t ToModulatedArgb(uint32_t pixel, const SDL_PixelFormat* format, bool modulate, Uint8 r, Uint8 g, Uint8 b,
                         Uint8 a) {
  Uint8 cr = 0, cg = 0, cb = 0, ca = 255;
  SDL_GetRGBA(pixel, format, &cr, &cg, &cb, &ca);
  uint32_t pr = cr, pg = cg, pb = cb, pa = ca;
  if (modulate) {
    pr = pr * r / 255;
    pg = pg * g / 255;
    pb = pb * b / 255;
    pa = pa * a / 255;
  }
  return (pa << 24) | (pr << 16) | (pg << 8) | pb;
}

// What SDL's scaling blitters leave on a target pixel (both ARGB8888) when they blit a source
// pixel onto it: the modulation, then the blend, each rounded as they round it.
uint32_t BlitPixel(uint32_t source, uint32_t target, SDL_BlendMode blend, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  uint32_t sr = (source >> 16) & 255, sg = (source >> 8) & 255, sb = source & 255, sa = source >> 24;
  uint32_t dr = (target >> 16) & 255, dg = (target >> 8) & 255, db = target & 255, da = target >> 24;
  if ((r & g & b) != 255) {
    sr = sr * r / 255;
    sg = sg * g / 255;
    sb = sb * b / 255;
  }
  if (a != 255) sa = sa * a / 255;
  if ((blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD) && sa < 255) {
    sr = sr * sa / 255;
    sg = sg * sa / 255;
    sb = sb * sa / 255;
  }
  switch (blend) {
    case SDL_BLENDMODE_BLEND:
      dr = sr + (255 - sa) * dr / 255;
      dg = sg + (255 - sa) * dg / 255;
      db = sb + (255 - sa) * db / 255;
      da = sa + (255 - sa) * da / 255;
      break;
    case SDL_BLENDMODE_ADD:
      dr = std::min<uint32_t>(255, sr + dr);
      dg = std::min<uint32_t>(255, sg + dg);
      db = std::min<uint32_t>(255, sb + db);
      break;
    case SDL_BLENDMODE_MOD:
      dr = sr * dr / 255;
      dg = sg * dg / 255;
      db = sb * db / 255;
      break;
    case SDL_BLENDMODE_MUL:
      dr = std::min<uint32_t>(255, (sr * dr + dr * (255 - sa)) / 255);
      dg = std::min<uint32_t>(255, (sg * dg + dg * (255 - sa)) / 255);
      db = std::min<uint32_t>(255, (sb * db + db * (255 - sa)) / 255);
      da = std::min<uint32_t>(255, (sa * da + da * (255 - sa)) / 255);
      break;
    default:
      dr = sr;
      dg = sg;
      db = sb;
      da = sa;
      break;
  }
  return (da << 24) | (dr << 16) | (dg << 8) | db;
}

// The target's pixels under the window, as ARGB8888.
bool ReadTarget(SDL_Renderer* renderer, const TTargetState& state, const SDL_Rect& window,
                std::vector<uint32_t>& pixels) {
  pixels.assign(static_cast<size_t>(window.w) * window.h, 0);
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  const bool ok =
      SDL_RenderReadPixels(renderer, &window, SDL_PIXELFORMAT_ARGB8888, pixels.data(), window.w * 4) == 0;
  SDL_RenderSetScale(renderer, state.scaleX, state.scaleY);
  return ok;
}

// Hands the worked-out pixels to SDL unscaled, at their place on the target, with the blend and
// modulation SDL's own last blit would use; pixels marked skipped are left as they are.
bool Present(SDL_Renderer* renderer, const TTargetState& state, uint32_t format, const SDL_Rect& window,
             const std::vector<uint32_t>& pixels, const std::vector<uint8_t>* skipped, SDL_BlendMode blend,
             Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, window.w, window.h);
  if (!texture) return false;
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  const float left = static_cast<float>(window.x - state.viewport.x);
  const float top = static_cast<float>(window.y - state.viewport.y);
  const SDL_Rect all = {0, 0, window.w, window.h};
  SDL_UpdateTexture(texture, &all, pixels.data(), window.w * 4);
  SDL_SetTextureBlendMode(texture, blend);
  SDL_SetTextureColorMod(texture, r, g, b);
  SDL_SetTextureAlphaMod(texture, a);
  if (!skipped) {
    const SDL_FRect to = {left, top, static_cast<float>(window.w), static_cast<float>(window.h)};
    SDL_RenderCopyF(renderer, texture, &all, &to);
  } else {
    for (int j = 0; j < window.h; ++j) {
      int i = 0;
      while (i < window.w) {
        if ((*skipped)[static_cast<size_t>(j) * window.w + i]) {
          ++i;
          continue;
        }
        int end = i;
        while (end < window.w && !(*skipped)[static_cast<size_t>(j) * window.w + end]) ++end;
        const SDL_Rect from = {i, j, end - i, 1};
        const SDL_FRect to = {left + i, top + j, static_cast<float>(end - i), 1.0f};
        SDL_RenderCopyF(renderer, texture, &from, &to);
        i = end;
      }
    }
  }
  SDL_RenderSetScale(renderer, state.scaleX, state.scaleY);
  SDL_DestroyTexture(texture);
  return true;
}

// The part of a picture of w x h pixels placed at (x, y) on the target that SDL's clip lets through.
bool Window(const TTargetState& state, long long x, long long y, long long w, long long h, SDL_Rect& window) {
  const long long left = std::max<long long>(x, state.reach.x);
  const long long top = std::max<long long>(y, state.reach.y);
  const long long right = std::min<long long>(x + w, state.reach.x + state.reach.w);
  const long long bottom = std::min<long long>(y + h, state.reach.y + state.reach.h);
  if (left >= right || top >= bottom) return false;
  window = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
  return true;
}

}  // namespace

TSoftwareCopy DrawSoftwareCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& srcIn,
                               const SDL_FRect& dst, double degrees, const SDL_FPoint& centre, int flip,
                               double* drawnPixels) {
  (void)centre;
  if (drawnPixels) *drawnPixels = 0.0;
  if (!texture || !IsSoftware(renderer)) return TSoftwareCopy::kLeftToSdl;
  TTargetState state;
  if (!ReadTargetState(renderer, state)) return TSoftwareCopy::kLeftToSdl;
  uint32_t format = 0;
  int textureW = 0, textureH = 0;
  if (SDL_QueryTexture(texture, &format, nullptr, &textureW, &textureH) != 0) return TSoftwareCopy::kLeftToSdl;
  if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format) || format == SDL_PIXELFORMAT_ARGB2101010)
    return TSoftwareCopy::kLeftToSdl;
  SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(texture, &scaleMode);
  const bool linear = scaleMode != SDL_ScaleModeNearest;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint8 modR = 255, modG = 255, modB = 255, modA = 255;
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_GetTextureColorMod(texture, &modR, &modG, &modB);
  SDL_GetTextureAlphaMod(texture, &modA);
  const double targetPixels = static_cast<double>(state.width) * state.height;

  // SDL_RenderCopyF and SDL_RenderCopyExF: the source cut to the texture.
  SDL_Rect src = srcIn;
  const SDL_Rect whole = {0, 0, textureW, textureH};
  const bool unturned = flip == SDL_FLIP_NONE && static_cast<int>(degrees / 360) == degrees / 360;
  if (unturned) {
    // SDL_RenderCopyF: a copy that misses the viewport is dropped; the rest is scaled by the renderer
    // and cut to whole pixels, then moved by the viewport.
    const float viewW = static_cast<float>(state.viewport.w / static_cast<double>(state.scaleX));
    const float viewH = static_cast<float>(state.viewport.h / static_cast<double>(state.scaleY));
    const SDL_FRect view = {0.0f, 0.0f, viewW, viewH};
    if (!(dst.w > 0.0f) || !(dst.h > 0.0f)) return TSoftwareCopy::kLeftToSdl;
    const float sx = dst.x * state.scaleX, sy = dst.y * state.scaleY;
    const float sw = dst.w * state.scaleX, sh = dst.h * state.scaleY;
    const long long x = Truncate(sx) + state.viewport.x, y = Truncate(sy) + state.viewport.y;
    const long long w = Truncate(sw), h = Truncate(sh);
    // Inside the target, SDL scales straight onto it at a cost in step with the target.
    const bool inside = x >= 0 && y >= 0 && x + w <= state.width && y + h <= state.height;
    const double scratch = static_cast<double>(w) * static_cast<double>(h);
    const bool inRange = std::fabs(sx) < 2.0e9f && std::fabs(sy) < 2.0e9f && sw < 2.0e9f && sh < 2.0e9f;
    if (inside || (inRange && w <= 65535 && h <= 65535 && scratch <= kAffordableTimesTarget * targetPixels))
      return TSoftwareCopy::kLeftToSdl;
    if (!SDL_IntersectRect(&srcIn, &whole, &src)) return TSoftwareCopy::kDrawn;
    if (!SDL_HasIntersectionF(&dst, &view)) return TSoftwareCopy::kDrawn;
    if (w <= 0 || h <= 0 || (src.w == w && src.h == h)) return TSoftwareCopy::kLeftToSdl;
    // The scratch picture is blitted unscaled at (x, y), cut by the clip.
    SDL_Rect window;
    if (!Window(state, x, y, w, h, window)) return TSoftwareCopy::kDrawn;
    TScaledWindow scaled;
    scaled.Build(linear, src, w, h, window.x - x, window.y - y, window.w, window.h, false, false);
    TSourcePatch patch;
    int left = 0, top = 0, right = 0, bottom = 0;
    scaled.Reach(left, top, right, bottom);
    patch = {src.x + left, src.y + top, right - left + 1, bottom - top + 1, {}};
    if (!ReadTexture(renderer, texture, format, state, patch)) return TSoftwareCopy::kNotCovered;
    std::vector<uint32_t> pixels(static_cast<size_t>(window.w) * window.h);
    for (int j = 0; j < window.h; ++j)
      for (int i = 0; i < window.w; ++i)
        pixels[static_cast<size_t>(j) * window.w + i] = scaled.Pixel(patch, src.x, src.y, i, j, linear);
    if (!Present(renderer, state, format, window, pixels, nullptr, blend, modR, modG, modB, modA))
      return TSoftwareCopy::kNotCovered;
    if (drawnPixels) *drawnPixels = static_cast<double>(window.w) * window.h;
    return TSoftwareCopy::kDrawn;
  }

  // SDL_RenderCopyExF: the destination cut to whole units (not scaled by the renderer), moved by
  // the viewport; SW_RenderCopyEx scales the source to it, turns it, and blits the result, scaled
  // by the renderer.
  const bool inRange = std::fabs(dst.x) < 2.0e9f && std::fabs(dst.y) < 2.0e9f && dst.w < 2.0e9f && dst.h < 2.0e9f;
  const long long w = Truncate(dst.w), h = Truncate(dst.h);
  const double scratch = static_cast<double>(w) * static_cast<double>(h);
  if (inRange && w <= 65535 && h <= 65535 && scratch <= kAffordableTimesTarget * targetPixels)
    return TSoftwareCopy::kLeftToSdl;
  const int angle90 = static_cast<int>(degrees / 90);
  if (static_cast<double>(angle90) != degrees / 90 || angle90 % 4 != 0) return TSoftwareCopy::kNotCovered;
  if (!SDL_IntersectRect(&srcIn, &whole, &src)) return TSoftwareCopy::kDrawn;
  if (w <= 0 || h <= 0) return TSoftwareCopy::kDrawn;
  if (src.w == w && src.h == h) return TSoftwareCopy::kLeftToSdl;
  const long long x = Truncate(dst.x) + state.viewport.x, y = Truncate(dst.y) + state.viewport.y;
  // The turned picture's place (SDLgfx_rotozoomSurfaceSizeTrig): unturned, the scaled picture's
  // own, but for its corner taken from pixel centres about the centre of turning.
  long long turnedX = 0, turnedY = 0;
  {
    const double xs[2] = {0.5 - centre.x, (static_cast<double>(w) - 0.5) - centre.x};
    const double ys[2] = {0.5 - centre.y, (static_cast<double>(h) - 0.5) - centre.y};
    turnedX = static_cast<long long>(std::floor(std::min(xs[0], xs[1]) + centre.x));
    turnedY = static_cast<long long>(std::floor(std::min(ys[0], ys[1]) + centre.y));
  }
  const long long placeX = x + turnedX, placeY = y + turnedY;
  const bool mirrorX = (flip & SDL_FLIP_HORIZONTAL) != 0, mirrorY = (flip & SDL_FLIP_VERTICAL) != 0;

  // Where the turned picture lands: its columns and rows that each target pixel of the window
  // reads (the renderer's scale blits it scaled once more, cut to the clip as SDL_UpperBlitScaled
  // cuts it).
  SDL_Rect window;
  bool rescaled = false;
  SDL_Rect finalSrc = {0, 0, 0, 0};
  if (state.scaleX == 1.0f && state.scaleY == 1.0f) {
    if (!Window(state, placeX, placeY, w, h, window)) return TSoftwareCopy::kDrawn;
  } else {
    const long long rx = Truncate(static_cast<float>(placeX) * state.scaleX);
    const long long ry = Truncate(static_cast<float>(placeY) * state.scaleY);
    const long long rw = Truncate(static_cast<float>(w) * state.scaleX);
    const long long rh = Truncate(static_cast<float>(h) * state.scaleY);
    if (rw == w && rh == h) {
      if (!Window(state, rx, ry, w, h, window)) return TSoftwareCopy::kDrawn;
      // Unscaled after all: the turned picture's pixels from its corner at (rx, ry).
      const long long shiftX = rx - placeX, shiftY = ry - placeY;
      (void)shiftX;
      (void)shiftY;
      return TSoftwareCopy::kNotCovered;
    }
    if (rw <= 0 || rh <= 0) return TSoftwareCopy::kDrawn;
    const double scaleW = static_cast<double>(rw) / static_cast<double>(w);
    const double scaleH = static_cast<double>(rh) / static_cast<double>(h);
    const SDL_Rect& clip = state.reach;
    double srcX0 = 0, srcY0 = 0, srcX1 = static_cast<double>(w), srcY1 = static_cast<double>(h);
    double dstX0 = static_cast<double>(rx) - clip.x, dstY0 = static_cast<double>(ry) - clip.y;
    double dstX1 = dstX0 + static_cast<double>(rw), dstY1 = dstY0 + static_cast<double>(rh);
    if (dstX0 < 0) {
      srcX0 -= dstX0 / scaleW;
      dstX0 = 0;
    }
    if (dstX1 > clip.w) {
      srcX1 -= (dstX1 - clip.w) / scaleW;
      dstX1 = clip.w;
    }
    if (dstY0 < 0) {
      srcY0 -= dstY0 / scaleH;
      dstY0 = 0;
    }
    if (dstY1 > clip.h) {
      srcY1 -= (dstY1 - clip.h) / scaleH;
      dstY1 = clip.h;
    }
    dstX0 += clip.x;
    dstX1 += clip.x;
    dstY0 += clip.y;
    dstY1 += clip.y;
    const long long fsx = Truncate(std::round(srcX0)), fsy = Truncate(std::round(srcY0));
    const long long fsw = Truncate(std::round(srcX1 - srcX0)), fsh = Truncate(std::round(srcY1 - srcY0));
    const long long fdx = Truncate(std::round(dstX0)), fdy = Truncate(std::round(dstY0));
    const long long fdw = Truncate(std::round(dstX1 - dstX0)), fdh = Truncate(std::round(dstY1 - dstY0));
    // Cut again to the turned picture and to the clip.
    const long long sl = std::max(0LL, fsx), st = std::max(0LL, fsy);
    const long long sr = std::min(w, fsx + fsw), sb = std::min(h, fsy + fsh);
    const long long dl = std::max<long long>(clip.x, fdx), dt = std::max<long long>(clip.y, fdy);
    const long long dr = std::min<long long>(clip.x + clip.w, fdx + fdw);
    const long long db = std::min<long long>(clip.y + clip.h, fdy + fdh);
    if (sl >= sr || st >= sb || dl >= dr || dt >= db) return TSoftwareCopy::kDrawn;
    finalSrc = {static_cast<int>(sl), static_cast<int>(st), static_cast<int>(sr - sl), static_cast<int>(sb - st)};
    window = {static_cast<int>(dl), static_cast<int>(dt), static_cast<int>(dr - dl), static_cast<int>(db - dt)};
    rescaled = true;
  }

  // The columns and rows of the turned picture the window reads.
  std::vector<TTap> across(static_cast<size_t>(window.w)), down(static_cast<size_t>(window.h));
  for (int i = 0; i < window.w; ++i) {
    TTap t = rescaled ? Tap(linear, finalSrc.w, window.w, i) : TTap{static_cast<int>(window.x - placeX), 0, 0};
    if (rescaled) {
      t.first += finalSrc.x;
      t.second += finalSrc.x;
    } else {
      t.first += i;
      t.second = t.first;
    }
    across[static_cast<size_t>(i)] = t;
  }
  for (int j = 0; j < window.h; ++j) {
    TTap t = rescaled ? Tap(linear, finalSrc.h, window.h, j) : TTap{static_cast<int>(window.y - placeY), 0, 0};
    if (rescaled) {
      t.first += finalSrc.y;
      t.second += finalSrc.y;
    } else {
      t.first += j;
      t.second = t.first;
    }
    down[static_cast<size_t>(j)] = t;
  }
  int cols0 = 1 << 30, cols1 = -1, rows0 = 1 << 30, rows1 = -1;
  for (const TTap& t : across) {
    cols0 = std::min(cols0, t.first);
    cols1 = std::max(cols1, t.second);
  }
  for (const TTap& t : down) {
    rows0 = std::min(rows0, t.first);
    rows1 = std::max(rows1, t.second);
  }
  const int gridW = cols1 - cols0 + 1, gridH = rows1 - rows0 + 1;

  // The turned (here: flipped) picture over those columns and rows: the scaled picture read from
  // the mirrored side, converted to ARGB8888 and, for these blend modes, modulated first.
  const bool modulateFirst =
      (blend == SDL_BLENDMODE_NONE || blend == SDL_BLENDMODE_MOD || blend == SDL_BLENDMODE_MUL) &&
      (modA & modR & modG & modB) != 255;
  const bool opaque = blend == SDL_BLENDMODE_NONE && !SDL_ISPIXELFORMAT_ALPHA(format) && modA == 255;
  TScaledWindow scaled;
  scaled.Build(linear, src, w, h, cols0, rows0, gridW, gridH, mirrorX, mirrorY);
  TSourcePatch patch;
  int left = 0, top = 0, right = 0, bottom = 0;
  scaled.Reach(left, top, right, bottom);
  patch = {src.x + left, src.y + top, right - left + 1, bottom - top + 1, {}};
  if (!ReadTexture(renderer, texture, format, state, patch)) return TSoftwareCopy::kNotCovered;
  SDL_PixelFormat* layout = SDL_AllocFormat(format);
  if (!layout) return TSoftwareCopy::kNotCovered;
  std::vector<uint32_t> grid(static_cast<size_t>(gridW) * gridH);
  for (int j = 0; j < gridH; ++j)
    for (int i = 0; i < gridW; ++i)
      grid[static_cast<size_t>(j) * gridW + i] = ToModulatedArgb(scaled.Pixel(patch, src.x, src.y, i, j, linear),
                                                                 layout, modulateFirst, modR, modG, modB, modA);
  SDL_FreeFormat(layout);
  auto at = [&](int c, int r) { return grid[static_cast<size_t>(r - rows0) * gridW + (c - cols0)]; };

  std::vector<uint32_t> pixels(static_cast<size_t>(window.w) * window.h);
  // Blitted without a further scale, or with the nearest filter, the turned picture keys out
  // white for these blend modes (its colour, whatever its alpha); the linear filter scales it
  // through a picture of its own, which keeps no key.
  const bool keyed = (blend == SDL_BLENDMODE_MOD || blend == SDL_BLENDMODE_MUL) && !(rescaled && linear);
  std::vector<uint8_t> skipped;
  if (keyed) skipped.assign(pixels.size(), 0);
  for (int j = 0; j < window.h; ++j)
    for (int i = 0; i < window.w; ++i) {
      const TTap& a = across[static_cast<size_t>(i)];
      const TTap& d = down[static_cast<size_t>(j)];
      const uint32_t p = rescaled && linear ? BlendFour(at(a.first, d.first), at(a.second, d.first),
                                                        at(a.first, d.second), at(a.second, d.second), a.weight,
                                                        d.weight)
                                            : at(a.first, d.first);
      const size_t k = static_cast<size_t>(j) * window.w + i;
      pixels[k] = p;
      if (keyed && (p & 0x00ffffffu) == 0x00ffffffu) skipped[k] = 1;
    }
  SDL_BlendMode last = blend;
  Uint8 r = modR, g = modG, b = modB, a = modA;
  if (modulateFirst) r = g = b = a = 255;
  // The turned picture of a copy without blending is blended; one that is not opaque is put down
  // through a mask, which leaves its pixels as they are.
  if (blend == SDL_BLENDMODE_NONE) last = opaque ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (rescaled && !linear) {
    // Blitted scaled, through SDL's scaling blitters, whose rounding its plain blits do not share:
    // the blend is worked out here onto the target's own pixels and those are put down as they are.
    std::vector<uint32_t> below;
    if (!ReadTarget(renderer, state, window, below)) return TSoftwareCopy::kNotCovered;
    for (size_t k = 0; k < pixels.size(); ++k)
      pixels[k] = keyed && skipped[k] ? below[k] : BlitPixel(pixels[k], below[k], last, r, g, b, a);
    if (!Present(renderer, state, SDL_PIXELFORMAT_ARGB8888, window, pixels, nullptr, SDL_BLENDMODE_NONE, 255, 255,
                 255, 255))
      return TSoftwareCopy::kNotCovered;
  } else if (!Present(renderer, state, SDL_PIXELFORMAT_ARGB8888, window, pixels, keyed ? &skipped : nullptr, last,
                      r, g, b, a)) {
    return TSoftwareCopy::kNotCovered;
  }
  if (drawnPixels) *drawnPixels = static_cast<double>(window.w) * window.h;
  return TSoftwareCopy::kDrawn;
}

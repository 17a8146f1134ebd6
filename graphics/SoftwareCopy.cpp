#include "graphics/SoftwareCopy.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A copy whose scratch pictures hold up to this many times the target's pixels is left to SDL.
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

// Positions, sizes and their sums in a copy scaled, turned or placed past the int range (and
// 16.16 positions in such a picture), held without wrapping.
using Wide = __int128;

// SDL's truncation of a float to int, carried on past the int range. SDL's own gives the least
// int for not-a-number, a place and a size that leave nothing on the target: the least value here.
long long Truncate(double v) {
  if (!(v == v)) return static_cast<long long>(-9.0e18);
  if (v > 9.0e18) return static_cast<long long>(9.0e18);
  if (v < -9.0e18) return static_cast<long long>(-9.0e18);
  return static_cast<long long>(v);
}

// The same for the 16.16 positions of a turned picture's pixels, which are 65,536 times larger.
Wide TruncateWide(double v) {
  const double limit = 1.0e36;
  if (!(v == v) || v < -limit) return static_cast<Wide>(-limit);
  if (v > limit) return static_cast<Wide>(limit);
  return static_cast<Wide>(v);
}

// SDL's 16.16 position, in the scaled picture, of the first pixel of a row of the turned picture:
// (int)((a * sx + b * sy) + fixed - 32768), where sx = p + 0.5 - c and sy = q + 0.5 - d are that
// pixel's centre less the centre of turning (c, d), and fixed is (int)(c or d * 65536). SDL's
// doubles are kept while each term is below 2^52 (every copy SDL itself can draw, and pictures of
// some 10^10 pixels); past that they would round away whole pixels, and the same sum is worked out
// exactly, the centre split into its whole part and its fraction.
Wide TurnedRowStart(long long a, long long b, Wide p, Wide q, double c, double d, Wide fixed) {
  const double sx = static_cast<double>(p) + 0.5 - c, sy = static_cast<double>(q) + 0.5 - d;
  const double sum = (a * sx + b * sy) + static_cast<double>(fixed) - 32768;
  const double exact = 4503599627370496.0;  // 2^52
  if (std::fabs(a * sx) < exact && std::fabs(b * sy) < exact && std::fabs(static_cast<double>(fixed)) < exact)
    return Truncate(sum);
  // Centres past 2^100 are held as SDL's doubles give them.
  const double wholeLimit = 1.2676506002282294e30;
  if (!(std::fabs(c) < wholeLimit && std::fabs(d) < wholeLimit)) return TruncateWide(sum);
  const double cw = std::floor(c), dw = std::floor(d);
  const Wide whole = static_cast<Wide>(a) * (p - static_cast<Wide>(cw)) +
                     static_cast<Wide>(b) * (q - static_cast<Wide>(dw)) + fixed - 32768;
  const double part = a * (0.5 - (c - cw)) + b * (0.5 - (d - dw));
  const double partWhole = std::floor(part);
  const Wide n = whole + static_cast<Wide>(partWhole);
  return n < 0 && part != partWhole ? n + 1 : n;
}

// SDL's test of a whole number, (int)v == v: x86-64 truncates a value outside the int range (and
// not-a-number) to the least int, which equals none of them.
bool IsWholeInt(double v, int& whole) {
  if (!(v >= -2147483648.0 && v < 2147483648.0) || static_cast<int>(v) != v) return false;
  whole = static_cast<int>(v);
  return true;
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

// SDL's blitters' colour and alpha modulation of an ARGB8888 pixel.
uint32_t ModulateArgb(uint32_t pixel, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  const uint32_t pr = ((pixel >> 16) & 255) * r / 255, pg = ((pixel >> 8) & 255) * g / 255;
  const uint32_t pb = (pixel & 255) * b / 255, pa = (pixel >> 24) * a / 255;
  return (pa << 24) | (pr << 16) | (pg << 8) | pb;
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
bool Window(const TTargetState& state, Wide x, Wide y, Wide w, Wide h, SDL_Rect& window) {
  const Wide left = std::max<Wide>(x, state.reach.x);
  const Wide top = std::max<Wide>(y, state.reach.y);
  const Wide right = std::min<Wide>(x + w, state.reach.x + state.reach.w);
  const Wide bottom = std::min<Wide>(y + h, state.reach.y + state.reach.h);
  if (left >= right || top >= bottom) return false;
  window = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
  return true;
}

// SDL_IntersectRect's cut of the source to the texture, whose int sums can wrap round: a source
// it leaves outside the texture is cut to nothing by SDL's scaling blit.
bool CutToTexture(const SDL_Rect& in, const SDL_Rect& whole, SDL_Rect& out) {
  if (!SDL_IntersectRect(&in, &whole, &out)) return false;
  return out.x >= 0 && out.y >= 0 && out.w > 0 && out.h > 0 &&
         static_cast<long long>(out.x) + out.w <= whole.w && static_cast<long long>(out.y) + out.h <= whole.h;
}

// What a copy takes from its texture.
struct TCopySource {
  SDL_Texture* texture = nullptr;
  uint32_t format = 0;
  int width = 0, height = 0;
  // Pictures of four bytes a pixel only (every texture the engine makes); others are cut instead.
  bool covered = false;
  bool linear = false;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint8 r = 255, g = 255, b = 255, a = 255;
};

bool ReadCopySource(SDL_Texture* texture, TCopySource& s) {
  s.texture = texture;
  if (SDL_QueryTexture(texture, &s.format, nullptr, &s.width, &s.height) != 0) return false;
  s.covered = SDL_BYTESPERPIXEL(s.format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(s.format) &&
              s.format != SDL_PIXELFORMAT_ARGB2101010;
  SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(texture, &scaleMode);
  s.linear = scaleMode != SDL_ScaleModeNearest;
  SDL_GetTextureBlendMode(texture, &s.blend);
  SDL_GetTextureColorMod(texture, &s.r, &s.g, &s.b);
  SDL_GetTextureAlphaMod(texture, &s.a);
  return true;
}

double TargetPixels(const TTargetState& state) { return static_cast<double>(state.width) * state.height; }

// The source pixels a scaled window is made of (src: the source rectangle it scales).
bool ReadWindowSource(SDL_Renderer* renderer, const TTargetState& state, const TCopySource& source,
                      const SDL_Rect& src, const TScaledWindow& scaled, TSourcePatch& patch) {
  int left = 0, top = 0, right = 0, bottom = 0;
  scaled.Reach(left, top, right, bottom);
  patch = {src.x + left, src.y + top, right - left + 1, bottom - top + 1, {}};
  return ReadTexture(renderer, source.texture, source.format, state, patch);
}

bool SameTap(const TTap& a, const TTap& b) {
  return a.first == b.first && a.second == b.second && a.weight == b.weight;
}

// The scaled window's pixels, row by row into out (its columns by its rows), each worked out by
// pixel(i, j). A row or column stepping from the same source pixels with the same weight as the one
// before it is equal to that one, and copied.
template <class Pixel>
void FillScaled(const TScaledWindow& scaled, uint32_t* out, Pixel&& pixel) {
  const int cols = static_cast<int>(scaled.across.size()), rows = static_cast<int>(scaled.down.size());
  for (int j = 0; j < rows; ++j) {
    uint32_t* row = out + static_cast<size_t>(j) * cols;
    if (j > 0 && SameTap(scaled.down[static_cast<size_t>(j - 1)], scaled.down[static_cast<size_t>(j)])) {
      std::memcpy(row, row - cols, static_cast<size_t>(cols) * 4);
      continue;
    }
    for (int i = 0; i < cols; ++i) {
      if (i > 0 && SameTap(scaled.across[static_cast<size_t>(i - 1)], scaled.across[static_cast<size_t>(i)])) {
        row[i] = row[i - 1];
        continue;
      }
      row[i] = pixel(i, j);
    }
  }
}

// SDL_RenderCopyF of a copy neither turned nor flipped: a copy that misses the viewport is
// dropped; the rest is scaled by the renderer and cut to whole pixels, then moved by the viewport.
// SDL scales one inside the target straight onto it, any other whole into a scratch picture first,
// blitted unscaled and cut by the clip: where that would dwarf the target, the window the clip lets
// through is worked out here.
TSoftwareCopy DrawUnturnedCopy(SDL_Renderer* renderer, const TTargetState& state, const TCopySource& source,
                               const SDL_Rect& srcIn, const SDL_FRect& dst, double* drawnPixels) {
  const float viewW = static_cast<float>(state.viewport.w / static_cast<double>(state.scaleX));
  const float viewH = static_cast<float>(state.viewport.h / static_cast<double>(state.scaleY));
  const SDL_FRect view = {0.0f, 0.0f, viewW, viewH};
  if (!(dst.w > 0.0f) || !(dst.h > 0.0f)) return TSoftwareCopy::kLeftToSdl;
  const float sx = dst.x * state.scaleX, sy = dst.y * state.scaleY;
  const float sw = dst.w * state.scaleX, sh = dst.h * state.scaleY;
  const long long x = Truncate(sx) + state.viewport.x, y = Truncate(sy) + state.viewport.y;
  const long long w = Truncate(sw), h = Truncate(sh);
  // Cut to no pixel across or down, it draws nothing (and is left out before it reaches SDL).
  if (w <= 0 || h <= 0) return TSoftwareCopy::kLeftToSdl;
  // A copy none of whose pixels get through draws nothing; SDL would still scale it whole first
  // where it crosses the target's edge.
  SDL_Rect window;
  if (!Window(state, x, y, w, h, window)) return TSoftwareCopy::kDrawn;
  // Inside the target, SDL scales straight onto it at a cost in step with the target.
  const bool inside = x >= 0 && y >= 0 && static_cast<Wide>(x) + w <= state.width &&
                      static_cast<Wide>(y) + h <= state.height;
  const double scratch = static_cast<double>(w) * static_cast<double>(h);
  const bool inRange = std::fabs(sx) < 2.0e9f && std::fabs(sy) < 2.0e9f && sw < 2.0e9f && sh < 2.0e9f;
  if (inside ||
      (inRange && w <= 65535 && h <= 65535 && scratch <= kAffordableTimesTarget * TargetPixels(state)))
    return TSoftwareCopy::kLeftToSdl;
  if (!source.covered) return TSoftwareCopy::kNotCovered;
  SDL_Rect src;
  if (!CutToTexture(srcIn, {0, 0, source.width, source.height}, src)) return TSoftwareCopy::kDrawn;
  if (!SDL_HasIntersectionF(&dst, &view)) return TSoftwareCopy::kDrawn;
  if (src.w == w && src.h == h) return TSoftwareCopy::kLeftToSdl;

  // The scratch picture's pixels under the window, put down as SDL's unscaled blit puts them.
  TScaledWindow scaled;
  scaled.Build(source.linear, src, w, h, window.x - x, window.y - y, window.w, window.h, false, false);
  TSourcePatch patch;
  if (!ReadWindowSource(renderer, state, source, src, scaled, patch)) return TSoftwareCopy::kNotCovered;
  static thread_local std::vector<uint32_t> pixels;
  pixels.resize(static_cast<size_t>(window.w) * window.h);
  FillScaled(scaled, pixels.data(),
             [&](int i, int j) { return scaled.Pixel(patch, src.x, src.y, i, j, source.linear); });
  if (!Present(renderer, state, source.format, window, pixels, nullptr, source.blend, source.r, source.g, source.b,
               source.a))
    return TSoftwareCopy::kNotCovered;
  if (drawnPixels) *drawnPixels = static_cast<double>(window.w) * window.h;
  return TSoftwareCopy::kDrawn;
}

// The turned picture of a copy scaled to w x h (SDLgfx_rotozoomSurfaceSizeTrig): the box of the
// turned pixel centres of its corners, from the destination's corner, or, turned by a multiple of
// 90 degrees, the picture's own size; and the sine and cosine SDL steps through it with.
struct TTurn {
  long long minX = 0, minY = 0;
  Wide width = 0, height = 0;
  double sinT = 0.0, cosT = 1.0;
  int quarter = -1;  // whole quarter turns, 0 to 3; -1 for any other angle
};

TTurn MeasureTurn(long long w, long long h, double degrees, const SDL_FPoint& centre) {
  const double radians = degrees * (M_PI / 180.0);
  const double sinA = std::sin(radians), cosA = std::cos(radians);
  double xs[4], ys[4];
  const double px[4] = {0.5, static_cast<double>(w) - 0.5, 0.5, static_cast<double>(w) - 0.5};
  const double py[4] = {0.5, 0.5, static_cast<double>(h) - 0.5, static_cast<double>(h) - 0.5};
  for (int i = 0; i < 4; ++i) {
    const double sx = px[i] - centre.x, sy = py[i] - centre.y;
    xs[i] = cosA * sx - sinA * sy + centre.x;
    ys[i] = sinA * sx + cosA * sy + centre.y;
  }
  TTurn turn;
  turn.minX = Truncate(std::floor(std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]))));
  const long long maxX = Truncate(std::ceil(std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]))));
  turn.minY = Truncate(std::floor(std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]))));
  const long long maxY = Truncate(std::ceil(std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]))));
  turn.width = static_cast<Wide>(maxX) - turn.minX;
  turn.height = static_cast<Wide>(maxY) - turn.minY;
  turn.sinT = -sinA;
  turn.cosT = cosA;
  int quarter = -1;
  if (IsWholeInt(degrees / 90, quarter)) {
    quarter %= 4;
    if (quarter < 0) quarter += 4;
    if (quarter & 1) {
      turn.width = h;
      turn.height = w;
      turn.cosT = 0;
      turn.sinT = quarter == 1 ? -1 : 1;
    } else {
      turn.width = w;
      turn.height = h;
      turn.cosT = quarter == 0 ? 1 : -1;
      turn.sinT = 0;
    }
  }
  turn.quarter = quarter;
  return turn;
}

// Whether the turned picture placed at (placeX, placeY) in the target's pixels, blitted under the
// renderer's scale, can touch a pixel inside the clip.
bool TurnedReachesClip(const TTargetState& state, Wide placeX, Wide placeY, const TTurn& turn) {
  const double ends[4] = {
      static_cast<double>(placeX) * state.scaleX, static_cast<double>(placeX + turn.width) * state.scaleX,
      static_cast<double>(placeY) * state.scaleY, static_cast<double>(placeY + turn.height) * state.scaleY};
  const SDL_Rect& clip = state.reach;
  return std::min(ends[0], ends[1]) - 1.0 < clip.x + clip.w && std::max(ends[0], ends[1]) + 1.0 > clip.x &&
         std::min(ends[2], ends[3]) - 1.0 < clip.y + clip.h && std::max(ends[2], ends[3]) + 1.0 > clip.y;
}

// Where the turned picture lands on the target: the window of the target it covers inside the
// clip, and the columns and rows of the turned picture each pixel of the window reads (taps
// relative to the grid: the part of the turned picture read, from column cols0 and row rows0).
struct TLanding {
  SDL_Rect window = {0, 0, 0, 0};
  // Blitted scaled once more under the renderer's scale (the taps are the scaled blit's).
  bool rescaled = false;
  std::vector<TTap> across, down;
  Wide cols0 = 0, rows0 = 0;
  int gridW = 0, gridH = 0;
};

// The turned picture (placed at (placeX, placeY), w x h) under the renderer's scale, cut to the
// clip as SDL_UpperBlitScaled cuts it; false when no pixel of it lands inside the clip.
bool LandTurnedPicture(const TTargetState& state, bool linear, Wide placeX, Wide placeY, Wide turnedW,
                       Wide turnedH, TLanding& landing) {
  SDL_Rect& window = landing.window;
  bool rescaled = false;
  Wide finalX = 0, finalY = 0;
  long long finalW = 0, finalH = 0;
  Wide shiftX = 0, shiftY = 0;
  if (state.scaleX == 1.0f && state.scaleY == 1.0f) {
    if (!Window(state, placeX, placeY, turnedW, turnedH, window)) return false;
    shiftX = placeX;
    shiftY = placeY;
  } else {
    const long long rx = Truncate(static_cast<float>(placeX) * state.scaleX);
    const long long ry = Truncate(static_cast<float>(placeY) * state.scaleY);
    const long long rw = Truncate(static_cast<float>(turnedW) * state.scaleX);
    const long long rh = Truncate(static_cast<float>(turnedH) * state.scaleY);
    if (rw == turnedW && rh == turnedH) {
      if (!Window(state, rx, ry, turnedW, turnedH, window)) return false;
      shiftX = rx;
      shiftY = ry;
    } else {
      if (rw <= 0 || rh <= 0) return false;
      const double scaleW = static_cast<double>(rw) / static_cast<double>(turnedW);
      const double scaleH = static_cast<double>(rh) / static_cast<double>(turnedH);
      const SDL_Rect& clip = state.reach;
      double srcX0 = 0, srcY0 = 0, srcX1 = static_cast<double>(turnedW), srcY1 = static_cast<double>(turnedH);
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
      const Wide sl = std::max<Wide>(0, fsx), st = std::max<Wide>(0, fsy);
      const Wide sr = std::min<Wide>(turnedW, static_cast<Wide>(fsx) + fsw);
      const Wide sb = std::min<Wide>(turnedH, static_cast<Wide>(fsy) + fsh);
      const Wide dl = std::max<Wide>(clip.x, fdx), dt = std::max<Wide>(clip.y, fdy);
      const Wide dr = std::min<Wide>(clip.x + clip.w, static_cast<Wide>(fdx) + fdw);
      const Wide db = std::min<Wide>(clip.y + clip.h, static_cast<Wide>(fdy) + fdh);
      if (sl >= sr || st >= sb || dl >= dr || dt >= db) return false;
      // The columns and rows cover the clip at the renderer's scale: their count is in step with it.
      finalX = sl;
      finalY = st;
      finalW = static_cast<long long>(sr - sl);
      finalH = static_cast<long long>(sb - st);
      window = {static_cast<int>(dl), static_cast<int>(dt), static_cast<int>(dr - dl), static_cast<int>(db - dt)};
      rescaled = true;
    }
  }
  landing.rescaled = rescaled;
  // Turned-picture columns and rows (relative to the turned picture's corner) for each window
  // pixel, as offsets from the first of them (base). One axis: the scaled copy's taps, or the
  // window's own pixels where nothing is rescaled.
  auto axisTaps = [&](std::vector<TTap>& taps, int count, Wide srcPos, long long srcSize, int windowPos, Wide shift,
                      Wide& base) {
    taps.resize(static_cast<size_t>(count));
    base = rescaled ? srcPos : windowPos - shift;
    for (int i = 0; i < count; ++i) {
      TTap t;
      if (rescaled) {
        t = Tap(linear, static_cast<int>(srcSize), count, i);
      } else {
        t.first = t.second = i;
      }
      taps[static_cast<size_t>(i)] = t;
    }
  };
  axisTaps(landing.across, window.w, finalX, finalW, window.x, shiftX, landing.cols0);
  axisTaps(landing.down, window.h, finalY, finalH, window.y, shiftY, landing.rows0);
  // The grid starts at the first column and row read.
  auto fromFirst = [](std::vector<TTap>& taps, Wide& base) {
    int first = INT_MAX, last = -1;
    for (const TTap& t : taps) {
      first = std::min(first, t.first);
      last = std::max(last, t.second);
    }
    for (TTap& t : taps) {
      t.first -= first;
      t.second -= first;
    }
    base += first;
    return last - first + 1;
  };
  landing.gridW = fromFirst(landing.across, landing.cols0);
  landing.gridH = fromFirst(landing.down, landing.rows0);
  return true;
}

// SDLgfx_rotateSurface's walk over the turned picture, reading the scaled picture (w x h) in its
// 16.16 steps: for each pixel of a landing's grid, row by row (the position stepped along each row
// as SDL steps it), visit(i, j, dx, dy, ex, ey, drawn, masked): whether it is drawn (else it keeps
// the turned picture's fill), the scaled picture's pixel (dx, dy) it reads where it is, the
// fractions ex and ey a smooth turn weighs its neighbours by, and whether the mask of a copy
// without blending covers it.
class TTurnWalk {
 public:
  TTurnWalk(const TTurn& turn, long long w, long long h, const SDL_FPoint& centre, bool flipX, bool flipY,
            bool smooth)
      : mTurn(turn), mW(w), mH(h), mCentre(centre), mFlipX(flipX), mFlipY(flipY), mSmooth(smooth) {
    mSin = static_cast<long long>(turn.sinT * 65536.0);
    mCos = static_cast<long long>(turn.cosT * 65536.0);
    mFixedX = TruncateWide(centre.x * 65536.0);
    mFixedY = TruncateWide(centre.y * 65536.0);
    if (turn.quarter < 0) return;
    // A quarter turn moves whole pixels: the scaled picture's pixel for turned pixel (tx, ty).
    const Wide bpp[2] = {flipX ? -1 : 1, 0}, pitch[2] = {0, flipY ? -1 : 1};
    int signX = 1, signY = 1;
    const Wide sw = w, sh = h;
    for (int k = 0; k < 2; ++k) {
      switch (turn.quarter) {
        case 0:
          mIncX[k] = bpp[k];
          mIncY[k] = pitch[k] - sw * mIncX[k];
          break;
        case 1:
          mIncX[k] = -pitch[k];
          mIncY[k] = bpp[k] - mIncX[k] * sh;
          break;
        case 2:
          mIncX[k] = -bpp[k];
          mIncY[k] = -sw * mIncX[k] - pitch[k];
          break;
        default:
          mIncX[k] = pitch[k];
          mIncY[k] = -mIncX[k] * sh - bpp[k];
          break;
      }
    }
    if (turn.quarter == 1) signY = -1;
    if (turn.quarter == 2) signX = signY = -1;
    if (turn.quarter == 3) signX = -1;
    if (flipX) signX = -signX;
    if (flipY) signY = -signY;
    mStart[0] = signX < 0 ? w - 1 : 0;
    mStart[1] = signY < 0 ? h - 1 : 0;
  }

  template <class Visit>
  void Over(const TLanding& grid, Visit&& visit) const {
    // Held here: the visits' stores could otherwise alias them, and have them read again each pixel.
    const Wide w = mW, h = mH, cos = mCos, sin = mSin;
    const bool flipX = mFlipX, flipY = mFlipY, smooth = mSmooth;
    const int gridW = grid.gridW, gridH = grid.gridH;
    const Wide cols0 = grid.cols0, rows0 = grid.rows0;
    for (int j = 0; j < gridH; ++j) {
      const Wide ty = rows0 + j;
      if (mTurn.quarter >= 0) {
        // Every pixel of the turned picture is one of the scaled picture's.
        const Wide incX0 = mIncX[0], incX1 = mIncX[1];
        const Wide dx0 = mStart[0] + ty * (mTurn.width * incX0 + mIncY[0]) + cols0 * incX0;
        const Wide dy0 = mStart[1] + ty * (mTurn.width * incX1 + mIncY[1]) + cols0 * incX1;
        for (int i = 0; i < gridW; ++i) {
          visit(i, j, static_cast<long long>(dx0 + i * incX0), static_cast<long long>(dy0 + i * incX1), 0, 0, true,
                true);
        }
        continue;
      }
      const Wide rowY = mTurn.minY + ty;
      Wide sdx = TurnedRowStart(mCos, -mSin, mTurn.minX, rowY, mCentre.x, mCentre.y, mFixedX) + cols0 * cos;
      Wide sdy = TurnedRowStart(mSin, mCos, mTurn.minX, rowY, mCentre.x, mCentre.y, mFixedY) + cols0 * sin;
      for (int i = 0; i < gridW; ++i, sdx += cos, sdy += sin) {
        Wide dx = sdx >> 16, dy = sdy >> 16;
        const bool masked = dx >= 0 && dx < w && dy >= 0 && dy < h;
        if (flipX) dx = (w - 1) - dx;
        if (flipY) dy = (h - 1) - dy;
        const bool drawn = smooth ? dx > -1 && dy > -1 && dx < w - 1 && dy < h - 1 : masked;
        if (!drawn) dx = dy = 0;
        visit(i, j, static_cast<long long>(dx), static_cast<long long>(dy), static_cast<int>(sdx & 0xffff),
              static_cast<int>(sdy & 0xffff), drawn, masked);
      }
    }
  }

 private:
  TTurn mTurn;
  long long mW, mH;
  SDL_FPoint mCentre;
  bool mFlipX, mFlipY, mSmooth;
  long long mSin = 0, mCos = 0;
  Wide mFixedX = 0, mFixedY = 0;
  Wide mIncX[2] = {0, 0}, mIncY[2] = {0, 0}, mStart[2] = {0, 0};
};

// How SW_RenderCopyEx treats a turned copy (the source rectangle srcIn scaled to w x h): whether it
// scales it first, and its blend and modulation.
struct TTurnedBlend {
  // Without blending, MOD and MUL, the modulation goes on before the turn (the turned picture is
  // blitted unmodulated).
  bool modulateFirst = false;
  // Without blending and of a picture with no alpha: the turned picture is blended.
  bool opaque = false;
  // MOD and MUL: the turned picture's fill is a white key, left out by the blit.
  bool keyedFill = false;
  // Without blending and not opaque: put down through a mask in three blits, which leaves its
  // pixels as they are inside the mask.
  bool throughMask = false;
  // The source is first scaled into an ARGB8888 picture of w x h (a copy cut, scaled, modulated
  // first, or of a layout the turn does not take); else the texture's own pixels are turned, in
  // their own layout.
  bool scaledFirst = true;
  // The turned picture's layout.
  uint32_t format = SDL_PIXELFORMAT_ARGB8888;
  // The blit of the turned picture, with its modulation.
  SDL_BlendMode last = SDL_BLENDMODE_NONE;
  Uint8 r = 255, g = 255, b = 255, a = 255;
};

TTurnedBlend TurnedBlend(const TCopySource& source, const SDL_Rect& srcIn, long long w, long long h) {
  TTurnedBlend t;
  const SDL_BlendMode blend = source.blend;
  t.modulateFirst = (blend == SDL_BLENDMODE_NONE || blend == SDL_BLENDMODE_MOD || blend == SDL_BLENDMODE_MUL) &&
                    (source.a & source.r & source.g & source.b) != 255;
  t.opaque = blend == SDL_BLENDMODE_NONE && !SDL_ISPIXELFORMAT_ALPHA(source.format) && source.a == 255;
  t.keyedFill = blend == SDL_BLENDMODE_MOD || blend == SDL_BLENDMODE_MUL;
  t.throughMask = blend == SDL_BLENDMODE_NONE && !t.opaque;
  const SDL_Rect whole = {0, 0, source.width, source.height};
  SDL_Rect src = {0, 0, 0, 0};
  const bool cut = SDL_IntersectRect(&srcIn, &whole, &src) == SDL_TRUE;
  const bool unscaled = cut && src.w == w && src.h == h;
  const bool wholeSource = cut && src.x == 0 && src.y == 0 && src.w == source.width && src.h == source.height;
  const bool turnable = SDL_BITSPERPIXEL(source.format) == 32 &&
                        SDL_PIXELLAYOUT(source.format) == SDL_PACKEDLAYOUT_8888 &&
                        SDL_ISPIXELFORMAT_ALPHA(source.format);
  t.scaledFirst = !turnable || !unscaled || !wholeSource || t.modulateFirst;
  t.format = t.scaledFirst ? static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888) : source.format;
  t.last = blend;
  if (blend == SDL_BLENDMODE_NONE) t.last = t.opaque ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  t.r = source.r;
  t.g = source.g;
  t.b = source.b;
  t.a = source.a;
  if (t.modulateFirst) t.r = t.g = t.b = t.a = 255;
  return t;
}

// The part of the scaled picture a turned grid reads.
struct TScaledReach {
  long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
  bool Empty() const { return left > right; }
};

// Marks the grid's pixels the mask of a copy without blending covers (inMask), and gives the part
// of the scaled picture the drawn ones read (with their right and lower neighbours under a smooth
// turn that blends them).
TScaledReach MaskTurnedGrid(const TTurnWalk& walk, const TLanding& grid, bool blendSmooth,
                            std::vector<uint8_t>& inMask) {
  TScaledReach reach;
  inMask.assign(static_cast<size_t>(grid.gridW) * grid.gridH, 0);
  walk.Over(grid, [&](int i, int j, long long dx, long long dy, int, int, bool drawn, bool masked) {
    inMask[static_cast<size_t>(j) * grid.gridW + i] = masked ? 1 : 0;
    if (!drawn) return;
    reach.left = std::min(reach.left, dx);
    reach.top = std::min(reach.top, dy);
    reach.right = std::max(reach.right, dx + (blendSmooth ? 1 : 0));
    reach.bottom = std::max(reach.bottom, dy + (blendSmooth ? 1 : 0));
  });
  return reach;
}

// The scaled picture (w x h of the source rectangle src) over reach, as ARGB8888 (modulated first
// where SDL modulates before the turn), into picture; false when the source cannot be read.
bool ScaledPicture(SDL_Renderer* renderer, const TTargetState& state, const TCopySource& source,
                   const SDL_Rect& src, long long w, long long h, const TScaledReach& reach, bool modulateFirst,
                   std::vector<uint32_t>& picture) {
  const int scaledW = static_cast<int>(reach.right - reach.left + 1);
  const int scaledH = static_cast<int>(reach.bottom - reach.top + 1);
  TScaledWindow scaled;
  scaled.Build(source.linear, src, w, h, reach.left, reach.top, scaledW, scaledH, false, false);
  TSourcePatch patch;
  if (!ReadWindowSource(renderer, state, source, src, scaled, patch)) return false;
  // SDL's scalers work on the source's bytes and convert afterwards; channel by channel that is
  // the same as converting first.
  SDL_PixelFormat* layout = SDL_AllocFormat(source.format);
  if (!layout) return false;
  for (uint32_t& p : patch.pixels) p = ToModulatedArgb(p, layout, false, 255, 255, 255, 255);
  SDL_FreeFormat(layout);
  picture.resize(static_cast<size_t>(scaledW) * scaledH);
  FillScaled(scaled, picture.data(), [&](int i, int j) {
    const uint32_t v = scaled.Pixel(patch, src.x, src.y, i, j, source.linear);
    return modulateFirst ? ModulateArgb(v, source.r, source.g, source.b, source.a) : v;
  });
  return true;
}

// SDL's smooth turn of a pixel between four of the scaled picture's (c00 at the pixel it reads,
// c01 right of it, c10 below, c11 below right; swapped across a flip), weighed by the fractions ex
// and ey of its 16.16 position.
uint32_t SmoothTurnedPixel(uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, int ex, int ey, bool flipX,
                           bool flipY) {
  if (flipX) {
    std::swap(c00, c01);
    std::swap(c10, c11);
  }
  if (flipY) {
    std::swap(c00, c10);
    std::swap(c01, c11);
  }
  if (c00 == c01 && c10 == c11 && c00 == c10) return c00;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a00 = (c00 >> shift) & 255, a01 = (c01 >> shift) & 255;
    const int a10 = (c10 >> shift) & 255, a11 = (c11 >> shift) & 255;
    const int t1 = ((((a01 - a00) * ex) >> 16) + a00) & 0xff;
    const int t2 = ((((a11 - a10) * ex) >> 16) + a10) & 0xff;
    out |= static_cast<uint32_t>(((((t2 - t1) * ey) >> 16) + t1) & 0xff) << shift;
  }
  return out;
}

// The turned picture's pixels over the grid, read from the scaled picture over reach (a smooth
// turn off the quarter turns weighs four of them, as SDL's transformSurfaceRGBA does); those the
// turn does not draw keep the grid's fill.
void TurnIntoGrid(const TTurnWalk& walk, const TLanding& landing, const std::vector<uint32_t>& picture,
                  const TScaledReach& reach, bool blendSmooth, bool flipX, bool flipY, std::vector<uint32_t>& grid) {
  const size_t scaledW = static_cast<size_t>(reach.right - reach.left + 1);
  const size_t gridW = static_cast<size_t>(landing.gridW);
  const uint32_t* scaled = picture.data();
  uint32_t* out = grid.data();
  auto at = [&](long long c, long long r) {
    return scaled[static_cast<size_t>(r - reach.top) * scaledW + static_cast<size_t>(c - reach.left)];
  };
  if (!blendSmooth) {
    walk.Over(landing, [&](int i, int j, long long dx, long long dy, int, int, bool drawn, bool) {
      if (drawn) out[static_cast<size_t>(j) * gridW + i] = at(dx, dy);
    });
    return;
  }
  walk.Over(landing, [&](int i, int j, long long dx, long long dy, int ex, int ey, bool drawn, bool) {
    if (!drawn) return;
    out[static_cast<size_t>(j) * gridW + i] =
        SmoothTurnedPixel(at(dx, dy), at(dx + 1, dy), at(dx, dy + 1), at(dx + 1, dy + 1), ex, ey, flipX, flipY);
  });
}

// A keyed blit leaves the pixels whose colour is the key's, whatever their alpha.
bool IsWhiteKey(uint32_t p) { return (p & 0x00ffffffu) == 0x00ffffffu; }

// The window's pixels read from the grid: the grid's pixel each takes, or under the renderer's
// scale with the linear filter the blend of four of them; skipped marks those SDL's blit leaves out
// (outside the mask of a copy put down through one, or the key of a keyed fill). True when any is.
bool ResampleGrid(const TLanding& landing, const std::vector<uint32_t>& grid, const std::vector<uint8_t>& inMask,
                  const TTurnedBlend& how, bool linear, std::vector<uint32_t>& pixels,
                  std::vector<uint8_t>& skipped) {
  const SDL_Rect& window = landing.window;
  const size_t count = static_cast<size_t>(window.w) * window.h;
  auto gridAt = [&](int c, int r) { return static_cast<size_t>(r) * landing.gridW + static_cast<size_t>(c); };
  pixels.resize(count);
  skipped.assign(count, 0);
  bool anySkipped = false;
  if (!landing.rescaled || !linear) {
    for (int j = 0; j < window.h; ++j)
      for (int i = 0; i < window.w; ++i) {
        const size_t k = static_cast<size_t>(j) * window.w + i;
        const size_t q =
            gridAt(landing.across[static_cast<size_t>(i)].first, landing.down[static_cast<size_t>(j)].first);
        pixels[k] = grid[q];
        const bool skip = how.throughMask ? !inMask[q] : how.keyedFill && IsWhiteKey(grid[q]);
        skipped[k] = skip ? 1 : 0;
        anySkipped = anySkipped || skip;
      }
  } else {
    for (int j = 0; j < window.h; ++j)
      for (int i = 0; i < window.w; ++i) {
        const TTap& ta = landing.across[static_cast<size_t>(i)];
        const TTap& td = landing.down[static_cast<size_t>(j)];
        pixels[static_cast<size_t>(j) * window.w + i] =
            BlendFour(grid[gridAt(ta.first, td.first)], grid[gridAt(ta.second, td.first)],
                      grid[gridAt(ta.first, td.second)], grid[gridAt(ta.second, td.second)], ta.weight, td.weight);
      }
  }
  return anySkipped;
}

// ARGB8888 pixels, in place, in another layout of four bytes a pixel.
bool FromArgb(uint32_t format, std::vector<uint32_t>& pixels) {
  SDL_PixelFormat* layout = SDL_AllocFormat(format);
  if (!layout) return false;
  for (uint32_t& p : pixels)
    p = SDL_MapRGBA(layout, static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p),
                    static_cast<Uint8>(p >> 24));
  SDL_FreeFormat(layout);
  return true;
}

// Puts the window's pixels down as SDL's last blits of the turned picture put it: through SDL's
// scaling blitters (or the three blits of a mask) the blends are worked out here onto the target's
// own pixels, which go down as they are; otherwise SDL blends the pixels itself, unscaled.
bool PutDownTurned(SDL_Renderer* renderer, const TTargetState& state, const TLanding& landing,
                   const std::vector<uint8_t>& inMask, const TTurnedBlend& how, bool linear,
                   std::vector<uint32_t>& pixels, const std::vector<uint8_t>& skipped, bool anySkipped) {
  const SDL_Rect& window = landing.window;
  const bool throughScaler = landing.rescaled && !linear;
  if (!throughScaler && !(landing.rescaled && how.throughMask)) {
    // SDL's blitters round a blend by the layouts they blit between: the pixels go down in the
    // turned picture's own.
    if (how.format != SDL_PIXELFORMAT_ARGB8888 && !FromArgb(how.format, pixels)) return false;
    return Present(renderer, state, how.format, window, pixels, anySkipped ? &skipped : nullptr, how.last, how.r,
                   how.g, how.b, how.a);
  }
  auto gridAt = [&](int c, int r) { return static_cast<size_t>(r) * landing.gridW + static_cast<size_t>(c); };
  std::vector<uint32_t> below;
  if (!ReadTarget(renderer, state, window, below)) return false;
  for (int j = 0; j < window.h; ++j)
    for (int i = 0; i < window.w; ++i) {
      const size_t k = static_cast<size_t>(j) * window.w + i;
      uint32_t out = below[k];
      if (how.throughMask) {
        uint32_t mask = 0;
        const TTap& ta = landing.across[static_cast<size_t>(i)];
        const TTap& td = landing.down[static_cast<size_t>(j)];
        if (throughScaler) {
          const size_t q = gridAt(ta.first, td.first);
          mask = inMask[q] ? 0u : 0x00ffffffu;
          if (!inMask[q]) {
            pixels[k] = out;
            continue;
          }
        } else {
          auto m = [&](int c, int rr) { return inMask[gridAt(c, rr)] ? 0u : 0x00ffffffu; };
          mask = BlendFour(m(ta.first, td.first), m(ta.second, td.first), m(ta.first, td.second),
                           m(ta.second, td.second), ta.weight, td.weight);
        }
        out = mask;
        out = BlitPixel(pixels[k], out, SDL_BLENDMODE_BLEND, 0, 0, 0, 255);
        out = BlitPixel(pixels[k] | 0xff000000u, out, SDL_BLENDMODE_ADD, 255, 255, 255, 255);
      } else if (!(how.keyedFill && IsWhiteKey(pixels[k]))) {
        out = BlitPixel(pixels[k], out, how.last, how.r, how.g, how.b, how.a);
      }
      pixels[k] = out;
    }
  return Present(renderer, state, SDL_PIXELFORMAT_ARGB8888, window, pixels, nullptr, SDL_BLENDMODE_NONE, 255, 255,
                 255, 255);
}

// The pixels SW_RenderCopyEx holds at once in scratch pictures (four bytes each) for a turned or
// flipped copy scaled to w x h: the mask of a copy without blending that is not opaque (w x h), the
// source scaled to w x h where it is scaled first, and the turned picture, with the mask turned,
// each of the whole turned box and SDL's two guard rows (no smaller than the second picture of
// w x h the linear filter may scale through on the way). A thin picture turned off the quarter
// turns has a box hundreds of times its own pixels. The last blit's own scratch, under the
// renderer's scale, is cut to the clip first: in step with the target.
double TurnedScratchPixels(const TTurnedBlend& how, long long w, long long h, const TTurn& turn) {
  const double picture = static_cast<double>(w) * static_cast<double>(h);
  const double turned = static_cast<double>(turn.width) * (static_cast<double>(turn.height) + 2.0);
  const double mask = how.throughMask ? picture : 0.0;
  return mask + (how.scaledFirst ? picture : 0.0) + (how.throughMask ? 2.0 * turned : turned);
}

// SDL_RenderCopyExF of a turned or flipped copy: the destination cut to whole units (not scaled
// by the renderer), moved by the viewport; SW_RenderCopyEx scales the source to it, turns it
// (SDLgfx_rotateSurface), and blits the result, scaled by the renderer. Where its scratch pictures
// would dwarf the target, the pixels inside the clip are worked out here: the window the turned
// picture lands on, the grid of the turned picture it reads, the scaled picture that grid reads,
// the turn, and the last blits.
TSoftwareCopy DrawTurnedCopy(SDL_Renderer* renderer, const TTargetState& state, const TCopySource& source,
                             const SDL_Rect& srcIn, const SDL_FRect& dst, double degrees, const SDL_FPoint& centre,
                             int flip, double* drawnPixels) {
  const bool inRange = std::fabs(dst.x) < 2.0e9f && std::fabs(dst.y) < 2.0e9f && dst.w < 2.0e9f && dst.h < 2.0e9f;
  const long long w = Truncate(dst.w), h = Truncate(dst.h);
  const double affordablePixels = kAffordableTimesTarget * TargetPixels(state);
  const bool scalable = inRange && w <= 65535 && h <= 65535 &&
                        static_cast<double>(w) * static_cast<double>(h) <= affordablePixels;
  if (scalable && (w <= 0 || h <= 0)) return TSoftwareCopy::kLeftToSdl;
  const long long x = Truncate(dst.x) + state.viewport.x, y = Truncate(dst.y) + state.viewport.y;
  const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0;
  const TTurn turn = MeasureTurn(w, h, degrees, centre);
  const Wide placeX = static_cast<Wide>(x) + turn.minX, placeY = static_cast<Wide>(y) + turn.minY;
  // SDL turns the copy at a cost in step with the target; one whose turned picture cannot touch a
  // pixel inside the clip draws nothing and costs nothing.
  const TTurnedBlend how = TurnedBlend(source, srcIn, w, h);
  const bool affordable = scalable && TurnedScratchPixels(how, w, h, turn) <= affordablePixels;
  if (affordable)
    return TurnedReachesClip(state, placeX, placeY, turn) ? TSoftwareCopy::kLeftToSdl : TSoftwareCopy::kDrawn;
  if (!source.covered) return TSoftwareCopy::kNotCovered;
  SDL_Rect src;
  if (!CutToTexture(srcIn, {0, 0, source.width, source.height}, src)) return TSoftwareCopy::kDrawn;
  if (w <= 0 || h <= 0 || turn.width <= 0 || turn.height <= 0) return TSoftwareCopy::kDrawn;

  TLanding landing;
  if (!LandTurnedPicture(state, source.linear, placeX, placeY, turn.width, turn.height, landing))
    return TSoftwareCopy::kDrawn;
  const TTurnWalk walk(turn, w, h, centre, flipX, flipY, source.linear);
  const bool blendSmooth = source.linear && turn.quarter < 0;
  // Kept from copy to copy: a frame's copies reuse the memory rather than fault in fresh pages.
  static thread_local std::vector<uint8_t> inMask;
  static thread_local std::vector<uint32_t> grid, picture, pixels;
  static thread_local std::vector<uint8_t> skipped;
  const TScaledReach reach = MaskTurnedGrid(walk, landing, blendSmooth, inMask);
  grid.assign(static_cast<size_t>(landing.gridW) * landing.gridH, how.keyedFill ? 0x00ffffffu : 0u);
  if (!reach.Empty()) {
    if (!ScaledPicture(renderer, state, source, src, w, h, reach, how.modulateFirst, picture))
      return TSoftwareCopy::kNotCovered;
    TurnIntoGrid(walk, landing, picture, reach, blendSmooth, flipX, flipY, grid);
  }
  const bool anySkipped = ResampleGrid(landing, grid, inMask, how, source.linear, pixels, skipped);
  if (!PutDownTurned(renderer, state, landing, inMask, how, source.linear, pixels, skipped, anySkipped))
    return TSoftwareCopy::kNotCovered;
  if (drawnPixels) *drawnPixels = static_cast<double>(landing.window.w) * landing.window.h;
  return TSoftwareCopy::kDrawn;
}

}  // namespace

TSoftwareCopy DrawSoftwareCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src,
                               const SDL_FRect& dst, double degrees, const SDL_FPoint& centre, int flip,
                               double* drawnPixels) {
  if (drawnPixels) *drawnPixels = 0.0;
  if (!texture || !IsSoftware(renderer)) return TSoftwareCopy::kLeftToSdl;
  TTargetState state;
  if (!ReadTargetState(renderer, state)) return TSoftwareCopy::kLeftToSdl;
  TCopySource source;
  if (!ReadCopySource(texture, source)) return TSoftwareCopy::kLeftToSdl;
  int wholeTurns = 0;
  if (flip == SDL_FLIP_NONE && IsWholeInt(degrees / 360, wholeTurns))
    return DrawUnturnedCopy(renderer, state, source, src, dst, drawnPixels);
  return DrawTurnedCopy(renderer, state, source, src, dst, degrees, centre, flip, drawnPixels);
}

#include "app/FrameSignature.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

const uint64_t kFnvOffset = 14695981039346656037ull;
const uint64_t kFnvPrime = 1099511628211ull;

bool gDry = false;
uint64_t gSignature = kFnvOffset;
bool gDirty = true;
bool gClearPending = false;
SDL_Color gClearColour = {0, 0, 0, 255};
uint64_t gClearsSkipped = 0;
// The fingerprint of the draw being signed, and the records of the frame's draws.
uint64_t gDrawHash = kFnvOffset;
bool gRecording = false;
std::vector<TScreenDraw> gDraws;
SDL_Texture* gScreenTexture = nullptr;
// The screen's viewport, clip and scale (in pixels) when a draw left it for a texture of its own.
struct TScreenState {
  bool saved = false;
  SDL_Rect viewport = {0, 0, 0, 0};
  bool clip = false;
  SDL_Rect clipRect = {0, 0, 0, 0};
  float scaleX = 1.0f, scaleY = 1.0f;
} gLeftScreen;

// The box of the draw that signed last, and whether it had a clip of its own.
SDL_Rect gLastArea = {0, 0, 0, 0};
bool gLastClipped = false;
std::vector<SDL_Rect> gRedrawAreas;
bool gImposedClip = false;

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name && SDL_strcmp(info.name, "software") == 0;
}

// Whether a rectangle in the renderer's units covers every pixel of its output.
bool CoversOutput(SDL_Renderer* renderer, const SDL_FRect& dst) {
  if (SDL_RenderIsClipEnabled(renderer)) return false;
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return false;
  SDL_Rect viewport = {0, 0, 0, 0};
  SDL_RenderGetViewport(renderer, &viewport);
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer, &sx, &sy);
  const float left = (static_cast<float>(viewport.x) + dst.x) * sx;
  const float top = (static_cast<float>(viewport.y) + dst.y) * sy;
  const float right = (static_cast<float>(viewport.x) + dst.x + dst.w) * sx;
  const float bottom = (static_cast<float>(viewport.y) + dst.y + dst.h) * sy;
  return left <= 0.0f && top <= 0.0f && right >= static_cast<float>(width) &&
         bottom >= static_cast<float>(height);
}

}  // namespace

bool IsDryFrame() { return gDry; }

void BeginDryFrame() {
  gDry = true;
  gSignature = kFnvOffset;
}

uint64_t EndDryFrame() {
  gDry = false;
  return gSignature;
}

void SignFrame(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  uint64_t h = gSignature;
  uint64_t d = gDrawHash;
  for (size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= kFnvPrime;
    d ^= bytes[i];
    d *= kFnvPrime;
  }
  gSignature = h;
  gDrawHash = d;
}

void SignRendererState(SDL_Renderer* renderer) {
  if (!renderer) return;
  SDL_Rect rect = {0, 0, 0, 0};
  SDL_RenderGetViewport(renderer, &rect);
  SignFrameValue(rect);
  rect = {0, 0, 0, 0};
  if (SDL_RenderIsClipEnabled(renderer)) SDL_RenderGetClipRect(renderer, &rect);
  SignFrameValue(rect);
  float scale[2] = {1.0f, 1.0f};
  SDL_RenderGetScale(renderer, &scale[0], &scale[1]);
  SignFrameValue(scale);
}

uint64_t CurrentFrameSignature() { return gSignature; }
void ResetFrameSignature() { gSignature = kFnvOffset; }

void NoteTextureChange() { gDirty = true; }
void MarkScreenDirty() { gDirty = true; }

bool TakeScreenDirty() {
  const bool dirty = gDirty;
  gDirty = false;
  return dirty;
}

void BeginScreenClear(SDL_Renderer* renderer) {
  gClearPending = renderer != nullptr;
  if (renderer)
    SDL_GetRenderDrawColor(renderer, &gClearColour.r, &gClearColour.g, &gClearColour.b, &gClearColour.a);
}

bool BeforeScreenDraw(SDL_Renderer* renderer, bool opaque, const SDL_FRect* dst) {
  if (!renderer || !IsScreenTarget(renderer)) return false;
  // Drawn in part, the rest of the screen keeps its pixels: nothing may clear it.
  if (!gRedrawAreas.empty()) return false;
  const bool covers = opaque && (!dst || CoversOutput(renderer, *dst));
  if (!gClearPending) return covers;
  gClearPending = false;
  if (covers) {
    ++gClearsSkipped;
    return true;
  }
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
  SDL_SetRenderDrawColor(renderer, gClearColour.r, gClearColour.g, gClearColour.b, gClearColour.a);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, r, g, b, a);
  return false;
}

void EndScreenClear(SDL_Renderer* renderer) { BeforeScreenDraw(renderer, false, nullptr); }

uint64_t GetClearsSkipped() { return gClearsSkipped; }

void BeginDrawRecords() {
  gDraws.clear();
  gDrawHash = kFnvOffset;
  gRecording = true;
}

void EndDrawRecords() {
  // Signed but closed by no record: whatever it was may lie anywhere.
  if (gRecording && gDrawHash != kFnvOffset) {
    TScreenDraw draw;
    draw.hash = gDrawHash;
    draw.area = {0, 0, 1 << 24, 1 << 24};
    gDraws.push_back(draw);
  }
  gRecording = false;
}

const std::vector<TScreenDraw>& GetDrawRecords() { return gDraws; }
void SwapDrawRecords(std::vector<TScreenDraw>& other) { gDraws.swap(other); }
bool IsRecordingDraws() { return gRecording; }

void NoteScreenDraw(SDL_Renderer* renderer, const SDL_FRect* dst, double angle, const SDL_FPoint* centre,
                    bool reshaped) {
  const uint64_t hash = gDrawHash;
  gDrawHash = kFnvOffset;
  gLastArea = {0, 0, 0, 0};
  gLastClipped = false;
  if (!renderer || (!gRecording && gRedrawAreas.empty())) return;
  TScreenDraw draw;
  draw.hash = hash;
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer, &sx, &sy);
  SDL_Rect viewport = {0, 0, 0, 0};
  SDL_RenderGetViewport(renderer, &viewport);
  // SDL answers the viewport and clip in whole units of the scale: a margin of a unit and a pixel
  // keeps the box around every pixel the rasteriser may touch.
  const double margin = 1.0 + std::ceil(std::max(1.0, static_cast<double>(std::max(sx, sy))));
  double left = 0.0, top = 0.0, right = viewport.w, bottom = viewport.h;
  if (dst) {
    left = dst->x;
    top = dst->y;
    right = static_cast<double>(dst->x) + dst->w;
    bottom = static_cast<double>(dst->y) + dst->h;
    if (angle != 0.0) {
      const double cx = dst->x + (centre ? centre->x : dst->w / 2.0);
      const double cy = dst->y + (centre ? centre->y : dst->h / 2.0);
      const double radians = angle * 3.14159265358979323846 / 180.0;
      const double c = std::cos(radians), s = std::sin(radians);
      const double xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
      left = top = HUGE_VAL;
      right = bottom = -HUGE_VAL;
      // Both ways round: the box holds the picture whichever way the renderer turns it.
      for (int i = 0; i < 4; ++i)
        for (double way : {1.0, -1.0}) {
          const double x = cx + (xs[i] - cx) * c - (ys[i] - cy) * s * way;
          const double y = cy + (xs[i] - cx) * s * way + (ys[i] - cy) * c;
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    }
  }
  double l = (viewport.x + left) * sx - margin, t = (viewport.y + top) * sy - margin;
  double r = (viewport.x + right) * sx + margin, b = (viewport.y + bottom) * sy + margin;
  // Nothing lands outside the viewport, nor outside a clip.
  l = std::max(l, viewport.x * sx - margin);
  t = std::max(t, viewport.y * sy - margin);
  r = std::min(r, (static_cast<double>(viewport.x) + viewport.w) * sx + margin);
  b = std::min(b, (static_cast<double>(viewport.y) + viewport.h) * sy + margin);
  // SDL's software renderer cuts a scaled copy by working out the source part anew, which
  // samples other source pixels than the whole copy does.
  if (reshaped && IsSoftwareRenderer(renderer)) draw.clipped = true;
  if (SDL_RenderIsClipEnabled(renderer)) {
    draw.clipped = true;
    SDL_Rect clip = {0, 0, 0, 0};
    SDL_RenderGetClipRect(renderer, &clip);
    l = std::max(l, (static_cast<double>(viewport.x) + clip.x) * sx - margin);
    t = std::max(t, (static_cast<double>(viewport.y) + clip.y) * sy - margin);
    r = std::min(r, (static_cast<double>(viewport.x) + clip.x + clip.w) * sx + margin);
    b = std::min(b, (static_cast<double>(viewport.y) + clip.y + clip.h) * sy + margin);
  }
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  l = std::max(l, 0.0);
  t = std::max(t, 0.0);
  r = std::min(r, static_cast<double>(width));
  b = std::min(b, static_cast<double>(height));
  // A box of no size or one that is not a number (a broken transform) touches nothing; one too
  // wide for the window is cut by it above.
  if (l < r && t < b) {
    draw.area.x = static_cast<int>(std::floor(l));
    draw.area.y = static_cast<int>(std::floor(t));
    draw.area.w = static_cast<int>(std::ceil(r)) - draw.area.x;
    draw.area.h = static_cast<int>(std::ceil(b)) - draw.area.y;
  }
  gLastArea = draw.area;
  gLastClipped = draw.clipped;
  if (gRecording) gDraws.push_back(draw);
}

namespace {
bool SameDraw(const TScreenDraw& a, const TScreenDraw& b) {
  return a.hash == b.hash && a.clipped == b.clipped && SDL_RectEquals(&a.area, &b.area);
}
// Two rectangles this close are one: a draw clipped to each costs more than the pixels between.
const int kMergeGap = 8;
bool Near(const SDL_Rect& a, const SDL_Rect& b) {
  const SDL_Rect grown = {a.x - kMergeGap, a.y - kMergeGap, a.w + 2 * kMergeGap, a.h + 2 * kMergeGap};
  return SDL_HasIntersection(&grown, &b);
}
bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
// At most this many rectangles: every draw is tested against each.
const size_t kMostAreas = 24;
long long AreaOf(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }
// Past this many rectangles they are gathered by place before pairs are weighed.
const size_t kMostWeighed = 64;
// The rectangles gathered on a grid of kGatherCells x kGatherCells over their bounding box: each
// goes to the cell that holds its middle, and each cell's rectangles become their union. The
// unions may overlap; the merge after this joins them.
const int kGatherCells = 6;
std::vector<SDL_Rect> GatherByPlace(const std::vector<SDL_Rect>& areas) {
  long long left = areas[0].x, top = areas[0].y, right = left + areas[0].w, bottom = top + areas[0].h;
  for (const SDL_Rect& r : areas) {
    left = std::min<long long>(left, r.x);
    top = std::min<long long>(top, r.y);
    right = std::max<long long>(right, static_cast<long long>(r.x) + r.w);
    bottom = std::max<long long>(bottom, static_cast<long long>(r.y) + r.h);
  }
  const long long width = std::max(1LL, right - left), height = std::max(1LL, bottom - top);
  std::vector<SDL_Rect> cells(kGatherCells * kGatherCells, SDL_Rect{0, 0, 0, 0});
  for (const SDL_Rect& r : areas) {
    const long long mx = static_cast<long long>(r.x) + r.w / 2 - left, my = static_cast<long long>(r.y) + r.h / 2 - top;
    const int cx = static_cast<int>(std::min<long long>(kGatherCells - 1, mx * kGatherCells / width));
    const int cy = static_cast<int>(std::min<long long>(kGatherCells - 1, my * kGatherCells / height));
    SDL_Rect& cell = cells[static_cast<size_t>(cy * kGatherCells + cx)];
    if (SDL_RectEmpty(&cell))
      cell = r;
    else
      SDL_UnionRect(&cell, &r, &cell);
  }
  std::vector<SDL_Rect> gathered;
  for (const SDL_Rect& cell : cells)
    if (!SDL_RectEmpty(&cell)) gathered.push_back(cell);
  return gathered;
}
}  // namespace

std::vector<SDL_Rect> DamageBetween(const std::vector<TScreenDraw>& before,
                                    const std::vector<TScreenDraw>& after) {
  std::vector<SDL_Rect> areas;
  auto add = [&areas](const SDL_Rect& area) {
    if (!SDL_RectEmpty(&area)) areas.push_back(area);
  };
  // Draws of both frames are paired in order, alike with alike; a draw left without a partner
  // (came, went, changed, moved) is damage. A pixel outside all damage then sees the same draws
  // in the same order in both frames. A draw that came or went is passed over by looking a few
  // draws ahead in either list.
  const size_t kLookAhead = 8;
  size_t i = 0, j = 0;
  while (i < before.size() && j < after.size()) {
    if (SameDraw(before[i], after[j])) {
      ++i;
      ++j;
      continue;
    }
    bool resumed = false;
    for (size_t k = 1; k <= kLookAhead && !resumed; ++k) {
      if (j + k < after.size() && SameDraw(before[i], after[j + k])) {
        for (size_t n = j; n < j + k; ++n) add(after[n].area);
        j += k;
        resumed = true;
      } else if (i + k < before.size() && SameDraw(before[i + k], after[j])) {
        for (size_t n = i; n < i + k; ++n) add(before[n].area);
        i += k;
        resumed = true;
      }
    }
    if (!resumed) {
      add(before[i++].area);
      add(after[j++].area);
    }
  }
  for (; i < before.size(); ++i) add(before[i].area);
  for (; j < after.size(); ++j) add(after[j].area);
  if (areas.empty()) return areas;
  // Many rectangles are first gathered by where they lie (a grid over all of them, each into the
  // cell of its middle), so that what follows, which weighs every pair, has a bounded number to
  // weigh: the whole merge grows as the rectangles do, not as their square.
  if (areas.size() > kMostWeighed) areas = GatherByPlace(areas);
  // The draws under their own clip: only those that can reach a rectangle.
  std::vector<SDL_Rect> clippedDraws;
  for (const TScreenDraw& draw : after)
    if (draw.clipped && !SDL_RectEmpty(&draw.area)) clippedDraws.push_back(draw.area);
  // Rectangles that overlap or nearly touch become one, and one that a draw under its own clip
  // reaches takes that draw's whole box (the draw is not clipped again), until nothing changes.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < areas.size(); ++i)
      for (size_t j = i + 1; j < areas.size();) {
        if (Near(areas[i], areas[j])) {
          SDL_UnionRect(&areas[i], &areas[j], &areas[i]);
          areas[j] = areas.back();
          areas.pop_back();
          changed = true;
        } else {
          ++j;
        }
      }
    for (const SDL_Rect& clipped : clippedDraws)
      for (SDL_Rect& area : areas)
        if (SDL_HasIntersection(&area, &clipped) && !Inside(clipped, area)) {
          SDL_UnionRect(&area, &clipped, &area);
          changed = true;
        }
    if (!changed && areas.size() > kMostAreas) {
      // The two whose union wastes least become one.
      size_t bestI = 0, bestJ = 1;
      long long best = -1;
      for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j) {
          SDL_Rect u;
          SDL_UnionRect(&areas[i], &areas[j], &u);
          const long long waste = AreaOf(u) - AreaOf(areas[i]) - AreaOf(areas[j]);
          if (best < 0 || waste < best) {
            best = waste;
            bestI = i;
            bestJ = j;
          }
        }
      SDL_UnionRect(&areas[bestI], &areas[bestJ], &areas[bestI]);
      areas[bestJ] = areas.back();
      areas.pop_back();
      changed = true;
    }
  }
  return areas;
}

void SetScreenTexture(SDL_Texture* texture) {
  gScreenTexture = texture;
  gLeftScreen.saved = false;
}

SDL_Texture* GetScreenTexture() { return gScreenTexture; }

bool IsScreenTarget(SDL_Renderer* renderer) {
  return renderer && SDL_GetRenderTarget(renderer) == gScreenTexture;
}

int SetOffScreenRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
  if (gScreenTexture && SDL_GetRenderTarget(renderer) == gScreenTexture) {
    // The window's own state SDL keeps across a target; a texture's it forgets.
    SDL_RenderGetScale(renderer, &gLeftScreen.scaleX, &gLeftScreen.scaleY);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderGetViewport(renderer, &gLeftScreen.viewport);
    gLeftScreen.clip = SDL_RenderIsClipEnabled(renderer);
    SDL_RenderGetClipRect(renderer, &gLeftScreen.clipRect);
    SDL_RenderSetScale(renderer, gLeftScreen.scaleX, gLeftScreen.scaleY);
    gLeftScreen.saved = true;
  }
  return SDL_SetRenderTarget(renderer, texture);
}

void SetScreenRenderTarget(SDL_Renderer* renderer) {
  SDL_SetRenderTarget(renderer, gScreenTexture);
  if (!gScreenTexture || !gLeftScreen.saved) return;
  gLeftScreen.saved = false;
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer, &gLeftScreen.viewport);
  SDL_RenderSetClipRect(renderer, gLeftScreen.clip ? &gLeftScreen.clipRect : nullptr);
  SDL_RenderSetScale(renderer, gLeftScreen.scaleX, gLeftScreen.scaleY);
}

void SetRedrawAreas(const std::vector<SDL_Rect>& areas) {
  gRedrawAreas = areas;
  gImposedClip = false;
}

const std::vector<SDL_Rect>& GetRedrawAreas() { return gRedrawAreas; }

bool ScreenDrawPass(SDL_Renderer* renderer, int pass) {
  if (gRedrawAreas.empty() || !IsScreenTarget(renderer)) return pass == 0;
  if (gLastClipped) {
    // Its box lies inside the rectangle it reaches (DamageBetween): its own clip stays.
    if (pass > 0) return false;
    for (const SDL_Rect& area : gRedrawAreas)
      if (SDL_HasIntersection(&gLastArea, &area)) return true;
    return false;
  }
  int seen = 0;
  for (const SDL_Rect& area : gRedrawAreas) {
    if (!SDL_HasIntersection(&gLastArea, &area) || seen++ != pass) continue;
    // The clip in whole pixels, from the viewport's corner, set at scale 1.
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(renderer, &sx, &sy);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_Rect viewport = {0, 0, 0, 0};
    SDL_RenderGetViewport(renderer, &viewport);
    const SDL_Rect clip = {area.x - viewport.x, area.y - viewport.y, area.w, area.h};
    SDL_RenderSetClipRect(renderer, &clip);
    SDL_RenderSetScale(renderer, sx, sy);
    gImposedClip = true;
    return true;
  }
  // The draw had no clip of its own: it leaves none.
  if (gImposedClip) SDL_RenderSetClipRect(renderer, nullptr);
  gImposedClip = false;
  return false;
}

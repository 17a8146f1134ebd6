#include "app/TRenderer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/DisplayState.h"
#include "app/FrameSignature.h"
#include "app/platform/TLog.h"

namespace {
TRenderer* gRenderer = nullptr;

// Colour components wrap above 1.0 as a byte would, but never through an out-of-range
// float conversion.
Uint8 ColorByte(float component) {
  float scaled = component * 255.0f;
  if (std::isnan(scaled)) return 0;
  if (scaled > 2147483647.0f) scaled = 2147483647.0f;
  if (scaled < -2147483648.0f) scaled = -2147483648.0f;
  return static_cast<Uint8>(static_cast<int>(scaled));
}

bool HasRenderTargets(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}
}  // namespace

TRenderer::TRenderer(SDL_Renderer* renderer, bool ownsRenderer)
    : mRenderer(renderer), mOwnsRenderer(ownsRenderer) {}

TRenderer::~TRenderer() {
  if (mOwnsRenderer && mRenderer) SDL_DestroyRenderer(mRenderer);
}

void TRenderer::FillRect(const SDL_Rect& rect, const TFloatColor& color) {
  if (IsScreenTarget(mRenderer)) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(mRenderer, &blend);
    const Uint8 bytes[4] = {ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), ColorByte(color.a)};
    SignRendererState(mRenderer);
    SignFrameValue(rect);
    SignFrameValue(bytes);
    SignFrameValue(blend);
    const SDL_FRect area = {static_cast<float>(rect.x), static_cast<float>(rect.y),
                            static_cast<float>(rect.w), static_cast<float>(rect.h)};
    NoteScreenDraw(mRenderer, &area);
    if (IsDryFrame()) return;
    const bool opaque = blend == SDL_BLENDMODE_NONE || (blend == SDL_BLENDMODE_BLEND && bytes[3] == 255);
    if (BeforeScreenDraw(mRenderer, opaque, &area)) {
      // One colour over every pixel: a clear gives the same pixels, and a rasteriser clears far
      // faster than it fills a rectangle.
      Uint8 oldR = 0, oldG = 0, oldB = 0, oldA = 0;
      SDL_GetRenderDrawColor(mRenderer, &oldR, &oldG, &oldB, &oldA);
      SDL_SetRenderDrawColor(mRenderer, bytes[0], bytes[1], bytes[2], bytes[3]);
      SDL_RenderClear(mRenderer);
      SDL_SetRenderDrawColor(mRenderer, oldR, oldG, oldB, oldA);
      return;
    }
  }
  Uint8 oldR = 0, oldG = 0, oldB = 0, oldA = 0;
  SDL_GetRenderDrawColor(mRenderer, &oldR, &oldG, &oldB, &oldA);
  SDL_SetRenderDrawColor(mRenderer, ColorByte(color.r), ColorByte(color.g), ColorByte(color.b),
                         ColorByte(color.a));
  for (int pass = 0; ScreenDrawPass(mRenderer, pass); ++pass) SDL_RenderFillRect(mRenderer, &rect);
  SDL_SetRenderDrawColor(mRenderer, oldR, oldG, oldB, oldA);
}

TRenderer* GetRenderer() { return gRenderer; }

void SetRenderer(TRenderer* renderer) {
  if (renderer == gRenderer) return;
  delete gRenderer;
  gRenderer = renderer;
}

bool CreateRenderer(SDL_Window* window) {
  DestroyRenderer();
  SDL_Renderer* renderer = nullptr;
  if (window) {
    renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
      // Virtual and headless displays have no accelerated renderer; the software one draws
      // the same pictures.
      GetLog()->Print("no accelerated renderer: %s", SDL_GetError());
      renderer = SDL_CreateRenderer(
          window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer && !HasRenderTargets(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
      SDL_SetError("the renderer has no render targets");
    }
  } else {
    SDL_SetError("no window");
  }
  if (!renderer) {
    GetLog()->Print("ERROR: cannot create a renderer: %s", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  const char* name = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "";
  GetLog()->Print("renderer driver %s", name);
  gRenderer = new TRenderer(renderer);
  gRenderer->mIsDirect3D = std::strcmp(name, "direct3d") == 0;
  return true;
}

void DestroyRenderer() { SetRenderer(nullptr); }

void ApplyScreenTransform(SDL_Renderer* renderer) {
  const TDisplayState& d = GetDisplayState();
  // The viewport in the window's pixels, set at scale 1; SDL keeps it in pixels under any scale.
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer, &width, &height) == 0) {
    const SDL_Rect picture = {d.mLetterBoxX, d.mLetterBoxY, width - 2 * d.mLetterBoxX,
                              height - 2 * d.mLetterBoxY};
    SDL_RenderSetViewport(renderer, &picture);
  }
  SDL_RenderSetScale(renderer, d.mScaleX, d.mScaleY);
}

void DrawRectOutline(int x, int y, int w, int h, const TFloatColor& color) {
  if (!gRenderer) return;
  if (x >= 0 && y >= 0) gRenderer->FillRect(SDL_Rect{x, y, w, 1}, color);
  // The far edges in 64 bits: a rectangle reaching past the int range has no far edge to draw.
  const int64_t bottom = static_cast<int64_t>(y) + h - 1;
  const int64_t right = static_cast<int64_t>(x) + w - 1;
  if (bottom >= 0 && bottom <= INT32_MAX && x >= 0)
    gRenderer->FillRect(SDL_Rect{x, static_cast<int>(bottom), w, 1}, color);
  if (x >= 0 && y >= 0) gRenderer->FillRect(SDL_Rect{x, y, 1, h}, color);
  if (y >= 0 && right >= 0 && right <= INT32_MAX)
    gRenderer->FillRect(SDL_Rect{static_cast<int>(right), y, 1, h}, color);
}

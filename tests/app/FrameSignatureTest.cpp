#include "app/FrameSignature.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// A frame's put-off clear on a software renderer over a 64 x 32 surface: left out only under a
// first draw that covers every pixel with opaque ones.
TEST(FrameSignatureTest, TheClearIsLeftOutOnlyUnderAnOpaqueDrawOverTheWholeScreen) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  struct Case {
    const char* name;
    bool opaque;
    SDL_FRect dst;
    float scale;
    bool clip;
    bool covers;
  } cases[] = {
      {"opaque over all", true, {0, 0, 64, 32}, 1.0f, false, true},
      {"opaque past every edge", true, {-3, -2, 70, 40}, 1.0f, false, true},
      {"opaque, a pixel short", true, {0, 0, 63, 32}, 1.0f, false, false},
      {"opaque, a pixel in", true, {1, 0, 64, 32}, 1.0f, false, false},
      {"blended over all", false, {0, 0, 64, 32}, 1.0f, false, false},
      {"opaque over half, scaled", true, {0, 0, 64, 32}, 0.5f, false, false},
      {"opaque over all, scaled", true, {0, 0, 32, 16}, 2.0f, false, true},
      {"opaque over all, clipped", true, {0, 0, 64, 32}, 1.0f, true, false},
  };
  for (const Case& c : cases) {
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_FillRect(surface, nullptr, 0xffc81e5a);  // what the last frame left
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    BeginScreenClear(renderer);
    SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);  // a draw's own colour, not the clear's
    SDL_RenderSetScale(renderer, c.scale, c.scale);
    if (c.clip) {
      SDL_Rect clip = {0, 0, 8, 8};
      SDL_RenderSetClipRect(renderer, &clip);
    }
    const uint64_t skipped = GetClearsSkipped();
    EXPECT_EQ(BeforeScreenDraw(renderer, c.opaque, &c.dst), c.covers) << c.name;
    EXPECT_EQ(GetClearsSkipped() - skipped, c.covers ? 1u : 0u) << c.name;
    // Cleared (to the frame's colour, black) unless left out; the corner lies outside a clip.
    const uint32_t corner = static_cast<const uint32_t*>(surface->pixels)[31 * surface->pitch / 4 + 63];
    EXPECT_EQ(corner, c.covers ? 0xffc81e5au : 0xff000000u) << c.name;
    // Only the frame's first draw decides.
    EXPECT_EQ(GetClearsSkipped() - skipped, c.covers ? 1u : 0u) << c.name;
    SDL_FillRect(surface, nullptr, 0xffc81e5a);
    BeforeScreenDraw(renderer, false, nullptr);
    EndScreenClear(renderer);
    EXPECT_EQ(static_cast<const uint32_t*>(surface->pixels)[0], 0xffc81e5au) << c.name << ": cleared twice";
  }
  // A frame that draws nothing is cleared at its end.
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_FillRect(surface, nullptr, 0xffc81e5a);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  BeginScreenClear(renderer);
  EndScreenClear(renderer);
  EXPECT_EQ(static_cast<const uint32_t*>(surface->pixels)[5], 0xff000000u);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace

/*
 * Tests the frame-signature helpers on a software renderer that draws into a plain SDL surface,
 * and on hand-built draw records. The first test runs one frame's BeginScreenClear,
 * BeforeScreenDraw and EndScreenClear in that order and reads surface pixels to see whether the
 * put-off clear happened. The second passes two TScreenDraw lists to DamageBetween and checks the
 * rectangles it returns. The third records a single draw between BeginDrawRecords and
 * EndDrawRecords and checks the window-pixel area kept for it.
 */
#include "app/FrameSignature.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A frame's put-off clear on a software renderer over a 64 x 32 surface: left out only under a
// first draw that covers every pixel with opaque ones.
TEST(FrameSignatureTest, TheClearIsLeftOutOnlyUnderAnOpaqueDrawOverTheWholeScreen) {
  // With ARGB8888 each pixel is one uint32_t, so a pixel is read by index, with pitch / 4 entries
  // per row.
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
    // Every case sets its own scale and clip further down, so both are put back here first;
    // otherwise one case's setting would carry into the next case's clear.
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_FillRect(surface, nullptr, 0xffc81e5a);  // what the last frame left
    // The clear takes the colour set before BeginScreenClear, black here: after a clear the corner
    // reads 0xff000000 even though the draw colour has changed to 10, 20, 30 by then.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    BeginScreenClear(renderer);
    SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);  // a draw's own colour, not the clear's
    // The scale works on dst: at 0.5, the 64 x 32 rect reaches only 32 x 16 window pixels, so it
    // does not cover; at 2.0, a 32 x 16 rect reaches all 64 x 32.
    SDL_RenderSetScale(renderer, c.scale, c.scale);
    if (c.clip) {
      SDL_Rect clip = {0, 0, 8, 8};
      SDL_RenderSetClipRect(renderer, &clip);
    }
    // GetClearsSkipped is a running count across cases, so each case checks only how much it grew.
    const uint64_t skipped = GetClearsSkipped();
    // True means the clear is left out. The clipped case returns false even though dst covers the
    // screen, because the 8 x 8 clip limits what the draw can reach.
    EXPECT_EQ(BeforeScreenDraw(renderer, c.opaque, &c.dst), c.covers) << c.name;
    EXPECT_EQ(GetClearsSkipped() - skipped, c.covers ? 1u : 0u) << c.name;
    // Cleared (to the frame's colour, black) unless left out; the corner lies outside a clip.
    const uint32_t corner = static_cast<const uint32_t*>(surface->pixels)[31 * surface->pitch / 4 + 63];
    EXPECT_EQ(corner, c.covers ? 0xffc81e5au : 0xff000000u) << c.name;
    // Only the frame's first draw decides.
    EXPECT_EQ(GetClearsSkipped() - skipped, c.covers ? 1u : 0u) << c.name;
    // The surface is refilled and a second, blended, unbounded draw and the frame's end follow.
    // Pixel 0 keeps the fill in every case, so neither the later draw nor EndScreenClear clears
    // again once the first draw has decided.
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
  // No draw comes between begin and end, so EndScreenClear itself does the clear and pixel 5 turns
  // black.
  BeginScreenClear(renderer);
  EndScreenClear(renderer);
  EXPECT_EQ(static_cast<const uint32_t*>(surface->pixels)[5], 0xff000000u);
  // The renderer is destroyed before the surface it draws into.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// The damage between two frames' draw records, in window pixels.
TEST(FrameSignatureTest, DamageCoversWhatCameWentChangedOrMovedAndNothingElse) {
  // Builds a record from a hash and an area. In these cases a changed hash with the same area
  // stands for a draw whose look changed.
  auto draw = [](uint64_t hash, int x, int y, int w, int h, bool clipped = false) {
    TScreenDraw d;
    d.hash = hash;
    d.area = {x, y, w, h};
    d.clipped = clipped;
    return d;
  };
  // A screen of a background, a row of sprites and a clipped strip.
  std::vector<TScreenDraw> base = {draw(1, 0, 0, 1000, 700)};
  // Ten 20 x 20 sprites at y 300 and x = 20 + 90 i, that is 20, 110, ..., 830.
  for (int i = 0; i < 10; ++i) base.push_back(draw(100 + static_cast<uint64_t>(i), 20 + i * 90, 300, 20, 20));
  base.push_back(draw(50, 0, 650, 1000, 40, true));
  base.push_back(draw(51, 100, 10, 30, 20, true));
  // strip is index 12, the 30 x 20 clipped draw at (100, 10).
  const size_t strip = base.size() - 1;

  struct Case {
    const char* name;
    std::vector<TScreenDraw> after;
    std::vector<SDL_Rect> damage;
  };
  std::vector<Case> cases;
  cases.push_back({"nothing changed", base, {}});
  {
    // after[3] is the sprite with i = 2, at x 200.
    Case c{"one sprite's look changed", base, {{200, 300, 20, 20}}};
    c.after[3].hash = 999;
    cases.push_back(c);
  }
  {
    // The old span 200..220 and the new span 204..224 join into one rect: x 200, width 24.
    Case c{"one sprite moved a little: its old and new place, as one", base, {{200, 300, 24, 20}}};
    c.after[3].area.x += 4;
    cases.push_back(c);
  }
  {
    // after[1] sits at x 20 and after[10] at x 830. Their joint box would be 830 wide, so each is
    // reported alone.
    Case c{"two sprites far apart changed: two rectangles, not their box",
           base,
           {{20, 300, 20, 20}, {830, 300, 20, 20}}};
    c.after[1].hash = 998;
    c.after[10].hash = 997;
    cases.push_back(c);
  }
  {
    // Only the new draw's area is damage, though every sprite after index 5 moves up one place.
    // Records are therefore not matched by position alone.
    Case c{"a sprite came between others", base, {{500, 500, 10, 10}}};
    c.after.insert(c.after.begin() + 5, draw(777, 500, 500, 10, 10));
    cases.push_back(c);
  }
  {
    // Index 5 is the sprite with i = 4, at x 20 + 4 * 90 = 380.
    Case c{"a sprite went", base, {{380, 300, 20, 20}}};
    c.after.erase(c.after.begin() + 5);
    cases.push_back(c);
  }
  {
    Case c{"the background changed: everything", base, {{0, 0, 1000, 700}}};
    c.after[0].hash = 2;
    cases.push_back(c);
  }
  {
    Case c{"a change off the screen", base, {}};
    // A draw with zero width and height adds no damage.
    c.after.push_back(draw(3, 0, 0, 0, 0));
    cases.push_back(c);
  }
  {
    Case c{"a change that reaches a draw under its own clip takes that draw's whole box",
           base,
           {{100, 10, 40, 20}}};
    // The new draw spans x 120..140 and y 15..20. It meets the clipped draw at x 100..130, y
    // 10..30, so the damage is their union: x 100, y 10, 40 x 20.
    c.after.push_back(draw(4, 120, 15, 20, 5));
    cases.push_back(c);
  }
  {
    Case c{"the clipped draw itself changed", base, {{100, 10, 30, 20}}};
    c.after[strip].hash = 5;
    cases.push_back(c);
  }
  // Turns a rect into a vector that compares by x, then y, w, h. Both lists are sorted with it, so
  // the order DamageBetween returns does not matter.
  auto key = [](const SDL_Rect& r) { return std::vector<int>{r.x, r.y, r.w, r.h}; };
  for (Case& c : cases) {
    std::vector<SDL_Rect> got = DamageBetween(base, c.after);
    auto byPlace = [&](const SDL_Rect& a, const SDL_Rect& b) { return key(a) < key(b); };
    std::sort(got.begin(), got.end(), byPlace);
    std::sort(c.damage.begin(), c.damage.end(), byPlace);
    ASSERT_EQ(got.size(), c.damage.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(key(got[i]), key(c.damage[i])) << c.name;
    // The same the other way round: what went is what came.
    std::vector<SDL_Rect> back = DamageBetween(c.after, base);
    long long area = 0, backArea = 0;
    for (const SDL_Rect& r : got) area += static_cast<long long>(r.w) * r.h;
    for (const SDL_Rect& r : back) backArea += static_cast<long long>(r.w) * r.h;
    EXPECT_EQ(area, backArea) << c.name;
  }

  // Many changes far apart: a bounded number of rectangles that do not overlap and cover every
  // change.
  std::vector<TScreenDraw> many, changed;
  // A 10 x 10 grid of 5 x 5 draws, 100 px apart across and 70 px apart down. Every hash differs
  // between the two lists, so all 100 draws count as changed.
  for (int i = 0; i < 100; ++i) {
    many.push_back(draw(static_cast<uint64_t>(i), (i % 10) * 100, (i / 10) * 70, 5, 5));
    changed.push_back(draw(static_cast<uint64_t>(i) + 1000, (i % 10) * 100, (i / 10) * 70, 5, 5));
  }
  const std::vector<SDL_Rect> damage = DamageBetween(many, changed);
  // However many changes there are, at most 24 rectangles come back.
  EXPECT_LE(damage.size(), 24u);
  // No two of the returned rectangles may overlap.
  for (size_t i = 0; i < damage.size(); ++i)
    for (size_t j = i + 1; j < damage.size(); ++j) EXPECT_FALSE(SDL_HasIntersection(&damage[i], &damage[j]));
  // Each changed area must lie wholly inside a single returned rect, which is the case when its
  // intersection with that rect equals the area itself.
  for (const TScreenDraw& d : changed) {
    const bool covered = std::any_of(damage.begin(), damage.end(), [&](const SDL_Rect& r) {
      SDL_Rect both;
      return SDL_IntersectRect(&r, &d.area, &both) && SDL_RectEquals(&both, &d.area);
    });
    EXPECT_TRUE(covered) << d.area.x << "," << d.area.y;
  }
}

// A draw's record holds every window pixel it may touch, after viewport, scale, turn and clip,
// and not much more.
TEST(FrameSignatureTest, ADrawsRecordHoldsItsWindowPixels) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  struct Case {
    const char* name;
    float scale;
    SDL_Rect viewport;  // window pixels
    SDL_FRect dst;      // the renderer's units
    double angle;
    bool clip;
    SDL_Rect pixels;  // what the draw may touch, window pixels
  } cases[] = {
      {"plain", 1.0f, {0, 0, 200, 100}, {10, 20, 30, 40}, 0.0, false, {10, 20, 30, 40}},
      {"in a viewport, scaled", 2.0f, {20, 10, 160, 80}, {5, 5, 10, 10}, 0.0, false, {30, 20, 20, 20}},
      {"turned a quarter about its middle",
       1.0f,
       {0, 0, 200, 100},
       {50, 45, 40, 10},
       90.0,
       false,
       {65, 30, 10, 40}},
      {"cut by the viewport", 1.0f, {0, 0, 100, 100}, {90, 10, 40, 10}, 0.0, false, {90, 10, 10, 10}},
      {"cut by a clip", 1.0f, {0, 0, 200, 100}, {0, 0, 200, 100}, 0.0, true, {10, 10, 20, 20}},
  };
  for (const Case& c : cases) {
    // At scale 1 the viewport and clip are taken in window pixels, as the case table gives them,
    // and the previous case's clip is cleared; the case's own scale follows.
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, &c.viewport);
    SDL_RenderSetClipRect(renderer, nullptr);
    if (c.clip) {
      const SDL_Rect clip = {10, 10, 20, 20};
      SDL_RenderSetClipRect(renderer, &clip);
    }
    // Example for the scaled case: dst 5, 5, 10, 10 at scale 2 becomes 10..30, and the viewport
    // offset 20, 10 moves it to 30, 20, 20 x 20.
    SDL_RenderSetScale(renderer, c.scale, c.scale);
    BeginDrawRecords();
    SignFrameValue(c.dst);
    NoteScreenDraw(renderer, &c.dst, c.angle);
    EndDrawRecords();
    // Exactly one record is kept for the one noted draw.
    ASSERT_EQ(GetDrawRecords().size(), 1u) << c.name;
    const TScreenDraw& d = GetDrawRecords()[0];
    EXPECT_EQ(d.clipped, c.clip) << c.name;
    SDL_Rect both;
    // The kept area must contain every expected pixel and may be at most 8 px larger each way. For
    // the quarter turn, the 40 x 10 rect centred on (70, 50) becomes 10 x 40 about the same
    // centre: 65, 30.
    ASSERT_TRUE(SDL_IntersectRect(&d.area, &c.pixels, &both)) << c.name;
    EXPECT_TRUE(SDL_RectEquals(&both, &c.pixels))
        << c.name << ": " << d.area.x << "," << d.area.y << " " << d.area.w << "x" << d.area.h;
    EXPECT_LE(d.area.w, c.pixels.w + 8) << c.name;
    EXPECT_LE(d.area.h, c.pixels.h + 8) << c.name;
  }
  // Not recording, nothing is kept.
  NoteScreenDraw(renderer, nullptr);
  EXPECT_EQ(GetDrawRecords().size(), 1u);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace

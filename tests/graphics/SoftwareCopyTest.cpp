#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/SoftwareCopy.h"
#include "graphics/TRenderParams.h"
#include "graphics/TTexture.h"
#include "support/GraphicsTest.h"
#include "support/MemoryLimit.h"

namespace {

class SoftwareCopyTest : public GraphicsTest {
 protected:
  std::vector<TestRgba> Screen() {
    std::vector<TestRgba> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }
};

// One random copy of the table.
struct TCopyCase {
  int w = 1, h = 1;
  std::vector<TestRgba> pixels;
  bool linear = false;
  float x = 0, y = 0, scale = 1;
  uint32_t flags = 0;
  float rendererScale = 1.0f;
  int32_t blend = kBlendAlpha;
  float alpha = 1, red = 1, green = 1, blue = 1;
  bool clip = false, viewport = false;
  SDL_Rect clipRect = {0, 0, 0, 0}, viewportRect = {0, 0, 0, 0};
  TestRgba background;
  float degrees = 0.0f;
  bool radiansGiven = false;
  float radians = 0.0f;
  bool centreGiven = false;
  float centreX = 0, centreY = 0;

  std::string Describe(int index) const {
    std::ostringstream text;
    text << "case " << index << ": " << w << "x" << h << (linear ? " linear" : " nearest") << " at " << x
         << "," << y << " scale " << scale << " flags " << flags << " renderer scale " << rendererScale
         << " blend " << blend << " alpha " << alpha << " colour " << red << "," << green << "," << blue
         << " clip " << clip << " viewport " << viewport << " degrees " << degrees;
    if (radiansGiven) text << " radians " << radians;
    if (centreGiven) text << " centre " << centreX << "," << centreY;
    return text.str();
  }
};

// The software target of GraphicsTest is this many pixels square.
const int kTargetSide = 64;

// Angles of a turned case: degrees, or (radians given) the angle in radians as objects hold it.
struct TAngles {
  std::vector<float> degrees = {30.0f, -50.0f, 100.0f, 180.0f, 270.0f, 12.5f};
  std::vector<float> radians;
};

TCopyCase RandomCase(std::mt19937& random, bool turned, const TAngles& angles = TAngles()) {
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto byte = [&]() { return static_cast<uint8_t>(pick(256)); };
  TCopyCase c;
  c.w = 1 + pick(3);
  c.h = 1 + pick(3);
  const bool opaque = pick(2) == 0;
  for (int i = 0; i < c.w * c.h; ++i)
    c.pixels.push_back(TestRgba{byte(), byte(), byte(), opaque ? uint8_t{255} : byte()});
  c.linear = pick(2) == 0;
  // 40 to 2,400 pixels along its longer side, spread evenly over the scales (as many below 310 as
  // above): the smallest SDL draws cheaply itself, the small ones step steeply from one of the
  // picture's pixels to the next on the target, the large ones reach far past it. SDL's own copy,
  // which the test draws beside, costs the whole scaled picture, so fewer of them are large.
  const double side = 40.0 * std::pow(60.0, uniform(0.0, 1.0));
  c.scale = static_cast<float>(side / std::max(c.w, c.h));
  const float rendererScales[3] = {1.0f, 0.75f, 1.406f};
  c.rendererScale = rendererScales[pick(3)];
  // Placed so that it crosses the target (in the renderer's units).
  const double reach = kTargetSide / c.rendererScale;
  const double width = c.w * static_cast<double>(c.scale), height = c.h * static_cast<double>(c.scale);
  c.x = static_cast<float>(uniform(-width + 4, reach - 4));
  c.y = static_cast<float>(uniform(-height + 4, reach - 4));
  if (pick(3) == 0) {
    c.x = std::round(c.x);
    c.y = std::round(c.y);
  }
  c.flags = static_cast<uint32_t>(pick(4));  // no flip, either flip, or both
  const int32_t blends[4] = {kBlendAlpha, kBlendNone, kBlendAdditive, kBlendModulate};
  c.blend = pick(2) == 0 ? blends[pick(4)] : kBlendAlpha;
  if (pick(2) == 0) c.alpha = static_cast<float>(uniform(0.1, 1.0));
  if (pick(3) == 0) {
    c.red = static_cast<float>(uniform(0.0, 1.0));
    c.green = static_cast<float>(uniform(0.0, 1.0));
    c.blue = static_cast<float>(uniform(0.0, 1.0));
  }
  c.clip = pick(3) == 0;
  c.clipRect = {pick(20), pick(20), 10 + pick(40), 10 + pick(40)};
  c.viewport = pick(3) == 0;
  c.viewportRect = {pick(16), pick(16), 20 + pick(44), 20 + pick(44)};
  c.background = TestRgba{byte(), byte(), byte(), byte()};
  if (turned) {
    if (angles.radians.empty()) {
      c.degrees = angles.degrees[static_cast<size_t>(pick(static_cast<int>(angles.degrees.size())))];
    } else {
      c.radians = angles.radians[static_cast<size_t>(pick(static_cast<int>(angles.radians.size())))];
      c.radiansGiven = true;
    }
    c.centreGiven = pick(2) == 0;
    c.centreX = static_cast<float>(uniform(-1.0, c.w + 1.0));
    c.centreY = static_cast<float>(uniform(-1.0, c.h + 1.0));
    // The centre of turning (given, or the picture's corner) lies on the target.
    const double ax = c.centreGiven ? c.centreX * static_cast<double>(c.scale) : 0.0;
    const double ay = c.centreGiven ? c.centreY * static_cast<double>(c.scale) : 0.0;
    c.x = static_cast<float>(uniform(4, reach - 4) - ax);
    c.y = static_cast<float>(uniform(4, reach - 4) - ay);
  }
  return c;
}

// Sets the renderer's viewport and clip in the target's pixels, then its scale, as the game does.
void ApplyState(SDL_Renderer* renderer, const TCopyCase& c) {
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer, c.viewport ? &c.viewportRect : nullptr);
  SDL_RenderSetClipRect(renderer, c.clip ? &c.clipRect : nullptr);
  SDL_RenderSetScale(renderer, c.rendererScale, c.rendererScale);
}

void ResetState(SDL_Renderer* renderer) {
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace

// A copy drawn through the texture as the game draws it, and through SDL's own one copy of the
// whole picture where the draw put it.
struct TBothWays {
  TCopyRecord copy;  // what the draw handed on
  // What DrawSoftwareCopy made of the same copy: worked out here (kDrawn) or left to SDL.
  TSoftwareCopy decision = TSoftwareCopy::kLeftToSdl;
  int differing = 0, most = 0;  // pixels that differ from SDL's copy, and by how much at most
  bool whole = false;           // drawn as one copy of the whole picture
  bool loaded = false;          // the picture loaded (else nothing was drawn)
  int shown = 0;                // pixels SDL's copy changed
};

class SoftwareCopyBothWays : public SoftwareCopyTest {
 protected:
  TBothWays DrawBothWays(const TCopyCase& c) {
    SDL_Renderer* renderer = mTarget->Get();
    TBothWays result;
    SDL_Surface* picture = MakeRgbaSurface(c.w, c.h, TestRgba{0, 0, 0, 255});
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) PutRgba(picture, x, y, c.pixels[static_cast<size_t>(y * c.w + x)]);
    WriteImage("picture.png", picture);
    SDL_FreeSurface(picture);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, c.linear ? "2" : "0");
    TTexture t("picture");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
    EXPECT_TRUE(t.GetSdlTexture());
    if (!t.GetSdlTexture()) return result;
    result.loaded = true;

    TRenderParams params(c.x, c.y, c.alpha, c.scale, c.flags);
    params.mBlendMode = c.blend;
    params.mColorR = c.red;
    params.mColorG = c.green;
    params.mColorB = c.blue;
    params.mAngle = c.radiansGiven ? c.radians : c.degrees / 57.29577951308232f;
    if (c.centreGiven) {
      params.mFlags |= kRenderCentreGiven;
      params.mCentreX = c.centreX;
      params.mCentreY = c.centreY;
    }
    ResetState(renderer);
    mTarget->Clear(c.background.r, c.background.g, c.background.b, c.background.a);
    ApplyState(renderer, c);
    ResetLastCopy();
    t.Draw(params);
    result.copy = GetLastCopy();
    const TCopyRecord& copy = result.copy;
    ResetState(renderer);
    const std::vector<TestRgba> drawn = Screen();

    // SDL's one copy of the whole picture, where the draw put it.
    mTarget->Clear(c.background.r, c.background.g, c.background.b, c.background.a);
    ApplyState(renderer, c);
    t.ApplyRenderState(params);
    const SDL_Rect source = {0, 0, c.w, c.h};
    const SDL_FRect destination =
        copy.copies > 0 ? copy.dst : SDL_FRect{c.x, c.y, c.w * c.scale, c.h * c.scale};
    int flip = SDL_FLIP_NONE;
    if (c.flags & kRenderFlipHorizontal) flip |= SDL_FLIP_HORIZONTAL;
    if (c.flags & kRenderFlipVertical) flip |= SDL_FLIP_VERTICAL;
    const SDL_FPoint centre = {c.centreGiven ? c.centreX * c.scale : 0.0f,
                               c.centreGiven ? c.centreY * c.scale : 0.0f};
    const double degrees = static_cast<double>(params.mAngle) * static_cast<double>(57.29577951308232f);
    SDL_RenderCopyExF(renderer, t.GetSdlTexture(), &source, &destination, degrees, &centre,
                      static_cast<SDL_RendererFlip>(flip));
    ResetState(renderer);
    const std::vector<TestRgba> expected = Screen();
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (!(expected[i] == c.background)) ++result.shown;
      if (drawn[i] == expected[i]) continue;
      ++result.differing;
      for (int d : {drawn[i].r - expected[i].r, drawn[i].g - expected[i].g, drawn[i].b - expected[i].b,
                    drawn[i].a - expected[i].a})
        result.most = std::max(result.most, std::abs(d));
    }
    result.whole = copy.copies <= 1 && (copy.copies == 0 || (copy.src.w == c.w && copy.src.h == c.h));

    // The same copy straight to DrawSoftwareCopy: which of the two draws it.
    mTarget->Clear(c.background.r, c.background.g, c.background.b, c.background.a);
    ApplyState(renderer, c);
    result.decision =
        DrawSoftwareCopy(renderer, t.GetSdlTexture(), source, destination, degrees, centre, flip, nullptr);
    ResetState(renderer);
    return result;
  }
};

// Draws a seeded table of random copies through the texture and through SDL's own one copy of
// the whole picture; gives the cases that differ, and counts those worked out for the target alone.
class SoftwareCopySweep : public SoftwareCopyBothWays {
 protected:
  void Sweep(uint32_t seed, int count, bool turned, const TAngles& angles = TAngles()) {
    std::mt19937 random(seed);
    int failures = 0, drawnHere = 0;
    for (int index = 0; index < count; ++index) {
      const TCopyCase c = RandomCase(random, turned, angles);
      const TBothWays both = DrawBothWays(c);
      if (!both.loaded) return;
      drawnHere += both.copy.largest <= kWidth * kHeight ? 1 : 0;
      if (both.differing > 0 || !both.whole) {
        if (++failures <= 10)
          ADD_FAILURE() << c.Describe(index) << ": " << both.differing << " pixels differ, by up to "
                        << both.most << (both.whole ? "" : "; not drawn as one copy of the whole picture");
      }
    }
    EXPECT_EQ(failures, 0);
    // Most copies were worked out here, never more than the target's pixels.
    EXPECT_GT(drawnHere, count / 2);
  }
};

// Copies of 1 to 3 pixel pictures at 40 to 2,400 pixels a side on the 64 x 64 software target,
// under either filter, flipped or not, clipped, in a viewport, blended, faded, tinted and under
// the renderer's scales: the target shows exactly what SDL's own one copy of the whole picture
// shows, at the place and size the draw gave it.
TEST_F(SoftwareCopySweep, HugeCopiesShowWhatSdlsOneCopyShows) { Sweep(76001, 300, false); }

// The same, turned by several angles (a quarter turn and a half among them) about the picture's
// corner or a centre given on the target.
TEST_F(SoftwareCopySweep, HugeTurnedCopiesShowWhatSdlsOneCopyShows) { Sweep(76002, 300, true); }

// The same, turned by angles far around: whole quarter turns exactly (4,718,592 radians, as an
// effector's "a" key may give them, is exactly 270,355,410 degrees on the way to SDL, 3,003,949
// quarter turns: SDL turns such a copy by moving whole pixels) and about a million million
// degrees either way.
TEST_F(SoftwareCopySweep, HugeCopiesTurnedFarAroundShowWhatSdlsOneCopyShows) {
  TAngles angles;
  angles.radians = {4718592.0f, 9437184.0f, 14155776.0f, -4718592.0f, 1.7453292e10f, -1.7453292e10f};
  Sweep(76003, 60, true, angles);
}

// SDL's software renderer turns a copy through scratch pictures: the source scaled first (unless
// it is turned at its own size), a mask where it is not blended, and the turned picture (and mask)
// of its whole turned box, which for a thin, long picture turned off the quarter turns is many
// times the copy's own pixels (a 1 x 1,024 picture at 3, turned by 30 degrees, is 3 x 3,072 pixels
// in a box of 1,538 x 2,663). A copy whose scratch pictures would hold more than four times the
// target's pixels is worked out for the target's pixels alone, and either way the target shows
// exactly what SDL's own copy shows: thin, long pictures at several angles and scales, under either
// filter, blended, unblended (through a mask), added, modulated, faded, flipped, turned about their
// middle, under the renderer's scales; those whose scratch stays in step with the target (short
// ones, long ones by a quarter or a half turn at their own size) are left to SDL. Square pictures
// on either side of the line: a mask, or a scaling first, takes a copy past it.
TEST_F(SoftwareCopyBothWays, TurnedCopiesWhoseScratchPicturesDwarfTheTargetAreWorkedOutForItAlone) {
  struct Row {
    int w, h;
    float scale, degrees;
    bool linear;
    int32_t blend;
    float alpha;
    uint32_t flags;
    float rendererScale;
    bool aboutItsMiddle;
    bool here;  // worked out here, else left to SDL
  };
  const uint32_t both = kRenderFlipHorizontal | kRenderFlipVertical;
  const Row rows[] = {
      {1, 1024, 1, 30, false, kBlendAlpha, 1, 0, 1, false, true},
      {1, 1024, 3, 30, false, kBlendAlpha, 1, 0, 1, false, true},
      {1, 1024, 3, -50, true, kBlendAlpha, 1, 0, 1, true, true},
      {1024, 1, 3, 12.5f, true, kBlendNone, 1, 0, 1, false, true},
      {1024, 1, 2, 60, false, kBlendNone, 0.6f, kRenderFlipHorizontal, 1, true, true},
      {2, 700, 2, 100, false, kBlendNone, 1, kRenderFlipHorizontal, 1, false, true},
      {1, 1024, 3, 45, true, kBlendAdditive, 1, 0, 1.406f, false, true},
      {1, 1024, 3, 30, false, kBlendModulate, 1, kRenderFlipVertical, 0.75f, true, true},
      {1, 1024, 3, 170, true, kBlendAlpha, 0.5f, both, 1.406f, true, true},
      {1, 700, 4, -80, false, kBlendAlpha, 1, 0, 0.75f, false, true},
      {1, 1024, 3, 90, false, kBlendAlpha, 1, 0, 1, false, true},
      {1, 1024, 1, 30, false, kBlendAlpha, 1, 0, 0.75f, false, true},
      {2, 700, 1, -40, true, kBlendAlpha, 0.7f, 0, 1.406f, true, true},
      {1, 1024, 1, 20, false, kBlendNone, 1, kRenderFlipHorizontal, 1, false, true},
      {1, 1024, 1, 25, true, kBlendNone, 1, 0, 0.75f, false, true},
      {1024, 1, 1, -20, false, kBlendModulate, 1, 0, 1, false, true},
      {1, 64, 1, 30, false, kBlendAlpha, 1, 0, 1, false, false},
      {1, 64, 1, 30, true, kBlendNone, 1, 0, 1.406f, true, false},
      {1, 1024, 1, 90, false, kBlendAlpha, 1, 0, 1, false, false},
      {1024, 1, 1, 180, true, kBlendNone, 1, kRenderFlipVertical, 1, false, false},
      // 60 x 60 turned by 30 degrees: a box of 82 x 82; with the scaled picture, 10,488 pixels,
      // and 20,976 with the mask and the mask turned.
      {40, 40, 1.5f, 30, false, kBlendAlpha, 1, 0, 1, false, false},
      {40, 40, 1.5f, 30, false, kBlendNone, 1, 0, 1, false, true},
      // 90 x 90 turned by 30 degrees: a box of 123 x 123, 15,375 pixels; 23,475 scaled first.
      {90, 90, 1, 30, true, kBlendAlpha, 1, 0, 1, false, false},
      {45, 45, 2, 30, true, kBlendAlpha, 1, 0, 1, false, true},
  };
  for (const Row& row : rows) {
    TCopyCase c;
    c.w = row.w;
    c.h = row.h;
    for (int i = 0; i < c.w * c.h; ++i)
      c.pixels.push_back(TestRgba{static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 11 + 50),
                                  static_cast<uint8_t>(255 - i * 3),
                                  static_cast<uint8_t>(i % 4 == 0 ? 90 : 255)});
    c.linear = row.linear;
    c.scale = row.scale;
    c.degrees = row.degrees;
    c.blend = row.blend;
    c.alpha = row.alpha;
    c.flags = row.flags;
    c.rendererScale = row.rendererScale;
    c.background = TestRgba{40, 60, 80, 200};
    // The centre of turning (the picture's middle, or its corner) a little off the target's middle.
    const float middle = 30.0f / row.rendererScale;
    c.centreGiven = row.aboutItsMiddle;
    c.centreX = row.aboutItsMiddle ? row.w / 2.0f : 0.0f;
    c.centreY = row.aboutItsMiddle ? row.h / 2.0f : 0.0f;
    c.x = middle - c.centreX * row.scale + 0.3f;
    c.y = middle - c.centreY * row.scale + 0.7f;
    SCOPED_TRACE(c.Describe(static_cast<int>(&row - rows)));
    const TBothWays result = DrawBothWays(c);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.differing, 0) << "by up to " << result.most;
    EXPECT_TRUE(result.whole);
    EXPECT_GT(result.shown, 0);
    EXPECT_EQ(result.decision, row.here ? TSoftwareCopy::kDrawn : TSoftwareCopy::kLeftToSdl);
    if (row.here) {
      EXPECT_GT(result.copy.largest, 0.0);
      EXPECT_LE(result.copy.largest, kWidth * kHeight);
    }
  }
}

// On the game's 1366 x 768 screen, a 1 x 4,096 picture at 3 turned by 30 degrees (3 x 12,288
// pixels) would cost SDL's software renderer a turned box of 6,147 x 10,647 pixels, 262 MB, each
// frame. Drawn in a child whose memory may grow by 64 MB, it is worked out for the screen alone
// and shows its line across the screen: the picture's colour along the line's middle, the screen's
// own beside it.
TEST_F(SoftwareCopyTest, AThinLongPictureTurnedOnTheGameScreenCostsNoScratchOfItsTurnedBox) {
  WriteSolidImage("line.png", 1, 4096, TestRgba{255, 0, 0, 255});
  const int width = 1366, height = 768;
  SoftwareRenderer screen(width, height);
  ASSERT_NE(screen.Get(), nullptr);
  SetSdlRenderer(screen.Get());
  {
    TTexture t("line");
    ASSERT_TRUE(t.GetSdlTexture());
    const float cornerX = 1000.0f, cornerY = -500.0f, scale = 3.0f;
    TRenderParams params(cornerX, cornerY, 1.0f, scale, 0);
    params.mAngle = 30.0f / 57.29577951308232f;
    const bool kept = memorylimit::RunInChild(
        [&] {
          screen.Clear(0, 0, 255, 255);
          t.Draw(params);
          // The line's long side runs down and to the left, 30 degrees from straight down.
          const double radians = 30.0 * 3.14159265358979323846 / 180.0;
          const double alongX = -std::sin(radians), alongY = std::cos(radians);
          const double acrossX = std::cos(radians), acrossY = std::sin(radians);
          int onLine = 0, wrong = 0;
          for (double t = 0.0; t < 12288.0; t += 7.0)
            for (double across : {-8.0, 1.5, 11.0}) {
              const double x = cornerX + t * alongX + across * acrossX;
              const double y = cornerY + t * alongY + across * acrossY;
              if (x < 0 || y < 0 || x >= width || y >= height) continue;
              const TestRgba seen = screen.PixelAt(static_cast<int>(x), static_cast<int>(y));
              const TestRgba expected = across == 1.5 ? TestRgba{255, 0, 0, 255} : TestRgba{0, 0, 255, 255};
              onLine += across == 1.5 ? 1 : 0;
              wrong += seen == expected ? 0 : 1;
            }
          // The same copy straight to DrawSoftwareCopy is drawn there, never handed to SDL.
          const SDL_Rect source = {0, 0, 1, 4096};
          const SDL_FRect destination = {cornerX, cornerY, scale, 4096 * scale};
          const SDL_FPoint corner = {0.0f, 0.0f};
          double drawn = 0.0;
          const TSoftwareCopy decision = DrawSoftwareCopy(screen.Get(), t.GetSdlTexture(), source,
                                                          destination, 30.0, corner, SDL_FLIP_NONE, &drawn);
          if (wrong > 0 || onLine < 50 || decision != TSoftwareCopy::kDrawn ||
              drawn > double{width} * height) {
            std::fprintf(stderr, "%d of the line's pixels wrong, %d on it; drawn here %d, %.0f pixels\n",
                         wrong, onLine, decision == TSoftwareCopy::kDrawn ? 1 : 0, drawn);
            return false;
          }
          return true;
        },
        size_t{64} << 20);
    EXPECT_TRUE(kept);
  }
  SetSdlRenderer(mTarget->Get());
}

// A picture far larger than the target begins on the pixel its edge rounds to, as every scaled
// copy does, so that drawings sharing an edge meet: its first column is the rounded left edge
// (in the target's pixels, under the renderer's scale) and its first row the rounded top edge,
// flipped or not. SDL's own copy would truncate the edge, one column or row short.
TEST_F(SoftwareCopyTest, HugeCopiesBeginOnThePixelTheirEdgeRoundsTo) {
  SDL_Renderer* renderer = mTarget->Get();
  WriteSolidImage("red.png", 1, 1, TestRgba{255, 0, 0, 255});
  TTexture t("red");
  ASSERT_TRUE(t.GetSdlTexture());
  struct Row {
    float x, y, rendererScale;
    uint32_t flags;
  };
  const Row rows[] = {
      {20.6f, 30.7f, 1.0f, 0},
      {20.6f, 30.7f, 1.0f, kRenderFlipHorizontal},
      {20.6f, 30.7f, 1.0f, kRenderFlipVertical},
      {20.6f, 30.7f, 1.0f, kRenderFlipHorizontal | kRenderFlipVertical},
      {10.2f, 12.3f, 1.0f, kRenderFlipHorizontal},
      {21.0f, 14.0f, 0.75f, 0},
      {20.4f, 20.4f, 1.406f, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y << " renderer scale " << row.rendererScale
                                    << " flags " << row.flags);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    mTarget->Clear(0, 0, 255, 255);
    SDL_RenderSetScale(renderer, row.rendererScale, row.rendererScale);
    ResetLastCopy();
    // 40,000 pixels a side: far past what SDL would scale for the 64 x 64 target.
    t.Draw(TRenderParams(row.x, row.y, 1.0f, 40000.0f, row.flags));
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    EXPECT_GT(GetLastCopy().largest, 0.0);
    EXPECT_LE(GetLastCopy().largest, kWidth * kHeight);
    const int left = static_cast<int>(std::round(row.x * static_cast<double>(row.rendererScale)));
    const int top = static_cast<int>(std::round(row.y * static_cast<double>(row.rendererScale)));
    const TestRgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    for (int y : {top, kHeight - 1}) {
      EXPECT_EQ(Pixel(left - 1, y), blue) << "left of the edge, row " << y;
      EXPECT_EQ(Pixel(left, y), red) << "first column, row " << y;
    }
    for (int x : {left, kWidth - 1}) {
      EXPECT_EQ(Pixel(x, top - 1), blue) << "above the edge, column " << x;
      EXPECT_EQ(Pixel(x, top), red) << "first row, column " << x;
    }
  }
}

// Copies SDL draws itself at a cost in step with the target (here 50 x 50 pixels) that reach no
// pixel of the clip are handed to nobody: SDL would scale one that crosses the target's edge, and
// turn a turned one, whole into scratch pictures before cutting them to nothing. Those that reach
// a pixel are SDL's own copy. Plain or turned, under the renderer's scales, a viewport or a clip.
TEST_F(SoftwareCopyTest, CopiesThatReachNoPixelOfTheClipAreLeftOut) {
  SDL_Renderer* renderer = mTarget->Get();
  SDL_Surface* picture = MakeRgbaSurface(2, 2, TestRgba{200, 30, 30, 255});
  PutRgba(picture, 1, 0, TestRgba{30, 200, 30, 255});
  PutRgba(picture, 0, 1, TestRgba{30, 30, 200, 255});
  WriteImage("quad.png", picture);
  SDL_FreeSurface(picture);
  TTexture t("quad");
  ASSERT_TRUE(t.GetSdlTexture());
  struct Row {
    const char* what;
    float x, y, degrees, rendererScale;
    bool clip, viewport;
    SDL_Rect rect;
    bool reaches;
  };
  const Row rows[] = {
      {"plain, over the edge, left of the clip", -20, 0, 0, 1, true, false, {45, 0, 19, 64}, false},
      {"plain, over the edge, a column in the clip", -4, 0, 0, 1, true, false, {45, 0, 19, 64}, true},
      {"turned, right of the target", 200, 10, 30, 1, false, false, {0, 0, 0, 0}, false},
      {"turned, above and left of the target", -200, -200, 30, 1, false, false, {0, 0, 0, 0}, false},
      {"turned, below the clip", 40, 30, 30, 1, true, false, {0, 0, 10, 10}, false},
      {"turned, its corner in the clip", 40, 30, 30, 1, true, false, {0, 0, 64, 34}, true},
      {"turned, right of the target under 0.75", 160, 10, 30, 0.75f, false, false, {0, 0, 0, 0}, false},
      {"turned, below the target under 1.406", 10, 60, 30, 1.406f, false, false, {0, 0, 0, 0}, false},
      {"turned, right of the viewport", 90, 10, 30, 1, false, true, {0, 0, 32, 64}, false},
      {"turned, in the viewport", 10, 10, 30, 1, false, true, {0, 0, 32, 64}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto setState = [&]() {
      SDL_RenderSetScale(renderer, 1.0f, 1.0f);
      SDL_RenderSetViewport(renderer, row.viewport ? &row.rect : nullptr);
      SDL_RenderSetClipRect(renderer, row.clip ? &row.rect : nullptr);
      SDL_RenderSetScale(renderer, row.rendererScale, row.rendererScale);
    };
    TRenderParams params(row.x, row.y, 1.0f, 25.0f, 0);
    params.mAngle = row.degrees / 57.29577951308232f;
    ResetState(renderer);
    mTarget->Clear(20, 20, 20, 255);
    setState();
    ResetLastCopy();
    t.Draw(params);
    const TCopyRecord copy = GetLastCopy();
    ResetState(renderer);
    const std::vector<TestRgba> drawn = Screen();

    // SDL's own copy of the whole picture.
    mTarget->Clear(20, 20, 20, 255);
    setState();
    t.ApplyRenderState(params);
    const SDL_Rect source = {0, 0, 2, 2};
    const SDL_FRect destination = {row.x, row.y, 50.0f, 50.0f};
    const SDL_FPoint corner = {0.0f, 0.0f};
    SDL_RenderCopyExF(renderer, t.GetSdlTexture(), &source, &destination,
                      static_cast<double>(params.mAngle) * static_cast<double>(57.29577951308232f), &corner,
                      SDL_FLIP_NONE);
    ResetState(renderer);
    EXPECT_TRUE(Screen() == drawn);
    EXPECT_EQ(copy.copies, row.reaches ? 1 : 0);
    // Those that reach the clip show some of it.
    if (row.reaches) {
      EXPECT_FALSE(drawn == std::vector<TestRgba>(drawn.size(), TestRgba{20, 20, 20, 255}));
    }
    // Those are SDL's to draw; the others are done with here.
    setState();
    EXPECT_EQ(DrawSoftwareCopy(renderer, t.GetSdlTexture(), source, destination,
                               static_cast<double>(params.mAngle) * static_cast<double>(57.29577951308232f),
                               corner, SDL_FLIP_NONE, nullptr),
              row.reaches ? TSoftwareCopy::kLeftToSdl : TSoftwareCopy::kDrawn);
    ResetState(renderer);
  }
}

// DrawSoftwareCopy with any numbers SDL_RenderCopyExF can be given: each copy ends with no more
// worked out than the target's pixels. Where SDL can draw the copy itself (a 600 x 300 picture
// here, turned by a million million degrees, by whole quarter turns, by angles whose quarters
// leave the int range SDL tests them in, or about a centre of 1e-40), the target shows SDL's own
// copy pixel for pixel; where it cannot (a size past the float range, a place or centre that is
// not a number), a picture so large that SDL's scaler steps through its first pixel alone shows
// that pixel inside its turned edges and the target's own pixels outside them (those within 2 of
// an edge left unjudged), and one that is nowhere leaves the target as it was.
TEST_F(SoftwareCopyTest, AnyNumbersOfACopyShowSdlsPixelsInStepWithTheTarget) {
  SDL_Renderer* renderer = mTarget->Get();
  SDL_Surface* pair = MakeRgbaSurface(2, 1, TestRgba{255, 0, 0, 255});
  PutRgba(pair, 1, 0, TestRgba{0, 255, 0, 255});
  WriteImage("pair.png", pair);
  SDL_FreeSurface(pair);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  TTexture t("pair");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
  ASSERT_TRUE(t.GetSdlTexture());
  SDL_SetTextureBlendMode(t.GetSdlTexture(), SDL_BLENDMODE_BLEND);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  enum Kind { kSdlsOwnCopy, kFirstPixelInside, kNothing };
  struct Row {
    const char* what;
    double x, y, w, h, degrees, centreX, centreY;
    int flip;
    Kind kind;
  };
  const double twoTo31 = 2147483648.0;
  const Row rows[] = {
      {"turned 1e12", 32, 32, 600, 300, 1e12, 0, 0, SDL_FLIP_NONE, kSdlsOwnCopy},
      {"turned -1e12", 32, 32, 600, 300, -1e12, 0, 0, SDL_FLIP_NONE, kSdlsOwnCopy},
      {"turned 90", 60, -100, 600, 300, 90, 0, 0, SDL_FLIP_NONE, kSdlsOwnCopy},
      {"turned 180", 300, 40, 600, 300, 180, 0, 0, SDL_FLIP_VERTICAL, kSdlsOwnCopy},
      {"turned 270", 40, 300, 600, 300, 270, 0, 0, SDL_FLIP_HORIZONTAL, kSdlsOwnCopy},
      {"turned -90 about its middle", -268, -118, 600, 300, -90, 300, 150, SDL_FLIP_NONE, kSdlsOwnCopy},
      {"turned 450", 60, -100, 600, 300, 450, 0, 0, SDL_FLIP_NONE, kSdlsOwnCopy},
      {"flipped, unturned", -280, -100, 600, 300, 0, 0, 0, SDL_FLIP_HORIZONTAL, kSdlsOwnCopy},
      {"turned 90 x (2^31 - 1), a whole int of quarters", 32, 32, 600, 300, 90 * (twoTo31 - 1), 0, 0,
       SDL_FLIP_NONE, kSdlsOwnCopy},
      {"turned 90 x 2^31, past the int range", 32, 32, 600, 300, 90 * twoTo31, 0, 0, SDL_FLIP_NONE,
       kSdlsOwnCopy},
      {"turned -90 x 2^31, the least int of quarters", 32, 32, 600, 300, -90 * twoTo31, 0, 0,
       SDL_FLIP_VERTICAL, kSdlsOwnCopy},
      {"turned 360 x 2^31, past the int range of turns", -280, -100, 600, 300, 360 * twoTo31, 0, 0,
       SDL_FLIP_NONE, kSdlsOwnCopy},
      {"turned -360 x 2^31, the least int of turns", -280, -100, 600, 300, -360 * twoTo31, 0, 0,
       SDL_FLIP_NONE, kSdlsOwnCopy},
      {"turned 1e-40", -280, -100, 600, 300, 1e-40, 0, 0, SDL_FLIP_NONE, kSdlsOwnCopy},
      {"turned 30 about (1e-40, 1e-40)", 32, 32, 600, 300, 30, 1e-40, 1e-40, SDL_FLIP_NONE, kSdlsOwnCopy},
      {"turned 30, infinitely large", 32, 32, inf, inf, 30, 0, 0, SDL_FLIP_NONE, kFirstPixelInside},
      {"turned 100 about its middle, 3e18 x 3e18 from (-1.5e18, -1.5e18)", -1.5e18, -1.5e18, 3e18, 3e18, 100,
       1.5e18, 1.5e18, SDL_FLIP_NONE, kFirstPixelInside},
      {"turned 90, 1e30 x 1e30", 32, 32, 1e30, 1e30, 90, 0, 0, SDL_FLIP_HORIZONTAL, kFirstPixelInside},
      {"turned 30, 1e9 x 1e9 at 1e18", 1e18, 32, 1e9, 1e9, 30, 0, 0, SDL_FLIP_NONE, kNothing},
      {"unturned, 1e9 x 1e9 not at a number", nan, 0, 1e9, 1e9, 0, 0, 0, SDL_FLIP_NONE, kNothing},
      {"turned 30, 1e9 x 1e9 not at a number", 0, nan, 1e9, 1e9, 30, 0, 0, SDL_FLIP_NONE, kNothing},
      {"turned 30, 1e9 wide and not a number high", 0, 0, 1e9, nan, 30, 0, 0, SDL_FLIP_NONE, kNothing},
      {"turned 30 about no number", 0, 0, 1e9, 1e9, 30, nan, 0, SDL_FLIP_NONE, kNothing},
      {"turned 90 about no number", 0, 0, 1e9, 1e9, 90, 0, nan, SDL_FLIP_NONE, kNothing},
      {"turned by no number", 0, 0, 1e9, 1e9, nan, 0, 0, SDL_FLIP_NONE, kNothing},
      {"turned infinitely", 0, 0, 1e9, 1e9, inf, 0, 0, SDL_FLIP_NONE, kNothing},
  };
  const TestRgba background{0, 0, 255, 255}, red{255, 0, 0, 255};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const SDL_Rect source = {0, 0, 2, 1};
    const SDL_FRect destination = {static_cast<float>(row.x), static_cast<float>(row.y),
                                   static_cast<float>(row.w), static_cast<float>(row.h)};
    const SDL_FPoint centre = {static_cast<float>(row.centreX), static_cast<float>(row.centreY)};
    mTarget->Clear(background.r, background.g, background.b, background.a);
    double drawnPixels = -1;
    const TSoftwareCopy result = DrawSoftwareCopy(renderer, t.GetSdlTexture(), source, destination,
                                                  row.degrees, centre, row.flip, &drawnPixels);
    EXPECT_NE(result, TSoftwareCopy::kNotCovered);
    EXPECT_LE(drawnPixels, kWidth * kHeight);
    if (result == TSoftwareCopy::kLeftToSdl)
      SDL_RenderCopyExF(renderer, t.GetSdlTexture(), &source, &destination, row.degrees, &centre,
                        static_cast<SDL_RendererFlip>(row.flip));
    const std::vector<TestRgba> drawn = Screen();
    if (row.kind == kSdlsOwnCopy) {
      mTarget->Clear(background.r, background.g, background.b, background.a);
      SDL_RenderCopyExF(renderer, t.GetSdlTexture(), &source, &destination, row.degrees, &centre,
                        static_cast<SDL_RendererFlip>(row.flip));
      const std::vector<TestRgba> expected = Screen();
      EXPECT_TRUE(drawn == expected);
      EXPECT_FALSE(drawn == std::vector<TestRgba>(drawn.size(), background));
      continue;
    }
    // Turned clockwise on the screen about the point centre from the corner.
    const double radians = row.degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double pivotX = static_cast<double>(destination.x) + centre.x;
    const double pivotY = static_cast<double>(destination.y) + centre.y;
    int judged = 0, wrong = 0;
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px) {
        TestRgba expected = background;
        if (row.kind == kFirstPixelInside) {
          const double dx = px + 0.5 - pivotX, dy = py + 0.5 - pivotY;
          // (A flip keeps the picture where it is.)
          const double along = dx * c + dy * s + centre.x, across = -dx * s + dy * c + centre.y;
          const double m = 2.0;
          const bool inside =
              along > m && along < destination.w - m && across > m && across < destination.h - m;
          const bool outside =
              along < -m || along > destination.w + m || across < -m || across > destination.h + m;
          if (!inside && !outside) continue;
          if (inside) expected = red;
        }
        ++judged;
        if (!(Pixel(px, py) == expected)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "of " << judged;
    EXPECT_GT(judged, kWidth * kHeight / 2);
    if (row.kind == kFirstPixelInside) {
      EXPECT_FALSE(drawn == std::vector<TestRgba>(drawn.size(), background));
    }
  }
}

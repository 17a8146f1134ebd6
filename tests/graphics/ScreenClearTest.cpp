// A frame's clear is put off until its first draw on the screen and left out when that draw is a
// picture covering the whole screen with opaque pixels. Whether a picture is opaque decides it:
// counted so wrongly, the last frame's pixels show through a picture that blends.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/FrameSignature.h"
#include "graphics/TRenderParams.h"
#include "graphics/TTexture.h"
#include "graphics/TTextureCache.h"
#include "support/GraphicsTest.h"

namespace {

class ScreenClearTest : public GraphicsTest {
 protected:
  // Draws a frame whose first draw is the picture, on a screen that still shows the last frame
  // (magenta) and clears to black; answers whether the clear was left out.
  bool FrameOf(TTexture* picture, const TRenderParams& params) {
    mTarget->Clear(255, 0, 255, 255);
    SDL_SetRenderDrawColor(mTarget->Get(), 0, 0, 0, 255);
    const uint64_t skipped = GetClearsSkipped();
    BeginScreenClear(mTarget->Get());
    picture->Draw(params);
    EndScreenClear(mTarget->Get());
    return GetClearsSkipped() != skipped;
  }
  // The software renderer's blending rounds by one now and then.
  static bool Near(const TestRgba& a, const TestRgba& b) {
    auto close = [](int x, int y) { return x - y <= 1 && y - x <= 1; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
  }
};

TEST_F(ScreenClearTest, OnlyAnOpaquePictureOverTheWholeScreenTakesTheClearsPlace) {
  WriteSolidImage("opaque.png", kWidth, kHeight, TestRgba{255, 0, 0, 255});
  WriteSolidImage("translucent.png", kWidth, kHeight, TestRgba{255, 0, 0, 128});
  RefPtr<TTexture> opaque = GetTexture("opaque");
  RefPtr<TTexture> translucent = GetTexture("translucent");
  ASSERT_TRUE(opaque && translucent);
  const TestRgba red{255, 0, 0, 255};
  const TestRgba halfRed{128, 0, 0, 255};
  const TestRgba black{0, 0, 0, 255};
  struct Case {
    const char* name;
    TTexture* picture;
    float alpha;
    float angle;
    bool clearLeftOut;
    int x, y;
    TestRgba expected;
  } cases[] = {
      {"opaque", opaque.Get(), 1.0f, 0.0f, true, kWidth / 2, kHeight / 2, red},
      // Blended over the clear, not over the last frame.
      {"translucent pixels", translucent.Get(), 1.0f, 0.0f, false, kWidth / 2, kHeight / 2, halfRed},
      {"opaque at half alpha", opaque.Get(), 0.5f, 0.0f, false, kWidth / 2, kHeight / 2,
       TestRgba{127, 0, 0, 255}},
      // Turned, it leaves the corners uncovered.
      {"opaque, turned", opaque.Get(), 1.0f, 0.3f, false, 0, 0, black},
  };
  for (const Case& c : cases) {
    TRenderParams params(0, 0, c.alpha, 1.0f, 0);
    params.mAngle = c.angle;
    EXPECT_EQ(FrameOf(c.picture, params), c.clearLeftOut) << c.name;
    const TestRgba shown = Pixel(c.x, c.y);
    EXPECT_TRUE(Near(shown, c.expected)) << c.name << ": " << shown << ", not " << c.expected;
    EXPECT_EQ(mTarget->CountNot(TestRgba{255, 0, 255, 255}), kWidth * kHeight)
        << c.name << ": the last frame shows";
  }
}

}  // namespace

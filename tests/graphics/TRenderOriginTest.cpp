/*
 * Checks that a TRenderOrigin moves drawing to a truncated whole-pixel origin with its own scale
 * while it lives. Leaving its scope, by normal exit or by an exception, must put back a zero draw
 * origin, a viewport at (0, 0) and the display state's scale. The fixture's ExpectGlobalState
 * reads that state back from the renderer after each scope. The last test runs the plain origin
 * calls with no renderer set.
 */
#include "graphics/TRenderOrigin.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/DisplayState.h"
#include "graphics/StaticImage.h"
#include "support/GraphicsTest.h"

namespace {

const TestRgba kWhite{255, 255, 255, 255};
const TestRgba kBlack{0, 0, 0, 255};

class TRenderOriginTest : public GraphicsTest {
 protected:
  // Queries SDL itself rather than the origin getters alone, so a viewport offset or a scale left
  // on the renderer fails here.
  void ExpectGlobalState() {
    EXPECT_EQ(GetRendererDrawOriginX(), 0);
    EXPECT_EQ(GetRendererDrawOriginY(), 0);
    SDL_Rect viewport;
    SDL_RenderGetViewport(mTarget->Get(), &viewport);
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, 0);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(mTarget->Get(), &sx, &sy);
    EXPECT_EQ(sx, GetDisplayState().mScaleX);
    EXPECT_EQ(sy, GetDisplayState().mScaleY);
  }
};

TEST_F(TRenderOriginTest, MovesDrawingAndRestoresOnScopeExit) {
  WriteSolidImage("w.png", 2, 2, kWhite);
  StaticImage image;
  image.Load("w");
  {
    // 10.9 and 20.2 are truncated to 10 and 20, not rounded; the x scale of 2 makes the 2 x 2
    // image cover x 10..13 and y 20..21, which the pixel checks below bound on both sides.
    TRenderOrigin origin(10.9f, 20.2f, 2.0f, 1.0f);
    EXPECT_EQ(GetRendererDrawOriginX(), 10);
    EXPECT_EQ(GetRendererDrawOriginY(), 20);
    image.Draw(1.0f);  // at (0, 0) inside the origin, scaled 2 x 1
  }
  EXPECT_EQ(Pixel(10, 20), kWhite);
  EXPECT_EQ(Pixel(13, 21), kWhite);
  EXPECT_EQ(Pixel(14, 20), kBlack);
  EXPECT_EQ(Pixel(9, 20), kBlack);
  ExpectGlobalState();

  // After the scope, drawing is global again.
  mTarget->Clear(0, 0, 0, 255);
  image.Draw(1.0f);
  EXPECT_EQ(Pixel(0, 0), kWhite);
  EXPECT_EQ(Pixel(2, 0), kBlack);
}

TEST_F(TRenderOriginTest, RunsUnderTheGlobalScaleAndRestoresOnException) {
  GetDisplayState().mScaleX = 2.0f;
  GetDisplayState().mScaleY = 2.0f;
  // Resetting puts the new 2 x 2 display scale on the renderer, and the origin's 1.5 x 1
  // multiplies onto it: 2 * 1.5 = 3 and 2 * 1 = 2.
  ResetRenderOrigin();
  WriteSolidImage("w.png", 2, 2, kWhite);
  StaticImage image;
  image.Load("w");
  try {
    TRenderOrigin origin(5, 6, 1.5f, 1.0f);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(mTarget->Get(), &sx, &sy);
    EXPECT_EQ(sx, 3.0f);
    EXPECT_EQ(sy, 2.0f);
    image.Draw(1.0f);
    throw std::runtime_error("leave the scope");
  } catch (const std::runtime_error&) {
  }
  ExpectGlobalState();
  // The origin is in design units: (5, 6) lands at (10, 12) on the target; the image is 2 x 2
  // design units at scale 3 x 2.
  EXPECT_EQ(Pixel(10, 12), kWhite);
  // The image spans 2 * 3 = 6 pixels, x 10..15, and 2 * 2 = 4 pixels, y 12..15, so (15, 15) is its
  // last pixel and (16, 12) lies just past it.
  EXPECT_EQ(Pixel(15, 15), kWhite);
  EXPECT_EQ(Pixel(16, 12), kBlack);
  EXPECT_EQ(Pixel(9, 12), kBlack);
}

TEST_F(TRenderOriginTest, PlainOperationsWithoutRenderer) {
  // With no renderer the origin calls still store the origin that the getters report.
  SetSdlRenderer(nullptr);
  SetRenderOrigin(3, 4, 1, 1);
  EXPECT_EQ(GetRendererDrawOriginX(), 3);
  ResetRenderOrigin();
  EXPECT_EQ(GetRendererDrawOriginX(), 0);
}

}  // namespace

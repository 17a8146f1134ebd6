#include "app/TRenderer.h"

#include <gtest/gtest.h>

#include "support/SoftwareRenderer.h"
#include "support/TestFolders.h"

namespace {

class TRendererTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    mTarget = std::make_unique<SoftwareRenderer>(16, 16);
    mTarget->Clear(0, 0, 0, 255);
    SetRenderer(new TRenderer(mTarget->Get(), false));
  }
  void TearDown() override {
    SetRenderer(nullptr);
    mTarget.reset();
    TestFolders::TearDown();
  }
  std::unique_ptr<SoftwareRenderer> mTarget;
};

}  // namespace

TEST_F(TRendererTest, FillRectTruncatesComponentsAndRestoresTheDrawColour) {
  SDL_SetRenderDrawColor(mTarget->Get(), 1, 2, 3, 4);
  GetRenderer()->FillRect(SDL_Rect{2, 2, 3, 3}, TFloatColor(0.5f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(mTarget->PixelAt(3, 3), (TestRgba{127, 255, 0, 255}));
  EXPECT_EQ(mTarget->PixelAt(5, 5), (TestRgba{0, 0, 0, 255}));
  Uint8 r, g, b, a;
  SDL_GetRenderDrawColor(mTarget->Get(), &r, &g, &b, &a);
  EXPECT_EQ((TestRgba{r, g, b, a}), (TestRgba{1, 2, 3, 4}));
}

TEST_F(TRendererTest, OutlineDrawsFourEdgesAndSkipsThoseLeftOfTheOrigin) {
  DrawRectOutline(2, 3, 5, 4, TFloatColor(1.0f, 1.0f, 1.0f, 1.0f));
  const TestRgba white{255, 255, 255, 255};
  const TestRgba black{0, 0, 0, 255};
  EXPECT_EQ(mTarget->PixelAt(4, 3), white);  // top
  EXPECT_EQ(mTarget->PixelAt(4, 6), white);  // bottom
  EXPECT_EQ(mTarget->PixelAt(2, 5), white);  // left
  EXPECT_EQ(mTarget->PixelAt(6, 5), white);  // right
  EXPECT_EQ(mTarget->PixelAt(4, 5), black);  // inside
  EXPECT_EQ(mTarget->CountNot(black), 2 * 5 + 2 * 2);

  mTarget->Clear(0, 0, 0, 255);
  DrawRectOutline(-1, 2, 5, 4, TFloatColor(1.0f, 1.0f, 1.0f, 1.0f));
  // Only the right edge: x + w - 1 = 3.
  EXPECT_EQ(mTarget->CountNot(black), 4);
  EXPECT_EQ(mTarget->PixelAt(3, 2), white);
  EXPECT_EQ(mTarget->PixelAt(3, 5), white);
}

TEST_F(TRendererTest, WindowWithoutAcceleratedRendererGetsTheSoftwareOne) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  ASSERT_TRUE(CreateRenderer(window));
  ASSERT_NE(GetRenderer(), nullptr);
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(GetRenderer()->mRenderer, &info), 0);
  EXPECT_NE(info.flags & SDL_RENDERER_TARGETTEXTURE, 0u);
  EXPECT_FALSE(GetRenderer()->mIsDirect3D);
  const std::string log = ReadText(UserFolder() + "/log.txt");
  EXPECT_NE(log.find("renderer driver " + std::string(info.name) + "\n"), std::string::npos);
  DestroyRenderer();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(TRendererTest, NoRendererAtAllIsReportedAndLogged) {
  EXPECT_FALSE(CreateRenderer(nullptr));
  EXPECT_EQ(GetRenderer(), nullptr);
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("ERROR: cannot create a renderer"), std::string::npos);
}

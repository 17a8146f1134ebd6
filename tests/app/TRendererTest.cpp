#include "app/TRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A colour from a description may hold any float: within the int range a component gives the
// low byte of its truncation; past it (where the conversion has no int) the byte is 0.
TEST_F(TRendererTest, ComponentsOfAnySizeGiveAByteWithoutLeavingTheIntRange) {
  const struct {
    float component;
    Uint8 byte;
  } cases[] = {
      {0.5f, 127},     {1.5f, 126},      {-0.5f, 129}, {8421504.0f, 128},
      {8421506.0f, 0}, {-8421506.0f, 0}, {1e30f, 0},   {-1e30f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    mTarget->Clear(0, 0, 0, 255);
    GetRenderer()->FillRect(SDL_Rect{2, 2, 3, 3}, TFloatColor(c.component, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(mTarget->PixelAt(3, 3), (TestRgba{c.byte, 0, 0, 255}));
  }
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

// Under a scale a fill covers the pixels between its rounded edges, so that fills that meet still
// meet; one of a positive size whose edges round to the same pixel edge still covers the pixel
// beside it that holds its middle. At 0.6 a one-unit line at 1 or 3 would otherwise vanish.
TEST_F(TRendererTest, UnderAScaleAThinFillKeepsOnePixelBesideItsRoundedEdge) {
  const struct {
    int at, size;
    std::vector<int> lit;  // the pixel lines covered, across the fill's size
  } cases[] = {
      {1, 1, {0}},     // 0.6 .. 1.2: both edges round to 1; most of it lies in pixel 0
      {3, 1, {2}},     // 1.8 .. 2.4: both round to 2; most of it lies in pixel 2
      {2, 1, {1}},     // 1.2 .. 1.8: a pixel of its own
      {0, 3, {0, 1}},  // 0 .. 1.8
      {3, 4, {2, 3}},  // 1.8 .. 4.2: meets the one before at pixel 2
      {5, 0, {}},      // no size, no pixel
  };
  const TestRgba white{255, 255, 255, 255};
  for (bool across : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(across ? "columns" : "rows") + " at " + std::to_string(c.at) + " size " +
                   std::to_string(c.size));
      mTarget->Clear(0, 0, 0, 255);
      SDL_RenderSetScale(mTarget->Get(), 0.6f, 0.6f);
      const SDL_Rect rect = across ? SDL_Rect{c.at, 0, c.size, 20} : SDL_Rect{0, c.at, 20, c.size};
      GetRenderer()->FillRect(rect, TFloatColor(1.0f, 1.0f, 1.0f, 1.0f));
      SDL_RenderSetScale(mTarget->Get(), 1.0f, 1.0f);
      std::vector<int> lit;
      for (int line = 0; line < 16; ++line)
        if ((across ? mTarget->PixelAt(line, 5) : mTarget->PixelAt(5, line)) == white) lit.push_back(line);
      EXPECT_EQ(lit, c.lit);
    }
  }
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

TEST(ScreenPathTest, ASoftwareRasteriserOrNoAcceleratedRendererDrawsIntoTheWindowSurface) {
  struct Case {
    const char* forced;
    bool accelerated;
    const char* gl;
    TScreenPath path;
    const char* reason;
    bool device = true;
    // The accelerated renderer SDL made under a forced name (null: the forced one).
    const char* made = nullptr;
  } cases[] = {
      // Mesa's software rasterisers, as their renderer strings read.
      {nullptr, true, "llvmpipe (LLVM 15.0.6, 256 bits)", TScreenPath::kWindowSurface, "software rasteriser"},
      {"", true, "Gallium 0.4 on softpipe", TScreenPath::kWindowSurface, "software rasteriser"},
      {nullptr, true, "Software Rasterizer (swrast)", TScreenPath::kWindowSurface, "software rasteriser"},
      {nullptr, true, "LLVMPIPE", TScreenPath::kWindowSurface, "software rasteriser"},
      {nullptr, false, nullptr, TScreenPath::kWindowSurface, "no accelerated renderer"},
      // Graphics cards, and accelerated renderers that are not OpenGL.
      {nullptr, true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", TScreenPath::kKeptTexture, "graphics card"},
      {nullptr, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", TScreenPath::kKeptTexture, "graphics card"},
      {nullptr, true, nullptr, TScreenPath::kKeptTexture, "an accelerated renderer"},
      // A renderer forced by SDL_RENDER_DRIVER and made wins over what the machine has.
      {"opengl", true, "llvmpipe (LLVM 15.0.6, 256 bits)", TScreenPath::kKeptTexture,
       "forces the renderer opengl"},
      {"OpenGL", true, "llvmpipe (LLVM 15.0.6, 256 bits)", TScreenPath::kKeptTexture,
       "forces the renderer OpenGL", true, "opengl"},
      // One SDL could not make: the path of the renderer it made instead, or of none.
      {"opengles2", false, nullptr, TScreenPath::kWindowSurface,
       "forces the renderer opengles2, SDL made no accelerated one: no accelerated renderer"},
      {"opengles2", true, "llvmpipe (LLVM 15.0.6, 256 bits)", TScreenPath::kWindowSurface,
       "forces the renderer opengles2, SDL made opengl: the OpenGL renderer \"llvmpipe", true, "opengl"},
      {"opengles2", true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", TScreenPath::kKeptTexture,
       "forces the renderer opengles2, SDL made opengl: the OpenGL renderer \"NVIDIA", true, "opengl"},
      {"software", true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", TScreenPath::kWindowSurface,
       "forces the software renderer"},
      // No graphics device: whatever OpenGL would say, it could only draw in software.
      {nullptr, false, nullptr, TScreenPath::kWindowSurface, "no graphics device", false},
      {nullptr, true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", TScreenPath::kWindowSurface, "no graphics device",
       false},
      {"opengl", true, nullptr, TScreenPath::kKeptTexture, "forces the renderer opengl", false},
  };
  for (const Case& c : cases) {
    const TScreenPathChoice choice = ChooseScreenPath(c.forced, c.device, c.accelerated, c.gl, c.made);
    const std::string name = std::string(c.forced ? c.forced : "-") + " / " + (c.gl ? c.gl : "-") +
                             (c.device ? "" : " / no device");
    EXPECT_EQ(choice.path, c.path) << name;
    EXPECT_NE(choice.reason.find(c.reason), std::string::npos) << name << ": " << choice.reason;
  }
}

// The real choice on a window, headless: the dummy video driver has no accelerated renderer.
class ScreenPathWindowTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    // SDL's log, shown down to debug priority, is read here as a developer who asks for it would.
    SDL_LogGetOutputFunction(&mOldOutput, &mOldOutputData);
    mOldRenderPriority = SDL_LogGetPriority(SDL_LOG_CATEGORY_RENDER);
    SDL_LogSetOutputFunction(&ScreenPathWindowTest::Capture, this);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_RENDER, SDL_LOG_PRIORITY_DEBUG);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    mWindow = SDL_CreateWindow("t", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    DestroyRenderer();
    if (mWindow) SDL_DestroyWindow(mWindow);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_RENDER, mOldRenderPriority);
    SDL_LogSetOutputFunction(mOldOutput, mOldOutputData);
    TestFolders::TearDown();
  }
  static void Capture(void* self, int category, SDL_LogPriority priority, const char* message) {
    if (category == SDL_LOG_CATEGORY_RENDER && priority == SDL_LOG_PRIORITY_DEBUG)
      static_cast<ScreenPathWindowTest*>(self)->mDiagnostics += std::string(message) + "\n";
  }
  std::string Log() { return ReadText(UserFolder() + "/log.txt"); }
  SDL_Window* mWindow = nullptr;
  // The lines SDL's log got in its render category at debug priority.
  std::string mDiagnostics;
  SDL_LogOutputFunction mOldOutput = nullptr;
  void* mOldOutputData = nullptr;
  SDL_LogPriority mOldRenderPriority = SDL_LOG_PRIORITY_CRITICAL;
};

TEST_F(ScreenPathWindowTest,
       WithoutAnAcceleratedRendererTheSoftwareOneDrawsIntoTheWindowSurfaceAndTheLogNamesOnlyIt) {
  const size_t from = Log().size();
  ASSERT_TRUE(CreateRenderer(mWindow));
  TRenderer* renderer = GetRenderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->mScreenPath, TScreenPath::kWindowSurface);
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(renderer->mRenderer, &info), 0);
  EXPECT_STREQ(info.name, "software");
  EXPECT_NE(info.flags & SDL_RENDERER_TARGETTEXTURE, 0u);
  // The game's log names the renderer made; why this path was taken is SDL's debug log's.
  EXPECT_EQ(Log().substr(from), "renderer driver software\n");
  EXPECT_NE(mDiagnostics.find("screen path window surface: no accelerated renderer\n"), std::string::npos)
      << mDiagnostics;

  // Its draws land in the window's own surface.
  SDL_SetRenderDrawColor(renderer->mRenderer, 10, 200, 30, 255);
  SDL_RenderClear(renderer->mRenderer);
  SDL_RenderFlush(renderer->mRenderer);
  SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(static_cast<const Uint32*>(surface->pixels)[5], surface->format, &r, &g, &b);
  EXPECT_EQ((TestRgba{r, g, b, 255}), (TestRgba{10, 200, 30, 255}));
}

// A forced renderer is taken at its word: the game's log names the renderer SDL really made, and
// the path is that renderer's. A name SDL does not know forces nothing (SDL picks a renderer by
// itself). How the path was chosen, and a name SDL does not know, are told on SDL's debug log,
// never in the game's log.
TEST_F(ScreenPathWindowTest, AForcedRendererIsTakenAtItsWordAndHowThePathWasChosenGoesToSDLsDebugLog) {
  struct Case {
    const char* forced;
    TScreenPath path;
    std::vector<std::string> diagnostics;  // in this order
  } cases[] = {
      {"software",
       TScreenPath::kWindowSurface,
       {"screen path window surface: SDL_RENDER_DRIVER forces the software renderer"}},
      // Known to SDL, but not on this display: SDL makes no accelerated renderer.
      {"opengl",
       TScreenPath::kWindowSurface,
       {"no accelerated renderer: ",
        "screen path window surface: SDL_RENDER_DRIVER forces the renderer opengl, SDL made no accelerated "
        "one: no accelerated renderer"}},
      {"nonsense",
       TScreenPath::kWindowSurface,
       {"SDL_RENDER_DRIVER names the renderer nonsense, which SDL does not know",
        "screen path window surface: no accelerated renderer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forced);
    const size_t from = Log().size();
    mDiagnostics.clear();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, c.forced);
    ASSERT_TRUE(CreateRenderer(mWindow));
    EXPECT_EQ(GetRenderer()->mScreenPath, c.path);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(GetRenderer()->mRenderer, &info), 0);
    EXPECT_STREQ(info.name, "software");
    EXPECT_EQ(Log().substr(from), "renderer driver software\n");
    size_t at = 0;
    for (const std::string& line : c.diagnostics) {
      const size_t found = mDiagnostics.find(line, at);
      EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << mDiagnostics;
      if (found != std::string::npos) at = found + line.size();
    }
    DestroyRenderer();
  }
}

// A test fixture for drawing code: private folders (TestFolders) plus a software renderer that
// the graphics layer draws with, read back pixel by pixel. Header-only, so only test programs
// that link the graphics library pull it in.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "app/DisplayState.h"
#include "graphics/RenderContext.h"
#include "support/SoftwareRenderer.h"
#include "support/TestFolders.h"

class GraphicsTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    mTarget = std::make_unique<SoftwareRenderer>(kWidth, kHeight);
    ASSERT_NE(mTarget->Get(), nullptr) << SDL_GetError();
    SetSdlRenderer(mTarget->Get());
    ResetDisplayState();
    SetRendererDrawOrigin(0, 0);
  }
  // A test must release its textures before this runs: the renderer owns their memory.
  void TearDown() override {
    SetSdlRenderer(nullptr);
    SetRendererDrawOrigin(0, 0);
    ResetDisplayState();
    mTarget.reset();
    TestFolders::TearDown();
  }

  // Writes an RGBA picture under "assets/" (the relative name includes the extension).
  void WriteImage(const std::string& relativeName, SDL_Surface* surface) {
    std::string path = (mWork / "assets" / relativeName).string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(SaveSurfacePng(surface, path)) << SDL_GetError();
  }
  void WriteSolidImage(const std::string& relativeName, int w, int h, TestRgba fill) {
    SDL_Surface* s = MakeRgbaSurface(w, h, fill);
    WriteImage(relativeName, s);
    SDL_FreeSurface(s);
  }

  TestRgba Pixel(int x, int y) { return mTarget->PixelAt(x, y); }

  static constexpr int kWidth = 64;
  static constexpr int kHeight = 64;
  std::unique_ptr<SoftwareRenderer> mTarget;
};

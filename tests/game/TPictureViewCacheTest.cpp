// The picture's view cache shows exactly what drawing the picture straight to the screen
// shows, and draws again only what changed.
#include "game/TPictureViewCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/TRenderer.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "support/GraphicsTest.h"
#include "support/PalettedPng.h"

namespace {

const int kScreenW = 240;
const int kScreenH = 180;

class PictureViewCacheTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    mScreen = std::make_unique<SoftwareRenderer>(kScreenW, kScreenH);
    SetSdlRenderer(mScreen->Get());
    WriteSolidImage("textures/scuare26.png", 26, 26, TestRgba{30, 30, 30, 255});
    WriteSolidImage("textures/scuare26white.png", 26, 26, TestRgba{255, 255, 255, 255});
    // Number glyphs: a strip of 40 x 20 rows, each with a pattern of its own.
    SDL_Surface* glyphs = MakeRgbaSurface(40, 20 * 4, TestRgba{0, 0, 0, 0});
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 40; ++x)
        if ((x + y * (1 + y / 20)) % 5 < 2) PutRgba(glyphs, x, y, TestRgba{255, 255, 255, 255});
    WriteImage("textures/tilesets/basenumbers20.png", glyphs);
    SDL_FreeSurface(glyphs);
    std::filesystem::create_directories(mWork / "assets/textures/pics");
    std::filesystem::create_directories(UserFolder() + "/1");
    const std::vector<PngColor> palette = {{220, 40, 40}, {40, 160, 60}, {250, 240, 120}};
    std::vector<uint8_t> indices;
    for (int i = 0; i < 8 * 6; ++i) indices.push_back(static_cast<uint8_t>((i / 3 + i % 4) % 3));
    ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures/pics/p.png").string(), 8, 6, palette, indices));
    mPicture = std::make_unique<TPaintByNumber>();
    mPicture->mViewRect = TPaintRect{13, 11, 200, 150};
    mPicture->Build(26, "textures/pics/p.png", "1");
    mPicture->UpdateCompleteMarks();
  }
  void TearDown() override {
    mCache.reset();
    mPicture.reset();
    SetSdlRenderer(mTarget->Get());
    mScreen.reset();
    GraphicsTest::TearDown();
  }

  std::vector<TestRgba> Screen() {
    std::vector<TestRgba> pixels;
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) pixels.push_back(mScreen->PixelAt(x, y));
    return pixels;
  }
  // The frame through the cache, and the same frame drawn straight.
  void ExpectSameAsDirect(const char* what) {
    mScreen->Clear(9, 9, 9, 255);
    mCache->Draw(*mPicture, kBack, 1.0f);
    std::vector<TestRgba> cached = Screen();
    mScreen->Clear(9, 9, 9, 255);
    GetRenderer()->FillRect(SDL_Rect{13, 11, 200, 150}, kBack);
    mPicture->Draw(1.0f);
    std::vector<TestRgba> direct = Screen();
    int differing = 0;
    for (size_t i = 0; i < cached.size(); ++i) differing += cached[i] == direct[i] ? 0 : 1;
    EXPECT_EQ(differing, 0) << what;
  }

  const TFloatColor kBack{0.8f, 0.85f, 0.9f, 1.0f};
  std::unique_ptr<SoftwareRenderer> mScreen;
  std::unique_ptr<TPaintByNumber> mPicture;
  std::unique_ptr<TPictureViewCache> mCache = std::make_unique<TPictureViewCache>();
};

TEST_F(PictureViewCacheTest, ShowsWhatTheDirectDrawingShowsAndDrawsAgainOnlyOnAChange) {
  for (float zoom : {0.3f, 0.7f, 1.3f, 2.1f}) {
    mCache = std::make_unique<TPictureViewCache>();
    mPicture->mZoom = zoom;
    mPicture->SelectColour(0);
    const std::string at = "zoom " + std::to_string(zoom);
    ExpectSameAsDirect((at + ", first frame").c_str());
    ExpectSameAsDirect((at + ", unchanged").c_str());
    EXPECT_EQ(mCache->mRedraws, 1) << at;
    TPaintByNumberItem* cell = mPicture->GetCell(2, 3);
    cell->mShownColour = cell->mRightColour;
    ExpectSameAsDirect((at + ", a cell painted").c_str());
    cell->mShownColour = (cell->mRightColour + 1) % 3;
    ExpectSameAsDirect((at + ", a cell painted wrong").c_str());
    mPicture->SelectColour(2);
    ExpectSameAsDirect((at + ", another colour selected").c_str());
    mPicture->mPanX = -17;
    mPicture->mPanY = 9;
    ExpectSameAsDirect((at + ", panned").c_str());
    EXPECT_EQ(mCache->mRedraws, 5) << at;
    mPicture->mPanX = mPicture->mPanY = 0;
    cell->mShownColour = TPaintByNumberItem::kUnpainted;
  }
}

TEST_F(PictureViewCacheTest, WithAnotherTargetSetItDrawsStraightThrough) {
  SDL_Texture* other =
      SDL_CreateTexture(mScreen->Get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 50, 50);
  ASSERT_NE(other, nullptr);
  SDL_SetRenderTarget(mScreen->Get(), other);
  mCache->Draw(*mPicture, kBack, 1.0f);
  SDL_SetRenderTarget(mScreen->Get(), nullptr);
  EXPECT_EQ(mCache->mRedraws, 0);
  SDL_DestroyTexture(other);
}

}  // namespace

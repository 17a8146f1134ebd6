// The picture's view cache shows exactly what drawing the picture straight to the screen
// shows, and draws again only what changed.
#include "game/TPictureViewCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include "app/DisplayState.h"
#include "app/FrameSignature.h"
#include "app/TRenderer.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "support/GraphicsTest.h"
#include "support/MemoryLimit.h"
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

  // The frame through the cache, and the same frame through a new cache, which draws the
  // whole view.
  void ExpectSameAsWholeRedraw(const std::string& what) {
    mScreen->Clear(9, 9, 9, 255);
    mCache->Draw(*mPicture, kBack, 1.0f);
    std::vector<TestRgba> cached = Screen();
    mScreen->Clear(9, 9, 9, 255);
    TPictureViewCache whole;
    whole.Draw(*mPicture, kBack, 1.0f);
    std::vector<TestRgba> redrawn = Screen();
    int differing = 0;
    for (size_t i = 0; i < cached.size(); ++i) differing += cached[i] == redrawn[i] ? 0 : 1;
    EXPECT_EQ(differing, 0) << what;
  }

  // A cell painted as the picture paints one: the change told.
  void Paint(TPaintByNumberItem* cell, int colour) {
    cell->mShownColour = colour;
    mPicture->NoteCellChanged(cell);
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
    Paint(cell, cell->mRightColour);
    ExpectSameAsDirect((at + ", a cell painted").c_str());
    Paint(cell, (cell->mRightColour + 1) % 3);
    ExpectSameAsDirect((at + ", a cell painted wrong").c_str());
    mPicture->SelectColour(2);
    ExpectSameAsDirect((at + ", another colour selected").c_str());
    mPicture->mPanX = -17;
    mPicture->mPanY = 9;
    ExpectSameAsDirect((at + ", panned").c_str());
    EXPECT_EQ(mCache->mRedraws, 5) << at;
    mPicture->mPanX = mPicture->mPanY = 0;
    Paint(cell, TPaintByNumberItem::kUnpainted);
  }
}

// The cache knows the cells by their addresses and the colours by their numbers, and the next
// level's picture may be of the same size, its cells where the last one's were, its colours
// numbered alike: the colours themselves decide what the cache shows. Each change of the colours
// a cell is drawn in (its paint, its shade, the tint of its number), and the next picture built
// with other colours, shows its own colours.
TEST_F(PictureViewCacheTest, APictureOfTheSameSizeWithOtherColoursShowsItsOwnColours) {
  mPicture->mZoom = 0.7f;
  for (int column = 0; column < 8; ++column) {
    TPaintByNumberItem* cell = mPicture->GetCell(1, column);
    Paint(cell, cell->mRightColour);
  }
  ExpectSameAsDirect("the first picture");
  struct Change {
    const char* what;
    void (*apply)(TPaintByNumber&);
  };
  const Change changes[] = {{"painted colours",
                             [](TPaintByNumber& p) {
                               p.mPalette[0] = TRgbaF{0.1f, 0.2f, 0.9f, 1.0f};
                             }},
                            {"shades",
                             [](TPaintByNumber& p) {
                               p.mShadePalette[1] = TRgbaF{0.9f, 0.1f, 0.6f, 1.0f};
                             }},
                            {"number tints", [](TPaintByNumber& p) {
                               for (float& lightness : p.mLightness) lightness = 1.0f - lightness;
                             }}};
  for (const Change& change : changes) {
    ASSERT_FALSE(mPicture->mLightness.empty());
    change.apply(*mPicture);
    ExpectSameAsDirect(change.what);
  }
  std::vector<uint8_t> indices;
  for (int i = 0; i < 8 * 6; ++i) indices.push_back(static_cast<uint8_t>((i / 3 + i % 4) % 3));
  const std::vector<TRgbaF> palette = {
      {0.05f, 0.3f, 0.7f, 1.0f}, {0.95f, 0.55f, 0.1f, 1.0f}, {0.3f, 0.1f, 0.35f, 1.0f}};
  mPicture->BuildFromPixels(26, "textures/pics/next.png", "1", 8, 6, palette, indices);
  mPicture->UpdateCompleteMarks();
  mPicture->mZoom = 0.7f;
  ExpectSameAsDirect("the next picture");
}

// Painting cells draws again only the cells around them, and the frame is still exactly what a
// whole redraw gives: at several zooms, pans and screen scales, for cells at the picture's and
// the view's edges.
TEST_F(PictureViewCacheTest, PaintingCellsRedrawsOnlyTheCellsAroundThemExactly) {
  const std::vector<PngColor> palette = {{220, 40, 40}, {40, 160, 60}, {250, 240, 120}, {20, 20, 90}};
  std::vector<uint8_t> indices;
  for (int i = 0; i < 30 * 24; ++i) indices.push_back(static_cast<uint8_t>((i / 3 + i % 5) % 4));
  ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures/pics/big.png").string(), 30, 24, palette, indices));
  // A frame that lets the view's background show through, as the game's does: the band's
  // background must be filled again under it.
  SDL_Surface* frame = MakeRgbaSurface(26, 26, TestRgba{0, 0, 0, 0});
  for (int i = 0; i < 26; ++i) {
    PutRgba(frame, i, 0, TestRgba{30, 30, 30, 200});
    PutRgba(frame, 0, i, TestRgba{30, 30, 30, 120});
    PutRgba(frame, i, i, TestRgba{90, 30, 30, 60});
  }
  WriteImage("textures/scuare26.png", frame);
  SDL_FreeSurface(frame);
  mPicture = std::make_unique<TPaintByNumber>();
  mPicture->mViewRect = TPaintRect{13, 11, 200, 150};
  mPicture->Build(26, "textures/pics/big.png", "1");
  mPicture->UpdateCompleteMarks();
  const int cells[][2] = {{12, 14}, {0, 0}, {23, 29}, {5, 3}, {6, 3}, {17, 20}, {11, 0}, {12, 29}};
  struct View {
    float zoom;
    int panX, panY;
    float screenScale;
  };
  const View views[] = {{0.3f, 0, 0, 1.0f},   {0.27f, 3, -5, 1.0f},   {0.55f, -40, 31, 1.0f},
                        {1.0f, 7, 100, 1.0f}, {1.7f, -120, -3, 1.0f}, {0.43f, 11, -7, 1.19f},
                        {0.9f, 0, 60, 0.83f}};
  int partial = 0;
  for (const View& view : views) {
    for (auto& row : mPicture->mRows)
      for (TPaintByNumberItem* cell : row) cell->mShownColour = TPaintByNumberItem::kUnpainted;
    mPicture->mCellChanges.NoteAll();
    GetDisplayState().mScaleX = GetDisplayState().mScaleY = view.screenScale;
    SDL_RenderSetScale(mScreen->Get(), view.screenScale, view.screenScale);
    mCache = std::make_unique<TPictureViewCache>();
    mPicture->mZoom = view.zoom;
    mPicture->mPanX = view.panX;
    mPicture->mPanY = view.panY;
    const std::string at = "zoom " + std::to_string(view.zoom) + " pan " + std::to_string(view.panX) + "," +
                           std::to_string(view.panY) + " scale " + std::to_string(view.screenScale);
    mScreen->Clear(9, 9, 9, 255);
    mCache->Draw(*mPicture, kBack, 1.0f);
    int step = 0;
    for (const auto& rc : cells) {
      TPaintByNumberItem* cell = mPicture->GetCell(rc[0], rc[1]);
      // Right, then wrong, then a stroke over two rows.
      Paint(cell, step % 2 ? (cell->mRightColour + 1) % 4 : cell->mRightColour);
      if (step % 3 == 2) Paint(mPicture->GetCell(rc[0] == 0 ? 1 : rc[0] - 1, rc[1]), 0);
      const std::string what = at + ", cell " + std::to_string(rc[0]) + "," + std::to_string(rc[1]);
      ExpectSameAsWholeRedraw(what);
      ++step;
    }
    EXPECT_EQ(mCache->mRedraws, 1 + step) << at;
    partial += mCache->mPartialRedraws;
  }
  GetDisplayState().mScaleX = GetDisplayState().mScaleY = 1.0f;
  SDL_RenderSetScale(mScreen->Get(), 1.0f, 1.0f);
  // Most of these strokes took the partial path; the test is moot otherwise.
  EXPECT_GT(partial, 40);
}

// A whole redraw of the largest shipped picture waits for the renderer between bands of the
// cells that show, and shows exactly what one straight drawing of the picture shows. Zoomed in
// far enough that few cells show, it draws them in one go.
TEST_F(PictureViewCacheTest, TheLargestShippedPictureIsRedrawnInBandsExactly) {
  ASSERT_TRUE(CopySampleAssets());
  mPicture = std::make_unique<TPaintByNumber>();
  mPicture->mViewRect = TPaintRect{13, 11, 200, 150};
  mPicture->Build(26, "textures/pics/lighthouse.png", "1");
  mPicture->UpdateCompleteMarks();
  ASSERT_EQ(mPicture->GetRowCount() * mPicture->GetColumnCount(), 40 * 40);
  const struct {
    float zoom;
    bool bands;
  } views[] = {{0.12f, true}, {0.45f, true}, {2.5f, false}};
  for (const auto& view : views) {
    mCache = std::make_unique<TPictureViewCache>();
    mPicture->mZoom = view.zoom;
    mPicture->SelectColour(1);
    Paint(mPicture->GetCell(20, 7), mPicture->GetCell(20, 7)->mRightColour);
    const std::string at = "zoom " + std::to_string(view.zoom);
    ExpectSameAsDirect(at.c_str());
    EXPECT_EQ(mCache->mRedraws, 1) << at;
    EXPECT_EQ(mCache->mBands > 0, view.bands) << at;
  }
}

// The view's cache given up (as when the game screen closes) and made again: the first frame
// after draws the whole view into the new cache, in that frame, exactly as one straight
// drawing of the picture.
TEST_F(PictureViewCacheTest, AFirstDrawingAfterTheCacheIsReleasedIsWholeInItsFrame) {
  ASSERT_TRUE(CopySampleAssets());
  mPicture = std::make_unique<TPaintByNumber>();
  mPicture->mViewRect = TPaintRect{13, 11, 200, 150};
  mPicture->Build(26, "textures/pics/lighthouse.png", "1");
  mPicture->UpdateCompleteMarks();
  mPicture->mZoom = 0.12f;
  mPicture->SelectColour(1);
  ExpectSameAsDirect("before");
  mCache->Release();
  EXPECT_FALSE(mCache->HoldsTarget());
  mPicture->mZoom = 0.2f;
  const int bandsBefore = mCache->mBands;
  ExpectSameAsDirect("the first frame after the cache was given up");
  EXPECT_TRUE(mCache->HoldsTarget());
  EXPECT_EQ(mCache->mRedraws, 2);
  EXPECT_GT(mCache->mBands, bandsBefore);
}

// An area fill tells the cells it sets, as a stroke tells its cells: the next frame draws them
// again and shows exactly what a whole redraw shows, at every zoom and with the fill in the right
// colour or a wrong one.
TEST_F(PictureViewCacheTest, AnAreaFillIsDrawnAgainWhereItFilled) {
  // The first cell whose right-hand neighbour carries its number: a fill from it sets both.
  TPaintByNumberItem* start = nullptr;
  for (int row = 0; row < mPicture->GetRowCount() && !start; ++row)
    for (int column = 0; column + 1 < mPicture->GetColumnCount() && !start; ++column)
      if (mPicture->GetCell(row, column)->mRightColour == mPicture->GetCell(row, column + 1)->mRightColour)
        start = mPicture->GetCell(row, column);
  ASSERT_NE(start, nullptr);
  const struct {
    float zoom;
    bool right;
  } views[] = {{0.7f, true}, {1.3f, false}, {0.45f, false}};
  for (const auto& view : views) {
    const std::string at =
        "zoom " + std::to_string(view.zoom) + (view.right ? ", right colour" : ", wrong colour");
    for (auto& row : mPicture->mRows)
      for (TPaintByNumberItem* cell : row) cell->mShownColour = TPaintByNumberItem::kUnpainted;
    mPicture->mCellChanges.NoteAll();
    mCache = std::make_unique<TPictureViewCache>();
    mPicture->mZoom = view.zoom;
    mPicture->SelectColour(view.right ? start->mRightColour : (start->mRightColour + 1) % 3);
    mScreen->Clear(9, 9, 9, 255);
    mCache->Draw(*mPicture, kBack, 1.0f);
    TMouseEvent click;
    click.x = click.screenX = static_cast<int>(
        (mPicture->ColumnEdgeOnScreen(start->mColumn) + mPicture->ColumnEdgeOnScreen(start->mColumn + 1)) *
        0.5f);
    click.y = click.screenY = static_cast<int>(
        (mPicture->RowEdgeOnScreen(start->mRow) + mPicture->RowEdgeOnScreen(start->mRow + 1)) * 0.5f);
    click.buttons = 1;
    ASSERT_EQ(mPicture->CellAt(click.x, click.y), start) << at;
    mPicture->OnDoubleClick(click);
    ASSERT_EQ(start->mShownColour, mPicture->mSelectedColour) << at;
    ExpectSameAsWholeRedraw(at);
    EXPECT_EQ(mCache->mRedraws, 2) << at;
  }
}

long PeakKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// The game's own renderer on the window's surface queues its draws (SDL's batching) and carries
// them out when told. A whole redraw of a big picture, seen with its cells a pixel or more apart,
// carries out each band before it queues the next: SDL's queue, whose commands SDL keeps for
// later frames, never holds the picture's 750,000 draws: queued in one go they would take some
// 100 MB more (here the budget stops them first).
TEST_F(PictureViewCacheTest, ABigPictureDrawnWholeOnTheGamesRendererHoldsOneBandOfItsDraws) {
  // The picture of the fixture, and its textures, belong to the fixture's renderer.
  mPicture.reset();
  const int side = 512;
  const std::vector<TRgbaF> palette = {
      {0.86f, 0.16f, 0.16f, 1.0f}, {0.16f, 0.63f, 0.24f, 1.0f}, {0.98f, 0.94f, 0.47f, 1.0f}};
  std::vector<uint8_t> indices;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) indices.push_back(static_cast<uint8_t>((x + y) / 3 % 3));
  EXPECT_TRUE(memorylimit::RunInChild(
      [&] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        SDL_Window* window = SDL_CreateWindow("t", 0, 0, 640, 640, SDL_WINDOW_HIDDEN);
        if (!window || !CreateRendererOnPath(window, TScreenPath::kWindowSurface)) return false;
        TPaintByNumber picture;
        picture.mViewRect = TPaintRect{10, 10, 620, 620};
        picture.BuildFromPixels(26, "textures/pics/big.png", "1", side, side, palette, indices);
        // A cell 1.25 pixels wide: every cell that shows draws its frame, shade and number.
        picture.mZoom = 1.25f / 26.0f;
        const long before = PeakKiB();
        TPictureViewCache cache;
        cache.Draw(picture, kBack, 1.0f);
        // The peak grows by a band's draws and SDL's scratch pictures, some 2 MB.
        return cache.mRedraws == 1 && cache.mBands > 10000 && PeakKiB() - before < 16 * 1024;
      },
      size_t{96} << 20));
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

// The first drawing of the largest shipped picture, as a level opens, is whole in the frame
// that asks for it (in bands, each carried out before the next); a cell painted then is drawn
// again on its own in the next frame.
TEST_F(PictureViewCacheTest, TheFirstDrawingOfTheLargestShippedPictureIsWholeInItsFrame) {
  ASSERT_TRUE(CopySampleAssets());
  mPicture = std::make_unique<TPaintByNumber>();
  mPicture->mViewRect = TPaintRect{13, 11, 200, 150};
  mPicture->Build(26, "textures/pics/lighthouse.png", "1");
  mPicture->UpdateCompleteMarks();
  mPicture->mZoom = 0.12f;
  mPicture->SelectColour(1);

  mScreen->Clear(9, 9, 9, 255);
  mCache->Draw(*mPicture, kBack, 1.0f);
  EXPECT_TRUE(mCache->HoldsTarget());
  EXPECT_EQ(mCache->mRedraws, 1);
  EXPECT_GT(mCache->mBands, 0);
  std::vector<TestRgba> first = Screen();
  mScreen->Clear(9, 9, 9, 255);
  GetRenderer()->FillRect(SDL_Rect{13, 11, 200, 150}, kBack);
  mPicture->Draw(1.0f);
  EXPECT_TRUE(first == Screen()) << "the first frame is not the whole picture";

  Paint(mPicture->GetCell(35, 20), mPicture->GetCell(35, 20)->mRightColour);
  ExpectSameAsDirect("a cell painted after the first frame");
  EXPECT_EQ(mCache->mRedraws, 2);
  EXPECT_EQ(mCache->mPartialRedraws, 1);
}

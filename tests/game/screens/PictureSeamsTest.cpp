// The picture's cells as a player sees them on SDL's software renderer: the game started for real
// on the shipped data, the first level (the heart) opened, and the window read back after the
// frame loop drew it, at the zoom that fits the picture and at others, on a drawable of the
// design's size and on one the design is scaled to. Cells meet edge to edge: no pixel between two
// cells shows the view's background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/FrameSignature.h"
#include "app/TRenderer.h"
#include "game/TBoardMahjong.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "game/TUserInfo.h"
#include "game/screens/ScreensTestKit.h"
#include "game/screens/TRoomWindow.h"
#include "support/SoftwareRenderer.h"

namespace {

class PictureSeamsTest : public ScreensTest {
 public:
  struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  };

 protected:
  // A player at the first level who has seen every tip, on the game screen.
  TBoardMahjong* OpenFirstLevel() {
    TSettings* settings = GetSettings();
    if (!settings) return nullptr;
    settings->AddUser("Tester");
    TUserInfo* profile = GetUserInfo();
    for (const char* tip : kAllTips) profile->AddFlag("IHelpShown", tip);
    profile->GetCurrentModeRecord().mStage = 0;
    profile->GetCurrentModeRecord().mLevel = 0;
    settings->SaveCurrentUserInfo();
    Windows()->ShowWindow(new TRoomWindow(), true, 1);
    Settle();
    Frames(30);
    // The pointer rests away from the picture.
    PushMotion(2, 2);
    Frames(2);
    return PeekBoard();
  }
  static Shot WindowShot() {
    Shot shot;
    SDL_Renderer* renderer = GetRenderer()->mRenderer;
    SDL_GetRendererOutputSize(renderer, &shot.width, &shot.height);
    shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.pixels.data(),
                                   shot.width * 4),
              0);
    return shot;
  }
  // The window after the frame loop drew the board over a view background of that colour.
  Shot DrawnOver(TBoardMahjong* board, const TFloatColor& background) {
    board->mBackColour = background;
    MarkScreenDirty();
    Frames(2);
    return WindowShot();
  }
};

// Where the view's background shows between two cells that both show: the pixels around every
// edge two visible cells share (across the middle of the pair) that change with the background.
int SeamPixels(const TPaintByNumber& picture, const PictureSeamsTest::Shot& a,
               const PictureSeamsTest::Shot& b) {
  const TDisplayState& d = GetDisplayState();
  const float sx = d.mScaleX, sy = d.mScaleY;
  const TPaintRect& view = picture.mViewRect;
  // Inside the view, away from its border, in window pixels.
  const int left = static_cast<int>(std::ceil(view.x * sx)) + 2;
  const int top = static_cast<int>(std::ceil(view.y * sy)) + 2;
  const int right = std::min(a.width, static_cast<int>((view.x + view.w) * sx)) - 2;
  const int bottom = std::min(a.height, static_cast<int>((view.y + view.h) * sy)) - 2;
  auto visible = [&picture](int row, int column) {
    return row >= 0 && column >= 0 && row < picture.GetRowCount() && column < picture.GetColumnCount() &&
           picture.mRows[static_cast<size_t>(row)][static_cast<size_t>(column)]->IsVisible();
  };
  auto differs = [&](int x, int y) {
    return x >= left && x < right && y >= top && y < bottom && a.At(x, y) != b.At(x, y);
  };
  int seams = 0;
  for (int row = 0; row < picture.GetRowCount(); ++row)
    for (int column = 0; column < picture.GetColumnCount(); ++column) {
      // The edge to the right neighbour, crossed along the middle of the row.
      if (visible(row, column) && visible(row, column + 1)) {
        const int y = static_cast<int>((picture.RowEdgeOnScreen(row) + picture.RowEdgeOnScreen(row + 1)) * 0.5f * sy);
        const int edge = static_cast<int>(std::lround(picture.ColumnEdgeOnScreen(column + 1) * sx));
        for (int x = edge - 2; x <= edge + 1; ++x) seams += differs(x, y) ? 1 : 0;
      }
      // The edge to the neighbour below, crossed along the middle of the column.
      if (visible(row, column) && visible(row + 1, column)) {
        const int x =
            static_cast<int>((picture.ColumnEdgeOnScreen(column) + picture.ColumnEdgeOnScreen(column + 1)) * 0.5f * sx);
        const int edge = static_cast<int>(std::lround(picture.RowEdgeOnScreen(row + 1) * sy));
        for (int y = edge - 2; y <= edge + 1; ++y) seams += differs(x, y) ? 1 : 0;
      }
    }
  return seams;
}

TEST_F(PictureSeamsTest, CellsMeetEdgeToEdgeAtEveryZoomOnTheSoftwareRenderer) {
  // The unfinished cells stand on opaque squares here, so any pixel between two cells that
  // shows the view's background is a seam. (The shipped frame is an outline through which the
  // background shows inside each cell.)
  SDL_Surface* square = MakeRgbaSurface(26, 26, TestRgba{150, 150, 150, 255});
  ASSERT_NE(square, nullptr);
  ASSERT_TRUE(SaveSurfacePng(square, (mWork / "assets/textures/scuare26.png").string())) << SDL_GetError();
  SDL_FreeSurface(square);
  Start();
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(GetRenderer()->mRenderer, &info), 0);
  ASSERT_STREQ(info.name, "software");
  TBoardMahjong* board = OpenFirstLevel();
  ASSERT_NE(board, nullptr);
  TPaintByNumber& picture = board->mPicture;
  ASSERT_EQ(picture.GetRowCount() * picture.GetColumnCount(), 80);  // the heart: 10 x 8
  const float fit = picture.mFitZoom;

  struct Screen {
    const char* name;
    float scale;  // window pixels per design unit
  };
  // The design drawn pixel for pixel (a 1366 x 768 screen), and scaled as start-up left it for
  // the virtual display.
  const std::vector<Screen> screens = {{"pixel for pixel", 1.0f}, {"scaled", GetDisplayState().mScaleX}};
  const std::vector<float> zooms = {fit, fit * 0.8f, fit * 1.13f, 1.0f, 0.71f, 1.7f, fit * 2.37f};
  int checked = 0;
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    GetDisplayState().mScaleX = GetDisplayState().mScaleY = screen.scale;
    for (float zoom : zooms) {
      SCOPED_TRACE(zoom);
      picture.mZoom = std::max(picture.mMinZoom, std::min(picture.mMaxZoom, zoom));
      picture.mPanX = picture.mPanY = 0;
      const Shot white = DrawnOver(board, TFloatColor{1.0f, 1.0f, 1.0f, 1.0f});
      const Shot magenta = DrawnOver(board, TFloatColor{1.0f, 0.0f, 1.0f, 1.0f});
      // The background shows around the picture: the two backgrounds were drawn.
      EXPECT_NE(white.pixels, magenta.pixels);
      EXPECT_EQ(SeamPixels(picture, white, magenta), 0);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 14);
}

}  // namespace

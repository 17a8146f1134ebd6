// What reaches the screen on the window-surface path: frames draw into the window's own surface
// and hand on only the rectangles they drew again. A shadow of the screen is built only from
// what is handed on (the rectangles copied out of the window's surface at the moment they are
// put on the screen) and, after every frame, compared with the same frame drawn whole: a
// rectangle changed and never handed on shows as a difference, however late it is found.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ScreensTestKit.h"
#include "app/TRenderer.h"
#include "game/TBoardMahjong.h"
#include "game/TPictureViewCache.h"
#include "game/screens/TRoomWindow.h"
#include "widgets/TBaseSlider.h"

namespace {

// The screen as the window system would show it: nothing until a rectangle is handed on.
struct ScreenShadow {
  static constexpr uint32_t kNeverShown = 0xFFFF00FFu;
  static std::vector<uint32_t> pixels;
  static int width, height;
  static int updates;
  // Every that many calls (0: never) the window system takes nothing and SDL answers an error.
  static int failEvery;
  static int calls, failed;

  static void Reset() {
    pixels.clear();
    width = height = 0;
    updates = 0;
    failEvery = calls = failed = 0;
  }
  static int Update(SDL_Window* window, const SDL_Rect* rects, int count) {
    if (failEvery > 0 && ++calls % failEvery == 0) {
      ++failed;
      return SDL_SetError("the window system took nothing");
    }
    const int result =
        count > 0 ? SDL_UpdateWindowSurfaceRects(window, rects, count) : SDL_UpdateWindowSurface(window);
    if (result != 0) return result;  // nothing reached the screen
    ++updates;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 0;
    if (surface->w != width || surface->h != height) {
      // A window of another size: what the screen showed of it is gone.
      width = surface->w;
      height = surface->h;
      pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kNeverShown);
    }
    const SDL_Rect whole = {0, 0, width, height};
    const int n = count > 0 ? count : 1;
    for (int i = 0; i < n; ++i) {
      SDL_Rect area = count > 0 ? rects[i] : whole;
      if (!SDL_IntersectRect(&area, &whole, &area)) continue;
      const Uint8* from = static_cast<const Uint8*>(surface->pixels) + area.y * surface->pitch +
                          area.x * surface->format->BytesPerPixel;
      uint32_t* to = pixels.data() + static_cast<size_t>(area.y) * static_cast<size_t>(width) + area.x;
      SDL_ConvertPixels(area.w, area.h, surface->format->format, from, surface->pitch,
                        SDL_PIXELFORMAT_ARGB8888, to, width * 4);
    }
    return 0;
  }
};
std::vector<uint32_t> ScreenShadow::pixels;
int ScreenShadow::width = 0;
int ScreenShadow::height = 0;
int ScreenShadow::updates = 0;
int ScreenShadow::failEvery = 0;
int ScreenShadow::calls = 0;
int ScreenShadow::failed = 0;

class ScreenUpdateFlowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ScreenShadow::Reset();
    SetWindowSurfaceUpdate(&ScreenShadow::Update);
  }
  void TearDown() override {
    ScreensTest::TearDown();
    SetWindowSurfaceUpdate(nullptr);
  }

  // The frame the loop would draw now, drawn whole into the window's surface and read back; the
  // surface then gets back the pixels it kept, so the next frame draws on what it really holds.
  // Straight: the level's picture drawn cell by cell, as without its cache.
  static std::vector<uint32_t> WholeFrame(bool straight = false) {
    SDL_Renderer* renderer = GetRenderer()->mRenderer;
    SDL_RenderFlush(renderer);
    SDL_Surface* surface = SDL_GetWindowSurface(GetMainWindow());
    std::vector<uint32_t> out;
    if (!surface) {
      ADD_FAILURE() << SDL_GetError();
      return out;
    }
    const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
    std::vector<Uint8> kept(static_cast<const Uint8*>(surface->pixels),
                            static_cast<const Uint8*>(surface->pixels) + bytes);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    TPictureViewCache::DrawStraight(straight);
    DrawApplication();
    TPictureViewCache::DrawStraight(false);
    SDL_RenderFlush(renderer);
    out.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_ARGB8888, out.data(), surface->w * 4);
    std::memcpy(surface->pixels, kept.data(), bytes);
    ApplyScreenTransform(renderer);
    return out;
  }
  // Pixels on the screen that differ from the frame drawn whole.
  static size_t ScreenDiffersFromWholeFrame(SDL_Rect* first, bool straight = false) {
    const std::vector<uint32_t> whole = WholeFrame(straight);
    if (whole.size() != ScreenShadow::pixels.size()) return whole.size() + 1;
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i)
      if ((whole[i] | 0xFF000000u) != (ScreenShadow::pixels[i] | 0xFF000000u)) {
        if (differing++ == 0 && first) {
          first->x = static_cast<int>(i % static_cast<size_t>(ScreenShadow::width));
          first->y = static_cast<int>(i / static_cast<size_t>(ScreenShadow::width));
        }
      }
    return differing;
  }

  // The main menu, drawn 1:1 (the frames of a scaled window are drawn whole: SDL's software
  // renderer samples a scaled copy cut to a rectangle differently); the size events start-up left
  // would scale to the window again.
  void ShowMenu() {
    Start();
    ASSERT_EQ(GetRenderer()->mScreenPath, TScreenPath::kWindowSurface);
    EXPECT_GE(ScreenShadow::updates, 1) << "the first frame did not reach the screen";
    GetDisplayState().mScaleX = GetDisplayState().mScaleY = 1.0f;
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    GetEngineServices()->OpenFirstWindow(false);
    Settle();
  }
  // Frames with the clock driven unevenly (0 ms skips the update turn; some frames are a tenth or
  // a third of a second late), the pointer crossing the menu; after every frame that reached the
  // screen, the screen shows exactly the frame drawn whole.
  void CheckFrames(int count, bool windowEvents) {
    const uint32_t steps[] = {16, 0, 0, 16, 45, 120, 16, 0, 333, 16, 1, 2, 0, 16, 70, 16, 16, 250, 0, 16};
    for (int i = 0; i < count; ++i) {
      const uint32_t ms = steps[static_cast<size_t>(i) % (sizeof(steps) / sizeof(steps[0]))];
      if (i % 3 == 0) PushMotion(40 + (i * 37) % 1280, 30 + (i * 23) % 700);
      if (windowEvents && (i == 60 || i == 75)) PushFocus(i == 75);  // the pause window comes and goes
      if (windowEvents && i == 120) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_EXPOSED;
        e.window.windowID = SDL_GetWindowID(GetMainWindow());
        Push(e);
      }
      const int failedBefore = ScreenShadow::failed;
      AdvanceManualTicks(ms);
      RunFrameLoop();
      if (ScreenShadow::failed != failedBefore) continue;  // this frame is not on the screen
      SDL_Rect first = {0, 0, 0, 0};
      ASSERT_EQ(ScreenDiffersFromWholeFrame(&first), 0u)
          << "frame " << i << " (" << ms << " ms): first at " << first.x << "," << first.y;
    }
  }
};

// The main menu keeps moving (its room's sparkles and movers, the game's cursor crossing it,
// buttons lit under it) while frames come late and update turns are skipped: a frame whose tick
// did not move, several frames in one tick, frames a tenth or a third of a second late; focus goes
// and comes back, the window is exposed. After every frame the screen shows exactly what the frame
// drawn whole shows, though most frames hand on only what they drew again.
TEST_F(ScreenUpdateFlowTest, SlowAndSkippedFramesPutTheWholeFrameOnTheScreen) {
  ShowMenu();
  const uint64_t inPart = GetFramesDrawnInPart();
  CheckFrames(200, true);
  EXPECT_GE(GetFramesDrawnInPart() - inPart, 50u);
}

// The window system may fail to take a frame's rectangles (SDL answers an error: a window surface
// made invalid by a size change, a lost texture behind it). Nothing of that frame reached the
// screen, and the frames after it hand on only what they change: the next frame is put on the
// screen whole.
TEST_F(ScreenUpdateFlowTest, AnUpdateTheScreenDidNotTakeIsPutWholeByTheNextFrame) {
  ShowMenu();
  ScreenShadow::failEvery = 5;
  const uint64_t inPart = GetFramesDrawnInPart();
  CheckFrames(120, false);
  EXPECT_GE(ScreenShadow::failed, 10);
  EXPECT_GE(GetFramesDrawnInPart() - inPart, 30u);
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("the window's surface did not reach the screen: "),
            std::string::npos);
}

// A level on a stretched window (800 x 600): the picture comes from its cache, and frames hand on
// only what they drew again (here mostly the whole screen: scaled copies are not cut). After each change of
// what the picture is drawn with (shade, zoom, pan, the selected colour's highlight) the screen shows exactly
// the frame drawn whole with the picture's cells drawn straight.
TEST_F(ScreenUpdateFlowTest, AStretchedLevelPutsItsPictureAsDrawnStraightOnTheScreen) {
  Start();
  GetSettings()->AddUser("Tester");
  MarkEveryTipShown();
  Windows()->ShowWindow(new TRoomWindow(), true, 1);
  Settle();
  SDL_SetWindowFullscreen(GetMainWindow(), 0);
  SDL_SetWindowSize(GetMainWindow(), 800, 600);
  PushMotion(2, 2);
  Frames(30);
  ASSERT_FLOAT_EQ(GetDisplayState().mScaleX, 800.0f / 1366.0f);
  TBoardMahjong* board = PeekBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->mShadeSlider && board->mZoomSlider);
  TPaintByNumber& picture = board->mPicture;
  const struct {
    const char* what;
    float shade, zoom, panX, panY;
    int colour;
  } steps[] = {{"as opened", 0.5f, 0.0f, 0.5f, 0.5f, 0}, {"shade", 0.3f, 0.0f, 0.5f, 0.5f, 0},
               {"zoom", 0.3f, 0.6f, 0.5f, 0.5f, 0},      {"pan", 0.3f, 0.6f, 0.2f, 0.8f, 0},
               {"highlight", 0.3f, 0.6f, 0.2f, 0.8f, 1}, {"shade again", 0.8f, 0.6f, 0.2f, 0.8f, 1},
               {"zoomed out", 0.8f, 0.1f, 0.2f, 0.8f, 2}};
  const uint64_t drawn = GetFramesDrawn();
  for (const auto& step : steps) {
    board->OnSliderChange(board->mShadeSlider->mId, step.shade, board->mShadeSlider);
    board->OnSliderChange(board->mZoomSlider->mId,
                          picture.mMinZoom + (picture.mMaxZoom - picture.mMinZoom) * step.zoom,
                          board->mZoomSlider);
    picture.SetPanFromNavigator(step.panX, step.panY);
    board->OnColourSelected(step.colour);
    for (int frame = 0; frame < 3; ++frame) {
      Frames(1);
      SDL_Rect first = {0, 0, 0, 0};
      ASSERT_EQ(ScreenDiffersFromWholeFrame(&first, true), 0u)
          << step.what << ", frame " << frame << ": first at " << first.x << "," << first.y;
    }
  }
  // Every change reached the screen.
  EXPECT_GE(GetFramesDrawn() - drawn, sizeof(steps) / sizeof(steps[0]) - 1);
}

}  // namespace

// The game's window, pointer and focus as a player meets them, through the real start-up and
// frame loop: full screen where nothing acts on the request (an X server without a window
// manager), the cursor and the lit button under a pointer that has not moved since start, the
// click that brings the focus back, a window of another aspect than the design's, and the
// pointer across a return to full screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "ScreensTestKit.h"
#include "app/TRenderer.h"
#include "app/platform/TPlatform.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TPauseWindow.h"
#include "graphics/TGameCursors.h"
#include "widgets/TMessageBox.h"
#include "widgets/TMyButton.h"

namespace {

// A window system SDL's dummy driver cannot play. Like an X server without a window manager,
// it takes note of a full-screen request and leaves the window where and as large as it is
// (SDL's own record follows the request regardless); the system's pointer stands at a desktop
// point the test chooses and stays there while windows come, go and move.
struct FakeWindowSystem {
  static int requests;
  static SDL_Rect windowAtRequest;
  static bool pointerKnown;
  static int pointerX, pointerY;

  static void Reset() {
    requests = 0;
    windowAtRequest = SDL_Rect{0, 0, 0, 0};
    pointerKnown = false;
    pointerX = pointerY = 0;
  }
  static int SetFullscreen(SDL_Window* window, uint32_t flags) {
    if (flags != 0) {
      ++requests;
      SDL_GetWindowPosition(window, &windowAtRequest.x, &windowAtRequest.y);
      SDL_GetWindowSize(window, &windowAtRequest.w, &windowAtRequest.h);
    }
    return SDL_SetWindowFullscreen(window, flags);
  }
  // The system reports the pointer's new place as a move.
  static int Warp(int x, int y) {
    pointerX = x;
    pointerY = y;
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(GetMainWindow(), &windowX, &windowY);
    SDL_WarpMouseInWindow(GetMainWindow(), x - windowX, y - windowY);
    return 0;
  }
  static bool Pointer(SDL_Window* window, int* x, int* y, int* desktopX, int* desktopY) {
    if (!pointerKnown) return false;
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(window, &windowX, &windowY);
    if (x) *x = pointerX - windowX;
    if (y) *y = pointerY - windowY;
    if (desktopX) *desktopX = pointerX;
    if (desktopY) *desktopY = pointerY;
    return true;
  }
};
int FakeWindowSystem::requests = 0;
SDL_Rect FakeWindowSystem::windowAtRequest = {0, 0, 0, 0};
bool FakeWindowSystem::pointerKnown = false;
int FakeWindowSystem::pointerX = 0;
int FakeWindowSystem::pointerY = 0;

const TWindowCalls kFakeWindowCalls = {FakeWindowSystem::SetFullscreen, FakeWindowSystem::Pointer,
                                       FakeWindowSystem::Warp};

class DisplayAndPointerFlowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    FakeWindowSystem::Reset();
    SetWindowCalls(&kFakeWindowCalls);
  }
  void TearDown() override {
    ScreensTest::TearDown();
    SetWindowCalls(nullptr);
  }

  TMainMenu* ShowMainMenu() {
    auto* menu = new TMainMenu();
    Windows()->ShowWindow(menu, false, 0);
    Settle();
    return menu;
  }
  static TMessageBoxOkCancelWindow* ExitQuestion() {
    for (TMyWindow* w : WindowsWithId(TMainMenu::kExitConfirmId))
      if (auto* box = dynamic_cast<TMessageBoxOkCancelWindow*>(w)) return box;
    return nullptr;
  }
  // The desktop pixel under a design point while the window covers the display.
  static SDL_Point DesktopPixelOf(int x, int y) {
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(GetMainWindow(), &windowX, &windowY);
    return SDL_Point{windowX + PixelX(x), windowY + PixelY(y)};
  }
  // The program quit, ready to start again on the same folders as a new process would.
  void StartAgain() {
    Quit();
    BecomeNewProcess();
  }
  static SDL_Point CentreOf(TMyWindow* widget) {
    int x = 0, y = 0;
    widget->GetAbsolutePosition(&x, &y);
    return SDL_Point{x + widget->GetWidth() / 2, y + widget->GetHeight() / 2};
  }
};

TEST_F(DisplayAndPointerFlowTest, FullScreenCoversTheDisplayWhereNothingActsOnTheRequestAndExitQuits) {
  Start();  // a new player's settings: full screen
  ASSERT_GE(FakeWindowSystem::requests, 1);
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  const SDL_Rect& window = FakeWindowSystem::windowAtRequest;
  EXPECT_EQ(window.x, display.x);
  EXPECT_EQ(window.y, display.y);
  EXPECT_EQ(window.w, display.w);
  EXPECT_EQ(window.h, display.h);

  // Exit, where the player sees it, quits.
  TMainMenu* menu = ShowMainMenu();
  Click(menu->mExit);
  Settle();
  TMessageBoxOkCancelWindow* question = ExitQuestion();
  ASSERT_NE(question, nullptr);
  Click(question->FindChildByName("ok"));
  for (int i = 0; i < 200 && !IsQuitRequested(); ++i) Frames(1);
  EXPECT_TRUE(IsQuitRequested());
}

TEST_F(DisplayAndPointerFlowTest, FromTheFirstFrameTheCursorStandsAtThePointerAndTheButtonUnderItStaysLitWhenThePointerLeaves) {
  // Where the main menu's Play button stands on the display (a first run of the game).
  Start();
  TMainMenu* menu = ShowMainMenu();
  const SDL_Point play = CentreOf(menu->mPlay);
  const SDL_Point pixel = DesktopPixelOf(play.x, play.y);
  ShutdownApplication(false);
  mStarted = false;
  SetShuttingDown(false);
  ResetDisplayState();
  ResetFrameLoopState();
  RegisterGameServices();

  // The pointer rests there while the game starts; it never moves.
  FakeWindowSystem::pointerKnown = true;
  FakeWindowSystem::pointerX = pixel.x;
  FakeWindowSystem::pointerY = pixel.y;
  Start(true);
  Frames(1);
  TGameCursors* cursors = GetGameCursors();
  ASSERT_NE(cursors, nullptr);
  EXPECT_TRUE(cursors->mInside);
  EXPECT_EQ(cursors->mPointerX, play.x);
  EXPECT_EQ(cursors->mPointerY, play.y);
  // The logos give way to the main menu under the still pointer.
  menu = nullptr;
  for (int i = 0; i < 400 && !menu; ++i) {
    Frames(1, 33);
    if (!Windows()->GetRunningFader() && !Windows()->GetMainStack().empty())
      menu = dynamic_cast<TMainMenu*>(Windows()->GetMainStack().back());
  }
  ASSERT_NE(menu, nullptr);
  Settle();
  EXPECT_TRUE(menu->mPlay->mHovered) << "the button under the pointer is not lit";
  EXPECT_FALSE(menu->mExit->mHovered);

  // A click before any move, as SDL sends it (at its record of the pointer), presses Play: the
  // new player is asked for a name.
  int recordX = 0, recordY = 0;
  SDL_GetMouseState(&recordX, &recordY);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event click;
    SDL_zero(click);
    click.type = type;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.clicks = 1;
    click.button.x = recordX;
    click.button.y = recordY;
    Push(click);
  }
  Settle();
  EXPECT_NE(Windows()->GetTopModalWindow(), nullptr) << "the click missed Play";
  delete Windows()->CloseWindow(Windows()->GetTopModalWindow());
  Frames(1);

  // The pointer leaves the window: the cursor goes, and Play, still lit, stays lit (no window
  // hears of the pointer leaving).
  ASSERT_TRUE(menu->mPlay->mHovered);
  SDL_Event leave;
  SDL_zero(leave);
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  Push(leave);
  Frames(2);
  EXPECT_FALSE(cursors->mInside);
  EXPECT_TRUE(menu->mPlay->mHovered);
}

// The window system tells of the regained focus only after the click that regained it; and
// SDL itself drops, on X11, a click that comes with the focus unless told to keep it.
TEST_F(DisplayAndPointerFlowTest, TheClickThatBringsTheFocusBackIsNotLost) {
  Start();
  EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
  TMainMenu* menu = ShowMainMenu();
  PushFocus(false);
  Settle();
  ASSERT_EQ(WindowsWithId(TPauseWindow::kId).size(), 1u);
  Click(menu->mExit);
  PushFocus(true);
  Settle();
  EXPECT_TRUE(WindowsWithId(TPauseWindow::kId).empty());
  EXPECT_NE(ExitQuestion(), nullptr) << "the click on Exit was lost";
}

// What the window is when it first shows: a watch on SDL's events sees the window's first event
// (its showing, sent while the window is made) and notes the window's mode and size then.
struct FirstShowing {
  bool seen = false;
  uint32_t flags = 0;
  int w = 0, h = 0;
  static int Watch(void* data, SDL_Event* event) {
    auto* self = static_cast<FirstShowing*>(data);
    if (self->seen || event->type != SDL_WINDOWEVENT) return 0;
    SDL_Window* window = SDL_GetWindowFromID(event->window.windowID);
    if (!window) return 0;
    self->seen = true;
    self->flags = SDL_GetWindowFlags(window);
    SDL_GetWindowSize(window, &self->w, &self->h);
    return 0;
  }
};

// The window opens as it will be shown: full screen from its first showing when the player plays
// full screen (a window manager would otherwise show a decorated window of the windowed size
// until start-up has loaded everything), a window smaller than the display otherwise.
TEST_F(DisplayAndPointerFlowTest, TheWindowOpensAsItWillBeShown) {
  // A player who chose windowed play.
  Start();
  GetSettings()->AddUser("Tester");
  GetSettings()->ToggleFullscreen();
  ASSERT_FALSE(GetSettings()->IsFullscreen());
  StartAgain();

  for (bool fullscreen : {false, true}) {
    SCOPED_TRACE(fullscreen ? "full screen" : "windowed");
    FirstShowing first;
    SDL_AddEventWatch(FirstShowing::Watch, &first);
    Start();
    SDL_DelEventWatch(FirstShowing::Watch, &first);
    ASSERT_TRUE(first.seen);
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    if (fullscreen) {
      EXPECT_EQ(first.flags & SDL_WINDOW_FULLSCREEN_DESKTOP,
                static_cast<uint32_t>(SDL_WINDOW_FULLSCREEN_DESKTOP));
      EXPECT_EQ(first.w, display.w);
      EXPECT_EQ(first.h, display.h);
    } else {
      EXPECT_EQ(first.flags & SDL_WINDOW_FULLSCREEN, 0u);
      EXPECT_LT(first.h, display.h);
      // Back to full screen for the next start.
      GetSettings()->ToggleFullscreen();
      ASSERT_TRUE(GetSettings()->IsFullscreen());
    }
    StartAgain();
  }
}

// The window the settings choose on this display for windowed play is 800 x 600, of another
// aspect than the design: the picture is shown whole at one scale between black bars, and a
// click lands on what it shows.
TEST_F(DisplayAndPointerFlowTest, AWindowOfAnotherAspectShowsThePictureUnstretchedBetweenBars) {
  Start();
  TMainMenu* menu = ShowMainMenu();
  GetSettings()->ToggleFullscreen();
  Settle();
  int width = 0, height = 0;
  SDL_GetWindowSize(GetMainWindow(), &width, &height);
  ASSERT_EQ(width, 800);
  ASSERT_EQ(height, 600);
  const TDisplayState& d = GetDisplayState();
  EXPECT_FLOAT_EQ(d.mScaleX, 800.0f / 1366.0f);
  EXPECT_FLOAT_EQ(d.mScaleY, d.mScaleX) << "the picture is stretched";
  EXPECT_EQ(d.mLetterBoxX, 0);
  EXPECT_EQ(d.mLetterBoxY, 75);  // (600 - 450) / 2

  // One frame drawn as the loop draws it, read back whole.
  SDL_Renderer* renderer = GetRenderer()->mRenderer;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  DrawApplication();
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer, nullptr);
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
  ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4), 0)
      << SDL_GetError();
  std::vector<int> litPerRow(static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      litPerRow[static_cast<size_t>(y)] += (pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFFu) != 0;
  int litInBars = 0;
  for (int y = 0; y < height; ++y)
    if (y < 75 || y >= 525) litInBars += litPerRow[static_cast<size_t>(y)];
  EXPECT_EQ(litInBars, 0) << "pixels drawn on the bars";
  EXPECT_GT(litPerRow[75] + litPerRow[76], 0) << "the picture does not reach the top bar";
  EXPECT_GT(litPerRow[523] + litPerRow[524], 0) << "the picture does not reach the bottom bar";

  Click(menu->mExit);
  Settle();
  EXPECT_NE(ExitQuestion(), nullptr);
}

}  // namespace

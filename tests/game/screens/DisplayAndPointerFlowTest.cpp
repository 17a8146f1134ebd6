// The game's window, pointer and focus as a player meets them, through the real start-up and
// frame loop: full screen where nothing acts on the request (an X server without a window
// manager), the cursor under a pointer that has not moved since start and the button it lights
// once it moves, the click that brings the focus back, a window of another aspect than the design's, and the
// pointer across a return to full screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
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

TEST_F(DisplayAndPointerFlowTest,
       FromTheFirstFrameTheCursorStandsAtThePointerOnlyAMoveLightsAButtonAndItStaysLitWhenThePointerLeaves) {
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
  // A screen that comes under a pointer standing still lights nothing: only a pointer event does.
  EXPECT_FALSE(menu->mPlay->mHovered) << "the button under a still pointer lit up";
  EXPECT_FALSE(menu->mExit->mHovered);
  EXPECT_EQ(Windows()->GetHoveredWindow(), nullptr);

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

  // The pointer moves on Play, which lights up; then it leaves the window: the cursor goes, and
  // Play stays lit (no window hears of the pointer leaving).
  EXPECT_FALSE(menu->mPlay->mHovered);
  PushMotion(play.x + 1, play.y);
  Frames(1);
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

// Start-up in its order: the window is made, shown and maximised, before the player's settings
// file is read with the rest of the data; a player who plays full screen sees the window first and
// full screen once the settings are applied. The log tells each step in that order.
TEST_F(DisplayAndPointerFlowTest, TheWindowOpensMaximisedBeforeTheSettingsFileIsRead) {
  // A player who plays full screen (a new player's settings); the settings file is then damaged,
  // so that reading it leaves a line in the log (its last good copy stands in).
  Start();
  GetSettings()->AddUser("Tester");
  ASSERT_TRUE(GetSettings()->IsFullscreen());
  StartAgain();
  {
    std::FILE* file = std::fopen(UserFile("settings.dat").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a settings file", file);
    std::fclose(file);
  }

  FirstShowing first;
  SDL_AddEventWatch(FirstShowing::Watch, &first);
  Start();
  SDL_DelEventWatch(FirstShowing::Watch, &first);
  ASSERT_TRUE(first.seen);
  // A window of the real resolution for a window on this small display (1024 x 600), not the
  // full screen.
  EXPECT_EQ(first.flags & SDL_WINDOW_FULLSCREEN, 0u) << "the window first showed full screen";
  EXPECT_NE(first.flags & SDL_WINDOW_SHOWN, 0u);
  EXPECT_EQ(first.w, 1024);
  EXPECT_EQ(first.h, 600);
  EXPECT_NE(SDL_GetWindowFlags(GetMainWindow()) & SDL_WINDOW_FULLSCREEN, 0u)
      << "the player's full screen was not applied";
  EXPECT_EQ(GetSettings()->GetUserCount(), 1) << "the settings were not read";

  // The log, in order: the window and the renderer, then the data steps with the settings file
  // read between the sounds and the player's profile.
  const std::string log = ReadText(UserFolder() + "/log.txt");
  const char* const order[] = {"mRealResolutionWidth =  ",
                               "create window mRealResolutionWidth =  ",
                               "renderer driver ",
                               "int start\n",
                               "load ui/interface.xml complete\n",
                               "load settings complete\n",
                               "load stages complete\n",
                               "load fonts complete\n",
                               "load sounds complete\n",
                               "settings.dat is damaged; its last good copy",
                               "load settings complete\n",
                               "load userinfo complete\n",
                               "update display fullscreen = 1",
                               "InitGameToSettings complete\n",
                               "load rewards complete\n",
                               "load tilesets complete\n",
                               "LayoutsInit complete\n",
                               "int complete\n",
                               "run logos window\n"};
  size_t at = 0;
  for (const char* line : order) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found + std::strlen(line);
  }
  // Both settings lines come from the data start-up: none before the window.
  EXPECT_GT(log.find("load settings complete"), log.find("int start"));
}

// The window the settings choose on this display for windowed play is 800 x 600, of another
// aspect than the design: the design space is stretched over the whole window (each axis its own
// scale, no bars), and the pointer maps back through each axis's own scale.
TEST_F(DisplayAndPointerFlowTest, AWindowOfAnotherAspectShowsTheDesignStretchedOverIt) {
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
  EXPECT_FLOAT_EQ(d.mScaleY, 600.0f / 768.0f);

  // One frame drawn as the loop draws it, read back whole: the picture reaches every edge of the
  // window, no row or column is left black.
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
  std::vector<int> litPerColumn(static_cast<size_t>(width), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool lit = (pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFFu) != 0;
      litPerRow[static_cast<size_t>(y)] += lit;
      litPerColumn[static_cast<size_t>(x)] += lit;
    }
  int blackRows = 0, blackColumns = 0;
  for (int lit : litPerRow) blackRows += lit == 0;
  for (int lit : litPerColumn) blackColumns += lit == 0;
  EXPECT_EQ(blackRows, 0) << "bars above or below the picture";
  EXPECT_EQ(blackColumns, 0) << "bars beside the picture";
  EXPECT_GT(litPerRow[0], 0);
  EXPECT_GT(litPerRow[static_cast<size_t>(height - 1)], 0);

  // Window pixels back to design points, x and y each through its own scale.
  TGameCursors* cursors = GetGameCursors();
  ASSERT_NE(cursors, nullptr);
  const struct {
    int x, y, designX, designY;
  } points[] = {{0, 0, 0, 0}, {401, 301, 684, 385}, {799, 599, 1364, 766}, {100, 451, 170, 577}};
  for (const auto& p : points) {
    SDL_Event move;
    SDL_zero(move);
    move.type = SDL_MOUSEMOTION;
    move.motion.x = p.x;
    move.motion.y = p.y;
    Push(move);
    Frames(1);
    EXPECT_EQ(cursors->mPointerX, p.designX) << p.x << "," << p.y;
    EXPECT_EQ(cursors->mPointerY, p.designY) << p.x << "," << p.y;
  }

  // A click lands on what the window shows there.
  Click(menu->mExit);
  Settle();
  EXPECT_NE(ExitQuestion(), nullptr);
}

}  // namespace

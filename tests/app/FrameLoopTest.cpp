#include "app/FrameLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "app/TMyMessage.h"

namespace {

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event Motion(Uint32 state, int x, int y) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEMOTION;
  e.motion.state = state;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Wheel(int y) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.x = 3;
  return e;
}

SDL_Event Text(const char* text) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
  return e;
}

struct TranslationCase {
  const char* name;
  SDL_Event event;
  int type, p1, x, y, mod;
};

class FrameLoopTest : public EngineTest {
 protected:
  // The window events that start-up left in SDL's queue, for tests that set the scale by hand.
  static void DropPendingWindowEvents() {
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
  }
};

}  // namespace

TEST_F(FrameLoopTest, SdlEventsTranslateAsTheTableSays) {
  const std::vector<TranslationCase> cases = {
      {"left Alt+F4 closes", Key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT), kInputClose, SDLK_F4, 0, 0, KMOD_LALT},
      {"right Alt+F4 closes", Key(SDL_KEYDOWN, SDLK_F4, KMOD_RALT), kInputClose, SDLK_F4, 0, 0, KMOD_RALT},
      {"F4 alone", Key(SDL_KEYDOWN, SDLK_F4, 0), kInputKeyDown, SDLK_F4, 0, 0, 0},
      {"key with shift", Key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT), kInputKeyDown, SDLK_a, 0, 0, KMOD_LSHIFT},
      {"ascii text", Text("a"), kInputTextInput, 'a', 0, 0, 0},
      {"text outside ascii gives its UTF-16 unit", Text("\xC3\xA9"), kInputTextInput, 0xE9, 0, 0, 0},
      {"cyrillic text gives its UTF-16 unit", Text("\xD0\x96"), kInputTextInput, 0x416, 0, 0, 0},
      {"empty text gives nothing", Text(""), kInputNone, 0, 0, 0, 0},
      {"move with left held", Motion(SDL_BUTTON_LMASK, 5, 6), kInputMouseMove, 1, 5, 6, 0},
      {"move with right held", Motion(SDL_BUTTON_RMASK, 5, 6), kInputMouseMove, 2, 5, 6, 0},
      {"move with both held", Motion(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 5, 6), kInputMouseMove, 0, 5, 6, 0},
      {"left press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 7, 8), kInputLeftDown, 1, 7, 8, 0},
      {"right press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 7, 8), kInputRightButton, 1, 7, 8, 0},
      {"middle press gives nothing", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 7, 8), kInputNone, 0, 0,
       0, 0},
      {"left release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 8), kInputLeftUp, 1, 7, 8, 0},
      {"right release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 7, 8), kInputRightButton, 0, 7, 8, 0},
      {"left double click", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 8, 2), kInputDoubleClick, 1, 7, 8,
       0},
      {"right double click", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 7, 8, 2), kInputDoubleClick, 0, 7, 8,
       0},
      {"middle double click", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 7, 8, 2), kInputDoubleClick, 0, 7,
       8, 0},
      {"wheel up", Wheel(1), kInputWheel, 1, 0, 0, 0},
      {"wheel down", Wheel(-2), kInputWheel, -1, 0, 0, 0},
      {"horizontal wheel", Wheel(0), kInputWheel, -1, 0, 0, 0},
      {"pointer leaves", WindowEvent(SDL_WINDOWEVENT_LEAVE), kInputMouseLeftWindow, 0, 0, 0, 0},
      {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), kInputFocus, 1, 0, 0, 0},
      {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), kInputFocus, 0, 0, 0, 0},
      {"window close", WindowEvent(SDL_WINDOWEVENT_CLOSE), kInputClose, 0, 0, 0, 0},
  };
  for (const TranslationCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFrameLoopState();
    TInputEvent record;
    EXPECT_EQ(TranslateSdlEvent(c.event, record), c.type != kInputNone);
    EXPECT_EQ(record.type, c.type);
    EXPECT_EQ(record.p1, c.p1);
    EXPECT_EQ(record.x, c.x);
    EXPECT_EQ(record.y, c.y);
    EXPECT_EQ(record.mod, c.mod);
  }
  SDL_Event quit;
  SDL_zero(quit);
  quit.type = SDL_QUIT;
  TInputEvent none;
  EXPECT_FALSE(TranslateSdlEvent(quit, none));
}

TEST_F(FrameLoopTest, TextReachesTheWindowsAsOneRecordPerUtf16Unit) {
  Start();
  // Two Cyrillic letters in one event (an input method), then a character outside the basic
  // plane, which UTF-16 holds as a surrogate pair.
  Push(Text("\xD0\x9F\xD1\x80"));
  Push(Text("\xF0\x9F\x98\x80"));
  RunFrameLoop();
  std::vector<int> units;
  for (const TInputEvent& e : mServices.events) {
    EXPECT_EQ(e.type, kInputTextInput);
    units.push_back(e.p1);
  }
  EXPECT_EQ(units, (std::vector<int>{0x41F, 0x440, 0xD83D, 0xDE00}));
}

TEST_F(FrameLoopTest, CtrlZIsFollowedByTheUndoCharacter) {
  Start();
  Push(Key(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL));
  Push(Key(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL | KMOD_RALT));  // AltGr types, it does not undo
  Push(Key(SDL_KEYDOWN, SDLK_z, 0));
  Push(Key(SDL_KEYDOWN, SDLK_y, KMOD_RCTRL));
  RunFrameLoop();
  std::vector<std::pair<int, int>> records;
  for (const TInputEvent& e : mServices.events) records.emplace_back(e.type, e.p1);
  const std::vector<std::pair<int, int>> expected = {{kInputKeyDown, SDLK_z},
                                                     {kInputTextInput, 26},
                                                     {kInputKeyDown, SDLK_z},
                                                     {kInputKeyDown, SDLK_z},
                                                     {kInputKeyDown, SDLK_y}};
  EXPECT_EQ(records, expected);
}

TEST_F(FrameLoopTest, KeyUpCarriesTheLastKeyDownsModifiersOnce) {
  TInputEvent down, up1, up2, move;
  TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL), down);
  TranslateSdlEvent(Motion(0, 1, 1), move);
  TranslateSdlEvent(Key(SDL_KEYUP, SDLK_a, KMOD_LSHIFT), up1);
  TranslateSdlEvent(Key(SDL_KEYUP, SDLK_b, KMOD_LSHIFT), up2);
  EXPECT_EQ(move.mod, KMOD_LCTRL);
  EXPECT_EQ(up1.mod, KMOD_LCTRL);
  EXPECT_EQ(up2.mod, 0);
}

TEST_F(FrameLoopTest, PointerPositionsReachTheWindowsInDesignCoordinates) {
  Start();
  DropPendingWindowEvents();  // they would set the scale from the real window again
  TDisplayState& d = GetDisplayState();
  d.mScaleX = 1.5f;
  d.mScaleY = 0.75f;
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 100));
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 301, 101));
  RunFrameLoop();
  d.mDrawOffsetX = 10;
  d.mDrawOffsetY = -4;
  Push(Motion(0, 300, 100));
  RunFrameLoop();
  ASSERT_EQ(mServices.events.size(), 3u);
  EXPECT_EQ(mServices.events[0].x, 200);
  EXPECT_EQ(mServices.events[0].y, 133);
  EXPECT_EQ(mServices.events[1].x, 200);  // 200.67 truncated
  EXPECT_EQ(mServices.events[1].y, 134);
  EXPECT_EQ(mServices.events[2].x, 190);
  EXPECT_EQ(mServices.events[2].y, 137);
  EXPECT_TRUE(mServices.pointerInside);
  EXPECT_EQ(mServices.pointerX, 190);
  // Stretched over an 800 x 600 window: nothing is taken off before the scales, and the window's
  // corners are the design space's.
  d.mDrawOffsetX = d.mDrawOffsetY = 0;
  d.mScaleX = 800.0f / 1366.0f;
  d.mScaleY = 600.0f / 768.0f;
  Push(Motion(0, 0, 0));
  Push(Motion(0, 799, 599));
  Push(Motion(0, 401, 76));
  RunFrameLoop();
  ASSERT_EQ(mServices.events.size(), 6u);
  EXPECT_EQ(mServices.events[3].x, 0);
  EXPECT_EQ(mServices.events[3].y, 0);
  EXPECT_EQ(mServices.events[4].x, 1364);  // 1364.29
  EXPECT_EQ(mServices.events[4].y, 766);   // 766.72
  EXPECT_EQ(mServices.events[5].x, 684);   // 684.7
  EXPECT_EQ(mServices.events[5].y, 97);    // 97.28
  Push(WindowEvent(SDL_WINDOWEVENT_LEAVE));
  RunFrameLoop();
  EXPECT_FALSE(mServices.pointerInside);
}

TEST_F(FrameLoopTest, ClicksMoveTheCursorOnlyWithoutTheCustomCursor) {
  Start();
  DropPendingWindowEvents();
  mServices.pointerX = mServices.pointerY = -1;  // start-up placed it where SDL's pointer is
  GetDisplayState().mScaleX = GetDisplayState().mScaleY = 1.0f;
  mServices.customCursor = true;
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 50));
  RunFrameLoop();
  EXPECT_EQ(mServices.pointerX, -1);
  mServices.customCursor = false;
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 40, 50));
  RunFrameLoop();
  EXPECT_EQ(mServices.pointerX, 40);
  EXPECT_EQ(mServices.pointerY, 50);
}

TEST_F(FrameLoopTest, DoubleClickDeliversTheSecondReleaseOnlyAsDoubleClick) {
  Start();
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1));
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, 2));
  Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1, 2));
  RunFrameLoop();
  std::vector<int> types;
  for (const TInputEvent& e : mServices.events) types.push_back(e.type);
  EXPECT_EQ(types, (std::vector<int>{kInputLeftDown, kInputLeftUp, kInputLeftDown, kInputDoubleClick}));
}

TEST_F(FrameLoopTest, AltF4EndsTheFrameBeforeUpdateAndDraw) {
  Start();
  const int drawsBefore = mServices.draws;
  AdvanceManualTicks(20);
  Push(Key(SDL_KEYDOWN, SDLK_F4, KMOD_RALT));
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1));
  RunFrameLoop();
  EXPECT_TRUE(IsQuitRequested());
  EXPECT_TRUE(mServices.soundDts.empty());
  EXPECT_EQ(mServices.draws, drawsBefore);
  EXPECT_TRUE(mServices.events.empty());  // the close is not handed on, nor anything after it
  // The pushed quit request waits in the queue for the next frame's poll.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
}

TEST_F(FrameLoopTest, UpdatesOnlyWhenTheClockMovedButAlwaysDraws) {
  Start();
  RunFrameLoop();
  EXPECT_TRUE(mServices.soundDts.empty());
  EXPECT_EQ(mServices.draws, 1);
  AdvanceManualTicks(25);
  RunFrameLoop();
  ASSERT_EQ(mServices.soundDts.size(), 1u);
  EXPECT_FLOAT_EQ(mServices.soundDts[0], 0.025f);
  EXPECT_EQ(mServices.draws, 2);
}

TEST_F(FrameLoopTest, WindowsUpdateAtMostEvery16MsWithTheRealElapsedTime) {
  Start();
  // Frames every 5 ms for 65 ms: the application task runs once per 16 ms at most.
  for (int i = 0; i < 13; ++i) {
    AdvanceManualTicks(5);
    RunFrameLoop();
  }
  // Created on the first update (1005), due 16 ms later; mode 1 schedules from each run.
  ASSERT_EQ(mServices.windowDts.size(), 3u);
  EXPECT_FLOAT_EQ(mServices.windowDts[0], 0.020f);  // measured from the task's creation
  EXPECT_FLOAT_EQ(mServices.windowDts[1], 0.020f);
  EXPECT_FLOAT_EQ(mServices.windowDts[2], 0.020f);
  EXPECT_EQ(mServices.soundDts.size(), 13u);
}

TEST_F(FrameLoopTest, DelayedMessagesArriveThroughTheFrameUpdate) {
  struct Receiver : TMyMessageListener {
    void OnMessage(SharedPtr<TMyMessage> m) override { got.push_back(m->GetName()); }
    std::vector<std::string> got;
  } receiver;
  Start();
  GetMessageManager()->AddListener(&receiver, "bell");
  PostMessage("bell", 0.05f);
  AdvanceManualTicks(30);
  RunFrameLoop();
  EXPECT_TRUE(receiver.got.empty());
  AdvanceManualTicks(30);
  RunFrameLoop();
  EXPECT_EQ(receiver.got, (std::vector<std::string>{"bell"}));
  GetMessageManager()->RemoveListener(&receiver);
}

TEST_F(FrameLoopTest, TwoFocusLossesOpenOnePauseWindowAndFocusClosesIt) {
  Start();
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  RunFrameLoop();
  EXPECT_FALSE(GetDisplayState().mFocus);
  EXPECT_EQ(mServices.openWindows, (std::vector<int>{304}));
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  RunFrameLoop();
  EXPECT_TRUE(GetDisplayState().mFocus);
  EXPECT_TRUE(mServices.openWindows.empty());
  std::vector<std::string> focusCalls;
  for (const std::string& call : mServices.calls)
    if (call.rfind("Pause", 0) == 0 || call.rfind("OpenPause", 0) == 0 || call.rfind("Close", 0) == 0)
      focusCalls.push_back(call);
  EXPECT_EQ(focusCalls, (std::vector<std::string>{"PauseSound on", "PauseWindows on", "OpenPauseWindow",
                                                  "PauseSound on", "PauseWindows on", "PauseSound off",
                                                  "CloseAndDeleteWindow 304", "PauseWindows off"}));
  std::vector<std::string> lines = LogLines();
  std::vector<std::string> focusLines;
  for (const std::string& line : lines)
    if (line.find("Focus") != std::string::npos) focusLines.push_back(line);
  EXPECT_EQ(focusLines, (std::vector<std::string>{"Lost Focus", "Lost Focus", "Got Focus"}));
}

namespace {
class WindowedSettings : public DisplaySettings {
 public:
  bool IsFullscreen() override { return false; }
};
TSettings* MakeWindowedSettings(const std::string&) { return new WindowedSettings(); }
}  // namespace

// Every resize outside full screen is answered: the "moved" line, the windowed size set again,
// the "ERROR: " line and the window centred; the windowed size itself included. Only a size
// already refused, reported again, gets no second answer: a window manager that insists on its
// size cannot start an endless exchange.
TEST_F(FrameLoopTest, EveryResizeIsPutBackAndCentredButARefusedSizeOnlyOnce) {
  SetSettingsFactory(&MakeWindowedSettings);
  Start();
  SDL_Window* window = GetMainWindow();
  ASSERT_NE(window, nullptr);
  const int id = static_cast<int>(SDL_GetWindowID(window));
  const int windowedW = GetDisplayState().mWindowedResolutionWidth;
  const int windowedH = GetDisplayState().mWindowedResolutionHeight;
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  int centredX = 0, centredY = 0;
  SDL_GetWindowPosition(window, &centredX, &centredY);
  ASSERT_FALSE(centredX == 10 && centredY == 20);

  struct Step {
    const char* what;
    int w, h;
    bool answered;
  } steps[] = {
      {"a new size", 500, 400, true},
      {"the same size insisted on", 500, 400, false},
      {"the windowed size", windowedW, windowedH, true},
      {"the refused size once more, after the windowed one", 500, 400, true},
      {"another new size", 640, 480, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const size_t linesBefore = LogLines().size();
    SDL_SetWindowSize(window, step.w, step.h);
    SDL_SetWindowPosition(window, 10, 20);
    SDL_Event resized = WindowEvent(SDL_WINDOWEVENT_RESIZED, step.w, step.h);
    resized.window.windowID = static_cast<Uint32>(id);
    TInputEvent record;
    EXPECT_FALSE(TranslateSdlEvent(resized, record));
    std::vector<std::string> lines = LogLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(linesBefore));
    std::vector<std::string> resizeLines;
    for (const std::string& line : lines)
      if (line.rfind("Window ", 0) == 0 || line.rfind("ERROR", 0) == 0)
        resizeLines.push_back(line.substr(0, 7));
    EXPECT_EQ(resizeLines, step.answered ? (std::vector<std::string>{"Window ", "ERROR: "})
                                         : (std::vector<std::string>{"Window "}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Window " + std::to_string(id) + " moved to " + std::to_string(step.w) + "," +
                                 std::to_string(step.h));
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    if (step.answered) {
      EXPECT_EQ(w, windowedW);
      EXPECT_EQ(h, windowedH);
      EXPECT_EQ(x, centredX);
      EXPECT_EQ(y, centredY);
    } else {
      EXPECT_EQ(w, step.w);
      EXPECT_EQ(x, 10);
      EXPECT_EQ(y, 20);
    }
  }
}

namespace {
// A window system that refuses full screen, and leaving it, with a message of its own.
struct RefusingWindowSystem {
  static const char* message;
  static int SetFullscreen(SDL_Window*, uint32_t) { return SDL_SetError("%s", message); }
  static bool Pointer(SDL_Window*, int*, int*, int*, int*) { return false; }
  static int Warp(int, int) { return 0; }
};
const char* RefusingWindowSystem::message = "";
}  // namespace

// The error text is cleared once, before the display mode is set: a full-screen call that fails
// on the way to the windowed size is told by the "ERROR: " line after the size is set.
TEST_F(FrameLoopTest, AFailedFullScreenCallIsToldByTheErrorLine) {
  static const TWindowCalls calls = {RefusingWindowSystem::SetFullscreen, RefusingWindowSystem::Pointer,
                                     RefusingWindowSystem::Warp};
  SetSettingsFactory(&MakeWindowedSettings);
  Start();
  ASSERT_NE(GetPlatform(), nullptr);
  SetWindowCalls(&calls);
  for (const char* message : {"the window system said no", "100% refused: %s %d"}) {
    SCOPED_TRACE(message);
    RefusingWindowSystem::message = message;
    const size_t before = LogLines().size();
    GetPlatform()->ApplyDisplayMode(800, 600, false);
    std::vector<std::string> lines = LogLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    const auto refused = std::find(lines.begin(), lines.end(), "Error SDL_SetWindowFullscreen");
    const auto size = std::find(lines.begin(), lines.end(), "SDL_SetWindowSize  w = 800   h= 600 ");
    const auto error = std::find(lines.begin(), lines.end(), std::string("ERROR: ") + message);
    ASSERT_NE(refused, lines.end());
    ASSERT_NE(size, lines.end());
    ASSERT_NE(error, lines.end());
    EXPECT_LT(refused, size);
    EXPECT_LT(size, error);
  }
}

TEST_F(FrameLoopTest, MinimisedWindowIsRestoredWhenExposed) {
  TInputEvent record;
  // Before the window exists the steps run all the same (SDL's calls find no window).
  TranslateSdlEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED), record);
  TranslateSdlEvent(WindowEvent(SDL_WINDOWEVENT_EXPOSED), record);
  {
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SDL_RestoreWindow"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Window 0 exposed"), lines.end());
  }
  ResetFrameLoopState();
  SetSettingsFactory(&MakeWindowedSettings);
  Start();
  TranslateSdlEvent(WindowEvent(SDL_WINDOWEVENT_EXPOSED), record);  // not minimised: nothing
  TranslateSdlEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED), record);
  TranslateSdlEvent(WindowEvent(SDL_WINDOWEVENT_EXPOSED), record);
  TranslateSdlEvent(WindowEvent(SDL_WINDOWEVENT_EXPOSED), record);  // flag cleared: nothing
  int restores = 0;
  for (const std::string& line : LogLines()) restores += line == "SDL_RestoreWindow";
  EXPECT_EQ(restores, 2);  // one before the window existed, one with it
}

// The window may not get the size the game asks for: a window manager may give another size,
// and the display may have another aspect than the design. Drawing and the pointer follow the
// size the window really has, the design space stretched over it (each axis its own scale), and
// the log says when the size differs.
TEST_F(FrameLoopTest, DrawingAndPointerFollowTheWindowsRealSize) {
  SetSettingsFactory(&MakeWindowedSettings);
  Start();
  SDL_Window* window = GetMainWindow();
  ASSERT_NE(window, nullptr);
  TDisplayState& d = GetDisplayState();
  // Full screen asked for at 1366 x 768 on a display that has only 1024 x 768.
  d.mWidthBeforeStart = 1366;
  d.mHeightBeforeStart = 768;
  GetSettings()->UpdateDisplay(true, true);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 768);
  // Stretched: each axis its own scale, no bars.
  EXPECT_FLOAT_EQ(d.mScaleX, 1024.0f / 1366.0f);
  EXPECT_FLOAT_EQ(d.mScaleY, 1.0f);
  const std::string line = "window drawable size 1024 x 768, asked for 1366 x 768";
  bool logged = false;
  for (const std::string& l : LogLines()) logged = logged || l == line;
  EXPECT_TRUE(logged) << line;
  Push(Motion(0, 512, 384));
  RunFrameLoop();
  EXPECT_EQ(mServices.pointerX, 683);
  EXPECT_EQ(mServices.pointerY, 384);

  // A size change the window reports, whoever made it: the scale and the pointer follow.
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowSize(window, 683, 385);
  TInputEvent record;
  TranslateSdlEvent(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 683, 385), record);
  EXPECT_FLOAT_EQ(d.mScaleX, 0.5f);
  EXPECT_FLOAT_EQ(d.mScaleY, 385.0f / 768.0f);
  Push(Motion(0, 100, 50));
  RunFrameLoop();
  EXPECT_EQ(mServices.pointerX, 200);
  EXPECT_EQ(mServices.pointerY, 99);
}

// A window system whose pointer stands still on the desktop unless something moves it, with
// SDL's own way with it: after a full-screen switch SDL puts the pointer back at its old place
// relative to the window (its record of the pointer, taken when the pointer last moved). SDL's
// dummy driver keeps its record where the test last put the pointer.
struct DesktopPointer {
  static int x, y;
  static bool recorded;
  static int recordX, recordY;

  static void MoveTo(SDL_Window* window, int toX, int toY) {
    x = toX;
    y = toY;
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(window, &windowX, &windowY);
    recorded = true;
    recordX = x - windowX;
    recordY = y - windowY;
  }
  static int SetFullscreen(SDL_Window* window, uint32_t flags) {
    const int result = SDL_SetWindowFullscreen(window, flags);
    if (recorded) {
      int windowX = 0, windowY = 0;
      SDL_GetWindowPosition(window, &windowX, &windowY);
      x = windowX + recordX;
      y = windowY + recordY;
    }
    return result;
  }
  static bool Pointer(SDL_Window* window, int* inX, int* inY, int* desktopX, int* desktopY) {
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(window, &windowX, &windowY);
    if (inX) *inX = x - windowX;
    if (inY) *inY = y - windowY;
    if (desktopX) *desktopX = x;
    if (desktopY) *desktopY = y;
    return true;
  }
  // The system reports the pointer's new place as a move; SDL's record takes it.
  static int Warp(int toX, int toY) {
    MoveTo(GetMainWindow(), toX, toY);
    SDL_WarpMouseInWindow(GetMainWindow(), recordX, recordY);
    return 0;
  }
};
int DesktopPointer::x = 0;
int DesktopPointer::y = 0;
bool DesktopPointer::recorded = false;
int DesktopPointer::recordX = 0;
int DesktopPointer::recordY = 0;

// The player's pointer stays where it is while the window changes its mode and moves under it:
// after each change the game's pointer stands where the system's is, before the mouse moves.
TEST_F(FrameLoopTest, ModeSwitchTakesThePointersRealPosition) {
  static const TWindowCalls calls = {DesktopPointer::SetFullscreen, DesktopPointer::Pointer,
                                     DesktopPointer::Warp};
  DesktopPointer::x = 400;
  DesktopPointer::y = 300;
  DesktopPointer::recorded = false;
  SetWindowCalls(&calls);
  SetSettingsFactory(&MakeWindowedSettings);
  Start();
  SDL_Window* window = GetMainWindow();
  ASSERT_NE(window, nullptr);
  DesktopPointer::MoveTo(window, 400, 300);
  const TDisplayState& d = GetDisplayState();
  int seen = 0;
  for (int round = 0; round < 3; ++round) {
    mServices.pointerX = mServices.pointerY = -1;
    GetSettings()->ToggleFullscreen();
    EXPECT_EQ(DesktopPointer::x, 400) << "the pointer jumped, round " << round;
    EXPECT_EQ(DesktopPointer::y, 300) << "the pointer jumped, round " << round;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    seen |= (x == 0 && y == 0) ? 1 : 2;
    EXPECT_EQ(mServices.pointerX, static_cast<int>(static_cast<float>(400 - x) / d.mScaleX)) << round;
    EXPECT_EQ(mServices.pointerY, static_cast<int>(static_cast<float>(300 - y) / d.mScaleY)) << round;
  }
  EXPECT_EQ(seen, 3) << "the window did not move between the modes";

  // SDL's mouse events carry its record of the pointer: right before the pointer moves again,
  // so a click lands where the pointer is.
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  int recordX = 0, recordY = 0;
  SDL_GetMouseState(&recordX, &recordY);
  EXPECT_EQ(recordX, 400 - x);
  EXPECT_EQ(recordY, 300 - y);
  mServices.events.clear();
  Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, recordX, recordY));
  RunFrameLoop();
  ASSERT_EQ(mServices.events.size(), 1u);
  EXPECT_EQ(mServices.events[0].x, static_cast<int>(static_cast<float>(400 - x) / d.mScaleX));
  EXPECT_EQ(mServices.events[0].y, static_cast<int>(static_cast<float>(300 - y) / d.mScaleY));
}

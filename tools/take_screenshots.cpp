// take_screenshots: runs the game on the sample data and saves what its window shows at two
// moments: the main menu with its mosaics painted, and level 1 with part of its picture painted.
// It drives the game as a player would (clicks as SDL events through the frame loop) on a clock
// of its own, so the pictures come out the same every run. Meant to run under a virtual display
// (tools/take_screenshots.sh starts one):
//
//   take_screenshots <repository folder> <output folder>
//
// writes <output folder>/mainmenu.png, map.png and level.png (level 3, the tree, half painted), and the
// moments a player meets, each checked as it is taken:
//   clouds.png        the main menu some seconds later: its clouds fade out beside the title
//   mistake.png       a wrong colour on a cell painted right: counted, the error slots unchecked
//   tip.png           a tip up over the level
//   tipswatch.png     a click on a swatch while the tip was up: the colour changed, the tip closed
//   tipclosed.png     a stroke later the tip has not come back
//   difficulty.png    the difficulty window with the custom timer at 2 seconds per cell
//   timercustom.png   that timer counting down on the level started again
//   timerhour.png     the lighthouse at 4 seconds per cell: a clock over an hour
// The player, her settings and progress live in the per-user folder ($XDG_DATA_HOME), which the script
// points at a fresh temporary folder.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/FrameLoop.h"
#include "app/FrameSignature.h"
#include "app/Startup.h"
#include "app/TRenderer.h"
#include "app/TSettings.h"
#include "app/platform/Clock.h"
#include "app/platform/TPlatform.h"
#include "app/DisplayState.h"
#include "game/TBoardMahjong.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "game/TUserInfo.h"
#include "game/screens/GameServices.h"
#include "game/screens/TGameMenuWindow.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TRoomWindow.h"
#include "game/screens/TSelectDifficultyModeWindow.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyImage.h"
#include "widgets/TMyTutorialWindow.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWindowBoxes.h"
#include "shots/SavePng.h"

namespace {

const uint32_t kFrameMs = 16;

void Frames(int count) {
  for (int i = 0; i < count; ++i) {
    AdvanceManualTicks(kFrameMs);
    RunFrameLoop();
  }
}

template <class T>
T* TopScreen() {
  TMyWindowManager* windows = TMyWindowManager::InstanceIfExists();
  if (!windows || windows->GetMainStack().empty() || windows->GetRunningFader()) return nullptr;
  return dynamic_cast<T*>(windows->GetMainStack().back());
}

template <class T>
T* WaitFor() {
  for (int i = 0; i < 1000; ++i) {
    if (T* screen = TopScreen<T>()) return screen;
    Frames(1);
  }
  return nullptr;
}

void PushButton(Uint32 type, int x, int y) {
  const TDisplayState& d = GetDisplayState();
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.button.x = static_cast<int>((static_cast<float>(x + d.mDrawOffsetX) + 0.5f) * d.mScaleX);
  e.button.y = static_cast<int>((static_cast<float>(y + d.mDrawOffsetY) + 0.5f) * d.mScaleY);
  SDL_PushEvent(&e);
}

// A click at a design point.
void ClickAt(int x, int y) {
  SDL_Event move;
  SDL_zero(move);
  move.type = SDL_MOUSEMOTION;
  const TDisplayState& d = GetDisplayState();
  move.motion.x = static_cast<int>((static_cast<float>(x + d.mDrawOffsetX) + 0.5f) * d.mScaleX);
  move.motion.y = static_cast<int>((static_cast<float>(y + d.mDrawOffsetY) + 0.5f) * d.mScaleY);
  SDL_PushEvent(&move);
  PushButton(SDL_MOUSEBUTTONDOWN, x, y);
  PushButton(SDL_MOUSEBUTTONUP, x, y);
  Frames(2);
}

void MoveTo(int x, int y) {
  const TDisplayState& d = GetDisplayState();
  SDL_Event move;
  SDL_zero(move);
  move.type = SDL_MOUSEMOTION;
  move.motion.x = static_cast<int>((static_cast<float>(x + d.mDrawOffsetX) + 0.5f) * d.mScaleX);
  move.motion.y = static_cast<int>((static_cast<float>(y + d.mDrawOffsetY) + 0.5f) * d.mScaleY);
  SDL_PushEvent(&move);
  Frames(2);
}

void Click(TMyWindow* widget) {
  if (!widget) return;
  int x = 0, y = 0;
  widget->GetAbsolutePosition(&x, &y);
  ClickAt(x + widget->GetWidth() / 2, y + widget->GetHeight() / 2);
}

// Draws the frame whole on the window (the window's own surface on the software path) and reads
// it back as RGBA rows into pixels (sized here; empty when it cannot be read), then shows it. The
// frame loop's kept pixels no longer hold the frame it drew last: its next frame draws whole.
void DrawAndReadWindow(int* width, int* height, void* pixels, int pitch) {
  TRenderer* renderer = GetRenderer();
  SDL_RenderClear(renderer->mRenderer);
  DrawApplication();
  SDL_RenderSetScale(renderer->mRenderer, 1.0f, 1.0f);
  if (pixels &&
      SDL_RenderReadPixels(renderer->mRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels, pitch) != 0) {
    std::printf("cannot read the window: %s\n", SDL_GetError());
    *width = *height = 0;
  }
  SDL_RenderPresent(renderer->mRenderer);
  MarkScreenDirty();
}

// The window's size in pixels as the renderer draws it.
bool WindowSize(int* width, int* height) {
  TRenderer* renderer = GetRenderer();
  return renderer && SDL_GetRendererOutputSize(renderer->mRenderer, width, height) == 0 && *width > 0 &&
         *height > 0;
}

// What the window shows, as RGBA rows (empty when it cannot be read).
std::vector<uint8_t> ReadWindow(int* width, int* height) {
  std::vector<uint8_t> pixels;
  if (!WindowSize(width, height)) return pixels;
  pixels.resize(static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4);
  DrawAndReadWindow(width, height, pixels.data(), *width * 4);
  if (*width == 0) pixels.clear();
  return pixels;
}

// The menu's room must visibly move behind it: two frames one second apart differ in the
// room's own areas (the strip under the easels and the gap left of the buttons).
bool RoomMoves() {
  int w = 0, h = 0, w2 = 0, h2 = 0;
  std::vector<uint8_t> first = ReadWindow(&w, &h);
  Frames(63);  // 63 x 16 ms: just over a second
  std::vector<uint8_t> second = ReadWindow(&w2, &h2);
  if (first.empty() || first.size() != second.size()) return false;
  const TDisplayState& d = GetDisplayState();
  const SDL_Rect areas[] = {{0, 700, 1366, 68}, {460, 400, 125, 300}};
  for (const SDL_Rect& area : areas) {
    int changed = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
      for (int x = area.x; x < area.x + area.w; ++x) {
        int px = static_cast<int>((static_cast<float>(x + d.mDrawOffsetX) + 0.5f) * d.mScaleX);
        int py = static_cast<int>((static_cast<float>(y + d.mDrawOffsetY) + 0.5f) * d.mScaleY);
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        size_t at = (static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4;
        if (std::memcmp(&first[at], &second[at], 4) != 0) ++changed;
      }
    std::printf("room area %d,%d %dx%d: %d pixels changed in a second\n", area.x, area.y, area.w, area.h,
                changed);
    if (changed == 0) return false;
  }
  return true;
}

// Draws a frame and saves what the window shows.
bool Capture(const std::string& path) {
  int w = 0, h = 0;
  if (!WindowSize(&w, &h)) return false;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  DrawAndReadWindow(&w, &h, shot ? shot->pixels : nullptr, shot ? shot->pitch : 0);
  bool ok = shot && w > 0;
  if (ok) ok = shots::SavePng(shot, path);
  SDL_FreeSurface(shot);
  std::printf("%s %s (%d x %d)\n", ok ? "wrote" : "could not write", path.c_str(), w, h);
  return ok;
}

// Paints every cell of the picture's first rows, as a player halfway through would have.
void PaintTopHalf(const std::string& path) {
  TSettings* settings = GetSettings();
  TPaintByNumber picture;
  picture.Build(1, path, settings ? settings->GetCurrentUserKey() : std::string());
  const int rows = picture.GetRowCount();
  for (auto& row : picture.mRows)
    for (TPaintByNumberItem* cell : row)
      if (cell->mRow < rows / 2 + 1) cell->mShownColour = cell->mRightColour;
  picture.SaveProgress();
}

template <class T>
T* TopDialog() {
  for (int i = 0; i < 200; ++i) {
    TMyWindowManager* windows = TMyWindowManager::InstanceIfExists();
    if (windows && !windows->GetModalList().empty())
      if (T* dialog = dynamic_cast<T*>(windows->GetModalList().back())) {
        Frames(40);  // flown in
        return dialog;
      }
    Frames(1);
  }
  return nullptr;
}

bool Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  return false;
}

// The middle of a cell, or of a colour's swatch, on the game screen.
void CellPoint(TBoardMahjong* board, const TPaintByNumberItem* cell, int* x, int* y) {
  const TPaintByNumber& picture = board->mPicture;
  const float unit = picture.mZoom * static_cast<float>(picture.mCellSize);
  *x = picture.mOriginX + static_cast<int>((static_cast<float>(cell->mColumn) + 0.5f) * unit);
  *y = picture.mOriginY + static_cast<int>((static_cast<float>(cell->mRow) + 0.5f) * unit);
}
void SwatchPoint(TBoardMahjong* board, int colour, int* x, int* y) {
  TColorsTableItem& item = board->mColourTable.mItems[static_cast<size_t>(colour)];
  *x = static_cast<int>(item.GetX()) + item.GetWidth() / 2;
  *y = static_cast<int>(item.GetY()) + item.GetHeight() / 2;
}
// A visible cell that shows where it is: painted right, or not painted yet in that colour.
TPaintByNumberItem* FindCell(TBoardMahjong* board, bool correct, int colour) {
  TPaintByNumber& picture = board->mPicture;
  for (auto& row : picture.mRows)
    for (TPaintByNumberItem* cell : row) {
      if (!cell->IsVisible()) continue;
      if (correct ? !cell->IsCorrect() : (!cell->IsUnpainted() || cell->mRightColour != colour)) continue;
      int x = 0, y = 0;
      CellPoint(board, cell, &x, &y);
      if (picture.CellAt(x, y) == cell) return cell;
    }
  return nullptr;
}
// A colour other than the one given that is not finished yet (a finished one cannot be picked).
int OpenColour(TBoardMahjong* board, int other) {
  const TPaintByNumber& picture = board->mPicture;
  for (int colour = 0; colour < picture.mColourCount; ++colour)
    if (colour != other && !(static_cast<size_t>(colour) < picture.mCompleteMarks.size() &&
                             picture.mCompleteMarks[static_cast<size_t>(colour)]))
      return colour;
  return other;
}
bool TipUp() {
  TMyTutorialWindow* tip = TMyTutorialWindow::InstanceIfExists();
  TMyWindowManager* windows = TMyWindowManager::InstanceIfExists();
  return tip && windows && windows->ContainsWindow(tip) && tip->mShown && !tip->mDone && tip->mAlpha > 0.0f;
}
int CheckedSlots(TBoardMahjong* board) {
  int checked = 0;
  for (TMyImage* slot : board->mErrorImages) checked += slot->mShown && slot->mChecked ? 1 : 0;
  return checked;
}
std::string TimerText(TBoardMahjong* board) {
  if (!board->mTimerLabel) return std::string();
  std::string text;
  for (wchar_t c : board->mTimerLabel->mText) text += static_cast<char>(c);
  return text;
}

// The level on the game screen: a mistake, a tip and a click through it, the custom timer.
bool PlayMoments(const std::string& out) {
  TBoardMahjong* board = PeekBoard();
  if (!board || board->mState != TBoardMahjong::kStatePlaying) return Fail("no level to play");
  bool ok = true;

  // A wrong colour on a cell painted right: counted; the error slots show what the level allows,
  // none checked.
  TPaintByNumberItem* right = FindCell(board, true, -1);
  if (!right) return Fail("no painted cell");
  const int wrong = OpenColour(board, right->mRightColour);
  int x = 0, y = 0;
  SwatchPoint(board, wrong, &x, &y);
  ClickAt(x, y);
  CellPoint(board, right, &x, &y);
  ClickAt(x, y);
  Frames(10);
  std::printf("mistakes %d, error slots checked %d\n", board->mPicture.mMistakes, CheckedSlots(board));
  if (board->mPicture.mMistakes != 1 || CheckedSlots(board) != 0) ok = Fail("the mistake is not as it should be");
  MoveTo(1200, 740);
  ok = Capture(out + "/mistake.png") && ok;

  // The stroke brings the fill tip a second later.
  for (int i = 0; i < 200 && !TipUp(); ++i) Frames(1);
  if (!TipUp()) return Fail("no tip came");
  Frames(40);
  ok = Capture(out + "/tip.png") && ok;
  // A click on a swatch while the tip is up picks the colour and closes the tip.
  const int pick = OpenColour(board, wrong);
  SwatchPoint(board, pick, &x, &y);
  ClickAt(x, y);
  Frames(30);
  std::printf("swatch %d clicked under the tip: colour %d selected, tip %s\n", pick + 1,
              board->mPicture.mSelectedColour + 1, TipUp() ? "up" : "closed");
  if (board->mPicture.mSelectedColour != pick) ok = Fail("the swatch click was lost to the tip");
  if (TipUp()) ok = Fail("the tip stayed up");
  ok = Capture(out + "/tipswatch.png") && ok;
  // Painted on: the tip does not come back.
  if (TPaintByNumberItem* open = FindCell(board, false, pick)) {
    CellPoint(board, open, &x, &y);
    ClickAt(x, y);
  }
  Frames(120);
  if (TipUp()) ok = Fail("the closed tip came back");
  ok = Capture(out + "/tipclosed.png") && ok;

  // The difficulty window: custom, the timer on at 2 seconds per cell.
  Click(board->mMenuButton);
  TGameMenuWindow* menu = TopDialog<TGameMenuWindow>();
  if (!menu) return Fail("no game menu");
  Click(menu->FindChildById(8));
  TSelectDifficultyModeWindow* difficulty = TopDialog<TSelectDifficultyModeWindow>();
  if (!difficulty || !difficulty->mTimer.slider) return Fail("no difficulty window");
  Click(difficulty->FindChildById(4));
  Click(difficulty->FindChildById(101));
  int sx = 0, sy = 0;
  difficulty->mTimer.slider->GetAbsolutePosition(&sx, &sy);
  ClickAt(sx + difficulty->mTimer.slider->mInset, sy + difficulty->mTimer.slider->GetHeight() / 2);
  Frames(10);
  ok = Capture(out + "/difficulty.png") && ok;
  Click(difficulty->FindChildById(-1));
  Frames(60);
  Click(menu->FindChildById(5));  // the level again, on the new clock
  Frames(120);
  const float limit = board->TimeLimit();
  std::printf("custom timer: %.0f seconds allowed, showing %s\n", static_cast<double>(limit),
              TimerText(board).c_str());
  if (limit != 2.0f * static_cast<float>(board->mPicture.GetRowCount() * board->mPicture.GetColumnCount()))
    ok = Fail("the custom timer is not in force");
  ok = Capture(out + "/timercustom.png") && ok;
  return ok;
}

// The lighthouse at 4 seconds per cell: over an hour on the clock.
bool HourMoment(const std::string& out) {
  TUserInfo* profile = GetUserInfo();
  profile->mDifficulty->usetimer = 4;
  profile->mDifficulty->secsperonecell = 4.0f;
  profile->GetCurrentModeRecord().mStage = 1;
  profile->GetCurrentModeRecord().mLevel = 3;
  TMyWindowManager::Instance()->ShowWindow(new TRoomWindow(), true, 1);
  Frames(400);
  TBoardMahjong* board = PeekBoard();
  if (!board || board->mLevelIndex != 3 || board->mStageIndex != 1) return Fail("not the lighthouse");
  const std::string text = TimerText(board);
  std::printf("hour timer: showing %s\n", text.c_str());
  bool ok = std::count(text.begin(), text.end(), ':') == 2 && text.rfind("1 : 46 : ", 0) == 0;
  if (!ok) Fail("the clock does not show its hours");
  return Capture(out + "/timerhour.png") && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: take_screenshots <repository folder> <output folder>\n");
    return 2;
  }
  const std::string out = std::filesystem::absolute(argv[2]).string();
  std::filesystem::create_directories(out);
  std::filesystem::current_path(argv[1]);

  RegisterGameServices();
  TPlatform* platform = GetPlatform();
  platform->mGameName = "Vendira2";
  platform->mMakerName = "Norwend";
  platform->CreateUserFolders();
  LoadTerms();
  UseManualClock(true, 1000);
  if (StartEngine() != 0) {
    std::fprintf(stderr, "the game did not start: %s\n", SDL_GetError());
    return 1;
  }
  SetLastTick(GetTicks());
  std::printf("screen path: %s\n", GetRenderer()->mScreenPath == TScreenPath::kWindowSurface
                                       ? "the window's surface"
                                       : "a kept texture");

  // A player who has seen every tip, so that nothing covers the screens.
  TSettings* settings = GetSettings();
  settings->AddUser("Ann");
  for (TUIBaseBox* box : InterfaceUIInfo.mBoxes)
    if (dynamic_cast<TUITutorial*>(box)) GetUserInfo()->AddFlag("IHelpShown", box->mName);
  settings->SaveCurrentUserInfo();

  // The logos, skipped with a click, then the main menu with its mosaics painted.
  Frames(20);
  ClickAt(683, 384);
  TMainMenu* menu = WaitFor<TMainMenu>();
  if (!menu || !menu->mPlay) return 1;
  // The pointer rests on "Play" while both mosaics stand complete.
  int playX = 0, playY = 0;
  menu->mPlay->GetAbsolutePosition(&playX, &playY);
  MoveTo(playX + menu->mPlay->GetWidth() * 3 / 4, playY + menu->mPlay->GetHeight() * 3 / 4);
  for (int i = 0; i < 1000 && !(menu->mLeftMosaic.AllCellsShown() && menu->mRightMosaic.AllCellsShown()); ++i)
    Frames(1);
  bool ok = Capture(out + "/mainmenu.png");
  if (!RoomMoves()) {
    std::fprintf(stderr, "the main menu's room does not move\n");
    ok = false;
  }
  // The clouds a few seconds on, where their areas end beside the title.
  Frames(300);
  ok = Capture(out + "/clouds.png") && ok;

  // "Play": the map, with the first picture half painted.
  PaintTopHalf("textures/pics/heart.png");
  PaintTopHalf("textures/pics/tree.png");
  Click(menu->mPlay);
  TMapWindow* map = WaitFor<TMapWindow>();
  if (!map) return 1;
  Frames(60);
  ok = Capture(out + "/map.png") && ok;

  // Level 3 in progress.
  TMapGroup* boxes = map->mPageSet.CurrentGroup();
  if (!boxes || boxes->size() < 3) return 1;
  TMapBoard& tree = *(*boxes)[2];
  ClickAt(tree.x + tree.w / 2, tree.y + tree.h / 2);
  if (!WaitFor<TRoomWindow>()) return 1;
  // Past the fly-in hint (1.5 s after the start, about 4 s on screen), so every cell shows.
  Frames(400);
  ok = Capture(out + "/level.png") && ok;

  // The fill tip not yet seen: it comes after a stroke on this level.
  std::vector<TUserFlag> flags = GetUserInfo()->GetFlags();
  for (TUserFlag& flag : flags)
    if (flag.key == "IHelpShown" && flag.value == "TipDoubleToFill") flag.value = "";
  GetUserInfo()->ReplaceFlags(std::move(flags));
  ok = PlayMoments(out) && ok;
  ok = HourMoment(out) && ok;

  ShutdownApplication();
  return ok ? 0 : 1;
}

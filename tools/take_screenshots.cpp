// take_screenshots: runs the game on the sample data and saves what its window shows at two
// moments: the main menu with its mosaics painted, and level 1 with part of its picture painted.
// It drives the game as a player would (clicks as SDL events through the frame loop) on a clock
// of its own, so the pictures come out the same every run. Meant to run under a virtual display
// (tools/take_screenshots.sh starts one):
//
//   take_screenshots <repository folder> <output folder>
//
// writes <output folder>/mainmenu.png, map.png and level.png (level 3, the tree, half painted). The player,
// her settings and progress live in the per-user folder ($XDG_DATA_HOME), which the script points at a fresh
// temporary folder.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Startup.h"
#include "app/TRenderer.h"
#include "app/TSettings.h"
#include "app/platform/Clock.h"
#include "app/platform/TPlatform.h"
#include "app/DisplayState.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "game/TUserInfo.h"
#include "game/screens/GameServices.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TRoomWindow.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWindowBoxes.h"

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

// What the window shows, as RGBA rows (empty when it cannot be read).
std::vector<uint8_t> ReadWindow(int* width, int* height) {
  TRenderer* renderer = GetRenderer();
  std::vector<uint8_t> pixels;
  if (!renderer) return pixels;
  SDL_RenderClear(renderer->mRenderer);
  DrawApplication();
  SDL_GetRendererOutputSize(renderer->mRenderer, width, height);
  SDL_RenderSetScale(renderer->mRenderer, 1.0f, 1.0f);
  pixels.resize(static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4);
  if (SDL_RenderReadPixels(renderer->mRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), *width * 4) !=
      0)
    pixels.clear();
  SDL_RenderPresent(renderer->mRenderer);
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
  TRenderer* renderer = GetRenderer();
  if (!renderer) return false;
  SDL_RenderClear(renderer->mRenderer);
  DrawApplication();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer->mRenderer, &w, &h);
  SDL_RenderSetScale(renderer->mRenderer, 1.0f, 1.0f);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = shot && SDL_RenderReadPixels(renderer->mRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                         shot->pitch) == 0;
  if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
  SDL_FreeSurface(shot);
  SDL_RenderPresent(renderer->mRenderer);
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

  ShutdownApplication();
  return ok ? 0 : 1;
}

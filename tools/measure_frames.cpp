// measure_frames: runs the game on the sample data on the real clock, as a player reaches a screen,
// and measures what its frames cost there. Meant to run under a virtual display
// (tools/measure_frames.sh starts one and runs it once per screen and renderer):
//
//   measure_frames <repository folder> start|menu|map|level|paint|zoom|open <level> <seconds>
//   [screenshot.png]
//
// "start" measures the start-up as a player sees it, the logos left to run their course: from the
// process's start until the main menu is up and its fader done, and prints one line:
//
//   start=<s from the process's start until then> cpu=<s of CPU, every thread> main=<s, the main
//   thread> raster=<s, the rasteriser threads> peak=<peak resident memory, MiB>
//
// "menu" stays on the main menu; "level" goes on through "Play", the name dialog and the map to the
// level (1-based, in the order of "stages.xml": the map's first page, then its second) and leaves
// it idle, the pointer resting in a corner; "paint" drags the pointer, button held, over the
// cells of the first colour, back and forth, one step a frame; "zoom" zooms the picture in and out
// with the wheel, ten steps each way, and pans it with the right button held between the steps,
// one event a frame; "open" measures from the click on the level's box on the map until the level
// has shown for the given seconds; "map" from the click that names the player until the map (its
// thumbnails drawn) has shown for the given seconds. After a second for
// the screen to settle it measures for the given seconds and prints one line:
//
//   cpu=<% of a core, every thread of the process> main=<% the main thread> raster=<% the
//   renderer's rasteriser threads (Mesa's "llvmpipe-N")> drawn=<turns of the loop a second that
//   drew on the screen> presented=<presents a second> cpuframe=<ms of CPU per drawn frame>
//   worst=<longest turn of the loop, ms>/<the main thread's CPU time in it, ms: the rest is
//   waiting, for the renderer, the disk or the machine> first=<s from start to the first present>
//   peak=<peak resident memory, MiB> copies=<texture copies to the screen per drawn frame>
//   turned=<of them rotated or flipped> fills=<clears and filled rectangles per drawn frame>
//   screens=<pixels drawn per drawn frame, in screens> blended=<of them blended, in screens>
//   turns=<turns of the loop a second> part=<share of the drawn frames that drew only the part of
//   the screen that changed>
//
// The draw work is counted by wrapping SDL's draw calls at link time (tools/CMakeLists.txt), so it
// counts what any build of the game asks of SDL; draws into render targets (caches) are left out,
// but not those into the texture that keeps the screen's pixels (FrameSignature.h), whose copy to
// the window counts as one more; a draw under a clip counts the pixels inside it.
//
// "open" also writes each turn of the loop over 30 ms after the click to the error stream
// ("measure_frames: turn <ms>/<main thread's CPU ms>/<of it in the kernel, ms>"), so that every
// long turn is seen, not only the longest.
//
// With a screenshot name it also saves what the window shows at the end, to compare renderers or
// builds pixel by pixel.
//
// The player, her settings and progress live in the per-user folder ($XDG_DATA_HOME), which the
// script points at a fresh temporary folder.
#include <SDL.h>
#include <SDL_image.h>
#include <dirent.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/FrameLoop.h"
#include "app/FrameSignature.h"
#include "app/TRenderer.h"
#include "app/Startup.h"
#include "app/TSettings.h"
#include "app/platform/Clock.h"
#include "app/platform/TPlatform.h"
#include "game/TBoardMahjong.h"
#include "game/TPaintByNumberItem.h"
#include "game/TStageInfo.h"
#include "game/TUserInfo.h"
#include "game/screens/GameServices.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TRoomWindow.h"
#include "game/screens/TUserNameWindow.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyTutorialWindow.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWindowBoxes.h"
#include "shots/SavePng.h"

namespace {

using Clock = std::chrono::steady_clock;

const Clock::time_point gStart = Clock::now();
double gWorstMs = 0.0;
double gWorstCpuMs = 0.0;  // the main thread's CPU time in the longest frame
Clock::time_point gLastFrame = gStart;
long gFrames = 0;
long gDrawn = 0;  // turns of the loop that drew on the screen

double MsSince(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The part of the main thread's CPU time spent in the kernel (page faults, clearing fresh memory).
double ThreadSystemMs() {
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return 0.0;
  return static_cast<double>(usage.ru_stime.tv_sec) * 1000.0 +
         static_cast<double>(usage.ru_stime.tv_usec) / 1e3;
}

// ---- SDL's draw calls, counted (linked with --wrap) ----

struct TDrawWork {
  long copies = 0;
  long turned = 0;
  long fills = 0;
  double pixels = 0.0;   // in screens
  double blended = 0.0;  // in screens
  long presents = 0;
};

TDrawWork gWork;
bool gDrewThisTurn = false;
bool gFirstShown = false;
double gFirstSeconds = 0.0;
bool gTraceTurns = false;  // long turns to the error stream

}  // namespace

extern "C" {
int __real_SDL_RenderCopy(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*);
int __real_SDL_RenderCopyF(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*);
int __real_SDL_RenderCopyEx(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*, double,
                            const SDL_Point*, SDL_RendererFlip);
int __real_SDL_RenderCopyExF(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                             const SDL_FPoint*, SDL_RendererFlip);
int __real_SDL_RenderFillRect(SDL_Renderer*, const SDL_Rect*);
int __real_SDL_RenderClear(SDL_Renderer*);
void __real_SDL_RenderPresent(SDL_Renderer*);
int __real_SDL_UpdateWindowSurface(SDL_Window*);
int __real_SDL_UpdateWindowSurfaceRects(SDL_Window*, const SDL_Rect*, int);
}

namespace {

// The share of the screen a rectangle in the renderer's units covers, cut by the clip; null is
// the whole target.
double ScreensOf(SDL_Renderer* renderer, double x, double y, double w, double h, bool whole) {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return 0.0;
  if (whole) return 1.0;
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer, &sx, &sy);
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clip = {0, 0, 0, 0};
    SDL_RenderGetClipRect(renderer, &clip);
    const double left = std::max(x, static_cast<double>(clip.x));
    const double top = std::max(y, static_cast<double>(clip.y));
    const double right = std::min(x + w, static_cast<double>(clip.x) + clip.w);
    const double bottom = std::min(y + h, static_cast<double>(clip.y) + clip.h);
    w = std::max(0.0, right - left);
    h = std::max(0.0, bottom - top);
  }
  return w * sx * h * sy / (static_cast<double>(ow) * oh);
}

void CountCopy(SDL_Renderer* renderer, SDL_Texture* texture, double x, double y, double w, double h,
               bool whole, bool turned) {
  if (!IsScreenTarget(renderer)) return;
  gDrewThisTurn = true;
  ++gWork.copies;
  if (turned) ++gWork.turned;
  const double screens = ScreensOf(renderer, x, y, w, h, whole);
  gWork.pixels += screens;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  if (SDL_GetTextureBlendMode(texture, &blend) == 0 && blend != SDL_BLENDMODE_NONE) gWork.blended += screens;
}

void CountFill(SDL_Renderer* renderer, const SDL_Rect* rect) {
  if (!IsScreenTarget(renderer)) return;
  gDrewThisTurn = true;
  ++gWork.fills;
  const double screens = ScreensOf(renderer, rect ? rect->x : 0, rect ? rect->y : 0, rect ? rect->w : 0,
                                   rect ? rect->h : 0, !rect);
  gWork.pixels += screens;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  if (rect && SDL_GetRenderDrawBlendMode(renderer, &blend) == 0 && blend != SDL_BLENDMODE_NONE)
    gWork.blended += screens;
}

// A frame put on the screen; the first one's time is the first present's.
void CountPresent() {
  ++gWork.presents;
  if (!gFirstShown) {
    gFirstShown = true;
    gFirstSeconds = MsSince(gStart) / 1000.0;
  }
}

}  // namespace

extern "C" {
int __wrap_SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d) {
  CountCopy(r, t, d ? d->x : 0, d ? d->y : 0, d ? d->w : 0, d ? d->h : 0, !d, false);
  return __real_SDL_RenderCopy(r, t, s, d);
}
int __wrap_SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d) {
  CountCopy(r, t, d ? d->x : 0, d ? d->y : 0, d ? d->w : 0, d ? d->h : 0, !d, false);
  return __real_SDL_RenderCopyF(r, t, s, d);
}
int __wrap_SDL_RenderCopyEx(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_Rect* d, double a,
                            const SDL_Point* c, SDL_RendererFlip f) {
  CountCopy(r, t, d ? d->x : 0, d ? d->y : 0, d ? d->w : 0, d ? d->h : 0, !d, true);
  return __real_SDL_RenderCopyEx(r, t, s, d, a, c, f);
}
int __wrap_SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* s, const SDL_FRect* d, double a,
                             const SDL_FPoint* c, SDL_RendererFlip f) {
  CountCopy(r, t, d ? d->x : 0, d ? d->y : 0, d ? d->w : 0, d ? d->h : 0, !d, true);
  return __real_SDL_RenderCopyExF(r, t, s, d, a, c, f);
}
int __wrap_SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect) {
  CountFill(r, rect);
  return __real_SDL_RenderFillRect(r, rect);
}
int __wrap_SDL_RenderClear(SDL_Renderer* r) {
  CountFill(r, nullptr);
  return __real_SDL_RenderClear(r);
}
void __wrap_SDL_RenderPresent(SDL_Renderer* r) {
  __real_SDL_RenderPresent(r);
  CountPresent();
}
// On the window-surface path a frame reaches the screen by the window surface's update instead.
int __wrap_SDL_UpdateWindowSurface(SDL_Window* w) {
  const int result = __real_SDL_UpdateWindowSurface(w);
  CountPresent();
  return result;
}
int __wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* rects, int count) {
  const int result = __real_SDL_UpdateWindowSurfaceRects(w, rects, count);
  CountPresent();
  return result;
}
}

namespace {

// One frame of the game's own loop, timed.
void Frame() {
  const double cpuBefore = ThreadCpuMs();
  const double systemBefore = gTraceTurns ? ThreadSystemMs() : 0.0;
  gDrewThisTurn = false;
  RunFrameLoop();
  if (gDrewThisTurn) ++gDrawn;

  const double cpu = ThreadCpuMs() - cpuBefore;
  const Clock::time_point now = Clock::now();
  const double wall = std::chrono::duration<double, std::milli>(now - gLastFrame).count();
  if (gTraceTurns && wall > 30.0)
    std::fprintf(stderr, "measure_frames: turn %.1f/%.1f/%.1f\n", wall, cpu, ThreadSystemMs() - systemBefore);
  if (wall > gWorstMs) {
    gWorstMs = wall;
    gWorstCpuMs = cpu;
  }
  gLastFrame = now;
  ++gFrames;
}

bool FramesUntil(const std::function<bool()>& done, double seconds = 20.0) {
  const Clock::time_point start = Clock::now();
  while (MsSince(start) < seconds * 1000.0) {
    if (done()) return true;
    Frame();
    if (IsQuitRequested()) return false;
  }
  return done();
}

void FramesFor(double seconds) {
  FramesUntil([] { return false; }, seconds);
}

TMyWindowManager* Windows() { return TMyWindowManager::InstanceIfExists(); }

template <class T>
T* TopScreen() {
  TMyWindowManager* windows = Windows();
  if (!windows || windows->GetMainStack().empty() || windows->GetRunningFader()) return nullptr;
  return dynamic_cast<T*>(windows->GetMainStack().back());
}

template <class T>
T* TopDialog() {
  TMyWindowManager* windows = Windows();
  if (!windows || windows->GetModalList().empty()) return nullptr;
  return dynamic_cast<T*>(windows->GetModalList().back());
}

SDL_Event PointerEvent(Uint32 type, int x, int y) {
  const TDisplayState& d = GetDisplayState();
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  const int px = static_cast<int>((static_cast<float>(x + d.mDrawOffsetX) + 0.5f) * d.mScaleX);
  const int py = static_cast<int>((static_cast<float>(y + d.mDrawOffsetY) + 0.5f) * d.mScaleY);
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = px;
    e.motion.y = py;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = px;
    e.button.y = py;
  }
  return e;
}

void ClickAt(int x, int y) {
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e = PointerEvent(type, x, y);
    SDL_PushEvent(&e);
  }
  Frame();
  Frame();
}

void Click(TMyWindow* widget) {
  if (!widget) return;
  int x = 0, y = 0;
  widget->GetAbsolutePosition(&x, &y);
  ClickAt(x + widget->GetWidth() / 2, y + widget->GetHeight() / 2);
}

// The pointer rests in a corner where it covers nothing.
void Rest() {
  SDL_Event e = PointerEvent(SDL_MOUSEMOTION, 1, 1);
  SDL_PushEvent(&e);
}

// CPU seconds of the process's threads so far: all of them, the main thread, and the
// rasteriser threads of Mesa's software OpenGL.
struct TCpu {
  double all = 0.0;
  double main = 0.0;
  double raster = 0.0;
};

double TaskCpuSeconds(const std::string& stat) {
  std::ifstream in(stat);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // Fields 3.. follow the name; user time is field 14, system time 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) system = std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TCpu CpuNow() {
  TCpu cpu;
  cpu.all = TaskCpuSeconds("/proc/self/stat");
  const std::string self = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    const std::string tid = entry.path().filename().string();
    std::ifstream commFile(entry.path() / "comm");
    std::string comm;
    std::getline(commFile, comm);
    const double seconds = TaskCpuSeconds((entry.path() / "stat").string());
    if (tid == self)
      cpu.main += seconds;
    else if (comm.rfind("llvmpipe", 0) == 0)
      cpu.raster += seconds;
  }
  return cpu;
}

// The pointer, button held, over the cells of the first colour and back, one step a frame.
void PaintFor(double seconds) {
  TBoardMahjong* board = PeekBoard();
  std::vector<std::pair<int, int>> path;
  if (board) {
    TPaintByNumber& picture = board->mPicture;
    const float unit = picture.mZoom * static_cast<float>(picture.mCellSize);
    for (auto& row : picture.mRows)
      for (TPaintByNumberItem* cell : row)
        if (cell->IsVisible() && cell->mRightColour == 0)
          path.emplace_back(
              picture.mOriginX + static_cast<int>((static_cast<float>(cell->mColumn) + 0.5f) * unit),
              picture.mOriginY + static_cast<int>((static_cast<float>(cell->mRow) + 0.5f) * unit));
  }
  if (path.empty()) return FramesFor(seconds);
  SDL_Event press = PointerEvent(SDL_MOUSEBUTTONDOWN, path[0].first, path[0].second);
  SDL_PushEvent(&press);
  const Clock::time_point start = Clock::now();
  size_t step = 0;
  while (MsSince(start) < seconds * 1000.0 && !IsQuitRequested()) {
    const size_t n = path.size();
    const size_t at = (step / n) % 2 == 0 ? step % n : n - 1 - step % n;
    SDL_Event move =
        PointerEvent(SDL_MOUSEMOTION, path[at].first + static_cast<int>(step % 3), path[at].second + 1);
    move.motion.state = SDL_BUTTON_LMASK;
    SDL_PushEvent(&move);
    Frame();
    ++step;
  }
  SDL_Event release = PointerEvent(SDL_MOUSEBUTTONUP, path[0].first, path[0].second);
  SDL_PushEvent(&release);
  Frame();
}

// The wheel over the middle of the picture, ten steps in and ten out, and between the steps the
// pointer, right button held, moving the picture around a small circle: one event a frame.
void ZoomAndPanFor(double seconds) {
  TBoardMahjong* board = PeekBoard();
  if (!board) return FramesFor(seconds);
  const TPaintRect& view = board->mPicture.mViewRect;
  const int x = view.x + view.w / 2, y = view.y + view.h / 2;
  SDL_Event press = PointerEvent(SDL_MOUSEBUTTONDOWN, x, y);
  press.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&press);
  const Clock::time_point start = Clock::now();
  const int offsets[4][2] = {{40, 0}, {40, 40}, {0, 40}, {0, 0}};
  for (long step = 0; MsSince(start) < seconds * 1000.0 && !IsQuitRequested(); ++step) {
    SDL_Event event;
    SDL_zero(event);
    if (step % 2 == 0) {
      event.type = SDL_MOUSEWHEEL;
      event.wheel.y = (step / 20) % 2 == 0 ? 1 : -1;
    } else {
      const int* at = offsets[(step / 2) % 4];
      event = PointerEvent(SDL_MOUSEMOTION, x + at[0], y + at[1]);
      event.motion.state = SDL_BUTTON_RMASK;
    }
    SDL_PushEvent(&event);
    Frame();
  }
  SDL_Event release = PointerEvent(SDL_MOUSEBUTTONUP, x, y);
  release.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&release);
  Frame();
}

// Seconds since the process started (the kernel's start time of the process against the
// system's uptime), so that the time before main counts too.
double ProcessSeconds() {
  std::ifstream statFile("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  std::ifstream uptimeFile("/proc/uptime");
  double uptime = 0.0;
  uptimeFile >> uptime;
  if (close == std::string::npos || !(uptime > 0.0)) return MsSince(gStart) / 1000.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long started = 0;
  // Field 22 is the start time, in clock ticks after boot.
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) started = std::strtoull(field.c_str(), nullptr, 10);
  return uptime - static_cast<double>(started) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double PeakMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0.0;
}

// Resident memory now and at its peak, on the error stream, at each step of the way.
void Step(const char* what) {
  std::ifstream in("/proc/self/status");
  std::string line, rss, hwm;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) rss = line.substr(6);
    if (line.rfind("VmHWM:", 0) == 0) hwm = line.substr(6);
  }
  std::fprintf(stderr, "measure_frames: %-12s rss %s peak %s\n", what, rss.c_str(), hwm.c_str());
}

// Draws a frame and saves what the window shows.
bool Capture(const std::string& path) {
  TRenderer* renderer = GetRenderer();
  if (!renderer) return false;
  SDL_RenderClear(renderer->mRenderer);
  DrawApplication();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer->mRenderer, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = shot && SDL_RenderReadPixels(renderer->mRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                         shot->pitch) == 0;
  if (ok) ok = shots::SavePng(shot, path);
  SDL_FreeSurface(shot);
  SDL_RenderPresent(renderer->mRenderer);
  return ok;
}

bool Fail(const char* what) {
  std::fprintf(stderr, "measure_frames: %s\n", what);
  ShutdownApplication();
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(
        stderr,
        "usage: measure_frames <repository folder> start|menu|map|level|paint|zoom|open <level> <seconds> "
        "[screenshot.png]\n");
    return 2;
  }
  const std::string screen = argv[2];
  const int level = std::atoi(argv[3]);
  const double seconds = std::atof(argv[4]);
  const std::string screenshot = argc == 6 ? std::filesystem::absolute(argv[5]).string() : std::string();
  std::filesystem::current_path(argv[1]);

  RegisterGameServices();
  TPlatform* platform = GetPlatform();
  platform->mGameName = "Vendira2";
  platform->mMakerName = "Norwend";
  platform->CreateUserFolders();
  LoadTerms();
  if (StartEngine() != 0) {
    std::fprintf(stderr, "the game did not start: %s\n", SDL_GetError());
    return 1;
  }
  SetLastTick(GetTicks());
  while (!gFirstShown && MsSince(gStart) < 20000.0) Frame();
  Step("first frame");

  if (screen == "start") {
    // The logos run their course; the main menu settles once its fader is done.
    if (!FramesUntil([] { return TopScreen<TMainMenu>() != nullptr; }, 60.0))
      return Fail("no main menu") ? 0 : 1;
    // The process's CPU from its start (the kernel counts it from the exec).
    const TCpu cpu = CpuNow();
    std::printf("start=%.2f cpu=%.2f main=%.2f raster=%.2f peak=%.0f\n", ProcessSeconds(), cpu.all, cpu.main,
                cpu.raster, PeakMiB());
    ShutdownApplication();
    return 0;
  }

  // The logos, skipped with a click, then the main menu.
  FramesFor(0.3);
  ClickAt(683, 384);
  TMainMenu* menu = nullptr;
  if (!FramesUntil([&menu] { return (menu = TopScreen<TMainMenu>()) != nullptr; }))
    return Fail("no main menu") ? 0 : 1;
  Rest();
  Step("main menu");
  const bool inLevel = screen == "level" || screen == "paint" || screen == "zoom" || screen == "open";
  if (inLevel || screen == "map") {
    // "Play" without a player: the name dialog, its default name taken.
    Click(menu->mPlay);
    TUserNameWindow* names = nullptr;
    if (!FramesUntil([&names] { return (names = TopDialog<TUserNameWindow>()) != nullptr; }))
      return Fail("no name dialog") ? 0 : 1;
    FramesFor(1.0);
    gWorstMs = gWorstCpuMs = 0.0;
    gTraceTurns = screen == "map";
    Click(names->FindChildById(1));
    TMapWindow* map = nullptr;
    if (!FramesUntil([&map] { return (map = TopScreen<TMapWindow>()) != nullptr; }))
      return Fail("no map") ? 0 : 1;
    if (screen == "map") {
      FramesFor(seconds);
      std::printf("worst=%.1f/%.1f peak=%.0f\n", gWorstMs, gWorstCpuMs, PeakMiB());
      ShutdownApplication();
      return 0;
    }
    FramesFor(1.0);
    Step("map");
    // Every tip seen, so that nothing covers the level.
    for (TUIBaseBox* box : InterfaceUIInfo.mBoxes)
      if (dynamic_cast<TUITutorial*>(box)) GetUserInfo()->AddFlag("IHelpShown", box->mName);
    for (int round = 0; round < 5; ++round) {
      TMyTutorialWindow* tip = TMyTutorialWindow::InstanceIfExists();
      if (!tip || tip->mDone) break;
      ClickAt(5, 5);
      FramesFor(0.5);
    }
    Rest();
    FramesFor(1.0);
    // From the click on the level's box: the measure of "open".
    gWorstMs = gWorstCpuMs = 0.0;
    gTraceTurns = screen == "open";
    TMapGroup* boxes = map->mPageSet.CurrentGroup();
    const int onFirstPage = boxes ? static_cast<int>(boxes->size()) : 0;
    if (level >= 1 && level <= onFirstPage) {
      TMapBoard& box = *(*boxes)[level - 1];
      ClickAt(box.x + box.w / 2, box.y + box.h / 2);
    } else {
      // A later page or the other mode: opened as the map opens a level, without the stages
      // before it played through.
      int index = level - 1;
      bool found = false;
      for (int usual = 0; usual < 2 && !found; ++usual) {
        const std::vector<TStageInfo*>& stages = GetStageTable(usual);
        for (size_t stage = 0; stage < stages.size() && !found; ++stage) {
          const int count = static_cast<int>(stages[stage]->mLevels.size());
          if (index >= count) {
            index -= count;
            continue;
          }
          TUserInfo* profile = GetUserInfo();
          profile->mPlayMode = usual;
          TModeProgress& record = profile->GetCurrentModeRecord();
          record.mStage = static_cast<int>(stage);
          record.mLevel = index;
          found = true;
        }
      }
      if (!found) return Fail("no such level") ? 0 : 1;
      Windows()->ShowWindow(new TRoomWindow(), true, 1);
    }
    Rest();
    // A big picture's level may take many seconds to open on a loaded machine.
    if (!FramesUntil([] { return TopScreen<TRoomWindow>() != nullptr; }, 120.0))
      return Fail("no level") ? 0 : 1;
  }

  long framesBefore = gFrames;
  long drawnBefore = gDrawn;
  TDrawWork workBefore = gWork;
  uint64_t partBefore = GetFramesDrawnInPart(), loopDrawnBefore = GetFramesDrawn();
  TCpu cpuBefore = CpuNow();
  Clock::time_point from = Clock::now();
  if (screen == "open") {
    FramesFor(seconds);
  } else {
    FramesFor(1.0);
    Step(screen.c_str());
    gWorstMs = 0.0;
    framesBefore = gFrames;
    drawnBefore = gDrawn;
    workBefore = gWork;
    partBefore = GetFramesDrawnInPart();
    loopDrawnBefore = GetFramesDrawn();
    cpuBefore = CpuNow();
    from = Clock::now();
    if (screen == "paint")
      PaintFor(seconds);
    else if (screen == "zoom")
      ZoomAndPanFor(seconds);
    else
      FramesFor(seconds);
  }
  const double elapsed = MsSince(from) / 1000.0;
  const TCpu cpuAfter = CpuNow();
  const double drawn = static_cast<double>(gDrawn - drawnBefore);
  const double perFrame = drawn > 0.0 ? 1.0 / drawn : 0.0;
  std::printf(
      "cpu=%.0f main=%.0f raster=%.0f drawn=%.1f presented=%.1f cpuframe=%.1f worst=%.1f/%.1f "
      "first=%.2f peak=%.0f copies=%.0f turned=%.0f fills=%.1f screens=%.2f blended=%.2f turns=%.0f "
      "part=%.2f\n",
      (cpuAfter.all - cpuBefore.all) / elapsed * 100.0, (cpuAfter.main - cpuBefore.main) / elapsed * 100.0,
      (cpuAfter.raster - cpuBefore.raster) / elapsed * 100.0, drawn / elapsed,
      static_cast<double>(gWork.presents - workBefore.presents) / elapsed,
      drawn > 0.0 ? (cpuAfter.all - cpuBefore.all) * 1000.0 / drawn : 0.0, gWorstMs, gWorstCpuMs,
      gFirstSeconds, PeakMiB(), static_cast<double>(gWork.copies - workBefore.copies) * perFrame,
      static_cast<double>(gWork.turned - workBefore.turned) * perFrame,
      static_cast<double>(gWork.fills - workBefore.fills) * perFrame,
      (gWork.pixels - workBefore.pixels) * perFrame, (gWork.blended - workBefore.blended) * perFrame,
      static_cast<double>(gFrames - framesBefore) / elapsed,
      GetFramesDrawn() > loopDrawnBefore ? static_cast<double>(GetFramesDrawnInPart() - partBefore) /
                                               static_cast<double>(GetFramesDrawn() - loopDrawnBefore)
                                         : 0.0);
  if (!screenshot.empty() && !Capture(screenshot)) std::fprintf(stderr, "measure_frames: no screenshot\n");
  ShutdownApplication();
  return 0;
}

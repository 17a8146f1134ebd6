// measure_frames: runs the game on the sample data on the real clock, as a player reaches a screen,
// and measures what its frames cost there. Meant to run under a virtual display
// (tools/measure_frames.sh starts one and runs it once per screen and renderer):
//
//   measure_frames <repository folder> menu|level <level> <seconds> [screenshot.png]
//
// "menu" stays on the main menu; "level" goes on through "Play", the name dialog and the map to the
// level (1-based, in the order of "stages.xml": the map's first page, then its second). After a
// second for the screen to settle it measures for the given seconds and prints one line:
//
//   cpu=<% of a core, every thread of the process> fps=<frames a second> worst=<longest frame, ms>
//   first=<s from start to the first frame> mapstall=<longest frame while the map opened, ms>/<the
//   main thread's CPU time in that frame, ms: the rest is waiting, for the disk or the machine>
//   peak=<peak resident memory, MiB>
//
// With a screenshot name it also saves what the window shows at the end, to compare renderers or
// builds pixel by pixel.
//
// The player, her settings and progress live in the per-user folder ($XDG_DATA_HOME), which the
// script points at a fresh temporary folder.
#include <SDL.h>
#include <SDL_image.h>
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
#include "app/TRenderer.h"
#include "app/Startup.h"
#include "app/TSettings.h"
#include "app/platform/Clock.h"
#include "app/platform/TPlatform.h"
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

namespace {

using Clock = std::chrono::steady_clock;

const Clock::time_point gStart = Clock::now();
double gWorstMs = 0.0;
double gWorstCpuMs = 0.0;  // the main thread's CPU time in the longest frame
Clock::time_point gLastFrame = gStart;
long gFrames = 0;

double MsSince(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One frame of the game's own loop, timed.
void Frame() {
  const double cpuBefore = ThreadCpuMs();
  RunFrameLoop();
  const double cpu = ThreadCpuMs() - cpuBefore;
  const Clock::time_point now = Clock::now();
  const double wall = std::chrono::duration<double, std::milli>(now - gLastFrame).count();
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

double CpuSeconds() {
  std::ifstream in("/proc/self/stat");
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
  if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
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
    std::fprintf(stderr,
                 "usage: measure_frames <repository folder> menu|level <level> <seconds> [screenshot.png]\n");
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
  Frame();
  const double first = MsSince(gStart) / 1000.0;
  Step("first frame");

  // The logos, skipped with a click, then the main menu.
  FramesFor(0.3);
  ClickAt(683, 384);
  TMainMenu* menu = nullptr;
  if (!FramesUntil([&menu] { return (menu = TopScreen<TMainMenu>()) != nullptr; }))
    return Fail("no main menu") ? 0 : 1;
  Rest();
  Step("main menu");
  double mapStall = 0.0;
  double mapStallCpu = 0.0;
  if (screen == "level") {
    // "Play" without a player: the name dialog, its default name taken.
    Click(menu->mPlay);
    TUserNameWindow* names = nullptr;
    if (!FramesUntil([&names] { return (names = TopDialog<TUserNameWindow>()) != nullptr; }))
      return Fail("no name dialog") ? 0 : 1;
    FramesFor(1.0);
    Click(names->FindChildById(1));
    gWorstMs = gWorstCpuMs = 0.0;
    TMapWindow* map = nullptr;
    if (!FramesUntil([&map] { return (map = TopScreen<TMapWindow>()) != nullptr; }))
      return Fail("no map") ? 0 : 1;
    FramesFor(1.0);
    mapStall = gWorstMs;
    mapStallCpu = gWorstCpuMs;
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
    if (!FramesUntil([] { return TopScreen<TRoomWindow>() != nullptr; })) return Fail("no level") ? 0 : 1;
  }

  FramesFor(1.0);
  Step(screen.c_str());
  gWorstMs = 0.0;
  const long framesBefore = gFrames;
  const double cpuBefore = CpuSeconds();
  const Clock::time_point from = Clock::now();
  FramesFor(seconds);
  const double elapsed = MsSince(from) / 1000.0;
  const double cpu = (CpuSeconds() - cpuBefore) / elapsed * 100.0;
  const double fps = static_cast<double>(gFrames - framesBefore) / elapsed;
  std::printf("cpu=%.0f fps=%.1f worst=%.1f first=%.2f mapstall=%.1f/%.1f peak=%.0f\n", cpu, fps, gWorstMs,
              first, mapStall, mapStallCpu, PeakMiB());
  if (!screenshot.empty() && !Capture(screenshot)) std::fprintf(stderr, "measure_frames: no screenshot\n");
  ShutdownApplication();
  return 0;
}

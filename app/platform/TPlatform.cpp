#include "app/platform/TPlatform.h"

#include <SDL.h>

#include "app/platform/Clock.h"
#include "app/platform/DataName.h"
#include "app/platform/TLog.h"
#include "app/platform/SystemPointer.h"
#include "app/platform/SystemCalls.h"

namespace {
TPlatform* gPlatform = nullptr;
bool gPlatformDeleted = false;

const TCursorCalls kSdlCursorCalls = {SDL_CreateColorCursor, SDL_SetCursor, SDL_FreeCursor};
const TCursorCalls* gCursorCalls = &kSdlCursorCalls;

int SdlSetFullscreen(SDL_Window* window, uint32_t flags) { return SDL_SetWindowFullscreen(window, flags); }
const TWindowCalls kSdlWindowCalls = {SdlSetFullscreen, QuerySystemPointer, SDL_WarpMouseGlobal};
const TWindowCalls* gWindowCalls = &kSdlWindowCalls;
}  // namespace

void SetCursorCalls(const TCursorCalls* calls) { gCursorCalls = calls ? calls : &kSdlCursorCalls; }
void SetWindowCalls(const TWindowCalls* calls) { gWindowCalls = calls ? calls : &kSdlWindowCalls; }

TPlatform::TPlatform() {
  gPlatform = this;
  // Before anything is written (the log, a save): a file-size limit never ends the game.
  sys::KeepRunningAtFileSizeLimit();
}

TPlatform::~TPlatform() {
  if (mColorCursor) gCursorCalls->release(mColorCursor);
  if (gPlatform == this) gPlatform = nullptr;
}

TPlatform* GetPlatform() {
  if (!gPlatform && !gPlatformDeleted) new TPlatform();
  return gPlatform;
}

void DeletePlatform(bool permanently) {
  delete gPlatform;
  gPlatform = nullptr;
  gPlatformDeleted = permanently;
}

void TPlatform::SetCurrentDirToExe() {
  std::string folder = sys::GetProgramFolder();
  if (folder.empty()) return;
  sys::ChangeDirectory(folder);
  mProgramFolder = folder;
}

std::string TPlatform::GetAppDataFolder() const { return sys::GetDataHome(); }

std::string TPlatform::GetMakerFolder() const {
  std::string appData = GetAppDataFolder();
  if (appData.empty()) return std::string();
  return appData + "/" + mMakerName;
}

std::string TPlatform::GetUserFolder() const {
  std::string maker = GetMakerFolder();
  if (maker.empty()) return std::string();
  return maker + "/" + mGameName;
}

void TPlatform::CreateUserFolders() const {
  std::string appData = GetAppDataFolder();
  if (appData.empty()) return;
  // The data root itself may not exist yet on a fresh account.
  for (size_t i = 1; i <= appData.size(); ++i) {
    if (i == appData.size() || appData[i] == '/') sys::MakeDirectory(appData.substr(0, i));
  }
  sys::MakeDirectory(GetMakerFolder());
  sys::MakeDirectory(GetUserFolder());
}

bool TPlatform::CreateUserSubFolder(const std::string& name) const {
  CreateUserFolders();
  std::string user = GetUserFolder();
  if (user.empty() || !IsSafeDataName(name)) return false;
  return sys::MakeDirectory(user + "/" + name);
}

void TPlatform::GetDisplayModes(TDisplayModeSet& modes) const {
  int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) == 0) AddDisplayMode(modes, mode.w, mode.h, mode.format);
  }
}

void TPlatform::ApplyDisplayMode(int width, int height, bool fullscreen) {
  // Without a window every call below fails (SDL checks its window) and says so in the log.
  int pointerX = 0, pointerY = 0;
  const bool pointerKnown = GetPointerOnDesktop(&pointerX, &pointerY);
  SDL_ClearError();
  SDL_DisplayMode mode = {SDL_PIXELFORMAT_RGB888, width, height, 0, nullptr};
  if (SDL_SetWindowDisplayMode(mWindow, &mode) != 0)
    GetLog()->Print("ERROR SET DISPLAY MODE: %s", SDL_GetError());
  if (fullscreen) {
    // Without a window manager nobody acts on a full-screen request: the window would stay as
    // large and where it was, while SDL reports it full screen. Placed over the display first,
    // the window covers it whether the request is honoured or not.
    if ((SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) == 0) {
      const int display = SDL_GetWindowDisplayIndex(mWindow);
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
        SDL_SetWindowPosition(mWindow, bounds.x, bounds.y);
        SDL_SetWindowSize(mWindow, bounds.w, bounds.h);
      }
    }
    // Desktop full screen: the real size is the desktop's, so no mode switch is needed.
    if (gWindowCalls->setFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      GetLog()->Print("Error SDL_SetWindowFullscreen");
  } else {
    uint32_t start = GetTicks();
    if (gWindowCalls->setFullscreen(mWindow, 0) != 0) GetLog()->Print("Error SDL_SetWindowFullscreen");
    GetLog()->Print("END SDL_SetWindowFullscreen = %d", static_cast<int>(GetTicks() - start));
    GetLog()->Print("SDL_SetWindowSize  w = %d   h= %d ", width, height);
    // The error text is cleared once, before the mode is set: a failed mode or full-screen
    // call is told by the "ERROR: " line too.
    SDL_SetWindowSize(mWindow, width, height);
    const char* error = SDL_GetError();
    if (error && *error) GetLog()->Print("ERROR: %s", error);
  }
  SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  int newW = 0;
  int newH = 0;
  SDL_GetWindowSize(mWindow, &newW, &newH);
  GetLog()->Print("set window size: w=%d h=%d  neww=%d newh=%d", width, height, newW, newH);
  // SDL puts the pointer back at its old place relative to the window after a full-screen
  // switch; the window has moved, so the pointer would jump. It goes back where the player left
  // it.
  int nowX = 0, nowY = 0;
  if (pointerKnown && GetPointerOnDesktop(&nowX, &nowY) && (nowX != pointerX || nowY != pointerY))
    gWindowCalls->warpPointer(pointerX, pointerY);
}

bool TPlatform::GetDrawableSize(int* width, int* height) const {
  *width = *height = 0;
  if (!mWindow) return false;
  SDL_Renderer* renderer = SDL_GetRenderer(mWindow);
  if (!renderer || SDL_GetRendererOutputSize(renderer, width, height) != 0)
    SDL_GetWindowSize(mWindow, width, height);
  return *width > 0 && *height > 0;
}

bool TPlatform::GetPointerInWindow(int* x, int* y) const {
  *x = *y = 0;
  if (!mWindow) return false;
  if (gWindowCalls->pointer(mWindow, x, y, nullptr, nullptr)) return true;
  SDL_GetMouseState(x, y);
  return SDL_GetMouseFocus() == mWindow;
}

bool TPlatform::GetPointerOnDesktop(int* x, int* y) const {
  *x = *y = 0;
  return mWindow && gWindowCalls->pointer(mWindow, nullptr, nullptr, x, y);
}

void TPlatform::ReportPointer() const {
  int x = 0, y = 0;
  if (GetPointerOnDesktop(&x, &y)) gWindowCalls->warpPointer(x, y);
}

bool TPlatform::OpenUrl(const std::string& url) const {
  if (sys::OpenLink(url)) return true;
  GetLog()->Print("refused to open link %s", url.c_str());
  return false;
}

void TPlatform::SetColorCursor(SDL_Surface* image, int hotX, int hotY) {
  SDL_Cursor* cursor = image ? gCursorCalls->createColor(image, hotX, hotY) : nullptr;
  // Setting no cursor keeps (and redraws) the one on screen, so it must stay alive.
  gCursorCalls->set(cursor);
  if (!cursor) return;
  // The previous cursor is no longer shown; free it so cursor changes do not leak.
  if (mColorCursor && mColorCursor != cursor) gCursorCalls->release(mColorCursor);
  mColorCursor = cursor;
}

std::string TPlatform::GetLanguageCode() const {
  std::string code = mLanguage.substr(0, mLanguage.find('_'));
  return code.substr(0, 3);
}

#include "app/FrameLoop.h"

#include <algorithm>
#include <vector>

#include "app/DisplayState.h"
#include "app/EngineServices.h"
#include "app/FramePacer.h"
#include "app/FrameSignature.h"
#include "app/TGameApp.h"
#include "app/platform/TLog.h"
#include "app/TMyMessage.h"
#include "app/TRenderer.h"
#include "app/TSettings.h"
#include "app/Utf16.h"
#include "app/platform/Clock.h"
#include "app/platform/KeepAwake.h"
#include "app/platform/TPlatform.h"

namespace {

// The pause window's id.
const int kPauseWindowId = 304;

bool gQuit = false;
uint32_t gLastTick = 0;
int gRememberedMod = 0;
bool gMinimized = false;
// The size a resize was last corrected from: a window manager that insists on its size
// gets one correction, not an endless exchange of resizes.
int gCorrectedFromW = -1;
int gCorrectedFromH = -1;
SDL_Window* gWindow = nullptr;
TFramePacer gPacer;
uint64_t gFrameWaitTotalUs = 0;
// The signature of the frame on screen (FrameSignature.h), and how many turns in a row drew a
// frame that differed from the one before it.
uint64_t gShownSignature = 0;
bool gShownValid = false;
int gChangedStreak = 0;
uint64_t gFramesDrawn = 0;
uint64_t gFramesSkipped = 0;
uint64_t gIdleWaitTotalUs = 0;
// The draws the screen texture shows (FrameSignature.h), the mapping they were drawn under, and
// whether frames may draw only what changed.
std::vector<TScreenDraw> gShownDraws;
// The records of the turn's dry walk, kept from turn to turn so that collecting them allocates
// nothing.
std::vector<TScreenDraw> gWalkedDraws;
uint64_t gShownScreen = 0;
bool gPartialRedraw = true;
uint64_t gFramesInPart = 0;
uint64_t gPixelsDrawn = 0;
// Past this share of the screen, a frame draws all of it: clipping every draw costs more than
// the few pixels it saves.
const double kMostRedrawnShare = 0.6;

bool SettingsFullscreen() {
  TSettings* settings = GetSettings();
  return settings ? settings->IsFullscreen() : IsWindowFullscreen();
}

void HandleWindowEvent(const SDL_WindowEvent& window) {
  const TDisplayState& d = GetDisplayState();
  switch (window.event) {
    case SDL_WINDOWEVENT_EXPOSED: {
      TRenderer* renderer = GetRenderer();
      const bool direct3d = renderer && renderer->mIsDirect3D;
      // SDL checks the window it is given: without one the two calls do nothing.
      if (gMinimized && !SettingsFullscreen() && !direct3d) {
        SDL_RestoreWindow(gWindow);
        SDL_MaximizeWindow(gWindow);
        gMinimized = false;
        GetLog()->Print("SDL_RestoreWindow");
        GetLog()->Print("Window %d exposed", static_cast<int>(window.windowID));
      }
      break;
    }
    case SDL_WINDOWEVENT_RESIZED:
      if (SettingsFullscreen()) break;
      GetLog()->Print("Window %d moved to %d,%d", static_cast<int>(window.windowID), window.data1,
                      window.data2);
      if (window.data1 == d.mWindowedResolutionWidth && window.data2 == d.mWindowedResolutionHeight) {
        gCorrectedFromW = gCorrectedFromH = -1;  // the correction took; the next change is new
      } else if (window.data1 == gCorrectedFromW && window.data2 == gCorrectedFromH) {
        break;
      } else {
        gCorrectedFromW = window.data1;
        gCorrectedFromH = window.data2;
      }
      // Every other resize is answered in full, the windowed size included: the size is set
      // again, the outcome logged and the window centred.
      if (gWindow) SDL_SetWindowSize(gWindow, d.mWindowedResolutionWidth, d.mWindowedResolutionHeight);
      GetLog()->Print("ERROR: %s", SDL_GetError());
      if (gWindow) SDL_SetWindowPosition(gWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // Whoever changed the size (the game, a window manager, the player), drawing and the
      // pointer follow the size the window really has.
      FollowDrawableSize(GetScreenWidth(), GetScreenHeight());
      SyncPointerToWindow();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      gMinimized = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      GetLog()->Print("SDL_WINDOWEVENT_RESTORED");
      break;
    default:
      break;
  }
}

// The undo character (Ctrl+Z as a typed character); the edit field undoes on it.
const int32_t kUndoCharacter = 26;

// Ctrl+Z without Alt (Ctrl+Alt is AltGr on some keyboards, which types characters).
bool IsUndoKey(const SDL_Keysym& key) {
  return key.sym == SDLK_z && (key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0;
}

int DisplayRefreshRate() {
  SDL_DisplayMode mode;
  const int display = gWindow ? SDL_GetWindowDisplayIndex(gWindow) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return TFramePacer::kDefaultRefreshHz;
}

// Waits out the rest of a frame whose present returned early. Under the manual clock, time is
// the test's: it never waits.
void PaceFrame() {
  if (IsManualClock()) return;
  const uint64_t wait = gPacer.WaitAfterFrame(GetMicroTicks(), DisplayRefreshRate());
  if (wait == 0) return;
  SleepMicroseconds(wait);
  gFrameWaitTotalUs += wait;
}

// What the screen shows besides the windows' draws: the window's mode and size, the drawable's
// size and the design-to-window mapping.
void SignScreen(SDL_Renderer* renderer) {
  const uint32_t flags = gWindow
                             ? SDL_GetWindowFlags(gWindow) &
                                   (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_SHOWN |
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)
                             : 0;
  int size[4] = {0, 0, 0, 0};
  if (gWindow) SDL_GetWindowSize(gWindow, &size[0], &size[1]);
  SDL_GetRendererOutputSize(renderer, &size[2], &size[3]);
  const TDisplayState& d = GetDisplayState();
  const float scale[2] = {d.mScaleX, d.mScaleY};
  const int offset[2] = {d.mDrawOffsetX, d.mDrawOffsetY};
  SignFrameValue(flags);
  SignFrameValue(size);
  SignFrameValue(scale);
  SignFrameValue(offset);
}

// Nothing to draw: sleeps until input comes or the next update is due (a refresh period).
// Under the manual clock, time is the test's: it never waits.
void IdleWait() {
  if (IsManualClock()) return;
  const int period = std::max(1, 1000 / std::max(1, DisplayRefreshRate()));
  const uint64_t from = GetMicroTicks();
  SDL_WaitEventTimeout(nullptr, period);
  gIdleWaitTotalUs += GetMicroTicks() - from;
}

// The window-sized texture that keeps the screen's pixels, made anew (fresh) when there is none
// or the window's size changed; null when the renderer cannot make one.
SDL_Texture* ScreenTexture(TRenderer* renderer, bool* fresh) {
  *fresh = false;
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer->mRenderer, &width, &height) != 0 || width <= 0 || height <= 0)
    return nullptr;
  SDL_Texture*& texture = renderer->mScreenTexture;
  if (texture) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0 && w == width && h == height) return texture;
    SDL_DestroyTexture(texture);
  }
  *fresh = true;
  texture = SDL_CreateTexture(renderer->mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width,
                              height);
  if (texture) {
    // Put on the window pixel for pixel, replacing what was there.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  }
  return texture;
}

// On the window-surface path: whether the window's surface holds the last frame drawn (SDL makes
// a new one when the window's size changes), remembering the one this frame draws into.
bool WindowSurfaceHoldsLastFrame(TRenderer* renderer) {
  SDL_Window* window = SDL_RenderGetWindow(renderer->mRenderer);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  const int w = surface ? surface->w : 0;
  const int h = surface ? surface->h : 0;
  const bool holds = surface && surface == renderer->mDrawnSurface && w == renderer->mDrawnSurfaceW &&
                     h == renderer->mDrawnSurfaceH;
  renderer->mDrawnSurface = surface;
  renderer->mDrawnSurfaceW = w;
  renderer->mDrawnSurfaceH = h;
  return holds;
}

int UpdateWindowSurfaceThroughSdl(SDL_Window* window, const SDL_Rect* rects, int count) {
  return count > 0 ? SDL_UpdateWindowSurfaceRects(window, rects, count) : SDL_UpdateWindowSurface(window);
}
TWindowSurfaceUpdate gWindowSurfaceUpdate = &UpdateWindowSurfaceThroughSdl;
bool gSurfaceUpdateFailureLogged = false;

// Puts the frame drawn into the window's surface on the screen: only the rectangles drawn again
// (none: all of it).
void ShowWindowSurface(SDL_Renderer* renderer, const std::vector<SDL_Rect>& areas) {
  SDL_RenderFlush(renderer);
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  if (!window) return;
  if (gWindowSurfaceUpdate(window, areas.empty() ? nullptr : areas.data(), static_cast<int>(areas.size())) ==
      0)
    return;
  // Nothing of this frame reached the screen, and the frames after it hand on only what they
  // draw again: what this one changed would never be shown. The next frame is put on the screen
  // whole.
  if (!gSurfaceUpdateFailureLogged)
    GetLog()->Print("the window's surface did not reach the screen: %s", SDL_GetError());
  gSurfaceUpdateFailureLogged = true;
  MarkScreenDirty();
}

// The parts of the screen drawn again start as the frame's clear leaves them.
void ClearRedrawAreas(SDL_Renderer* renderer, const std::vector<SDL_Rect>& areas) {
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer, &blend);
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  for (const SDL_Rect& area : areas) SDL_RenderFillRect(renderer, &area);
  SDL_SetRenderDrawBlendMode(renderer, blend);
}

// Puts the screen texture on the window whole.
void ShowScreenTexture(SDL_Renderer* renderer, SDL_Texture* texture) {
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
}

}  // namespace

bool IsQuitRequested() { return gQuit; }
void SetQuitRequested(bool quit) { gQuit = quit; }
void SetLastTick(uint32_t tick) { gLastTick = tick; }
SDL_Window* GetMainWindow() { return gWindow; }
void SetMainWindow(SDL_Window* window) {
  gWindow = window;
  // After a display-mode switch the pointer is found again over the window.
  SetDisplayChangeListener(&SyncPointerToWindow);
}

void SyncPointerToWindow() {
  TPlatform* platform = GetPlatform();
  int x = 0, y = 0;
  if (!gWindow || !platform || !platform->GetPointerInWindow(&x, &y)) return;
  const TDisplayState& d = GetDisplayState();
  if (!(d.mScaleX > 0.0f) || !(d.mScaleY > 0.0f)) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(gWindow, &width, &height);
  TEngineServices* services = GetEngineServices();
  const bool inside = x >= 0 && y >= 0 && x < width && y < height;
  services->SetPointerInside(inside);
  if (!inside) return;
  services->SetPointerPosition(WindowToDesignX(x), WindowToDesignY(y));
  // SDL's record of the pointer, which its mouse events carry, is its place as of the last event
  // over the window; after the window moved under a still pointer (or before the first event)
  // clicks would land where the pointer is not, and nothing under it is lit. The pointer put on
  // its own place moves nothing, but the system reports it: SDL's record is right again and the
  // windows hear of the pointer as of a move.
  int recordX = 0, recordY = 0;
  SDL_GetMouseState(&recordX, &recordY);
  if (recordX != x || recordY != y) platform->ReportPointer();
}

void ResetFrameLoopState() {
  gQuit = false;
  gLastTick = 0;
  gRememberedMod = 0;
  gMinimized = false;
  gCorrectedFromW = gCorrectedFromH = -1;
  gPacer.Reset();
  gFrameWaitTotalUs = 0;
  gShownValid = false;
  gChangedStreak = 0;
  gFramesDrawn = gFramesSkipped = 0;
  gIdleWaitTotalUs = 0;
  gShownDraws.clear();
  gWalkedDraws.clear();
  gFramesInPart = gPixelsDrawn = 0;
  gSurfaceUpdateFailureLogged = false;
  MarkScreenDirty();
}

uint64_t GetFrameWaitTotalUs() { return gFrameWaitTotalUs; }
uint64_t GetIdleWaitTotalUs() { return gIdleWaitTotalUs; }

bool TranslateSdlEvent(const SDL_Event& event, TInputEvent& record) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const int mod = event.key.keysym.mod;
      record.type =
          (mod & (KMOD_LALT | KMOD_RALT)) && event.key.keysym.sym == SDLK_F4 ? kInputClose : kInputKeyDown;
      record.p1 = event.key.keysym.sym;
      record.mod = mod;
      gRememberedMod = mod;
      break;
    }
    case SDL_KEYUP:
      record.type = kInputKeyUp;
      record.p1 = event.key.keysym.sym;
      record.mod = gRememberedMod;
      gRememberedMod = 0;
      break;
    case SDL_TEXTINPUT: {
      // The text is UTF-8; typed characters reach the windows as UTF-16 units (DispatchSdlEvent
      // sends every unit of a longer text).
      const std::wstring units = Utf8ToUtf16(event.text.text);
      if (units.empty()) break;
      record.type = kInputTextInput;
      record.p1 = static_cast<int32_t>(units[0]);
      break;
    }
    case SDL_MOUSEMOTION:
      record.type = kInputMouseMove;
      record.p1 = event.motion.state == SDL_BUTTON_LMASK ? 1 : event.motion.state == SDL_BUTTON_RMASK ? 2 : 0;
      record.x = event.motion.x;
      record.y = event.motion.y;
      record.mod = gRememberedMod;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        record.type = kInputLeftDown;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        record.type = kInputRightButton;
      } else {
        break;
      }
      record.p1 = 1;
      record.x = event.button.x;
      record.y = event.button.y;
      record.mod = gRememberedMod;
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.clicks == 2) {
        record.type = kInputDoubleClick;
        record.p1 = event.button.button == SDL_BUTTON_LEFT ? 1 : 0;
      } else if (event.button.button == SDL_BUTTON_LEFT) {
        record.type = kInputLeftUp;
        record.p1 = 1;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        record.type = kInputRightButton;
        record.p1 = 0;
      } else {
        break;
      }
      record.x = event.button.x;
      record.y = event.button.y;
      record.mod = gRememberedMod;
      break;
    case SDL_MOUSEWHEEL:
      record.type = kInputWheel;
      record.p1 = event.wheel.y > 0 ? 1 : -1;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
          record.type = kInputMouseLeftWindow;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          record.type = kInputFocus;
          record.p1 = 1;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          record.type = kInputFocus;
          record.p1 = 0;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          record.type = kInputClose;
          break;
        default:
          HandleWindowEvent(event.window);
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      GetLog()->Print("SDL_RENDER_TARGETS_RESET");
      if (GetDisplayState().mFocus) GetEngineServices()->OnRenderTargetsReset();
      break;
    case SDL_RENDER_DEVICE_RESET:
      GetLog()->Print("SDL_RENDER_DEVICE_RESET");
      break;
    default:
      break;
  }
  return record.type != kInputNone;
}

bool DispatchInputEvent(const TInputEvent& input) {
  TInputEvent e = input;
  TEngineServices* services = GetEngineServices();
  TDisplayState& d = GetDisplayState();
  if (!d.mFocus && (e.type == kInputLeftDown || (e.type == kInputRightButton && e.p1 == 1))) {
    // A press on the window is the player back at the game. The window system may tell of the
    // regained focus only after the click that regained it: that click would go to the pause
    // window and be lost.
    TInputEvent focus;
    focus.type = kInputFocus;
    focus.p1 = 1;
    DispatchInputEvent(focus);
  }
  if (GetGameApp()) {
    e.x = WindowToDesignX(e.x);
    e.y = WindowToDesignY(e.y);
  }
  switch (e.type) {
    case kInputMouseLeftWindow:
      services->SetPointerInside(false);
      break;
    case kInputClose: {
      SDL_Event quit;
      SDL_zero(quit);
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return false;
    }
    case kInputToggleFullscreen:
      if (TSettings* settings = GetSettings()) settings->ToggleFullscreen();
      break;
    case kInputMouseMove:
      services->SetPointerInside(true);
      services->SetPointerPosition(e.x, e.y);
      break;
    case kInputFocus:
      d.mFocus = e.p1 != 0;
      GetLog()->Print(d.mFocus ? "Got Focus" : "Lost Focus");
      services->PauseSound(!d.mFocus);
      if (!d.mFocus) {
        services->PauseWindows(true);
        // A second focus loss (some window systems send two) must not stack a second pause
        // window that nothing would close.
        if (!services->IsWindowOpen(kPauseWindowId)) services->OpenPauseWindow();
      } else {
        services->CloseAndDeleteWindow(kPauseWindowId);
        services->PauseWindows(false);
      }
      break;
    case kInputLeftDown:
    case kInputLeftUp:
      if (!services->IsCustomCursorMode()) services->SetPointerPosition(e.x, e.y);
      break;
    default:
      break;
  }
  services->HandleEvent(e);
  return true;
}

void UpdateApplication(float dt) {
  TEngineServices* services = GetEngineServices();
  services->UpdateSound(dt);
  services->UpdateCursors(dt);
  if (TMyMessageManager* messages = FindMessageManager()) messages->Update(dt);
  if (TGameApp* app = GetGameApp()) app->Update(dt);
  TSettings* settings = GetSettings();
  KeepAwake(settings && settings->IsFullscreen(), GetDisplayState().mFocus);
}

void DrawApplication() {
  TRenderer* renderer = GetRenderer();
  if (renderer) ApplyScreenTransform(renderer->mRenderer);
  GetEngineServices()->DrawWindows();
  GetEngineServices()->DrawCursor();
}

bool DispatchSdlEvent(const SDL_Event& event) {
  TInputEvent record;
  if (!TranslateSdlEvent(event, record)) return true;
  if (event.type == SDL_KEYDOWN && IsUndoKey(event.key.keysym)) {
    if (!DispatchInputEvent(record)) return false;
    // SDL sends no text for Ctrl+Z; the windows take the undo character after the key, as
    // if it had been typed.
    TInputEvent undo;
    undo.type = kInputTextInput;
    undo.p1 = kUndoCharacter;
    return DispatchInputEvent(undo);
  }
  if (event.type != SDL_TEXTINPUT) return DispatchInputEvent(record);
  // One text event may carry several characters (an input method, a pasted word, a character
  // outside the basic plane as a surrogate pair): one record per UTF-16 unit, in order.
  for (wchar_t unit : Utf8ToUtf16(event.text.text)) {
    record.p1 = static_cast<int32_t>(unit);
    if (!DispatchInputEvent(record)) return false;
  }
  return true;
}

void RunFrameLoop() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) gQuit = true;
    // The window's pixels may be gone or its mapping changed (an expose, a size or mode change,
    // focus, lost targets): the next frame draws whatever it shows.
    if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
        event.type == SDL_RENDER_DEVICE_RESET)
      MarkScreenDirty();
    if (!DispatchSdlEvent(event)) {
      gQuit = true;
      return;
    }
  }
  if (gQuit) return;
  const uint32_t now = GetTicks();
  if (now != gLastTick) UpdateApplication(static_cast<float>((now - gLastTick) / 1000.0));
  gLastTick = now;
  TRenderer* renderer = GetRenderer();
  if (!renderer) return;
  // While frames keep changing (an animation), each is drawn at once, unless frames draw only
  // what changed, which takes the frame's draws beforehand; after a frame that showed the same as
  // the last, or a single change, the next ones are walked dry first and drawn only when they
  // differ.
  bool dirty = TakeScreenDirty();
  const bool walk = !dirty && gShownValid && (gChangedStreak < 2 || gPartialRedraw);
  uint64_t walkedScreen = 0;
  uint64_t walkedSignature = 0;
  std::vector<TScreenDraw>& walked = gWalkedDraws;
  walked.clear();
  if (walk) {
    BeginDryFrame();
    SignScreen(renderer->mRenderer);
    walkedScreen = CurrentFrameSignature();
    BeginDrawRecords();
    DrawApplication();
    EndDrawRecords();
    const uint64_t signature = EndDryFrame();
    walkedSignature = signature;
    SwapDrawRecords(walked);
    dirty = TakeScreenDirty();
    if (!dirty && signature == gShownSignature) {
      gChangedStreak = 0;
      ++gFramesSkipped;
      IdleWait();
      return;
    }
  }
  SDL_Renderer* sdl = renderer->mRenderer;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(sdl, &width, &height);
  // The screen's pixels are kept in a texture, or by the window's own surface.
  const bool onSurface = renderer->mScreenPath == TScreenPath::kWindowSurface;
  bool fresh = false;
  SDL_Texture* screen = gPartialRedraw && !onSurface ? ScreenTexture(renderer, &fresh) : nullptr;
  if (onSurface) fresh = !WindowSurfaceHoldsLastFrame(renderer);
  const bool kept = gPartialRedraw && (screen || onSurface);
  // Only what changed is drawn when the kept pixels hold the last frame under the same mapping
  // and nothing asked for the whole screen.
  std::vector<SDL_Rect> areas;
  uint64_t redrawn = 0;
  if (kept && !fresh && walk && !dirty && walkedScreen == gShownScreen) {
    const SDL_Rect whole = {0, 0, width, height};
    for (SDL_Rect area : DamageBetween(gShownDraws, walked))
      if (SDL_IntersectRect(&area, &whole, &area)) {
        areas.push_back(area);
        redrawn += static_cast<uint64_t>(area.w) * static_cast<uint64_t>(area.h);
      }
    if (areas.empty()) {
      // What changed lies off the screen: the kept pixels already show this frame.
      gShownDraws.swap(walked);
      gShownSignature = walkedSignature;
      gChangedStreak = 0;
      ++gFramesSkipped;
      IdleWait();
      return;
    }
    if (static_cast<double>(redrawn) > kMostRedrawnShare * static_cast<double>(width) * height) areas.clear();
  }
  const bool part = !areas.empty();
  ResetFrameSignature();
  SignScreen(sdl);
  const uint64_t screenSignature = CurrentFrameSignature();
  if (screen) {
    SDL_SetRenderTarget(sdl, screen);
    SetScreenTexture(screen);
  }
  if (part) {
    ClearRedrawAreas(sdl, areas);
    SetRedrawAreas(areas);
  } else {
    BeginScreenClear(sdl);
    BeginDrawRecords();
  }
  DrawApplication();
  if (part) {
    SetRedrawAreas({});
    gShownDraws.swap(walked);
    ++gFramesInPart;
    gPixelsDrawn += redrawn;
  } else {
    EndScreenClear(sdl);
    EndDrawRecords();
    SwapDrawRecords(gShownDraws);
    gPixelsDrawn += static_cast<uint64_t>(std::max(0, width)) * static_cast<uint64_t>(std::max(0, height));
  }
  gShownScreen = screenSignature;
  const uint64_t signature = CurrentFrameSignature();
  gChangedStreak = gShownValid && signature == gShownSignature ? 0 : gChangedStreak + 1;
  gShownSignature = signature;
  gShownValid = true;
  if (screen) {
    SetScreenTexture(nullptr);
    SDL_SetRenderTarget(sdl, nullptr);
    ShowScreenTexture(sdl, screen);
    // Drawing between frames goes on under the screen's mapping, as after a frame drawn on the
    // window itself.
    ApplyScreenTransform(sdl);
  }
  if (onSurface)
    ShowWindowSurface(sdl, areas);
  else
    SDL_RenderPresent(sdl);
  ++gFramesDrawn;
  PaceFrame();
}

void PresentFirstFrame() {
  TRenderer* renderer = GetRenderer();
  if (!renderer) return;
  SDL_RenderClear(renderer->mRenderer);
  if (renderer->mScreenPath == TScreenPath::kWindowSurface)
    ShowWindowSurface(renderer->mRenderer, {});
  else
    SDL_RenderPresent(renderer->mRenderer);
  MarkScreenDirty();
}

void SetWindowSurfaceUpdate(TWindowSurfaceUpdate update) {
  gWindowSurfaceUpdate = update ? update : &UpdateWindowSurfaceThroughSdl;
}

uint64_t GetFramesDrawn() { return gFramesDrawn; }
uint64_t GetFramesSkipped() { return gFramesSkipped; }

uint64_t GetFramesDrawnInPart() { return gFramesInPart; }
uint64_t GetPixelsDrawn() { return gPixelsDrawn; }
const std::vector<TScreenDraw>& GetShownDrawRecords() { return gShownDraws; }
void SetPartialRedraw(bool on) {
  gPartialRedraw = on;
  MarkScreenDirty();
}

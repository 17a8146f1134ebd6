#include "app/TRenderer.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "app/DisplayState.h"
#include "app/FrameSignature.h"
#include "app/platform/SystemCalls.h"
#include "app/platform/TLog.h"

namespace {
TRenderer* gRenderer = nullptr;
const TScreenPath* gPathOverride = nullptr;

// How the renderer was chosen (the path taken and why, a forced name SDL does not know) is a
// diagnostic: it goes to SDL's log in its render category at debug priority, which SDL does not
// show unless asked for, and never to the game's log, which names only the renderer made.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void RendererDiagnostic(const char* format, ...) {
  va_list args;
  va_start(args, format);
  SDL_LogMessageV(SDL_LOG_CATEGORY_RENDER, SDL_LOG_PRIORITY_DEBUG, format, args);
  va_end(args);
}

// Colour components wrap above 1.0 as a byte would, but never through an out-of-range
// float conversion.
Uint8 ColorByte(float component) {
  const float scaled = component * 255.0f;
  // A component past the int range (or not a number) has no int to truncate to: it gives the
  // byte of the processor's own answer there, the lowest int, whose low byte is 0. Within the
  // range the int's low byte is taken, as the component's truncation gives it (1.5 gives 126).
  if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return 0;
  return static_cast<Uint8>(static_cast<int>(scaled));
}

// A pixel place kept within the int range.
int PixelInRange(double pixel) {
  if (!(pixel > -1e9)) return -1000000000;
  if (!(pixel < 1e9)) return 1000000000;
  return static_cast<int>(pixel);
}

// One edge in whole pixels.
int EdgeToPixel(double edge, float scale) {
  return PixelInRange(std::round(edge * static_cast<double>(scale)));
}

// A span of a positive size whose edges round to the same pixel edge still covers one pixel
// beside that edge: the one that holds the span's middle, where most of the span lies.
void KeepOnePixel(int start, int size, float scale, int* pixel, int* pixels) {
  if (size <= 0 || *pixels > 0) return;
  const double middle =
      (static_cast<double>(start) + static_cast<double>(size) * 0.5) * static_cast<double>(scale);
  *pixel = PixelInRange(std::floor(middle));
  *pixels = 1;
}

bool HasRenderTargets(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

const char* PathName(TScreenPath path) {
  return path == TScreenPath::kWindowSurface ? "window surface" : "kept texture";
}

// OpenGL's glGetString, reached through SDL so that the program links no OpenGL library.
#if defined(_WIN32)
#define VENDIRA_GL_CALL __stdcall
#else
#define VENDIRA_GL_CALL
#endif
using TGlGetString = const unsigned char*(VENDIRA_GL_CALL*)(unsigned int);
const unsigned int kGlRenderer = 0x1F01;

// The renderer string of an OpenGL renderer's context (it is current once the renderer is made);
// false when the renderer is not OpenGL or the string cannot be read.
bool ReadGlRenderer(SDL_Renderer* renderer, std::string* text) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0)
    return false;
  if (!SDL_GL_GetCurrentContext()) return false;
  const auto getString = reinterpret_cast<TGlGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  *text = reinterpret_cast<const char*>(name);
  return true;
}

// The renderer string of OpenGL on this display, read from a context of a hidden window of its
// own: the game's window stays as it was made, and no renderer compiles its shaders on a
// software rasteriser only to be thrown away. False when there is no OpenGL context to be had.
bool ProbeGlRenderer(std::string* text) {
  SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return false;
  bool known = false;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    const auto getString = reinterpret_cast<TGlGetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (name) {
      *text = reinterpret_cast<const char*>(name);
      known = true;
    }
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return known;
}

// Makes the renderer the process-wide record on the path, or, without render targets, destroys
// it. False (logged) when there is none.
bool AdoptRenderer(SDL_Renderer* renderer, TScreenPath path) {
  if (renderer && !HasRenderTargets(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    SDL_SetError("the renderer has no render targets");
  }
  if (!renderer) {
    GetLog()->Print("ERROR: cannot create a renderer: %s", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  const char* name = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "";
  GetLog()->Print("renderer driver %s", name);
  gRenderer = new TRenderer(renderer);
  gRenderer->mIsDirect3D = std::strcmp(name, "direct3d") == 0;
  gRenderer->mScreenPath = path;
  return true;
}
}  // namespace

bool IsSoftwareRasteriser(const char* glRenderer) {
  if (!glRenderer) return false;
  std::string lower(glRenderer);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast"})
    if (lower.find(rasteriser) != std::string::npos) return true;
  return false;
}

namespace {
// The machine's own choice, nothing forced.
TScreenPathChoice MachineScreenPath(bool graphicsDevice, bool acceleratedMade, const char* glRenderer) {
  TScreenPathChoice choice;
  if (!graphicsDevice) {
    choice.path = TScreenPath::kWindowSurface;
    choice.reason = "no graphics device, so OpenGL could only be a software rasteriser";
  } else if (IsSoftwareRasteriser(glRenderer)) {
    choice.path = TScreenPath::kWindowSurface;
    choice.reason = std::string("the OpenGL renderer \"") + glRenderer + "\" is a software rasteriser";
  } else if (!acceleratedMade) {
    choice.path = TScreenPath::kWindowSurface;
    choice.reason = "no accelerated renderer";
  } else if (glRenderer) {
    choice.reason = std::string("the OpenGL renderer \"") + glRenderer + "\" is a graphics card's";
  } else {
    choice.reason = "an accelerated renderer";
  }
  return choice;
}
}  // namespace

TScreenPathChoice ChooseScreenPath(const char* forcedDriver, bool graphicsDevice, bool acceleratedMade,
                                   const char* glRenderer, const char* madeDriver) {
  if (!forcedDriver || !*forcedDriver) return MachineScreenPath(graphicsDevice, acceleratedMade, glRenderer);
  TScreenPathChoice choice;
  const std::string forced = std::string("SDL_RENDER_DRIVER forces the renderer ") + forcedDriver;
  if (SDL_strcasecmp(forcedDriver, "software") == 0) {
    choice.path = TScreenPath::kWindowSurface;
    choice.reason = "SDL_RENDER_DRIVER forces the software renderer";
  } else if (acceleratedMade && (!madeDriver || SDL_strcasecmp(madeDriver, forcedDriver) == 0)) {
    choice.reason = forced;
  } else {
    // SDL could not make the forced renderer and made another, or none: the path of what it made.
    choice = MachineScreenPath(graphicsDevice, acceleratedMade, glRenderer);
    choice.reason = forced + ", SDL made " +
                    (acceleratedMade && madeDriver ? madeDriver : "no accelerated one") + ": " +
                    choice.reason;
  }
  return choice;
}

bool IsKnownRenderDriver(const char* name) {
  if (!name) return false;
  const int count = SDL_GetNumRenderDrivers();
  for (int i = 0; i < count; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && SDL_strcasecmp(info.name, name) == 0)
      return true;
  }
  return false;
}

TRenderer::TRenderer(SDL_Renderer* renderer, bool ownsRenderer)
    : mRenderer(renderer), mOwnsRenderer(ownsRenderer) {}

TRenderer::~TRenderer() {
  if (mOwnsRenderer && mRenderer) SDL_DestroyRenderer(mRenderer);
}

void TRenderer::FillRect(const SDL_Rect& rect, const TFloatColor& color) {
  if (IsScreenTarget(mRenderer)) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(mRenderer, &blend);
    const Uint8 bytes[4] = {ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), ColorByte(color.a)};
    SignRendererState(mRenderer);
    SignFrameValue(rect);
    SignFrameValue(bytes);
    SignFrameValue(blend);
    const SDL_FRect area = {static_cast<float>(rect.x), static_cast<float>(rect.y),
                            static_cast<float>(rect.w), static_cast<float>(rect.h)};
    NoteScreenDraw(mRenderer, &area);
    if (IsDryFrame()) return;
    const bool opaque = blend == SDL_BLENDMODE_NONE || (blend == SDL_BLENDMODE_BLEND && bytes[3] == 255);
    if (BeforeScreenDraw(mRenderer, opaque, &area)) {
      // One colour over every pixel: a clear gives the same pixels, and a rasteriser clears far
      // faster than it fills a rectangle.
      Uint8 oldR = 0, oldG = 0, oldB = 0, oldA = 0;
      SDL_GetRenderDrawColor(mRenderer, &oldR, &oldG, &oldB, &oldA);
      SDL_SetRenderDrawColor(mRenderer, bytes[0], bytes[1], bytes[2], bytes[3]);
      SDL_RenderClear(mRenderer);
      SDL_SetRenderDrawColor(mRenderer, oldR, oldG, oldB, oldA);
      return;
    }
  }
  Uint8 oldR = 0, oldG = 0, oldB = 0, oldA = 0;
  SDL_GetRenderDrawColor(mRenderer, &oldR, &oldG, &oldB, &oldA);
  SDL_SetRenderDrawColor(mRenderer, ColorByte(color.r), ColorByte(color.g), ColorByte(color.b),
                         ColorByte(color.a));
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(mRenderer, &sx, &sy);
  if (sx == 1.0f && sy == 1.0f) {
    for (int pass = 0; ScreenDrawPass(mRenderer, pass); ++pass) SDL_RenderFillRect(mRenderer, &rect);
  } else {
    // Under a scale SDL would truncate the corner and the size each on its own; the fill covers
    // the pixels between its rounded edges instead, where the copies beside it end and where a
    // clip of the same rectangle ends. Below a scale of 1 a thin fill's edges can round to the
    // same pixel edge: it still covers one pixel there, or a one-unit line would vanish.
    SDL_Rect pixels = DesignRectToPixels(mRenderer, rect);
    KeepOnePixel(rect.x, rect.w, sx, &pixels.x, &pixels.w);
    KeepOnePixel(rect.y, rect.h, sy, &pixels.y, &pixels.h);
    for (int pass = 0; ScreenDrawPass(mRenderer, pass); ++pass) {
      SDL_RenderSetScale(mRenderer, 1.0f, 1.0f);
      if (pixels.w > 0 && pixels.h > 0) SDL_RenderFillRect(mRenderer, &pixels);
      SDL_RenderSetScale(mRenderer, sx, sy);
    }
  }
  SDL_SetRenderDrawColor(mRenderer, oldR, oldG, oldB, oldA);
}

TRenderer* GetRenderer() { return gRenderer; }

void SetRenderer(TRenderer* renderer) {
  if (renderer == gRenderer) return;
  delete gRenderer;
  gRenderer = renderer;
}

void OverrideScreenPath(const TScreenPath* path) { gPathOverride = path; }

bool CreateRenderer(SDL_Window* window) {
  DestroyRenderer();
  if (!window || gPathOverride)
    return CreateRendererOnPath(window, gPathOverride ? *gPathOverride : TScreenPath::kKeptTexture);
  const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (forced && *forced && !IsKnownRenderDriver(forced)) {
    // SDL passes over a name it does not know and picks a renderer by itself: nothing is forced,
    // and the machine chooses as it would without the name.
    RendererDiagnostic("SDL_RENDER_DRIVER names the renderer %s, which SDL does not know", forced);
    forced = nullptr;
  }
  const bool isForced = forced && *forced;
  SDL_Renderer* accelerated = nullptr;
  std::string glRenderer;
  bool glKnown = false;
  // Loading OpenGL only to read its renderer string costs a software rasteriser's whole driver
  // in memory; a window system on a machine without a graphics device is known without it.
  const char* video = SDL_GetCurrentVideoDriver();
  const bool windowSystem = video && (std::strcmp(video, "x11") == 0 || std::strcmp(video, "wayland") == 0);
  const bool graphicsDevice = !windowSystem || sys::HasGraphicsDeviceNode();
  if (isForced ? SDL_strcasecmp(forced, "software") != 0 : graphicsDevice) {
    if (!isForced) glKnown = ProbeGlRenderer(&glRenderer);
    if (!glKnown || !IsSoftwareRasteriser(glRenderer.c_str())) {
      // Under a forced name SDL makes that renderer, or, when it cannot, another of its own choice.
      accelerated = SDL_CreateRenderer(
          window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
      if (!accelerated)
        RendererDiagnostic("no accelerated renderer: %s", SDL_GetError());
      else if (!glKnown)
        glKnown = ReadGlRenderer(accelerated, &glRenderer);
    }
  }
  SDL_RendererInfo made;
  const char* madeName =
      accelerated && SDL_GetRendererInfo(accelerated, &made) == 0 && made.name ? made.name : nullptr;
  const TScreenPathChoice choice = ChooseScreenPath(forced, graphicsDevice, accelerated != nullptr,
                                                    glKnown ? glRenderer.c_str() : nullptr, madeName);
  RendererDiagnostic("screen path %s: %s", PathName(choice.path), choice.reason.c_str());
  if (accelerated && choice.path == TScreenPath::kKeptTexture && HasRenderTargets(accelerated))
    return AdoptRenderer(accelerated, choice.path);
  if (accelerated) SDL_DestroyRenderer(accelerated);
  return CreateRendererOnPath(window, choice.path);
}

bool CreateRendererOnPath(SDL_Window* window, TScreenPath path) {
  DestroyRenderer();
  if (!window) {
    SDL_SetError("no window");
    return AdoptRenderer(nullptr, path);
  }
  SDL_Renderer* renderer = nullptr;
  if (path == TScreenPath::kWindowSurface) {
    // The window's surface in the system's memory, put on the screen by the window system; an
    // accelerated texture behind it would bring back the copy this path leaves out. SDL reads the
    // hint when it first makes a window surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL queues a renderer's draws and carries them out together, but not those of a renderer
    // that SDL_RENDER_DRIVER names: it would carry out every draw on its own, with the drawing
    // state sent again before each. The game flushes the queue wherever it must, so the software
    // renderer batches whether forced or not, unless SDL_RENDER_BATCHING says otherwise; only its
    // own making is told, not the OpenGL renderers made later.
    const bool batchingSet = SDL_GetHint(SDL_HINT_RENDER_BATCHING) != nullptr;
    if (!batchingSet) SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!batchingSet) SDL_SetHint(SDL_HINT_RENDER_BATCHING, nullptr);
    if (renderer) {
      SDL_RendererInfo info;
      if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
          std::strcmp(info.name, "software") != 0) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        SDL_SetError("the software renderer is not available");
      }
    }
    return AdoptRenderer(renderer, path);
  }
  renderer = SDL_CreateRenderer(
      window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) {
    // Virtual and headless displays have no accelerated renderer; the software one draws
    // the same pictures.
    RendererDiagnostic("no accelerated renderer: %s", SDL_GetError());
    renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  }
  return AdoptRenderer(renderer, path);
}

void DestroyRenderer() { SetRenderer(nullptr); }

void ApplyScreenTransform(SDL_Renderer* renderer) {
  const TDisplayState& d = GetDisplayState();
  // The viewport is the whole window, set at scale 1 so that it is in the window's pixels; the
  // scales then stretch the design space over it.
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetScale(renderer, d.mScaleX, d.mScaleY);
}

SDL_Rect DesignRectToPixels(SDL_Renderer* renderer, const SDL_Rect& rect) {
  float sx = 1.0f, sy = 1.0f;
  if (renderer) SDL_RenderGetScale(renderer, &sx, &sy);
  const int left = EdgeToPixel(rect.x, sx);
  const int top = EdgeToPixel(rect.y, sy);
  const int right = EdgeToPixel(static_cast<double>(rect.x) + rect.w, sx);
  const int bottom = EdgeToPixel(static_cast<double>(rect.y) + rect.h, sy);
  return SDL_Rect{left, top, right - left, bottom - top};
}

void SetDesignClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
  if (!renderer) return;
  if (!rect) {
    SDL_RenderSetClipRect(renderer, nullptr);
    return;
  }
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer, &sx, &sy);
  SDL_Rect pixels = DesignRectToPixels(renderer, *rect);
  // A rectangle of no pixels still cuts everything away.
  if (pixels.w <= 0 || pixels.h <= 0) pixels = SDL_Rect{-2, -2, 1, 1};
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetClipRect(renderer, &pixels);
  SDL_RenderSetScale(renderer, sx, sy);
}

void DrawRectOutline(int x, int y, int w, int h, const TFloatColor& color) {
  if (!gRenderer) return;
  if (x >= 0 && y >= 0) gRenderer->FillRect(SDL_Rect{x, y, w, 1}, color);
  // The far edges in 64 bits: a rectangle reaching past the int range has no far edge to draw.
  const int64_t bottom = static_cast<int64_t>(y) + h - 1;
  const int64_t right = static_cast<int64_t>(x) + w - 1;
  if (bottom >= 0 && bottom <= INT32_MAX && x >= 0)
    gRenderer->FillRect(SDL_Rect{x, static_cast<int>(bottom), w, 1}, color);
  if (x >= 0 && y >= 0) gRenderer->FillRect(SDL_Rect{x, y, 1, h}, color);
  if (y >= 0 && right >= 0 && right <= INT32_MAX)
    gRenderer->FillRect(SDL_Rect{static_cast<int>(right), y, 1, h}, color);
}

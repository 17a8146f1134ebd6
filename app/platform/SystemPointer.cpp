#include "app/platform/SystemPointer.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
using QueryPointerCall = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*);

// Looked up in the X library SDL itself uses, so that the program needs no X library of its own
// to start on other window systems.
QueryPointerCall FindQueryPointer() {
  static bool looked = false;
  static QueryPointerCall call = nullptr;
  if (looked) return call;
  looked = true;
  // Kept loaded for the process's life, as SDL keeps it.
  if (void* library = SDL_LoadObject("libX11.so.6"))
    call = reinterpret_cast<QueryPointerCall>(SDL_LoadFunction(library, "XQueryPointer"));
  return call;
}
#endif

}  // namespace

namespace {
void Put(int* out, int value) {
  if (out) *out = value;
}
}  // namespace

bool QuerySystemPointer(SDL_Window* window, int* x, int* y, int* desktopX, int* desktopY) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    QueryPointerCall query = FindQueryPointer();
    if (!query) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (!query(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &windowX, &windowY,
               &buttons))
      return false;
    Put(x, windowX);
    Put(y, windowY);
    Put(desktopX, rootX);
    Put(desktopY, rootY);
    return true;
  }
#endif
  if (info.subsystem == SDL_SYSWM_WINDOWS || info.subsystem == SDL_SYSWM_COCOA) {
    // These drivers ask the system for the desktop position.
    int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window, &windowX, &windowY);
    Put(x, globalX - windowX);
    Put(y, globalY - windowY);
    Put(desktopX, globalX);
    Put(desktopY, globalY);
    return true;
  }
  return false;
}

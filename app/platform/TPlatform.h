// TPlatform: the program's window onto the system: its folder, the per-user folders, the
// display modes, switching between full screen and a window, links and colour cursors.
#pragma once

#include <cstdint>
#include <string>

#include "app/platform/TDisplayMode.h"

struct SDL_Window;
struct SDL_Cursor;
struct SDL_Surface;

// The SDL calls that make, show and free the system's cursor. Tests put recording ones in their
// place: SDL's dummy video driver makes no cursors.
struct TCursorCalls {
  SDL_Cursor* (*createColor)(SDL_Surface* image, int hotX, int hotY);
  void (*set)(SDL_Cursor* cursor);
  void (*release)(SDL_Cursor* cursor);
};
// Null puts SDL's own calls back.
void SetCursorCalls(const TCursorCalls* calls);

// The window-system calls behind full screen and the pointer's place. Tests put their own in
// place to play a window system SDL's dummy driver cannot: one without a window manager, a
// pointer that stands still while the window moves under it.
struct TWindowCalls {
  // SDL_SetWindowFullscreen.
  int (*setFullscreen)(SDL_Window* window, uint32_t flags);
  // Where the system's pointer stands, in the window's pixels and on the desktop (either pair
  // may be null); false when the system cannot say.
  bool (*pointer)(SDL_Window* window, int* x, int* y, int* desktopX, int* desktopY);
  // SDL_WarpMouseGlobal: the pointer to a desktop point.
  int (*warpPointer)(int x, int y);
};
// Null puts SDL's own calls back.
void SetWindowCalls(const TWindowCalls* calls);

class TPlatform {
 public:
  TPlatform();
  ~TPlatform();

  // Makes the program's folder the current directory and remembers it.
  void SetCurrentDirToExe();

  // The platform's per-user data root (empty when the system names none).
  std::string GetAppDataFolder() const;
  std::string GetMakerFolder() const;
  // The folder that "user:" names; computed anew from the names on every call. Empty when
  // the system gives no data root, so that nothing is ever written at the file-system root.
  std::string GetUserFolder() const;
  void CreateUserFolders() const;
  bool CreateUserSubFolder(const std::string& name) const;

  // Collects display 0's 32-bit modes into the set.
  void GetDisplayModes(TDisplayModeSet& modes) const;
  // Asks for a display mode. The window may not get the size asked for: the caller then fits
  // the design to the size it really got (FollowDrawableSize, app/DisplayState.h).
  void ApplyDisplayMode(int width, int height, bool fullscreen);
  // The size the window really draws at: a window manager may refuse the size asked for, and
  // without one a full-screen request never takes effect. False without a window.
  bool GetDrawableSize(int* width, int* height) const;
  // Where the system's pointer stands, in the window's pixels (it may lie outside the window):
  // asked of the window system, or else SDL's record of the pointer's last place over the
  // window. False without a window or when neither knows.
  bool GetPointerInWindow(int* x, int* y) const;
  // Where the system's pointer stands on the desktop; false when the window system cannot say.
  bool GetPointerOnDesktop(int* x, int* y) const;
  // Puts the pointer on the place where it stands: nothing moves, but the window system reports
  // the pointer's place as a move. Nothing when the window system cannot say where it is.
  void ReportPointer() const;

  // Opens an http or https link; any other target is logged and refused.
  bool OpenUrl(const std::string& url) const;

  // Makes the picture (decoded by the caller through the engine's picture loader, which
  // refuses oversized pictures) the system's cursor with the hot spot, and frees the cursor made
  // before. With no picture, or when the system makes no cursor of it, the cursor on screen
  // stays as it is.
  void SetColorCursor(SDL_Surface* image, int hotX, int hotY);

  std::string GetLanguage() const { return mLanguage; }
  std::string GetLanguageCode() const;

  std::string mProgramFolder;
  std::string mGameName;
  std::string mMakerName;
  SDL_Window* mWindow = nullptr;

 private:
  std::string mLanguage;
  SDL_Cursor* mColorCursor = nullptr;  // the last cursor SetColorCursor made (freed on change)
};

TPlatform* GetPlatform();
// Deletes the platform object; GetPlatform makes a new one only before shutdown began.
// Tests pass permanently = false to start a fresh one later.
void DeletePlatform(bool permanently = true);

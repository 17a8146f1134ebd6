// Where the window system's pointer stands over a window, asked of the system itself: SDL's own
// record is the pointer's place as of its last event over the window, which is wrong once the
// window moved or changed its mode under a pointer that stood still.
#pragma once

struct SDL_Window;

// The pointer in the window's pixels (it may lie outside the window) and on the desktop (either
// pair may be null). False when the video driver gives no way to ask, or the pointer is on
// another screen.
bool QuerySystemPointer(SDL_Window* window, int* x, int* y, int* desktopX, int* desktopY);

// The records that the window manager hands to the handlers of a window, and the kind codes
// that windows answer from GetType.
#pragma once

// What GetType answers; owners test it before they treat a window as a given kind.
enum TWindowKind {
  kWindowPlain = 0,
  kWindowButton = 1,
  kWindowClassic = 2,
  kWindowTextLabel = 4,
  kWindowFly = 6,
  kWindowImage = 7,
};

// A pointer event as a window receives it. x and y are in the receiving window's coordinates
// (relative to its top-left corner); screenX and screenY are the pointer in design coordinates.
struct TMouseEvent {
  int x = 0;
  int y = 0;
  int reserved1 = 0;
  int reserved2 = 0;
  int screenX = 0;
  int screenY = 0;
  int flag = 0;
  // 1 left, 2 right; for a wheel step the step, +1 or -1.
  int buttons = 0;
  int reserved3 = 0;
  int modifiers = 0;
};

struct TKeyEvent {
  int keyCode = 0;
  int modifiers = 0;
};

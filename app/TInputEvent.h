// TInputEvent: the engine's input record, made from an SDL event by the frame loop. Pointer
// positions are window pixels when translated and design coordinates once dispatched.
#pragma once

#include <cstdint>

enum TInputEventType : int32_t {
  kInputNone = -1,
  kInputClose = 0,
  kInputLeftDown = 1,
  kInputRightButton = 2,  // p1: 1 pressed, 0 released
  kInputDoubleClick = 3,  // p1: 1 for the left button, else 0
  kInputWheel = 4,        // p1: +1 or -1
  kInputLeftUp = 5,
  kInputMouseMove = 6,  // p1: 1 left button held, 2 right button held, else 0
  kInputMouseLeftWindow = 7,
  kInputKeyDown = 9,
  kInputKeyUp = 10,
  kInputTextInput = 11,  // p1: one UTF-16 unit of the typed text
  kInputFocus = 14,      // p1: 1 gained, 0 lost
  kInputToggleFullscreen = 15,
};

struct TInputEvent {
  int32_t type = kInputNone;
  int32_t p1 = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t mod = 0;  // SDL key-modifier bits
};

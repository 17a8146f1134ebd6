// TPauseWindow: the screen shown while the program's window has lost the input focus. The
// engine opens it as a modal window when the focus goes (after pausing every window and sound)
// and closes and deletes it, looking it up by its id, when the focus comes back. Its controls
// show but react to nothing; space or Escape closes it.
#pragma once

#include "widgets/TClassicWindow.h"

class TPauseWindow : public TClassicWindow {
 public:
  static constexpr int kId = 304;

  // Built from "ui/pause.xml"; every widget of the description is disabled.
  TPauseWindow();
  ~TPauseWindow() override;

  // The background at the window's fade.
  void DrawContent() override;
  // Space (32) or Escape (27) closes the window with result 0.
  void OnTextInput(int character) override;
  // Escape never arrives as typed text, so its key closes the window here.
  bool OnKeyDown(TKeyEvent* event) override;
  // The window stands for the pause, so pausing the windows never freezes it: a second focus
  // loss would otherwise stop its fade-in half way.
  void SetPaused(bool paused) override;
};

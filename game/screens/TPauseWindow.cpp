/*
 * Builds the pause screen with every control disabled and closes it with result 0 on space or
 * Escape, whether the key comes as typed text or as a key press; pausing calls leave it running.
 */
#include "game/screens/TPauseWindow.h"

#include "widgets/WindowEvents.h"

namespace {
const int kSpace = 32;
const int kEscape = 27;
}  // namespace

TPauseWindow::TPauseWindow() : TClassicWindow("ui/pause.xml", true) {
  mId = kId;
  SetDescendantsDisabled(true);
}

TPauseWindow::~TPauseWindow() = default;

void TPauseWindow::DrawContent() { mBackground.Draw(mFade.GetValue()); }

void TPauseWindow::OnTextInput(int character) {
  if (character == kSpace || character == kEscape) Close(0);
}

bool TPauseWindow::OnKeyDown(TKeyEvent* event) {
  if (!event || event->keyCode != kEscape) return false;
  Close(0);
  return true;
}

void TPauseWindow::SetPaused(bool paused) {
  (void)paused;
  mPaused = false;
}

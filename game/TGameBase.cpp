/*
 * Counts the board's shows, running its first-show setup only before the first.
 */
#include "game/TGameBase.h"

void TGameBase::Show() {
  if (mShowCount == 0) OnFirstShow();
  ++mShowCount;
}

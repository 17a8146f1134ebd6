// Keeps the screen from blanking while the game is in full screen and has focus.
#pragma once

// Called every frame; changes the system setting only when the wish changes.
void KeepAwake(bool fullscreen, bool hasFocus);
// Lets the screen saver run again (shutdown).
void ReleaseKeepAwake();
bool IsKeepingAwake();

// The display state: the design space everything is laid out in, the screen measured before
// the window opened, the real and windowed resolutions, and the render scale that maps the
// design space onto the window. The horizontal and vertical scales are independent: the design
// space always fills the window's real drawable, stretched where the aspects differ, with no
// bars. Process-wide, main thread only.
#pragma once

#include "app/platform/TDisplayMode.h"

struct TDisplayState {
  int mDesignWidth = 1366;
  int mDesignHeight = 768;
  // Used in full screen and for the first window.
  int mRealResolutionWidth = 1366;
  int mRealResolutionHeight = 768;
  // The window size when not in full screen.
  int mWindowedResolutionWidth = 1366;
  int mWindowedResolutionHeight = 768;
  // The screen as the application object measured it at start.
  int mWidthBeforeStart = 1366;
  int mHeightBeforeStart = 768;
  // Running maxima over the display modes.
  int mLargestModeWidth = 1366;
  int mLargestModeHeight = 768;
  bool mPortrait = false;
  // Window units per design unit.
  float mScaleX = 1.0f;
  float mScaleY = 1.0f;
  // A design-space shift, non-zero only while the puzzle picture renders itself into a
  // texture; subtracted from pointer positions, added by images when they place themselves.
  int mDrawOffsetX = 0;
  int mDrawOffsetY = 0;
  bool mFocus = true;
};

TDisplayState& GetDisplayState();
// Back to the values the program starts with (tests).
void ResetDisplayState();

int GetDesignWidth();
int GetDesignHeight();
// The real resolution while the program's window is in full screen, else the windowed one.
int GetScreenWidth();
int GetScreenHeight();
// The design has one resolution, so every resolution folder in a path is empty.
const char* GetResolutionFolder();

// The desktop size of display 0 (the screen before the window opens).
void MeasureScreenBeforeStart();

// Picks the real resolution (always the design size, swapped on a portrait screen) and the
// windowed size from the display's modes, logging both.
void ChooseScreenResolution();
void ChooseScreenResolution(const TDisplayModeSet& modes);
// Test seam: while set, ChooseScreenResolution() uses these modes instead of the display's.
void OverrideDisplayModes(const TDisplayModeSet* modes);
// The first mode close to the design aspect, else the first 4:3 mode, strictly smaller than
// the screen and no larger than the design size; else 800 x 600.
void ChooseWindowedSize(const TDisplayModeSet& modes);

// Whether the program's window exists and is in full screen.
bool IsWindowFullscreen();

// Stretches the design space over a drawable of that many pixels: each axis its own scale.
void FitDesignToDrawable(int width, int height);
// Fits the design space to the window's real drawable size, so drawing and the pointer mapping
// follow the window the player sees (a window manager or display may give another size than
// the one asked for); logs the real size when it differs from the size asked for. Called after
// every display-mode switch (TPlatform::ApplyDisplayMode) and size change. Nothing without a
// window.
void FollowDrawableSize(int askedWidth, int askedHeight);
// The design point a window pixel shows (each axis's scale, then the draw offset), truncated
// toward zero.
int WindowToDesignX(int x);
int WindowToDesignY(int y);

// The display state: the design space everything is laid out in, the screen measured before
// the window opened, the real and windowed resolutions, and the render scale that maps the
// design space onto the window. Onto the window's real drawable the design space is fitted
// whole at one scale, with bars (letter-box) where the window's aspect differs from the
// design's by a pixel or more; until then the two scales are those of the size asked for.
// Process-wide, main thread only.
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
  // Where the design space's picture starts in the window, in window pixels: the widths of the
  // left and top letter-box bars (the right and bottom ones are as wide, give or take a pixel).
  int mLetterBoxX = 0;
  int mLetterBoxY = 0;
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

// Fits the design space into a drawable of that many pixels: one scale for both axes and the
// rest in bars, or, where the bars would be under a pixel, the two scales that fill it exactly.
void FitDesignToDrawable(int width, int height);
// Fits the design space to the window's real drawable size (letter-boxed where the aspects
// differ), so drawing and the pointer mapping follow the window the player sees; logs the
// real size when it differs from the size asked for. Called after every display-mode switch
// (TPlatform::ApplyDisplayMode) and size change. Nothing without a window.
void FollowDrawableSize(int askedWidth, int askedHeight);
// The design point a window pixel shows (letter-box, scale and draw offset), truncated toward
// zero.
int WindowToDesignX(int x);
int WindowToDesignY(int y);

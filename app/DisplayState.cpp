/*
 * Keeps one process-wide display state and fills it in a set order. MeasureScreenBeforeStart
 * records the desktop size. ChooseScreenResolution then picks the real and windowed sizes from the
 * display modes. FitDesignToDrawable or FollowDrawableSize set the per-axis scales that
 * WindowToDesignX and WindowToDesignY invert for pointer positions. The screen getters pick the
 * real or the windowed size by asking SDL whether the window is in full screen.
 */
#include "app/DisplayState.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/platform/TLog.h"
#include "app/platform/TPlatform.h"

namespace {
TDisplayState gDisplay;
// Borrowed pointer, not owned; the caller keeps the mode set alive while it is set.
const TDisplayModeSet* gModeOverride = nullptr;

// Design and screen must both fit: a mode as large as the screen would leave no room for
// the window's frame.
bool FitsWindowed(const TDisplayState& d, const TDisplayMode& mode) {
  // Example: on a 1366 x 768 screen, a 1366 x 768 mode fails the strict test, while 1280 x 720
  // passes.
  return mode.mWidth < d.mWidthBeforeStart && mode.mHeight < d.mHeightBeforeStart &&
         mode.mWidth <= d.mDesignWidth && mode.mHeight <= d.mDesignHeight;
}
}  // namespace

TDisplayState& GetDisplayState() { return gDisplay; }

void ResetDisplayState() { gDisplay = TDisplayState(); }

int GetDesignWidth() { return gDisplay.mDesignWidth; }
int GetDesignHeight() { return gDisplay.mDesignHeight; }

bool IsWindowFullscreen() {
  TPlatform* platform = GetPlatform();
  SDL_Window* window = platform ? platform->mWindow : nullptr;
  // No platform or no window counts as windowed.
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

int GetScreenWidth() {
  return IsWindowFullscreen() ? gDisplay.mRealResolutionWidth : gDisplay.mWindowedResolutionWidth;
}

int GetScreenHeight() {
  return IsWindowFullscreen() ? gDisplay.mRealResolutionHeight : gDisplay.mWindowedResolutionHeight;
}

const char* GetResolutionFolder() { return ""; }

void FitDesignToDrawable(int width, int height) {
  TDisplayState& d = gDisplay;
  // Example: a 2732 x 1536 drawable over the 1366 x 768 design gives 2.0 on both axes.
  d.mScaleX = static_cast<float>(width) / static_cast<float>(d.mDesignWidth);
  d.mScaleY = static_cast<float>(height) / static_cast<float>(d.mDesignHeight);
}

void FollowDrawableSize(int askedWidth, int askedHeight) {
  TPlatform* platform = GetPlatform();
  int width = 0, height = 0;
  // The scales stay as they were when the drawable size cannot be read.
  if (!platform || !platform->GetDrawableSize(&width, &height)) return;
  FitDesignToDrawable(width, height);
  if (width != askedWidth || height != askedHeight)
    GetLog()->Print("window drawable size %d x %d, asked for %d x %d", width, height, askedWidth,
                    askedHeight);
}

int WindowToDesignX(int x) {
  // Example: x 300 at scale 2.0 with draw offset 10 gives 150 - 10 = 140.
  return static_cast<int>(static_cast<float>(x) * (1.0f / gDisplay.mScaleX) -
                          static_cast<float>(gDisplay.mDrawOffsetX));
}

int WindowToDesignY(int y) {
  return static_cast<int>(static_cast<float>(y) * (1.0f / gDisplay.mScaleY) -
                          static_cast<float>(gDisplay.mDrawOffsetY));
}

void MeasureScreenBeforeStart() {
  SDL_DisplayMode mode;
  // On failure the earlier measurement, or the 1366 x 768 default, stays.
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    gDisplay.mWidthBeforeStart = mode.w;
    gDisplay.mHeightBeforeStart = mode.h;
  }
}

void OverrideDisplayModes(const TDisplayModeSet* modes) { gModeOverride = modes; }

void ChooseScreenResolution() {
  if (gModeOverride) {
    ChooseScreenResolution(*gModeOverride);
    return;
  }
  TDisplayModeSet modes;
  if (TPlatform* platform = GetPlatform()) platform->GetDisplayModes(modes);
  ChooseScreenResolution(modes);
}

void ChooseScreenResolution(const TDisplayModeSet& modes) {
  TDisplayState& d = gDisplay;
  for (const TDisplayMode& mode : modes) {
    d.mLargestModeWidth = std::max(d.mLargestModeWidth, mode.mWidth);
    d.mLargestModeHeight = std::max(d.mLargestModeHeight, mode.mHeight);
    GetLog()->Print("screen resolution %d %d", mode.mWidth, mode.mHeight);
  }
  // Capped at the design size, so the real resolution never exceeds it.
  d.mRealResolutionWidth = std::min(d.mLargestModeWidth, d.mDesignWidth);
  d.mRealResolutionHeight = std::min(d.mLargestModeHeight, d.mDesignHeight);
  // Depends on MeasureScreenBeforeStart having run first; without it the default sizes read as
  // landscape.
  d.mPortrait = d.mWidthBeforeStart < d.mHeightBeforeStart;
  if (d.mPortrait) {
    GetLog()->Print("portrait mode");
    std::swap(d.mRealResolutionWidth, d.mRealResolutionHeight);
  }
  GetLog()->Print("mRealResolutionWidth =  %d  mRealResolutionHeight = %d", d.mRealResolutionWidth,
                  d.mRealResolutionHeight);
  ChooseWindowedSize(modes);
}

void ChooseWindowedSize(const TDisplayModeSet& modes) {
  TDisplayState& d = gDisplay;
  const float designAspect = static_cast<float>(d.mDesignWidth) / static_cast<float>(d.mDesignHeight);
  for (const TDisplayMode& mode : modes) {
    // Example: the 1366 x 768 design's aspect is about 1.78, so a mode whose aspect is 1.78, such
    // as 1280 x 720, passes, while one at 1.25 does not.
    if (std::fabs(mode.mAspect - designAspect) <= 0.1f && FitsWindowed(d, mode)) {
      d.mWindowedResolutionWidth = mode.mWidth;
      d.mWindowedResolutionHeight = mode.mHeight;
      return;
    }
  }
  const float fourThirds = 4.0f / 3.0f;
  for (const TDisplayMode& mode : modes) {
    if (mode.mAspect == fourThirds && FitsWindowed(d, mode)) {
      d.mWindowedResolutionWidth = mode.mWidth;
      d.mWindowedResolutionHeight = mode.mHeight;
      return;
    }
  }
  // Reached when no mode passes either test, including when the mode set is empty.
  d.mWindowedResolutionWidth = 800;
  d.mWindowedResolutionHeight = 600;
}

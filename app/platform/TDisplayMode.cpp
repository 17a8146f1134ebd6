/*
 * Filters a reported display mode into the area-ordered set and records its aspect ratio.
 */
#include "app/platform/TDisplayMode.h"

#include <SDL.h>

#include <algorithm>

bool AddDisplayMode(TDisplayModeSet& set, int width, int height, uint32_t format) {
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return false;
  TDisplayMode mode;
  mode.mWidth = width;
  mode.mHeight = height;
  mode.mFormat = format;
  // 1920x1080 and 1080x1920 both give 1920/1080, about 1.78.
  mode.mAspect = static_cast<float>(std::max(width, height)) / static_cast<float>(std::min(width, height));
  // The order compares only areas, so a mode of equal area counts as present.
  return set.insert(mode).second;
}

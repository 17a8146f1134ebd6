// Display modes as the program sees them: a set ordered from the largest area to the
// smallest, keeping only the first mode reported for each area.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct TDisplayMode {
  int mWidth = 0;
  int mHeight = 0;
  uint32_t mFormat = 0;
  float mAspect = 0.0f;  // larger side / smaller side
  std::string mFolder;   // always empty: the design has one resolution

  uint32_t Area() const { return static_cast<uint32_t>(mWidth) * static_cast<uint32_t>(mHeight); }
};

struct TDisplayModeOrder {
  bool operator()(const TDisplayMode& a, const TDisplayMode& b) const { return a.Area() > b.Area(); }
};

using TDisplayModeSet = std::set<TDisplayMode, TDisplayModeOrder>;

// Adds a mode reported by the display: only 32-bit RGB formats count, and a mode whose area
// is already in the set is dropped; any size is taken as reported. Returns whether it was added.
bool AddDisplayMode(TDisplayModeSet& set, int width, int height, uint32_t format);

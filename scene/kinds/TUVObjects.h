// Texture-coordinate kinds.
//   "uv_obj"      TUVObject      (57) draws its image through a window of texture coordinates
//                                     (u1, v1)-(u2, v2) in which the texture repeats
//   "uvspin_obj"  TUVSpinObject  (59) slides that window by one texture height every "time" s
// The window is cut at every whole coordinate into cells, each drawn as a source rectangle of
// the texture, edge to edge. Drawing cuts only the cells that can show on the renderer's target,
// so a window of any width costs no more than the screen holds; past 2^24, where adding 1 to a
// float changes nothing, the cutting stops and the last cell runs on to the window's end.
// Nothing is saved beyond the common block.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "app/TTimer.h"
#include "app/TValueAnimator.h"
#include "scene/TObject.h"

struct UVCell {
  float mUa = 0.0f, mVa = 0.0f, mUb = 0.0f, mVb = 0.0f;
};

struct UVPiece {
  float mSrcX = 0.0f, mSrcY = 0.0f, mSrcW = 0.0f, mSrcH = 0.0f;
  float mX = 0.0f, mY = 0.0f;
};

// Which cells of a window are wanted: those whose drawing can reach [mULo, mUHi] x [mVLo, mVHi]
// (window coordinates), a cell's drawing running from its first edge over its size times the
// grow factor (the picture's scale); at most mMaxCells of them, the first in cell order.
struct UVReach {
  static constexpr size_t kWholeWindowCells = 65536;

  double mULo = -HUGE_VAL, mUHi = HUGE_VAL, mVLo = -HUGE_VAL, mVHi = HUGE_VAL;
  double mGrowU = 1.0, mGrowV = 1.0;
  size_t mMaxCells = kWholeWindowCells;
};

class TUVObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  int32_t GetType() override { return 57; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;

  // The whole window's cells (at most UVReach::kWholeWindowCells).
  std::vector<UVCell> CutCells() const { return CutCells(UVReach()); }
  // The cells the reach wants, in cell order.
  std::vector<UVCell> CutCells(const UVReach& reach) const;
  // The reach of the cells that can show on the renderer's target when the image (its size
  // W x H, its corner (x0, y0)) draws the window; the cells' work bounded by the target's size.
  UVReach ReachOnTarget(const StaticImage& image, float w, float h, float x0, float y0) const;
  // W, H: the image's size; (x0, y0): its corner, also the turning centre; angle in radians.
  std::vector<UVPiece> PlaceCells(const std::vector<UVCell>& cells, float w, float h, float x0, float y0,
                                  float angle) const;

  float mU1 = 0.0f, mV1 = 0.0f, mU2 = 1.0f, mV2 = 1.0f;
};

class TUVSpinObject : public TUVObject {
 public:
  TUVSpinObject();

  bool Update(float seconds) override;
  int32_t GetType() override { return 59; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;

  void StartCycle();

  float mStartDelay = 0.0f;
  float mCycleTime = 15.0f;
  float mBaseV1 = 0.0f, mBaseV2 = 1.0f;
  TValueAnimator mScroll;
  TTimer mDelay;
  bool mAscending = true;
};

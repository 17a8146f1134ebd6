// Texture-coordinate kinds.
//   "uv_obj"      TUVObject      (57) draws its image through a window of texture coordinates
//                                     (u1, v1)-(u2, v2) in which the texture repeats
//   "uvspin_obj"  TUVSpinObject  (59) slides that window by one texture height every "time" s
// The window is cut at every whole coordinate into cells, each drawn as a source rectangle of
// the texture, edge to edge. At most kMaxCellsPerAxis cells are cut along each axis: a wider
// window leaves the rest undrawn (a window of huge coordinates would otherwise never finish).
// Nothing is saved beyond the common block.
#pragma once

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

class TUVObject : public TObject {
 public:
  static const int kMaxCellsPerAxis = 64;

  void Draw(float parentAlpha) override;
  int32_t GetType() override { return 57; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;

  std::vector<UVCell> CutCells() const;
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

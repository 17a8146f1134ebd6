// TPaintByNumberOffsetTable: the navigator of the game screen, a small frame with a point that
// stands for the part of a zoomed picture in view: the frame is the whole picture, the point the
// middle of the view. Its owner shows where the view is (ShowViewPoint); it takes no pointer
// input. Reset puts the point back to the middle and reports it to the listener as a fraction
// of the frame's size, which the board turns into the picture's pan (the middle: no pan).
#pragma once

#include <cstdint>

#include "graphics/StaticImage.h"

class TPaintByNumberOffsetTable;

class TPaintByNumberOffsetTableListener {
 public:
  virtual ~TPaintByNumberOffsetTableListener() = default;
  // offset[0], offset[1]: the point as a fraction of the navigator's width and height.
  virtual void OnOffsetChanged(TPaintByNumberOffsetTable* navigator, const float* offset) {
    (void)navigator, (void)offset;
  }
};

class TPaintByNumberOffsetTable : public DrawObject {
 public:
  TPaintByNumberOffsetTable();
  ~TPaintByNumberOffsetTable() override;
  TPaintByNumberOffsetTable(const TPaintByNumberOffsetTable&) = delete;
  TPaintByNumberOffsetTable& operator=(const TPaintByNumberOffsetTable&) = delete;

  void Draw(float alpha) override;
  // Stores the top-left corner (the flag is not used), takes the back image's size, then Reset.
  void SetPosition(float x, float y, bool posIsCenter) override;
  // The point back to the middle, reported to the listener.
  void Reset() override;
  // Shows the middle of the view at this fraction of the picture (kept inside the frame);
  // nothing is reported.
  void ShowViewPoint(float fx, float fy);

  TPaintByNumberOffsetTableListener* mListener = nullptr;  // not owned
  StaticImage mPointImage;
  StaticImage mBackImage;
  int32_t mPointOffsetX = 0;  // relative to the navigator's top-left corner
  int32_t mPointOffsetY = 0;
};

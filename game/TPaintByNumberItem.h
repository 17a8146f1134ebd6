// One cell of the puzzle picture: its number (the colour it asks for), the colour it is
// painted with (255 while unpainted), and how it draws itself. A cell is correct when the two
// agree. Cells whose palette colour is white are invisible and never drawn.
#pragma once

#include <cstdint>

#include "graphics/DrawObject.h"

class TPaintByNumber;
struct TRgbaF;

class TPaintByNumberItem : public DrawObject {
 public:
  static const int kUnpainted = 255;
  // The number glyphs are drawn centred on the cell.
  static constexpr int kGlyphWidth = 40;
  static constexpr int kGlyphHeight = 20;

  TPaintByNumberItem(TPaintByNumber* picture, int rightColour, int row, int column, int cellSize);

  bool Update(float seconds) override;
  void Reset() override;
  int GetWidth() override;
  int GetHeight() override;

  bool IsCorrect() const { return mShownColour == mRightColour; }
  bool IsUnpainted() const { return mShownColour == kUnpainted; }
  // Draws the cell in the puzzle view; t fades the numbers in and the grey shades out.
  void DrawCell(float t);
  // Draws the cell flat (its fill colour only) for a thumbnail, as a solid rectangle of whole
  // target pixels: the cell's picture units, shifted by the drawing offset, times the scale.
  // Neighbouring cells share their edges, so the thumbnail shows no seams between cells.
  void DrawFlat(float scale);
  // The colour the cell shows flat: its shade while unpainted, else its paint; null when the
  // colour tables have no entry for it.
  const TRgbaF* FlatColour() const;

  TPaintByNumber* mPicture;  // not owned: its images and colour tables
  int mRightColour;
  int mShownColour = kUnpainted;
  uint8_t mHighlighted = 0;
  int mRow;
  int mColumn;
  uint8_t mVisited = 0;
};

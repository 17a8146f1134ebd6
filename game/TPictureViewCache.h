// TPictureViewCache: the picture's view, kept drawn. Drawing every cell of a large picture
// costs tens of milliseconds on the software renderer, yet most frames show exactly what the
// last one showed. The cache draws the view's background and the picture into a render
// target the size of the screen, and while nothing that shows has changed (cells, selection,
// zoom, pan, view, fade, background, screen scale) a frame only copies the view's rectangle
// from it. The copy is exact: the target holds the pixels the screen would.
//
// When only cells changed (a stroke, a fill), only the block of cells around them is drawn
// again, without any clip of its own: the cells are drawn whole into a scratch target over a
// copy of the cache, and only the pixels that no cell outside the block can reach are copied
// back. Those pixels see exactly the drawing a whole redraw would do, in the same order, so
// the result is the same to the bit (a part drawn under a clip would sample scaled images
// differently at its edges). Any other change draws the whole view.
//
// A whole redraw of a large picture goes in bands of rows, waiting for the renderer after each,
// so that a renderer which queues its draws never holds a whole picture's worth of them.
//
// Without render targets (or while another target is set) it draws straight to the screen.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <SDL.h>

#include "app/TFloatColor.h"

class TPaintByNumber;
struct SDL_Renderer;
struct SDL_Texture;

class TPictureViewCache {
 public:
  TPictureViewCache() = default;
  TPictureViewCache(const TPictureViewCache&) = delete;
  TPictureViewCache& operator=(const TPictureViewCache&) = delete;
  ~TPictureViewCache();

  // The view rectangle filled with the background, then the picture drawn with the fade.
  void Draw(TPaintByNumber& picture, const TFloatColor& background, float fade);
  // Frees the target; the next Draw makes a new one.
  void Release();
  bool HoldsTarget() const { return mTarget != nullptr; }

  // How many times the view was drawn into the cache, whole or in part.
  int mRedraws = 0;
  // How many of those drew only a band of rows.
  int mPartialRedraws = 0;
  // How many bands of cells whole redraws drew after their first, each once the renderer had
  // carried out the band before.
  int mBands = 0;

  // The most bands of cells one frame draws of the cache's first drawing when it is spread.
  static constexpr int kBandsPerFrame = 4;
  // Spreads the first drawing of a view (a new target, as when a level opens) over frames: the
  // first of them makes no target yet and shows the view's background only, the next makes the
  // target and starts the drawing, the next draw at most kBandsPerFrame bands each: a large
  // picture then costs no single long frame, nor adds to the frame that opened the level. Until
  // it is done, frames show the view's background, and the screen is marked to draw again.
  // Later whole redraws (zoom, pan) stay in one frame.
  bool mSpreadFirstDrawing = false;
  // A frame of a spread first drawing stops after the band that uses up this much time (real
  // microseconds from the frame's first band), so that a renderer slow on many small draws (a
  // software rasteriser behind OpenGL) still gives short frames; every frame draws one band at
  // least.
  uint64_t mSpreadBudgetUs = 8000;
  // Whether a spread first drawing is under way.
  bool IsBuilding() const { return mBuildFrom >= 0 || (mTargetPutOff && !mTarget && !mTargetFailed); }

  // What one cell shows; the cache compares them to find the rows that changed.
  struct CellState {
    const void* cell;
    int shown;
    int right;
    int flags;
    bool operator==(const CellState& o) const {
      return cell == o.cell && shown == o.shown && right == o.right && flags == o.flags;
    }
  };

 private:
  void DrawDirect(TPaintByNumber& picture, const TFloatColor& background, float fade);
  bool EnsureTarget(SDL_Renderer* renderer, int width, int height);
  // Draws the view into the target, from the start or on from mBuildFrom, at most maxBands
  // bands; true once the whole view is drawn.
  // With a deadline (real microseconds, 0: none) it also stops after the band that passes it.
  bool DrawWhole(TPaintByNumber& picture, const TFloatColor& background, float fade, float scaleX,
                 float scaleY, int maxBands = std::numeric_limits<int>::max(), uint64_t deadlineUs = 0);
  // Draws the cells in rows firstRow..lastRow and columns firstColumn..lastColumn again;
  // false when a whole redraw is needed instead.
  bool DrawCells(TPaintByNumber& picture, const TFloatColor& background, float fade, float scaleX,
                 float scaleY, int firstRow, int lastRow, int firstColumn, int lastColumn);

  SDL_Renderer* mRenderer = nullptr;  // the renderer mTarget belongs to; not owned
  SDL_Texture* mTarget = nullptr;     // owned
  SDL_Texture* mScratch = nullptr;    // owned; made on the first partial redraw
  int mWidth = 0;
  int mHeight = 0;
  bool mTargetFailed = false;
  SDL_ScaleMode mMadeScaleMode = SDL_ScaleModeLinear;  // the filter mTarget was made with
  bool mValid = false;
  uint64_t mSignature = 0;            // of what the target shows, but for the cells
  std::vector<CellState> mCells;      // what the target shows of each cell
  std::vector<CellState> mNextCells;  // this frame's, kept to spare an allocation
  bool mTargetPutOff = false;         // a spread first drawing put off making its target once
  int mBuildFrom = -1;                // the next row of a whole drawing under way; -1: none
  int mBuildColumn = 0;               // and the next column in that row
  uint64_t mBuildSignature = 0;       // what the drawing under way draws, but for the cells
  std::vector<CellState> mBuildCells;  // the cells it draws
};

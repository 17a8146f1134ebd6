// TPictureViewCache: the picture's view, kept drawn. Drawing every cell of a large picture
// costs tens of milliseconds on the software renderer, yet most frames show exactly what the
// last one showed. The cache draws the view's background and the picture into a render
// target the size of the screen, and while nothing that shows has changed (cells, selection,
// zoom, pan, view, fade, background, palette, screen scale) a frame only copies the view's
// pixels from it, pixel for pixel. The copy is exact: the target holds the pixels the screen
// would.
//
// The cells tell their changes (TCellChanges): a frame in which nothing changed compares no
// cells, whatever their number. When only cells changed (a stroke, a fill), only the block of
// cells around them is drawn
// again, without any clip of its own: the cells are drawn whole into a scratch target over a
// copy of the cache, and only the pixels that no cell outside the block can reach are copied
// back. Those pixels see exactly the drawing a whole redraw would do, in the same order, so
// the result is the same to the bit (a part drawn under a clip would sample scaled images
// differently at its edges). Any other change draws the whole view.
//
// A redraw of many cells (whole, or a large part) goes in bands of rows, waiting for the renderer
// after each, so that a renderer which queues its draws never holds a whole picture's worth of
// them. Every
// drawing is whole in its frame, the first one of a level too: no frame shows part of the
// picture.
//
// Without render targets (or while another target is set) it draws straight to the screen.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "app/TFloatColor.h"
#include "game/TPaintByNumber.h"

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
  // Test seam: while on, every cache draws the picture straight to the screen, as it does
  // without render targets; the frames it gives are what the cache must show.
  static void DrawStraight(bool on);

  // How many times the view was drawn into the cache, whole or in part.
  int mRedraws = 0;
  // How many of those drew only a band of rows.
  int mPartialRedraws = 0;
  // How many bands of cells redraws drew after their first, each once the renderer had carried
  // out the band before.
  int mBands = 0;

 private:
  void DrawDirect(TPaintByNumber& picture, const TFloatColor& background, float fade);
  bool EnsureTarget(SDL_Renderer* renderer, int width, int height);
  // Draws the whole view into the target; true once it is drawn.
  bool DrawWhole(TPaintByNumber& picture, const TFloatColor& background, float fade, float scaleX,
                 float scaleY);
  // Draws the cells of rows firstRow..lastRow, columns firstColumn..lastColumn, in the order of
  // one TPaintByNumber::DrawCells, in bands of a few cells, waiting for the renderer after each.
  void DrawCellsInBands(TPaintByNumber& picture, float fade, int firstRow, int lastRow, int firstColumn,
                        int lastColumn);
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
  bool mValid = false;
  uint64_t mSignature = 0;     // of what the target shows, but for the cells
  uint64_t mDrawnVersion = 0;  // the picture's cell changes the target shows (TCellChanges)

  // The frame's records see the view as tiles of the screen, each signed with a count of the
  // changes of the cells that reach it: a painted cell changes the records of the tiles around
  // it only, and a frame in which no cell changed signs as many tiles as any other, whatever the
  // number of cells.
  void FollowCellChanges(const TPaintByNumber& picture, float scaleX, float scaleY);
  int mTileColumns = 0;
  int mTileRows = 0;
  TPaintRect mTiledView;
  std::vector<uint64_t> mTileChanges;
  uint64_t mTileEpoch = 0;      // counts the times every tile changed
  uint64_t mTilesFollowed = 0;  // the picture's cell changes the tiles have taken in
};

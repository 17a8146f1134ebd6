// "tag_object" TTagObject (38): a 4 x 4 sliding-tile puzzle. Fifteen picture tiles and one
// empty cell; a clicked tile that borders the empty cell slides there in 0.08 s. Solved (the
// sound "onwin", then the index-0 actions, again after every later solving slide) when tiles
// 1..15 stand in cells 0..14. Tile 13 is dealt into the top-right cell and stays hidden there
// until the object is unlocked. The deal is a random, solvable shuffle.
//
// Description: "move_sound"; up to 16 "pos" children (x, y: cell centres, row by row); exactly
// 16 "image" children ("val" 1..15 once each with a "filename", and one "val" 0 without). A
// list of other values (repeated, outside 1..15, a 0 with a picture or a tile without) is dealt
// all the same; only a list not of 16 entries, without a 13 that has a picture or without a 0
// is logged and no tiles are dealt.
//
// Saved after the common block: stage (int32), withheld-tile shown (u8), then per cell a
// nested buffer: value (int32) and, for a tile, its texture name (string), centre x, y
// (int32) and whether it is shown (u8; a tile hidden by an activation stays hidden). A cell
// written without that last byte reads as shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/StaticImage.h"
#include "graphics/TLineMover.h"
#include "scene/TObject.h"

class TTagListener {
 public:
  virtual ~TTagListener() = default;
  virtual void OnTileMoved() = 0;
};

struct TTagCell {
  int32_t mTarget = 0;
  int32_t mX = 0;
  int32_t mY = 0;
  std::unique_ptr<StaticImage> mImage;  // null: empty cell
  int32_t mValue = 0;
  TTagListener* mListener = nullptr;  // not owned
  TLineMover mMover;

  // Hands this cell's tile to the destination, which slides it over from here.
  void SlideTo(TTagCell& destination);
};

class TTagObject : public TObject, public TTagListener {
 public:
  struct TTileEntry {
    std::string mFileName;
    int32_t mValue = 0;
  };
  static constexpr int kCells = 16;
  static constexpr int kWithheldValue = 13;
  static constexpr int kWithheldCell = 3;

  TTagObject();

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 38; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void OnShow() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void Unlock() override;
  // While locked: entry `mStage` of "hintlocked"; otherwise empty.
  std::string GetHintText(const TObjectMouseEvent& event) override;

  void OnTileMoved() override;
  bool IsSolved() const;
  void OnWin();
  // Shuffles a list that can be dealt (see IsDealableTileList) until its inversion count is
  // even; a list whose every order has an odd count (repeated values can make one) is dealt as
  // its first shuffle leaves it.
  static void Shuffle(std::vector<TTileEntry>& entries);
  // 16 entries, one of value 13 with a file name and one of value 0; any values besides.
  static bool IsDealableTileList(const std::vector<TTileEntry>& entries);
  static int CountInversions(const std::vector<TTileEntry>& entries);
  // For a shuffled list (13 in the withheld cell, 0 last): whether another order of the entries
  // outside those two cells has an inversion count of the other parity.
  static bool CanShuffleChangeParity(const std::vector<TTileEntry>& entries);
  // The first empty neighbour of (row, col) in the order above, below, left, right; false
  // when there is none.
  bool FindEmptyNeighbour(int row, int col, int& outRow, int& outCol) const;

  TTagCell mCells[kCells];
  int32_t mStage = 0;
  std::string mMoveSound;
  bool mWithheldShown = false;
  bool mResourcesLoaded = false;
};

// EffectVendiraPaint: the main menu's self-painting mosaic. Square cells on a grid, each
// showing one of a few images, fade in one after another; once the mosaic is whole it waits,
// hides every cell and paints itself again in an order picked at random (backwards, shuffled
// or forwards). Its whole layout comes from a description file:
//
//   <anyname images="textures/menu/c1;textures/menu/c2" x="40" y="200" spacex="2" spacey="2"
//            cellappeartime="0.1" celldelaytime="0.1" picturedelaytime="2.0">
//     <line line="1212"/>   <!-- '1'..'9' name an image, any other character leaves a gap -->
//   </anyname>
//
// All cells of one image share its texture; the grid step is the first image's size. Every
// line and character of the description counts, and the gaps are added as written (any int);
// cells that lie outside the screen are kept, and drawn only when they show.
#pragma once

#include <vector>

#include "graphics/DrawObject.h"
#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"

class TiXmlElement;

class EffectVendiraPaint : public DrawObject {
 public:
  enum State { kIdle = 0, kPainting = 1, kWaiting = 2 };
  enum Order { kBackwards = 0, kShuffled = 1, kForwards = 2 };

  EffectVendiraPaint() = default;
  EffectVendiraPaint(const EffectVendiraPaint&) = delete;
  EffectVendiraPaint& operator=(const EffectVendiraPaint&) = delete;
  ~EffectVendiraPaint() override;

  // Every cell, line by line, left to right, at the same parent alpha.
  void Draw(float parentAlpha) override;
  // Advances the painting or the pause; always true.
  bool Update(float seconds) override;

  // Builds the mosaic from a description's root element (the caller keeps the document).
  void Load(const TiXmlElement* root);
  // Hides every cell and paints them again in that order.
  using DrawObject::Restart;
  void Restart(int order);
  // Whether every cell has faded in (true for a mosaic without cells).
  bool AllCellsShown() const;
  int GetCellCount() const;

  int mSpaceX = 0;
  int mSpaceY = 0;
  float mCellAppearTime = 0.1f;
  float mCellDelayTime = 0.1f;
  float mPictureDelayTime = 2.0f;
  std::vector<std::vector<AlphaStaticImage>> mLines;
  TValueAnimator mWait;
  int mState = kIdle;
};

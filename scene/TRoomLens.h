// The ghost catcher's lens: while the current tool is the ghost catcher, the room lays the
// catcher's shape image over the room where its inventory slot holds it (less the tool's hand
// point, or less half the shape when the hand point is 0, 0). Ghost and infrared objects are
// seen only through it: each frame the room hands every one that the shape overlaps the shape
// as its catch image, updates it and marks it in view; the others lose their catch image, are
// marked out of view and are not updated.
#pragma once

#include <cstdint>

#include "common/RefPtr.h"

class TTexture;
class TTool;
struct TInventorySlot;

// What the lens hands to an object seen through it.
class TLensObject {
 public:
  virtual ~TLensObject() = default;
  // (x, y): the object's place relative to the shape's top-left corner.
  virtual void SetCatchImage(int32_t x, int32_t y, RefPtr<TTexture> image) = 0;
  virtual void ClearCatchImage() = 0;
  virtual void SetInView(bool inView) = 0;
  // The overlap of the object and the shape, in screen coordinates.
  virtual void SetViewRect(float x, float y, float w, float h) { (void)x, (void)y, (void)w, (void)h; }
};

struct TCatcherLens {
  float mX = 0.0f, mY = 0.0f, mW = 0.0f, mH = 0.0f;
  RefPtr<TTexture> mTexture;
  TInventorySlot* mSlot = nullptr;  // the catcher's slot in the shell's inventory panel
};

// The lens of the tool when it is the ghost catcher, has a shape image and sits in a slot of
// the shell's inventory panel; false otherwise.
bool FindCatcherLens(TTool* tool, TCatcherLens& lens);

/*
 * Works out the ghost catcher's lens rectangle, then uses it each frame to decide which lens
 * objects are seen. FindCatcherLens builds the rectangle from the tool's shape image, its
 * inventory slot and its hand point, and returns true only when every one of these is present.
 * CatchGhost and CatchInfrared take that lens, or null when there is none, for each room object.
 * Objects that are not lens objects are simply updated. Lens objects are updated and marked in
 * view only while the rectangle overlaps them. IsUnderLens rebuilds the lens from mCaptureTool for
 * a one-off overlap test.
 */
#include "scene/TRoomLens.h"

#include <algorithm>

#include "graphics/TTexture.h"
#include "scene/TBaseRoom.h"
#include "scene/TGhostCatcherTool.h"
#include "scene/TInventoryPanel.h"
#include "scene/TObject.h"

namespace {
const int kGhostCatcherToolType = 3;

// Strict: rectangles that only touch do not overlap.
bool Overlaps(const TCatcherLens& lens, float x, float y, float w, float h) {
  // Example: a lens at x 0, w 10 and an object at x 10, w 5 give 0 < 15 but not 10 < 10, so they
  // do not overlap.
  return lens.mX < x + w && x < lens.mX + lens.mW && lens.mY < y + h && y < lens.mY + lens.mH;
}
}  // namespace

bool FindCatcherLens(TTool* tool, TCatcherLens& lens) {
  if (!tool || tool->GetType() != kGhostCatcherToolType) return false;
  auto* catcher = dynamic_cast<TGhostCatcherTool*>(tool);
  TInventoryPanel* panel = GetInventoryPanel();
  if (!catcher || !panel) return false;
  TInventorySlot* slot = panel->FindSlotOf(tool);
  RefPtr<TTexture> shape = catcher->mShapeImage.GetTexture();
  if (!slot || !shape) return false;
  lens.mW = static_cast<float>(shape->GetWidth());
  lens.mH = static_cast<float>(shape->GetHeight());
  // A zero-sized shape is rejected here, after mW and mH have already been written into the lens.
  if (!(lens.mW > 0.0f) || !(lens.mH > 0.0f)) return false;
  const std::pair<int32_t, int32_t> hand = tool->GetHandPoint();
  // A hand point of 0, 0 centres the shape on the slot. Example: slot (100, 50) and shape 40×20
  // give a lens corner at (80, 40).
  if (hand.first == 0 && hand.second == 0) {
    lens.mX = static_cast<float>(slot->mX) - lens.mW * 0.5f;
    lens.mY = static_cast<float>(slot->mY) - lens.mH * 0.5f;
  } else {
    // The subtraction is done in int64, so a large hand point cannot overflow int32 before the
    // result becomes a float. Example: slot x 100 and hand x 12 give 88.
    lens.mX = static_cast<float>(static_cast<int64_t>(slot->mX) - hand.first);
    lens.mY = static_cast<float>(static_cast<int64_t>(slot->mY) - hand.second);
  }
  lens.mTexture = shape;
  lens.mSlot = slot;
  return true;
}

namespace {
int32_t Relative(float objectCoord, float lensCoord) { return TruncCoord(objectCoord - lensCoord); }

float Width(TObject* object) { return static_cast<float>(object->GetWidth()); }
float Height(TObject* object) { return static_cast<float>(object->GetHeight()); }
}  // namespace

void TBaseRoom::CatchGhost(TObject* object, const TCatcherLens* lens, float dt) {
  auto* ghost = dynamic_cast<TLensObject*>(object);
  if (!ghost) {
    object->Update(dt);
    return;
  }
  const float x = object->GetX(), y = object->GetY();
  // A null lens, meaning no usable catcher, takes the else branch, so every ghost loses its catch
  // image and is not updated.
  if (lens && Overlaps(*lens, x, y, Width(object), Height(object))) {
    ghost->SetCatchImage(Relative(x, lens->mX), Relative(y, lens->mY), lens->mTexture);
    // The catch image is set before Update, so the update already sees this frame's image and
    // offset.
    object->Update(dt);
    ghost->SetInView(true);
  } else {
    ghost->ClearCatchImage();
    ghost->SetInView(false);
  }
}

void TBaseRoom::CatchInfrared(TObject* object, const TCatcherLens* lens, float dt) {
  auto* infrared = dynamic_cast<TLensObject*>(object);
  if (!infrared) {
    object->Update(dt);
    return;
  }
  const float x = object->GetX(), y = object->GetY(), w = Width(object), h = Height(object);
  // Unlike a ghost, an infrared object also needs the catcher's slot to be in use.
  if (lens && lens->mSlot->mInUse && Overlaps(*lens, x, y, w, h)) {
    // Intersection of the two rectangles. Example: object x 0..20 and lens x 10..40 give left 10,
    // right 20, width 10.
    const float left = std::max(x, lens->mX), top = std::max(y, lens->mY);
    const float right = std::min(x + w, lens->mX + lens->mW), bottom = std::min(y + h, lens->mY + lens->mH);
    if (right - left >= 0.0f && bottom - top >= 0.0f)
      infrared->SetViewRect(left, top, right - left, bottom - top);
    else
      infrared->SetViewRect(0.0f, 0.0f, 0.0f, 0.0f);
    infrared->SetCatchImage(Relative(x, lens->mX), Relative(y, lens->mY), lens->mTexture);
    object->Update(dt);
    infrared->SetInView(true);
  } else {
    infrared->ClearCatchImage();
    infrared->SetInView(false);
  }
}

bool TBaseRoom::IsUnderLens(TObject* object) {
  TCatcherLens lens;
  // Only the rectangle is tested here; the slot's mInUse is not checked.
  return FindCatcherLens(mCaptureTool, lens) &&
         Overlaps(lens, object->GetX(), object->GetY(), Width(object), Height(object));
}

/*
 * Builds each item's particle system from an XML element and forwards draw, update, position and
 * restart calls to it; the list type creates, owns and deletes its items and passes every call to
 * each of them. An item never calls the system's SetLocation: it adds its XML offset to the
 * position it was given and passes that sum to Render on each draw.
 */
#include "graphics/TParticleItem.h"

#include "app/TextUtils.h"
#include "app/XmlHelpers.h"
#include "common/RefPtr.h"
#include "graphics/TParticleSystem.h"
#include "graphics/TTexture.h"

TParticleItem::~TParticleItem() { delete mSystem; }

void TParticleItem::LoadFromXml(const TiXmlElement* element) {
  // Deleting first lets LoadFromXml run again on the same item without leaving the previous system
  // behind.
  delete mSystem;
  mSystem = nullptr;
  std::string particle = XmlGetString(element, "particle", "");
  mOffsetX = XmlGetInt(element, "x", 0);
  mOffsetY = XmlGetInt(element, "y", 0);
  mLayer = XmlGetInt(element, "z", 0);
  // Made even without a name: it then keeps its defaults.
  mSystem = new TParticleSystem(particle, RefPtr<TTexture>());
  if (XmlGetBool(element, "active", false)) Restart();
}

void TParticleItem::Draw(float parentAlpha) {
  if (!IsVisible() || !mSystem) return;
  mSystem->Render(static_cast<float>(mOffsetX) + mPositionX, static_cast<float>(mOffsetY) + mPositionY,
                  parentAlpha);
}

bool TParticleItem::Update(float seconds) {
  if (!mSystem) return false;
  // A zero step skips both calls, so an update of 0 seconds leaves the emitter and its particles
  // untouched.
  if (seconds != 0.0f) {
    mSystem->Update(seconds);
    mSystem->StepParticles(seconds);
  }
  return mSystem->IsStopped();
}

void TParticleItem::SetPosition(float x, float y, bool posIsCenter) {
  (void)posIsCenter;
  mPositionX = x;
  mPositionY = y;
}

void TParticleItem::Restart() {
  if (mSystem) mSystem->Fire();
}

TParticleVectors::~TParticleVectors() { ClearAndDeleteAll(mItems); }

void TParticleVectors::LoadFromXml(const TiXmlElement* element) {
  // Old items are deleted first, so reloading replaces the list rather than appending to it.
  ClearAndDeleteAll(mItems);
  std::vector<const TiXmlElement*> children;
  XmlGetChildren(element, "object", children);
  for (const TiXmlElement* child : children) {
    TParticleItem* item = new TParticleItem();
    item->LoadFromXml(child);
    mItems.push_back(item);
  }
}

void TParticleVectors::Draw(float parentAlpha) {
  for (TParticleItem* item : mItems) item->Draw(parentAlpha);
}

bool TParticleVectors::Update(float seconds) {
  // Every item is updated even after a running one is found; stopping early would leave later
  // items without their time.
  bool allStopped = true;
  for (TParticleItem* item : mItems)
    if (!item->Update(seconds)) allStopped = false;
  return allStopped;
}

void TParticleVectors::SetPosition(float x, float y, bool posIsCenter) {
  (void)posIsCenter;
  // Every item gets the same position, and their own x and y offsets keep them apart.
  for (TParticleItem* item : mItems) item->SetPosition(x, y, true);
}

void TParticleVectors::Restart() {
  for (TParticleItem* item : mItems) item->Restart();
}

// Compares the z value read at load; Draw, by contrast, draws every layer.
void TParticleVectors::DrawLayer(int32_t layer, float parentAlpha) {
  for (TParticleItem* item : mItems)
    if (item->mLayer == layer) item->Draw(parentAlpha);
}

/*
 * Base behaviour of scene objects: placement from a draw type and anchor, image loading and
 * per-frame update, drawing, hit tests, the child tree, hints, and saved state, plus global change
 * stamps and a lock-change log. Each object owns its children and deletes them; most operations
 * recurse through them. Update advances timers, effector and frame strip, then pushes the object's
 * state into its image through ApplyImageState before the children update. HitTest records
 * mLastHitResult and mHitChild, which WasHit and GetTopObject read afterwards, so those answer for
 * the last HitTest. SaveState and RestoreState go through the same fields in the same order, the
 * object first and then its children.
 */
#include "scene/TObject.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/TBaseBuffer.h"
#include "app/TFloatColor.h"
#include "app/TRenderer.h"
#include "graphics/RenderContext.h"
#include "graphics/StaticImage.h"
#include "graphics/TTextureCache.h"
#include "graphics/TTexture.h"
#include "scene/SceneServices.h"
#include "scene/TEffector.h"
#include "scene/TExecuter.h"
#include "scene/TGameEvent.h"
#include "scene/TObjectListener.h"
#include "scene/TObjectSpace.h"
#include "scene/TPocket.h"
#include "scene/TRoomEffects.h"
#include "scene/TTool.h"
#include "scene/TTrajectoryEffector.h"

// Frames run row by row, textureWidth / frameWidth to a row. Index 7 with 64x32 frames on a
// texture 256 wide: 4 columns, x 3*64 = 192, y 1*32 = 32, rect 192,32 to 256,64. A frame wider
// than the texture or a negative index has no rect.
bool ComputeFrameRect(int32_t index, int32_t frameWidth, int32_t frameHeight, int32_t textureWidth,
                      TObjectFrameRect& rect) {
  if (frameWidth <= 0 || textureWidth < frameWidth || index < 0) return false;
  int32_t columns = textureWidth / frameWidth;
  int64_t x = static_cast<int64_t>(index % columns) * frameWidth;
  int64_t y = static_cast<int64_t>(index / columns) * frameHeight;
  // A frame's four edges are int32: a frame with an edge past that range (a row far down, or far
  // up for a height below zero) has no place.
  const int64_t bottom = y + frameHeight;
  if (x + frameWidth > INT32_MAX || y > INT32_MAX || y < INT32_MIN || bottom > INT32_MAX ||
      bottom < INT32_MIN)
    return false;
  rect.mX1 = static_cast<int32_t>(x);
  rect.mY1 = static_cast<int32_t>(y);
  rect.mX2 = static_cast<int32_t>(x + frameWidth);
  rect.mY2 = static_cast<int32_t>(bottom);
  return true;
}

// Only the parameters are kept; each frame's rect is worked out when asked for through At. A zero
// or negative count is an empty table and succeeds; a positive count with an unusable frame width
// is refused.
bool TObjectFrameTable::Set(int32_t count, int32_t frameWidth, int32_t frameHeight, int32_t textureWidth) {
  clear();
  if (frameWidth <= 0 || textureWidth < frameWidth) return count <= 0;
  if (count <= 0) return true;
  // Every frame is kept: one with an edge past the int32 range lies off every texture, and shows
  // nothing when its turn comes.
  mCount = count;
  mFrameWidth = frameWidth;
  mFrameHeight = frameHeight;
  mTextureWidth = textureWidth;
  return true;
}

bool TObjectFrameTable::At(size_t i, TObjectFrameRect& rect) const {
  // The rect is zeroed first, so a caller gets an empty rect for an index past the end or a frame
  // with no place; operator[] relies on that.
  rect = TObjectFrameRect();
  return i < size() &&
         ComputeFrameRect(static_cast<int32_t>(i), mFrameWidth, mFrameHeight, mTextureWidth, rect);
}

TObjectFrameRect TObjectFrameTable::operator[](size_t i) const {
  TObjectFrameRect rect;
  At(i, rect);
  return rect;
}

int32_t TruncCoord(float value) {
  // NaN gives 0. 2147483520 is the largest float below 2^31, so it and anything above saturate;
  // values in range truncate toward zero, -3.7 giving -3.
  if (!(value == value)) return 0;
  if (value >= 2147483520.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int32_t AddCoord(int32_t a, int32_t b) {
  // Summed in int64 and saturated, so a move far past the int32 range sticks at its end.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

namespace {
// Bumped on each tree change, so a reader holding an earlier value can tell the tree has changed
// since.
uint64_t gSceneTreeStamp = 1;
}  // namespace

uint64_t SceneTreeStamp() { return gSceneTreeStamp; }

void SceneTreeChanged() {
  ++gSceneTreeStamp;
  // A tree change is also a shape change, so readers of the shape stamp see it as well.
  SceneShapeChanged();
}

namespace {
uint64_t gSceneShapeStamp = 1;
// Each flag whose value changed, in order; a flag appears once per change. gLockChangesBase counts
// entries dropped before this list, so base plus index gives a running position.
std::vector<const TLockFlag*> gLockChanges;
uint64_t gLockChangesBase = 0;
// Enough that working everything out again once per list costs little per change.
constexpr size_t kLockChangesKept = size_t{1} << 14;
}  // namespace

uint64_t SceneShapeStamp() { return gSceneShapeStamp; }

void SceneShapeChanged() { ++gSceneShapeStamp; }

TLockFlag& TLockFlag::operator=(bool locked) {
  // Setting the value it already has records nothing.
  if (locked == mLocked) return *this;
  mLocked = locked;
  // When the log reaches 16384 entries it is dropped whole and the base moves past it; a reader
  // whose remembered position is below the new base can tell it missed entries.
  if (gLockChanges.size() >= kLockChangesKept) {
    gLockChangesBase += gLockChanges.size();
    gLockChanges.clear();
  }
  gLockChanges.push_back(this);
  return *this;
}

const std::vector<const TLockFlag*>& SceneLockChanges() { return gLockChanges; }

uint64_t SceneLockChangesBase() { return gLockChangesBase; }

namespace {
uint64_t gSpaceLinksStamp = 1;
}  // namespace

uint64_t SpaceLinksStamp() { return gSpaceLinksStamp; }

void SpaceLinksChanged() { ++gSpaceLinksStamp; }

TObject::TObject() = default;

TObject::~TObject() {
  mHintEffect.reset();
  mImage.reset();
  // Children are owned: destroying an object deletes its whole tree.
  for (TObject* child : mChildren) delete child;
  mChildren.clear();
}

// ---------------------------------------------------------------------------------------------
// Placement

float TObject::GetOwnerOffsetX() const {
  // Objects skipping the owner offset, or with no owner space, sit at their stored place.
  if (!mOwnerSpace || mSkipOwnerOffset) return 0.0f;
  return ObjectSpaceOffsetX(mOwnerSpace);
}

float TObject::GetOwnerOffsetY() const {
  if (!mOwnerSpace || mSkipOwnerOffset) return 0.0f;
  return ObjectSpaceOffsetY(mOwnerSpace);
}

float TObject::GetX() {
  // Draw type 5 uses the stored position as it is, with neither the texture-centre offset nor the
  // owner's offset.
  if (mDrawType == 5) return mX;
  float w = static_cast<float>(mImage ? mImage->GetWidth() : GetWidth());
  float x;
  switch (mDrawType) {
    case 1:
    case 4:
      // Types 1 and 4 centre on mX with the image's width. Type 2 uses the object's own width and
      // keeps the right edge at mX + width: width 100 at scale 0.5 gives mX + 50.
      x = mX - mScaleX * w * 0.5f;
      break;
    case 2: {
      float ownW = static_cast<float>(GetWidth());
      x = mX + ownW - mScaleX * ownW;
      break;
    }
    default:
      x = mX;
      break;
  }
  // The texture-centre offset is added only when enabled and either part is non-zero.
  if ((mTcx != 0 || mTcy != 0) && mUseTexOffset) x += static_cast<float>(mTcx);
  return x + GetOwnerOffsetX();
}

float TObject::GetY() {
  if (mDrawType == 5) return mY;
  float h = static_cast<float>(mImage ? mImage->GetHeight() : GetHeight());
  float y;
  switch (mDrawType) {
    case 1:
      // Type 1 centres vertically; types 2 and 4 put mY at the bottom edge: height 40 at scale 1
      // gives mY - 40.
      y = mY - mScaleY * h * 0.5f;
      break;
    case 2:
    case 4:
      y = mY - mScaleY * h;
      break;
    default:
      y = mY;
      break;
  }
  if ((mTcx != 0 || mTcy != 0) && mUseTexOffset) y += static_cast<float>(mTcy);
  return y + GetOwnerOffsetY();
}

void TObject::SetPosition(float x, float y, bool moveChildren) {
  float dx = x - mX;
  float dy = y - mY;
  mX = x;
  mY = y;
  if (mImage) mImage->SetPosition(GetX(), GetY(), false);
  if (!moveChildren) return;
  // Each child keeps its own anchoring: it moves from its stored position by the step.
  for (TObject* child : mChildren) child->SetPosition(child->mX + dx, child->mY + dy, false);
}

void TObject::MoveBy(int32_t dx, int32_t dy) {
  mX += static_cast<float>(dx);
  mY += static_cast<float>(dy);
  // MoveBy reaches every descendant and places the image on whole pixels of the new draw position.
  mLastWholeX = TruncCoord(GetX());
  mLastWholeY = TruncCoord(GetY());
  if (mImage) mImage->SetPosition(static_cast<float>(mLastWholeX), static_cast<float>(mLastWholeY), false);
  for (TObject* child : mChildren) child->MoveBy(dx, dy);
}

void TObject::MakeCentred() {
  if (mDrawType == 1) return;
  mDrawType = 1;
  // Shifts by half the scaled size so the picture stays put: width 100 at scale 2 moves mX by 100.
  // Already centred objects are left alone.
  mX += mWidth * 0.5f * mScaleX;
  mY += mHeight * 0.5f * mScaleY;
}

int32_t TObject::GetCenterX() {
  if (mDrawType == 1) return TruncCoord(mX);
  // Uses the unscaled size and no owner offset.
  return TruncCoord(mX + mWidth / 2.0f);
}

int32_t TObject::GetCenterY() {
  if (mDrawType == 1) return TruncCoord(mY);
  return TruncCoord(mY + mHeight / 2.0f);
}

TObjectRect TObject::GetRect() {
  TObjectRect rect;
  rect.mX = GetX();
  rect.mY = GetY();
  rect.mW = mWidth;
  rect.mH = mHeight;
  return rect;
}

void TObject::SetVisible(bool visible) {
  mVisible = visible;
  // A hidden object drops its hint effect.
  if (!visible) mHintEffect.reset();
}

void TObject::SetAlpha(float a) {
  // Values outside 0..1 and NaN are ignored; the previous alpha stays.
  if (!(a >= 0.0f && a <= 1.0f)) return;
  mAlpha = a;
  if (mImage) mImage->mAlpha = a;
}

// ---------------------------------------------------------------------------------------------
// Image, update and drawing

void TObject::ApplyImageState() {
  // Dummy objects and objects without an image have nothing to update.
  if (mDummy || !mImage) return;
  if (mTcx != 0 || mTcy != 0) mImage->SetRotationCentre(static_cast<float>(mTcx), static_cast<float>(mTcy));
  mImage->mRenderParams.mBlendMode = mBlendMode;
  mImage->SetScaleXY(mScaleX, mScaleY);
  mImage->mAlpha = mAlpha;
  mImage->SetAngle(mAngle);
  mFrameOffTexture = false;
  // A frame is chosen only when the object animates and the index is in the table; otherwise the
  // source rect is left as it was.
  if (mAnimMode != 0 && mFrameIndex >= 0 && static_cast<size_t>(mFrameIndex) < mFrames.size()) {
    TObjectFrameRect f;
    mFrameOffTexture = !mFrames.At(static_cast<size_t>(mFrameIndex), f);
    if (mFrameOffTexture) {
      // A frame off every texture keeps the frames' size, and nothing of it is drawn or hit.
      mImage->SetSourceRect(0.0f, 0.0f, static_cast<float>(mFrames.FrameWidth()),
                            static_cast<float>(mFrames.FrameHeight()));
    } else {
      mImage->SetSourceRect(static_cast<float>(f.mX1), static_cast<float>(f.mY1),
                            static_cast<float>(f.mX2 - f.mX1), static_cast<float>(f.mY2 - f.mY1));
    }
  }
  mImage->SetPosition(GetX(), GetY(), false);
}

void TObject::LoadResources() {
  mImage.reset(new StaticImage());
  // The two texture flags are globals read by Load: they are set for this object and put back
  // afterwards, so other loads see their earlier values.
  bool masks = gTextureAlphaMasks;
  bool colors = gTextureKeepColors;
  gTextureAlphaMasks = !mCheckOnlyBounds;
  gTextureKeepColors = mCacheRgb;
  mImage->Load(mTextureName);
  // The texture cache shares a texture by name: when another object loaded it first without
  // the mask (bounds-only hit tests, as the room's first object), this one takes the copy that
  // has one. That copy is shared too, under a key no file name can have: a room of many objects
  // on its background's picture would otherwise hold the picture once per object.
  RefPtr<TTexture> shared = mImage->GetTexture();
  // Only an object with pixel hit tests needs the masked copy, and only when the loaded texture
  // came without pixel bytes.
  if (!mCheckOnlyBounds && shared && shared->GetPixelBytes().empty()) {
    TTextureCache* cache = GetTextureCache();
    const std::string maskedKey = mTextureName + '\n' + "masked";
    RefPtr<TTexture> masked = cache->Find(maskedKey);
    if (!masked) {
      TTexture* made = new TTexture(mTextureName, mTextureName, true);
      if (!made->GetSdlTexture()) {
        delete made;
        // If the first construction gives no SDL texture a second is tried from the name alone;
        // only a result with pixel bytes is cached, otherwise the object keeps the texture it has.
        made = new TTexture(mTextureName);
      }
      if (made->GetSdlTexture() && !made->GetPixelBytes().empty()) {
        masked = cache->Store(maskedKey, made);
      } else {
        delete made;
      }
    }
    if (masked) mImage->SetTexture(masked);
  }
  gTextureAlphaMasks = masks;
  gTextureKeepColors = colors;
  if (!mTextureName.empty() && !mImage->GetTexture())
    SceneDebugLog("object %s: texture %s not loaded", mName.c_str(), mTextureName.c_str());
  // A size set beforehand wins over the image's size.
  if (mWidth == 0.0f && mImage->GetWidth() > 0) mWidth = static_cast<float>(mImage->GetWidth());
  if (mHeight == 0.0f && mImage->GetHeight() > 0) mHeight = static_cast<float>(mImage->GetHeight());
  for (TObject* child : mChildren) child->LoadResources();
  ApplyImageState();
  // Children apply their state again after this object's, once every image in the tree is loaded.
  for (TObject* child : mChildren) child->ApplyImageState();
}

void TObject::FreeResources() {
  mImage.reset();
  for (TObject* child : mChildren) child->FreeResources();
}

bool TObject::Update(float seconds) {
  // The click delay counts down and may go below zero.
  if (mClickDelayRemaining > 0.0f) mClickDelayRemaining -= seconds;
  if (CanShowHintEffect()) StartHintEffect();
  // The hint countdown needs a profile with hint settings; this game's profile has none.
  if (mHintEffect) {
    mHintEffect->Update(seconds);
    if (mHintEffect->IsFinished()) mHintEffect.reset();
  }
  if (mExecuter) mExecuter->Update(this, seconds);
  if (mEffector) mEffector->Update(seconds);
  if (mAnimMode != 0 && !mFrames.empty()) {
    mFrameTime += seconds;
    // Reaching the delay resets the time to 0, dropping any overshoot, so one update moves at most
    // one frame.
    if (mFrameTime >= mFrameDelay) {
      mFrameTime = 0.0f;
      int64_t next = static_cast<int64_t>(mFrameIndex) + 1;
      if (next >= static_cast<int64_t>(mFrames.size()))
        next = mAnimMode == 1 ? 0 : static_cast<int64_t>(mFrames.size()) - 1;
      mFrameIndex = static_cast<int32_t>(next);
    }
  }
  ApplyImageState();
  for (TObject* child : mChildren) child->Update(seconds);
  // The base object never reports anything from its update.
  return false;
}

void TObject::Draw(float parentAlpha) {
  // A hidden object hides its whole tree; children get the parent's alpha unchanged, not
  // multiplied by this object's.
  if (!mVisible) return;
  if (mDrawChildsFirst) {
    for (TObject* child : mChildren) child->Draw(parentAlpha);
    DrawSelf(parentAlpha);
  } else {
    DrawSelf(parentAlpha);
    for (TObject* child : mChildren) child->Draw(parentAlpha);
  }
}

void TObject::DrawSelf(float alpha) {
  SDL_Renderer* renderer = GetSdlRenderer();
  // Clipping needs a positive clip width and a renderer, and is lifted again after this object
  // alone.
  bool clipped = mClipRect[2] > 0 && renderer != nullptr;
  if (clipped) {
    SDL_Rect clip = {mClipRect[0], mClipRect[1], mClipRect[2], mClipRect[3]};
    SetDesignClipRect(renderer, &clip);
  }
  // A frame with no place in the texture draws nothing.
  if (mImage && !mDummy && !mFrameOffTexture) mImage->Draw(alpha);
  if (mHintEffect) mHintEffect->Draw(1.0f);
  if (clipped) SDL_RenderSetClipRect(renderer, nullptr);
}

void TObject::DrawBounds() {
  DrawRectOutline(TruncCoord(GetX()), TruncCoord(GetY()), GetWidth(), GetHeight(),
                  TFloatColor{1.0f, 0.0f, 0.0f, 1.0f});
}

// ---------------------------------------------------------------------------------------------
// Hit tests

bool TObject::ContainsPoint(int32_t x, int32_t y) {
  // An invisible object, or one with alpha 0 or NaN, is never hit.
  if (!mVisible || !(mAlpha > 0.0f)) return false;
  if (mAngle != 0.0f) {
    // Turned objects are tested only against their picture's pixels, whatever mCheckOnlyBounds
    // says.
    if (!mImage || mFrameOffTexture) return false;
    if (mImage->mExplicitCentre) return mImage->HitTest(x, y);
    // Without a centre of its own the picture turns about its top-left corner: turn the point
    // back about that corner, so a turned object is hit where it is drawn.
    double dx = static_cast<double>(x) - TruncCoord(GetX());
    double dy = static_cast<double>(y) - TruncCoord(GetY());
    double c = std::cos(-static_cast<double>(mAngle)), s = std::sin(-static_cast<double>(mAngle));
    double u = (dx * c - dy * s) / mScaleX;
    double v = (dy * c + dx * s) / mScaleY;
    // Range checked before the casts, so NaN and far points miss rather than overflowing.
    if (!(u >= 0.0 && v >= 0.0 && u < 2147483647.0 && v < 2147483647.0)) return false;
    int64_t tu = static_cast<int64_t>(u);
    int64_t tv = static_cast<int64_t>(v);
    if (mImage->mRenderParams.mFlags & kRenderSourceRect) {
      // With a frame of a strip, a point outside the frame misses before the frame's place is
      // added.
      if (tu >= mImage->GetWidth() || tv >= mImage->GetHeight()) return false;
      tu += TruncCoord(mImage->mRenderParams.mSourceX);
      tv += TruncCoord(mImage->mRenderParams.mSourceY);
    }
    if (tu < 0 || tv < 0 || tu > INT32_MAX || tv > INT32_MAX) return false;
    // The picture's own pixel test: a pixel counts from alpha 63 on.
    return mImage->IsOpaqueAt(static_cast<int>(tu), static_cast<int>(tv), 63);
  }
  float left = GetX();
  float top = GetY();
  float fx = static_cast<float>(x);
  float fy = static_cast<float>(y);
  // The unturned bounds use the scaled size from GetX and GetY.
  if (!(left <= fx && fx < left + mScaleX * mWidth && top <= fy && fy < top + mScaleY * mHeight))
    return false;
  // Bounds-only objects and a threshold of 0 accept any point inside the bounds.
  if (mCheckOnlyBounds || mAlphaThreshold == 0) return true;
  if (!mImage || mFrameOffTexture) return false;
  double lx = (static_cast<double>(x) - TruncCoord(left)) / mScaleX;
  double ly = (static_cast<double>(y) - TruncCoord(top)) / mScaleY;
  if (!(lx > -2147483648.0 && lx < 2147483648.0 && ly > -2147483648.0 && ly < 2147483648.0)) return false;
  int64_t tx = static_cast<int64_t>(lx);
  int64_t ty = static_cast<int64_t>(ly);
  // A frame of a strip is tested at its own place in the texture.
  if (mImage->mRenderParams.mFlags & kRenderSourceRect) {
    tx += TruncCoord(mImage->mRenderParams.mSourceX);
    ty += TruncCoord(mImage->mRenderParams.mSourceY);
  }
  if (tx < 0 || ty < 0 || tx > INT32_MAX || ty > INT32_MAX) return false;
  return mImage->IsOpaqueAt(static_cast<int>(tx), static_cast<int>(ty), mAlphaThreshold);
}

bool TObject::HitTest(int32_t x, int32_t y, bool respectLock) {
  mHitChild = nullptr;
  mLastHitResult = false;
  // Results are cleared first, so a locked or skipped object reads as not hit.
  if (respectLock && mLocked) return false;
  if (!mCheckOnlyBounds && !mVisible) return false;
  // Only a hit on the object itself sets mLastHitResult; a hit child leaves it false.
  if (ContainsPoint(x, y)) {
    mLastHitResult = true;
    return true;
  }
  // Children are tried from last to first, the ones drawn later first, and mHitChild keeps the
  // deepest object hit.
  for (size_t i = mChildren.size(); i-- > 0;) {
    if (mChildren[i]->HitTest(x, y, respectLock)) {
      mHitChild = mChildren[i]->GetTopObject();
      return true;
    }
  }
  return false;
}

bool TObject::WasHit(int32_t x, int32_t y, bool respectLock) {
  (void)x;
  (void)y;
  // x and y are not used: the answer is the last HitTest's, checked against the object's current
  // visibility and lock.
  if ((!mCheckOnlyBounds && !mVisible) || (respectLock && mLocked)) return false;
  return mLastHitResult;
}

TObject* TObject::FindHitChild(int32_t x, int32_t y, bool respectLock) {
  for (TObject* child : mChildren) {
    // Depth first in list order, grandchildren before their parent, unlike HitTest's last-first
    // order.
    if (TObject* found = child->FindHitChild(x, y, respectLock)) return found;
    if (child->HitTest(x, y, respectLock)) return child;
  }
  return nullptr;
}

TObject* TObject::GetTopObject() {
  TObject* object = this;
  // Each step goes one level deeper, so the walk ends within the tree's depth.
  while (object->mHitChild && object->mHitChild != object) object = object->mHitChild;
  return object;
}

// ---------------------------------------------------------------------------------------------
// Children and lookup

void TObject::AddChild(TObject* child) {
  // Null, the object itself and anything already in its tree are ignored; the child's holder is
  // set without removing it from another holder.
  if (!child || child == this || ContainsChild(child)) return;
  mChildren.push_back(child);
  child->mHolder = this;
  SceneChildAdded(this, child);
}

// Searches the whole tree; the removed child is not deleted and belongs to the caller from then
// on.
bool TObject::RemoveChild(TObject* child) {
  auto it = std::find(mChildren.begin(), mChildren.end(), child);
  if (it != mChildren.end()) {
    mChildren.erase(it);
    if (child->mHolder == this) child->mHolder = nullptr;
    SceneChildRemoved(this, child);
    return true;
  }
  for (TObject* c : mChildren)
    if (c->RemoveChild(child)) return true;
  return false;
}

void TObject::ClearChildren() {
  // Also drops this object's own image and hint effect; every child is reported removed before any
  // is deleted.
  mHintEffect.reset();
  mImage.reset();
  if (mChildren.empty()) return;
  for (TObject* child : mChildren) SceneChildRemoved(this, child);
  for (TObject* child : mChildren) delete child;
  mChildren.clear();
}

namespace {
TObject* FindBelowByWalk(TObject* object, const std::string& id) {
  for (TObject* child : object->mChildren) {
    // Pre-order: the first match in list order wins, and the object's own name is never compared.
    if (child->mName == id) return child;
    if (TObject* found = FindBelowByWalk(child, id)) return found;
  }
  return nullptr;
}
}  // namespace

TObject* TObject::FindChild(const std::string& id) {
  // Inside a room the room's object order answers: kinds look their parts up at every show,
  // and a walk of each object's tree would cost the objects times the depth of the trees.
  if (auto* room = dynamic_cast<TRoom*>(mOwnerSpace)) {
    TObject* found = nullptr;
    // When the room's lookup gives no answer the tree is walked.
    if (room->FindBelow(this, id, found)) return found;
  }
  return FindBelowByWalk(this, id);
}

bool TObject::ContainsChild(const TObject* object) const {
  for (const TObject* child : mChildren)
    if (child == object || child->ContainsChild(object)) return true;
  return false;
}

TObject* TObject::FindParentOf(const TObject* object) {
  // Direct children are checked before any deeper level.
  for (TObject* child : mChildren)
    if (child == object) return this;
  for (TObject* child : mChildren)
    if (TObject* found = child->FindParentOf(object)) return found;
  return nullptr;
}

TGameSpace* TObject::GetRootSpace() const {
  return mOwnerSpace ? ObjectSpaceOutermost(mOwnerSpace) : nullptr;
}

void TObject::CollectToolNames(std::vector<std::string>& names, bool skipLocked) {
  if (!(skipLocked && mLocked)) names.insert(names.end(), mTools.begin(), mTools.end());
  for (TObject* child : mChildren) child->CollectToolNames(names, skipLocked);
}

const std::string& TObject::GetSaveKey() {
  // Built once and cached: later changes of name or spaces are not seen. Spaces go outermost
  // first, as outer.inner.name; a space that is its own parent ends the climb.
  if (!mSaveKey.empty()) return mSaveKey;
  std::string key = mName;
  TGameSpace* space = mOwnerSpace;
  while (space) {
    key = ObjectSpaceName(space) + "." + key;
    TGameSpace* parent = ObjectSpaceParent(space);
    if (parent == space) break;
    space = parent;
  }
  mSaveKey = key;
  return mSaveKey;
}

void TObject::SetListener(TObjectListener* listener) {
  mListener = listener;
  for (TObject* child : mChildren) child->SetListener(listener);
}

bool TObject::BindEffector(TEffector* effector) {
  if (!effector) return false;
  // The first object in pre-order whose effector name matches takes the effector.
  if (mEffectorName == effector->GetName()) {
    mEffector = effector;
    effector->SetTarget(this);
    return true;
  }
  for (TObject* child : mChildren)
    if (child->BindEffector(effector)) return true;
  return false;
}

void TObject::StartEffector() {
  if (mEffector) mEffector->Start();
}

void TObject::StopEffector() {
  if (mEffector) mEffector->Stop();
}

void TObject::NotifyChildrenA(int32_t value) {
  for (TObject* child : mChildren) child->NotifyChildrenA(value);
}

void TObject::NotifyChildrenB(int32_t value) {
  for (TObject* child : mChildren) child->NotifyChildrenB(value);
}

void TObject::NotifyA(int32_t value) {
  for (TObject* child : mChildren) child->NotifyA(value);
}

void TObject::OnBroadcast(int32_t value) {
  for (TObject* child : mChildren) child->OnBroadcast(value);
}

// ---------------------------------------------------------------------------------------------
// Show, hide, activation

void TObject::ResetPlacement() {
  // Children first; the texture-centre offset is taken off the stored position on every call, and
  // an active object is activated again.
  for (TObject* child : mChildren) child->ResetPlacement();
  if (mTcx != 0 || mTcy != 0) {
    mX -= static_cast<float>(mTcx);
    mY -= static_cast<float>(mTcy);
  }
  if (mActive) Activate(0, 0, 0);
}

void TObject::OnShow() {
  ApplyImageState();
  if (CanShowHintEffect()) StartHintEffect();
  for (TObject* child : mChildren) child->OnShow();
}

void TObject::OnHide() {
  for (TObject* child : mChildren) child->OnHide();
}

void TObject::PlaySoundThroughSpace(const std::string& name) {
  if (name.empty()) return;
  if (TGameSpace* root = GetRootSpace()) ObjectSpacePlaySound(root, name);
}

void TObject::Activate(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  mActive = true;
  // Deactivate stops the same list of sounds.
  for (const std::string& sound : mSoundsA) PlaySoundThroughSpace(sound);
}

void TObject::Deactivate(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  mActive = false;
  for (const std::string& sound : mSoundsA) SceneStopSound(sound);
}

void TObject::Lock() {
  mHintEffect.reset();
  mLocked = true;
}

void TObject::PlayMouseEnterSound(int32_t x, int32_t y) {
  (void)x;
  (void)y;
  PlaySoundThroughSpace(mSoundMouseEnter);
}

void TObject::PlayMouseLeaveSound(int32_t x, int32_t y) {
  (void)x;
  (void)y;
  PlaySoundThroughSpace(mSoundMouseLeave);
}

void TObject::ResetClicks() {
  // Resetting clicks also makes the object visible again; -1 is the counters' start.
  mVisible = true;
  mClickCounter = -1;
  mToolClickCounter = -1;
}

// ---------------------------------------------------------------------------------------------
// Hints

bool TObject::CanShowHintEffect() {
  // Hint highlighting is a setting of a profile with hint settings; the game's has none.
  TSceneProfile* profile = GetSceneProfile();
  if (!profile || !profile->HighlightsHints()) return false;
  // The effect starts only once, while none is running.
  return mVisible && !mLocked && (!mRoomXoLink.empty() || mCanRunXoEffect) && !mHintEffect;
}

void TObject::StartHintEffect() {
  mHintEffect.reset();
  // Over the stored position and size, not the draw position.
  const int64_t x = TruncCoord(mX), y = TruncCoord(mY);
  const int64_t right = x + TruncCoord(mWidth), bottom = y + TruncCoord(mHeight);
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  mHintEffect.reset(
      new TEffectRoomXoHint(static_cast<int32_t>(x), static_cast<int32_t>(y), clamp(right), clamp(bottom)));
}

void TObject::StopHintEffect() {
  mHintEffect.reset();
  for (TObject* child : mChildren) child->StopHintEffect();
}

std::string TObject::GetHintText(const TObjectMouseEvent& event) {
  THintExecuter* hint = dynamic_cast<THintExecuter*>(mHintExecuter);
  return hint ? hint->GetHint(this, event) : std::string();
}

std::string TObject::GetWrongToolHint(TTool* tool) {
  // A tool of type 3 gets no hint and leaves mWrongTool as it was.
  if (tool && tool->GetType() == 3) return std::string();
  mWrongTool = false;
  return "WrongTool1";
}

bool TObject::NeedsHint() {
  if (!mVisible || mLocked) return false;
  // Ghost objects would ask the profile whether ghost hints are shown; there is no such setting.
  if (GetType() == 22) return false;
  // Mode 1 never needs a hint and mode 2 always does; otherwise a non-empty tool list decides
  // alone, whatever links are set.
  if (mHintMode == 1) return false;
  if (mHintMode == 2) return true;
  if (!mTools.empty()) {
    for (const std::string& name : mTools) {
      TTool* tool = FindToolByName(GlobalTools(), name);
      if (tool && TRoomHintQuestion::ToolComplete(tool)) return true;
    }
    return false;
  }
  if (!mToolsEntries.empty() || !mRoomXoLink.empty() || !mDialogLink.empty() || !mDialog2Link.empty())
    return true;
  // A linked pocket with work left inside needs the player here first.
  if (!mPocketLink.empty()) {
    TGameSpace* space = mOwnerSpace;
    // Without a space of its own, the nearest parent's space is used.
    for (TObject* up = mParent; !space && up; up = up->mParent) space = up->mOwnerSpace;
    if (auto* room = dynamic_cast<TRoom*>(space)) {
      TPocket* pocket = room->FindPocket(mPocketLink);
      // A pocket that is the room itself does not count.
      if (pocket && pocket != room && pocket->HasHintTargets()) return true;
    }
  }
  // Linked minigames and rooms would be asked through the hidden-object services, which this
  // game does not have: they need no hint.
  return false;
}

void TObject::CollectHintObjects(std::vector<TObject*>& list) {
  if (NeedsHint()) list.push_back(this);
  for (TObject* child : mChildren) child->CollectHintObjects(list);
}

bool TObject::IsPlain() {
  return GetType() == 0 && !mDummy && mMinigameLink.empty() && mPocketLink.empty() && mDialogLink.empty() &&
         mDialog2Link.empty() && mRoomXoLink.empty() && mToolsEntries.empty();
}

// ---------------------------------------------------------------------------------------------
// Saved state

namespace {
// A counter that reached an unset limit is saved as 9999.
int16_t CounterToSave(int32_t counter, int32_t limit) {
  // Only a counter equal to an unset limit saves as 9999; others keep their low 16 bits, so 70000
  // saves as 4464.
  if (limit == TObject::kNoLimit && counter == limit) return 9999;
  return static_cast<int16_t>(static_cast<uint16_t>(counter & 0xFFFF));
}

int32_t CounterFromSave(uint16_t value) {
  // 9999 comes back as no limit, whatever it stood for; other values are sign-extended, so 0xFFFF
  // reads as -1.
  if (value == 9999) return TObject::kNoLimit;
  return static_cast<int16_t>(value);
}

void WriteInt16(TBaseBuffer& buffer, int32_t value) {
  buffer.WriteUInt16(static_cast<uint16_t>(value & 0xFFFF));
}

}  // namespace

void TObject::SaveState(TBaseBuffer& buffer) {
  buffer.BeginWriteSection(GetSaveKey().c_str());
  // Position is saved only for dynamic objects, so restore must see the same IsDynamic answer.
  if (IsDynamic()) {
    buffer.WriteFloat(mX);
    buffer.WriteFloat(mY);
  }
  // An object its effector hides saves as not visible.
  buffer.WriteBool(mVisible && !EffectorHidesTarget(mEffector));
  buffer.WriteFloat(mAlpha);
  buffer.WriteBool(mLocked);
  buffer.WriteBool(mDone);
  buffer.WriteBool(mToolUsed);
  buffer.WriteInt32(mDrawType);
  WriteInt16(buffer, CounterToSave(mClickCounter, mMaxClicks));
  WriteInt16(buffer, CounterToSave(mToolClickCounter, mMaxClicksTool));
  buffer.WriteBool(mActive);
  WriteInt16(buffer, mHintIndex);
  WriteInt16(buffer, mHintIndex2);
  for (const TToolsEntry& entry : mToolsEntries) buffer.WriteBool(entry.mDone);
  for (const TToolsEntry& entry : mToolsAeEntries) buffer.WriteBool(entry.mDone);
  // Children follow the parent's record in list order, so restore needs the same tree.
  for (TObject* child : mChildren) child->SaveState(buffer);
}

bool TObject::RestoreState(TBaseBuffer& buffer) {
  buffer.BeginReadSection(GetSaveKey().c_str());
  size_t need = 17 + mToolsEntries.size() + mToolsAeEntries.size() + (IsDynamic() ? 8 : 0);
  if (buffer.Remaining() < need) {
    SceneDebugLog("object %s: saved state cut short", mName.c_str());
    return false;
  }
  // Read whole before anything is applied: a record cut short changes nothing.
  float x = mX, y = mY;
  if (IsDynamic()) {
    x = buffer.ReadFloat();
    y = buffer.ReadFloat();
  }
  bool visible = false, locked = false, done = false, toolUsed = false, active = false;
  // The bytes needed are there (checked above): a flag byte is true when not 0.
  SceneReadFlag(buffer, visible);
  const float alpha = buffer.ReadFloat();
  SceneReadFlag(buffer, locked);
  SceneReadFlag(buffer, done);
  SceneReadFlag(buffer, toolUsed);
  const int32_t drawType = buffer.ReadInt32();
  const int32_t clicks = CounterFromSave(buffer.ReadUInt16());
  const int32_t toolClicks = CounterFromSave(buffer.ReadUInt16());
  SceneReadFlag(buffer, active);
  const int32_t hintIndex = static_cast<int16_t>(buffer.ReadUInt16());
  const int32_t hintIndex2 = static_cast<int16_t>(buffer.ReadUInt16());
  std::vector<bool> entries, aeEntries;
  for (size_t i = 0; i < mToolsEntries.size(); ++i) {
    bool entryDone = false;
    SceneReadFlag(buffer, entryDone);
    entries.push_back(entryDone);
  }
  for (size_t i = 0; i < mToolsAeEntries.size(); ++i) {
    bool entryDone = false;
    SceneReadFlag(buffer, entryDone);
    aeEntries.push_back(entryDone);
  }
  // Every value is kept as stored: drawing holds the alpha to 0..1, a draw type other than 1,
  // 2, 4 and 5 places the object as 0 does, every use of a counter compares it or checks it
  // against its table first, and the hint executer brings its index into the hints.
  mX = x;
  mY = y;
  mVisible = visible;
  mAlpha = alpha;
  mLocked = locked;
  mDone = done;
  mToolUsed = toolUsed;
  mDrawType = drawType;
  mClickCounter = clicks;
  mToolClickCounter = toolClicks;
  mActive = active;
  mHintIndex = hintIndex;
  mHintIndex2 = hintIndex2;
  for (size_t i = 0; i < entries.size(); ++i) mToolsEntries[i].mDone = entries[i];
  for (size_t i = 0; i < aeEntries.size(); ++i) mToolsAeEntries[i].mDone = aeEntries[i];
  // A child that fails stops the rest; children before it stay restored.
  for (TObject* child : mChildren)
    if (!child->RestoreState(buffer)) return false;
  // The record counts only if nothing was read past the buffer's end.
  return !buffer.ReadPastEnd();
}

/*
 * Implements two objects that are seen only through the room lens's catch shape: a video-based one
 * and a still-image one that rebuilds its frame texture on each update. Both objects keep the same
 * state. Loading records the home point and speed. A pointer move with the right tool, when the
 * base object accepts it, starts a flight to a random point near home unless a flight is already
 * running, and each Update advances it. A click with the right tool that the base object takes
 * sets the caught mark. That mark is saved after the base state, and it makes LoadResources skip
 * loading or composing the picture. For the infrared object, the lens sets the catch shape, its
 * offset, the view rectangle and the in-view flag before Update composes the frame.
 */
#include "scene/kinds/TGhostObjects.h"

#include <algorithm>
#include <cmath>

#include "app/DisplayState.h"
#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "graphics/StaticImage.h"
#include "graphics/TRenderParams.h"
#include "graphics/TTexture.h"
#include "scene/SceneServices.h"
#include "scene/TTool.h"

namespace {

// Half the side of the box around home that flee points are drawn from, on each axis.
const int32_t kFleeRadius = 200;

// A value in [low, high), or low when the range is empty; the result is held in the int range.
int32_t PickIn(int64_t low, int64_t high) {
  int64_t value = low;
  // For example, low 450 and high 700 give 450 plus a remainder of Rand() modulo 250.
  if (high > low) value = low + static_cast<int64_t>(Rand()) % (high - low);
  // The bounds come from 32-bit homes plus or minus the radius, so they can reach past the int
  // range; the value is clamped back into it.
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, INT32_MIN), INT32_MAX));
}

// Starts a flight from the object's place to a flee point; nothing when speed is 0.
void StartFlight(TLineMover& flight, TObject& object, int32_t homeX, int32_t homeY, float speed) {
  // A speed of 0 would divide by zero in the duration below, so the object just stays where it is.
  if (speed == 0.0f) return;
  int32_t x = 0, y = 0;
  PickFleePoint(homeX, homeY, object.GetWidth(), object.GetHeight(), x, y);
  // The flight starts from whole-pixel coordinates, the same truncation used for the home point.
  const float fromX = static_cast<float>(TruncCoord(object.GetX()));
  const float fromY = static_cast<float>(TruncCoord(object.GetY()));
  const float dx = fromX - static_cast<float>(x), dy = fromY - static_cast<float>(y);
  const float distance = std::sqrt(dx * dx + dy * dy);
  // The duration grows with distance: 300 pixels at speed 1 take 0.6 s, and at speed 2 they take
  // 0.3 s.
  flight.Start(fromX, fromY, static_cast<float>(x), static_cast<float>(y), distance * 0.002f / speed, 0.0f, 0,
               false);
}

// Advances a running flight and places the object on its point. The point is the object's
// position (its top-left corner), as the flight starts from it and the flee point is bounded
// for it: placing the centre there would make the object jump by half its size as it flees.
void Fly(TLineMover& flight, TObject& object, float seconds) {
  if (!flight.mRunning) return;
  flight.Update(seconds);
  object.SetPosition(flight.mCurrentX, flight.mCurrentY, true);
}

// An empty tool list never matches, so such an object can be neither chased nor caught.
bool RightTool(const TObjectMouseEvent& event, const std::vector<std::string>& tools) {
  return event.mTool && !tools.empty() && event.mTool->CurrentPartName() == tools.front();
}

}  // namespace

// For example, with a design width of 800, a width of 100 and homeX 650: lowX is 450 and highX is
// min(850, 700) = 700, so x falls in [450, 700).
void PickFleePoint(int32_t homeX, int32_t homeY, int32_t width, int32_t height, int32_t& x, int32_t& y) {
  // In 64 bits: a home near the ends of the range or a huge size must not wrap around.
  const int64_t maxX = static_cast<int64_t>(GetDesignWidth()) - width;
  // Twice the height is kept clear at the bottom, so y stays at least two heights above the design
  // bottom.
  const int64_t maxY = static_cast<int64_t>(GetDesignHeight()) - 2 * static_cast<int64_t>(height);
  const int64_t lowX = std::max<int64_t>(static_cast<int64_t>(homeX) - kFleeRadius, 0);
  const int64_t highX = std::min<int64_t>(static_cast<int64_t>(homeX) + kFleeRadius, maxX);
  const int64_t lowY = std::max<int64_t>(static_cast<int64_t>(homeY) - kFleeRadius, 0);
  const int64_t highY = std::min<int64_t>(static_cast<int64_t>(homeY) + kFleeRadius, maxY);
  // Each axis takes its own Rand() call, y first; swapping these lines changes which random value
  // each axis gets.
  y = PickIn(lowY, highY);
  x = PickIn(lowX, highX);
}

// --- ghost ---

TGhostObject::TGhostObject() : mFlight(new TLineMover()) {}

// Home is read after the base load, so it is the described position. Every flight aims around it
// rather than around where the object now is, so repeated flees stay within the radius of the
// starting place.
void TGhostObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TVideoObject::LoadFromXml(element, folder);
  mToolTasks.push_back(TNameGroup{"findghost"});
  mHoldToolAfterUse = 1;
  mSoundTool.clear();
  mHomeX = TruncCoord(GetX());
  mHomeY = TruncCoord(GetY());
  mSpeed = XmlGetFloat(element, "speed", 1.0f);
}

bool TGhostObject::HoldsRightTool(const TObjectMouseEvent& event) const { return RightTool(event, mTools); }

// A click with another tool is refused before the base sees it; the caught mark is set only when
// the base takes the click.
bool TGhostObject::OnClick(const TObjectMouseEvent& event) {
  if (!HoldsRightTool(event)) return false;
  bool taken = TObject::OnClick(event);
  if (taken) mCaught = true;
  return taken;
}

// A flight starts only when the base accepts the move and none is running, so passing over a
// fleeing ghost neither restarts it nor changes its course.
bool TGhostObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  if (!HoldsRightTool(event)) return false;
  if (!TObject::OnMouseMove(event, handled)) return false;
  if (!mFlight->mRunning) StartFlight(*mFlight, *this, mHomeX, mHomeY, mSpeed);
  return true;
}

// A ghost that is already caught, for example after RestoreState, skips the video object's loading
// entirely.
void TGhostObject::LoadResources() {
  if (mCaught) return;
  TVideoObject::LoadResources();
}

// The flight moves first, so the base update sees this update's position.
bool TGhostObject::Update(float seconds) {
  Fly(*mFlight, *this, seconds);
  return TVideoObject::Update(seconds);
}

void TGhostObject::DrawFrame() {
  // Drawn only while the lens marks it in view and the video reports its catch as visible.
  if (!mInView || !mVideo || !mVideo->IsCatchVisible()) return;
  TVideoObject::DrawFrame();
}

// Without a video, the shape is dropped rather than stored.
void TGhostObject::SetCatchImage(int32_t x, int32_t y, RefPtr<TTexture> image) {
  if (mVideo) mVideo->SetCatchImage(x, y, image);
}

void TGhostObject::ClearCatchImage() {
  if (mVideo) mVideo->ClearCatchImage();
}

void TGhostObject::SaveState(TBaseBuffer& buffer) {
  TVideoObject::SaveState(buffer);
  buffer.WriteBool(mCaught);
}

// The caught mark changes only when the base restore succeeds and the byte was really there; a
// short buffer leaves the current mark in place.
bool TGhostObject::RestoreState(TBaseBuffer& buffer) {
  if (!TVideoObject::RestoreState(buffer)) return false;
  bool caught = buffer.ReadBool();
  if (buffer.ReadPastEnd()) return false;
  mCaught = caught;
  return true;
}

// --- infrared ---

TInfraredObject::TInfraredObject() : mFlight(new TLineMover()) { mCacheRgb = true; }

// Speed defaults to 0 here, so an infrared object stays still unless "speed" is given.
void TInfraredObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mCanBeCatched = XmlGetBool(element, "canbecatched", true);
  mToolTasks.push_back(TNameGroup{"findinfrared"});
  mSpeed = XmlGetFloat(element, "speed", 0.0f);
  mHoldToolAfterUse = 1;
  mSoundTool.clear();
  mHomeX = TruncCoord(GetX());
  mHomeY = TruncCoord(GetY());
}

bool TInfraredObject::HoldsRightTool(const TObjectMouseEvent& event) const {
  return RightTool(event, mTools);
}

bool TInfraredObject::OnClick(const TObjectMouseEvent& event) {
  // With "canbecatched" false, clicks are refused even with the right tool, while moves still
  // start flights.
  if (!HoldsRightTool(event) || !mCanBeCatched) return false;
  bool taken = TObject::OnClick(event);
  if (taken) mCaught = true;
  return taken;
}

bool TInfraredObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  if (!HoldsRightTool(event)) return false;
  if (!TObject::OnMouseMove(event, handled)) return false;
  if (!mFlight->mRunning) StartFlight(*mFlight, *this, mHomeX, mHomeY, mSpeed);
  return true;
}

void TInfraredObject::LoadResources() {
  // mCheckOnlyBounds is false while the base loads. It is set to true only when the object is
  // caught or a frame texture was made. The early return below leaves it false.
  mCheckOnlyBounds = false;
  if (!mCaught) {
    TObject::LoadResources();
    RefPtr<TTexture> picture = mImage ? mImage->GetTexture() : RefPtr<TTexture>();
    const int w = picture ? static_cast<int>(picture->GetWidth()) : 0;
    const int h = picture ? static_cast<int>(picture->GetHeight()) : 0;
    // The frame texture has the picture's size; a picture of zero size, or no picture, gets no
    // texture.
    mFrameTexture = w > 0 && h > 0 ? CreateTexture(w, h, 1) : RefPtr<TTexture>();
    if (!mFrameTexture) {
      SceneDebugLog("object %s: no frame texture for the infrared picture", mName.c_str());
      return;
    }
    // A new texture starts fully transparent, and mHasFrame is false.
    ClearFrame();
  }
  mCheckOnlyBounds = true;
}

// Dropping the frame texture makes the next LoadResources create a fresh one.
void TInfraredObject::FreeResources() {
  TObject::FreeResources();
  mFrameTexture = RefPtr<TTexture>();
}

void TInfraredObject::ClearFrame() {
  // mHasFrame is cleared before the lock, so DrawFrame skips the texture even if the lock fails.
  mHasFrame = false;
  if (!mFrameTexture) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (!mFrameTexture->Lock(&pixels, &pitch, 0)) return;
  // Only the texture's own rows: the object's described size may be larger than its picture.
  const int w = static_cast<int>(mFrameTexture->GetWidth()), h = static_cast<int>(mFrameTexture->GetHeight());
  uint32_t* rows = static_cast<uint32_t*>(pixels);
  // pitch is used as the row stride counted in 32-bit pixels.
  for (int r = 0; r < h; ++r)
    std::fill(rows + static_cast<ptrdiff_t>(r) * pitch, rows + static_cast<ptrdiff_t>(r) * pitch + w, 0u);
  mFrameTexture->Unlock();
}

// Rebuilds the frame from scratch: the whole texture goes transparent, then only the overlap of
// the view rectangle with the picture is written. Each pixel takes the picture's colour, and an
// alpha equal to the picture's mask scaled by the catch shape's mask.
void TInfraredObject::ComposeFrame() {
  mHasFrame = false;
  RefPtr<TTexture> picture = mImage ? mImage->GetTexture() : RefPtr<TTexture>();
  if (!mFrameTexture || !picture) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (!mFrameTexture->Lock(&pixels, &pitch, 0)) return;
  const int texW = static_cast<int>(mFrameTexture->GetWidth()),
            texH = static_cast<int>(mFrameTexture->GetHeight());
  uint32_t* rows = static_cast<uint32_t*>(pixels);
  for (int r = 0; r < texH; ++r)
    std::fill(rows + static_cast<ptrdiff_t>(r) * pitch, rows + static_cast<ptrdiff_t>(r) * pitch + texW, 0u);
  // The overlap in the picture's pixels, kept inside the frame texture (and the picture).
  const int64_t firstC = TruncCoord(mViewX - static_cast<float>(TruncCoord(GetX())));
  const int64_t firstR = TruncCoord(mViewY - static_cast<float>(TruncCoord(GetY())));
  const int64_t lastC = firstC + std::min<int64_t>(TruncCoord(mViewW), GetWidth());
  const int64_t lastR = firstR + std::min<int64_t>(TruncCoord(mViewH), GetHeight());
  const int startC = static_cast<int>(std::max<int64_t>(firstC, 0));
  const int startR = static_cast<int>(std::max<int64_t>(firstR, 0));
  const int endC = static_cast<int>(std::min<int64_t>(lastC, texW));
  const int endR = static_cast<int>(std::min<int64_t>(lastR, texH));
  for (int r = startR; r < endR; ++r) {
    uint32_t* out = rows + static_cast<ptrdiff_t>(r) * pitch;
    for (int c = startC; c < endC; ++c) {
      TRgb colour;
      // A colour that cannot be read becomes a default TRgb.
      if (!picture->GetColorAt(c, r, colour)) colour = TRgb();
      const int a = picture->GetMaskAt(c, r);
      int alpha = 0;
      if (mCatchImage) {
        // The shape pixel is offset by the catch position. For example, mCatchX -10 and c 30 give
        // shape column 20. Outside the shape, alpha stays 0.
        const int sx = mCatchX + c, sy = mCatchY + r;
        if (sx >= 0 && sy >= 0 && sx < static_cast<int>(mCatchImage->GetWidth()) &&
            sy < static_cast<int>(mCatchImage->GetHeight()))
          alpha = static_cast<int>(static_cast<float>(a) *
                                   static_cast<float>(mCatchImage->GetMaskAt(sx, sy)) / 255.0f);
      }
      if (alpha > 0) mHasFrame = true;
      // The pixel is packed with alpha in the top byte, then red, green and blue.
      out[c] = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(colour.r) << 16 |
               static_cast<uint32_t>(colour.g) << 8 | static_cast<uint32_t>(colour.b);
    }
  }
  mFrameTexture->Unlock();
}

bool TInfraredObject::Update(float seconds) {
  // Composition uses the position before this update's flight step, and it stops once the object
  // is caught.
  if (mInView && !mCaught) ComposeFrame();
  Fly(*mFlight, *this, seconds);
  return TObject::Update(seconds);
}

void TInfraredObject::Draw(float parentAlpha) {
  TObject::Draw(parentAlpha);
  DrawFrame();
}

void TInfraredObject::DrawFrame() {
  // The frame is drawn only when in view and visible, with at least one pixel of nonzero alpha. It
  // is placed at the object's position with its alpha.
  if (!mInView || !mHasFrame || !IsVisible() || !mFrameTexture) return;
  TRenderParams params;
  params.mAlpha = mAlpha;
  params.mTransform.SetTranslation(mX, mY);
  mFrameTexture->Draw(params);
}

// Any broadcast value clears the frame; the next Update recomposes it while the object is in view.
void TInfraredObject::OnBroadcast(int32_t value) {
  (void)value;
  ClearFrame();
}

void TInfraredObject::SetCatchImage(int32_t x, int32_t y, RefPtr<TTexture> image) {
  mCatchX = x;
  mCatchY = y;
  mCatchImage = image;
}

// With no shape, every composed pixel gets alpha 0, so mHasFrame stays false.
void TInfraredObject::ClearCatchImage() {
  mCatchX = 0;
  mCatchY = 0;
  mCatchImage = RefPtr<TTexture>();
}

void TInfraredObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteBool(mCaught);
}

// Reads back the single byte that SaveState writes after the base block, in the same order.
bool TInfraredObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  bool caught = buffer.ReadBool();
  if (buffer.ReadPastEnd()) return false;
  mCaught = caught;
  return true;
}

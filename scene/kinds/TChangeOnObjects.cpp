/*
 * Two picture-cycling pieces and two parents that check them. Each piece loads its own list of
 * "img" pictures, keeps the shown one as an index into that list and wraps from the last picture
 * to the first. The click piece fades the new picture in over the old one, while the activate
 * piece first fades the old picture to alpha 0 and only then fades the new one in. The click
 * parent checks its pieces on each click it accepts; the activate parent checks on every update
 * and locks after its one solve. Only the click piece saves anything beyond the common block: its
 * index.
 */
#include "scene/kinds/TChangeOnObjects.h"

#include <tinyxml.h>

#include <cstdlib>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "graphics/DrawObjectXml.h"
#include "scene/SceneServices.h"

namespace {

// Pictures follow the document order of the "img" children, and any earlier list is dropped first;
// a null element leaves the list empty.
void LoadPictures(const TiXmlElement* element, const std::string& folder,
                  std::vector<std::unique_ptr<AlphaStaticImage>>& pictures) {
  pictures.clear();
  if (!element) return;
  for (const TiXmlElement* img = element->FirstChildElement("img"); img;
       img = img->NextSiblingElement("img")) {
    std::unique_ptr<AlphaStaticImage> picture(new AlphaStaticImage());
    LoadDrawObjectFromXml(img, *picture, folder);
    pictures.push_back(std::move(picture));
  }
}

// The picture index a description gives, or the first when it names none of them.
int32_t StartIndex(int32_t index, size_t count, const std::string& name) {
  // With 3 pictures, an index of 5 or -1 becomes 0 and is logged; with none, every index becomes 0
  // without a log.
  if (index >= 0 && static_cast<size_t>(index) < count) return index;
  if (count > 0) SceneDebugLog("object %s: cur_idx %d outside its pictures", name.c_str(), index);
  return 0;
}

// Whether a design point lies on an opaque pixel of the picture.
bool PictureHit(StaticImage& image, int32_t x, int32_t y) {
  if (!image.GetTexture()) return false;
  // An image with an explicit centre tests the design point as given; any other image has the
  // point made relative to its top-left first.
  if (image.mExplicitCentre) return image.HitTest(x, y);
  float left = image.GetX();
  float top = image.GetY();
  // For a centred image, the top-left lies half the scaled size before the centre: centre x 100,
  // width 40 and scale 1 give left 80, so a click at x 90 tests local x 10.
  if (image.mPosIsCenter) {
    left = image.mX - static_cast<float>(image.GetWidth()) * image.mScaleX * 0.5f;
    top = image.mY - static_cast<float>(image.GetHeight()) * image.mScaleY * 0.5f;
  }
  int64_t lx = static_cast<int64_t>(x) - TruncCoord(left);
  int64_t ly = static_cast<int64_t>(y) - TruncCoord(top);
  // The offsets are worked out in 64 bits, and one that does not fit in int32 counts as a miss.
  if (lx < INT32_MIN || lx > INT32_MAX || ly < INT32_MIN || ly > INT32_MAX) return false;
  return image.HitTest(static_cast<int32_t>(lx), static_cast<int32_t>(ly));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Change on click

void TChangeOnClickObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  LoadPictures(element, folder, mPictures);
  mCorrectIndex = XmlGetInt(element, "correct_idx", 0);
  mMorphingTime = XmlGetFloat(element, "morphing_time", 0.2f);
  mCurrent = StartIndex(XmlGetInt(element, "cur_idx", 0), mPictures.size(), mName);
  mPrevious = 0;
}

void TChangeOnClickObject::LoadResources() {
  TObject::LoadResources();
  for (auto& picture : mPictures) picture->Load(picture->mTextureName);
}

void TChangeOnClickObject::FreeResources() {
  TObject::FreeResources();
  for (auto& picture : mPictures) picture->Unload();
}

bool TChangeOnClickObject::OnClick(const TObjectMouseEvent& event) {
  if (!TObject::OnClick(event)) return false;
  // A click taken with no pictures is still accepted, but nothing steps.
  if (mPictures.empty()) return true;
  mPrevious = mCurrent;
  // With 3 pictures the index runs 0, 1, 2, 0; the old index is kept so Draw can show that picture
  // under the fade.
  mCurrent = static_cast<size_t>(mCurrent) + 1 < mPictures.size() ? mCurrent + 1 : 0;
  mPictures[static_cast<size_t>(mCurrent)]->FadeAlpha(0.0f, 1.0f, mMorphingTime);
  return true;
}

bool TChangeOnClickObject::ContainsPoint(int32_t x, int32_t y) {
  // The current picture's opaque pixels are clickable in addition to the object's own area.
  if (mVisible && !mPictures.empty() && PictureHit(*mPictures[static_cast<size_t>(mCurrent)], x, y))
    return true;
  return TObject::ContainsPoint(x, y);
}

bool TChangeOnClickObject::Update(float seconds) {
  TObject::Update(seconds);
  if (!mPictures.empty()) mPictures[static_cast<size_t>(mCurrent)]->Update(seconds);
  return false;
}

void TChangeOnClickObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  if (!mVisible || mPictures.empty()) return;
  AlphaStaticImage& current = *mPictures[static_cast<size_t>(mCurrent)];
  // The previous picture is drawn at full alpha under the new one only while the new one fades in;
  // with a single picture both indices match and nothing is drawn twice.
  if (!current.IsFadeDone() && mPrevious != mCurrent) mPictures[static_cast<size_t>(mPrevious)]->Draw(1.0f);
  current.Draw(1.0f);
}

void TChangeOnClickObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteInt32(mCurrent);
}

bool TChangeOnClickObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // Four bytes must remain for the index. Index 0 is accepted when there are no pictures, and any
  // other index outside them fails and keeps the current one.
  if (buffer.Remaining() < 4) {
    SceneDebugLog("change on click %s: saved state cut short", mName.c_str());
    return false;
  }
  int32_t index = buffer.ReadInt32();
  bool fits =
      index >= 0 && (static_cast<size_t>(index) < mPictures.size() || (index == 0 && mPictures.empty()));
  if (!fits) {
    SceneDebugLog("change on click %s: saved picture %d outside its pictures", mName.c_str(), index);
    return false;
  }
  mCurrent = index;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Change on activate

void TChangeOnActivateObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mAlphaTime = XmlGetFloat(element, "alpha_time", 0.1f);
  LoadPictures(element, folder, mPictures);
  int32_t index = XmlGetInt(element, "cur_idx", -1);
  // A missing cur_idx reads -1 and starts at 0 without a log; any other value goes through
  // StartIndex.
  mCurrent = index == -1 ? 0 : StartIndex(index, mPictures.size(), mName);
}

void TChangeOnActivateObject::LoadResources() {
  TObject::LoadResources();
  for (auto& picture : mPictures) picture->Load(picture->mTextureName);
}

void TChangeOnActivateObject::FreeResources() {
  TObject::FreeResources();
  for (auto& picture : mPictures) picture->Unload();
}

bool TChangeOnActivateObject::IsFading() const {
  return !mPictures.empty() && !mPictures[static_cast<size_t>(mCurrent)]->IsFadeDone();
}

void TChangeOnActivateObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  // Activations that arrive while the current picture is fading are dropped, so a step is never
  // cut short; the fade-out starts from the present alpha.
  if (mPictures.empty() || IsFading()) return;
  AlphaStaticImage& current = *mPictures[static_cast<size_t>(mCurrent)];
  current.FadeAlpha(current.mAlpha, 0.0f, mAlphaTime);
}

bool TChangeOnActivateObject::Update(float seconds) {
  TObject::Update(seconds);
  if (!IsFading()) return false;
  AlphaStaticImage& current = *mPictures[static_cast<size_t>(mCurrent)];
  current.Update(seconds);
  // A finished fade that ends at 0 is the fade-out, so the index steps on and the next picture
  // fades in from 0 to 1; a finished fade-in ends at 1, which ends IsFading and the cycle.
  if (current.IsFadeDone() && current.mAlpha == 0.0f) {
    mCurrent = static_cast<size_t>(mCurrent) + 1 < mPictures.size() ? mCurrent + 1 : 0;
    mPictures[static_cast<size_t>(mCurrent)]->FadeAlpha(0.0f, 1.0f, mAlphaTime);
  }
  return false;
}

void TChangeOnActivateObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  if (mVisible && !mPictures.empty()) mPictures[static_cast<size_t>(mCurrent)]->Draw(1.0f);
}

// ---------------------------------------------------------------------------------------------
// Parents

bool TChangeOnClickParentObject::OnClick(const TObjectMouseEvent& event) {
  if (mLocked || !TTransparentObject::OnClick(event)) return false;
  for (TObject* child : mChildren) {
    // Only children of kind 70 are checked; with none, every accepted click runs the actions.
    if (child->GetType() != 70) continue;
    TChangeOnClickObject* piece = dynamic_cast<TChangeOnClickObject*>(child);
    if (piece && !piece->IsCorrect()) return true;
  }
  RunAfterEventActions(0);
  return true;
}

void TChangeOnActivateParentObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mIdxs.clear();
  std::string text = XmlGetString(element, "idxs", "");
  size_t start = 0;
  // The text is split on commas and empty pieces are skipped, so "2,,x" gives {2, 0}; each piece
  // is read as a decimal by strtoll, where a non-number reads 0, then clamped to int32.
  while (!text.empty()) {
    size_t comma = text.find(',', start);
    std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!piece.empty()) {
      long long v = std::strtoll(piece.c_str(), nullptr, 10);
      mIdxs.push_back(static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v));
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

void TChangeOnActivateParentObject::OnLoaded() {
  TObject::OnLoaded();
  mPieces.clear();
  // Pieces are kept in child order and matched position by position with idxs.
  for (TObject* child : mChildren)
    if (TChangeOnActivateObject* piece = dynamic_cast<TChangeOnActivateObject*>(child))
      mPieces.push_back(piece);
}

bool TChangeOnActivateParentObject::Update(float seconds) {
  TObject::Update(seconds);
  // The check runs on every update until solved; with no pieces it never solves, and entries of
  // idxs beyond the pieces are ignored.
  if (mLocked || mPieces.empty()) return false;
  for (size_t i = 0; i < mPieces.size(); ++i) {
    // A piece without an entry never matches.
    if (i >= mIdxs.size() || mPieces[i]->mCurrent != mIdxs[i]) return false;
  }
  RunAfterEventActions(0);
  // Locking stops the check, so the actions run only once.
  Lock();
  return false;
}

/*
 * Reels show one of their clipped pictures in a window, plus sequences that judge several reels
 * and echoes that mirror one. A step makes the previous picture current, places it mStep above the
 * outgoing one, and runs mScroll from that height down to the outgoing one's y. Update moves the
 * incoming picture to the animated y and keeps the outgoing one mStep below it; EndScroll then
 * hides the outgoing picture. A sequence collects its reel children once loaded and checks each
 * update whether every reel's shown index matches "correct". An echo finds its reel by a dotted
 * path on first show and draws its own picture at the reel's shown index.
 */
#include "scene/kinds/TSpinnerObjects.h"

#include <tinyxml.h>

#include <cmath>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "graphics/DrawObjectXml.h"
#include "scene/SceneServices.h"
#include "scene/TGameSpace.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/kinds/PuzzleSupport.h"

// ---------------------------------------------------------------------------------------------
// Reel

void TSpinnerObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mStep = XmlGetInt(element, "dy", 0);
  mStepTime = XmlGetFloat(element, "time", 0.2f);
  int rx = 0, ry = 0, rw = 0, rh = 0;
  // One rectangle serves as the clip window for every picture.
  XmlGetRect(element, "rect", rx, ry, rw, rh, ",");
  mImages.clear();
  for (const TiXmlElement* img = element ? element->FirstChildElement("img") : nullptr; img;
       img = img->NextSiblingElement("img")) {
    std::unique_ptr<TClippingImage> image(new TClippingImage());
    LoadDrawObjectFromXml(img, *image, folder);
    image->mClipX = rx, image->mClipY = ry, image->mClipW = rw, image->mClipH = rh;
    // All pictures start hidden; only the current one is shown below.
    image->SetVisible(false);
    mImages.push_back(std::move(image));
  }
  mOutgoing = -1;
  mCurrent = XmlGetInt(element, "cur", 0);
  if (!HasImage(mCurrent)) {
    if (!mImages.empty())
      SceneDebugLog("spinner %s: picture %d of %d does not exist", mName.c_str(), mCurrent,
                    static_cast<int>(mImages.size()));
    mCurrent = -1;  // shows nothing until a restore names a picture
  } else {
    mImages[mCurrent]->SetVisible(true);
  }
}

bool TSpinnerObject::OnClick(const TObjectMouseEvent& event) {
  // Every click the common step takes steps the reel, except one past the reel's click limit:
  // the room offers such a click to no object, but a sequence hands its reels every click.
  const bool limitReached = IsClickLimitReached();
  if (!TObject::OnClick(event)) return false;
  // A click accepted during a scroll is counted but does not step.
  if (!limitReached && !mScroll.IsRunning()) Step();
  return true;
}

void TSpinnerObject::Step() {
  if (!HasImage(mCurrent)) return;  // no pictures, or none shown: nothing to scroll
  mOutgoing = mCurrent;
  // Example: with 3 pictures, current 0 becomes 2, and 2 becomes 1.
  mCurrent = mCurrent == 0 ? static_cast<int32_t>(mImages.size()) - 1 : mCurrent - 1;
  TClippingImage& out = *mImages[mOutgoing];
  TClippingImage& in = *mImages[mCurrent];
  float outX = static_cast<float>(puzzle::Trunc(out.mX));
  float outY = static_cast<float>(puzzle::Trunc(out.mY));
  in.SetVisible(true);
  in.SetPosition(outX, outY - static_cast<float>(mStep), false);
  // Example: the outgoing picture at y 100 with mStep 50. The incoming picture starts at 50 and
  // scrolls to 100, while the outgoing one moves from 100 to 150.
  mScroll.Start(outY - static_cast<float>(mStep), outY, std::fabs(mStepTime), true);
  // A step that would never end, of no height or of a time without end or of no number, ends at
  // once: the incoming picture stands in the window and the outgoing one leaves now rather than
  // never.
  if (mScroll.IsRunning() && !std::isfinite(mScroll.mDuration)) {
    mScroll.SetValue(outY);
    in.SetPosition(outX, outY, false);
  }
  // If the animator is not running after Start, Update would never finish the step, so it ends
  // here.
  if (!mScroll.IsRunning()) EndScroll();
}

void TSpinnerObject::EndScroll() {
  // With a single picture, the outgoing and current pictures are the same, and that picture must
  // stay visible.
  if (HasImage(mOutgoing) && mOutgoing != mCurrent) mImages[mOutgoing]->SetVisible(false);
  mOutgoing = -1;
}

bool TSpinnerObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mScroll.IsRunning()) {
    mScroll.Update(seconds);
    float y = mScroll.GetValue();
    if (HasImage(mCurrent)) mImages[mCurrent]->SetPosition(mImages[mCurrent]->mX, y, false);
    if (HasImage(mOutgoing))
      mImages[mOutgoing]->SetPosition(mImages[mOutgoing]->mX, y + static_cast<float>(mStep), false);
    // The outgoing picture stays reported by GetShownIndex until this point.
    if (mScroll.IsFinished()) EndScroll();
  }
  return false;
}

bool TSpinnerObject::ContainsPoint(int32_t x, int32_t y) {
  if (TObject::ContainsPoint(x, y)) return true;
  return HasImage(mCurrent) && puzzle::ImageHit(*mImages[mCurrent], x, y);
}

void TSpinnerObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  if (!mVisible) return;
  // The outgoing picture draws over the current one; both are clipped to the window.
  if (HasImage(mCurrent)) mImages[mCurrent]->DrawClipped();
  if (HasImage(mOutgoing)) mImages[mOutgoing]->DrawClipped();
}

void TSpinnerObject::LoadResources() {
  TObject::LoadResources();
  for (auto& image : mImages) image->Load(image->GetTextureName());
}

void TSpinnerObject::FreeResources() {
  TObject::FreeResources();
  for (auto& image : mImages) image->Unload();
}

void TSpinnerObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  // This is the current index, not the shown one: during a step it is the incoming picture.
  buffer.WriteInt32(mCurrent);
}

bool TSpinnerObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  int32_t index = buffer.ReadInt32();
  // -1 is accepted and means no picture.
  if (buffer.ReadPastEnd() || (index != -1 && !HasImage(index))) {
    SceneDebugLog("spinner %s: saved picture %d damaged", mName.c_str(), index);
    return false;
  }
  // A step under way settles first: the incoming picture takes the outgoing one's place.
  float restX = 0.0f, restY = 0.0f;
  bool haveRest = false;
  if (mScroll.IsRunning()) {
    if (HasImage(mCurrent)) mImages[mCurrent]->SetPosition(mImages[mCurrent]->mX, mScroll.mTo, false);
    mScroll.SetValue(mScroll.mTo);
    EndScroll();
  }
  // The newly restored picture takes the old current picture's resting place; without one, it
  // keeps the place it was loaded with.
  if (HasImage(mCurrent)) {
    restX = mImages[mCurrent]->mX;
    restY = mImages[mCurrent]->mY;
    haveRest = true;
    mImages[mCurrent]->SetVisible(false);
  }
  mCurrent = index;
  if (HasImage(mCurrent)) {
    if (haveRest) mImages[mCurrent]->SetPosition(restX, restY, false);
    mImages[mCurrent]->SetVisible(true);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sequence of reels

void TSpinnerSequenceObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  // Entry i is compared with the i-th reel child.
  mCorrect = puzzle::ParseAtoiList(XmlGetString(element, "correct", ""));  // blanks before a number skipped
}

void TSpinnerSequenceObject::OnLoaded() {
  // Only reel children count, in child order; other kinds are skipped.
  mSpinners.clear();
  for (TObject* child : mChildren)
    if (auto* reel = dynamic_cast<TSpinnerObject*>(child)) mSpinners.push_back(reel);
  // Surplus "correct" entries are ignored. A sequence with no reels counts as solved on its first
  // update.
  if (mCorrect.size() < mSpinners.size())
    SceneDebugLog("spinner_seq %s: %d reels but %d correct pictures", mName.c_str(),
                  static_cast<int>(mSpinners.size()), static_cast<int>(mCorrect.size()));
}

bool TSpinnerSequenceObject::IsSolved() const {
  for (size_t i = 0; i < mSpinners.size(); ++i) {
    // A reel without an entry in "correct" never matches.
    if (i >= mCorrect.size() || mSpinners[i]->GetShownIndex() != mCorrect[i]) return false;
  }
  return true;
}

bool TSpinnerSequenceObject::Update(float seconds) {
  TObject::Update(seconds);
  // The lock keeps the actions from running again. A reel in mid-step still reports its outgoing
  // picture, so solving waits for the step to end.
  if (!mLocked && IsSolved()) {
    RunAfterEventActions(0);
    Lock();
    for (TSpinnerObject* reel : mSpinners) reel->Lock();
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Echo

void TSpinnerEchoObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mSpinnerPath = XmlGetString(element, "objname", "");
  mImages.clear();
  for (const TiXmlElement* img = element ? element->FirstChildElement("img") : nullptr; img;
       img = img->NextSiblingElement("img")) {
    std::unique_ptr<StaticImage> image(new StaticImage());
    LoadDrawObjectFromXml(img, *image, folder);
    mImages.push_back(std::move(image));
  }
}

void TSpinnerEchoObject::OnShow() {
  TObject::OnShow();
  // The lookup happens once; a failed one is retried on each later show.
  if (mSpinner) return;
  // Every name counts, an empty one too: it names the first object or pocket without an id.
  const std::vector<std::string> names = puzzle::SplitAll(mSpinnerPath, '.');
  // The path is resolved from the root space, which must be a room.
  TRoom* room = dynamic_cast<TRoom*>(GetRootSpace());
  if (!room) {
    SceneDebugLog("spinner_echo %s: no room to look for %s in", mName.c_str(), mSpinnerPath.c_str());
    return;
  }
  // Each name but the last enters a pocket of the space reached so far.
  TRoom* space = room;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    space = space->FindPocket(names[i]);
    if (!space) {
      SceneDebugLog("spinner_echo %s: no pocket %s", mName.c_str(), names[i].c_str());
      return;
    }
  }
  mSpinner = dynamic_cast<TSpinnerObject*>(space->FindObject(names.back()));
  if (!mSpinner) SceneDebugLog("spinner_echo %s: %s is not a reel", mName.c_str(), mSpinnerPath.c_str());
}

void TSpinnerEchoObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  if (!mVisible || !mSpinner) return;
  int32_t index = mSpinner->GetShownIndex();
  // A shown index of -1, or one past the echo's own pictures, draws nothing.
  if (index >= 0 && index < static_cast<int32_t>(mImages.size())) mImages[index]->Draw(1.0f);
}

void TSpinnerEchoObject::LoadResources() {
  TObject::LoadResources();
  for (auto& image : mImages) image->Load(image->GetTextureName());
}

void TSpinnerEchoObject::FreeResources() {
  TObject::FreeResources();
  for (auto& image : mImages) image->Unload();
}

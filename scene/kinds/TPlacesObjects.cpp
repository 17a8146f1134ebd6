/*
 * Runs the places puzzles, in which pictures or item indices are swapped between places with a
 * tool. Taking a place through one of its tools entries records that place as the tool's source in
 * a file-wide map and puts the place's picture on the tool's first cursor image. Clicking another
 * place with that tool swaps pictures (TPlacesObject) or shown indices (TPlacesItemsObject) and
 * clears the record. Handles are the places' parents: their OnShow links each child place back to
 * them, they forward pointer events and lock and unlock all children. They also mark correct
 * places and run their after-event actions once every place is correct and the handle is unlocked.
 * A destroyed place removes itself from the map.
 */
#include "scene/kinds/TPlacesObjects.h"

#include <tinyxml.h>

#include <cmath>
#include <map>

#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/XmlHelpers.h"
#include "graphics/DrawObjectXml.h"
#include "scene/SceneServices.h"
#include "scene/TTool.h"

namespace {

std::map<TTool*, TObject*>& ToolSources() {
  // A function-local static, so the map exists from first use; it holds at most one place per
  // tool.
  static std::map<TTool*, TObject*> sources;
  return sources;
}

// Truncates through TruncCoord, keeping positions on whole units.
float Whole(float v) { return static_cast<float>(TruncCoord(v)); }

// A place that goes away is no longer any tool's source.
void ForgetToolSource(const TObject* place) {
  // erase returns the next iterator, so the loop advances by itself only when nothing was removed.
  for (auto it = ToolSources().begin(); it != ToolSources().end();) {
    if (it->second == place)
      it = ToolSources().erase(it);
    else
      ++it;
  }
}

// The tool named by a taken tools entry remembers the place and shows the holder's picture as
// its first cursor image: a holder that names no picture leaves the tool showing none.
void ShowOnTool(TObject& place, const std::string& toolName, StaticImage* holder) {
  TTool* tool = FindToolByName(GlobalTools(), toolName);
  if (!tool) {
    SceneDebugLog("place %s: no tool \"%s\" to carry the picture", place.mName.c_str(), toolName.c_str());
    return;
  }
  // The source is recorded even when no picture can be shown.
  SetPlacesToolSource(tool, &place);
  if (!holder || tool->mFlyImages.empty()) return;
  // Only the first cursor image changes; a tool without cursor images keeps just the source
  // record.
  tool->mFlyImages[0].Load(holder->GetTextureName());
}

// A place's set image shown at (x, y), whole numbers.
void ShowSetImage(StaticImage& setImage, float x, float y, bool centred) {
  setImage.SetVisible(true);
  // centred decides whether (x, y) is the picture's centre or its corner.
  setImage.SetPosition(Whole(x), Whole(y), centred);
}

// The places handles' pointer operations: nothing while locked or without children; else the
// children, first to last, until one answers true.
template <typename Ask>
bool AskChildrenInOrder(const TObject& handle, Ask ask) {
  if (handle.mLocked || handle.mChildren.empty()) return false;
  bool answer = false;
  for (TObject* child : handle.mChildren)
    if ((answer = ask(child))) break;
  return answer;
}

// The places handles' keys.
void LoadHandleKeys(const TiXmlElement* element, float& movingTime, bool& alignToCenter) {
  // Kept as written: a glide takes the time's magnitude, so a negative time glides as fast as
  // its positive, and 0 sets the picture down at once.
  movingTime = XmlGetFloat(element, "moving_time", 0.001f);
  alignToCenter = XmlGetBool(element, "align_to_center", false);
}

// A gliding picture passes over the other places: each gliding child place is drawn once more.
void DrawGlidingPlaces(const TObject& handle) {
  // Called after the handle's own drawing, so a gliding picture lands above the places drawn
  // before it.
  if (!handle.mVisible) return;
  for (TObject* child : handle.mChildren) {
    TPlacesObject* place = dynamic_cast<TPlacesObject*>(child);
    if (place && place->IsGliding()) place->Draw(1.0f);
  }
}

}  // namespace

TObject* PlacesToolSource(TTool* tool) {
  // Null when the tool was never taken from a place or its record was cleared.
  auto it = ToolSources().find(tool);
  return it != ToolSources().end() ? it->second : nullptr;
}

void SetPlacesToolSource(TTool* tool, TObject* place) {
  // A null tool records nothing; a null place removes the tool's record.
  if (!tool) return;
  if (place)
    ToolSources()[tool] = place;
  else
    ToolSources().erase(tool);
}

// ---------------------------------------------------------------------------------------------
// Place

TPlacesObject::~TPlacesObject() { ForgetToolSource(this); }

void TPlacesObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  std::string needed = XmlGetString(element, "needed_image", "");
  // The needed picture gets the folder prefix, and CheckPlaces compares it with PictureName as an
  // exact string.
  mNeededImage = needed.empty() ? std::string() : folder + needed;
  mLockAfterSet = XmlGetBool(element, "lock_after_set", false);
  mSoundTake = XmlGetString(element, "soundtake", "");
  LoadDrawObjectFromXml(element, mSetImage, folder);
  // The set picture stays hidden until the place is marked correct or restored as correct.
  mSetImage.SetVisible(false);
}

void TPlacesObject::LoadResources() {
  TObject::LoadResources();
  mSetImage.Load(mSetImage.mTextureName);
}

void TPlacesObject::FreeResources() {
  TObject::FreeResources();
  mSetImage.Unload();
}

std::string TPlacesObject::PictureName() const { return mTextureName; }

std::string TPlacesObject::GetWrongToolHint(TTool* tool) {
  (void)tool;
  return std::string();
}

void TPlacesObject::Activate(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  // An activated place counts as correct in CheckPlaces whatever picture it holds.
  mActivated = true;
}

void TPlacesObject::Unlock() {
  // A correct place that locks after set stays locked through any unlock, including its handle's.
  if (mCorrect && mLockAfterSet) return;
  mLocked = false;
}

void TPlacesObject::MarkCorrect() {
  // Runs once; later calls return at once, so the set picture is placed only on the first call.
  if (mCorrect) return;
  mCorrect = true;
  if (mLockAfterSet) {
    Lock();
    if (mImage)
      ShowSetImage(mSetImage, mImage->GetX(), mImage->GetY(), false);
    else
      ShowSetImage(mSetImage, GetX(), GetY(), false);
  }
}

bool TPlacesObject::CompleteToolsEntry(int32_t index, TToolsEntries& entries) {
  (void)entries;
  if (index < 0 || static_cast<size_t>(index) >= mToolsEntries.size()) return false;
  // The tool name is copied first because the base call is given the entries and may change them;
  // the caller's entries are not used.
  std::string toolName = mToolsEntries[static_cast<size_t>(index)].mToolName;
  if (!TObject::CompleteToolsEntry(index, mToolsEntries)) return false;
  PlaySoundThroughSpace(mSoundTake);
  ShowOnTool(*this, toolName, mImage.get());
  mTaken = true;
  return true;
}

bool TPlacesObject::OnClick(const TObjectMouseEvent& event) {
  if (mLocked) return false;
  // Only button 1 with a tool inside the place swaps. The base click runs in every unlocked case.
  if (event.mButton == 1 && event.mTool && ContainsPoint(event.mX, event.mY)) {
    ScenePlaySound(mSoundTool);
    TPlacesObject* source = dynamic_cast<TPlacesObject*>(PlacesToolSource(event.mTool));
    if (source && source != this) {
      Swap(*this, *source);
      // After one swap the tool no longer carries a source, so a second click with it swaps
      // nothing.
      SetPlacesToolSource(event.mTool, nullptr);
    }
  }
  return TObject::OnClick(event);
}

void TPlacesObject::Swap(TPlacesObject& target, TPlacesObject& source) {
  // Pictures and their names trade places. The target's new picture jumps to the target's corner,
  // while the source's new picture, still at the target's position, glides home.
  std::swap(target.mImage, source.mImage);
  std::swap(target.mTextureName, source.mTextureName);
  if (target.mImage) target.mImage->SetPosition(Whole(target.GetX()), Whole(target.GetY()), false);
  source.StartGlide();
  source.mTaken = false;
}

void TPlacesObject::StartGlide() {
  if (!mImage) return;  // a place without a picture has nothing to move
  float x0 = Whole(mImage->GetX());
  float y0 = Whole(mImage->GetY());
  float x1 = Whole(GetX());
  float y1 = Whole(GetY());
  float distance = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
  // The glide time is distance times the per-unit time: from (100, 0) to (0, 0) with moving_time
  // 0.001 takes 0.1 s. Without a handle, 0.001 is used.
  float perUnit = mHandle ? mHandle->mMovingTime : 0.001f;
  mGlide.Start(x0, y0, x1, y1, distance * perUnit, 0.0f, 0, false);
}

bool TPlacesObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mGlide.mRunning) {
    // Update reports arrival; on that frame the handle re-checks all its places.
    bool arrived = mGlide.Update(seconds);
    if (mImage) mImage->SetPosition(mGlide.mCurrentX, mGlide.mCurrentY, false);
    // Every place is marked even under a locked handle (a place that locks itself once set
    // shows its set picture); only the handle's actions wait for the handle to be unlocked.
    if (arrived && mHandle && mHandle->CheckPlaces() && !mHandle->IsLocked())
      mHandle->RunAfterEventActions(0);
  }
  return false;
}

void TPlacesObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  // The set picture is drawn over the place and shows only after MarkCorrect or a restore made it
  // visible.
  mSetImage.Draw(1.0f);
}

void TPlacesObject::SaveState(TBaseBuffer& buffer) {
  // The order written is picture name, activated, correct, visible, taken; RestoreState reads the
  // same order.
  TObject::SaveState(buffer);
  buffer.WriteString(mTextureName);
  buffer.WriteBool(mActivated);
  buffer.WriteBool(mCorrect);
  buffer.WriteBool(mVisible);
  buffer.WriteBool(mTaken);
}

bool TPlacesObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // At least 2 bytes must remain before the name and 4 after it, one for each flag, or nothing is
  // changed.
  if (buffer.Remaining() < 2) return false;
  std::string name = buffer.ReadString();
  if (buffer.ReadPastEnd() || buffer.Remaining() < 4) {
    SceneDebugLog("place %s: saved state cut short", mName.c_str());
    return false;
  }
  // A name a data file may not have is taken as no picture; the rest of the state loads.
  if (!name.empty() && !IsSafeDataName(name)) {
    SceneDebugLog("place %s: saved picture name \"%s\" refused", mName.c_str(), name.c_str());
    name.clear();
  }
  bool activated = buffer.ReadBool();
  bool correct = buffer.ReadBool();
  bool visible = buffer.ReadBool();
  bool taken = buffer.ReadBool();
  // The picture is reloaded only when the saved name differs, and is then placed at the place's
  // corner.
  if (name != mTextureName) {
    mTextureName = name;
    if (mImage) {
      mImage->Load(name);
      mImage->SetPosition(GetX(), GetY(), false);
    }
  }
  mActivated = activated;
  mCorrect = correct;
  // Locks through TObject::Lock and shows the set picture centred on the place's position.
  if (mCorrect && mLockAfterSet) {
    TObject::Lock();
    ShowSetImage(mSetImage, GetX(), GetY(), true);
  }
  mVisible = visible;
  mTaken = taken;
  // A place saved as taken is shown again and no longer counts as taken, since no tool's source
  // record is saved.
  if (mTaken) {
    SetVisible(true);
    mTaken = false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Handle

void TPlacesHandleObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  LoadHandleKeys(element, mMovingTime, mAlignToCenter);
}

bool TPlacesHandleObject::CheckPlaces() {
  // Scans all children without stopping, so every correct place is marked even when another is
  // not. Children that are not places are skipped, and a handle without places reports true.
  bool all = true;
  for (TObject* child : mChildren) {
    TPlacesObject* place = dynamic_cast<TPlacesObject*>(child);
    if (!place) continue;
    if (place->mNeededImage == place->PictureName() || place->mActivated)
      place->MarkCorrect();
    else
      all = false;
  }
  return all;
}

void TPlacesHandleObject::CheckAndSolve() {
  // The actions run only when every place is correct and the handle is unlocked; a repeat call
  // runs them again.
  if (CheckPlaces() && !mLocked) RunAfterEventActions(0);
}

void TPlacesHandleObject::OnShow() {
  TObject::OnShow();
  for (TObject* child : mChildren)
    if (TPlacesObject* place = dynamic_cast<TPlacesObject*>(child)) place->mHandle = this;
  if (CheckPlaces() && !mLocked) RunAfterEventActions(0);
}

bool TPlacesHandleObject::OnClick(const TObjectMouseEvent& event) {
  return AskChildrenInOrder(*this, [&](TObject* child) { return child->OnClick(event); });
}

bool TPlacesHandleObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  return AskChildrenInOrder(*this, [&](TObject* child) { return child->OnMouseMove(event, handled); });
}

bool TPlacesHandleObject::OnMouseUp(const TObjectMouseEvent& event) {
  return AskChildrenInOrder(*this, [&](TObject* child) { return child->OnMouseUp(event); });
}

void TPlacesHandleObject::Lock() {
  TObject::Lock();
  for (TObject* child : mChildren) child->Lock();
}

void TPlacesHandleObject::Unlock() {
  // Clears the flag directly and unlocks each child; correct places that lock after set still stay
  // locked.
  mLocked = false;
  for (TObject* child : mChildren) child->Unlock();
}

void TPlacesHandleObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  DrawGlidingPlaces(*this);
}

// ---------------------------------------------------------------------------------------------
// Item places

TPlacesItemsObject::~TPlacesItemsObject() { ForgetToolSource(this); }

void TPlacesItemsObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mLockAfterSet = XmlGetBool(element, "lock_after_set", false);
  mCorrectIndex = XmlGetInt(element, "correctindex", 0);
  // index is the child shown first, and correctindex is the one that makes the place correct.
  mIndex = XmlGetInt(element, "index", 0);
  LoadDrawObjectFromXml(element, mSetImage, folder);
  mSetImage.SetVisible(false);
  mCheckOnlyBounds = true;
  mSoundTake = XmlGetString(element, "soundtake", "");
}

void TPlacesItemsObject::LoadResources() {
  TObject::LoadResources();
  mSetImage.Load(mSetImage.mTextureName);
}

void TPlacesItemsObject::FreeResources() {
  TObject::FreeResources();
  mSetImage.Unload();
}

void TPlacesItemsObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  mSetImage.Draw(1.0f);
}

bool TPlacesItemsObject::Update(float seconds) {
  TObject::Update(seconds);
  return false;
}

std::string TPlacesItemsObject::GetWrongToolHint(TTool* tool) {
  (void)tool;
  return std::string();
}

void TPlacesItemsObject::Activate(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  mActivated = true;
}

void TPlacesItemsObject::Unlock() {
  if (mCorrect && mLockAfterSet) return;
  mLocked = false;
}

void TPlacesItemsObject::MarkCorrect() {
  if (mCorrect) return;
  mCorrect = true;
  if (mLockAfterSet) {
    Lock();
    float x = mImage ? mImage->GetX() : GetX();
    float y = mImage ? mImage->GetY() : GetY();
    // The set picture is centred when ResetPlacement has set draw type 1, and is drawn from its
    // corner otherwise.
    ShowSetImage(mSetImage, x, y, mDrawType == 1);
  }
}

void TPlacesItemsObject::SetIndex(int32_t index) {
  mIndex = index;
  // Only the child at the index is shown. An index outside the children hides all of them and
  // keeps the old box.
  for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->SetVisible(static_cast<int64_t>(i) == index);
  // The place takes the shown child's box, so hit tests follow it; index 2 gives the third child's
  // box.
  if (index >= 0 && static_cast<size_t>(index) < mChildren.size()) {
    TObject* shown = mChildren[static_cast<size_t>(index)];
    mX = shown->mX;
    mY = shown->mY;
    mWidth = shown->mWidth;
    mHeight = shown->mHeight;
  }
  // Reaching the correct index marks the place once; moving away later does not clear mCorrect.
  if (index == mCorrectIndex && !mCorrect) MarkCorrect();
}

void TPlacesItemsObject::OnShow() {
  TObject::OnShow();
  // Reapplies the loaded or restored index, which shows the right child and may mark the place
  // correct.
  SetIndex(mIndex);
}

bool TPlacesItemsObject::OnClick(const TObjectMouseEvent& event) {
  if (mLocked || !mVisible) return false;
  if (event.mButton == 1 && event.mTool && ContainsPoint(event.mX, event.mY)) {
    TPlacesItemsObject* source = dynamic_cast<TPlacesItemsObject*>(PlacesToolSource(event.mTool));
    if (source && source != this) {
      PlaySoundThroughSpace(mSoundTool);
      int32_t old = source->mIndex;
      // Indices trade: a source at 1 and this place at 3 end at 3 and 1, and then the handle
      // checks every place.
      source->SetIndex(mIndex);
      SetIndex(old);
      SetPlacesToolSource(event.mTool, nullptr);
      if (mHandle) mHandle->CheckAndSolve();
    }
  }
  return TObject::OnClick(event);
}

bool TPlacesItemsObject::CompleteToolsEntry(int32_t index, TToolsEntries& entries) {
  (void)entries;
  if (index < 0 || static_cast<size_t>(index) >= mToolsEntries.size()) return false;
  std::string toolName = mToolsEntries[static_cast<size_t>(index)].mToolName;
  if (!TObject::CompleteToolsEntry(index, mToolsEntries)) return false;
  PlaySoundThroughSpace(mSoundTake);
  // The item shown; an index outside the children carries no picture.
  StaticImage* shown = nullptr;
  if (mIndex >= 0 && static_cast<size_t>(mIndex) < mChildren.size())
    shown = mChildren[static_cast<size_t>(mIndex)]->GetImage();
  ShowOnTool(*this, toolName, shown);
  return true;
}

void TPlacesItemsObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  // Written as the correct flag followed by the index.
  buffer.WriteBool(mCorrect);
  buffer.WriteInt32(mIndex);
}

bool TPlacesItemsObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // 5 bytes must remain, for the flag and the 32-bit index, or nothing is changed.
  if (buffer.Remaining() < 5) {
    SceneDebugLog("item place %s: saved state cut short", mName.c_str());
    return false;
  }
  bool correct = buffer.ReadBool();
  int32_t index = buffer.ReadInt32();
  if (buffer.ReadPastEnd()) return false;
  mCorrect = correct;
  // mCorrect is set before SetIndex, so a restored correct place is not marked again; its set
  // picture shows only through the lock-after-set branch below.
  SetIndex(index);
  if (mCorrect && mLockAfterSet) {
    TObject::Lock();
    ShowSetImage(mSetImage, GetX(), GetY(), true);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Item handle

void TPlacesItemsHandleObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  LoadHandleKeys(element, mMovingTime, mAlignToCenter);
}

bool TPlacesItemsHandleObject::CheckPlaces() {
  bool all = true;
  for (TObject* child : mChildren) {
    TPlacesItemsObject* place = dynamic_cast<TPlacesItemsObject*>(child);
    if (!place) continue;
    if (place->IsIndexCorrect() || place->mActivated)
      place->MarkCorrect();
    else
      all = false;
  }
  return all;
}

void TPlacesItemsHandleObject::CheckAndSolve() {
  if (CheckPlaces() && !mLocked) RunAfterEventActions(0);
}

void TPlacesItemsHandleObject::OnShow() {
  TObject::OnShow();
  for (TObject* child : mChildren)
    if (TPlacesItemsObject* place = dynamic_cast<TPlacesItemsObject*>(child)) place->mHandle = this;
  CheckAndSolve();
}

bool TPlacesItemsHandleObject::OnClick(const TObjectMouseEvent& event) {
  return AskChildrenInOrder(*this, [&](TObject* child) { return child->OnClick(event); });
}

bool TPlacesItemsHandleObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  return AskChildrenInOrder(*this, [&](TObject* child) { return child->OnMouseMove(event, handled); });
}

bool TPlacesItemsHandleObject::OnMouseUp(const TObjectMouseEvent& event) {
  return AskChildrenInOrder(*this, [&](TObject* child) { return child->OnMouseUp(event); });
}

void TPlacesItemsHandleObject::Lock() {
  TObject::Lock();
  for (TObject* child : mChildren) child->Lock();
}

void TPlacesItemsHandleObject::Unlock() {
  mLocked = false;
  for (TObject* child : mChildren) child->Unlock();
}

void TPlacesItemsHandleObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  DrawGlidingPlaces(*this);
}

void TPlacesItemsHandleObject::ResetPlacement() {
  TObject::ResetPlacement();
  // Without align_to_center the children keep their loaded placement.
  if (!mAlignToCenter) return;
  for (TObject* child : mChildren) {
    TPlacesItemsObject* place = dynamic_cast<TPlacesItemsObject*>(child);
    if (!place) continue;
    if (StaticImage* holder = place->GetImage()) {
      // A corner position becomes a centre: corner (10, 20) with size 40 × 60 becomes (30, 50). A
      // holder already positioned by its centre is left alone.
      if (!holder->mPosIsCenter)
        holder->SetPosition(holder->GetX() + holder->GetWidth() * 0.5f,
                            holder->GetY() + holder->GetHeight() * 0.5f, true);
    }
    // Draw type 1 makes MarkCorrect centre the set picture, and the place is then re-placed at its
    // truncated coordinates.
    place->mDrawType = 1;
    place->SetPos(Whole(place->mX), Whole(place->mY), true);
  }
}

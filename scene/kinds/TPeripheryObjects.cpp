/*
 * Implements the hidden-object periphery kinds against a services pointer held in this file. Map
 * markers read their room's state on show and fade a preview together with its label. Collection
 * items report a catch and then wait for the effect's message. Note pages and items dim themselves
 * by a factor taken from the collection records at load time. Every lookup goes through the
 * services pointer, so SetHopaServices must run before these objects load or show; the records
 * found are held by pointer and not owned.
 */
#include "scene/kinds/TPeripheryObjects.h"

#include <tinyxml.h>

#include <cstdio>

#include "app/TTermTable.h"
#include "app/TextUtils.h"
#include "app/XmlHelpers.h"
#include "graphics/DrawObjectXml.h"
#include "graphics/TTexture.h"
#include "scene/SceneServices.h"
#include "widgets/TMyWindow.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TSimpleTextImage.h"

namespace {

THopaServices* gHopaServices = nullptr;

const int kMapWindowId = 6;

// Inclusive on both ends: 0 and 1 pass, 1.01 does not.
bool InUnitRange(float a) { return a >= 0.0f && a <= 1.0f; }

}  // namespace

void SetHopaServices(THopaServices* services) { gHopaServices = services; }

THopaServices* GetHopaServices() { return gHopaServices; }

// False for a collection with no items.
bool TCollectionInfo::AnyItemFound() const {
  for (const TCollectionItemRecord& item : mItems)
    if (item.mFound) return true;
  return false;
}

// --- map marker ---

TMapObject::TMapObject() : mLabel(new TSimpleTextImage()) {
  mLabel->SetFont("maproomname");
  mLabel->mColor = TFloatColor{1.0f, 1.0f, 1.0f, 1.0f};
  mLabel->SetSize(174, 20);
  mLabel->mTextAlignment = 0;
  mLabel->mWrapped = true;
  // The label starts transparent; Update later ties its alpha to the preview's.
  mLabel->SetAlpha(0.0f);
}

TMapObject::~TMapObject() = default;

void TMapObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  // The base load runs even for a null element, and the marker's own keys are then left at their
  // defaults.
  if (!element) return;
  mSoundMouseEnter = XmlGetString(element, "soundmouseenter", "mapmouseenter");
  LoadDrawObjectFromXml(element->FirstChildElement("cur_img"), mCurrentImage, folder);
  LoadDrawObjectFromXml(element->FirstChildElement("task_img"), mTaskImage, folder);
  LoadDrawObjectFromXml(element->FirstChildElement("unav_img"), mUnavailableImage, folder);
  LoadDrawObjectFromXml(element->FirstChildElement("out_img"), mOutImage, folder);
  const TiXmlElement* preview = element->FirstChildElement("prev_img");
  LoadDrawObjectFromXml(preview, mPreviewImage, folder);
  if (preview) {
    // The label is anchored at the preview's truncated position plus the label offset, 15 and 115
    // by default.
    mPreviewX = TruncCoord(mPreviewImage.GetX());
    mPreviewY = TruncCoord(mPreviewImage.GetY());
  }
  mOutTime = XmlGetFloat(element, "out_time", 0.3f);
  mPreviewTime = XmlGetFloat(element, "prev_time", 0.3f);
  mPreviewOffset = XmlGetInt(element, "prev_offset", 10);
  mLabel->SetTextKey("room" + mName);
  mLabel->SetPosition(AddCoord(mPreviewX, mLabelOffsetX), AddCoord(mPreviewY, mLabelOffsetY));
}

void TMapObject::OnShow() {
  TObject::OnShow();
  TMapRoomState state;
  // When the room is not found, the three state flags keep their previous values, so a marker that
  // never found its room stays unavailable.
  mRoomFound = gHopaServices && gHopaServices->FindRoomState(mName, state);
  if (mRoomFound) {
    mIsCurrent = state.mCurrent;
    mHasTask = state.mHasTask;
    mUnavailable = state.mUnavailable;
  }
  mHidden = false;
  mOutImage.SetAlpha(0.0f);
  mPreviewImage.SetAlpha(0.0f);
  mLabel->SetAlpha(0.0f);
}

void TMapObject::OnHide() {
  TObject::OnHide();
  mHidden = true;
  mOutImage.SetAlpha(0.0f);
  mPreviewImage.SetAlpha(0.0f);
  mLabel->SetAlpha(0.0f);
}

bool TMapObject::Update(float seconds) {
  TObject::Update(seconds);
  mOutImage.Update(seconds);
  mPreviewImage.Update(seconds);
  // The label's alpha follows the preview image's, so both fade together.
  mLabel->SetAlpha(mPreviewImage.mAlpha);
  if (mPreviewMover.mRunning) {
    mPreviewMover.Update(seconds);
    mPreviewImage.SetPosition(mPreviewMover.mCurrentX, mPreviewMover.mCurrentY, false);
    mLabel->SetPosition(AddCoord(TruncCoord(mPreviewMover.mCurrentX), mLabelOffsetX),
                        AddCoord(TruncCoord(mPreviewMover.mCurrentY), mLabelOffsetY));
  }
  return false;
}

void TMapObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  // The base is drawn at full alpha whatever the parent's alpha is.
  TObject::Draw(1.0f);
  if (!mVisible) return;  // a hidden marker shows none of its pictures
  // An unavailable marker shows only its unavailable picture, with neither the out picture nor the
  // current mark.
  if (mUnavailable) {
    mUnavailableImage.Draw(1.0f);
    return;
  }
  mOutImage.Draw(1.0f);
  if (mIsCurrent) mCurrentImage.Draw(1.0f);
}

void TMapObject::DrawTaskMark() {
  if (mHasTask && !mUnavailable && gHopaServices && gHopaServices->ShowTaskMarks()) mTaskImage.Draw(1.0f);
}

bool TMapObject::OnClick(const TObjectMouseEvent& event) {
  // Only a hit on an available marker of a known room closes the map window and records where to
  // go; the current room records an empty link. The base click runs in every case.
  if (!mUnavailable && mRoomFound && HitTest(event.mX, event.mY, false)) {
    TMyWindowManager* manager = TMyWindowManager::InstanceIfExists();
    if (TMyWindow* window = manager ? manager->FindWindowById(kMapWindowId) : nullptr) window->Hide();
    mRoomLink = mIsCurrent ? std::string() : mName;
  }
  return TObject::OnClick(event);
}

void TMapObject::SetAlpha(float a) {
  // A value outside 0..1 leaves the marker's own alpha unchanged but is still copied to the three
  // state pictures.
  if (InUnitRange(a)) {
    mAlpha = a;
    if (mImage) mImage->mAlpha = a;
  }
  mCurrentImage.mAlpha = a;
  mTaskImage.mAlpha = a;
  mUnavailableImage.mAlpha = a;
  // While the marker is hidden, each call scales the out and preview pictures, so repeated calls
  // fade them further.
  if (mHidden) {
    mOutImage.mAlpha *= a;
    mPreviewImage.mAlpha *= a;
  }
}

void TMapObject::LoadResources() {
  TObject::LoadResources();
  for (StaticImage* image :
       {static_cast<StaticImage*>(&mCurrentImage), static_cast<StaticImage*>(&mTaskImage),
        static_cast<StaticImage*>(&mUnavailableImage), static_cast<StaticImage*>(&mOutImage),
        static_cast<StaticImage*>(&mPreviewImage)})
    if (!image->GetTextureName().empty()) image->Load(image->GetTextureName());
}

void TMapObject::FreeResources() {
  TObject::FreeResources();
  mCurrentImage.Unload();
  mTaskImage.Unload();
  mUnavailableImage.Unload();
  mOutImage.Unload();
  mPreviewImage.Unload();
}

// --- collection item ---

TCollectionItemObject::~TCollectionItemObject() {
  // Unregisters the listener added in LoadFromXml when the manager still exists.
  if (TMyMessageManager* manager = FindMessageManager()) manager->RemoveListener(this);
}

void TCollectionItemObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mItemId = XmlGetAttribute(element, "iid", "");
  // Listens for the message name that StartCatchEffect is later given, so the end of the effect
  // reaches OnMessage.
  if (TMyMessageManager* manager = GetMessageManager())
    manager->AddListener(this, "CollectionEffectDone" + mItemId);
  mCursorName = "active";
}

bool TCollectionItemObject::OnClick(const TObjectMouseEvent& event) {
  // The base click must accept first. A click with a tool, or on an item unknown to the services,
  // catches nothing.
  if (!TObject::OnClick(event)) return false;
  if (event.mTool) return false;
  TCollectionItemRecord* item = gHopaServices ? gHopaServices->FindCollectionItem(mItemId) : nullptr;
  if (!item) return false;
  item->mFound = true;
  SceneAddScore(item->mPoints);
  ScenePlaySound("collection_item_catch");
  // The effect starts at the object's centre (truncated x plus half the width) at half scale, and
  // posts the message this object listens for.
  gHopaServices->StartCatchEffect(AddCoord(TruncCoord(GetX()), GetWidth() / 2),
                                  AddCoord(TruncCoord(GetY()), GetHeight() / 2), mTextureName, 0.5f,
                                  "CollectionEffectDone" + mItemId, item->mPoints, mItemId);
  SetVisible(false);
  return true;
}

void TCollectionItemObject::OnMessage(SharedPtr<TMyMessage> message) {
  // Only the message for this item's id is answered, by telling the services the item is caught.
  if (message && message->mName == "CollectionEffectDone" + mItemId && gHopaServices)
    gHopaServices->OnItemCaught(mItemId);
}

// --- note collection (page) ---

void TNoteCollectionObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  TCollectionInfo* collection = gHopaServices ? gHopaServices->FindCollection(mName) : nullptr;
  // An unknown collection leaves the factor at 0, which makes the page fully transparent.
  if (!collection) return;
  mObjectName = collection->mCaption;
  mAlphaFactor = collection->AnyItemFound() ? 1.0f : 0.3f;
}

void TNoteCollectionObject::LoadResources() {
  TObject::LoadResources();
  // The factor is applied to the current alpha; a product outside 0..1 is ignored and the old
  // alpha kept.
  float a = mAlphaFactor * mAlpha;
  if (InUnitRange(a)) TObject::SetAlpha(a);
}

void TNoteCollectionObject::SetAlpha(float value) {
  float a = mAlphaFactor * value;
  if (InUnitRange(a)) TObject::SetAlpha(a);
}

// --- note collection item ---

TNoteCollectionItemObject::TNoteCollectionItemObject() : mLabel(new TSimpleTextImage()) {
  mLabel->SetFont("default");
  mLabel->mColor = TFloatColor{0.0f, 0.0f, 0.0f, 1.0f};
  mLabel->SetSize(100, 20);
  mLabel->SetAlpha(0.0f);
  mLabelFade.SetValue(0.0f);
}

TNoteCollectionItemObject::~TNoteCollectionItemObject() = default;

void TNoteCollectionItemObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mTextAlphaTime = XmlGetFloat(element, "text_alpha_time", 0.2f);
  mLabel->SetPosition(XmlGetInt(element, "tx", 0), XmlGetInt(element, "ty", 0));
  // The record pointer is kept for the hover checks. Without it, the texture, factor and label
  // text stay unset.
  mRecord = gHopaServices ? gHopaServices->FindCollectionItem(mName) : nullptr;
  if (!mRecord) {
    SceneDebugLog("object %s: no collection item of that name", mName.c_str());
    return;
  }
  mTextureName = mRecord->mPicture;
  mAlphaFactor = mRecord->mFound ? 1.0f : 0.3f;
  char points[16];
  // The label reads the point count, a space and then the "points" term.
  std::snprintf(points, sizeof points, "%d ", mRecord->mPoints);
  mLabel->mText = StringToWide(points) + GetTermTable()->GetTerm("points");
  mCheckOnlyBounds = true;
}

void TNoteCollectionItemObject::LoadResources() {
  TObject::LoadResources();
  float a = mAlpha * mAlphaFactor;
  if (InUnitRange(a)) TObject::SetAlpha(a);
}

void TNoteCollectionItemObject::SetAlpha(float value) {
  float a = value * mAlphaFactor;
  if (InUnitRange(a)) TObject::SetAlpha(a);
}

void TNoteCollectionItemObject::PlayMouseEnterSound(int32_t x, int32_t y) {
  (void)x, (void)y;
  // Without a record the item counts as not collected: no label.
  if (!mRecord || !mRecord->mFound) return;
  float current = mLabelFade.GetValue();
  // The fade time scales with the distance left. Starting from 0.4 with text_alpha_time 0.2,
  // fading in takes 0.6 × 0.2 = 0.12 s.
  mLabelFade.Start(current, 1.0f, (1.0f - current) * mTextAlphaTime, true);
}

void TNoteCollectionItemObject::PlayMouseLeaveSound(int32_t x, int32_t y) {
  (void)x, (void)y;
  float current = mLabelFade.GetValue();
  // Fading out takes the current value times the time, here 0.4 × 0.2 = 0.08 s, and it runs even
  // for an item without a record.
  mLabelFade.Start(current, 0.0f, current * mTextAlphaTime, true);
}

bool TNoteCollectionItemObject::Update(float seconds) {
  TObject::Update(seconds);
  mLabelFade.Update(seconds);
  // The label's alpha follows the fade each frame.
  mLabel->SetAlpha(mLabelFade.GetValue());
  return false;
}

void TNoteCollectionItemObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  if (mVisible) mLabel->DrawContent();  // a hidden item shows no points label
}

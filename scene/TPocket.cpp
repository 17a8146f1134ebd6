#include "scene/TPocket.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/DisplayState.h"
#include "app/NumberText.h"
#include "app/TFile.h"
#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "graphics/TTexture.h"
#include "scene/SceneServices.h"
#include "scene/TEffector.h"
#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TObjectListener.h"
#include "widgets/TFaderShadow.h"

namespace {
// The owner's name, a full stop and the pocket's name ("hall.box").
std::string PocketFlagName(const TPocket& pocket) {
  const std::string owner = pocket.mOwnerRoom ? pocket.mOwnerRoom->mName : std::string();
  return owner + "." + pocket.mName;
}

void SetListenerDeep(TObject* object, TObjectListener* listener) {
  object->SetListener(listener);
  for (TObject* child : object->mChildren) SetListenerDeep(child, listener);
}
}  // namespace

TPocket::TPocket() {
  mCanShowBackHint = false;
  mShowSound = "showpocket";
  mHideSound = "hidepocket";
}

TPocket::~TPocket() { DeletePockets(*this); }

void TPocket::LoadFromXml(const TiXmlElement* element) {
  TRoom::LoadFromXml(element);
  if (!element) return;
  mShowSound = XmlGetString(element, "showsound", "showpocket");
  mHideSound = XmlGetString(element, "hidesound", "hidepocket");
  mLoadTexturesWithOwner = XmlGetBool(element, "loadtexturesonloadowner", false);
  mToolsToClosePocket.clear();
  XmlGetStringList(element, "toolstoclosepocket", ',', mToolsToClosePocket);
  mBoxObjectName = XmlGetString(element, "boxobj", "");
  mBackImageX = XmlGetInt(element, "backimagex", 0);
  mBackImageY = XmlGetInt(element, "backimagey", 0);
  if (XmlGetBool(element, "alloweffectorshow", true)) {
    delete mOwnEffector;
    mOwnEffector = CreateEffector(XmlGetString(element, "effector", "showpocket"));
  }
  mActivateShadow = XmlGetBool(element, "activateshadow", true);
  mFrameName = XmlGetString(element, "frame", "");
  if (!mFrameName.empty()) {
    mFrameX = XmlGetInt(element, "framex", 0);
    mFrameY = XmlGetInt(element, "framey", 0);
  }
  mStartX = XmlGetFloat(element, "startx", FLT_MAX);
  mStartY = XmlGetFloat(element, "starty", FLT_MAX);
  mAppearTime = XmlGetFloat(element, "appeartime", 0.3f);
  mDisappearTime = XmlGetFloat(element, "disappeartime", 0.3f);
  // A negative time would run the animation backwards: it shows and hides at once. Any other
  // time is animated over as written, however long. The disappear time is kept as written: only
  // a positive one is animated over, but any time other than 0 holds a pocket with an effector as
  // closing when its owner closes it (see ClosePocket).
  if (mAppearTime < 0.0f) mAppearTime = 0.0f;
}

void TPocket::LoadObjectsResources(int arg) {
  const bool wasPrepared = mPrepared;
  TRoom::LoadObjectsResources(arg);
  if (wasPrepared) return;
  if (!mFrameName.empty()) {
    if (IsSafeDataName(mFrameName)) {
      // The frame is never hit-tested: no alpha mask is built for it.
      const bool masks = gTextureAlphaMasks;
      gTextureAlphaMasks = false;
      mFrameImage.Load(mFrameName);
      gTextureAlphaMasks = masks;
      mFrameImage.SetPosition(static_cast<float>(mFrameX), static_cast<float>(mFrameY), false);
    } else {
      SceneDebugLog("pocket %s: frame \"%s\" refused: not a relative name inside the data folder",
                    mName.c_str(), mFrameName.c_str());
    }
  }
  FitToObjects();
}

void TPocket::FreeObjectsResources() {
  TRoom::FreeObjectsResources();
  mFrameImage = StaticImage();
}

void TPocket::FitToObjects() {
  std::copy(mLoadedRect, mLoadedRect + 4, mRect);
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  for (TObject* object : mObjects) {
    if (!object->IsVisible()) continue;
    const TObjectRect r = object->GetRect();
    if (!any) {
      left = r.mX, top = r.mY, right = r.mX + r.mW, bottom = r.mY + r.mH;
      any = true;
    } else {
      left = std::min(left, r.mX), top = std::min(top, r.mY);
      right = std::max(right, r.mX + r.mW), bottom = std::max(bottom, r.mY + r.mH);
    }
  }
  if (!any) return;
  const int32_t u[4] = {TruncateToInt32ZeroOutside(left), TruncateToInt32ZeroOutside(top),
                        TruncateToInt32ZeroOutside(right - left), TruncateToInt32ZeroOutside(bottom - top)};
  for (int i = 0; i < 4; ++i) {
    if (mRect[i] == 0) mRect[i] = u[i];
  }
}

bool TPocket::ContainsPointer(int32_t x, int32_t y) const {
  return x >= mRect[0] && y >= mRect[1] &&
         static_cast<int64_t>(x) < static_cast<int64_t>(mRect[0]) + mRect[2] &&
         static_cast<int64_t>(y) < static_cast<int64_t>(mRect[1]) + mRect[3];
}

void TPocket::Show() {
  LoadObjectsResources(0);
  TRoom::Show();
  const float designW = static_cast<float>(GetDesignWidth());
  const float designH = static_cast<float>(GetDesignHeight());
  if (mOwnerRoom && (mOwnerRoom->GetSpaceKind() == 1 || mOwnerRoom->GetSpaceKind() == 16) &&
      mAppearTime > 0.0f) {
    if (auto* zoom = dynamic_cast<TShowPocketEffector*>(mOwnerRoom->mOwnEffector)) {
      const int32_t dx = TruncateToInt32ZeroOutside(designW * 0.5f - mStartX);
      const int32_t dy = TruncateToInt32ZeroOutside(designH * 0.5f - mStartY);
      const float offX = dx < 0 ? static_cast<float>(dx) : 0.0f;
      const float offY = dy < 0 ? static_cast<float>(dy) : 0.0f;
      const float scaleX = offX != 0.0f ? std::fabs(designW / offX) : 1.0f;
      const float scaleY = offY != 0.0f ? std::fabs(designH / offY) : 1.0f;
      zoom->mMode = 0;
      zoom->mStartX = 0.0f, zoom->mStartY = 0.0f;
      zoom->mEndX = offX, zoom->mEndY = offY;
      zoom->mStartScaleX = 1.0f, zoom->mStartScaleY = 1.0f;
      zoom->mEndScaleX = scaleX, zoom->mEndScaleY = scaleY;
      zoom->mDuration = mAppearTime;
      zoom->mDoneListener = nullptr;
      zoom->Start();
      zoom->SetTarget(mOwnerRoom);
      SetScaleXY(scaleX, scaleY);
      SetPosition(0.0f, 0.0f, true);
    }
  }
  auto* grow = dynamic_cast<TShowPocketEffector*>(mOwnEffector);
  if (grow && mAppearTime > 0.0f) {
    grow->mMode = 0;
    grow->mStartX = mStartX, grow->mStartY = mStartY;
    grow->mEndX = static_cast<float>(mRect[0]), grow->mEndY = static_cast<float>(mRect[1]);
    grow->mStartScaleX = 0.2f, grow->mStartScaleY = 0.2f;
    grow->mEndScaleX = 1.0f, grow->mEndScaleY = 1.0f;
    grow->mDuration = mAppearTime;
    grow->mDoneListener = nullptr;
    grow->Start();
    grow->SetTarget(this);
    SetScale(0.2f);
    SetPosition(mStartX, mStartY, true);
  }
}

bool TPocket::HidesAnimated() const {
  return dynamic_cast<TShowPocketEffector*>(mOwnEffector) && mDisappearTime > 0.0f;
}

void TPocket::Hide() {
  if (HidesAnimated()) {
    auto* shrink = static_cast<TShowPocketEffector*>(mOwnEffector);
    shrink->mMode = 1;
    shrink->mStartX = GetX(), shrink->mStartY = GetY();
    shrink->mEndX = mStartX, shrink->mEndY = mStartY;
    shrink->mStartScaleX = 1.0f, shrink->mStartScaleY = 1.0f;
    shrink->mEndScaleX = 0.2f, shrink->mEndScaleY = 0.2f;
    shrink->mDuration = mDisappearTime;
    shrink->Start();
    shrink->SetTarget(this);
    shrink->mDoneListener = mOwnerRoom ? &mOwnerDone : nullptr;
  }
  ClosePocket(*this, true);
  mOpenPocket = nullptr;
  mShadow.reset();
  TBaseRoom::Hide();
  SceneAddFlag("PH", PocketFlagName(*this));
}

void TPocket::OwnerDone::OnShowPocketEffectorListenerDone(TShowPocketEffector* effector) {
  // The end goes to the space that holds the pocket open: its owner, or a space further up when
  // an object there linked the pocket (a room finds the pockets of its pockets). Told to the
  // owner alone, that space would keep the closed pocket as its open one for good.
  TRoom* space = mPocket->mOwnerRoom;
  for (TRoom* up = space; up; up = up->mHolder) {
    if (up->mOpenPocket == mPocket) {
      space = up;
      break;
    }
  }
  if (space) OnPocketEffectorDone(*space, effector);
}

void TPocket::ApplyStateLists() {
  // The room's completion would run the same lists once more before telling the host: the
  // pocket runs them once, with or without a host.
  if (!mUnlock.empty()) UnlockObjects(mUnlock.front());
  if (!mLock.empty()) LockObjects(mLock.front());
  if (!mVisible.empty()) ShowObjects(mVisible.front());
  if (!mHide.empty()) HideObjects(mHide.front());
  if (!mActivate.empty()) ActivateObjects(mActivate.front());
  if (!mDeactivate.empty()) DeactivateObjects(mDeactivate.front());
  ApplyFlagsList(0, mFlags);
  ApplyStatesList(0, mStates);
  if (mHost) mHost->OnSpaceCompleted(this);
  SceneAddFlag("PD", PocketFlagName(*this));
}

TEffector* TPocket::GetEffector(int index) { return mOwnerRoom ? mOwnerRoom->GetEffector(index) : nullptr; }

int TPocket::GetEffectorCount() { return mOwnerRoom ? mOwnerRoom->GetEffectorCount() : 0; }

bool TPocket::OnMouseMove(const TObjectMouseEvent& event) {
  if (mInputBlocked || !ContainsPointer(event.mX, event.mY)) return false;
  if (mOpenPocket)
    mOpenPocket->OnMouseMove(event);
  else
    TGameSpace::OnMouseMove(event);
  return false;
}

void TPocket::OnSpaceMessage(int32_t dx, int32_t dy) { TBaseRoom::OnSpaceMessage(dx, dy); }

TPocket* TPocket::FindPocket(const std::string& name) { return FindPocketIn(*this, name); }

void TPocket::DrawOwnTop() {
  if (!mFrameName.empty()) mFrameImage.Draw(1.0f);
  DrawLayer(3);
}

// ---- the owner's side ----

void LoadPockets(TRoom& space, const TiXmlElement* element) {
  if (!element) return;
  for (const TiXmlElement* e = element->FirstChildElement("pocket"); e; e = e->NextSiblingElement("pocket")) {
    std::unique_ptr<TPocket> pocket(
        space.CreatePocket(XmlGetString(e, "name", ""), XmlGetString(e, "type", "")));
    if (!pocket) continue;
    pocket->LoadFromXml(e);
    pocket->SetParentSpace(&space);
    pocket->mFolder = space.mFolder;
    pocket->mFileName = space.mFileName;
    pocket->mOwnerRoom = &space;  // effectors are looked up in the owner's list from here on
    // Everything the room hands its pockets through its setters (SetController,
    // SetGameListener) is handed to a pocket made after them too.
    pocket->mHost = space.mHost;
    pocket->mGameListener = space.mGameListener;
    pocket->LoadObjects(e, nullptr);
    if (pocket->mBoxObjectName.empty() && !pocket->mObjects.empty())
      pocket->mBoxObjectName = pocket->mObjects.front()->GetName();
    if (TObject* box = pocket->FindObject(pocket->mBoxObjectName)) {
      const TObjectRect r = box->GetRect();
      const int32_t values[4] = {TruncateToInt32ZeroOutside(r.mX), TruncateToInt32ZeroOutside(r.mY),
                                 TruncateToInt32ZeroOutside(r.mW), TruncateToInt32ZeroOutside(r.mH)};
      for (int i = 0; i < 4; ++i) {
        if (pocket->mRect[i] == 0) pocket->mRect[i] = values[i];
      }
    }
    std::copy(pocket->mRect, pocket->mRect + 4, pocket->mLoadedRect);
    pocket->LoadBackImage(e);
    for (TObject* object : pocket->mObjects) SetListenerDeep(object, pocket.get());
    LoadPockets(*pocket, e);
    // The effectors bind later, once the room has read them (TRoom::BindEffectors).
    pocket->OnLoaded();
    TPocket* added = pocket.release();
    space.mPockets.push_back(added);
    space.OnPocketAppended(added);
    SceneShapeChanged();
  }
}

void DeletePockets(TRoom& space) {
  space.mOpenPocket = nullptr;
  std::vector<TPocket*> pockets;
  pockets.swap(space.mPockets);
  SceneShapeChanged();
  // Each pocket clears its objects as it goes, which tells the rooms' indexes.
  for (TPocket* pocket : pockets) delete pocket;
}

void ActivateShadow(TRoom& space) {
  if (auto* pocket = dynamic_cast<TPocket*>(&space)) {
    TRoom* outer = pocket->mOwnerRoom;
    while (auto* up = dynamic_cast<TPocket*>(outer)) outer = up->mOwnerRoom;
    if (outer && outer->mShadow) return;
  }
  if (space.mShadow) return;
  space.mShadow = std::make_unique<TFaderShadow>();
  space.mShadow->mHold = true;
  space.mShadow->FadeTo(0.0f, 0.7f, 0.2f);
}

void OpenPocket(TRoom& space, TPocket* pocket, float x, float y) {
  if (!pocket) return;
  space.mOpenPocket = pocket;
  if (pocket->mStartX == FLT_MAX) pocket->mStartX = x;
  if (pocket->mStartY == FLT_MAX) pocket->mStartY = y;
  pocket->mOpen = true;
  pocket->Show();
  SceneAddFlag("IHelpShown", "WAS_SHOW_POCKET");
  if (pocket->mActivateShadow) ActivateShadow(space);
}

bool ClosePocket(TRoom& space, bool all) {
  TPocket* open = space.mOpenPocket;
  // A pocket whose closing animation runs is already closed.
  if (!open || !open->mOpen) return false;
  if (ClosePocket(*open, all)) return true;
  open->mOpen = false;
  open->Hide();
  space.mShadow.reset();
  // A pocket with an effector and a disappear time other than 0 counts as closing until its
  // effector tells the end: the pocket around it asks to be closed in 350 rather than 150, also
  // where it is hidden at once and forgotten just below (another kind of effector, a time that is
  // not positive).
  const bool heldWhileHiding = open->mOwnEffector && open->mDisappearTime != 0.0f;
  // Only a shrink animation tells its end: a pocket hidden at once (no effector, another kind of
  // effector, no time to shrink over) is forgotten now, or it would stay the open pocket for good
  // and take every later press.
  if (!open->HidesAnimated()) space.mOpenPocket = nullptr;
  if (auto* self = dynamic_cast<TPocket*>(&space)) {
    if (self->mCloseAfterAllToolsTaken && self->IsReadyToClose()) {
      PostGameEvent(MakeGameEvent("closepocket", heldWhileHiding ? 350 : 150, ""), false);
    }
  }
  return !all;
}

void OnPocketEffectorDone(TRoom& space, TShowPocketEffector* effector) {
  if (!effector) return;
  const bool hiding = effector->mMode == 1;
  effector->SetTarget(nullptr);
  if (hiding && space.mOpenPocket) {
    space.mOpenPocket->FreeObjectsResources();
    space.mOpenPocket = nullptr;
  }
}

bool OpenLinkedPocket(TRoom& space, TObject* object, bool afterTool) {
  const std::string& link = afterTool ? object->mPocketAfterTool : object->mPocketLink;
  if (link.empty()) return false;
  TPocket* pocket = space.FindPocket(link);
  if (pocket && pocket != space.mOpenPocket && !pocket->mOpen && pocket->CanBeOpened()) {
    const float x = afterTool ? 0.0f : static_cast<float>(object->GetCenterX());
    const float y = afterTool ? 0.0f : static_cast<float>(object->GetCenterY());
    OpenPocket(space, pocket, x, y);
  }
  return true;
}

bool PressWithOpenPocket(TRoom& space, const TObjectMouseEvent& event) {
  TPocket* open = space.mOpenPocket;
  if (!open) return false;
  // Closing, the pocket is still the open one but answers no: its objects get nothing, the press
  // is told as one nobody took, and goes no further (the room under it gets nothing). It is
  // already closing, so it is not closed again.
  if (!open->mOpen) {
    PostGameEvent(MakeGameEvent("undoneclosepocket", 100, ""), false);
    return false;
  }
  // The whole pocket answers, not only its rectangle: its objects may lie outside it, and so
  // may the pockets opened inside it. A press nobody takes is posted as "undoneclosepocket" at
  // every level it passes (the queue keeps one of a name); the pocket stays open.
  const bool taken = open->OnMouseDown(event);
  space.mNote = open->mNote;
  if (taken) return true;
  PostGameEvent(MakeGameEvent("undoneclosepocket", 100, ""), false);
  return false;
}

void SavePocketsState(TRoom& space, TBaseBuffer& buffer) {
  for (TPocket* pocket : space.mPockets) {
    TBufferBin nested;
    pocket->SaveState(nested);  // the room layout ends with the pocket's own pockets
    buffer.WriteBuffer(nested);
  }
}

bool LoadPocketsState(TRoom& space, TBaseBuffer& buffer) {
  for (TPocket* pocket : space.mPockets) {
    TBufferBin nested;
    if (!SceneReadNested(buffer, nested)) return false;
    // Bytes after the pocket's layout in its block are not read.
    if (!static_cast<TRoom*>(pocket)->ReadRoomBlock(nested)) {
      SceneDebugLog("room %s: saved state of pocket %s damaged", space.mName.c_str(), pocket->mName.c_str());
      return false;
    }
  }
  return true;
}

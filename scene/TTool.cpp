/*
 * Tool reading, saving and runtime behavior, together with the tool lists that own tools.
 * LoadTools makes each "tool" element through the factory hook or CreateTool and reads it with
 * LoadFromXml. It then marks the tool global if asked, drops any tool whose id is already in the
 * list, and appends the rest; the list owns them and indexes them by id and by room. Images are
 * named at read time and loaded later by LoadResources or LoadWindowImage, and every name passes
 * through LoadImage. Per-room loading and freeing is skipped when the list's counters show nothing
 * has changed since that room's last full pass.
 */
#include "scene/TTool.h"

#include <tinyxml.h>

#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/TGhostCatcherTool.h"

namespace {

// Set by SetToolFactoryHook; while it is non-null, LoadTools creates every tool through it instead
// of through CreateTool.
TToolFactoryHook* gToolFactoryHook = nullptr;

// Image names come from room descriptions: only names inside the data folder are loaded.
void LoadImage(StaticImage& image, const std::string& name) {
  // A refused name leaves the image unloaded but still gives it the texture name it was asked for.
  if (!IsSafeDataName(name)) {
    SceneDebugLog("tool image %s refused: not a name inside the data folder", name.c_str());
    image.Unload();
    image.SetTextureName(name);
    return;
  }
  image.Load(name);
}

// Sound names come from optional attributes, so an empty name means nothing is played.
void PlayIfNamed(const std::string& name) {
  if (!name.empty()) ScenePlaySound(name);
}

}  // namespace

std::map<std::string, TToolEffectMaker>& ToolEffects() {
  // A function-local static is made on first call, so makers can be registered before any tool is
  // read.
  static std::map<std::string, TToolEffectMaker> effects;
  return effects;
}

std::unique_ptr<TToolEffect> MakeToolEffect(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = ToolEffects().find(name);
  // A registered but empty std::function counts as no maker and is never called.
  if (it == ToolEffects().end() || !it->second) return nullptr;
  return it->second();
}

// The power starts at 1, the same default LoadFromXml uses for "power".
TTool::TTool() { mPower.SetValue(1.0f); }

TTool::~TTool() = default;

bool TTool::IsComplete() {
  // Global tools are complete regardless of parts. Without sub-tools, completeness is a count:
  // parts=3 needs three AddPart calls. With sub-tools, every sub-tool must be taken and the count
  // is ignored.
  if (mGlobal) return true;
  if (mSubTools.empty()) return mGathered >= mPartCount;
  for (const TSubTool& sub : mSubTools) {
    if (!sub.mTaken) return false;
  }
  return true;
}

bool TTool::IsCompleteWithNextPart() {
  if (mGlobal) return true;
  // Asks whether one more part would complete the tool: with parts=3 and 2 gathered, 2+1>=3 is
  // true. With sub-tools the next name is unknown, so the answer is the present state.
  if (mSubTools.empty()) return mGathered + 1 >= mPartCount;
  return IsComplete();
}

// Only the count is set; sub-tool flags stay as they are, so a tool with sub-tools can remain
// incomplete after this.
void TTool::SetComplete() { mGathered = mPartCount; }

void TTool::Reset() {
  ReleaseEffects();
  mPower.mFrom = mPower.mCurrent = mPower.mTo = 0.0f;
  mPower.mElapsed = 0.0f;
  mPower.mFinished = true;
  mPower.mRunning = false;
}

void TTool::OnTake(int32_t a, int32_t b) {
  (void)a;
  (void)b;
  PlayIfNamed(mSoundTake);
  // The previous take effect is dropped first, so a tool taken again with no registered maker runs
  // no effect.
  mTakeEffect.reset();
  mState = 2;
  if (!mEffect.empty()) {
    mTakeEffect = MakeToolEffect(mEffect);
    if (mTakeEffect) mTakeEffect->Reset();
  }
}

void TTool::OnApply(int32_t x, int32_t y, int32_t use) {
  (void)x;
  (void)y;
  (void)use;
  // The apply effect is replaced the same way; the sound plays and the debug line is logged on
  // every apply.
  mApplyEffect.reset();
  if (!mEffectApply.empty()) {
    mApplyEffect = MakeToolEffect(mEffectApply);
    if (mApplyEffect) mApplyEffect->Reset();
  }
  PlayIfNamed(mSound);
  mState = 0;
  SceneDebugLog("tool %s apply none", mId.c_str());
}

// The count rises even when the name is empty, matches no sub-tool, or names one already taken, so
// mGathered can exceed the number of sub-tools. Only the first sub-tool with that name is marked.
void TTool::AddPart(const std::string& name) {
  if (!name.empty()) {
    for (TSubTool& sub : mSubTools) {
      if (sub.mName == name) {
        sub.mTaken = true;
        break;
      }
    }
  }
  ++mGathered;
}

// Clears only the flag; mGathered is not lowered.
void TTool::RemovePart(const std::string& name) {
  if (name.empty()) return;
  for (TSubTool& sub : mSubTools) {
    if (sub.mName == name) {
      sub.mTaken = false;
      return;
    }
  }
}

void TTool::Update(float seconds) {
  // Only a tool with a nonzero powertime runs its power animator; when that animator's Update
  // answers true, the take effect is dropped as well.
  if (mPowerTime != 0.0f && mPower.Update(seconds)) mTakeEffect.reset();
  if (mTakeEffect) {
    mTakeEffect->Update(seconds);
    // Finished effects are released here, so the draw calls below only reach effects that are
    // still running.
    if (mTakeEffect->IsFinished()) mTakeEffect.reset();
  }
  if (mApplyEffect) {
    mApplyEffect->Update(seconds);
    if (mApplyEffect->IsFinished()) mApplyEffect.reset();
  }
}

void TTool::ReleaseEffects() {
  mTakeEffect.reset();
  mApplyEffect.reset();
}

void TTool::DrawAtCursor(int32_t x, int32_t y, int32_t a, int32_t b) {
  if (mTakeEffect) mTakeEffect->DrawAtCursor(x, y, a, b);
  if (mApplyEffect) mApplyEffect->DrawAtCursor(x, y, a, b);
}

void TTool::DrawInPanel(int32_t x, int32_t y, int32_t a, int32_t b) {
  if (mTakeEffect) mTakeEffect->DrawInPanel(x, y, a, b);
  if (mApplyEffect) mApplyEffect->DrawInPanel(x, y, a, b);
}

void TTool::SaveState(TBaseBuffer& buffer) {
  // The section is named "tool" plus the id so each tool finds its own block. LoadState must read
  // the same fields in this order, and the block's length depends on how many sub-tools the
  // description gives.
  buffer.BeginWriteSection(("tool" + mId).c_str());
  buffer.WriteBool(mWhole);
  buffer.WriteInt32(mPartIndex);
  buffer.WriteInt32(mGathered);
  buffer.WriteInt32(mMaxClicks);
  buffer.WriteInt32(mSaved1);
  buffer.WriteInt32(mSaved2);
  for (const TSubTool& sub : mSubTools) buffer.WriteBool(sub.mTaken);
}

bool TTool::LoadState(TBaseBuffer& buffer) {
  buffer.BeginReadSection(("tool" + mId).c_str());
  // Everything is read into locals and committed only after the ReadPastEnd check, so a short
  // block leaves the tool unchanged.
  const bool whole = buffer.ReadBool();
  const int32_t partIndex = buffer.ReadInt32();
  const int32_t gathered = buffer.ReadInt32();
  const int32_t maxClicks = buffer.ReadInt32();
  const int32_t saved1 = buffer.ReadInt32();
  const int32_t saved2 = buffer.ReadInt32();
  std::vector<bool> taken;
  for (size_t i = 0; i < mSubTools.size(); ++i) taken.push_back(buffer.ReadBool());
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("tool %s: saved state cut short", mId.c_str());
    return false;
  }
  // The part index is kept as stored: one that names no part gives the tool's own name
  // (CurrentPartName), as for a tool without parts.
  mWhole = whole;
  mPartIndex = partIndex;
  mGathered = gathered;
  mMaxClicks = maxClicks;
  mSaved1 = saved1;
  mSaved2 = saved2;
  for (size_t i = 0; i < mSubTools.size(); ++i) mSubTools[i].mTaken = taken[i];
  return true;
}

void TTool::LoadFromXml(const TiXmlElement* element) {
  if (!element) return;
  mId = XmlGetString(element, "id");
  // Defaults apply when an attribute is absent, e.g. one click, one part, scaling on, miny -10000.
  mMaxClicks = XmlGetInt(element, "maxclicks", 1);
  mAlwaysVisibleConnected = XmlGetBool(element, "alwaysvisibleconnected", false);
  mHideConnected = XmlGetBool(element, "hideconnected", true);
  mPartCount = XmlGetInt(element, "parts", 1);
  mScaling = XmlGetBool(element, "scaling", true);
  mPower.SetValue(XmlGetFloat(element, "power", 1.0f));
  mPowerTime = XmlGetFloat(element, "powertime", 0.0f);
  mEffect = XmlGetString(element, "effect");
  mEffectApply = XmlGetString(element, "effectapply");
  mReleaseTime = XmlGetFloat(element, "releasetime", 0.0f);
  mSpecial = XmlGetBool(element, "special", false);
  mOwnPart.mParam1 = XmlGetString(element, "param1");
  mOwnPart.mParam2 = XmlGetString(element, "param2");
  mOwnPart.mParam3 = XmlGetString(element, "param3");
  mWeight = XmlGetInt(element, "weight", 0);
  mMinY = XmlGetInt(element, "miny", -10000);
  mLoadOnStart = XmlGetBool(element, "loadonstart", false);
  mSound = XmlGetString(element, "sound");
  mSoundTake = XmlGetString(element, "soundtake");
  XmlGetStringList(element, "rtaa", ',', mRtaa);
  XmlGetStringList(element, "rtar", ',', mRtar);
  XmlGetStringList(element, "roaa", ',', mRoaa);
  XmlGetStringList(element, "roar", ',', mRoar);
  XmlGetStringList(element, "aoaa", ',', mAoaa);
  XmlGetStringList(element, "aoar", ',', mAoar);

  // Folder "lamp" becomes "textures/tools/lamp". An img of "/x" then gives
  // "textures/tools/lamp/x": names are joined without a separator, and the defaults "/wnd" and
  // "/inv" carry their own slash.
  std::string folder = XmlGetString(element, "folder");
  if (!folder.empty()) folder = "textures/tools/" + folder;
  const std::string img = XmlGetString(element, "img");
  mImg = img.empty() ? folder + "/wnd" : folder + img;
  XmlGetStringList(element, "imginv", ',', mImgInv);
  if (mImgInv.empty()) {
    // Without imginv one name is always kept, empty when there is no folder, so the tool has at
    // least one inventory slot.
    mImgInv.push_back(folder.empty() ? std::string() : folder + "/inv");
  } else {
    for (std::string& name : mImgInv) name = folder + name;
  }
  XmlGetStringList(element, "imgfly", ',', mImgFly);
  // Without a folder, fly names get the "textures/" prefix instead of the tool folder.
  for (std::string& name : mImgFly) name = (folder.empty() ? std::string("textures/") : folder) + name;
  mHotPoints.clear();
  mHandPoints.clear();
  // Entry 0 of the hot and hand points is the tool's own; each child part then appends one more,
  // in document order.
  mHotPoints.emplace_back(XmlGetInt(element, "hx", 0), XmlGetInt(element, "hy", 0));
  mHandPoints.emplace_back(XmlGetInt(element, "handx", 0), XmlGetInt(element, "handy", 0));

  mParts.clear();
  for (const TiXmlElement* child = element->FirstChildElement("tool"); child;
       child = child->NextSiblingElement("tool")) {
    TToolPart part;
    part.mId = XmlGetString(child, "id");
    part.mParam1 = XmlGetString(child, "param1");
    part.mParam2 = XmlGetString(child, "param2");
    part.mParam3 = XmlGetString(child, "param3");
    const std::string partImg = XmlGetString(child, "img");
    // Child names get "textures/" rather than the tool folder, and a child's inventory and fly
    // images are appended to the tool's own lists.
    if (!partImg.empty()) part.mImg = "textures/" + partImg;
    const std::string inv = XmlGetString(child, "imginv");
    if (!inv.empty()) mImgInv.push_back("textures/" + inv);
    const std::string fly = XmlGetString(child, "imgfly");
    if (!fly.empty()) mImgFly.push_back("textures/" + fly);
    mHotPoints.emplace_back(XmlGetInt(child, "hx", 0), XmlGetInt(child, "hy", 0));
    mHandPoints.emplace_back(XmlGetInt(child, "handx", 0), XmlGetInt(child, "handy", 0));
    mParts.push_back(part);
  }
  // One unloaded image slot per name; LoadResources fills them.
  mFlyImages.assign(mImgFly.size(), StaticImage());
  mInvImages.assign(mImgInv.size(), StaticImage());
  mImageIndex = 0;

  mRoom = XmlGetString(element, "room");
  XmlGetStringList(element, "tool", ',', mConnected);
  // One zero flag per connected tool name.
  mConnectedFlags.assign(mConnected.size(), 0);
  mSubPartsDraw = XmlGetInt(element, "subpurtsdraw", 0);

  mSubTools.clear();
  std::vector<std::string> entries;
  XmlGetStringList(element, "subtools", ';', entries);
  for (const std::string& entry : entries) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // Pieces as the list reader splits them: empty ones are dropped.
    while (start <= entry.size()) {
      size_t end = entry.find(',', start);
      if (end == std::string::npos) end = entry.size();
      if (end > start) pieces.push_back(entry.substr(start, end - start));
      start = end + 1;
    }
    if (pieces.size() != 3) continue;
    const std::string prefix = folder.empty() ? std::string("textures/") : folder;
    TSubTool sub;
    sub.mName = pieces[0];
    sub.mImageName = prefix + pieces[1];
    sub.mDrawImageName = prefix + pieces[2];
    // Sub-tool images are loaded as soon as they are read, as well as in LoadResources.
    LoadImage(sub.mImage, sub.mImageName);
    LoadImage(sub.mDrawImage, sub.mDrawImageName);
    mSubTools.push_back(sub);
  }
}

std::string TTool::CurrentPartName() const {
  // A part's id is used only while the tool is not whole and the index is in range.
  if (!mParts.empty() && !mWhole && mPartIndex >= 0 && static_cast<size_t>(mPartIndex) < mParts.size()) {
    return mParts[static_cast<size_t>(mPartIndex)].mId;
  }
  return mId;
}

namespace {

// Clamps the index: a negative index gives entry 0, and one past the end gives the last entry (3
// points, index 5 gives point 2).
std::pair<int32_t, int32_t> PointAt(const std::vector<std::pair<int32_t, int32_t>>& points, int32_t index) {
  if (points.empty()) return {0, 0};
  if (index < 0) index = 0;
  const size_t i =
      static_cast<size_t>(index) < points.size() ? static_cast<size_t>(index) : points.size() - 1;
  return points[i];
}

}  // namespace

std::pair<int32_t, int32_t> TTool::GetHotPoint() const {
  // The image index selects the point only while fly images exist and the tool is not whole;
  // otherwise entry 0 is used.
  return PointAt(mHotPoints, !mImgFly.empty() && !mWhole ? mImageIndex : 0);
}

std::pair<int32_t, int32_t> TTool::GetHandPoint() const {
  return PointAt(mHandPoints, !mImgFly.empty() && !mWhole ? mImageIndex : 0);
}

StaticImage* TTool::GetCurrentImage() {
  if (!mImgFly.empty() && mImageIndex >= 0 && static_cast<size_t>(mImageIndex) < mFlyImages.size()) {
    return &mFlyImages[static_cast<size_t>(mImageIndex)];
  }
  return GetInventoryImage(std::string());
}

StaticImage* TTool::GetInventoryImage(const std::string& name) {
  // With sub-parts drawing, the gathered count picks the sub-tool: 2 gathered gives the second
  // sub-tool's draw image. Otherwise the sub-tool is matched by name.
  if (!name.empty() || !mSubTools.empty()) {
    if (mSubPartsDraw != 0) {
      if (mGathered >= 1 && static_cast<size_t>(mGathered) <= mSubTools.size()) {
        return &mSubTools[static_cast<size_t>(mGathered - 1)].mDrawImage;
      }
      // No sub-tool gathered yet (or more gathered than there are): the inventory image.
    } else {
      for (TSubTool& sub : mSubTools) {
        if (sub.mName == name) return &sub.mDrawImage;
      }
    }
  }
  if (mInvImages.empty()) return nullptr;
  // The gathered count picks the inventory image: 1 gives the first, 2 the second. A count of 0,
  // or one beyond the list, gives the first.
  if (mGathered >= 1 && static_cast<size_t>(mGathered) <= mInvImages.size()) {
    return &mInvImages[static_cast<size_t>(mGathered - 1)];
  }
  return &mInvImages[0];
}

float TTool::SetPower(float value) {
  // A negative powertime runs for its magnitude.
  const float duration = mPowerTime < 0.0f ? -mPowerTime : mPowerTime;
  mPower.mElapsed = 0.0f;
  mPower.mDuration = duration;
  mPower.mPaused = false;
  // A positive value drains from that value to 0. A non-positive value runs from 0 to that value;
  // zero stops at once when mFinishWhenEqual is set.
  if (value > 0.0f) {
    mPower.mFrom = mPower.mCurrent = value;
    mPower.mTo = 0.0f;
    mPower.mFinished = false;
    mPower.mRunning = true;
  } else {
    mPower.mFrom = mPower.mCurrent = 0.0f;
    mPower.mTo = value;
    if (value == 0.0f && mPower.mFinishWhenEqual) {
      mPower.mFinished = true;
      mPower.mRunning = false;
    } else {
      mPower.mFinished = false;
      mPower.mRunning = true;
    }
  }
  if (!mEffect.empty()) {
    // Replaces the take effect, and leaves it null when no maker is registered.
    mTakeEffect = MakeToolEffect(mEffect);
    if (mTakeEffect) mTakeEffect->Reset();
  }
  return mPower.GetValue();
}

// Every call that may load or free a tool's pictures is counted by the tool's list: a room whose
// tools were all loaded (freed) with none freed (loaded) since needs no walk of the list.
void TTool::LoadResources() {
  // Counted before the mLoaded check, so even a call that loads nothing makes every RoomToolsFreed
  // record stale.
  if (mList) ++mList->mLoads;
  if (mLoaded) return;
  for (size_t i = 0; i < mFlyImages.size() && i < mImgFly.size(); ++i) LoadImage(mFlyImages[i], mImgFly[i]);
  for (size_t i = 0; i < mInvImages.size() && i < mImgInv.size(); ++i) LoadImage(mInvImages[i], mImgInv[i]);
  for (TToolPart& part : mParts) LoadImage(part.mImage, part.mImg);
  for (TSubTool& sub : mSubTools) {
    LoadImage(sub.mImage, sub.mImageName);
    LoadImage(sub.mDrawImage, sub.mDrawImageName);
  }
  mLoaded = true;
}

void TTool::FreeResources() {
  // Counted before the check, so any free call makes every RoomToolsLoaded record stale.
  if (mList) ++mList->mFrees;
  if (!mLoaded) return;
  for (StaticImage& image : mFlyImages) image.Unload();
  for (StaticImage& image : mInvImages) image.Unload();
  for (TToolPart& part : mParts) part.mImage.Unload();
  for (TSubTool& sub : mSubTools) {
    sub.mImage.Unload();
    sub.mDrawImage.Unload();
  }
  mLoaded = false;
}

void TTool::LoadWindowImage() {
  // The window image sits outside LoadResources and FreeResources and is not counted.
  if (!mImg.empty()) LoadImage(mWindowImage, mImg);
}

void TTool::FreeWindowImage() {
  if (!mImg.empty()) mWindowImage.Unload();
}

void TToolList::Append(TTool* tool) {
  if (!tool) return;
  // The back-pointer lets the tool count its loads and frees in this list.
  tool->mList = this;
  mTools.push_back(tool);
  // emplace keeps an existing key, so Find answers the first tool appended with that id.
  mById.emplace(tool->mId, tool);  // a later tool of the same id is never the one found
  // Only global tools enter the room index; a non-global tool's room name is ignored.
  if (tool->mGlobal) mByRoom[tool->mRoomName].push_back(tool);
  // Any append changes mAppended, so no earlier room record matches afterwards.
  ++mAppended;
}

const std::vector<TTool*>& TToolList::RoomTools(const std::string& roomName) const {
  // An unknown room gets a shared empty vector, so the returned reference stays valid.
  static const std::vector<TTool*> kNone;
  auto found = mByRoom.find(roomName);
  return found == mByRoom.end() ? kNone : found->second;
}

bool TToolList::RoomToolsLoaded(const std::string& roomName) const {
  auto found = mRoomLoaded.find(roomName);
  // Room A recorded as loaded at (frees 4, appended 10); a later free of any tool makes frees 5,
  // so A's tools are loaded again on the next call.
  return found != mRoomLoaded.end() && found->second == std::make_pair(mFrees, mAppended);
}

bool TToolList::RoomToolsFreed(const std::string& roomName) const {
  auto found = mRoomFreed.find(roomName);
  return found != mRoomFreed.end() && found->second == std::make_pair(mLoads, mAppended);
}

void TToolList::SetRoomToolsLoaded(const std::string& roomName) {
  mRoomLoaded[roomName] = std::make_pair(mFrees, mAppended);
}

void TToolList::SetRoomToolsFreed(const std::string& roomName) {
  mRoomFreed[roomName] = std::make_pair(mLoads, mAppended);
}

TTool* TToolList::Find(const std::string& id) const {
  auto found = mById.find(id);
  return found == mById.end() ? nullptr : found->second;
}

void TToolList::Clear() {
  std::vector<TTool*> tools;
  // Swapping first leaves the list empty before any tool is deleted.
  tools.swap(mTools);
  mById.clear();
  mByRoom.clear();
  ++mAppended;
  mRoomLoaded.clear();
  mRoomFreed.clear();
  for (TTool* tool : tools) delete tool;
}

TToolList& GlobalTools() {
  static TToolList tools;
  return tools;
}

void ClearGlobalTools() { GlobalTools().Clear(); }

TToolFactoryHook* GetToolFactoryHook() { return gToolFactoryHook; }
void SetToolFactoryHook(TToolFactoryHook* hook) { gToolFactoryHook = hook; }

TTool* CreateTool(const std::string& type) {
  if (type == "ghostcatcher") return new TGhostCatcherTool();
  return new TTool();
}

void LoadTools(TToolList& list, const TiXmlElement* parent, bool markGlobal, const std::string& roomName) {
  if (!parent) return;
  const TiXmlElement* tools = parent->FirstChildElement("tools");
  if (!tools) return;
  for (const TiXmlElement* element = tools->FirstChildElement("tool"); element;
       element = element->NextSiblingElement("tool")) {
    const std::string type = XmlGetString(element, "type");
    // A hook that answers null skips that element.
    TTool* tool = gToolFactoryHook ? gToolFactoryHook->CreateTool(type) : CreateTool(type);
    if (!tool) continue;
    tool->LoadFromXml(element);
    if (markGlobal) {
      tool->mGlobal = true;
      tool->mRoomName = roomName;
    }
    // The duplicate check runs after LoadFromXml because the id comes from the element; the
    // rejected tool is deleted here.
    if (FindToolByName(list, tool->mId)) {
      SceneDebugLog("Duplicated tool %s", tool->mId.c_str());
      delete tool;
      continue;
    }
    list.Append(tool);
  }
}

TTool* FindToolByName(const TToolList& list, const std::string& name) { return list.Find(name); }

void LoadToolsResources(TToolList& list, bool byRoom, const std::string& roomName) {
  if (!byRoom) {
    for (TTool* tool : list) tool->LoadResources();
    return;
  }
  // The room is recorded only after its tools have been loaded.
  if (roomName.empty() || list.RoomToolsLoaded(roomName)) return;
  for (TTool* tool : list.RoomTools(roomName)) tool->LoadResources();
  list.SetRoomToolsLoaded(roomName);
}

void FreeToolsResources(TToolList& list, bool byRoom, const std::string& roomName) {
  if (!byRoom) {
    for (TTool* tool : list) tool->FreeResources();
    return;
  }
  // Unlike loading, freeing accepts an empty room name and matches the tools tagged with an empty
  // name.
  if (list.RoomToolsFreed(roomName)) return;
  for (TTool* tool : list.RoomTools(roomName)) tool->FreeResources();
  list.SetRoomToolsFreed(roomName);
}

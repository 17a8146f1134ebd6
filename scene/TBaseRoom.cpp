/*
 * Runs a room on top of the game space. The constructor switches off the space's own object
 * update, so Update walks mObjects itself each frame: ghost and infrared kinds go through the
 * catcher lens found for the capture tool, and every other object updates normally. After the
 * objects, the current items list and the room effects update. Saving appends the hint text after
 * the space's blocks, and restoring reads them back in that order. Pointer notices from objects go
 * to the host only when one is attached; object tasks and notices become game events.
 */
#include "scene/TBaseRoom.h"

#include <SDL.h>

#include "app/TBaseBuffer.h"
#include "app/TRenderer.h"
#include "app/platform/TLog.h"
#include "graphics/RenderContext.h"
#include "scene/SceneServices.h"
#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TRoomLens.h"
#include "scene/TTool.h"
#include "widgets/WidgetServices.h"

namespace {
// Kinds that only the ghost catcher's lens shows and drives.
const int32_t kGhostKind = 22;
const int32_t kInfraredKind = 23;
}  // namespace

TBaseRoom::TBaseRoom() {
  // The room updates its objects itself, after the space's own update.
  mUpdateObjects = false;
}

TBaseRoom::~TBaseRoom() {
  for (ItemsList* list : mItemsLists) delete list;
  mItemsLists.clear();
  TGameSpace::Clear(true);
  ReleaseObjects(true);
  mEffects.Clear();
}

// Only a full clear drops the effects and deletes the items lists. mCurrentListIndex is left as it
// is, so after a full clear GetCurrentItemsList finds an empty vector and answers null.
void TBaseRoom::Clear(bool deleteAll) {
  TGameSpace::Clear(deleteAll);
  if (deleteAll) {
    mEffects.Clear();
    for (ItemsList* list : mItemsLists) delete list;
    mItemsLists.clear();
  }
}

// A false from the space returns before the hint is read, so a partly read record is not followed
// into the hint text.
bool TBaseRoom::RestoreObjectsState(TBaseBuffer& buffer) {
  if (!TGameSpace::RestoreObjectsState(buffer)) return false;
  // The hint is read into a local, so a failed read leaves mHintOnShow as it was.
  std::string hint;
  if (!SceneReadText(buffer, hint)) return false;
  mHintOnShow = hint;
  return true;
}

void TBaseRoom::SaveObjectsState(TBaseBuffer& buffer) {
  TGameSpace::SaveObjectsState(buffer);
  buffer.WriteString(mHintOnShow);
}

void TBaseRoom::Show() {
  TGameSpace::Show();
  // Each show starts with no capture tool, so Update finds no lens, and shows no ghost, until a
  // tool is captured again.
  mCaptureTool = nullptr;
  SelectWidgetCursor("");
  // The reserved effect is removed from the list before it is deleted, so mEffects never keeps a
  // freed pointer. One call takes at most one such effect.
  if (DrawObject* reserved = mEffects.FindByReservedName()) {
    mEffects.Remove(reserved);
    delete reserved;
  }
}

// The log line is printed only when mShowCount is 1.
void TBaseRoom::Hide() {
  // The play time comes from a profile kind the game does not have: the text stays empty.
  if (mShowCount == 1)
    GetLog()->Print("==============  %s First Hide : %s =======================", GetName().c_str(), "");
  mNote.clear();
  TGameSpace::Hide();
}

void TBaseRoom::ResetPlacement() { TGameSpace::ResetPlacement(); }

bool TBaseRoom::Update(float dt) {
  TGameSpace::Update(dt);
  if (mHost) mHost->OnRoomUpdate(this);
  // The lens is looked up once per frame into a local. When none is found, held is null and both
  // catch methods receive null.
  TCatcherLens lens;
  const TCatcherLens* held = FindCatcherLens(mCaptureTool, lens) ? &lens : nullptr;
  for (TObject* object : mObjects) {
    const int32_t kind = object->GetType();
    if (kind == kGhostKind)
      CatchGhost(object, held, dt);
    else if (kind == kInfraredKind)
      CatchInfrared(object, held, dt);
    else
      object->Update(dt);
  }
  // The items list and the effects update after every object, so they see this frame's object
  // state.
  UpdateItemsList(dt);
  mEffects.Update(dt);
  return false;
}

void TBaseRoom::UpdateItemsList(float dt) {
  ItemsList* list = GetCurrentItemsList();
  // A list with nothing on view is not played.
  if (!list || list->GetShown().empty()) return;
  list->Update(dt);
  // The completion test plays the entries once more at no time; its answer is the shell's to
  // act on.
  list->IsComplete();
}

void TBaseRoom::DrawBackLayer() {
  SDL_Renderer* renderer = GetSdlRenderer();
  // A clip width of 0 or less means no clip. For example {0, 0, 0, 0} draws unclipped.
  const bool clip = mClipRect[2] > 0;
  if (clip && renderer) {
    SDL_Rect rect = {mClipRect[0], mClipRect[1], mClipRect[2], mClipRect[3]};
    SetDesignClipRect(renderer, &rect);
  }
  for (TObject* object : mObjects) {
    if (object->mDrawZ != 0) continue;
    // Ghosts not under the lens are not drawn, and neither are depths other than 0; every other
    // kind at depth 0 draws.
    if (object->GetType() == kGhostKind && !IsUnderLens(object)) continue;
    object->Draw(1.0f);
  }
  // The clip is lifted before the effects, so mEffectA, mEffectB and the room effects draw outside
  // the rectangle.
  if (clip && renderer) SDL_RenderSetClipRect(renderer, nullptr);
  if (mEffectA) mEffectA->Draw(1.0f);
  if (mEffectB) mEffectB->Draw(1.0f);
  mEffects.Draw();
}

bool TBaseRoom::OnMouseDown(const TObjectMouseEvent& event) { return TGameSpace::OnMouseDown(event); }

bool TBaseRoom::OnMouseMove(const TObjectMouseEvent& event) { return TGameSpace::OnMouseMove(event); }

bool TBaseRoom::OnMouseUp(const TObjectMouseEvent& event) { return TGameSpace::OnMouseUp(event); }

bool TBaseRoom::OnMouseDrag(const TObjectMouseEvent& event) {
  // Walks the draw list back to front, so the object drawn last (topmost) gets the drag first. The
  // first object that takes it ends the walk.
  for (auto it = mObjects.rbegin(); it != mObjects.rend(); ++it) {
    if ((*it)->OnMouseDrag(event)) return true;
  }
  return false;
}

void TBaseRoom::ReportToHost(int32_t arg) {
  if (mHost) mHost->Report(arg);
}

void TBaseRoom::OnSpaceMessage(int32_t a, int32_t b) {
  for (TObject* object : mObjects) object->MoveBy(a, b);
}

void TBaseRoom::HighlightObjects(bool on) {
  // The objects of the engine keep no highlight mark of their own: nothing to clear.
  (void)on;
}

void TBaseRoom::OnListComplete(ItemsList* list) {
  if (list) ApplyItemsListCompletion(*this, *list);
}

ItemsList* TBaseRoom::GetCurrentItemsList() {
  // A negative index or one past the end answers null. For example, index 2 with two lists gives
  // null.
  if (mCurrentListIndex < 0 || static_cast<size_t>(mCurrentListIndex) >= mItemsLists.size()) return nullptr;
  return mItemsLists[static_cast<size_t>(mCurrentListIndex)];
}

bool TBaseRoom::OnObjectTool(TObject* object, TTool* tool, int32_t flag) {
  (void)object, (void)tool, (void)flag;
  return false;
}

bool TBaseRoom::OnObjectClick(TObject* object) {
  (void)object;
  return false;
}

bool TBaseRoom::OnTask(const TFlagEntry& flag, TObject* object) {
  (void)object;
  // The flag's number is the event's delay as an unsigned count of milliseconds.
  PostGameEvent(MakeGameEvent(flag.mName, static_cast<uint32_t>(flag.mValue), flag.mText), false);
  return true;
}

bool TBaseRoom::OnObjectNotice(std::string name, int32_t value) {
  // The value is cast as in OnTask, so -1 becomes a delay of 4294967295.
  PostGameEvent(MakeGameEvent(name, static_cast<uint32_t>(value), ""), false);
  return true;
}

// Each of these pointer notices is dropped when no host is attached.
void TBaseRoom::OnMouseEnterObject(TObject* object, const TObjectMouseEvent& event) {
  if (mHost) mHost->OnObjectMouseEnter(object, event);
}
void TBaseRoom::OnMouseLeaveObject(TObject* object, const TObjectMouseEvent& event) {
  if (mHost) mHost->OnObjectMouseLeave(object, event);
}
void TBaseRoom::OnMouseOverObject(TObject* object, const TObjectMouseEvent& event) {
  if (mHost) mHost->OnObjectMouseOver(object, event);
}
void TBaseRoom::OnObjectPressed(TObject* object, const TObjectMouseEvent& event) {
  if (mHost) mHost->OnObjectMouseDown(object, event);
}
void TBaseRoom::OnObjectReleased(TObject* object, const TObjectMouseEvent& event) {
  if (mHost) mHost->OnObjectMouseUp(object, event);
}

// TBaseRoom: the common base of rooms and pockets. It adds to the game space what every room
// needs at run time: its items lists and the current one, a list of room effects, picking the
// object under the pointer, drawing the room inside its clip rectangle with its hint effects,
// the first-hide log line and the forwarding of its objects' pointer notices to the host.
//
// The room updates its objects itself (the space's own object update is switched off), in
// draw-list order; ghost and infrared objects are driven through the ghost catcher's lens
// (scene/TRoomLens.h). The items lists are read by the room (scene/ItemsList.h); the current
// list is the one at the current index, or none.
#pragma once

#include <string>
#include <vector>

#include "graphics/ObjectsManager.h"
#include "scene/ItemsList.h"
#include "scene/TGameSpace.h"
#include "scene/TShowPocketEffector.h"

class ItemsList;
struct TCatcherLens;

class TBaseRoom : public TGameSpace,
                  public ObjectsManagerListener,
                  public TShowPocketEffectorListener,
                  public TItemsListListener {
 public:
  TBaseRoom();
  ~TBaseRoom() override;

  // ---- game-space slots that the base room overrides ----
  int GetSpaceKind() override { return 1; }
  void Clear(bool deleteAll) override;
  // The space's object blocks, then the "hint_on_show" text.
  bool RestoreObjectsState(TBaseBuffer& buffer) override;
  void SaveObjectsState(TBaseBuffer& buffer) override;
  void Show() override;
  void Hide() override;
  void ResetPlacement() override;
  // Layer 0 inside the clip rectangle (what the main menu draws), then the target and holder
  // hints and the room effects.
  void DrawBackLayer() override;
  bool OnMouseDown(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool OnMouseDrag(const TObjectMouseEvent& event) override;
  void ReportToHost(int32_t arg) override;
  bool HasPendingAction() override { return false; }
  void OnToolTaken(int32_t arg) override { (void)arg; }
  // Moves every object of the draw list by (a, b) when either is not 0.
  void OnSpaceMessage(int32_t a, int32_t b) override;
  // Clears the hint-highlight flag of every object, whatever the argument.
  void HighlightObjects(bool on) override;

  // ---- drawable ----
  bool Update(float dt) override;

  // ---- object listener ----
  bool OnObjectTool(TObject* object, TTool* tool, int32_t flag) override;
  bool OnObjectClick(TObject* object) override;
  // A flag entry raised by an object: a game event (name, delay = the entry's value in
  // milliseconds, first parameter = its text).
  bool OnTask(const TFlagEntry& flag, TObject* object) override;
  // A named event of an object: a game event with that delay in milliseconds.
  bool OnObjectNotice(std::string name, int32_t value) override;
  bool OnTasksChanged() override { return false; }
  void OnMouseEnterObject(TObject* object, const TObjectMouseEvent& event) override;
  void OnMouseLeaveObject(TObject* object, const TObjectMouseEvent& event) override;
  void OnMouseOverObject(TObject* object, const TObjectMouseEvent& event) override;
  void OnObjectPressed(TObject* object, const TObjectMouseEvent& event) override;
  void OnObjectReleased(TObject* object, const TObjectMouseEvent& event) override;

  // ---- items lists ----
  // A list found to its end applies its completion lists through the room. The game shell that
  // supplies the items decides when a list is done and calls this; the room never does.
  void OnListComplete(ItemsList* list) override;
  // A tool handed out by a found entry goes to the controller, which the game never attaches.
  void OnToolFound(const TToolsEntry& entry) override { (void)entry; }

  // The list at the current index, or null.
  ItemsList* GetCurrentItemsList();
  // The current list, when it has entries on view: its update, then its completion test. What a
  // list found to its end leads to (its completion, the next list) is the game shell's.
  void UpdateItemsList(float dt);

  // ---- the ghost catcher's lens (scene/TRoomLens.cpp) ----
  // A ghost under the lens gets the shape as its catch image, is updated and marked in view;
  // otherwise it loses the image, is marked out of view and is not updated. An infrared object
  // also needs the catcher's slot in use and first gets the overlap as its view rectangle.
  void CatchGhost(TObject* object, const TCatcherLens* lens, float dt);
  void CatchInfrared(TObject* object, const TCatcherLens* lens, float dt);
  // Whether a ghost shows: only under the lens of a held catcher.
  bool IsUnderLens(TObject* object);

  int32_t mCurrentListIndex = 0;
  std::vector<ItemsList*> mItemsLists;  // owned, in file order
  bool mHasLists = false;
  std::string mCloseFlag;
  std::string mToolName;
  std::string mSubtoolName;
  std::string mHintOnShow;
  bool mDuplicatedCursor = false;
  ObjectsManager mEffects;  // room effects, owned
};

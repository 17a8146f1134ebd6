// TPocket: a small scene that opens inside a room (or inside another pocket) when the player
// uses an object linked to it ("pocket" key of the object). It flies out of the used object,
// grows to its place, darkens its owner with a shadow, and shrinks back into its start point
// when it closes. A pocket is a room: it has the room keys, its own objects, its own pockets,
// and looks effectors up in its owner's list. Its objects of draw layer 3 and its frame image
// are drawn over the rest.
//
// Room file: the root's "pockets" element holds "pocket" elements, which hold their objects as
// "object" children and may hold "pocket" elements of their own. Keys beyond the room's:
// "showsound" ("showpocket"), "hidesound" ("hidepocket"), "loadtexturesonloadowner",
// "toolstoclosepocket", "boxobj", "backimagex/y", "alloweffectorshow" (true), "effector"
// ("showpocket"), "activateshadow" (true), "frame", "framex/y", "startx/y" (unset: the used
// object's centre), "appeartime" and "disappeartime" (0.3 s; 0 shows and hides at once).
// The fly-out point is never flipped in y on any renderer.
//
// Saved state: the room layout (scene/TRoom.h), one nested buffer per pocket in pocket order.
//
// The owning room's side is a set of free functions (LoadPockets, OpenPocket, ClosePocket, ...)
// that work on any TRoom, so rooms and pockets share them.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>

#include "graphics/StaticImage.h"
#include "scene/TRoom.h"
#include "scene/TShowPocketEffector.h"

class TBaseBuffer;
class TiXmlElement;
struct TObjectMouseEvent;

class TPocket : public TRoom {
 public:
  TPocket();
  ~TPocket() override;

  int GetSpaceKind() override { return 8; }
  void LoadFromXml(const TiXmlElement* element) override;
  void Show() override;
  void Hide() override;
  void ApplyStateLists() override;  // the pocket's completion
  // The room's preparation, then the frame image and FitToObjects.
  void LoadObjectsResources(int arg) override;
  void FreeObjectsResources() override;
  TEffector* GetEffector(int index) override;  // the owner's
  int GetEffectorCount() override;
  bool OnMouseMove(const TObjectMouseEvent& event) override;
  // Every object of the draw list moves by (dx, dy); the pocket's own pockets stay where they are.
  void OnSpaceMessage(int32_t dx, int32_t dy) override;
  // Itself when the name is its own, else the first of its own pockets with that name.
  TPocket* FindPocket(const std::string& name) override;
  // The loaded rectangle, with each zero member taken from the union of the visible objects.
  void FitToObjects();
  bool ContainsPointer(int32_t x, int32_t y) const;
  // Whether hiding shrinks the pocket back over its disappear time: only a show-pocket effector
  // with a positive time does. Any other pocket hides at once, and closing forgets it at once.
  bool HidesAnimated() const;

  int32_t mBackImageX = 0;
  int32_t mBackImageY = 0;
  std::string mBoxObjectName;
  TRoom* mOwnerRoom = nullptr;  // not owned
  float mStartX = FLT_MAX;      // FLT_MAX: not given
  float mStartY = FLT_MAX;
  bool mActivateShadow = true;
  StaticImage mFrameImage;
  std::string mFrameName;
  int32_t mFrameX = 0;
  int32_t mFrameY = 0;
  bool mLoadTexturesWithOwner = false;
  float mAppearTime = 0.3f;
  float mDisappearTime = 0.3f;
  int32_t mLoadedRect[4] = {0, 0, 0, 0};

 private:
  // Tells the space that holds the pocket open (its owner, or a space above that opened it) when
  // the closing animation has ended.
  class OwnerDone : public TShowPocketEffectorListener {
   public:
    explicit OwnerDone(TPocket* pocket) : mPocket(pocket) {}
    void OnShowPocketEffectorListenerDone(TShowPocketEffector* effector) override;
    TPocket* mPocket;
  };
  OwnerDone mOwnerDone{this};

 protected:
  // The frame image, then the objects of layer 3.
  void DrawOwnTop() override;
};

// Reads the "pocket" children of `element` (a room's "pockets" element or a pocket element)
// into `space`'s pockets; nothing for null.
void LoadPockets(TRoom& space, const TiXmlElement* element);
// Deletes the space's pockets (and theirs); its open pocket becomes null.
void DeletePockets(TRoom& space);
// A room: the first of its pockets with that name. A pocket: itself when the name is its own,
// else the first of its own pockets with that name. Null otherwise. Through the space's index
// (scene/TRoomNames.cpp).
TPocket* FindPocketIn(TRoom& space, const std::string& name);
// The space itself when it is a pocket of that name, else the first pocket of that name,
// searched depth first through the pockets and their pockets. Through the space's index.
TPocket* FindPocketDeep(TRoom& space, const std::string& name);
// Opens the pocket in `space` with the fly-out point (x, y) when the pocket gives none.
void OpenPocket(TRoom& space, TPocket* pocket, float x, float y);
// Closes the innermost open pocket (all false) or the whole chain (all true); false when the
// space has no open pocket.
bool ClosePocket(TRoom& space, bool all);
void ActivateShadow(TRoom& space);
// The show-pocket effector of the space's open pocket has ended.
void OnPocketEffectorDone(TRoom& space, TShowPocketEffector* effector);
// A used object's "pocket" link: opens the pocket in the space (from the object's centre, or from
// (0, 0) after a tool) when the space's FindPocket finds it (a room also finds the pockets of its
// pockets), it is closed and can be opened. True when the object has the link.
bool OpenLinkedPocket(TRoom& space, TObject* object, bool afterTool);
// A press while a pocket is open: the pocket gets it first, wherever it falls; each level that
// the press passes untaken posts "undoneclosepocket" (100) and answers false. Nothing closes the
// pocket here, inside its rectangle or outside it. While the pocket's closing animation runs it
// is still the open pocket but takes nothing: a press posts "undoneclosepocket", answers false
// and reaches no object of the pocket or of the room.
bool PressWithOpenPocket(TRoom& space, const TObjectMouseEvent& event);
// The pockets' part of the room's saved state: one nested buffer per pocket.
void SavePocketsState(TRoom& space, TBaseBuffer& buffer);
// False when a pocket's block is damaged. Nothing is put back here: the outermost room's
// LoadState restores its one snapshot, so loading stays linear in the depth of the pockets.
bool LoadPocketsState(TRoom& space, TBaseBuffer& buffer);

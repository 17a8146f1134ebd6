// Executers: shared strategy objects that decide what a scene object's clicks and tool uses
// mean beyond its own action lists: a found or missed hidden item, a tools-list entry handed
// out, a hint text. One stateless prototype of each kind is registered by name; every object
// that names a kind ("exe", "hintexe") shares it. All state they change belongs to the object.
//
//   "xo"            TXOExecuter              a click finds the item (or misses)
//   "xomiss"        TXOMissExecuter          a click is a miss
//   "xodouble"      TXODoubleScoresExecuter  a click finds the item without an items list
//   "tool"          TGiveTool                a click completes the next tools-list entry
//   "toolaftertool" TGiveToolAfterTool       a tool use completes a tools-list entry
//   "tooltool"      TToolToolExecuter        both
//   "hint"          THintExecuter            hint texts
//   "iteraction"    TIteractionExecuter      an interaction with an item of the current list
#pragma once

#include <cstdint>
#include <string>

class TObject;
class TGameSpace;
struct TObjectMouseEvent;

// The receiver of found, missed and interaction notices of a room (a game shell sets it).
class TRoomGameListener {
 public:
  virtual ~TRoomGameListener() = default;
  virtual void OnItemFound(TObject* object, TGameSpace* room) {
    (void)object;
    (void)room;
  }
  virtual void OnItemMissed(TObject* object, TGameSpace* room) {
    (void)object;
    (void)room;
  }
  virtual void OnItemInteraction(TObject* object, TGameSpace* room) {
    (void)object;
    (void)room;
  }
};

// What the item executers need of the room that owns an object. A room with items lists
// implements it; an owner space that does not is not a room for them, and they do nothing.
class TExecuterRoom {
 public:
  enum TItemEntryState : int32_t { kNoCurrentList = -1, kNoEntry = 0, kInactiveEntry = 1, kActiveEntry = 2 };
  virtual ~TExecuterRoom() = default;
  // The state of the current items list's entry that holds the object.
  virtual TItemEntryState GetItemEntryState(TObject* object) = 0;
  // Whether the current items list holds the object (false without a current list).
  virtual bool CurrentListContains(TObject* object) = 0;
  virtual TRoomGameListener* GetGameListener() = 0;
  // Deletes the room's hint effect when it points at the object.
  virtual void DropHintEffectOf(TObject* object) = 0;
};

class TExecuter {
 public:
  virtual ~TExecuter() = default;
  virtual bool CanApplyTool(TObject* object, const std::string& toolName);
  virtual bool CanClick(TObject* object, const TObjectMouseEvent& event);
  virtual bool OnClicked(TObject* object, const TObjectMouseEvent& event);
  virtual bool OnToolApplied(TObject* object, const TObjectMouseEvent& event);
  virtual bool ExtraQuery(TObject* object, int32_t word);
  virtual bool OnMouseMove(TObject* object, const TObjectMouseEvent& event);
  virtual bool OnMouseUp(TObject* object, const TObjectMouseEvent& event);
  virtual void Update(TObject* object, float seconds);
};

class TXOExecuter : public TExecuter {
 public:
  bool OnClicked(TObject* object, const TObjectMouseEvent& event) override;
};

class TXOMissExecuter : public TExecuter {
 public:
  bool OnClicked(TObject* object, const TObjectMouseEvent& event) override;
};

class TXODoubleScoresExecuter : public TExecuter {
 public:
  bool OnClicked(TObject* object, const TObjectMouseEvent& event) override;
};

class TGiveTool : public TExecuter {
 public:
  bool OnClicked(TObject* object, const TObjectMouseEvent& event) override;
};

class TGiveToolAfterTool : public TExecuter {
 public:
  bool OnToolApplied(TObject* object, const TObjectMouseEvent& event) override;
};

class TToolToolExecuter : public TExecuter {
 public:
  bool OnClicked(TObject* object, const TObjectMouseEvent& event) override;
  bool OnToolApplied(TObject* object, const TObjectMouseEvent& event) override;
};

class THintExecuter : public TExecuter {
 public:
  // Linked hint objects ("phint") are followed however far they lead; a chain that comes back
  // to an object it has already asked gives the empty text.
  virtual std::string GetHint(TObject* object, const TObjectMouseEvent& event);

 private:
  // The hint of the object itself; true when it has one of its own, false (with the linked
  // object to ask in next, or null for none) when it borrows its linked object's.
  bool OwnHint(TObject* object, const TObjectMouseEvent& event, std::string& text, TObject*& next);
};

class TIteractionExecuter : public TExecuter {
 public:
  bool OnClicked(TObject* object, const TObjectMouseEvent& event) override;
};

// Makes one prototype of each kind (once; later calls change nothing).
void RegisterExecuters();
// The prototype registered under exactly this name, or null (debug log "Wrong executer %s").
// Registers the prototypes first when that has not happened yet.
TExecuter* FindExecuter(const std::string& name);
// Deletes every prototype (at exit).
void DeleteExecuters();

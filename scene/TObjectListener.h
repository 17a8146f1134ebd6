// TObjectListener: how a scene object reports to the space that owns it. Every operation is
// empty by default (the answering ones answer false); the game space and the rooms override
// what they handle. The 28 operations keep this order.
//
// What objects call, and when:
//   OnToolsEntryDone   a tools-list step handed entries on (delay 0.1 s): those of mode 0, or
//                      of any other mode from the clock's and the multi-tool's own click step
//   OnObjectTool       a counted tool use (flag 1)
//   OnObjectClick      a counted click, a finished tools entry, a tool that opens a pocket
//   OnTask             each flag of a flags group not raised yet; OnTasksChanged once after
//   UnlockObjects .. HideObjects, OnEffectorList, OnEffectorSList, AddTasks, RemoveTasks:
//                      one group of the object's action lists
//   ApplyAObj/RObj/CObj the whole object list
//   OnMouseEnterObject .. OnObjectReleased: the pointer operations
#pragma once

#include <cstdint>
#include <string>

#include "scene/TActionLists.h"

class TObject;
class TTool;
struct TObjectMouseEvent;

class TObjectListener {
 public:
  virtual ~TObjectListener() = default;

  virtual bool OnObjectNotice(std::string name, int32_t value) {
    (void)name;
    (void)value;
    return false;
  }
  virtual bool OnToolsEntryDone(const TToolsEntries& entries, TObject* object, float delay) {
    (void)entries;
    (void)object;
    (void)delay;
    return false;
  }
  virtual bool OnObjectTool(TObject* object, TTool* tool, int32_t flag) {
    (void)object;
    (void)tool;
    (void)flag;
    return false;
  }
  virtual bool OnObjectClick(TObject* object) {
    (void)object;
    return false;
  }
  virtual bool OnTask(const TFlagEntry& flag, TObject* object) {
    (void)flag;
    (void)object;
    return false;
  }
  virtual bool OnObjectEvent(TObject* object, int32_t a, int32_t b) {
    (void)object;
    (void)a;
    (void)b;
    return false;
  }
  virtual bool OnTasksChanged() { return false; }
  virtual void UnlockObjects(const TActionGroup& names) { (void)names; }
  virtual void LockObjects(const TActionGroup& names) { (void)names; }
  virtual void ActivateObjects(const TActionGroup& names) { (void)names; }
  virtual void DeactivateObjects(const TActionGroup& names) { (void)names; }
  virtual void ShowObjects(const TActionGroup& names) { (void)names; }
  virtual void HideObjects(const TActionGroup& names) { (void)names; }
  virtual void OnEffectorList(const TActionGroup& names, TObject* object) {
    (void)names;
    (void)object;
  }
  virtual void OnEffectorSList(const TActionGroup& names, TObject* object) {
    (void)names;
    (void)object;
  }
  virtual void OnListenerIdle() {}
  virtual void AddTasks(const TNameGroup& tasks, TObject* object) {
    (void)tasks;
    (void)object;
  }
  virtual void RemoveTasks(const TNameGroup& tasks, TObject* object) {
    (void)tasks;
    (void)object;
  }
  virtual void ApplyAObj(const TNameGroup& names, TObject* object) {
    (void)names;
    (void)object;
  }
  virtual void ApplyRObj(const TNameGroup& names, TObject* object) {
    (void)names;
    (void)object;
  }
  virtual void ApplyCObj(const TNameGroup& names, TObject* object) {
    (void)names;
    (void)object;
  }
  virtual void OnObjectHook(TObject* object) { (void)object; }
  virtual void OnMouseEnterObject(TObject* object, const TObjectMouseEvent& event) {
    (void)object;
    (void)event;
  }
  virtual void OnMouseLeaveObject(TObject* object, const TObjectMouseEvent& event) {
    (void)object;
    (void)event;
  }
  virtual void OnMouseOverObject(TObject* object, const TObjectMouseEvent& event) {
    (void)object;
    (void)event;
  }
  virtual void OnObjectPressed(TObject* object, const TObjectMouseEvent& event) {
    (void)object;
    (void)event;
  }
  virtual void OnObjectReleased(TObject* object, const TObjectMouseEvent& event) {
    (void)object;
    (void)event;
  }
  virtual void OnObjectDropped(TObject* object) { (void)object; }
};

// TSimpleObject: a small named task that updates itself and is held in a plain list by its
// owner, which deletes it once it reports finished (UpdateSimpleObjects).
#pragma once

#include <string>
#include <vector>

class TSimpleObject {
 public:
  TSimpleObject() = default;
  TSimpleObject(const TSimpleObject&) = delete;
  TSimpleObject& operator=(const TSimpleObject&) = delete;

  virtual ~TSimpleObject() = default;
  virtual void Update(float dt) { (void)dt; }
  virtual void Hook() {}

  std::string mName;         // lists are searched by it
  std::string mDoneMessage;  // posted (delay 0) when done; empty: none
  bool mFinished = false;
};

// Owned pointers, in order.
using TSimpleObjectList = std::vector<TSimpleObject*>;

// The first object of the list with exactly this name, or null.
TSimpleObject* FindSimpleObject(const TSimpleObjectList& list, const std::string& name);
// Updates every object (an update may change the list: objects taken out meanwhile are not
// updated), then deletes the finished ones, keeping the order of the others.
void UpdateSimpleObjects(TSimpleObjectList& list, float dt);
void DeleteSimpleObjects(TSimpleObjectList& list);

/*
 * Helpers for lists of owned simple objects: lookup by name, one update pass followed by deletion
 * of the finished ones, and deletion of everything.
 */
#include "scene/TSimpleObject.h"

#include <algorithm>

TSimpleObject* FindSimpleObject(const TSimpleObjectList& list, const std::string& name) {
  for (TSimpleObject* object : list)
    if (object && object->mName == name) return object;
  return nullptr;
}

void UpdateSimpleObjects(TSimpleObjectList& list, float dt) {
  // The pass runs over a copy, so objects added during updates wait for the next pass.
  TSimpleObjectList copy = list;
  for (TSimpleObject* object : copy) {
    // An earlier update may have taken (and deleted) this one.
    if (std::find(list.begin(), list.end(), object) == list.end()) continue;
    if (object) object->Update(dt);
  }
  // The index advances only when the entry is kept, because erasing shifts the next entry into
  // slot i.
  for (size_t i = 0; i < list.size();) {
    if (list[i] && list[i]->mFinished) {
      TSimpleObject* done = list[i];
      list.erase(list.begin() + static_cast<long>(i));
      delete done;
    } else {
      ++i;
    }
  }
}

void DeleteSimpleObjects(TSimpleObjectList& list) {
  TSimpleObjectList objects;
  // The list is already empty while the objects are deleted.
  objects.swap(list);
  for (TSimpleObject* object : objects) delete object;
}

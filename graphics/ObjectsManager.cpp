/*
 * Keeps drawables in the order they were added, each waiting out its own delay. Update advances
 * the waits and updates the rest; in an owning manager it also tells the listener about finished
 * drawables, erases them and deletes them. Remove and Clear take records out directly, and of the
 * two only Clear deletes.
 */
#include "graphics/ObjectsManager.h"

#include "graphics/DrawObject.h"

ObjectsManager::~ObjectsManager() {
  if (mOwnsObjects) Clear();
}

void ObjectsManager::Add(DrawObject* object, float delay) {
  if (!object) return;
  Record record;
  record.mDelay = delay;
  record.mObject = object;
  record.mStarted = delay == 0.0f;
  mRecords.push_back(record);
  if (!mListener) return;
  if (record.mStarted) mListener->OnObjectStarted(object);
  mListener->OnObjectAdded(object);
}

void ObjectsManager::Update(float dt) {
  // By index: a listener may add drawables while being told, which can move the records.
  for (size_t i = 0; i < mRecords.size(); ++i) {
    Record& record = mRecords[i];
    // On the frame that uses up the wait, the drawable is only started; its first Update comes on
    // the next frame.
    if (record.mDelay > 0.0f && record.mWaited < record.mDelay) {
      record.mWaited += dt;
      if (record.mWaited >= record.mDelay) {
        record.mStarted = true;
        if (mListener) mListener->OnObjectStarted(record.mObject);
      }
      continue;
    }
    // Held by value because the listener calls below may reallocate mRecords and leave record
    // dangling.
    DrawObject* object = record.mObject;
    object->Update(dt);
    if (mOwnsObjects && object->IsFinished()) {
      if (mListener) mListener->OnObjectRemoved(object);
      // Look the record up again: the listener may have changed the list.
      for (size_t j = 0; j < mRecords.size(); ++j) {
        if (mRecords[j].mObject == object) {
          mRecords.erase(mRecords.begin() + static_cast<std::ptrdiff_t>(j));
          // At i == 0 the decrement wraps round, and the loop's ++i brings it back to 0.
          if (j <= i) --i;  // the next record is not skipped
          break;
        }
      }
      delete object;
      if (mRecords.empty() && mListener) mListener->OnObjectsEmpty(this);
    }
  }
}

void ObjectsManager::Draw() {
  for (size_t i = 0; i < mRecords.size(); ++i)
    if (mRecords[i].mStarted) mRecords[i].mObject->Draw(1.0f);
}

bool ObjectsManager::Remove(DrawObject* object) {
  for (size_t i = 0; i < mRecords.size(); ++i) {
    if (mRecords[i].mObject != object) continue;
    mRecords.erase(mRecords.begin() + static_cast<std::ptrdiff_t>(i));
    if (mListener) {
      mListener->OnObjectRemoved(object);
      if (mRecords.empty()) mListener->OnObjectsEmpty(this);
    }
    return true;
  }
  return false;
}

void ObjectsManager::Clear() {
  std::vector<Record> records;
  // Swapped out first, so the list is already empty while the drawables are deleted.
  records.swap(mRecords);
  for (Record& record : records) delete record.mObject;
}

DrawObject* ObjectsManager::FindByReservedName() {
  for (const Record& record : mRecords)
    if (record.mObject && record.mObject->GetName() == "909090") return record.mObject;
  return nullptr;
}

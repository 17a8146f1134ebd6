// ObjectsManager: a list of drawables that each become active after their own start delay, are
// updated and drawn while active, and are removed and deleted when they report themselves
// finished. The game board keeps its short-lived effects in one, every room in another.
//
// Ownership: Add hands the drawable to the manager. A manager that owns its objects deletes
// finished ones during Update and all of them in its destructor; Clear always deletes them.
// Remove takes a drawable back out WITHOUT deleting it: the caller owns it again.
#pragma once

#include <string>
#include <vector>

class DrawObject;
class ObjectsManager;

class ObjectsManagerListener {
 public:
  virtual ~ObjectsManagerListener() = default;
  virtual void OnObjectAdded(DrawObject* object) { (void)object; }
  virtual void OnObjectRemoved(DrawObject* object) { (void)object; }
  virtual void OnObjectsEmpty(ObjectsManager* manager) { (void)manager; }
  virtual void OnObjectStarted(DrawObject* object) { (void)object; }
};

class ObjectsManager {
 public:
  explicit ObjectsManager(bool ownsObjects = true) : mOwnsObjects(ownsObjects) {}
  ~ObjectsManager();
  ObjectsManager(const ObjectsManager&) = delete;
  ObjectsManager& operator=(const ObjectsManager&) = delete;

  // The drawable starts at once with a delay of exactly 0; a negative delay never starts (it is
  // updated but never drawn).
  void Add(DrawObject* object, float delay);
  void Update(float dt);
  // Every started drawable, in the order of adding, at alpha 1.
  void Draw();
  // Takes the first record of the drawable out; the drawable is not deleted. False when it is
  // not in the list (and nobody is told).
  bool Remove(DrawObject* object);
  // Deletes every drawable, silently.
  void Clear();
  // The first drawable named exactly "909090", or null.
  DrawObject* FindByReservedName();

  size_t GetCount() const { return mRecords.size(); }
  DrawObject* GetObject(size_t index) const {
    return index < mRecords.size() ? mRecords[index].mObject : nullptr;
  }
  bool IsStarted(size_t index) const { return index < mRecords.size() && mRecords[index].mStarted; }

  ObjectsManagerListener* mListener = nullptr;  // not owned

 private:
  struct Record {
    float mWaited = 0;
    float mDelay = 0;
    DrawObject* mObject = nullptr;
    bool mStarted = false;
  };

  std::vector<Record> mRecords;
  bool mOwnsObjects = true;
};

/*
 * Tests ObjectsManager through drawables and a listener that log every event, so each expectation
 * is the exact order of callbacks, updates, draws and deletions. A drawable added with a zero
 * delay is started at once. A positive delay starts it once Update calls have added up to that
 * delay. A negative delay keeps it updating but never drawn. Finished drawables are removed and,
 * when the manager owns them, deleted within that same Update. Remove hands a drawable back
 * undeleted, while Clear and an owning destructor delete what is still held.
 */
#include "graphics/ObjectsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/DrawObject.h"

namespace {

// A drawable that logs what happens to it and finishes after a number of updates.
struct Probe : DrawObject {
  // A finishAfter of -1 (or any negative) never finishes by count, though mFinished can still be
  // set from outside, as the ownership test does.
  Probe(std::vector<std::string>* log, std::string name, int finishAfter = -1)
      : mLog(log), mFinishAfter(finishAfter) {
    mName = std::move(name);
  }
  // Logging here is what lets the tests tell a manager deletion from a plain removal.
  ~Probe() override { mLog->push_back("delete " + mName); }
  bool Update(float) override {
    mLog->push_back("update " + mName);
    ++mUpdates;
    // With finishAfter 2, the first Update returns false and the second returns true, so the
    // manager drops it on its second Update.
    if (mFinishAfter >= 0 && mUpdates >= mFinishAfter) mFinished = true;
    return mFinished;
  }
  // Appends " alpha?" for any alpha other than 1, so a plain "draw a" entry also shows that the
  // manager drew at full alpha.
  void Draw(float alpha) override { mLog->push_back("draw " + mName + (alpha == 1.0f ? "" : " alpha?")); }
  std::vector<std::string>* mLog;
  int mFinishAfter;
  int mUpdates = 0;
};

struct Listener : ObjectsManagerListener {
  explicit Listener(std::vector<std::string>* log) : mLog(log) {}
  void OnObjectAdded(DrawObject* o) override { mLog->push_back("added " + o->GetName()); }
  void OnObjectRemoved(DrawObject* o) override { mLog->push_back("removed " + o->GetName()); }
  void OnObjectsEmpty(ObjectsManager*) override { mLog->push_back("empty"); }
  void OnObjectStarted(DrawObject* o) override { mLog->push_back("started " + o->GetName()); }
  std::vector<std::string>* mLog;
};

using Log = std::vector<std::string>;

TEST(ObjectsManager, ZeroDelayStartsAtOnceAndIsDrawn) {
  Log log;
  Listener listener(&log);
  ObjectsManager m;
  m.mListener = &listener;
  m.Add(new Probe(&log, "a"), 0.0f);
  // The start callback comes before the added callback for a zero delay.
  EXPECT_EQ(log, (Log{"started a", "added a"}));
  log.clear();
  m.Draw();
  EXPECT_EQ(log, (Log{"draw a"}));
}

TEST(ObjectsManager, DelayedDrawableStartsThenUpdatesOneCallLater) {
  Log log;
  Listener listener(&log);
  ObjectsManager m;
  m.mListener = &listener;
  m.Add(new Probe(&log, "a"), 0.5f);
  EXPECT_EQ(log, (Log{"added a"}));
  log.clear();
  m.Update(0.25f);
  m.Draw();
  EXPECT_TRUE(log.empty());
  m.Update(0.25f);  // reaches the delay: started, not updated
  EXPECT_EQ(log, (Log{"started a"}));
  log.clear();
  m.Draw();
  m.Update(0.25f);
  EXPECT_EQ(log, (Log{"draw a", "update a"}));
}

TEST(ObjectsManager, NeighbouringFinishedDrawablesGoInOneUpdate) {
  Log log;
  Listener listener(&log);
  ObjectsManager m;
  m.mListener = &listener;
  m.Add(new Probe(&log, "a", 1), 0.0f);
  m.Add(new Probe(&log, "b", 1), 0.0f);
  m.Add(new Probe(&log, "c"), 0.0f);
  log.clear();
  m.Update(0.1f);
  // Each finished drawable is removed and deleted before the next one is updated, and the last
  // unfinished one is still updated in the same pass.
  EXPECT_EQ(log, (Log{"update a", "removed a", "delete a", "update b", "removed b", "delete b", "update c"}));
  EXPECT_EQ(m.GetCount(), 1u);
  log.clear();
  DrawObject* c = m.GetObject(0);
  EXPECT_TRUE(m.Remove(c));  // not deleted: the caller owns it again
  // Emptying by Remove also reports empty.
  EXPECT_EQ(log, (Log{"removed c", "empty"}));
  EXPECT_EQ(m.GetCount(), 0u);
  delete c;
}

TEST(ObjectsManager, LastFinishedDrawableReportsEmpty) {
  Log log;
  Listener listener(&log);
  ObjectsManager m;
  m.mListener = &listener;
  m.Add(new Probe(&log, "a", 2), 0.0f);
  log.clear();
  m.Update(0.1f);
  m.Update(0.1f);
  EXPECT_EQ(log, (Log{"update a", "update a", "removed a", "delete a", "empty"}));
}

TEST(ObjectsManager, RemoveGivesOwnershipBack) {
  Log log;
  Listener listener(&log);
  ObjectsManager m;
  m.mListener = &listener;
  Probe* kept = new Probe(&log, "kept");
  Probe stranger(&log, "stranger");
  m.Add(kept, 0.0f);
  m.Add(new Probe(&log, "other"), 0.0f);
  log.clear();
  // A pointer the manager never held is refused without any callback.
  EXPECT_FALSE(m.Remove(&stranger));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(m.Remove(kept));
  EXPECT_EQ(log, (Log{"removed kept"}));
  // A second Remove of the same drawable fails, since it is no longer held.
  EXPECT_FALSE(m.Remove(kept));
  log.clear();
  m.Clear();  // deletes what it holds, silently
  EXPECT_EQ(log, (Log{"delete other"}));
  delete kept;  // ours again: deleting it is not a double free
}

TEST(ObjectsManager, DestructorDeletesOnlyWhenOwning) {
  Log log;
  Probe* survivor = new Probe(&log, "s");
  {
    ObjectsManager owner(true);
    owner.Add(new Probe(&log, "o"), 0.0f);
    ObjectsManager borrower(false);
    borrower.Add(survivor, 0.0f);
    survivor->mFinished = true;
    borrower.Update(0.1f);  // a borrower never deletes finished drawables
    EXPECT_EQ(borrower.GetCount(), 1u);
  }
  // The borrower's single update of s is the only trace it leaves; only the owning manager
  // deletes, and s outlives both managers.
  EXPECT_EQ(log, (Log{"update s", "delete o"}));
  delete survivor;
}

TEST(ObjectsManager, NegativeDelayIsUpdatedButNeverDrawn) {
  Log log;
  Listener listener(&log);
  ObjectsManager m;
  m.mListener = &listener;
  m.Add(new Probe(&log, "n"), -1.0f);
  EXPECT_EQ(log, (Log{"added n"}));
  log.clear();
  for (int i = 0; i < 3; ++i) {
    m.Update(1.0f);
    m.Draw();
  }
  // Three updates and three draw calls log only the updates.
  EXPECT_EQ(log, (Log{"update n", "update n", "update n"}));
}

TEST(ObjectsManager, ReservedNameMustMatchWhole) {
  Log log;
  ObjectsManager m;
  m.Add(new Probe(&log, "90909"), 0.0f);
  m.Add(new Probe(&log, "9090900"), 0.0f);
  // Names that merely share a prefix or an infix do not match.
  EXPECT_EQ(m.FindByReservedName(), nullptr);
  Probe* found = new Probe(&log, "909090");
  m.Add(found, 0.0f);
  m.Add(new Probe(&log, "909090"), 0.0f);
  // With two exact matches, the first one added is returned.
  EXPECT_EQ(m.FindByReservedName(), found);
}

TEST(ObjectsManager, PlainDrawableIsNeverRemoved) {
  ObjectsManager m;
  m.Add(new DrawObject(), 0.0f);
  for (int i = 0; i < 5; ++i) m.Update(1.0f);
  // The base DrawObject's Update never reports finished, so five updates keep it.
  EXPECT_EQ(m.GetCount(), 1u);
}

}  // namespace

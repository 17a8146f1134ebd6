/*
 * Tests SharedPtr, whose counts are looked up by object pointer through static GetCount,
 * GetRegisteredCount and Release. The last handle deletes the object and removes its entry,
 * assignment counts the new object before releasing the old one, erasing from a vector keeps
 * counts exact, and releasing a pointer that was never registered aborts.
 */
#include "common/SharedPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Tracked {
  explicit Tracked(int* deaths) : mDeaths(deaths) {}
  virtual ~Tracked() { ++*mDeaths; }
  int* mDeaths;
};
using Handle = SharedPtr<Tracked>;

TEST(SharedPtr, LastHandleDeletesAndRemovesTheEntry) {
  int deaths = 0;
  Tracked* object = new Tracked(&deaths);
  {
    Handle a(object);
    {
      Handle b(a);
      EXPECT_EQ(Handle::GetCount(object), 2);
    }
    EXPECT_EQ(Handle::GetCount(object), 1);
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
  // The entry is removed once its count reaches zero, which leaves no registered pointers.
  EXPECT_EQ(Handle::GetRegisteredCount(), 0u);
}

TEST(SharedPtr, AssignmentCountsNewBeforeReleasingOld) {
  int deathsA = 0, deathsB = 0;
  Tracked* b = new Tracked(&deathsB);
  Handle hb(b);
  Handle ha(new Tracked(&deathsA));
  Handle& same = ha;
  ha = same;  // same pointer: nothing changes
  EXPECT_EQ(deathsA, 0);
  ha = hb;
  EXPECT_EQ(deathsA, 1);
  EXPECT_EQ(Handle::GetCount(b), 2);

  Handle empty;
  Handle copy(empty);
  copy = empty;
  // Empty handles register nothing, so the only entry left is b, which now has two handles.
  EXPECT_EQ(Handle::GetRegisteredCount(), 1u);
}

TEST(SharedPtr, ErasingFromAVectorKeepsCountsExact) {
  int deaths[3] = {0, 0, 0};
  Tracked* objects[3] = {new Tracked(&deaths[0]), new Tracked(&deaths[1]), new Tracked(&deaths[2])};
  // This handle and the one built in the vector come from the same raw pointer, and they share one
  // count.
  Handle extra(objects[1]);
  {
    std::vector<Handle> handles = {Handle(objects[0]), Handle(objects[1]), Handle(objects[2])};
    // Erasing shifts the third handle down one place, and afterwards every count is still exactly
    // 1.
    handles.erase(handles.begin() + 1);
    EXPECT_EQ(Handle::GetCount(objects[0]), 1);
    EXPECT_EQ(Handle::GetCount(objects[1]), 1);
    EXPECT_EQ(Handle::GetCount(objects[2]), 1);
    EXPECT_EQ(deaths[1], 0);
  }
  EXPECT_EQ(deaths[0], 1);
  EXPECT_EQ(deaths[2], 1);
  // The object held by extra lives until extra goes out of scope.
  EXPECT_EQ(deaths[1], 0);
}

TEST(SharedPtrDeathTest, ReleasingAnUnregisteredPointerStopsWithAClearMessage) {
  int deaths = 0;
  Tracked stranger(&deaths);
  // stranger was never given to a handle, so it has no entry for Release to find.
  EXPECT_DEATH(Handle::Release(&stranger), "SharedPtr: fatal check failed");
}

}  // namespace

/*
 * Tests three reference-counted handles. RefPtr copies share one object and delete it on the last
 * release, WeakRefPtr follows a RefPtr without keeping its object alive, and CountPtr counts
 * copies of a raw pointer. The destructors of Counted raise a caller's counter, so each test sees
 * exactly when a deletion happens.
 */
#include "common/RefPtr.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
  explicit Counted(int* deaths) : mDeaths(deaths) {}
  virtual ~Counted() { ++*mDeaths; }
  int* mDeaths;
  // mNext lets one object hold a handle to another, which the assignment-from-inside test uses.
  RefPtr<Counted> mNext;
};

TEST(RefPtr, CopiesShareOneObjectAndTheLastReleaseDeletesIt) {
  int deaths = 0;
  RefPtr<Counted> a(new Counted(&deaths));
  {
    RefPtr<Counted> b(a);
    RefPtr<Counted> c;
    c = b;
    EXPECT_EQ(a.StrongCount(), 3);
    c = a;  // the same object: no count changes
    EXPECT_EQ(a.StrongCount(), 3);
  }
  EXPECT_EQ(a.StrongCount(), 1);
  EXPECT_EQ(deaths, 0);
  a = RefPtr<Counted>();  // assigning an empty handle to the last owner deletes at once
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(a);

  RefPtr<Counted> empty;
  RefPtr<Counted> copy(empty);
  EXPECT_FALSE(copy);
  EXPECT_EQ(copy.StrongCount(), 0);
}

TEST(RefPtr, RawPointerAssignmentReleasesTheOldObject) {
  int deaths = 0;
  RefPtr<Counted> a(new Counted(&deaths));
  a = new Counted(&deaths);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(a.StrongCount(), 1);
  a.Reset();
  EXPECT_EQ(deaths, 2);
}

TEST(RefPtr, AssigningFromInsideTheReleasedObjectIsSafe) {
  // head = head->mNext: the source lives inside the object the assignment releases.
  int deaths = 0;
  RefPtr<Counted> head(new Counted(&deaths));
  head->mNext = new Counted(&deaths);
  // The assignment frees the old head, and mNext is destroyed along with it. One death and a count
  // of 1 show the new object was taken before the old one was released.
  head = head->mNext;
  EXPECT_EQ(deaths, 1);
  ASSERT_TRUE(head);
  EXPECT_EQ(head.StrongCount(), 1);
}

TEST(WeakRefPtr, ReportsDeadAfterTheLastStrongRelease) {
  int deaths = 0;
  WeakRefPtr<Counted> weak;
  {
    RefPtr<Counted> strong(new Counted(&deaths));
    weak = WeakRefPtr<Counted>(strong);
    EXPECT_TRUE(weak.IsAlive());
    RefPtr<Counted> locked = weak.Lock();
    EXPECT_EQ(locked.Get(), strong.Get());
    // Lock adds a strong reference, raising the count from 1 to 2.
    EXPECT_EQ(strong.StrongCount(), 2);
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(weak.IsAlive());
  EXPECT_FALSE(weak.Lock());
}

TEST(CountPtr, ResetAndCopiesCountTogether) {
  int* value = new int(7);
  CountPtr<int> a(value);
  CountPtr<int> b(a);
  EXPECT_EQ(a.UseCount(), 2);
  a.Reset(value);  // the same pointer: nothing happens
  EXPECT_EQ(b.UseCount(), 2);
  // Moving to a new pointer drops a from the old count, so b's count falls from 2 to 1 and the 7
  // stays alive.
  a.Reset(new int(8));
  EXPECT_EQ(b.UseCount(), 1);
  EXPECT_EQ(*b.Get(), 7);
}

}  // namespace

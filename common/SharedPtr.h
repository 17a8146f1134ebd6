// SharedPtr<T>: a shared handle whose counts live outside both the handle and the object,
// in one registry per handled type (mAllPtrs: address -> number of handles). The last handle
// to let go deletes the object. A handle is exactly one pointer wide.
//
// Handles are made, copied and dropped on the main thread only; the registries take no lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

// Releasing a pointer that no handle holds is a programming error, not bad data: it stops the
// program with a message naming the broken condition rather than corrupting the heap.
#define VENDIRA_SHAREDPTR_CHECK(cond)                                                                 \
  do {                                                                                                \
    if (!(cond)) {                                                                                    \
      std::fprintf(stderr, "SharedPtr: fatal check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                                                   \
    }                                                                                                 \
  } while (0)

template <class T>
class SharedPtr {
 public:
  SharedPtr() = default;
  SharedPtr(T* p) : mPtr(p) {  // NOLINT: made implicitly from new objects, as callers expect
    if (mPtr) AddRef(mPtr);
  }
  SharedPtr(const SharedPtr& other) : mPtr(other.mPtr) {
    if (mPtr) AddRef(mPtr);
  }
  ~SharedPtr() {
    if (mPtr) Release(mPtr);
  }

  SharedPtr& operator=(const SharedPtr& other) {
    if (other.mPtr == mPtr) return *this;
    // Count the new object first, so an object reachable only through the handle being
    // overwritten stays alive until this handle has moved on.
    T* old = mPtr;
    if (other.mPtr) AddRef(other.mPtr);
    if (old) Release(old);
    mPtr = other.mPtr;
    return *this;
  }

  T* get() const { return mPtr; }
  T* operator->() const { return mPtr; }
  T& operator*() const { return *mPtr; }
  explicit operator bool() const { return mPtr != nullptr; }
  bool operator==(const SharedPtr& o) const { return mPtr == o.mPtr; }
  bool operator!=(const SharedPtr& o) const { return mPtr != o.mPtr; }

  // Number of handles that refer to p (0 when p is not registered). For tests and checks.
  static int32_t GetCount(const T* p) {
    auto it = mAllPtrs().find(const_cast<T*>(p));
    return it == mAllPtrs().end() ? 0 : it->second;
  }
  static size_t GetRegisteredCount() { return mAllPtrs().size(); }

  static void AddRef(T* p) {
    auto& all = mAllPtrs();
    auto it = all.lower_bound(p);
    if (it != all.end() && it->first == p)
      ++it->second;
    else
      all.emplace_hint(it, p, 1);
  }

  static void Release(T* p) {
    auto& all = mAllPtrs();
    auto it = all.lower_bound(p);
    VENDIRA_SHAREDPTR_CHECK(it != all.end() && it->first == p);
    VENDIRA_SHAREDPTR_CHECK(it->second > 0);
    if (--it->second == 0) {
      all.erase(it);  // the entry goes first, so the destructor may make new handles safely
      delete p;
    }
  }

 private:
  // One registry per instantiation. It is created on first use and never destroyed, so a
  // handle with static lifetime can never outlive it; objects still held at exit are not
  // deleted.
  static std::map<T*, int32_t>& mAllPtrs() {
    static auto* registry = new std::map<T*, int32_t>();
    return *registry;
  }

  T* mPtr = nullptr;
};

// Counted handles kept beside the object (unlike SharedPtr's registry):
//   CountPtr<T>   a plain counted pointer: {object, heap counter shared by all copies};
//   RefPtr<T>     the shared handle of textures, pictures and file counters: the object and a
//                 count block (a CountPtr<int> whose int is the strong count and whose own
//                 counter counts every strong and weak handle on the block);
//   WeakRefPtr<T> a non-owning reference that can tell whether the object still lives; the
//                 texture cache keeps these, so a texture lives exactly as long as it is used.
// The last strong release deletes the object (through its virtual destructor where it has
// one). Counts are plain ints: handles belong to the main thread.
#pragma once

template <class T>
class CountPtr {
 public:
  CountPtr() = default;
  explicit CountPtr(T* p) { Reset(p); }
  CountPtr(const CountPtr& other) : mObject(other.mObject), mCount(other.mCount) { Acquire(); }
  ~CountPtr() {
    Drop();
    mObject = nullptr;
    mCount = nullptr;
  }

  CountPtr& operator=(const CountPtr& other) {
    if (other.mObject == mObject) return *this;
    Drop();
    mObject = other.mObject;
    mCount = other.mCount;
    Acquire();
    return *this;
  }

  void Reset(T* p) {
    if (p == mObject) return;
    Drop();
    mObject = p;
    mCount = p ? new int(1) : nullptr;
  }

  T* Get() const { return mObject; }
  int UseCount() const { return mCount ? *mCount : 0; }

 private:
  void Acquire() {
    if (!mObject) return;
    if (mCount)
      ++*mCount;
    else
      mCount = new int(1);
  }
  void Drop() {
    if (!mObject) return;
    if (mCount && --*mCount == 0) {
      delete mCount;
      delete mObject;
    }
    mObject = nullptr;
    mCount = nullptr;
  }

  T* mObject = nullptr;
  int* mCount = nullptr;
};

template <class T>
class WeakRefPtr;

template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) {  // NOLINT: a raw pointer is wrapped once, by the first handle
    if (p) {
      mObject = p;
      mBlock.Reset(new int(1));
    }
  }
  RefPtr(const RefPtr& other) : mObject(other.mObject), mBlock(other.mBlock) { AddStrong(); }
  ~RefPtr() { Release(); }

  RefPtr& operator=(const RefPtr& other) {
    if (other.mObject == mObject) return *this;
    // Take the new reference before dropping the old one: the source may live inside the
    // object this handle is about to release.
    RefPtr copy(other);
    T* object = mObject;
    mObject = copy.mObject;
    copy.mObject = object;
    CountPtr<int> block = mBlock;
    mBlock = copy.mBlock;
    copy.mBlock = block;
    return *this;
  }
  RefPtr& operator=(T* p) {
    RefPtr tmp(p);
    *this = tmp;
    return *this;
  }

  void Reset() { *this = RefPtr(); }

  T* Get() const { return mObject; }
  T* operator->() const { return mObject; }
  T& operator*() const { return *mObject; }
  explicit operator bool() const { return mObject != nullptr; }
  bool operator==(const RefPtr& o) const { return mObject == o.mObject; }
  bool operator!=(const RefPtr& o) const { return mObject != o.mObject; }

  // The number of strong handles (0 for an empty handle).
  int StrongCount() const { return mBlock.Get() ? *mBlock.Get() : 0; }

 private:
  friend class WeakRefPtr<T>;

  void AddStrong() {
    if (!mObject) return;
    if (mBlock.Get())
      ++*mBlock.Get();
    else
      mBlock.Reset(new int(1));
  }

  // Drops this handle's strong reference; the last one deletes the object. The handle is
  // always left empty: a copy that still counts the object holds its own block reference.
  void Release() {
    if (mObject && mBlock.Get()) {
      if (--*mBlock.Get() == 0) delete mObject;
    }
    mObject = nullptr;
    mBlock = CountPtr<int>();
  }

  T* mObject = nullptr;
  CountPtr<int> mBlock;
};

template <class T>
class WeakRefPtr {
 public:
  WeakRefPtr() = default;
  WeakRefPtr(const RefPtr<T>& strong) : mObject(strong.mObject), mBlock(strong.mBlock) {}

  bool IsAlive() const { return mBlock.Get() && *mBlock.Get() > 0; }

  RefPtr<T> Lock() const {
    RefPtr<T> result;
    if (!IsAlive()) return result;
    result.mObject = mObject;
    result.mBlock = mBlock;
    ++*result.mBlock.Get();
    return result;
  }

 private:
  T* mObject = nullptr;
  CountPtr<int> mBlock;
};

// TCowVector<T>: a list that copies share until one of them changes it (copy on write). Reads go
// to the shared list; push_back, reserve, clear and assigning a list give the changed copy a list
// of its own. A scene effector is copied once for every object that names it, and what the
// copies never change (keys, track lists, ranges) is held once for all of them.
//
// Handles are made, copied and changed on the main thread only.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class TCowVector {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;
  using iterator = const_iterator;

  TCowVector() = default;
  TCowVector(std::initializer_list<T> values) {
    if (values.size() > 0) mList = std::make_shared<std::vector<T>>(values);
  }
  explicit TCowVector(std::vector<T> values) { *this = std::move(values); }
  TCowVector& operator=(std::vector<T> values) {
    if (values.empty()) {
      mList.reset();
    } else {
      mList = std::make_shared<std::vector<T>>(std::move(values));
    }
    return *this;
  }

  size_t size() const { return mList ? mList->size() : 0; }
  bool empty() const { return size() == 0; }
  const T& operator[](size_t i) const { return (*mList)[i]; }
  const T& at(size_t i) const { return Get().at(i); }
  const T& back() const { return mList->back(); }
  const std::vector<T>& Get() const { return mList ? *mList : None(); }
  operator const std::vector<T>&() const { return Get(); }  // NOLINT: read as the list it is
  const_iterator begin() const { return Get().begin(); }
  const_iterator end() const { return Get().end(); }

  void push_back(const T& value) { Own().push_back(value); }
  void reserve(size_t count) { Own().reserve(count); }
  void clear() { mList.reset(); }

  // Takes the other's list where both hold the same values, so copies that were given equal
  // lists share them again.
  void ShareIfEqual(const TCowVector& other) {
    if (other.mList && !SharesWith(other) && Get() == other.Get()) mList = other.mList;
  }
  // Whether the two read the one list (not merely equal values).
  bool SharesWith(const TCowVector& other) const { return mList && mList == other.mList; }

  friend bool operator==(const TCowVector& a, const TCowVector& b) {
    return a.SharesWith(b) || a.Get() == b.Get();
  }
  friend bool operator==(const TCowVector& a, const std::vector<T>& b) { return a.Get() == b; }
  friend bool operator==(const std::vector<T>& a, const TCowVector& b) { return a == b.Get(); }
  friend bool operator!=(const TCowVector& a, const TCowVector& b) { return !(a == b); }
  friend bool operator!=(const TCowVector& a, const std::vector<T>& b) { return !(a == b); }
  friend bool operator!=(const std::vector<T>& a, const TCowVector& b) { return !(a == b); }
  friend bool operator<(const TCowVector& a, const TCowVector& b) { return a.Get() < b.Get(); }

 private:
  static const std::vector<T>& None() {
    static const std::vector<T> none;
    return none;
  }
  std::vector<T>& Own() {
    if (!mList) {
      mList = std::make_shared<std::vector<T>>();
    } else if (mList.use_count() > 1) {
      mList = std::make_shared<std::vector<T>>(*mList);
    }
    return *mList;
  }

  std::shared_ptr<std::vector<T>> mList;  // null for an empty list
};

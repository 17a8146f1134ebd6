// TCheckedArray: a fixed-size heap array that logs, rather than crashes, on a bad size or a
// bad index. The spline code works on these so that a damaged path shows up in the log.
#pragma once

#include <cstdint>
#include <memory>

#include "app/platform/TLog.h"

void LogCheckedArrayError(const char* what);

template <class T>
class TCheckedArray {
 public:
  explicit TCheckedArray(int32_t size) {
    if (size <= 0) {
      LogCheckedArrayError("Array size error!");
      return;
    }
    mData.reset(new T[static_cast<size_t>(size)]());
    mSize = size;
  }

  int32_t Size() const { return mSize; }

  // Out of range gives the first element (a default one when the array is empty).
  T& operator[](int32_t i) {
    if (i < 0 || i >= mSize) {
      LogCheckedArrayError("Bounds error!");
      if (mSize == 0) {
        mSpare = T();
        return mSpare;
      }
      return mData[0];
    }
    return mData[static_cast<size_t>(i)];
  }

 private:
  std::unique_ptr<T[]> mData;
  int32_t mSize = 0;
  T mSpare = T();
};

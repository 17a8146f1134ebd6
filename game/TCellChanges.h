// The changes of what a picture's cells show (shown colour, number, highlight, visibility), told
// by the code that makes them, so that what follows the cells (the view's cache, the frame's
// records) learns which cells changed since it last looked without comparing every cell: a
// frame of a picture of a million cells in which nothing changed costs what one of a hundred
// does.
//
// Versions come from one counter for the whole process, so a version seen on one picture is
// never taken for one of another. The log keeps the most recent changes only; a reader that fell
// further behind, or asks across a change of every cell (a new picture, progress loaded), is told
// that every cell may have changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TCellChanges {
 public:
  TCellChanges();

  // The cell at that index (row * columns + column) may show something else.
  void Note(int index);
  // Every cell may show something else.
  void NoteAll();
  // Changes since a version; a reader keeps the version it has seen.
  uint64_t Version() const { return mVersion; }
  // Calls visit(index) for every cell noted after `since` (an index may come more than once);
  // false, visiting nothing, when they are not known: every cell may have changed.
  template <class Visit>
  bool ForEachSince(uint64_t since, Visit visit) const {
    if (since < mKnownFrom) return false;
    for (size_t i = FirstAfter(since); i < mEntries.size(); ++i) visit(mEntries[i].index);
    return true;
  }

 private:
  struct Entry {
    uint64_t version;
    int index;
  };
  size_t FirstAfter(uint64_t since) const;

  std::vector<Entry> mEntries;  // oldest first
  uint64_t mVersion;
  // Every change after this version is in mEntries.
  uint64_t mKnownFrom;
};

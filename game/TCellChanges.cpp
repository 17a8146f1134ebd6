#include "game/TCellChanges.h"

#include <algorithm>

namespace {

uint64_t gLastVersion = 0;

// The changes kept: a reader looks every frame, so it is never more than a stroke or a fill
// behind; one further behind draws everything again.
const size_t kMostKept = 1 << 17;

}  // namespace

TCellChanges::TCellChanges() : mVersion(++gLastVersion), mKnownFrom(mVersion) {}

void TCellChanges::Note(int index) {
  mVersion = ++gLastVersion;
  if (mEntries.size() >= kMostKept) {
    // The older half goes: readers that had not seen it learn that everything may have changed.
    const size_t dropped = mEntries.size() / 2;
    mKnownFrom = mEntries[dropped - 1].version;
    mEntries.erase(mEntries.begin(), mEntries.begin() + static_cast<long>(dropped));
  }
  mEntries.push_back({mVersion, index});
}

void TCellChanges::NoteAll() {
  mVersion = ++gLastVersion;
  mKnownFrom = mVersion;
  mEntries.clear();
}

size_t TCellChanges::FirstAfter(uint64_t since) const {
  return static_cast<size_t>(
      std::upper_bound(mEntries.begin(), mEntries.end(), since,
                       [](uint64_t version, const Entry& entry) { return version < entry.version; }) -
      mEntries.begin());
}

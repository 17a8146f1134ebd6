/*
 * One shared state drives Rand. InitRandomTable fills the table from that state, moving it 65536
 * steps, while RandomTableValue fills a missing table from a local state starting at kStartState.
 */
#include "app/Random.h"

#include <cstddef>
#include <vector>

namespace {

const uint32_t kStartState = 1;
const std::size_t kTableSize = 65536;

uint32_t gState = kStartState;
std::vector<int32_t> gTable;

int NextValue(uint32_t& state) {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}

}  // namespace

int Rand() { return NextValue(gState); }

void SeedRand(uint32_t seed) { gState = seed; }

void InitRandomTable() {
  gTable.resize(kTableSize);
  for (int32_t& v : gTable) v = Rand();
}

int32_t RandomTableValue(uint16_t index) {
  if (gTable.empty()) {
    uint32_t state = kStartState;
    gTable.resize(kTableSize);
    for (int32_t& v : gTable) v = NextValue(state);
  }
  // A uint16_t index always lies inside the 65536 entries.
  return gTable[index];
}

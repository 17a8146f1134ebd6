// The classic C library sequence from state 1 (state = state * 214013 + 2531011, value =
// (state >> 16) & 0x7FFF), written out here on its own, so tests can tell where the engine's
// generator stands and what the particles' random table holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/Random.h"

// The first count values.
inline std::vector<int> ClassicRandSequence(size_t count) {
  std::vector<int> values;
  values.reserve(count);
  uint32_t state = 1;
  for (size_t i = 0; i < count; ++i) {
    state = state * 214013u + 2531011u;
    values.push_back(static_cast<int>((state >> 16) & 0x7FFFu));
  }
  return values;
}

// How many of the random table's 65536 entries differ from the sequence taken from index first.
inline int RandomTableDifferences(const std::vector<int>& sequence, size_t first) {
  int differing = 0;
  for (size_t i = 0; i < 65536; ++i)
    differing += first + i >= sequence.size() || RandomTableValue(static_cast<uint16_t>(i)) != sequence[first + i];
  return differing;
}

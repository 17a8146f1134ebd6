// Damaged copies of a sample file for replaying fuzz entry points in ordinary tests: cut at
// many lengths, with single bits flipped and with runs of bytes overwritten, the same on every
// run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> FuzzVariants(const std::string& sample, int count, uint32_t seed = 12345) {
  std::vector<std::string> out;
  out.push_back(sample);
  if (sample.empty()) return out;
  uint32_t state = seed;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int i = 1; i <= count; ++i) out.push_back(sample.substr(0, sample.size() * i / (count + 1)));
  for (int i = 0; i < count; ++i) {
    std::string flipped = sample;
    size_t at = next() % flipped.size();
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << (next() % 8)));
    out.push_back(flipped);
  }
  for (int i = 0; i < count / 2; ++i) {
    std::string smashed = sample;
    size_t at = next() % smashed.size();
    size_t run = 1 + next() % 16;
    for (size_t k = at; k < smashed.size() && k < at + run; ++k) smashed[k] = static_cast<char>(next());
    out.push_back(smashed);
  }
  return out;
}

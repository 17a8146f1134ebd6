#include "app/Random.h"

namespace {
uint32_t gState = 1;
}

int Rand() {
  gState = gState * 214013u + 2531011u;
  return static_cast<int>((gState >> 16) & 0x7FFFu);
}

void SeedRand(uint32_t seed) { gState = seed; }

// The engine-wide random generator. It reproduces the classic C library sequence
// (state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF, from state 1), so the
// game behaves the same on every platform; tests may seed it.
#pragma once

#include <cstdint>

const int kRandMax = 0x7FFF;

// 0 .. kRandMax
int Rand();
void SeedRand(uint32_t seed);

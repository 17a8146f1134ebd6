// The engine-wide random generator. It reproduces the classic C library sequence
// (state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF, from state 1), so the
// game behaves the same on every platform; tests may seed it.
#pragma once

#include <cstdint>

const int kRandMax = 0x7FFF;

// 0 .. kRandMax
int Rand();
void SeedRand(uint32_t seed);

// The particle systems' random table: 65536 values drawn from the generator. Start-up fills it
// before anything else draws, so every later draw of the program (effects, hints, music) comes
// after those 65536 in the sequence. Each call draws and fills anew.
void InitRandomTable();
// The table value at an index. A program that never filled the table (a unit test of the
// particles) is given what a fill from the start state holds, and its generator does not move.
int32_t RandomTableValue(uint16_t index);

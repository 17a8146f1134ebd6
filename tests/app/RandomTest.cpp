#include "app/Random.h"

#include <gtest/gtest.h>

#include "support/ClassicRandom.h"

TEST(Random, ReproducesTheClassicSequenceFromStateOne) {
  SeedRand(1);
  EXPECT_EQ(Rand(), 41);
  EXPECT_EQ(Rand(), 18467);
  EXPECT_EQ(Rand(), 6334);
  EXPECT_EQ(Rand(), 26500);
  SeedRand(1);
  EXPECT_EQ(Rand(), 41);
}

// The particles' random table takes its values from the generator: the next draw is the one
// after them, and every fill draws on.
TEST(Random, TheRandomTableTakesItsValuesFromTheGenerator) {
  const std::vector<int> sequence = ClassicRandSequence(2 * 65536 + 2);
  SeedRand(1);
  InitRandomTable();
  EXPECT_EQ(RandomTableDifferences(sequence, 0), 0);
  EXPECT_EQ(Rand(), sequence[65536]);
  InitRandomTable();
  EXPECT_EQ(RandomTableDifferences(sequence, 65537), 0);
  EXPECT_EQ(Rand(), sequence[2 * 65536 + 1]);
}

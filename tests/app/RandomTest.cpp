#include "app/Random.h"

#include <gtest/gtest.h>

TEST(Random, ReproducesTheClassicSequenceFromStateOne) {
  SeedRand(1);
  EXPECT_EQ(Rand(), 41);
  EXPECT_EQ(Rand(), 18467);
  EXPECT_EQ(Rand(), 6334);
  EXPECT_EQ(Rand(), 26500);
  SeedRand(1);
  EXPECT_EQ(Rand(), 41);
}

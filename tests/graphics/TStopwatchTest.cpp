/*
 * Checks how TStopwatch splits its seconds into minutes and seconds, and how it counts up, counts
 * down and holds.
 */
#include "graphics/TStopwatch.h"

#include <gtest/gtest.h>

namespace {

TEST(TStopwatch, SplitsIntoMinutesAndSeconds) {
  // 3725 s gives 2 minutes 5 seconds, so minutes wrap each hour; fractions fall toward zero, and
  // -61 gives -1 and -1.
  struct Case {
    float seconds;
    int minutes, secs;
  } cases[] = {
      {125.9f, 2, 5}, {3725.0f, 2, 5}, {-0.5f, 0, 0}, {-61.0f, -1, -1}, {59.99f, 0, 59}, {0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    TStopwatch w;
    w.mSeconds = c.seconds;
    EXPECT_EQ(w.Minutes(), c.minutes) << c.seconds;
    EXPECT_EQ(w.Seconds(), c.secs) << c.seconds;
  }
}

TEST(TStopwatch, CountsUpDownAndHoldsWhenStopped) {
  TStopwatch w;
  w.Update(1.5f);
  EXPECT_FLOAT_EQ(w.mSeconds, 1.5f);
  w.mCountDown = true;
  w.mSeconds = 0.5f;
  w.Update(1.0f);
  EXPECT_FLOAT_EQ(w.mSeconds, -0.5f);  // nothing stops it at 0
  w.mStopped = true;
  for (int i = 0; i < 10; ++i) w.Update(3.0f);
  EXPECT_FLOAT_EQ(w.mSeconds, -0.5f);
}

}  // namespace

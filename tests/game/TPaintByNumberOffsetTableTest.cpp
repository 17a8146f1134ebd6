/*
 * Tests a navigator that places a point in the middle of its back texture, tells a listener the
 * point's offset as a fraction of the back's size, and draws the back with the point on top. The
 * Recorder listener collects each report so the tests can count calls and check the fractions.
 */
#include "game/TPaintByNumberOffsetTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/GraphicsTest.h"

namespace {

// Keeps the navigator that last reported and every offset pair in arrival order, so a test can
// count the reports.
class Recorder : public TPaintByNumberOffsetTableListener {
 public:
  void OnOffsetChanged(TPaintByNumberOffsetTable* navigator, const float* offset) override {
    mNavigator = navigator;
    mReports.push_back({offset[0], offset[1]});
  }
  TPaintByNumberOffsetTable* mNavigator = nullptr;
  std::vector<std::vector<float>> mReports;
};

class TPaintByNumberOffsetTableTest : public GraphicsTest {};

TEST_F(TPaintByNumberOffsetTableTest, PointSitsInTheMiddleAndIsReportedAsFraction) {
  WriteSolidImage("textures/gui/gamescreen/tableback.png", 101, 40, TestRgba{0, 0, 128, 255});
  TPaintByNumberOffsetTable navigator;
  Recorder recorder;
  navigator.mListener = &recorder;
  navigator.SetPosition(10.0f, 7.5f, true);
  EXPECT_EQ(navigator.GetWidth(), 101);
  // Half of the 101-pixel width is 50.5, which is held as the whole number 50.
  EXPECT_EQ(navigator.mPointOffsetX, 50);
  // trunc(20 + 7.5) - 7.5 = 19.5, cut to 19
  EXPECT_EQ(navigator.mPointOffsetY, 19);
  ASSERT_EQ(recorder.mReports.size(), 1u);
  EXPECT_EQ(recorder.mNavigator, &navigator);
  // The report divides the point offset by the back's size: 50/101 across and 19/40 down.
  EXPECT_FLOAT_EQ(recorder.mReports[0][0], 50.0f / 101.0f);
  EXPECT_FLOAT_EQ(recorder.mReports[0][1], 19.0f / 40.0f);

  navigator.Reset();
  // Reset sends a second report to the same listener.
  EXPECT_EQ(recorder.mReports.size(), 2u);
}

TEST_F(TPaintByNumberOffsetTableTest, NavigatorWithoutBackTextureReportsTheMiddle) {
  TPaintByNumberOffsetTable navigator;
  Recorder recorder;
  navigator.mListener = &recorder;
  navigator.SetPosition(10.0f, 10.0f, false);
  EXPECT_EQ(navigator.GetWidth(), 0);
  ASSERT_EQ(recorder.mReports.size(), 1u);
  // With no back texture the width is 0, and the report is still the middle, 0.5 on each axis.
  EXPECT_FLOAT_EQ(recorder.mReports[0][0], 0.5f);
  EXPECT_FLOAT_EQ(recorder.mReports[0][1], 0.5f);
  // Drawing with no textures loaded must still return normally.
  navigator.Draw(1.0f);
}

TEST_F(TPaintByNumberOffsetTableTest, DrawsBackThenPointCentredOnIt) {
  WriteSolidImage("textures/gui/gamescreen/tableback.png", 20, 20, TestRgba{0, 0, 128, 255});
  WriteSolidImage("textures/gui/gamescreen/tablepoint.png", 4, 4, TestRgba{255, 255, 0, 255});
  TPaintByNumberOffsetTable navigator;
  navigator.SetPosition(10.0f, 10.0f, false);  // no listener: nothing to tell
  mTarget->Clear(0, 0, 0, 255);
  navigator.Draw(1.0f);
  // The 20x20 back at (10, 10) covers pixels 10 to 29, so its centre is at 20. The 4x4 point
  // centred there covers 18 to 21, and pixel 22 shows the back again.
  EXPECT_EQ(Pixel(11, 11), (TestRgba{0, 0, 128, 255}));
  EXPECT_EQ(Pixel(18, 18), (TestRgba{255, 255, 0, 255}));
  EXPECT_EQ(Pixel(21, 21), (TestRgba{255, 255, 0, 255}));
  EXPECT_EQ(Pixel(22, 22), (TestRgba{0, 0, 128, 255}));
}

}  // namespace

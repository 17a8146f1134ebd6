/*
 * Tests of the fly-in hint: its fade in, hold, fade out and finish as Update advances it in steps;
 * the random key and fixed place and size of its label; the shipped bubble fitting the view at the
 * screen's bottom; its background drawn only once it has faded in; and an empty key list still
 * giving a bubble.
 */
#include "game/TVendiraHintText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Random.h"
#include "support/GraphicsTest.h"

namespace {

// Four keys, so the constructor's pick matches Rand() % 4 below.
const std::vector<std::string> kKeys = {"flyhint1", "flyhint2", "flyhint3", "flyhint4"};

class TVendiraHintTextTest : public GraphicsTest {};

TEST_F(TVendiraHintTextTest, FadesInHoldsFadesOutThenFinishes) {
  TVendiraHintText hint(kKeys, 16, 644, 940, 124, "big", TFloatColor(0, 0, 0, 0));
  struct Step {
    int updates;  // of 0.25 s, from the previous step
    int state;
    float fade;
    bool finished;
  };
  // Counted in updates: half faded in after 1 (0.25 s), full after 2, still held after 13 (3.25
  // s), fading out from 14, half faded out at 15, done at 16 (4 s), when Update first returns
  // true.
  const Step steps[] = {
      {1, TVendiraHintText::kFadingIn, 0.5f, false},  {1, TVendiraHintText::kHolding, 1.0f, false},
      {11, TVendiraHintText::kHolding, 1.0f, false},  {1, TVendiraHintText::kFadingOut, 1.0f, false},
      {1, TVendiraHintText::kFadingOut, 0.5f, false}, {1, TVendiraHintText::kDone, 0.0f, true},
  };
  int total = 0;
  for (const Step& step : steps) {
    bool finished = false;
    for (int i = 0; i < step.updates; ++i) finished = hint.Update(0.25f);
    total += step.updates;
    EXPECT_EQ(hint.GetState(), step.state) << "after " << total << " updates";
    EXPECT_FLOAT_EQ(hint.GetFade(), step.fade) << "after " << total << " updates";
    EXPECT_EQ(finished, step.finished) << "after " << total << " updates";
  }
  // Once done, Update keeps returning true and the state stays kDone.
  EXPECT_TRUE(hint.Update(0.25f));
  EXPECT_EQ(hint.GetState(), TVendiraHintText::kDone);
}

// Only the rectangle's corner places the hint: its label stands 37 in from it, 1025 wide and
// 44 high, whatever the rectangle's size.
TEST_F(TVendiraHintTextTest, LabelShowsARandomKeyAtAFixedPlaceAndSize) {
  const struct {
    int x, y, width, height;
  } rectangles[] = {{16, 644, 940, 124}, {16, 644, 50, 10}, {0, 0, 2000, 300}};
  for (const auto& r : rectangles) {
    SCOPED_TRACE(r.width);
    // The same seed before the prediction and before the constructor makes both draw the same
    // number.
    SeedRand(5);
    const int expected = Rand() % 4;
    SeedRand(5);
    TVendiraHintText hint(kKeys, r.x, r.y, r.width, r.height, "big", TFloatColor(1, 0, 0, 1));
    EXPECT_EQ(hint.mLabel.mTextKey, kKeys[static_cast<size_t>(expected)]);
    EXPECT_EQ(hint.mLabel.mText, std::wstring(kKeys[static_cast<size_t>(expected)].begin(),
                                              kKeys[static_cast<size_t>(expected)].end()));
    EXPECT_EQ(hint.mLabel.mX, r.x + 37);
    EXPECT_EQ(hint.mLabel.mY, r.y + 37);
    EXPECT_EQ(hint.mLabel.mWidth, 1025);
    EXPECT_EQ(hint.mLabel.mHeight, 44);
  }
}

// The shipped bubble, where the board puts it on the game screen (the picture's view: x 16,
// 940 wide; the screen's bottom 124 high), stays on the screen and covers none of the side
// panel's controls.
TEST_F(TVendiraHintTextTest, ShippedBubbleFitsTheViewAtTheScreensBottom) {
  ASSERT_TRUE(CopySampleAssets());
  // 768 - 124 = 644: the bubble's top, with the bottom 124 of the 768-high screen below it.
  TVendiraHintText hint(kKeys, 16, 768 - 124, 940, 124, "big", TFloatColor(0, 0, 0, 0));
  EXPECT_GT(hint.mBackground.GetWidth(), 0);
  EXPECT_LE(hint.mBackground.GetWidth(), 940);
  EXPECT_LE(hint.mBackground.GetHeight(), 124);
}

TEST_F(TVendiraHintTextTest, BackgroundFollowsTheFade) {
  WriteSolidImage("textures/gui/windows/hint.png", 20, 10, TestRgba{200, 200, 200, 255});
  TVendiraHintText hint(kKeys, 4, 6, 20, 10, "big", TFloatColor(0, 0, 0, 0));
  mTarget->Clear(0, 0, 0, 255);
  // Before any update the fade is 0, so the black pixel at (10, 10) shows through.
  hint.Draw(1.0f);
  EXPECT_EQ(Pixel(10, 10), (TestRgba{0, 0, 0, 255}));
  hint.Update(0.5f);
  hint.Draw(1.0f);
  EXPECT_EQ(Pixel(10, 10), (TestRgba{200, 200, 200, 255}));
  // The 20 x 10 image at (4, 6) covers x 4 to 23, so (3, 10) lies just left of it.
  EXPECT_EQ(Pixel(3, 10), (TestRgba{0, 0, 0, 255}));
}

TEST_F(TVendiraHintTextTest, EmptyKeyListShowsAnEmptyBubble) {
  // With no keys the label stays empty, and Update and Draw must still run.
  TVendiraHintText hint({}, 0, 0, 10, 10, "big", TFloatColor(0, 0, 0, 0));
  EXPECT_TRUE(hint.mLabel.mText.empty());
  hint.Update(0.5f);
  hint.Draw(1.0f);
}

}  // namespace

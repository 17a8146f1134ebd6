#include "game/TVendiraHintText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Random.h"
#include "support/GraphicsTest.h"

namespace {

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
  EXPECT_TRUE(hint.Update(0.25f));
  EXPECT_EQ(hint.GetState(), TVendiraHintText::kDone);
}

TEST_F(TVendiraHintTextTest, LabelShowsARandomKeyInsideTheBubble) {
  SeedRand(5);
  const int expected = Rand() % 4;
  SeedRand(5);
  TVendiraHintText hint(kKeys, 16, 644, 940, 124, "big", TFloatColor(1, 0, 0, 1));
  EXPECT_EQ(hint.mLabel.mTextKey, kKeys[static_cast<size_t>(expected)]);
  EXPECT_EQ(hint.mLabel.mText, std::wstring(kKeys[static_cast<size_t>(expected)].begin(),
                                            kKeys[static_cast<size_t>(expected)].end()));
  EXPECT_EQ(hint.mLabel.mX, 16 + 37);
  EXPECT_EQ(hint.mLabel.mY, 644 + 37);
  EXPECT_EQ(hint.mLabel.mWidth, 940 - 2 * 37);  // between the insets: the text stands mid-bubble
  EXPECT_EQ(hint.mLabel.mHeight, 44);
  // A rectangle too narrow for the insets leaves the label its full width.
  TVendiraHintText narrow(kKeys, 16, 644, 50, 124, "big", TFloatColor(1, 0, 0, 1));
  EXPECT_EQ(narrow.mLabel.mWidth, 1025);
}

// The shipped bubble fits the game screen's picture view (940 wide, its bottom at 752), where the
// board places it, so it covers none of the side panel's controls.
TEST_F(TVendiraHintTextTest, ShippedBubbleFitsThePicturesView) {
  ASSERT_TRUE(CopySampleAssets());
  TVendiraHintText hint(kKeys, 16, 752 - 118, 940, 118, "big", TFloatColor(0, 0, 0, 0));
  EXPECT_GT(hint.mBackground.GetWidth(), 0);
  EXPECT_LE(hint.mBackground.GetWidth(), 940);
  EXPECT_LE(hint.mBackground.GetHeight(), 118);
  EXPECT_EQ(hint.mLabel.mX + hint.mLabel.mWidth / 2, 16 + hint.mBackground.GetWidth() / 2);
}

TEST_F(TVendiraHintTextTest, BackgroundFollowsTheFade) {
  WriteSolidImage("textures/gui/windows/hint.png", 20, 10, TestRgba{200, 200, 200, 255});
  TVendiraHintText hint(kKeys, 4, 6, 20, 10, "big", TFloatColor(0, 0, 0, 0));
  mTarget->Clear(0, 0, 0, 255);
  hint.Draw(1.0f);
  EXPECT_EQ(Pixel(10, 10), (TestRgba{0, 0, 0, 255}));
  hint.Update(0.5f);
  hint.Draw(1.0f);
  EXPECT_EQ(Pixel(10, 10), (TestRgba{200, 200, 200, 255}));
  EXPECT_EQ(Pixel(3, 10), (TestRgba{0, 0, 0, 255}));
}

TEST_F(TVendiraHintTextTest, EmptyKeyListShowsAnEmptyBubble) {
  TVendiraHintText hint({}, 0, 0, 10, 10, "big", TFloatColor(0, 0, 0, 0));
  EXPECT_TRUE(hint.mLabel.mText.empty());
  hint.Update(0.5f);
  hint.Draw(1.0f);
}

}  // namespace

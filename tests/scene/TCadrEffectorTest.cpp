/*
 * Checks that a "cadr" effector loaded onto a target with a TCadrImage fills that image's sheet
 * size, frame count, frame time and frame rectangles, and takes the target's x scale. A target
 * without an image only keeps the effector's defaults.
 */
#include "scene/TCadrEffector.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/TCadrImage.h"
#include "tests/scene/TEffectorTestSupport.h"

namespace {

// Gives the effector a target that hands out its own TCadrImage, so the test can read what the
// load wrote into it.
class FramedObject : public SignalObject, public TCadrEffectorTarget {
 public:
  TCadrImage* GetCadrImage() override { return &mFrames; }
  TCadrImage mFrames;
};

}  // namespace

TEST(TCadrEffectorTest, SetsUpTheFramesOfAFramedTarget) {
  FramedObject object;
  object.mScaleX = 2.0f;
  std::unique_ptr<TEffector> effector(LoadEffector(
      "<effector type='cadr' cadr_width='32' cadr_height='16' frames='6' speed='0.1' tw='64' th='48'/>",
      &object));
  auto* cadr = dynamic_cast<TCadrEffector*>(effector.get());
  ASSERT_NE(cadr, nullptr);
  EXPECT_EQ(cadr->mFrames, 6);
  EXPECT_EQ(object.mFrames.mSheetWidth, 64);
  EXPECT_EQ(object.mFrames.mSheetHeight, 48);
  EXPECT_EQ(object.mFrames.mFrameCount, 6);
  EXPECT_FLOAT_EQ(object.mFrames.mFrameTime, 0.1f);
  ASSERT_EQ(object.mFrames.mFrames.size(), 6u);
  // A 64-wide sheet holds two 32-wide frames a row, so frame 3 is column 1 of row 1, at 32, 16.
  EXPECT_EQ(object.mFrames.mFrames[3], (TFrameRect{32, 16, 32, 16}));
  EXPECT_FLOAT_EQ(object.mFrames.mImage.GetScaleX(), 2.0f);

  std::unique_ptr<TEffector> clone(effector->Clone());
  EXPECT_EQ(dynamic_cast<TCadrEffector*>(clone.get())->mCadrWidth, 32);
}

TEST(TCadrEffectorTest, AnyOtherTargetIsOnlyStored) {
  SignalObject object;
  std::unique_ptr<TEffector> effector(LoadEffector("<effector type='cadr' frames='6'/>", &object));
  EXPECT_EQ(effector->GetTarget(), &object);
  auto* cadr = dynamic_cast<TCadrEffector*>(effector.get());
  // Width -1, texture width 0 and speed 0 show that none of the cadr attributes was applied.
  EXPECT_EQ(cadr->mCadrWidth, -1);
  EXPECT_EQ(cadr->mTexWidth, 0);
  EXPECT_FLOAT_EQ(cadr->mSpeed, 0.0f);
}

/*
 * Tests TCadrImage2, which reads a list of items from an XML element. Once Restart has started it,
 * Update steps mCurrentItem through the items and Draw draws the current one. CadrImage2Test
 * parses XML text into its own document, and Trace records the current item after each update. The
 * tests cover the default frame time, appending on a second read, item scale, angle and blend
 * settings, drawing at the item offset plus the truncated position, running with no items, and
 * refusing item names that point outside the assets folder.
 */
#include "graphics/TCadrImage2.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

#include "support/GraphicsTest.h"

namespace {

class CadrImage2Test : public GraphicsTest {
 protected:
  // The returned element belongs to mDoc and is freed by the next Parse, so it must be used before
  // parsing again.
  const TiXmlElement* Parse(const char* xml) {
    mDoc.Clear();
    mDoc.Parse(xml);
    return mDoc.RootElement();
  }
  TiXmlDocument mDoc;
};

// Records mCurrentItem after each update, so the first entry already reflects one step of dt.
std::vector<int> Trace(TCadrImage2& a, int updates, float dt) {
  std::vector<int> items;
  for (int i = 0; i < updates; ++i) {
    a.Update(dt);
    items.push_back(a.mCurrentItem);
  }
  return items;
}

}  // namespace

TEST_F(CadrImage2Test, CyclesThroughItemsForEverDroppingLeftoverTime) {
  TCadrImage2 a;
  a.LoadFromXml(Parse("<o><item name='a'/><item name='b'/><item name='c'/></o>"), false);
  EXPECT_FLOAT_EQ(a.mFrameTime, 0.2f);
  EXPECT_EQ(a.mItemCount, 3);
  EXPECT_TRUE(a.Update(0.1f));  // not playing yet
  a.Restart();
  // With the default 0.2 s per item, it takes two 0.1 s updates to change item. The change drops
  // any leftover time, so each item holds for two updates, and item 2 wraps back to 0.
  EXPECT_EQ(Trace(a, 8, 0.1f), (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 1}));
  EXPECT_FALSE(a.IsFinished());

  TCadrImage2 built;  // never read: a frame time of 0 steps on every update
  built.mItems.push_back(new TCadrImage2Item());
  built.mItems.push_back(new TCadrImage2Item());
  built.mItemCount = 2;
  built.Restart();
  // A frame time of 0 advances one item on every update, so two items alternate 1, 0, 1.
  EXPECT_EQ(Trace(built, 3, 0.01f), (std::vector<int>{1, 0, 1}));
}

TEST_F(CadrImage2Test, ReadingAgainAppendsItemsAndReachesThemWithScaleAndAngle) {
  TCadrImage2 a;
  a.LoadFromXml(Parse("<o scalex='2' scaley='3' angle='90' a='0.5' additive='1'><item name='a' x='1'/></o>"),
                false);
  // The second read adds to mItems instead of replacing them, and the scale and blend it sets
  // apply to its item as they did to the first.
  a.LoadFromXml(Parse("<o scalex='2' scaley='3' angle='90' additive='1'><item name='b'/></o>"), false);
  ASSERT_EQ(a.mItems.size(), 2u);
  EXPECT_EQ(a.mItems[0]->mName, "a");
  EXPECT_EQ(a.mItems[0]->mX, 1);
  for (TCadrImage2Item* item : a.mItems) {
    EXPECT_FLOAT_EQ(item->mImage.GetScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(item->mImage.GetScaleY(), 3.0f);
    EXPECT_EQ(item->mImage.mRenderParams.mBlendMode, kBlendAdditive);
  }
  a.Restart();
  a.Update(0.01f);
  // The angle is read in degrees and appears on the item in radians after an update.
  EXPECT_FLOAT_EQ(a.mItems[0]->mAngle, 90.0f * 0.017453292f);
}

TEST_F(CadrImage2Test, ItemIsDrawnAtItsOffsetPlusTheTruncatedPosition) {
  WriteSolidImage("a.png", 4, 4, TestRgba{255, 0, 0, 255});
  TCadrImage2 a;
  a.LoadFromXml(Parse("<o><item name='a' x='10' y='-5'/></o>"), true);
  a.SetPosition(20.7f, 30.2f, false);
  mTarget->Clear(0, 0, 0, 255);
  a.Draw(1.0f);  // stopped: draws nothing
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);
  a.Restart();
  a.Draw(1.0f);
  // The item offset (10, -5) is added to the position truncated to (20, 30), so the 4 x 4 red
  // square covers 30..33 by 25..28, and x = 34 is outside.
  EXPECT_EQ(Pixel(30, 25), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(33, 28), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(34, 25), (TestRgba{0, 0, 0, 255}));
  EXPECT_FLOAT_EQ(a.mItems[0]->mImage.GetX(), 30.0f);
  a.UnloadImages();
}

TEST_F(CadrImage2Test, WithoutItemsTimeRunsAndNothingIsDrawn) {
  TCadrImage2 a;
  a.LoadFromXml(Parse("<o time='0.1'/>"), true);
  a.Restart();
  // With no items the animation keeps running and never reports finished.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(a.Update(0.1f));
  mTarget->Clear(0, 0, 0, 255);
  a.Draw(1.0f);
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);
}

TEST_F(CadrImage2Test, ItemImageNamesOutsideTheAssetsAreRefused) {
  // Real pictures both inside "assets/" and beside it.
  WriteSolidImage("in.png", 2, 2, TestRgba{255, 0, 0, 255});
  WriteSolidImage("../out.png", 2, 2, TestRgba{0, 255, 0, 255});
  TCadrImage2 a;
  a.LoadFromXml(Parse("<o><item name='in.png'/><item name='../out.png'/><item name='/etc/passwd'/>"
                      "<item name='a/../../out.png'/></o>"),
                false);
  ASSERT_EQ(a.mItems.size(), 4u);
  EXPECT_EQ(a.mItems[0]->mName, "in.png");
  // Each refused name is stored as empty and logged to log.txt in the user folder; only the plain
  // name inside the assets folder is kept.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(a.mItems[i]->mName, "") << i;
  const std::string log = ReadText(UserFolder() + "/log.txt");
  EXPECT_NE(log.find("image name refused ../out.png"), std::string::npos);
  EXPECT_NE(log.find("image name refused /etc/passwd"), std::string::npos);
}

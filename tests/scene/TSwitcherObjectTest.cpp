#include "scene/TSwitcherObject.h"

#include <gtest/gtest.h>

#include "graphics/StaticImage.h"
#include "support/GraphicsTest.h"
#include "RoomTestSupport.h"
#include "scene/TRoom.h"
#include "TObjectTestSupport.h"

using scenetest::LoadObject;

namespace {

std::unique_ptr<TSwitcherObject> Switcher(const std::string& keys) {
  return LoadObject<TSwitcherObject>("<object type='switcher' id='s' " + keys + "/>");
}

TEST(TSwitcherObjectTest, KeysAndDefaults) {
  auto s = Switcher("names='a;;b;c' startcadr='2' poss='1,2;3,4;5,6'");
  EXPECT_EQ(s->GetType(), 2);
  EXPECT_EQ(s->mNames, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(s->mImageCount, 3);
  EXPECT_EQ(s->mCurrent, 2);
  EXPECT_EQ(s->mNext, 2);
  EXPECT_EQ(s->mLoopType, 1);
  EXPECT_EQ(s->mRunType, 1);
  EXPECT_FALSE(s->mTakesClicks);  // a switcher takes no clicks unless told
  EXPECT_FALSE(s->mActivateOnShow);
  EXPECT_EQ(Switcher("animtype='once'")->mLoopType, 0);
  EXPECT_EQ(Switcher("runtype='manual'")->mRunType, 0);
  EXPECT_TRUE(Switcher("onclick='1'")->mTakesClicks);
  s->Update(0.1f);
  EXPECT_EQ(s->mX, 5.0f);
  EXPECT_EQ(s->mY, 6.0f);
}

TEST(TSwitcherObjectTest, RunningSwitcherSwitchesEveryDelay) {
  auto s = Switcher("names='a;b;c' delay='3' poss='0,0;10,0;20,0'");
  s->ActivateDefault();
  EXPECT_EQ(s->mCurrent, 1);
  std::vector<int> seen;
  for (int i = 0; i < 28; ++i) {
    s->Update(0.25f);
    if (i % 4 == 3) seen.push_back(s->mCurrent);
  }
  // Sampled every second: switches 3 s and 6 s after the activation, 1 -> 2 -> 0 (looped).
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 2, 0, 0}));
  for (int i = 0; i < 12; ++i) s->Update(0.25f);
  EXPECT_EQ(s->mCurrent, 1);
}

TEST(TSwitcherObjectTest, OnceSwitcherStopsReactingAfterItsActivation) {
  auto s = Switcher("names='a;b;c' animtype='once' runtype='manual' onclick='1'");
  s->OnClicked(1, 0, 0);
  s->OnClicked(2, 0, 0);
  EXPECT_EQ(s->mCurrent, 2);  // clicks before the activation each switch
  s->ActivateDefault();
  EXPECT_EQ(s->mCurrent, 2);  // held at the last image
  s->ActivateDefault();
  s->OnClicked(3, 0, 0);
  EXPECT_EQ(s->mCurrent, 2);
  EXPECT_TRUE(s->mStarted);
}

TEST(TSwitcherObjectTest, CrossFadeMakesTheNextImageCurrentWhenItEnds) {
  auto s = Switcher("names='a;b' speed='0.5' runtype='manual'");
  s->ActivateDefault();
  EXPECT_EQ(s->mFading, 1);
  EXPECT_EQ(s->mCurrent, 0);
  EXPECT_EQ(s->mNext, 1);
  s->Update(0.25f);
  EXPECT_NEAR(s->mFade.GetValue(), 0.5f, 1e-5f);
  s->Update(0.25f);
  EXPECT_EQ(s->mFading, 0);
  EXPECT_EQ(s->mCurrent, 1);
}

TEST(TSwitcherObjectTest, PositionsAndIndicesOutsideTheDescriptionAreIgnored) {
  // Fewer positions than names, a start index past both, no names at all.
  auto s = Switcher("names='a;b;c' poss='7,8' startcadr='5' x='1' y='2'");
  s->Update(0.1f);
  EXPECT_EQ(s->mX, 1.0f);
  EXPECT_EQ(s->mY, 2.0f);
  s->ActivateDefault();  // 5 + 1 is past the 3 images: wraps to 0
  s->Update(0.1f);
  EXPECT_EQ(s->mCurrent, 0);
  EXPECT_EQ(s->mX, 7.0f);
  s->ActivateDefault();
  s->Update(0.1f);
  EXPECT_EQ(s->mCurrent, 1);
  EXPECT_EQ(s->mX, 7.0f);  // no position for index 1: stays

  // A start index at the top of the int32 range steps to the first picture, or stays on the last
  // one for a switcher that runs once; one at the bottom counts up by one like any index below
  // the first picture.
  const struct {
    const char* start;
    int32_t looped, once;
  } ends[] = {{"2147483647", 0, 2}, {"-2147483648", -2147483647, -2147483647}};
  for (const auto& end : ends) {
    auto far = Switcher(std::string("names='a;b;c' startcadr='") + end.start + "'");
    far->ActivateDefault();
    far->Update(0.1f);
    EXPECT_EQ(far->mCurrent, end.looped) << end.start;
    auto once = Switcher(std::string("names='a;b;c' animtype='once' startcadr='") + end.start + "'");
    once->ActivateDefault();
    once->Update(0.1f);
    EXPECT_EQ(once->mCurrent, end.once) << end.start;
  }

  // Without names the image count is 0: an index below it counts up toward it, and one that
  // reaches it goes back to 0 for a looped switcher.
  auto empty = Switcher("startcadr='-3'");
  empty->ActivateDefault();
  empty->Update(0.1f);
  empty->DrawImages();
  EXPECT_EQ(empty->mCurrent, -2);
  empty->ActivateDefault();
  empty->ActivateDefault();
  EXPECT_EQ(empty->mCurrent, 0);
}

class TSwitcherDrawTest : public GraphicsTest {};

TEST_F(TSwitcherDrawTest, ImagesLoadWithTheObjectAndDrawAtTheirPositions) {
  WriteSolidImage("textures/sw/red.png", 8, 8, TestRgba{255, 0, 0, 255});
  WriteSolidImage("textures/sw/green.png", 8, 8, TestRgba{0, 255, 0, 255});
  auto s = LoadObject<TSwitcherObject>(
      "<object type='switcher' names='red;green;../../x' poss='0,0;16,16' runtype='manual'/>",
      "textures/sw/");
  EXPECT_EQ(s->mImageCount, 3);
  s->LoadResources();
  ASSERT_EQ(s->mImages.size(), 3u);
  s->Update(0.0f);
  s->Draw(1.0f);
  EXPECT_EQ(Pixel(2, 2), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(18, 18), (TestRgba{0, 0, 0, 255}));
  EXPECT_EQ(s->GetWidth(), 8);
  s->ActivateDefault();
  SDL_RenderClear(mTarget->Get());
  s->Draw(1.0f);
  EXPECT_EQ(Pixel(2, 2), (TestRgba{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(18, 18), (TestRgba{0, 255, 0, 255}));
  // Freeing the resources keeps the children.
  s->AddChild(new TObject());
  s->FreeResources();
  EXPECT_TRUE(s->mImages.empty());
  EXPECT_EQ(s->GetChildren().size(), 1u);
}

}  // namespace

namespace {
class TSwitcherRoomTest : public RoomTest {};
}  // namespace

// A switcher without images (no "names": an image count of 0) reaches its end at the first
// switch: a looped one goes back to index 0, one that runs once holds at -1 (count - 1), which
// has no position. Its position follows.
TEST_F(TSwitcherRoomTest, ASwitcherWithoutImagesReachesItsEndAtOnce) {
  struct Case {
    const char* keys;
    int32_t current;
    float x;
  } cases[] = {{"startcadr='2'", 0, 10.0f},
               {"startcadr='1' animtype='looped'", 0, 10.0f},
               {"startcadr='2' animtype='once'", -1, 5.0f},
               {"startcadr='0' animtype='once'", -1, 5.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(
        Load(std::string("<room><Common name='hall'/><Objects><object type='switcher' id='s' x='5' y='6' "
                         "poss='10,11;20,21;30,31' activate='1' ") +
             c.keys + "/></Objects></room>"),
        0);
    ASSERT_EQ(Run("wait 0.1"), 0) << mError;
    auto* s = dynamic_cast<TSwitcherObject*>(mRunner->GetRoom()->FindObject("s"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mCurrent, c.current);
    EXPECT_EQ(s->mX, c.x);
  }
}

// A start index below the first picture counts up to it one switch at a time: until it gets
// there the switcher shows none of its pictures, and from there it goes on through them (round,
// or to the last one and no further for a switcher that runs once).
TEST_F(TSwitcherRoomTest, AStartBelowTheFirstPictureCountsUpToIt) {
  WriteSolidImage("textures/sw/red.png", 20, 20, {255, 0, 0, 255});
  WriteSolidImage("textures/sw/green.png", 20, 20, {0, 255, 0, 255});
  const TestRgba kNone{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};
  struct Case {
    const char* keys;
    std::vector<TestRgba> shown;  // before the first click, then after each click
  } cases[] = {
      {"startcadr='-2'", {kNone, kNone, kRed, kGreen, kRed}},
      {"startcadr='-2' animtype='once'", {kNone, kNone, kRed, kGreen, kGreen}},
      {"startcadr='-1'", {kNone, kRed, kGreen, kRed}},
      {"startcadr='0'", {kRed, kGreen, kRed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(Load(std::string("<room><Common name='hall' folder='textures/sw/'/><Objects>"
                               "<object type='switcher' id='s' x='100' y='100' w='20' h='20' cob='1' "
                               "onclick='1' names='red;green' poss='100,100;100,100' ") +
                   c.keys + "/></Objects></room>"),
              0);
    for (size_t i = 0; i < c.shown.size(); ++i) {
      if (i > 0) {
        ASSERT_EQ(Run("click 110 110"), 0) << mError;
      }
      ASSERT_EQ(Run("wait 0.05"), 0) << mError;
      EXPECT_EQ(Pixel(110, 110), c.shown[i]) << "after " << i << " clicks";
    }
  }
}

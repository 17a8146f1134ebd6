#include "graphics/TrajectoryMoverCadrImage2.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/GraphicsTest.h"
#include "support/MemoryLimit.h"

namespace {

class TrajectoryMoverTest : public GraphicsTest {
 protected:
  void TearDown() override {
    GetTrajectoryStore().Clear();
    GraphicsTest::TearDown();
  }
  const TiXmlElement* Parse(const char* xml) {
    mDoc.Clear();
    mDoc.Parse(xml);
    return mDoc.RootElement();
  }
  // A straight named path from (0, 0) to (100, 0) through (50, 0).
  void AddStraightPath(const char* name) {
    std::unique_ptr<TTrajectory> t = MakeLineTrajectory(0, 0, 100, 0, 0.0f);
    t->mName = name;
    GetTrajectoryStore().Add(std::move(t));
  }
  TiXmlDocument mDoc;
};

}  // namespace

TEST_F(TrajectoryMoverTest, SheetElementWithoutItemsLoopsWithoutEnd) {
  WriteSolidImage("sheet.png", 32, 8, TestRgba{255, 0, 0, 255});
  TrajectoryMoverCadrImage2 mover;
  mover.LoadFromXml(Parse("<o filename='sheet.png' frames='4' cadrw='8' cadrh='8' speed='0.1' trtype='2'/>"));
  EXPECT_TRUE(mover.mUsesSheet);
  EXPECT_TRUE(mover.mSheetPicture.mPlaying);                       // "active" defaults to true
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(mover.Update(0.05f));  // nothing moves: true
  EXPECT_TRUE(mover.mSheetPicture.mPlaying);
  EXPECT_FALSE(mover.mSheetPicture.IsFinished());
  mover.UnloadImages();
}

TEST_F(TrajectoryMoverTest, PointModeTakesThePointsInPairs) {
  TrajectoryMoverCadrImage2 mover;
  mover.LoadFromXml(
      Parse("<o trtype='1' points='0,0;10,0;20,20;30,20;99,99' movetime='1;2' delayafter='0.5' "
            "offx='5' offy='7'><item name='a'/></o>"));
  EXPECT_FALSE(mover.mUsesSheet);
  ASSERT_EQ(mover.mLineMover.mSegments.size(), 2u);
  EXPECT_FLOAT_EQ(mover.mLineMover.mSegments[1].mStartX, 20.0f);
  EXPECT_FLOAT_EQ(mover.mLineMover.mSegments[1].mEndX, 30.0f);
  EXPECT_FLOAT_EQ(mover.mLineMover.mSegments[0].mTime, 1.0f);
  EXPECT_FLOAT_EQ(mover.mLineMover.mSegments[0].mDelay, 0.5f);
  EXPECT_FLOAT_EQ(mover.mLineMover.mSegments[1].mTime, 2.0f);
  EXPECT_FLOAT_EQ(mover.mLineMover.mSegments[1].mDelay, 0.0f);
  EXPECT_FALSE(mover.Update(0.5f));
  // Halfway along the first segment, plus the offset; the picture follows.
  EXPECT_FLOAT_EQ(mover.mItemPicture.GetX(), 10.0f);
  EXPECT_FLOAT_EQ(mover.mItemPicture.GetY(), 7.0f);
}

TEST_F(TrajectoryMoverTest, StartsAgainAfterItsPauseOnceThePathEnds) {
  TrajectoryMoverCadrImage2 mover;
  mover.LoadFromXml(
      Parse("<o trtype='1' points='0,0;100,0' movetime='1' startagaintime='2'><item name='a'/></o>"));
  int updates = 0;
  while (!mover.Update(0.1f)) ASSERT_LT(++updates, 100);
  EXPECT_FLOAT_EQ(mover.mLineMover.mCurrentX, 100.0f);
  EXPECT_TRUE(mover.mStartAgainTimer.IsRunning());
  // It rests at the end through the pause, then runs from the first point again.
  float rested = 0.0f;
  while (mover.mLineMover.mCurrentX == 100.0f && !mover.mLineMover.mRunning) {
    mover.Update(0.1f);
    rested += 0.1f;
    ASSERT_LT(rested, 5.0f);
  }
  EXPECT_NEAR(rested, 1.9f, 0.11f);  // the pause counts from the update that ended the path
  EXPECT_TRUE(mover.mLineMover.mRunning);
  EXPECT_FLOAT_EQ(mover.mLineMover.mCurrentX, 0.0f);
  EXPECT_FALSE(mover.mStartAgainTimer.IsRunning());
}

TEST_F(TrajectoryMoverTest, NamedPathTurnsThePictureUnlessRotationIsOff) {
  AddStraightPath("straight");
  TrajectoryMoverCadrImage2 fixed;
  fixed.LoadFromXml(Parse("<o trtype='0' tr='straight' movetime='100' addangle='90' enablerotate='false'/>"));
  EXPECT_NE(fixed.mFollower.mTrajectory, nullptr);
  fixed.Update(0.5f);
  EXPECT_FLOAT_EQ(fixed.mSheetPicture.GetAngle(), 90.0f * 0.017453292f);
  EXPECT_NEAR(fixed.mSheetPicture.mImage.mX, 50.0f, 1.0f);

  TrajectoryMoverCadrImage2 turning;
  turning.LoadFromXml(Parse("<o trtype='0' tr='straight' movetime='100' addangle='90'/>"));
  turning.Update(0.5f);
  // Moving right the path angle is 3 pi / 2; the picture turns by add angle - path angle.
  EXPECT_NEAR(turning.mSheetPicture.GetAngle(), 90.0f * 0.017453292f - 3.0f * 3.1415927f / 2.0f, 1e-4);
  // Once the follower is at the end, every later update reports it.
  int updates = 0;
  while (!turning.Update(0.1f)) ASSERT_LT(++updates, 20);
  EXPECT_GE(updates, 3);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(turning.Update(0.1f));
  EXPECT_NEAR(turning.mSheetPicture.mImage.mX, 100.0f, 1.0f);
}

TEST_F(TrajectoryMoverTest, UnknownTrajectoryLeavesTheMoverAtItsOffsetForEver) {
  TrajectoryMoverCadrImage2 mover;
  mover.LoadFromXml(
      Parse("<o trtype='0' tr='nowhere' movetime='100' offx='12' offy='34' startagaintime='1'/>"));
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(mover.Update(0.1f));
  EXPECT_FLOAT_EQ(mover.mSheetPicture.mImage.mX, 12.0f);
  EXPECT_FLOAT_EQ(mover.mSheetPicture.mImage.mY, 34.0f);
  EXPECT_FALSE(mover.mStartAgainTimer.IsRunning());
}

TEST_F(TrajectoryMoverTest, ParticlesOfLayerMinusOneGoBehindThePictureAndLayerZeroInFront) {
  WriteSolidImage("red.png", 4, 4, TestRgba{255, 0, 0, 255});
  WriteSolidImage("fx/dot.png", 4, 4, TestRgba{255, 255, 255, 255});
  WriteText(
      "assets/fx/blue.ini",
      "[Default]\r\nImageFile=fx/dot.png\r\nnEmission=100000\r\nfSpeedMin=0\r\nfSpeedMax=0\r\n"
      "fParticleLifeMin=9\r\nfParticleLifeMax=9\r\nSrcAreaType=9\r\ncolColorStartB=1\r\ncolColorEndB=1\r\n"
      "colColorStartA=1\r\ncolColorEndA=1\r\n");
  // The picture and the particles share the position (10, 10); the picture is centred on it
  // and the particle's corner is on it, so they overlap at (10..11, 10..11).
  for (int layer : {-1, 0}) {
    std::string xml =
        "<o trtype='2' offx='10' offy='10'><item name='red.png'/><object particle='fx/blue.ini' "
        "active='1' z='" +
        std::to_string(layer) + "'/></o>";
    TrajectoryMoverCadrImage2 mover;
    mover.LoadFromXml(Parse(xml.c_str()));
    mover.Update(0.01f);
    mTarget->Clear(0, 0, 0, 255);
    mover.Draw(1.0f);
    EXPECT_EQ(Pixel(10, 10), layer == -1 ? (TestRgba{255, 0, 0, 255}) : (TestRgba{0, 0, 255, 255})) << layer;
    EXPECT_EQ(Pixel(8, 8), (TestRgba{255, 0, 0, 255})) << layer;    // picture only
    EXPECT_EQ(Pixel(13, 13), (TestRgba{0, 0, 255, 255})) << layer;  // particle only
    mover.UnloadImages();
    mover.mParticles.LoadFromXml(nullptr);
  }
}

// The picture stands at the path's position truncated to a whole number, wherever a damaged path
// or offset puts it: past the int32 range, or nowhere (not a number). The sheet takes the whole
// part as it is; an item sequence keeps its position as an int32, held at the range's ends (and
// off every screen for no number). Either is drawn there.
TEST_F(TrajectoryMoverTest, PictureTakesTheWholePartOfAnyPosition) {
  WriteSolidImage("sheet.png", 8, 8, TestRgba{255, 0, 0, 255});
  struct Case {
    const char* what;
    int offsetX;
    std::vector<float> lengths;
    float moveTime;
  };
  const Case cases[] = {
      {"an offset at the int32 limit", 2147483647, {100, 100}, 10},
      {"a negative segment met at a negative speed", 0, {-1e-30f, 100}, -1},
      {"a segment whose length is no number", 0, {std::numeric_limits<float>::quiet_NaN(), 100}, 10},
      {"an ordinary path", 3, {100, 100}, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetTrajectoryStore().Clear();
    auto path = std::make_unique<TTrajectory>();
    path->mName = "damaged";
    for (size_t i = 0; i <= c.lengths.size(); ++i) {
      TTrajectoryPoint p;
      p.x = static_cast<int32_t>(100 * i);
      p.length = i < c.lengths.size() ? c.lengths[i] : 0.0f;
      path->mPoints.push_back(p);
    }
    path->mCount = static_cast<uint32_t>(path->mPoints.size());
    path->ComputeLength();
    GetTrajectoryStore().Add(std::move(path));
    const std::string keys = "trtype='0' tr='damaged' movetime='" + std::to_string(c.moveTime) + "' offx='" +
                             std::to_string(c.offsetX) + "'";

    TrajectoryMoverCadrImage2 sheet;
    sheet.LoadFromXml(Parse(("<o filename='sheet.png' frames='1' cadrw='8' cadrh='8' " + keys + "/>").c_str()));
    sheet.Update(0.5f);
    const float x = static_cast<float>(c.offsetX) + sheet.mFollower.GetX();
    if (std::isnan(x))
      EXPECT_TRUE(std::isnan(sheet.mSheetPicture.mImage.mX));
    else
      EXPECT_EQ(sheet.mSheetPicture.mImage.mX, std::trunc(x));
    sheet.Draw(1.0f);
    sheet.UnloadImages();

    TrajectoryMoverCadrImage2 items;
    items.LoadFromXml(Parse(("<o " + keys + "><item name='sheet.png'/></o>").c_str()));
    items.Update(0.5f);
    ASSERT_EQ(items.mItemPicture.mItems.size(), 1u);
    int64_t expected = INT32_MIN;
    if (!std::isnan(x))
      expected = std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, static_cast<int64_t>(std::trunc(
                                                                               std::max(-3e9f, std::min(3e9f, x))))));
    EXPECT_EQ(items.mItemPicture.mItems[0]->mOffsetX, expected);
    items.Draw(1.0f);
    items.UnloadImages();
  }
}

// Movers that name one path of the store walk one spline worked out for it: forty movers of a
// path of 300,000 points (a spline of about 10 MB) hold no more than one does, and each walks
// the path as the first does.
TEST_F(TrajectoryMoverTest, FortyMoversOfOnePathShareItsSpline) {
  auto path = std::make_unique<TTrajectory>();
  path->mName = "long";
  path->mPoints.resize(300000);
  for (size_t i = 0; i < path->mPoints.size(); ++i) {
    path->mPoints[i].x = static_cast<int32_t>(i);
    path->mPoints[i].y = static_cast<int32_t>(i % 2) * 4;
    path->mPoints[i].length = i + 1 < path->mPoints.size() ? 1.0f : 0.0f;
  }
  path->mCount = static_cast<uint32_t>(path->mPoints.size());
  path->ComputeLength();
  GetTrajectoryStore().Add(std::move(path));
  const char* xml = "<o trtype='0' tr='long' movetime='1000' enablerotate='false'/>";
  EXPECT_TRUE(memorylimit::RunInChild(
      [&] {
        TrajectoryMoverCadrImage2 one;
        one.LoadFromXml(Parse(xml));
        one.Update(0.2505f);
        const float x = one.mSheetPicture.mImage.mX, y = one.mSheetPicture.mImage.mY;
        if (!(x > 200.0f && x < 300.0f)) return false;
        const memorylimit::Budget budget(size_t{100} << 20);
        std::vector<std::unique_ptr<TrajectoryMoverCadrImage2>> forty;
        bool same = true;
        for (int i = 0; i < 40; ++i) {
          forty.push_back(std::make_unique<TrajectoryMoverCadrImage2>());
          forty.back()->LoadFromXml(Parse(xml));
          forty.back()->Update(0.2505f);
          same = same && forty.back()->mSheetPicture.mImage.mX == x &&
                 forty.back()->mSheetPicture.mImage.mY == y;
        }
        return same && budget.Kept();
      },
      size_t{1} << 30));
}

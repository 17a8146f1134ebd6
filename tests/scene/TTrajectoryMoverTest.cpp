#include "scene/TTrajectoryMover.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "support/TestFolders.h"
#include "tests/scene/TEffectorTestSupport.h"

namespace {

// The owner destroys the mover directly: its destructor is not virtual, and nothing may derive
// from it. Its own operations stay virtual.
static_assert(!std::has_virtual_destructor<TTrajectoryMover>::value, "the mover has no virtual destructor");
static_assert(std::is_final<TTrajectoryMover>::value, "nothing derives from the mover");
static_assert(std::is_polymorphic<TTrajectoryMover>::value, "the mover's operations stay virtual");

class TTrajectoryMoverTest : public TestFolders {
 protected:
  // Writes three straight paths into "assets/three.dat": the first spans x
  // 300..500 and y 200..260.
  void WriteThree() {
    std::unique_ptr<TTrajectory> a = MakeLineTrajectory(300, 200, 500, 260, 0.0f);
    std::unique_ptr<TTrajectory> b = MakeLineTrajectory(0, 0, 100, 0, 0.0f);
    std::unique_ptr<TTrajectory> c = MakeLineTrajectory(0, 0, 0, 50, 0.0f);
    a->mName = "a";
    b->mName = "b";
    c->mName = "c";
    WriteText("assets/three.dat", SerializeTrajectories({a.get(), b.get(), c.get()}));
  }

  void Load(TTrajectoryMover& mover, const std::string& xml) {
    TiXmlDocument document;
    mover.LoadFromXml(ParseXml(document, xml));
  }
};

}  // namespace

TEST_F(TTrajectoryMoverTest, TimesFillOnePerTrajectory) {
  WriteThree();
  struct Case {
    const char* time;
    std::vector<float> expected;
  };
  const Case cases[] = {{"2;0;5", {2, 2, 5}},
                        {"1;2;3;4;5", {1, 2, 3}},
                        {"4", {4, 4, 4}},
                        {"", {0, 0, 0}},
                        {"0;3", {0, 3, 0}},
                        // An empty piece keeps its place and takes the first entry's value.
                        {"1;;4", {1, 1, 4}},
                        {";2", {0, 2, 0}},
                        {"3; ;", {3, 3, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    TTrajectoryMover mover;
    Load(mover, std::string("<e trajfile='three.dat' time='") + c.time + "'/>");
    EXPECT_EQ(mover.GetStore().GetCount(), 3u);
    EXPECT_EQ(mover.mTimes, c.expected);
  }
}

// Movers that read one file while a room reads its effectors share what the first read, while
// the file stays as it was: a mover after the file was rewritten in place, at its old size, reads
// the path it holds now.
TEST_F(TTrajectoryMoverTest, AMoverAfterTheFileChangedFollowsItsNewPath) {
  const auto pathBytes = [](int32_t y1, int32_t y2) {
    std::unique_ptr<TTrajectory> path = MakeLineTrajectory(300, y1, 500, y2, 0.0f);
    path->mName = "a";
    return SerializeTrajectories({path.get()});
  };
  const std::string down = pathBytes(200, 260), up = pathBytes(260, 200);
  ASSERT_EQ(down.size(), up.size());
  ASSERT_NE(down, up);
  WriteText("assets/one.dat", down);
  const std::string file = (mWork / "assets" / "one.dat").string();
  const auto changeTime = [&] {
    struct stat st {};
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  };
  const TTrajectoryFilesScope scope;
  TTrajectoryMover first, second, third;
  Load(first, "<e trajfile='one.dat' time='1'/>");
  Load(second, "<e trajfile='./one.dat' time='1'/>");
  ASSERT_EQ(first.GetStore().GetCount(), 1u);
  EXPECT_EQ(&second.GetStore(), &first.GetStore());  // the file as it was: shared
  // Rewritten as often as it takes the file system's clock to move on (at once on a disk that
  // stamps the exact time a file was changed at).
  const long long before = changeTime();
  for (int i = 0; i < 1000000 && changeTime() == before; ++i) std::ofstream(file, std::ios::binary) << up;
  ASSERT_GT(changeTime(), before);
  Load(third, "<e trajfile='one.dat' time='1'/>");
  const TTrajectory* path = third.GetStore().Get(0);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->mPoints.front().y, 260);
  EXPECT_EQ(path->mPoints.back().y, 200);
  EXPECT_EQ(first.GetStore().Get(0)->mPoints.front().y, 200);
}

TEST_F(TTrajectoryMoverTest, NormalizeMovesTheBoundingBoxCorner) {
  WriteThree();
  TTrajectoryMover mover;
  Load(mover, "<e trajfile='three.dat' normalize='1' x='100' y='50' time='1'/>");
  const TTrajectory* t = mover.GetStore().Get(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->mPoints.front().x, 100);
  EXPECT_EQ(t->mPoints.front().y, 50);
  EXPECT_EQ(t->mPoints.back().x, 300);
  EXPECT_EQ(t->mPoints.back().y, 110);
}

TEST_F(TTrajectoryMoverTest, ShippedPathRunsOnceInItsTime) {
  ASSERT_TRUE(CopySampleAssets());
  TTrajectoryMover mover;
  // "hop" is the fifth path of the shipped file: (0, 0) to (120, 0).
  Load(mover,
       "<e trajfile='trajectories.dat' trajindex='4' time='0;0;0;0;2' "
       "calc_angle='0'/>");
  ASSERT_EQ(mover.GetStore().GetCount(), 5u);
  EXPECT_EQ(mover.GetStore().Get(4)->mName, "hop");
  mover.Start();
  mover.Start();
  EXPECT_TRUE(mover.IsRunning());
  EXPECT_FLOAT_EQ(mover.GetX(), 0.0f);
  for (int i = 0; i < 4; ++i) mover.Update(0.25f);
  EXPECT_TRUE(mover.IsRunning());
  EXPECT_GT(mover.GetX(), 20.0f);
  EXPECT_LT(mover.GetX(), 100.0f);
  for (int i = 0; i < 5; ++i) mover.Update(0.25f);
  EXPECT_FALSE(mover.IsRunning());
  EXPECT_NEAR(mover.GetX(), 120.0f, 0.01f);
  EXPECT_NEAR(mover.GetY(), 0.0f, 0.01f);
}

TEST_F(TTrajectoryMoverTest, AngleIsTheWalkersNegated) {
  WriteThree();
  TTrajectoryMover mover;
  Load(mover, "<e trajfile='three.dat' trajindex='2' time='1'/>");
  mover.Start();
  mover.Update(0.5f);
  ASSERT_TRUE(mover.HasWalker());
  EXPECT_NE(mover.mMove->GetAngle(), 0.0f);
  EXPECT_FLOAT_EQ(mover.GetAngle(), -mover.mMove->GetAngle());
}

// Stop deletes the walker: the mover must then neither read it nor refuse to
// start again.
TEST_F(TTrajectoryMoverTest, StopEndsTheRunAndAllowsANewOne) {
  WriteThree();
  TTrajectoryMover mover;
  Load(mover, "<e trajfile='three.dat' trajindex='1' time='1'/>");
  mover.Start();
  mover.Update(0.25f);
  mover.Stop();
  EXPECT_FALSE(mover.IsRunning());
  mover.Update(0.25f);
  EXPECT_FLOAT_EQ(mover.GetX(), 0.0f);
  EXPECT_FLOAT_EQ(mover.GetAngle(), 0.0f);
  mover.Start();
  EXPECT_TRUE(mover.IsRunning());
  mover.Update(0.5f);
  EXPECT_NEAR(mover.GetX(), 50.0f, 5.0f);
  mover.Clear();
  EXPECT_FALSE(mover.IsRunning());
  EXPECT_EQ(mover.GetStore().GetCount(), 0u);
  mover.Start();
  EXPECT_FALSE(mover.IsRunning());
}

// An index outside the store, or a path without a positive time, leaves the
// mover idle.
TEST_F(TTrajectoryMoverTest, BadIndexOrTimeLeavesTheMoverIdle) {
  WriteThree();
  for (const char* xml :
       {"<e trajfile='three.dat' trajindex='3' time='1'/>",
        "<e trajfile='three.dat' trajindex='-1' time='1'/>", "<e trajfile='three.dat' trajindex='0'/>",
        "<e trajfile='three.dat' time='-2'/>", "<e trajfile='missing.dat' time='1'/>",
        "<e trajfile='../three.dat' time='1'/>", "<e trajfile='/etc/passwd' time='1'/>", "<e time='1'/>"}) {
    SCOPED_TRACE(xml);
    TTrajectoryMover mover;
    Load(mover, xml);
    mover.Start();
    EXPECT_FALSE(mover.IsRunning());
    mover.Update(0.5f);
    EXPECT_FLOAT_EQ(mover.GetX(), 0.0f);
  }
}

TEST_F(TTrajectoryMoverTest, EllipseMakesOneClosedArc) {
  TTrajectoryMover mover;
  Load(mover,
       "<e trajfile='ellipse' elipsex1='100' elipsey1='200' "
       "elipsew='300' elipseh='200' amplituda='50' "
       "time='2'/>");
  ASSERT_EQ(mover.GetStore().GetCount(), 1u);
  const TTrajectory* t = mover.GetStore().Get(0);
  EXPECT_EQ(t->mPoints.size(), 5u);
  EXPECT_EQ(t->mPoints.front().x, 100);
  EXPECT_EQ(t->mPoints.back().x, 100);
  mover.Start();
  for (int i = 0; i < 9; ++i) mover.Update(0.25f);
  EXPECT_FALSE(mover.IsRunning());
  EXPECT_NEAR(mover.GetX(), 100.0f, 1.0f);
  EXPECT_NEAR(mover.GetY(), 200.0f, 1.0f);
}

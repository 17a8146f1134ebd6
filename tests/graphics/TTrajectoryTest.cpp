#include "graphics/TTrajectory.h"
#include "graphics/TCheckedArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/MemoryLimit.h"
#include "support/TestFolders.h"

namespace {

TTrajectory MakePath(const std::string& name, std::vector<std::pair<int, int>> points, float segmentLength) {
  TTrajectory t;
  t.mName = name;
  for (auto& xy : points) {
    TTrajectoryPoint p;
    p.x = xy.first;
    p.y = xy.second;
    p.length = segmentLength;
    t.mPoints.push_back(p);
  }
  t.mCount = static_cast<uint32_t>(t.mPoints.size());
  return t;
}

std::string Serialize(const std::vector<TTrajectory>& paths) {
  std::vector<const TTrajectory*> ptrs;
  for (const TTrajectory& t : paths) ptrs.push_back(&t);
  return SerializeTrajectories(ptrs);
}

bool LoadBytes(TTrajectoryStore& store, const std::string& bytes) {
  return store.LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "test");
}

void PutU32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

class TrajectoryFileTest : public TestFolders {};

}  // namespace

TEST_F(TrajectoryFileTest, LayoutIsCountThenRecordsOf24PlusPointBytes) {
  TTrajectory t = MakePath("ab", {{1, -2}}, 0.0f);
  t.mPoints[0].scale = 2.0f;
  std::string bytes = Serialize({t});
  ASSERT_EQ(bytes.size(), 4u + 24u + 28u);
  const unsigned char expectedHead[] = {1, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', 0};
  EXPECT_EQ(0, std::memcmp(bytes.data(), expectedHead, sizeof expectedHead));
  // x = 1, y = -2, scale = 2.0f (0x40000000)
  const unsigned char expectedPoint[] = {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x40};
  EXPECT_EQ(0, std::memcmp(bytes.data() + 28, expectedPoint, sizeof expectedPoint));

  // One trajectory of two points is an 84-byte file.
  EXPECT_EQ(Serialize({MakePath("x", {{0, 0}, {1, 1}}, 1.0f)}).size(), 84u);
}

TEST_F(TrajectoryFileTest, LoadsRecordsAndSumsAllButTheLastLength) {
  TTrajectory a = MakePath("first", {{0, 0}, {10, 0}, {20, 0}}, 10.0f);
  TTrajectory b = MakePath("single", {{5, 5}}, 7.0f);
  WriteText("assets/paths.dat", Serialize({a, b}));

  TTrajectoryStore store;
  ASSERT_TRUE(store.Load("paths.dat"));
  ASSERT_EQ(store.GetCount(), 2u);
  EXPECT_EQ(store.Get(0)->mName, "first");
  EXPECT_EQ(store.Get(0)->mCount, 3u);
  EXPECT_FLOAT_EQ(store.Get(0)->mLength, 20.0f);
  EXPECT_EQ(store.Get(0)->mPoints[2].x, 20);
  EXPECT_FLOAT_EQ(store.Get(1)->mLength, 0.0f);  // a single point has no segment
  EXPECT_EQ(store.Get(2), nullptr);
}

TEST_F(TrajectoryFileTest, EmptyFileOfZeroTrajectoriesLoads) {
  TTrajectoryStore store;
  EXPECT_TRUE(LoadBytes(store, std::string(4, '\0')));
  EXPECT_EQ(store.GetCount(), 0u);
}

TEST_F(TrajectoryFileTest, MissingFileGivesFalseAndLeavesTheStore) {
  TTrajectoryStore store;
  store.Add(MakePath("kept", {{0, 0}}, 0.0f));
  EXPECT_FALSE(store.Load("nothere.dat"));
  EXPECT_EQ(store.GetCount(), 1u);
}

TEST_F(TrajectoryFileTest, NameFieldRules) {
  std::string name19 = "abcdefghijklmnopqrs";
  ASSERT_EQ(name19.size(), 19u);
  std::string bytes = Serialize({MakePath(name19, {{0, 0}}, 0.0f), MakePath("A", {{0, 0}}, 0.0f)});
  // Second record: "A\0BC" reads as "A".
  size_t second = 4 + 24 + 28;
  bytes[second + 4 + 2] = 'B';
  bytes[second + 4 + 3] = 'C';
  TTrajectoryStore store;
  ASSERT_TRUE(LoadBytes(store, bytes));
  EXPECT_EQ(store.Get(0)->mName, name19);
  EXPECT_EQ(store.Get(1)->mName, "A");

  // A name field without any NUL gives its 20 bytes.
  std::string full = Serialize({MakePath("", {{0, 0}}, 0.0f)});
  for (size_t i = 0; i < 20; ++i) full[8 + i] = 'z';
  ASSERT_TRUE(LoadBytes(store, full));
  EXPECT_EQ(store.Get(0)->mName, std::string(20, 'z'));
}

TEST_F(TrajectoryFileTest, DamagedTrajectoryFileIsRefusedAndLeavesStoreEmpty) {
  std::string good = Serialize({MakePath("a", {{0, 0}, {3, 4}}, 5.0f), MakePath("b", {{1, 1}}, 0.0f)});
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"no count", std::string(3, '\0')});
  cases.push_back({"cut inside a point", good.substr(0, good.size() - 1)});
  cases.push_back({"cut inside a header", good.substr(0, 4 + 24 + 56 + 10)});
  std::string hugeCount = good;
  PutU32(hugeCount, 0, 0xFFFFFFFFu);
  cases.push_back({"count past the end", hugeCount});
  std::string hugePoints = good;
  PutU32(hugePoints, 4, 0x10000000u);
  cases.push_back({"point count past the end", hugePoints});
  std::string wrapPoints = good;
  PutU32(wrapPoints, 4, 0x92492493u);  // n * 28 wraps to a small 32-bit number
  cases.push_back({"point count that wraps", wrapPoints});

  for (const Case& c : cases) {
    TTrajectoryStore store;
    store.Add(MakePath("old", {{0, 0}}, 0.0f));
    EXPECT_FALSE(LoadBytes(store, c.bytes)) << c.what;
    EXPECT_EQ(store.GetCount(), 0u) << c.what;
  }
}

// A record without points is logged and keeps its place as an empty path: the records after
// it keep the indexes the file gives them.
TEST_F(TrajectoryFileTest, RecordWithZeroPointsKeepsItsPlaceAsAnEmptyPath) {
  std::string bytes = Serialize({MakePath("a", {{0, 0}, {3, 4}}, 5.0f)});
  std::string empty(4 + 20, '\0');
  std::memcpy(&empty[4], "none", 4);
  PutU32(bytes, 0, 2);
  bytes = bytes.substr(0, 4) + empty + bytes.substr(4);
  WriteText("assets/paths.dat", bytes);
  TTrajectoryStore store;
  ASSERT_TRUE(store.Load("paths.dat"));
  ASSERT_EQ(store.GetCount(), 2u);
  EXPECT_EQ(store.Get(0)->mName, "none");
  EXPECT_TRUE(store.Get(0)->mPoints.empty());
  EXPECT_EQ(store.Get(0)->mCount, 0u);
  EXPECT_FLOAT_EQ(store.Get(0)->mLength, 0.0f);
  EXPECT_EQ(store.Get(1)->mName, "a");
  EXPECT_FLOAT_EQ(store.Get(1)->mLength, 5.0f);
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("trajectory none has no points, skipped"),
            std::string::npos);
}

TEST(TrajectoryStoreTest, FindMatchesWholeNameWithCaseAndFirstWins) {
  TTrajectoryStore& global = GetTrajectoryStore();
  global.Clear();
  EXPECT_EQ(FindTrajectory("swoop"), nullptr);
  TTrajectory* first = global.Add(MakePath("swoop", {{0, 0}}, 0.0f));
  global.Add(MakePath("swoop", {{1, 1}}, 0.0f));
  global.Add(MakePath("swoopy", {{2, 2}}, 0.0f));
  EXPECT_EQ(FindTrajectory("swoop"), first);
  EXPECT_EQ(FindTrajectory("swoo"), nullptr);
  EXPECT_EQ(FindTrajectory("Swoop"), nullptr);
  global.Clear();
}

// Find answers what a walk of the store in order answers, through a file load with repeated
// and empty names (an empty name field too), paths added after it, and a store cleared and
// filled again.
TEST_F(TrajectoryFileTest, FindAnswersTheFirstPathOfTheNameInStoreOrder) {
  auto walk = [](const TTrajectoryStore& store, const std::string& name) -> TTrajectory* {
    for (uint32_t i = 0; i < store.GetCount(); ++i)
      if (store.Get(i)->mName == name) return store.Get(i);
    return nullptr;
  };
  const std::vector<std::string> names = {"hop", "", "swoop", "hop", "", "swoop", "Hop", "hop "};
  std::vector<TTrajectory> paths;
  for (size_t i = 0; i < names.size(); ++i) paths.push_back(MakePath(names[i], {{int(i), 0}}, 0.0f));
  TTrajectoryStore store;
  ASSERT_TRUE(LoadBytes(store, Serialize(paths)));
  struct Case {
    const char* name;
    uint32_t index;  // of the expected path in the store; ~0u: none
  };
  const Case loaded[] = {{"hop", 0}, {"", 1}, {"swoop", 2}, {"Hop", 6}, {"hop ", 7}, {"ho", ~0u}, {"hops", ~0u}};
  for (const Case& c : loaded) {
    EXPECT_EQ(store.Find(c.name), store.Get(c.index)) << '"' << c.name << '"';
    EXPECT_EQ(store.Find(c.name), walk(store, c.name)) << '"' << c.name << '"';
  }
  // Paths added later answer only for names nothing before them has.
  TTrajectory* arc = MakeArcTrajectory(store, 0, 0, 10, 0, 2.0f);  // unnamed
  store.Add(MakePath("hop", {{50, 50}}, 0.0f));
  TTrajectory* late = store.Add(MakePath("late", {{60, 60}}, 0.0f));
  store.Add(MakePath("late", {{70, 70}}, 0.0f));
  EXPECT_NE(arc, nullptr);
  EXPECT_EQ(store.Find(""), store.Get(1));
  EXPECT_EQ(store.Find("hop"), store.Get(0));
  EXPECT_EQ(store.Find("late"), late);
  for (const char* name : {"hop", "", "swoop", "Hop", "late", "absent"})
    EXPECT_EQ(store.Find(name), walk(store, name)) << '"' << name << '"';

  // A damaged file empties the store: nothing is found in it, and what is added afterwards is.
  std::string bytes = Serialize(paths);
  PutU32(bytes, 0, 1000);
  EXPECT_FALSE(LoadBytes(store, bytes));
  EXPECT_EQ(store.Find("hop"), nullptr);
  EXPECT_EQ(store.Find(""), nullptr);
  TTrajectory* again = MakeArcTrajectory(store, 0, 0, 10, 0, 2.0f);
  EXPECT_EQ(store.Find(""), again);
  store.Clear();
  EXPECT_EQ(store.Find(""), nullptr);
  EXPECT_EQ(store.Find("swoop"), nullptr);
}

// A lookup costs the same however many paths the store holds: 400,000 lookups of the last 200
// names in a store of 20,000 paths cost about what as many cost in a store of those 200 alone (a
// walk compares a hundred times as many names in the large store, eight thousand million).
// Both look up the same number of names, so both keep as much of their store at hand.
TEST(TrajectoryStoreTest, FindCostDoesNotGrowWithTheStore) {
  const int kLookups = 400000, kAsked = 200;
  TTrajectoryStore stores[2];
  std::vector<std::string> names[2];
  for (int large = 0; large < 2; ++large) {
    for (int i = 0, paths = large ? 20000 : kAsked; i < paths; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "path%06d", i);
      names[large].push_back(name);
      stores[large].Add(MakePath(name, {{i, i}}, 0.0f));
    }
  }
  double cost[2] = {0, 0};
  bool right = true;
  // Each store twice, alternately: the cheaper of each.
  for (int round = 0; round < 4; ++round) {
    const int large = round % 2 == 0 ? 1 : 0;
    const TTrajectoryStore& store = stores[large];
    const int first = static_cast<int>(names[large].size()) - kAsked;
    const double start = memorylimit::ThreadCpuSeconds();
    for (int k = 0; k < kLookups; ++k) {
      const int i = first + k % kAsked;
      right = right && store.Find(names[large][size_t(i)]) == store.Get(uint32_t(i));
    }
    const double spent = memorylimit::ThreadCpuSeconds() - start;
    double& least = cost[large];
    least = round < 2 ? spent : std::min(least, spent);
  }
  EXPECT_TRUE(right);
  EXPECT_EQ(stores[1].Find("path"), nullptr);
  // Three times: far above what a busy machine adds to either side, far below the walks.
  EXPECT_LT(cost[1], cost[0] * 3) << "20,000 paths " << cost[1] << " s, 200 paths " << cost[0] << " s";
}

TEST(TrajectoryStoreTest, AddressesStayValidWhileTheStoreGrows) {
  TTrajectoryStore store;
  TTrajectory* arc = MakeArcTrajectory(store, 0, 0, 100, 0, 10.0f);
  for (int i = 0; i < 100; ++i) store.Add(MakePath("n", {{i, i}}, 0.0f));
  EXPECT_EQ(store.Get(0), arc);
  EXPECT_EQ(arc->mPoints.size(), 5u);
}

TEST(TrajectoryTest, PlaceAtMovesTheBoundingBoxCorner) {
  TTrajectory t = MakePath("", {{10, 20}, {30, 5}}, 0.0f);
  t.PlaceAt(100, 50);
  EXPECT_EQ(t.mPoints[0].x, 100);
  EXPECT_EQ(t.mPoints[0].y, 65);
  EXPECT_EQ(t.mPoints[1].x, 120);
  EXPECT_EQ(t.mPoints[1].y, 50);
}

TEST(TrajectoryTest, SplineOfEvenValuesIsStraight) {
  const int32_t values[] = {0, 10, 20};
  std::vector<TCubic> c = CalcNaturalCubic(2, values);
  ASSERT_EQ(c.size(), 2u);
  for (const TCubic& s : c) {
    EXPECT_NEAR(s.b, 10.0f, 1e-5);
    EXPECT_NEAR(s.c, 0.0f, 1e-5);
    EXPECT_NEAR(s.d, 0.0f, 1e-5);
  }
  EXPECT_FLOAT_EQ(c[1].a, 10.0f);
  // The spline passes through every value.
  const int32_t bumpy[] = {0, 40, -10, 25};
  std::vector<TCubic> b = CalcNaturalCubic(3, bumpy);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b[i].Eval(0.0f), bumpy[i], 1e-4);
    EXPECT_NEAR(b[i].Eval(1.0f), bumpy[i + 1], 1e-3);
  }
}

TEST(TrajectoryTest, SplineOfFewerThanTwoValuesIsEmpty) {
  const int32_t one[] = {7};
  EXPECT_TRUE(CalcNaturalCubic(0, one).empty());
  EXPECT_TRUE(CalcNaturalCubic(-1, one).empty());
  TTrajectory t = MakePath("", {{3, 3}}, 9.0f);
  t.ComputeSegmentLengths();
  t.ComputeLength();
  EXPECT_FLOAT_EQ(t.mPoints[0].length, 0.0f);
  EXPECT_FLOAT_EQ(t.mLength, 0.0f);
}

TEST(TrajectoryTest, LineTrajectoryMidpointAndLengths) {
  std::unique_ptr<TTrajectory> straight = MakeLineTrajectory(0, 0, 100, 0, 0.0f);
  ASSERT_EQ(straight->mPoints.size(), 3u);
  EXPECT_EQ(straight->mCount, 3u);
  EXPECT_EQ(straight->mPoints[1].x, 50);
  EXPECT_EQ(straight->mPoints[1].y, 0);
  EXPECT_NEAR(straight->mPoints[0].length, 50.0f, 0.1f);
  EXPECT_NEAR(straight->mPoints[1].length, 50.0f, 0.1f);
  EXPECT_FLOAT_EQ(straight->mPoints[2].length, 0.0f);
  EXPECT_NEAR(straight->mLength, 100.0f, 0.2f);

  std::unique_ptr<TTrajectory> bent = MakeLineTrajectory(0, 0, 100, 0, 20.0f);
  EXPECT_EQ(bent->mPoints[1].x, 50);
  EXPECT_EQ(bent->mPoints[1].y, 20);
  EXPECT_GT(bent->mLength, 100.0f);

  // Coinciding ends have no direction: the middle point is the ends' point.
  std::unique_ptr<TTrajectory> dot = MakeLineTrajectory(5, 5, 5, 5, 30.0f);
  EXPECT_EQ(dot->mPoints[1].x, 5);
  EXPECT_EQ(dot->mPoints[1].y, 5);
  EXPECT_FLOAT_EQ(dot->mLength, 0.0f);
}

TEST(TrajectoryTest, ArcTrajectoryIsAClosedLoopInTheStore) {
  TTrajectoryStore store;
  TTrajectory* arc = MakeArcTrajectory(store, 0, 0, 100, 0, 20.0f);
  ASSERT_EQ(store.GetCount(), 1u);
  ASSERT_EQ(arc->mPoints.size(), 5u);
  const int expected[5][2] = {{0, 0}, {50, 20}, {100, 0}, {50, -20}, {0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(arc->mPoints[i].x, expected[i][0]) << i;
    EXPECT_EQ(arc->mPoints[i].y, expected[i][1]) << i;
  }
  EXPECT_GT(arc->mLength, 200.0f);
}

// A middle point that the bend carries past the int32 range is held at the range's end.
TEST(TrajectoryTest, MadeMiddlePointsPastTheIntegerRangeAreHeldAtItsEnds) {
  // From (0, 0) down to (0, 2147483647) the normal points to -x.
  std::unique_ptr<TTrajectory> line = MakeLineTrajectory(0, 0, 0, 2147483647, -2147483648.0f);
  ASSERT_EQ(line->mPoints.size(), 3u);
  EXPECT_EQ(line->mPoints[1].x, 2147483647);
  EXPECT_EQ(line->mPoints[1].y, 1073741824);  // the midpoint, as a float holds it
  TTrajectoryStore store;
  TTrajectory* arc = MakeArcTrajectory(store, 100, 100, 100, 300, 2147483647.0f);
  ASSERT_EQ(arc->mPoints.size(), 5u);
  EXPECT_EQ(arc->mPoints[1].x, -2147483520);  // 100 - 2147483647 to the nearest float
  EXPECT_EQ(arc->mPoints[3].x, 2147483647);
  EXPECT_EQ(arc->mPoints[1].y, 200);
  EXPECT_EQ(arc->mPoints[3].y, 200);
}

TEST_F(TrajectoryFileTest, CheckedArrayLogsAndGivesFirstElementOutOfRange) {
  TCheckedArray<float> a(3);
  a[0] = 4.0f;
  EXPECT_FLOAT_EQ(a[5], 4.0f);
  EXPECT_FLOAT_EQ(a[-1], 4.0f);
  TCheckedArray<float> empty(0);
  EXPECT_EQ(empty.Size(), 0);
  EXPECT_FLOAT_EQ(empty[0], 0.0f);
}

TEST_F(TrajectoryFileTest, SampleFileLoadsWithSplineLengths) {
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  TTrajectoryStore store;
  WriteText("assets/trajectories.dat", ReadFileBytes(std::string(source) + "/assets/trajectories.dat"));
  ASSERT_TRUE(store.Load("trajectories.dat"));
  for (const char* name : {"swoop", "wave", "loop", "fall", "hop"}) {
    TTrajectory* t = store.Find(name);
    ASSERT_NE(t, nullptr) << name;
    TTrajectory recomputed = *t;
    recomputed.ComputeSegmentLengths();
    for (size_t i = 0; i < t->mPoints.size(); ++i)
      EXPECT_FLOAT_EQ(t->mPoints[i].length, recomputed.mPoints[i].length) << name << " " << i;
    EXPECT_GT(t->mLength, 0.0f) << name;
  }
}

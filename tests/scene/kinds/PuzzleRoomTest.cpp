// The puzzle kinds in rooms, solved by pointer input through the room runner: what a click
// does in each state, the timings of the moves, the after-event notices, the sounds, the lock
// state, and the rooms' state written and read back.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <queue>
#include <unordered_map>

#include "app/Random.h"
#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/kinds/TBallDropObjects.h"
#include "scene/kinds/TCaseLockObjects.h"
#include "scene/kinds/TLabyrinthObject.h"
#include "scene/kinds/TPushButtonObjects.h"
#include "scene/kinds/TSpinnerObjects.h"
#include "scene/kinds/TTagObject.h"

namespace {

const TestRgba kRed{255, 0, 0, 255};
const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};
const TestRgba kBlack{0, 0, 0, 255};
const TestRgba kWhite{255, 255, 255, 255};

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class PuzzleRoomTest : public RoomTest {
 protected:
  std::string Room(const std::string& objects) {
    return "<room><Common name=\"hall\" folder=\"textures/\" StopPrevMusic=\"0\"/><Objects>" + objects +
           "</Objects></room>";
  }
  template <typename T>
  T* Find(const std::string& id) {
    return dynamic_cast<T*>(mRunner->GetRoom()->FindObject(id));
  }
  int Count(const std::string& line) const {
    std::vector<std::string> lines = Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // Saves, loads what was saved and saves again: both files must be equal.
  void ExpectRoundTrip(const std::string& what) {
    std::string a = (mWork / "a.bin").string(), b = (mWork / "b.bin").string();
    ASSERT_EQ(Run("save " + a + "\nload " + a + "\nsave " + b), 0) << mError;
    EXPECT_TRUE(HasLine("state loaded ok")) << what;
    std::vector<char> first = ReadFile(a), second = ReadFile(b);
    EXPECT_FALSE(first.empty()) << what;
    EXPECT_EQ(first, second) << what;
  }
  // A picture of horizontal bands of the colours, each `band` pixels high and w wide.
  void WriteRows(const std::string& name, int w, int band, const std::vector<TestRgba>& colours) {
    std::string path = (mWork / "assets" / name).string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = MakeRgbaSurface(w, band * static_cast<int>(colours.size()), kBlack);
    for (size_t i = 0; i < colours.size(); ++i)
      for (int y = 0; y < band; ++y)
        for (int x = 0; x < w; ++x) PutRgba(s, x, static_cast<int>(i) * band + y, colours[i]);
    ASSERT_TRUE(SaveSurfacePng(s, path));
    SDL_FreeSurface(s);
  }
  void Dump() const {
    for (const std::string& line : Lines()) std::printf("%s\n", line.c_str());
  }
};

// ---------------------------------------------------------------------------------------------
// Sliding tiles

namespace {

// A weighted A* over boards packed 4 bits a cell: not the shortest solution, but found
// quickly. Answers the cells to click, in order (each holds the tile that slides into the
// empty cell).
std::vector<int> SolveTiles(const int32_t start[16]) {
  auto pack = [](const int* v) {
    uint64_t key = 0;
    for (int i = 0; i < 16; ++i) key |= static_cast<uint64_t>(v[i]) << (4 * i);
    return key;
  };
  auto unpack = [](uint64_t key, int* v) {
    for (int i = 0; i < 16; ++i) v[i] = static_cast<int>((key >> (4 * i)) & 15);
  };
  auto estimate = [](const int* v) {
    int h = 0;
    for (int i = 0; i < 16; ++i)
      if (v[i] != 0) h += std::abs(i / 4 - (v[i] - 1) / 4) + std::abs(i % 4 - (v[i] - 1) % 4);
    return h;
  };
  int board[16];
  for (int i = 0; i < 16; ++i) board[i] = start[i];
  int goalBoard[16];
  for (int i = 0; i < 15; ++i) goalBoard[i] = i + 1;
  goalBoard[15] = 0;
  const uint64_t goal = pack(goalBoard);
  struct TNode {
    uint64_t mParent;
    int mClicked;
    int mCost;
  };
  std::unordered_map<uint64_t, TNode> seen;
  using TEntry = std::pair<int, uint64_t>;
  std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
  uint64_t first = pack(board);
  seen[first] = TNode{first, -1, 0};
  open.push({4 * estimate(board), first});
  while (!open.empty() && seen.size() < 4000000) {
    uint64_t key = open.top().second;
    open.pop();
    if (key == goal) break;
    int v[16];
    unpack(key, v);
    int blank = static_cast<int>(std::find(v, v + 16, 0) - v);
    int cost = seen[key].mCost;
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : steps) {
      int r = blank / 4 + s[0], c = blank % 4 + s[1];
      if (r < 0 || r > 3 || c < 0 || c > 3) continue;
      int cell = r * 4 + c;
      std::swap(v[blank], v[cell]);
      uint64_t next = pack(v);
      auto found = seen.find(next);
      if (found == seen.end() || found->second.mCost > cost + 1) {
        seen[next] = TNode{key, cell, cost + 1};
        open.push({cost + 1 + 4 * estimate(v), next});
      }
      std::swap(v[blank], v[cell]);
    }
  }
  std::vector<int> clicks;
  if (!seen.count(goal)) return clicks;
  for (uint64_t key = goal; key != first; key = seen[key].mParent) clicks.push_back(seen[key].mClicked);
  std::reverse(clicks.begin(), clicks.end());
  return clicks;
}

int CellX(int cell) { return 200 + 50 * (cell % 4); }
int CellY(int cell) { return 200 + 50 * (cell / 4); }

}  // namespace

class TagRoomTest : public PuzzleRoomTest {
 protected:
  void SetUp() override {
    PuzzleRoomTest::SetUp();
    for (int t = 1; t <= 15; ++t)
      WriteSolidImage("tiles/t" + std::to_string(t) + ".png", 40, 40,
                      {static_cast<uint8_t>(t * 16), static_cast<uint8_t>(255 - t * 16), 100, 255});
    WriteSolidImage("textures/key.png", 40, 40, kWhite);
    WriteSolidImage("textures/door.png", 40, 40, kGreen);
  }
  std::string TagRoom(const std::string& extraKeys = std::string()) {
    std::string tag =
        "<object type=\"tag_object\" id=\"tag\" locked=\"1\" move_sound=\"tick\" vae=\"door\" " + extraKeys +
        ">";
    for (int k = 0; k < 16; ++k)
      tag += "<pos x=\"" + std::to_string(CellX(k)) + "\" y=\"" + std::to_string(CellY(k)) + "\"/>";
    for (int t = 1; t <= 15; ++t)
      tag += "<image val=\"" + std::to_string(t) + "\" filename=\"tiles/t" + std::to_string(t) + "\"/>";
    tag += "<image val=\"0\"/></object>";
    return Room(tag +
                R"(<object id="key" name="key" x="500" y="200" uac="tag"/>
                   <object id="door" name="door" x="500" y="300" visible="0"/>)");
  }
  std::vector<int32_t> Board() {
    TTagObject* tag = Find<TTagObject>("tag");
    std::vector<int32_t> values;
    for (const TTagCell& cell : tag->mCells) values.push_back(cell.mValue);
    return values;
  }
};

TEST_F(TagRoomTest, ShuffledBoardIsSolvedByClicksAfterTheWithheldTileIsEarned) {
  ASSERT_EQ(Load(TagRoom()), 0);
  TTagObject* tag = Find<TTagObject>("tag");
  ASSERT_NE(tag, nullptr);
  std::vector<int32_t> board = Board();
  EXPECT_EQ(board[3], 13);
  EXPECT_EQ(board[15], 0);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(Pixel(CellX(3), CellY(3)), kBlack);  // the withheld tile is hidden
  EXPECT_FALSE(Pixel(CellX(0), CellY(0)) == kBlack);

  // Locked: a click on the tile next to the empty cell moves nothing.
  ASSERT_EQ(Run("click " + std::to_string(CellX(14)) + " " + std::to_string(CellY(14)) + "\nwait 0.2"), 0);
  EXPECT_EQ(Board(), board);
  EXPECT_EQ(Count("sound sound tick"), 0);

  // The key unlocks the puzzle and the withheld tile shows.
  ASSERT_EQ(Run("click 510 210\nwait 0.1"), 0);
  EXPECT_TRUE(HasLine("notice unlock hall.tag"));
  EXPECT_FALSE(tag->IsLocked());
  EXPECT_FALSE(Pixel(CellX(3), CellY(3)) == kBlack);

  // A tile with no empty neighbour: "wrong", nothing moves.
  ASSERT_EQ(Run("click " + std::to_string(CellX(0)) + " " + std::to_string(CellY(0)) + "\nwait 0.2"), 0);
  EXPECT_EQ(Count("sound sound wrong"), 1);
  EXPECT_EQ(Board(), board);

  std::vector<int> clicks = SolveTiles(board.data());
  ASSERT_FALSE(clicks.empty());
  std::string script;
  for (int cell : clicks)
    script += "click " + std::to_string(CellX(cell)) + " " + std::to_string(CellY(cell)) + "\nwait 0.1\n";
  ASSERT_EQ(Run(script), 0) << mError;
  for (int k = 0; k < 15; ++k) EXPECT_EQ(Board()[k], k + 1);
  EXPECT_EQ(Count("sound sound tick"), static_cast<int>(clicks.size()));
  EXPECT_EQ(Count("sound sound onwin"), 1);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  EXPECT_EQ(Count("sound sound wrong"), 1);
  // Every tile is drawn in its home cell.
  for (int k = 0; k < 15; ++k)
    EXPECT_EQ(Pixel(CellX(k), CellY(k)), (TestRgba{static_cast<uint8_t>((k + 1) * 16),
                                                   static_cast<uint8_t>(255 - (k + 1) * 16), 100, 255}))
        << k;
}

// ---------------------------------------------------------------------------------------------
// Labyrinth

class LabyrinthRoomTest : public PuzzleRoomTest {
 protected:
  void SetUp() override {
    PuzzleRoomTest::SetUp();
    WriteSolidImage("textures/ball.png", 20, 20, kRed);
  }
  // 4 x 4 cells of 40 from (100, 100); walls marked 1; start top-left, goal bottom-right.
  std::string LabyrinthRoom(const std::string& ballId = "ball") {
    return Room(R"(<object type="labyrinth_object" id="maze" x="100" y="100" rows="4" cols="4" ballobj=")" +
                ballId +
                R"(" vae="door">
        <rect width="40" height="40"/>
        <map_desc start_i="0" start_j="0" end_i="3" end_j="3">
          <map row="0 0 0 1"/>
          <map row="1 1  0 1"/>
          <map row="0 0 0 0"/>
          <map row="0 1 1 0"/>
        </map_desc>
        <object id="ball" name="ball" drawtype="1" moveable="1" x="0" y="0"/>
      </object>)");
  }
  static std::string ClickCell(int row, int col) {
    return "click " + std::to_string(100 + 40 * col + 20) + " " + std::to_string(100 + 40 * row + 20) + "\n";
  }
};

TEST_F(LabyrinthRoomTest, BallRollsAlongFreeLinesToTheGoal) {
  ASSERT_EQ(Load(LabyrinthRoom()), 0);
  TLabyrinthObject* maze = Find<TLabyrinthObject>("maze");
  ASSERT_NE(maze, nullptr);
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(Pixel(120, 120), kRed);  // on the start cell's centre

  // Blocked: a wall below, a wall at the row's end, a cell off the lines, the ball's own cell.
  ASSERT_EQ(Run(ClickCell(1, 0) + ClickCell(0, 3) + ClickCell(3, 3) + ClickCell(0, 0) + "wait 0.3"), 0);
  EXPECT_EQ(Count("sound sound need_tool"), 4);
  EXPECT_EQ(Count("sound sound move"), 0);
  EXPECT_EQ(Pixel(120, 120), kRed);
  EXPECT_EQ(maze->GetHintText(TObjectMouseEvent()), "");  // no "hint" list
  EXPECT_TRUE(maze->mNeedTool);

  // A right click moves nothing.
  ASSERT_EQ(Run("rclick 200 120\nwait 0.3"), 0);
  EXPECT_EQ(Pixel(120, 120), kRed);

  // Two cells right: 0.2 s, in a straight line.
  ASSERT_EQ(Run(ClickCell(0, 2) + "wait 0.1"), 0);
  EXPECT_EQ(Count("sound sound move"), 1);
  EXPECT_FALSE(maze->mNeedTool);
  EXPECT_EQ(Pixel(160, 120), kRed);
  EXPECT_EQ(Pixel(200, 120), kBlack);
  ASSERT_EQ(Run("wait 0.15"), 0);
  EXPECT_EQ(Pixel(200, 120), kRed);
  EXPECT_EQ(Pixel(160, 120), kBlack);

  ASSERT_EQ(Run(ClickCell(2, 2) + "wait 0.25\n" + ClickCell(2, 3) + "wait 0.15\n"), 0);
  EXPECT_FALSE(maze->IsDone());
  EXPECT_EQ(Count("notice show hall.door"), 0);
  ASSERT_EQ(Run(ClickCell(3, 3) + "wait 0.05"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 0);  // still rolling
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  EXPECT_TRUE(maze->IsDone());
  EXPECT_EQ(Pixel(240, 240), kRed);
  EXPECT_EQ(Count("sound sound move"), 4);

  // Leaving and coming back reaches the goal again.
  ASSERT_EQ(Run(ClickCell(2, 3) + "wait 0.2\n" + ClickCell(3, 3) + "wait 0.2"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 2);
}

TEST_F(LabyrinthRoomTest, RoomSavedMidRollReadsBackByteForByte) {
  ASSERT_EQ(Load(LabyrinthRoom()), 0);
  ASSERT_EQ(Run(ClickCell(0, 2) + "wait 0.1"), 0);
  ExpectRoundTrip("labyrinth mid-roll");
  ASSERT_EQ(Run("wait 0.2"), 0);
  EXPECT_EQ(Pixel(200, 120), kRed);  // the roll went on
}

TEST_F(LabyrinthRoomTest, BalllessLabyrinthRollsNothing) {
  ASSERT_EQ(Load(LabyrinthRoom("nosuchball")), 0);
  ASSERT_EQ(Run(ClickCell(0, 2) + "wait 0.3"), 0);
  EXPECT_EQ(Count("sound sound move"), 0);
  EXPECT_EQ(Count("sound sound need_tool"), 0);
}

TEST_F(LabyrinthRoomTest, LockedLabyrinthRollsNothing) {
  ASSERT_EQ(Load(LabyrinthRoom()), 0);
  Find<TObject>("maze")->Lock();
  ASSERT_EQ(Run(ClickCell(0, 2) + "wait 0.3"), 0);

  EXPECT_EQ(Count("sound sound move"), 0);
  EXPECT_EQ(Pixel(120, 120), kRed);
}

// ---------------------------------------------------------------------------------------------
// Combination lock

class CaseLockRoomTest : public PuzzleRoomTest {
 protected:
  void SetUp() override {
    PuzzleRoomTest::SetUp();
    WriteRows("textures/strip.png", 40, 40, {kRed, kGreen, kBlue});
  }
  static std::string Wheel(const std::string& id, int x) {
    std::string xs = std::to_string(x);
    return R"(<object type="slide_rotator" id=")" + id + R"(" x=")" + xs +
           R"(" y="100" w="40" h="40" checkonlybounds="1" num_of_images="3" vis_rect="0.0.40.40" rtime="0.15">
                <img filename="strip" x=")" +
           xs + R"(" y="100"/></object>)";
  }
  std::string LockRoom(const std::string& delay = "0.5") {
    return Room(R"(<object type="case_lock" id="lock" combination="2,1" delay=")" + delay +
                R"(" vae="door;door2">)" + Wheel("w1", 100) + Wheel("w2", 200) + "</object>");
  }
};

TEST_F(CaseLockRoomTest, CombinationOpensTheLockThenTheDelayedList) {
  ASSERT_EQ(Load(LockRoom()), 0);
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(Pixel(120, 120), kRed);
  EXPECT_EQ(Pixel(220, 120), kRed);
  EXPECT_EQ(Pixel(120, 150), kBlack);  // one picture shows through the window

  ASSERT_EQ(Run("click 120 120\nwait 0.05"), 0);
  TSlideImageRotator* w1 = Find<TSlideImageRotator>("w1");
  EXPECT_EQ(w1->mVisRect[1], 13);                 // a third of the way after 0.05 s of 0.15
  ASSERT_EQ(Run("click 120 120\nwait 0.15"), 0);  // during the roll: no second roll
  EXPECT_EQ(w1->mCurImage, 1);
  EXPECT_EQ(Pixel(120, 120), kGreen);
  ASSERT_EQ(Run("click 120 120\nwait 0.2"), 0);
  EXPECT_EQ(Pixel(120, 120), kBlue);
  EXPECT_EQ(Count("notice show hall.door"), 0);
  ASSERT_EQ(Run("click 220 120\nwait 0.1"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 0);  // still rolling
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(Pixel(220, 120), kGreen);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  EXPECT_EQ(Count("notice show hall.door2"), 0);
  ASSERT_EQ(Run("wait 0.5"), 0);
  EXPECT_EQ(Count("notice show hall.door2"), 1);

  // Past the last picture the strip rolls back to the first, three times faster per picture.
  ASSERT_EQ(Run("click 120 120\nwait 0.1"), 0);
  EXPECT_EQ(w1->mCurImage, 0);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(w1->mVisRect[1], 0);
  EXPECT_EQ(Pixel(120, 120), kRed);
  EXPECT_EQ(Count("notice show hall.door"), 1);
}

TEST_F(CaseLockRoomTest, LockingLocksTheWheelsAndNoDelayMeansNoSecondList) {
  ASSERT_EQ(Load(LockRoom("0")), 0);
  ASSERT_EQ(Run("click 120 120\nwait 0.2\nclick 120 120\nwait 0.2\nclick 220 120\nwait 2"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  EXPECT_EQ(Count("notice show hall.door2"), 0);
  TObject* lock = Find<TObject>("lock");
  lock->Lock();
  EXPECT_TRUE(Find<TObject>("w1")->IsLocked());
  ASSERT_EQ(Run("click 220 120\nwait 0.2"), 0);
  EXPECT_EQ(Pixel(220, 120), kGreen);
  lock->Unlock();
  EXPECT_FALSE(Find<TObject>("w2")->IsLocked());
}

TEST_F(CaseLockRoomTest, WheelSavedMidRollResumesItsRoll) {
  ASSERT_EQ(Load(LockRoom()), 0);
  ASSERT_EQ(Run("click 120 120\nwait 0.05"), 0);
  ExpectRoundTrip("wheel mid-roll");
  ASSERT_EQ(Run("wait 0.15"), 0);
  EXPECT_EQ(Pixel(120, 120), kGreen);
  EXPECT_FALSE(Find<TSlideImageRotator>("w1")->mRotating);
}

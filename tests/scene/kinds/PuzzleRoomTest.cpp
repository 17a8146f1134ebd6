// The puzzle kinds in rooms, solved by pointer input through the room runner: what a click
// does in each state, the timings of the moves, the after-event notices, the sounds, the lock
// state, and the rooms' state written and read back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <queue>
#include <unordered_map>

#include "app/Random.h"
#include "scene/RoomTestSupport.h"
#include "support/MemoryLimit.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/kinds/TBallDropObjects.h"
#include "scene/kinds/TBallShooterObject.h"
#include "scene/kinds/TCaseLockObjects.h"
#include "scene/kinds/TFlexObjects.h"
#include "scene/kinds/TLabyrinthObject.h"
#include "scene/kinds/TPushButtonObjects.h"
#include "scene/kinds/TSliderObjects.h"
#include "scene/kinds/TSpinnerObjects.h"
#include "scene/kinds/TTagObject.h"
#include "scene/kinds/TWeightObjects.h"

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
  // The tiles' values in order (1 to 15 and the 0 without a list); a tile of value v shows
  // picture t1 .. t15 as v - 1 falls mod 15 (t(v) for 1 .. 15; a 0 has none).
  std::string TagRoom(const std::string& extraKeys = std::string(), std::vector<int> values = {}) {
    std::string tag =
        "<object type=\"tag_object\" id=\"tag\" locked=\"1\" move_sound=\"tick\" vae=\"door\" " + extraKeys +
        ">";
    for (int k = 0; k < 16; ++k)
      tag += "<pos x=\"" + std::to_string(CellX(k)) + "\" y=\"" + std::to_string(CellY(k)) + "\"/>";
    if (values.empty())
      for (int t = 0; t <= 15; ++t) values.push_back(t < 15 ? t + 1 : 0);
    for (int v : values)
      tag += "<image val=\"" + std::to_string(v) + "\"" +
             (v ? " filename=\"tiles/t" + std::to_string(((v - 1) % 15 + 15) % 15 + 1) + "\"" : "") + "/>";
    tag += "</object>";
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

// A list of repeated values is dealt and played like any: the withheld 13 top right, the empty
// cell last, every other tile a 2 (whose every order has an odd count, so its first shuffle is
// dealt); the tile beside the empty cell slides into it and the room reads its state back.
TEST_F(TagRoomTest, ATileListOfRepeatedValuesIsDealtAndPlayed) {
  std::vector<int> values = {13, 0};
  for (int i = 0; i < 14; ++i) values.push_back(2);
  ASSERT_EQ(Load(TagRoom("", values)), 0);
  std::vector<int32_t> dealt(16, 2);
  dealt[3] = 13;
  dealt[15] = 0;
  EXPECT_EQ(Board(), dealt);
  const TestRgba two{static_cast<uint8_t>(2 * 16), static_cast<uint8_t>(255 - 2 * 16), 100, 255};  // t2
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(Pixel(CellX(0), CellY(0)), two);
  EXPECT_EQ(Pixel(CellX(3), CellY(3)), kBlack);  // withheld
  EXPECT_EQ(Pixel(CellX(15), CellY(15)), kBlack);
  ASSERT_EQ(Run("click 510 210\nwait 0.1\nclick " + std::to_string(CellX(14)) + " " +
                std::to_string(CellY(14)) + "\nwait 0.2"),
            0)
      << mError;
  EXPECT_EQ(Count("sound sound tick"), 1);
  dealt[15] = 2;
  dealt[14] = 0;
  EXPECT_EQ(Board(), dealt);
  EXPECT_EQ(Pixel(CellX(15), CellY(15)), two);
  EXPECT_EQ(Pixel(CellX(14), CellY(14)), kBlack);
  EXPECT_FALSE(Pixel(CellX(3), CellY(3)) == kBlack);  // earned
  ExpectRoundTrip("repeated tiles");
  EXPECT_EQ(Board(), dealt);
}

TEST_F(TagRoomTest, SlidingTileTakesNoSecondClickAndIsReadBackWhereItStood) {
  ASSERT_EQ(Load(TagRoom()), 0);
  ASSERT_EQ(Run("click 510 210\nwait 0.05"), 0);
  std::vector<int32_t> board = Board();
  std::string click = "click " + std::to_string(CellX(14)) + " " + std::to_string(CellY(14)) + "\n";
  ASSERT_EQ(Run(click + click + "wait 0.04"), 0);  // the second click meets the tile on its way
  EXPECT_EQ(Count("sound sound tick"), 2);
  std::vector<int32_t> now = Board();
  EXPECT_EQ(now[15], board[14]);
  EXPECT_EQ(now[14], 0);
  ExpectRoundTrip("tile mid-slide");
  TTagObject* tag = Find<TTagObject>("tag");
  ASSERT_TRUE(tag->mCells[15].mImage);
  int x = static_cast<int>(tag->mCells[15].mImage->mX);
  EXPECT_GT(x, CellX(14));  // restored where it stood, between the cells
  EXPECT_LT(x, CellX(15));
  ASSERT_EQ(Run("wait 0.2"), 0);
  EXPECT_EQ(static_cast<int>(tag->mCells[15].mImage->mX), x);  // and it stays there
  EXPECT_EQ(Board(), now);
}

// A tile hidden by an activation stays hidden through a save and a load, in the same room and
// in a fresh one; the withheld tile, once earned, stays shown.
TEST_F(TagRoomTest, TileHiddenByAnActivationStaysHiddenAfterARestore) {
  const std::string room = TagRoom();
  ASSERT_EQ(Load(room), 0);
  ASSERT_EQ(Run("click 510 210\nwait 0.1"), 0) << mError;
  // The game hands a room's activations on to the object.
  Find<TTagObject>("tag")->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  const std::vector<int32_t> board = Board();
  auto shown = [this](int cell) { return !(Pixel(CellX(cell), CellY(cell)) == kBlack); };
  EXPECT_FALSE(shown(12));  // hidden by the activation
  EXPECT_TRUE(shown(3));    // earned by the unlock
  EXPECT_TRUE(shown(0));
  std::string saved = (mWork / "tag.bin").string();
  ASSERT_EQ(Run("save " + saved + "\nload " + saved + "\nwait 0.1"), 0) << mError;
  EXPECT_EQ(Board(), board);
  EXPECT_FALSE(shown(12));
  EXPECT_TRUE(shown(3));
  EXPECT_TRUE(shown(0));
  // A fresh room deals anew; the saved board comes back with the tile still hidden.
  mRunner.reset();
  mRunner = std::make_unique<TRoomRunner>();
  ASSERT_EQ(Load(room), 0);
  ASSERT_EQ(Run("load " + saved + "\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  EXPECT_EQ(Board(), board);
  EXPECT_FALSE(shown(12));
  EXPECT_TRUE(shown(3));
  for (int cell : {0, 5, 10, 14})
    if (board[static_cast<size_t>(cell)] != 0) {
      EXPECT_TRUE(shown(cell)) << cell;
    }
}

TEST_F(TagRoomTest, RightClicksAndTheEmptyCellMoveNothing) {
  ASSERT_EQ(Load(TagRoom()), 0);
  ASSERT_EQ(Run("click 510 210\nwait 0.05"), 0);
  std::vector<int32_t> board = Board();
  ASSERT_EQ(Run("rclick " + std::to_string(CellX(14)) + " " + std::to_string(CellY(14)) + "\nclick " +
                std::to_string(CellX(15)) + " " + std::to_string(CellY(15)) + "\nwait 0.2"),
            0);
  EXPECT_EQ(Board(), board);
  EXPECT_EQ(Count("sound sound tick"), 0);
  EXPECT_EQ(Count("sound sound wrong"), 0);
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

// A ball that starts on a wall leaves it like any other cell: only the cells it rolls over
// and onto must be free.
TEST_F(LabyrinthRoomTest, BallStartingOnAWallRollsOffIt) {
  std::string room = LabyrinthRoom();
  room.replace(room.find(R"(start_i="0")"), 11, R"(start_i="1")");  // row 1, column 0: a wall
  ASSERT_EQ(Load(room), 0);
  TLabyrinthObject* maze = Find<TLabyrinthObject>("maze");
  ASSERT_NE(maze, nullptr);
  ASSERT_TRUE(maze->IsWall(1, 0));
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(Pixel(120, 160), kRed);
  ASSERT_EQ(Run(ClickCell(1, 1) + ClickCell(2, 0) + "wait 0.2"), 0);  // a wall, then a free cell below
  EXPECT_EQ(Count("sound sound need_tool"), 1);
  EXPECT_EQ(Count("sound sound move"), 1);
  EXPECT_EQ(Pixel(120, 200), kRed);
  EXPECT_EQ(Pixel(120, 160), kBlack);
}

// Without "ballobj" the ball is the labyrinth's first child without an id.
TEST_F(LabyrinthRoomTest, UnnamedBallIsFoundByTheEmptyName) {
  std::string room = LabyrinthRoom();
  room.replace(room.find(R"( ballobj="ball")"), 15, "");
  room.replace(room.find(R"(id="ball" )"), 10, "");
  ASSERT_EQ(Load(room), 0);
  ASSERT_EQ(Run("wait 0.05\n" + ClickCell(0, 2) + "wait 0.25"), 0);
  EXPECT_EQ(Count("sound sound move"), 1);
  EXPECT_EQ(Pixel(200, 120), kRed);
  EXPECT_EQ(Pixel(120, 120), kBlack);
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

// A grid wider than any screen of whole cells keeps every cell it states: a row of 100 cells of
// 10 pixels rolls the ball to column 80.
TEST_F(LabyrinthRoomTest, EveryCellOfAHundredColumnsIsKept) {
  ASSERT_EQ(
      Load(Room(R"(<object type="labyrinth_object" id="maze" x="0" y="100" rows="1" cols="100" ballobj="ball"
                          vae="door">
        <rect width="10" height="10"/>
        <map_desc start_i="0" start_j="0" end_i="0" end_j="80"><map row="0"/></map_desc>
        <object id="ball" name="ball" drawtype="1" moveable="1" x="0" y="0"/>
      </object>)")),
      0);
  TLabyrinthObject* maze = Find<TLabyrinthObject>("maze");
  ASSERT_NE(maze, nullptr);
  EXPECT_EQ(maze->mCols, 100);
  ASSERT_EQ(Run("wait 0.05\nclick 805 105\nwait 8.1"), 0);
  EXPECT_EQ(Count("sound sound move"), 1);
  EXPECT_EQ(Count("sound sound need_tool"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 1);  // the goal at column 80
  EXPECT_EQ(Pixel(805, 105), kRed);
}

// What a labyrinth holds grows with its description, not with its sides: forty grids of a
// million cells each, a few kilobytes of room, load, play and save in little memory; so do the
// grids with a side of 0 and the other of two thousand million.
TEST_F(LabyrinthRoomTest, GridsOfAMillionCellsLoadAndPlayInLittleMemory) {
  std::string objects = R"(<object type="labyrinth_object" id="maze" x="100" y="100" rows="1000000" cols="1"
                              ballobj="ball" vae="door">
        <rect width="10" height="10"/>
        <map_desc start_i="0" start_j="0" end_i="5" end_j="0"><map row="0"/><map row="0"/><map row="0"/>
          <map row="0"/><map row="0"/><map row="0"/><map row="1"/></map_desc>
        <object id="ball" name="ball" drawtype="1" moveable="1" x="0" y="0"/>
      </object>
      <object type="labyrinth_object" id="flat" rows="0" cols="2000000000"><rect width="1" height="1"/>
        <map_desc/></object>
      <object type="labyrinth_object" id="tall" rows="2000000000" cols="0"><rect width="1" height="1"/>
        <map_desc/></object>)";
  for (int k = 1; k < 40; ++k)
    objects += R"(<object type="labyrinth_object" id="m)" + std::to_string(k) + R"(" x=")" +
               std::to_string(200 + 10 * k) + R"(" y="100" rows="1000000" cols="1">
        <rect width="10" height="10"/><map_desc><map row="1"/><map row="0"/></map_desc></object>)";
  const std::string room = Room(objects);
  ASSERT_LT(room.size(), 10000u);
  EXPECT_EXIT(
      {
        const memorylimit::Budget budget(size_t{256} << 20);
        // The goal five cells down, a wall below it: a click past the wall is refused, then the
        // ball rolls to the goal.
        const bool played =
            Load(room) == 0 && Run("wait 0.05\nclick 105 175\nclick 105 155\nwait 0.6") == 0 &&
            Count("sound sound need_tool") == 1 && Count("sound sound move") == 1 &&
            Count("notice show hall.door") == 1 && Pixel(105, 155) == kRed && Pixel(105, 105) == kBlack;
        const std::string saved = (mWork / "a.bin").string();
        const bool saves = Run("save " + saved + "\nload " + saved) == 0 && HasLine("state loaded ok");
        std::_Exit(played && saves && budget.Kept() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A grid keeps the sides it states, however many cells they make: a click finds its cell and
// a roll its walls as on a small grid.
TEST_F(LabyrinthRoomTest, GridsOfAnySizePlayAsSmallOnes) {
  const struct {
    const char* rows;
    const char* cols;
  } sides[] = {{"6", "6"},           {"1000", "1001"},    {"2000", "2000"},
               {"100000", "100000"}, {"6", "2000000000"}, {"2000000000", "6"}};
  for (const auto& side : sides) {
    SCOPED_TRACE(std::string(side.rows) + " x " + side.cols);
    ASSERT_EQ(Load(Room(std::string(R"(<object type="labyrinth_object" id="maze" x="100" y="100" rows=")") +
                        side.rows + R"(" cols=")" + side.cols + R"(" ballobj="ball" vae="door">
        <rect width="10" height="10"/>
        <map_desc start_i="0" start_j="0" end_i="2" end_j="2">
          <map row="0 0 0 1"/><map row="0"/><map row="0"/><map row="1"/>
        </map_desc>
        <object id="ball" name="ball" drawtype="1" moveable="1" x="0" y="0"/>
      </object>)")),
              0);
    const int blocked = Count("sound sound need_tool"), moved = Count("sound sound move"),
              won = Count("notice show hall.door");
    // Blocked past the walls at (0, 3) and (3, 0); then along row 0 and down column 2 to the goal.
    ASSERT_EQ(
        Run("wait 0.05\nclick 155 105\nclick 105 155\nclick 125 105\nwait 0.3\nclick 125 125\nwait 0.3"), 0);
    EXPECT_EQ(Count("sound sound need_tool") - blocked, 2);
    EXPECT_EQ(Count("sound sound move") - moved, 2);
    EXPECT_EQ(Count("notice show hall.door") - won, 1);
    EXPECT_EQ(Pixel(125, 125), kRed);
    EXPECT_EQ(Pixel(105, 105), kBlack);
  }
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
  std::string LockRoom(const std::string& delay = "0.5", const std::string& combination = "2,1") {
    return Room(R"(<object type="case_lock" id="lock" combination=")" + combination + R"(" delay=")" + delay +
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
  // A delay counting when the room is saved does not go on after it is read back.
  ASSERT_EQ(Run("click 220 120\nwait 0.2\nclick 220 120\nwait 0.2\nclick 220 120\nwait 0.2"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 2);
  ExpectRoundTrip("lock counting its delay");
  ASSERT_EQ(Run("wait 0.6"), 0);
  EXPECT_EQ(Count("notice show hall.door2"), 1);

  // Past the last picture the strip rolls back to the first, three times faster per picture.
  ASSERT_EQ(Run("click 120 120\nwait 0.1"), 0);
  EXPECT_EQ(w1->mCurImage, 0);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(w1->mVisRect[1], 0);
  EXPECT_EQ(Pixel(120, 120), kRed);
  EXPECT_EQ(Count("notice show hall.door"), 2);  // no new match
}

// A roll would last its "rtime" as written; one that would never end (a time without end, or of
// no number) ends at once where it was going, as a roll of no length does: the wheel shows its
// next picture, its lock hears of it, and the next click turns it again.
TEST_F(CaseLockRoomTest, ARollThatWouldNeverEndEndsAtOnce) {
  for (const char* time : {"inf", "1e39", "-inf", "nan"}) {
    SCOPED_TRACE(time);
    std::string wheel = Wheel("w1", 100);
    wheel.replace(wheel.find("rtime=\"0.15\""), 12, std::string("rtime=\"") + time + "\"");
    ASSERT_EQ(Load(Room(R"(<object type="case_lock" id="lock" combination="1" delay="0" vae="door">)" +
                        wheel + "</object>")),
              0);
    mRunner->ClearLines();
    ASSERT_EQ(Run("click 120 120\nwait 0.05"), 0);
    TSlideImageRotator* w1 = Find<TSlideImageRotator>("w1");
    EXPECT_FALSE(w1->mRotating);
    EXPECT_EQ(w1->mCurImage, 1);
    EXPECT_EQ(w1->mVisRect[1], 40);
    EXPECT_EQ(Pixel(120, 120), kGreen);
    EXPECT_EQ(Count("notice show hall.door"), 1);
    ASSERT_EQ(Run("click 120 120\nwait 0.05"), 0);
    EXPECT_FALSE(w1->mRotating);
    EXPECT_EQ(w1->mCurImage, 2);
    EXPECT_EQ(Pixel(120, 120), kBlue);
  }
}

// A wheel's entry in the combination is a decimal integer from the piece's first character:
// "2, 1" asks for picture 2 on the first wheel and picture 0 (" 1" is not a number) on the second.
TEST_F(CaseLockRoomTest, ACombinationPieceStartingWithABlankAsksForTheFirstPicture) {
  ASSERT_EQ(Load(LockRoom("0", "2, 1")), 0);
  ASSERT_EQ(Run("click 120 120\nwait 0.2\nclick 120 120\nwait 0.2"), 0);
  EXPECT_EQ(Pixel(120, 120), kBlue);
  EXPECT_EQ(Pixel(220, 120), kRed);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  ASSERT_EQ(Run("click 220 120\nwait 0.2"), 0);
  EXPECT_EQ(Pixel(220, 120), kGreen);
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

// A first picture past the strip is kept as the wheel's index: the window stays where
// "vis_rect" put it without cutting the strip, so the whole strip shows; the first roll wraps
// to the first picture, and the lock sees that picture.
TEST_F(CaseLockRoomTest, FirstPicturePastTheStripShowsTheWholeStripUntilTheFirstRollWrapsToTheFirst) {
  ASSERT_EQ(Load(Room(R"(<object type="case_lock" id="lock" combination="0" delay="0" vae="door">
        <object type="slide_rotator" id="w1" x="100" y="100" w="40" h="40" checkonlybounds="1"
          num_of_images="3" cur_image="5" vis_rect="0.80.40.40" rtime="0.15">
          <img filename="strip" x="100" y="100"/></object></object>)")),
            0);
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(Pixel(120, 120), kRed);
  EXPECT_EQ(Pixel(120, 150), kGreen);
  EXPECT_EQ(Pixel(120, 190), kBlue);
  EXPECT_EQ(Count("notice show hall.door"), 0);

  // From the window's y of 80 back to 0, three times faster per picture: 0.15 s.
  ASSERT_EQ(Run("click 120 120\nwait 0.1"), 0);
  EXPECT_EQ(Pixel(120, 150), kBlack);  // the window cuts the strip again
  EXPECT_EQ(Count("notice show hall.door"), 0);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(Pixel(120, 120), kRed);
  EXPECT_EQ(Pixel(120, 150), kBlack);
  EXPECT_EQ(Find<TSlideImageRotator>("w1")->mVisRect[1], 0);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  // The next roll shows the second picture.
  ASSERT_EQ(Run("click 120 120\nwait 0.2"), 0);
  EXPECT_EQ(Pixel(120, 120), kGreen);
  EXPECT_EQ(Count("notice show hall.door"), 1);
}

// The next picture is the wheel's index + 1, counted without overflow: a wheel at the largest
// index wraps to the first picture as any wheel past its last picture does, and a lock of
// combination "0" opens; one below 0 counts on towards the first.
TEST_F(CaseLockRoomTest, EveryFirstPictureRollsOnToTheNextOrWrapsToTheFirst) {
  const struct {
    const char* curImage;
    int32_t after;  // the wheel's picture after one click
  } rows[] = {
      {"2147483647", 0},
      {"2147483646", 0},
      {"5", 0},
      {"2", 0},
      {"-1", 0},
      {"0", 1},
      {"-2147483648", INT32_MIN + 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.curImage);
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(
        Load(Room(std::string(R"(<object type="case_lock" id="lock" combination="0" delay="0" vae="door">
        <object type="slide_rotator" id="w1" x="100" y="100" w="40" h="40" checkonlybounds="1"
          num_of_images="3" cur_image=")") +
                  row.curImage + R"(" vis_rect="0.0.40.40" rtime="0.15">
          <img filename="strip" x="100" y="100"/></object></object>)")),
        0);
    ASSERT_EQ(Run("wait 0.05\nclick 120 120\nwait 0.5"), 0) << mError;
    TSlideImageRotator* wheel = Find<TSlideImageRotator>("w1");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->mCurImage, row.after);
    EXPECT_FALSE(wheel->mRotating);
    EXPECT_EQ(Count("notice show hall.door"), row.after == 0 ? 1 : 0);
    if (row.after == 0) {
      EXPECT_EQ(Pixel(120, 120), kRed);  // the first picture in the window
    }
  }
}

TEST_F(CaseLockRoomTest, WheelSavedMidRollResumesItsRoll) {
  ASSERT_EQ(Load(LockRoom()), 0);
  ASSERT_EQ(Run("click 120 120\nwait 0.05"), 0);
  ExpectRoundTrip("wheel mid-roll");
  ASSERT_EQ(Run("wait 0.15"), 0);
  EXPECT_EQ(Pixel(120, 120), kGreen);
  EXPECT_FALSE(Find<TSlideImageRotator>("w1")->mRotating);
}

// ---------------------------------------------------------------------------------------------
// Reels

class SpinnerRoomTest : public PuzzleRoomTest {
 protected:
  void SetUp() override {
    PuzzleRoomTest::SetUp();
    WriteSolidImage("textures/red.png", 40, 40, kRed);
    WriteSolidImage("textures/green.png", 40, 40, kGreen);
    WriteSolidImage("textures/blue.png", 40, 40, kBlue);
  }
  static std::string Reel(const std::string& id, int x, const std::string& extra = std::string()) {
    std::string xs = std::to_string(x);
    std::string imgs;
    for (const char* name : {"red", "green", "blue"})
      imgs += std::string("<img filename=\"") + name + "\" x=\"" + xs + "\" y=\"300\"/>";
    return R"(<object type="spinner" id=")" + id + R"(" x=")" + xs +
           R"(" y="300" w="40" h="40" checkonlybounds="1"
               dy="40" time="0.2" rect=")" +
           xs + R"(,300,40,40" )" + extra + ">" + imgs + "</object>";
  }
  std::string ReelRoom(const std::string& reel1Extra = std::string(), const std::string& correct = "1,2") {
    return Room(R"(<object type="spinner_seq" id="seq" correct=")" + correct + R"(" vae="door">)" +
                Reel("r1", 100, reel1Extra) + Reel("r2", 200) + R"(</object>
        <object type="spinner_echo" id="echo" objname="r1">
          <img filename="blue" x="400" y="300"/><img filename="red" x="400" y="300"/>
          <img filename="green" x="400" y="300"/></object>)");
  }
};

TEST_F(SpinnerRoomTest, ReelsStepBackwardsAndTheSequenceOpensAfterTheLastStep) {
  ASSERT_EQ(Load(ReelRoom()), 0);
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(Pixel(120, 320), kRed);
  EXPECT_EQ(Pixel(420, 320), kBlue);  // the echo shows its own first picture
  TSpinnerObject* r1 = Find<TSpinnerObject>("r1");
  ASSERT_EQ(Run("click 120 320\nwait 0.1"), 0);
  EXPECT_EQ(r1->GetShownIndex(), 0);              // still the old picture during the step
  EXPECT_EQ(Pixel(120, 305), kBlue);              // sliding in from above
  EXPECT_EQ(Pixel(120, 335), kRed);               // sliding out below
  EXPECT_EQ(Pixel(120, 345), kBlack);             // clipped to the window
  ASSERT_EQ(Run("click 120 320\nwait 0.15"), 0);  // ignored during the step
  EXPECT_EQ(r1->GetShownIndex(), 2);
  EXPECT_EQ(Pixel(120, 320), kBlue);
  EXPECT_EQ(Pixel(420, 320), kGreen);
  ASSERT_EQ(Run("click 120 320\nwait 0.25"), 0);
  EXPECT_EQ(r1->GetShownIndex(), 1);
  EXPECT_EQ(Pixel(120, 320), kGreen);
  EXPECT_EQ(Count("notice show hall.door"), 0);

  ASSERT_EQ(Run("click 220 320\nwait 0.1"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 0);  // solved only once the step has ended
  EXPECT_FALSE(Find<TObject>("seq")->IsLocked());
  ASSERT_EQ(Run("wait 0.15"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  EXPECT_TRUE(Find<TObject>("seq")->IsLocked());
  EXPECT_TRUE(r1->IsLocked());
  EXPECT_TRUE(Find<TObject>("r2")->IsLocked());
  ASSERT_EQ(Run("click 120 320\nwait 0.3"), 0);
  EXPECT_EQ(r1->GetShownIndex(), 1);
  EXPECT_EQ(Count("notice show hall.door"), 1);
}

// A step would last the reel's "time" as written; one that would never end (a time without end,
// or of no number) ends at once, as a step of no height does: the next picture stands in the
// window, the one it left is gone, and the next click steps the reel again.
TEST_F(SpinnerRoomTest, AStepThatWouldNeverEndEndsAtOnce) {
  for (const char* time : {"inf", "1e39", "-inf", "nan"}) {
    SCOPED_TRACE(time);
    std::string reel = Reel("r1", 100);
    reel.replace(reel.find("time=\"0.2\""), 10, std::string("time=\"") + time + "\"");
    ASSERT_EQ(
        Load(Room(R"(<object type="spinner_seq" id="seq" correct="1" vae="door">)" + reel + "</object>")), 0);
    mRunner->ClearLines();
    ASSERT_EQ(Run("click 120 320\nwait 0.05"), 0);
    TSpinnerObject* r1 = Find<TSpinnerObject>("r1");
    EXPECT_EQ(r1->GetShownIndex(), 2);
    EXPECT_EQ(Pixel(120, 320), kBlue);
    EXPECT_EQ(Pixel(120, 345), kBlack);  // nothing below the window: the old picture is gone
    ASSERT_EQ(Run("click 120 320\nwait 0.05"), 0);
    EXPECT_EQ(r1->GetShownIndex(), 1);
    EXPECT_EQ(Pixel(120, 320), kGreen);
    EXPECT_EQ(Count("notice show hall.door"), 1);
  }
}

// The sequence's "correct" list reads each entry as atoi does: white space before the number,
// of any kind, is skipped, so the reels must show 1 and 2.
TEST_F(SpinnerRoomTest, TheSequenceSkipsWhiteSpaceBeforeEachEntry) {
  for (const char* correct : {" 1, 2", "&#9;1,&#10;2", "&#13;1,&#11;2", "&#12;+1, \t 2x"}) {
    SCOPED_TRACE(correct);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(ReelRoom(std::string(), correct)), 0);
    ASSERT_EQ(Run("click 120 320\nwait 0.25\nclick 120 320\nwait 0.25"), 0);  // the first reel to 1
    EXPECT_EQ(Pixel(120, 320), kGreen);
    EXPECT_EQ(Count("notice show hall.door"), 0);
    ASSERT_EQ(Run("click 220 320\nwait 0.25"), 0);  // the second to 2
    EXPECT_EQ(Pixel(220, 320), kBlue);
    EXPECT_EQ(Count("notice show hall.door"), 1);
    EXPECT_TRUE(Find<TObject>("seq")->IsLocked());
  }
}

TEST_F(SpinnerRoomTest, AnEchoFollowsAReelInsideAPocket) {
  // The echo in the room follows "box.reel"; a second echo names the reel alone, which the
  // room's lookup also finds in its pockets.
  const std::string echoImages =
      R"(<img filename="blue" x="400" y="300"/><img filename="red" x="400" y="300"/>
      <img filename="green" x="400" y="300"/>)";
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
      <object id="chest" x="600" y="600" w="40" h="40" checkonlybounds="1" pocket="box"/>
      <object type="spinner_echo" id="echo" objname="box.reel">)" +
                 echoImages + R"(</object>
      <object type="spinner_echo" id="echo2" objname="reel">)" +
                 echoImages + R"(</object></Objects>
      <pockets><pocket name="box" x="80" y="280" w="100" h="100" appeartime="0" activateshadow="0">)" +
                 Reel("reel", 100) + "</pocket></pockets></room>"),
            0);
  auto* echo = Find<TSpinnerEchoObject>("echo");
  ASSERT_NE(echo, nullptr);
  ASSERT_NE(echo->mSpinner, nullptr);
  EXPECT_EQ(echo->mSpinner, Find<TSpinnerObject>("reel"));
  EXPECT_EQ(Find<TSpinnerEchoObject>("echo2")->mSpinner, echo->mSpinner);
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(Pixel(420, 320), kBlue);
  // Open the pocket and turn its reel: the echo in the room shows the reel's new picture.
  ASSERT_EQ(Run("click 620 620\nwait 0.1\nclick 120 320\nwait 0.3"), 0);
  EXPECT_EQ(echo->mSpinner->GetShownIndex(), 2);
  EXPECT_EQ(Pixel(420, 320), kGreen);
}

// A reel steps on every click its common step takes, counted or not (a reel that takes no plain
// clicks, or one that waits for a tool, is still stepped by a click on it), until its click limit
// is reached.
TEST_F(SpinnerRoomTest, ReelStepsOnEveryClickUntilItsLimit) {
  const struct {
    const char* keys;
    int32_t shown;  // after two clicks
  } rows[] = {{R"(maxclicks="1")", 2}, {R"(onclick="0")", 1}, {R"(tool="key")", 1}, {"", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.keys);
    ASSERT_EQ(Load(ReelRoom(row.keys)), 0);
    ASSERT_EQ(Run("click 120 320\nwait 0.3\nclick 120 320\nwait 0.3"), 0);
    EXPECT_EQ(Find<TSpinnerObject>("r1")->GetShownIndex(), row.shown);
  }
}

TEST_F(SpinnerRoomTest, ReelSavedMidStepSettlesOnItsNewPicture) {
  ASSERT_EQ(Load(ReelRoom()), 0);
  ASSERT_EQ(Run("click 120 320\nwait 0.1"), 0);
  ExpectRoundTrip("reel mid-step");
  ASSERT_EQ(Run("wait 0.05"), 0);
  TSpinnerObject* r1 = Find<TSpinnerObject>("r1");
  EXPECT_EQ(r1->GetShownIndex(), 2);
  EXPECT_EQ(Pixel(120, 320), kBlue);
  EXPECT_EQ(Pixel(120, 305), kBlue);
}

// ---------------------------------------------------------------------------------------------
// Push buttons and the button-sequence lock

class ButtonRoomTest : public PuzzleRoomTest {
 protected:
  void SetUp() override {
    PuzzleRoomTest::SetUp();
    WriteSolidImage("textures/up.png", 30, 30, kWhite);
    WriteSolidImage("textures/down.png", 30, 30, kBlue);
  }
  static std::string Button(const std::string& id, const std::string& name, int x,
                            const std::string& type = "light_checkbutton2", const std::string& extra = "") {
    std::string xs = std::to_string(x);
    return "<object type=\"" + type + "\" id=\"" + id + "\" name=\"" + name + "\" sound=\"clack\" " + extra +
           "><normal_image filename=\"up\" x=\"" + xs + "\" y=\"500\"/><pushed_image filename=\"down\" x=\"" +
           xs + "\" y=\"500\"/></object>";
  }
  std::string SequenceRoom(const std::string& keys = "right_seq=\"a,b,c\"") {
    return Room("<object type=\"button_seq_control\" id=\"bs\" " + keys +
                " wrongsound=\"buzz\" vae=\"door\">" + Button("ba", "a", 100) + Button("bb", "b", 150) +
                Button("bc", "c", 200) + "</object>");
  }
  static std::string Press(int x) { return "click " + std::to_string(x + 10) + " 510\nwait 0.05\n"; }
};

TEST_F(ButtonRoomTest, WrongOrderBuzzesAndFreesTheButtonsThenTheRightOrderOpens) {
  ASSERT_EQ(Load(SequenceRoom()), 0);
  ASSERT_EQ(Run(Press(100)), 0);
  ExpectRoundTrip("sequence lock with a press");
  auto* lock = Find<TButtonSequenceControlObject>("bs");
  EXPECT_TRUE(lock->mPressed.empty());           // presses are not saved
  EXPECT_TRUE(Find<TObject>("ba")->IsLocked());  // the button keeps its own locked state
  lock->Unlock();
  ASSERT_EQ(Run(Press(200) + Press(100)), 0);
  EXPECT_TRUE(Find<TObject>("bc")->IsLocked());
  EXPECT_EQ(Pixel(210, 510), kBlue);
  EXPECT_EQ(Count("sound sound buzz"), 0);
  ASSERT_EQ(Run(Press(150)), 0);
  EXPECT_EQ(Count("sound sound buzz"), 1);
  EXPECT_EQ(Count("notice show hall.door"), 0);
  ASSERT_EQ(Run(Press(150)), 0);  // locked: no second press
  EXPECT_EQ(Pixel(160, 510), kBlue);
  ASSERT_EQ(Run("wait 0.5"), 0);
  auto* bs = Find<TButtonSequenceControlObject>("bs");
  EXPECT_TRUE(bs->mPressed.empty());
  EXPECT_EQ(bs->mClickCounter, 0);
  EXPECT_FALSE(Find<TObject>("ba")->IsLocked());
  EXPECT_EQ(Pixel(110, 510), kWhite);  // the resetting buttons popped up on unlock

  ASSERT_EQ(Run(Press(100) + Press(150) + Press(200)), 0);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  EXPECT_EQ(Count("sound sound buzz"), 1);
  EXPECT_EQ(Count("sound sound clack"), 14);  // 7 pushes: the click step's sound and the toggle's
}

TEST_F(ButtonRoomTest, GameStateVariantNeedsTheProfileFlag) {
  ASSERT_EQ(Load(SequenceRoom("hasgamestate=\"cellar\"")), 0);
  ASSERT_EQ(Run(Press(200) + Press(100) + Press(150) + "wait 0.5"), 0);
  EXPECT_EQ(Count("sound sound buzz"), 1);
  EXPECT_EQ(Count("notice show hall.door"), 0);
  SceneAddFlag("cellar", "true");
  ASSERT_EQ(Run(Press(200) + Press(100) + Press(150)), 0);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  EXPECT_EQ(Count("sound sound buzz"), 1);
}

TEST_F(ButtonRoomTest, PushButtonPopsUpByItselfAndTheTimerOutlivesAManualPopUp) {
  ASSERT_EQ(Load(Room(Button("b", "b", 100, "light_checkbutton", "unpushtime=\"2\" vae=\"door\"") +
                      Button("k", "k", 300, "light_checkbutton", "locked=\"1\""))),
            0);
  ASSERT_EQ(Run("click 140 510\nwait 0.1"), 0);  // outside the picture
  EXPECT_EQ(Pixel(110, 510), kWhite);
  ASSERT_EQ(Run(Press(100) + "wait 1"), 0);
  EXPECT_EQ(Pixel(110, 510), kBlue);
  EXPECT_TRUE(HasLine("notice click b"));
  ASSERT_EQ(Run("wait 1"), 0);
  EXPECT_EQ(Pixel(110, 510), kWhite);
  EXPECT_EQ(Count("notice show hall.door"), 1);

  ASSERT_EQ(Run(Press(100) + "wait 0.5\n" + Press(100)), 0);  // pushed, then popped by hand
  EXPECT_EQ(Pixel(110, 510), kWhite);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  ASSERT_EQ(Run("wait 1.6"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 2);  // the timer still ran out

  ASSERT_EQ(Run(Press(300)), 0);  // a locked button does not toggle
  EXPECT_EQ(Pixel(310, 510), kWhite);
  auto* plain = Find<TLightCheckButtonObject>("b");
  plain->mPushed = true;
  plain->Unlock();
  EXPECT_TRUE(plain->mPushed);  // the plain button stays down when unlocked
}

// ---------------------------------------------------------------------------------------------
// Shapes and click buttons

TEST_F(PuzzleRoomTest, ShapeTakesClicksInsideItsOutlineOnly) {
  ASSERT_EQ(Load(Room(R"(<object type="shape" id="tri" points="100.100;300.100;100.300" sound="tap"/>
                         <object type="shape" id="bar" points="400.100;500.150"/>)")),
            0);
  ASSERT_EQ(Run("click 250 250\nclick 290 105\nclick 120 270\nclick 100 301"), 0);
  EXPECT_EQ(Count("notice click tri"), 2);  // (290,105) and (120,270) are inside
  EXPECT_EQ(Count("sound sound tap"), 2);
  ASSERT_EQ(Run("click 499 149\nclick 501 120"), 0);
  EXPECT_EQ(Count("notice click bar"), 1);  // two points: the bounding box
  Find<TObject>("tri")->Lock();
  ASSERT_EQ(Run("click 120 270"), 0);
  EXPECT_EQ(Count("notice click tri"), 2);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(Pixel(150, 150), kBlack);  // never drawn
}

// Where a click lands on a shape in a room: each coordinate is a decimal integer from the
// first character of its part, so a blank before the number makes it 0 and turns the square
// into a triangle; blanks after the digits, a sign or a letter after them change nothing.
TEST_F(PuzzleRoomTest, ShapeCoordinateStartingWithABlankReadsZeroWhereTheRoomIsClicked) {
  const char* kSquare = "ssss";
  const char* kBelowTheDiagonal = "-ss-";       // (0,0) (0,0) (100,100) (0,100)
  const char* kAboveTheOtherDiagonal = "ss--";  // (0,0) (100,0) (100,0) (0,100)
  const struct {
    const char* points;
    const char* hits;  // at the four probes below, "s" for the shape and "-" for nothing
  } cases[] = {
      {"0.0;100.0;100.100;0.100", kSquare},
      {"0.0; 100.0;100.100;0.100", kBelowTheDiagonal},
      {"0.0;  100.0;100.100;0.100", kBelowTheDiagonal},
      {"0.0;&#9;100.0;100.100;0.100", kBelowTheDiagonal},
      {"0.0;&#10;100.0;100.100;0.100", kBelowTheDiagonal},
      {"0.0;100.0;100. 100;0.100", kAboveTheOtherDiagonal},
      {"0.0;100.0;100.100; 0.100", kSquare},  // a blank before 0 reads 0 all the same
      {"0.0;100 .0;100.100 ;0.100 ", kSquare},
      {"0.0;+100.0;100.+100;0.100", kSquare},
      {"-0.-0;100.0;100.100;0.100", kSquare},
      {"0.0;100x.0;100.100abc;0.100", kSquare},
  };
  const int probes[4][2] = {{75, 15}, {15, 75}, {85, 95}, {95, 85}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(Room(std::string(R"(<object type="shape" id="s" points=")") + c.points + "\"/>")), 0);
    std::string script;
    for (const auto& p : probes) script += "hit " + std::to_string(p[0]) + " " + std::to_string(p[1]) + "\n";
    ASSERT_EQ(Run(script), 0) << mError;
    std::string hits;
    for (const std::string& line : LinesStarting("hit ")) hits += line.substr(line.rfind(' ') + 1);
    EXPECT_EQ(hits, c.hits);
  }
}

TEST_F(PuzzleRoomTest, ClickButtonShowsItsPressedPictureUntilTheRelease) {
  WriteSolidImage("textures/up.png", 40, 40, kWhite);
  WriteSolidImage("textures/down.png", 40, 40, kBlue);
  ASSERT_EQ(Load(Room(R"(<object type="click_button" id="cb">
                           <img filename="up" x="100" y="100"/><img filename="down" x="100" y="100"/></object>)")),
            0);
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(Pixel(120, 120), kWhite);
  ASSERT_EQ(Run("press 120 120\nwait 0.05"), 0);
  EXPECT_TRUE(HasLine("notice click cb"));
  EXPECT_EQ(Pixel(120, 120), kBlue);
  ASSERT_EQ(Run("release 300 300\nwait 0.05"), 0);
  EXPECT_EQ(Pixel(120, 120), kWhite);
  ASSERT_EQ(Run("click 150 150\nwait 0.05"), 0);  // off the picture: not hit
  EXPECT_EQ(Count("notice click cb"), 1);
}

// ---------------------------------------------------------------------------------------------
// Gun ball and shutter

class BallRoomTest : public PuzzleRoomTest {
 protected:
  void SetUp() override {
    PuzzleRoomTest::SetUp();
    WriteSolidImage("textures/ball.png", 20, 20, kRed);
    WriteSolidImage("textures/bar.png", 100, 20, kWhite);
    WriteSolidImage("textures/shutter.png", 60, 60, kBlue);
    WriteSolidImage("textures/drop.png", 20, 20, kGreen);
  }
};

TEST_F(BallRoomTest, GunBallPausesAtTheFarEndReturnsAndShootsAgain) {
  ASSERT_EQ(Load(Room(R"(<object type="gun_ball" id="gun" name="ball" x="200" y="400" endX="200" endY="100"
                           barrier="bar" vae="door"/>
                         <object id="bar" name="bar" x="600" y="100"/>)")),
            0);
  auto* gun = Find<TGunBallObject>("gun");
  ASSERT_NE(gun, nullptr);
  gun->ActivateDefault();
  ASSERT_EQ(Run("wait 0.6"), 0);
  EXPECT_EQ(Pixel(210, 260), kRed);  // half way up
  gun->ActivateDefault();            // ignored while flying
  ASSERT_EQ(Run("wait 0.62"), 0);
  EXPECT_EQ(gun->mState, TGunBallObject::kPausing);
  EXPECT_EQ(Pixel(210, 110), kRed);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(gun->mState, TGunBallObject::kBack);
  ASSERT_EQ(Run("wait 1.25"), 0);
  EXPECT_EQ(gun->mState, TGunBallObject::kIdle);
  EXPECT_EQ(Pixel(210, 410), kRed);
  gun->ActivateDefault();
  EXPECT_EQ(gun->mState, TGunBallObject::kOut);
  EXPECT_EQ(Count("notice show hall.door"), 0);
  ASSERT_EQ(Run("wait 0.3"), 0);
  ExpectRoundTrip("gun ball in flight");
  EXPECT_EQ(gun->mState, TGunBallObject::kIdle);  // read back, the ball rests
  int y = static_cast<int>(gun->GetY());
  ASSERT_EQ(Run("wait 0.5"), 0);
  EXPECT_EQ(static_cast<int>(gun->GetY()), y);
  gun->ActivateDefault();
  EXPECT_EQ(gun->mState, TGunBallObject::kOut);
}

TEST_F(BallRoomTest, GunBallTurnsUnderTheBarrierRidesItAndIsDelivered) {
  ASSERT_EQ(Load(Room(R"(<object id="bar" name="bar" x="150" y="230"/>
                         <object type="gun_ball" id="gun" name="ball" x="200" y="400" endX="200" endY="100"
                           barrier="bar" offBoardX="400" deliveredX="700" deliveredY="50" vae="door"/>)")),
            0);
  auto* gun = Find<TGunBallObject>("gun");
  TObject* bar = Find<TObject>("bar");
  gun->ActivateDefault();
  ASSERT_EQ(Run("wait 0.7"), 0);  // the ball's top met the bar's underside (y 250) and turned
  EXPECT_EQ(gun->mState, TGunBallObject::kBack);
  EXPECT_GT(gun->GetY(), 250.0f);
  ASSERT_EQ(Run("wait 1.2"), 0);
  EXPECT_EQ(gun->mState, TGunBallObject::kIdle);

  // The bar goes up out of the way, the ball flies, the bar comes back under it.
  bar->SetPos(150, 20, false);
  gun->ActivateDefault();
  ASSERT_EQ(Run("wait 1.3"), 0);
  EXPECT_EQ(gun->mState, TGunBallObject::kBack);
  bar->SetPos(150, 150, false);
  ASSERT_EQ(Run("wait 0.6"), 0);
  EXPECT_EQ(gun->mState, TGunBallObject::kRiding);
  EXPECT_EQ(static_cast<int>(gun->GetY()), 130);  // on top of the bar
  bar->SetPos(300, 150, false);
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(static_cast<int>(gun->GetX()), 350);  // carried along
  bar->SetPos(400, 150, false);
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(gun->mState, TGunBallObject::kDelivering);
  EXPECT_TRUE(bar->IsLocked());
  ASSERT_EQ(Run("wait 0.6"), 0);
  EXPECT_EQ(gun->mState, TGunBallObject::kDone);
  EXPECT_FALSE(bar->IsLocked());
  EXPECT_FALSE(gun->IsVisible());
  EXPECT_EQ(Count("notice show hall.door"), 1);
  gun->ActivateDefault();
  EXPECT_EQ(gun->mState, TGunBallObject::kDone);
}

// The barrier is looked for as the ball is read: one described after the ball is never met, and
// the ball flies through it to the far end, even with the room shown and running first.
TEST_F(BallRoomTest, GunBallMeetsOnlyABarrierDescribedBeforeIt) {
  const std::string bar = R"(<object id="bar" name="bar" x="150" y="230"/>)";
  const std::string ball =
      R"(<object type="gun_ball" id="gun" name="ball" x="200" y="400" endX="200" endY="100" barrier="bar"/>)";
  for (bool before : {true, false}) {
    SCOPED_TRACE(before ? "barrier before the ball" : "barrier after the ball");
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(Room(before ? bar + ball : ball + bar)), 0);
    ASSERT_EQ(Run("wait 0.1"), 0);
    auto* gun = Find<TGunBallObject>("gun");
    ASSERT_NE(gun, nullptr);
    gun->ActivateDefault();
    ASSERT_EQ(Run("wait 1.25"), 0);
    if (before) {
      EXPECT_EQ(gun->mState, TGunBallObject::kBack);  // turned under the bar (y 250)
      EXPECT_GT(gun->GetY(), 250.0f);
    } else {
      EXPECT_EQ(gun->mState, TGunBallObject::kPausing);  // through the bar to the far end
      EXPECT_EQ(Pixel(210, 110), kRed);
    }
  }
}

// Without "barrier" the barrier is the room's first object without an id.
TEST_F(BallRoomTest, GunBallTurnsUnderAnUnnamedBarrier) {
  ASSERT_EQ(Load(Room(R"(<object name="bar" x="150" y="230"/>
                         <object type="gun_ball" id="gun" name="ball" x="200" y="400" endX="200" endY="100"/>)")),
            0);
  auto* gun = Find<TGunBallObject>("gun");
  ASSERT_NE(gun, nullptr);
  gun->ActivateDefault();
  ASSERT_EQ(Run("wait 0.7"), 0);
  EXPECT_EQ(gun->mState, TGunBallObject::kBack);
  EXPECT_GT(gun->GetY(), 250.0f);
}

TEST_F(BallRoomTest, ShutterSlidesThenDropsItsBall) {
  ASSERT_EQ(
      Load(Room(R"(<object type="shutter_object" id="sh" name="shutter" x="300" y="300" shutter_offset="120"
                           ball_offset="80" vae="door;door2">
                           <object type="cadrobj" id="sh_ball" anim="drop" x="320" y="320" w="20" h="20" frames="1"
                             tw="20"/></object>)")),
      0);
  auto* sh = Find<TShutterObject>("sh");
  ASSERT_NE(sh, nullptr);
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(Pixel(310, 310), kBlue);
  sh->ActivateDefault();
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(static_cast<int>(sh->GetX()), 240);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(static_cast<int>(sh->GetX()), 180);
  EXPECT_EQ(Count("notice show hall.door2"), 1);  // index 1: open
  EXPECT_EQ(Count("notice show hall.door"), 0);
  EXPECT_EQ(Pixel(330, 330), kGreen);  // the ball stayed where it was
  ExpectRoundTrip("shutter mid-drop");
  ASSERT_EQ(Run("wait 0.2"), 0);
  EXPECT_EQ(Pixel(330, 370), kGreen);
  ASSERT_EQ(Run("wait 0.2"), 0);
  EXPECT_EQ(Pixel(330, 410), kGreen);
  EXPECT_EQ(Count("notice show hall.door"), 1);  // index 0: landed
  EXPECT_EQ(sh->mState, TShutterObject::kOpen);

  sh->ActivateDefault();  // again, from where it stands
  ASSERT_EQ(Run("wait 0.7"), 0);
  EXPECT_EQ(static_cast<int>(sh->GetX()), 60);
  EXPECT_EQ(Count("notice show hall.door"), 2);
}

// ---------------------------------------------------------------------------------------------
// Ball shooter

class ShooterRoomTest : public BallRoomTest {
 protected:
  void SetUp() override {
    BallRoomTest::SetUp();
    WriteSolidImage("textures/thumb.png", 20, 20, kWhite);
    WriteSolidImage("textures/spring.png", 20, 100, kGreen);
  }
  std::string ShooterRoom(const std::string& extra = std::string()) {
    return Room(R"(<object type="ball_shooter_object" id="shooter" ball="ball" bar="bar" handle="handle"
                     spring="spring" del_pos="300" ach_px="700" ach_py="50" shot_sound="shot" kick_sound="kick"
                     vae="door" )" +
                extra + R"(>
        <object type="springedobj" id="handle" x="100" y="650" length="100" thumb="thumb" def_val="0"/>
        <object type="udflex" id="spring" name="spring" x="380" y="500"/>
        <object id="ball" name="ball" x="380" y="470" moveable="1"/>
        <object id="bar" name="bar" x="340" y="200" moveable="1"/>
      </object>)");
  }
  TBallShooterObject* Shooter() { return Find<TBallShooterObject>("shooter"); }
  int BallY() { return static_cast<int>(Find<TObject>("ball")->GetY()); }
  // Pulls the handle by the fraction of its length and lets it go.
  std::string Pull(float fraction) {
    return "press 100 650\ndrag " + std::to_string(100 + static_cast<int>(100 * fraction)) +
           " 650\nrelease " + std::to_string(100 + static_cast<int>(100 * fraction)) + " 650\n";
  }
};

TEST_F(ShooterRoomTest, ShotBouncesOffTheBarAndFallsBackOntoTheSpring) {
  ASSERT_EQ(Load(ShooterRoom()), 0);
  TBallShooterObject* shooter = Shooter();
  ASSERT_NE(shooter, nullptr);
  ASSERT_TRUE(shooter->HasParts());
  ASSERT_EQ(Run(Pull(1.0f) + "wait 0.1"), 0);  // waiting: a release shoots nothing
  EXPECT_EQ(Count("sound sound shot"), 0);
  shooter->OnEffectorSignal(0);
  ASSERT_EQ(Run("wait 0.05"), 0);
  EXPECT_EQ(shooter->mState, TBallShooterObject::kReady);
  EXPECT_EQ(BallY(), 500 - 16);  // on the spring's top

  ASSERT_EQ(Run("press 100 650\ndrag 200 650"), 0);
  mRunner->RunFrames(1);
  EXPECT_EQ(Find<TUDFlexibleObject>("spring")->mRect.mH, 20);  // never shorter than 0.2
  ASSERT_EQ(Run("release 200 650"), 0);
  EXPECT_EQ(Count("sound sound shot"), 1);
  EXPECT_EQ(shooter->mState, TBallShooterObject::kFlying);
  int y0 = BallY();
  mRunner->RunFrames(1);
  EXPECT_EQ(BallY(), y0 - 33);
  mRunner->RunFrames(1);
  EXPECT_EQ(BallY(), y0 - 33 - 31);
  for (int i = 0; i < 120 && Count("sound sound kick") == 0; ++i) mRunner->RunFrames(1);
  EXPECT_EQ(Count("sound sound kick"), 1);
  EXPECT_EQ(BallY(), 210);  // set to the bar's middle
  EXPECT_LT(shooter->mSpeed, 0.0f);
  ASSERT_EQ(Run(Pull(0.5f) + "wait 1"), 0);  // a release while the ball falls shoots nothing
  EXPECT_EQ(Count("sound sound shot"), 1);
  EXPECT_EQ(shooter->mState, TBallShooterObject::kReady);
  EXPECT_EQ(BallY(), 484);

  // Released at rest: speed 0, back on the spring within two updates.
  ASSERT_EQ(Run("press 100 650\nrelease 100 650"), 0);
  EXPECT_EQ(shooter->mState, TBallShooterObject::kFlying);
  mRunner->RunFrames(2);
  EXPECT_EQ(shooter->mState, TBallShooterObject::kReady);
  EXPECT_EQ(BallY(), 484);
}

// A falling ball placed past the int range (an effector's key or a damaged saved state can put
// it there) is held at the range's end, below the spring, and lands on the spring.
TEST_F(ShooterRoomTest, AFallingBallPastTheIntRangeLandsOnTheSpring) {
  ASSERT_EQ(Load(ShooterRoom()), 0);
  TBallShooterObject* shooter = Shooter();
  shooter->OnEffectorSignal(0);
  ASSERT_EQ(Run("wait 0.05\npress 100 650\ndrag 200 650"), 0);
  mRunner->RunFrames(1);
  ASSERT_EQ(Run("release 200 650"), 0);
  for (int i = 0; i < 120 && Count("sound sound kick") == 0; ++i) mRunner->RunFrames(1);
  ASSERT_EQ(shooter->mState, TBallShooterObject::kFlying);
  ASSERT_LT(shooter->mSpeed, 0.0f);
  Find<TObject>("ball")->SetPos(380.0f, 3e9f, false);
  mRunner->RunFrames(1);
  EXPECT_EQ(shooter->mState, TBallShooterObject::kReady);
  EXPECT_EQ(BallY(), 484);
}

TEST_F(ShooterRoomTest, BallLandsOnTheBarRidesItAndIsDelivered) {
  ASSERT_EQ(Load(ShooterRoom()), 0);
  TBallShooterObject* shooter = Shooter();
  TObject* bar = Find<TObject>("bar");
  bar->SetPos(340, -300, false);  // out of the way on the way up
  shooter->OnEffectorSignal(0);
  ASSERT_EQ(Run("wait 0.05\n" + Pull(1.0f)), 0);
  for (int i = 0; i < 120 && shooter->mSpeed > 0.0f; ++i) mRunner->RunFrames(1);
  ASSERT_LT(shooter->mSpeed, 0.0f);
  ASSERT_LT(BallY(), 80);
  bar->SetPos(340, 100, false);
  for (int i = 0; i < 60 && shooter->mState == TBallShooterObject::kFlying; ++i) mRunner->RunFrames(1);
  EXPECT_EQ(shooter->mState, TBallShooterObject::kRiding);
  EXPECT_EQ(BallY(), 100 - 18);
  bar->SetPos(320, 90, false);
  mRunner->RunFrames(1);
  EXPECT_EQ(static_cast<int>(Find<TObject>("ball")->GetX()), 360);  // carried along
  EXPECT_EQ(BallY(), 90 - 18);
  // The ride offsets are not saved: read back, the ball rides on the bar's own corner.
  ExpectRoundTrip("shooter riding");
  mRunner->RunFrames(1);
  EXPECT_EQ(static_cast<int>(Find<TObject>("ball")->GetX()), 320);
  EXPECT_EQ(BallY(), 90);
  bar->SetPos(290, 90, false);
  mRunner->RunFrames(1);
  EXPECT_EQ(shooter->mState, TBallShooterObject::kDelivering);
  ASSERT_EQ(Run("wait 0.35"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 1);
  EXPECT_TRUE(shooter->IsLocked());
  EXPECT_EQ(static_cast<int>(Find<TObject>("ball")->GetX()), 700);
  EXPECT_EQ(BallY(), 50);
  ASSERT_EQ(Run("wait 0.5"), 0);
  EXPECT_EQ(Count("notice show hall.door"), 1);  // once

  // Locked: the handle no longer moves.
  ASSERT_EQ(Run("press 100 650\ndrag 180 650"), 0);
  EXPECT_EQ(Find<TSpringedObject>("handle")->GetValue(), 0.0f);
}

// A part the shooter does not name is its first descendant without an id: each of the four
// parts in turn is left unnamed, and the shooter still shoots.
TEST_F(ShooterRoomTest, UnnamedPartsAreFoundByTheEmptyName) {
  for (const char* part : {"ball", "bar", "handle", "spring"}) {
    SCOPED_TRACE(part);
    std::string room = ShooterRoom();
    const std::string key = std::string(" ") + part + "=\"" + part + "\"";
    room.replace(room.find(key), key.size(), "");
    const std::string id = std::string("id=\"") + part + "\" ";
    room.replace(room.find(id), id.size(), "");
    ASSERT_EQ(Load(room), 0);
    TBallShooterObject* shooter = Shooter();
    ASSERT_NE(shooter, nullptr);
    ASSERT_TRUE(shooter->HasParts());
    shooter->OnEffectorSignal(0);
    ASSERT_EQ(Run("wait 0.05"), 0);
    ASSERT_EQ(static_cast<int>(shooter->mBall->GetY()), 500 - 16);  // on the spring's top
    const int shots = Count("sound sound shot");
    ASSERT_EQ(Run(Pull(1.0f)), 0);
    mRunner->RunFrames(1);
    EXPECT_EQ(Count("sound sound shot"), shots + 1);
    EXPECT_EQ(shooter->mState, TBallShooterObject::kFlying);
    EXPECT_LT(static_cast<int>(shooter->mBall->GetY()), 500 - 16 - 30);
  }
}

TEST_F(ShooterRoomTest, ShooterWithoutItsPartsDoesNothing) {
  ASSERT_EQ(Load(Room(R"(<object type="ball_shooter_object" id="shooter" ball="ball" bar="bar" handle="spring"
                           spring="handle">
        <object type="springedobj" id="handle" x="100" y="650" length="100" thumb="thumb"/>
        <object type="udflex" id="spring" name="spring" x="380" y="500"/>
        <object id="ball" name="ball" x="380" y="470"/></object>)")),
            0);
  TBallShooterObject* shooter = Shooter();
  EXPECT_FALSE(shooter->HasParts());
  EXPECT_TRUE(HasDebugLine("parts missing"));
  shooter->OnEffectorSignal(0);
  ASSERT_EQ(Run(Pull(1.0f) + "wait 0.5\nmove 150 650"), 0);
  EXPECT_EQ(Count("sound sound shot"), 0);
  ExpectRoundTrip("shooter without parts");
}

// ---------------------------------------------------------------------------------------------
// Damaged descriptions and whole rooms

TEST_F(PuzzleRoomTest, DamagedDescriptionsOfEveryPuzzleKindAreLoggedAndSurvived) {
  WriteSolidImage("textures/red.png", 40, 40, kRed);
  struct {
    const char* xml;
    const char* logged;  // a debug line part, or empty
  } rooms[] = {
      {R"(<object type="shape" id="s" points="1.2.3;;;abc;."/>)", ""},
      {R"(<object type="shape" id="s" points="-2147483648.2147483647;2147483647.-2147483648;0.0"/>)", ""},
      {R"(<object type="click_button" id="c"/>)", ""},
      {R"(<object type="click_button" id="c"><img filename="../../x"/></object>)", ""},
      {R"(<object type="spinner" id="r" dy="-99999" time="0" cur="-3" rect="1,2"/>)", ""},
      {R"(<object type="spinner" id="r" dy="40" time="nan" cur="9"><img filename="red"/></object>)",
       "does not exist"},
      {R"(<object type="spinner_seq" id="q" correct=",,x"><object type="spinner" id="r"/>
            <object type="spinner" id="r2"/></object>)",
       "correct"},
      {R"(<object type="spinner_echo" id="e" objname="a.b.c"><img filename="red"/></object>)", "no pocket"},
      {R"(<object type="spinner_echo" id="e" objname="nothing"/>)", "not a reel"},
      {R"(<object type="tag_object" id="t"><image val="13" filename="red"/><image val="0"/></object>)",
       "none dealt"},
      {R"(<object type="tag_object" id="t"><pos x="1"/><pos/><image val="99999" filename="red"/></object>)",
       "none dealt"},
      {R"(<object type="labyrinth_object" id="l" rows="3" cols="3" ballobj="b"/>)", "no \"rect\""},
      {R"(<object type="labyrinth_object" id="l" rows="99999999" cols="-2"><rect width="10" height="10"/>
            <map_desc start_i="0" start_j="0"><map row="1 1 1 1 1 1"/></map_desc></object>)",
       "grid 99999999 x -2 refused (a negative side); no rolls"},
      {R"(<object type="labyrinth_object" id="l" rows="2" cols="2"><rect width="-10" height="0"/>
            <map_desc start_i="5" start_j="0"/></object>)",
       "outside"},
      // A side of 0 is a grid of no cells, however long the other side.
      {R"(<object type="labyrinth_object" id="l" rows="0" cols="2000000000" ballobj="b"><rect width="10" height="10"/>
            <map_desc><map row="1 0 1"/></map_desc><object id="b"/></object>)",
       "start cell 0,0 outside the grid; no rolls"},
      {R"(<object type="labyrinth_object" id="l" rows="2000000000" cols="0" ballobj="b"><rect width="10" height="10"/>
            <map_desc start_i="1"><map row="1 0 1"/><map row="1"/></map_desc><object id="b"/></object>)",
       "start cell 1,0 outside the grid; no rolls"},
      {R"(<object type="slide_rotator" id="w" num_of_images="0" cur_image="4" vis_rect="a.b" rtime="0"/>)",
       "does not exist"},
      {R"(<object type="slide_rotator" id="w" num_of_images="-3" rtime="-1"><img/></object>)", ""},
      {R"(<object type="case_lock" id="k" combination="1,2,3" delay="-1">
            <object type="slide_rotator" id="w" num_of_images="2"/></object>)",
       "combination of 3"},
      {R"(<object type="ball_shooter_object" id="b" ball="x" bar="y"/>)", "parts missing"},
      {R"(<object type="gun_ball" id="g" barrier="nobody" endX="9999999" endY="-9999999"/>)", "no barrier"},
      {R"(<object type="gun_ball" id="g" barrier="g"/>)", ""},
      {R"(<object type="shutter_object" id="h" shutter_offset="2147483647" ball_offset="-2147483648"/>)", ""},
      {R"(<object type="light_checkbutton" id="p" unpushtime="-5" pushed="true"/>)", ""},
      {R"(<object type="button_seq_control" id="q" right_seq=",,," unlock_time="0"/>)", ""},
      {R"(<object type="button_seq_control" id="q" hasgamestate="x">
            <object type="light_checkbutton" id="p"/></object>)",
       ""},
  };
  for (const auto& r : rooms) {
    mDebugLines.clear();
    ASSERT_EQ(Load(Room(r.xml)), 0) << r.xml;
    TObject* object = nullptr;
    for (const char* id : {"s", "c", "r", "q", "e", "t", "l", "w", "k", "b", "g", "h", "p"})
      if (!object) object = mRunner->GetRoom()->FindObject(id);
    ASSERT_NE(object, nullptr) << r.xml;
    object->ActivateDefault();
    object->OnEffectorSignal(0);
    ASSERT_EQ(Run("click 10 10\nclick 0 0\nrclick 5 5\npress 1 1\ndrag 300 300\nrelease 300 300\nwait 0.7"),
              0)
        << r.xml << mError;
    object->ActivateDefault();
    object->Unlock();
    ASSERT_EQ(Run("click 20 20\nwait 0.3"), 0);
    ExpectRoundTrip(r.xml);
    if (*r.logged) {
      EXPECT_TRUE(HasDebugLine(r.logged)) << r.xml;
    }
  }
}

TEST_F(PuzzleRoomTest, RoomOfEveryPuzzleKindSavedMidMoveReadsBackByteForByte) {
  WriteSolidImage("textures/red.png", 40, 40, kRed);
  WriteSolidImage("textures/ball.png", 20, 20, kRed);
  WriteRows("textures/strip.png", 40, 40, {kRed, kGreen, kBlue});
  std::string tiles;
  for (int k = 0; k < 16; ++k)
    tiles += "<pos x=\"" + std::to_string(600 + 50 * (k % 4)) + "\" y=\"" +
             std::to_string(100 + 50 * (k / 4)) + "\"/>";
  for (int t = 1; t <= 15; ++t)
    tiles += "<image val=\"" + std::to_string(t) + "\" filename=\"textures/red\"/>";
  tiles += "<image val=\"0\"/>";
  ASSERT_EQ(Load(Room(R"(
      <object type="shape" id="shape" points="0.0;10.0;0.10"/>
      <object type="spinner" id="reel" x="100" y="100" w="40" h="40" checkonlybounds="1" dy="40" time="0.5">
        <img filename="red" x="100" y="100"/><img filename="red" x="100" y="100"/></object>
      <object type="tag_object" id="tag">)" +
                      tiles + R"(</object>
      <object type="labyrinth_object" id="maze" x="100" y="400" rows="1" cols="4" ballobj="ball">
        <rect width="40" height="40"/><map_desc/><object id="ball" name="ball" moveable="1"/></object>
      <object type="case_lock" id="lock" combination="1">
        <object type="slide_rotator" id="wheel" x="200" y="100" w="40" h="40" checkonlybounds="1"
          num_of_images="3" vis_rect="0.0.40.40" rtime="0.5"><img filename="strip" x="200" y="100"/></object></object>
      <object type="gun_ball" id="gun" name="ball" x="300" y="300" endX="300" endY="100"/>
      <object type="shutter_object" id="shutter" name="red" x="400" y="300" shutter_offset="50"/>
      <object type="light_checkbutton" id="button" unpushtime="1">
        <normal_image filename="red" x="100" y="600"/><pushed_image filename="red" x="100" y="600"/></object>)")),
            0);
  for (const char* id : {"gun", "shutter"}) Find<TObject>(id)->ActivateDefault();
  Find<TObject>("tag")->Unlock();
  ASSERT_EQ(Run("click 120 120\nclick 220 120\nclick 220 420\nclick 110 610\nclick 700 250\nclick 750 200\n"
                "wait 0.1"),
            0);
  ExpectRoundTrip("every puzzle kind mid-move");
}

TEST_F(PuzzleRoomTest, KindsFindTheFirstPartOfANameWhereAndWhenTheyLook) {
  // Every object carries its tag in "cursor". The gun ball "early" is read before the
  // animation file puts a second "bar" under the holder, ahead of the first in the room's
  // order: it keeps the first bar, found as it was read; the gun ball of the file finds the
  // file's bar. "late" names an object described after it: not there when the ball is read,
  // so it has no barrier, not even once the room is shown and running.
  WriteText("assets/anim.xml", R"(<anim><object id="bar" cursor="bar2"/>
      <object type="gun_ball" id="inner" cursor="inner" barrier="bar"/></anim>)");
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0" animfiles="anim.xml"/><Objects>
      <object id="holder" type="animfile" cursor="holder"/>
      <object id="bar" cursor="bar1"/>
      <object type="gun_ball" id="early" cursor="early" barrier="bar"/>
      <object type="gun_ball" id="late" cursor="late" barrier="wall"/>
      <object id="shelf" cursor="shelf1"><object id="wall" cursor="wall1"/></object>
      <object id="wall" cursor="wall2"/>
      <object type="conjunct_weight" id="w" cursor="w" objs="p,q,missing,p"/>
      <object type="conjunct_weight" id="q" cursor="q1"/>
      <object id="group" cursor="group"><object type="conjunct_weight" id="p" cursor="p1"/></object>
      <object type="conjunct_weight" id="p" cursor="p2"/>
      <object type="spinner_echo" id="echo" cursor="echo" objname="box.reel"/>
      <object type="spinner_echo" id="echo2" cursor="echo2" objname="reel"/>
      <object type="weight_system" id="scale" cursor="scale">
        <object id="frame" cursor="frame"><object type="weight_part" id="left" cursor="left1"/></object>
        <object type="weight_part" id="left" cursor="left2"/><object type="weight_part" id="right" cursor="right1"/>
      </object>
      <object type="weight_part" id="right" cursor="right2"/></Objects>
    <pockets><pocket name="shed"><object type="spinner" id="reel" cursor="reel1"/>
        <object type="gun_ball" id="pocketball" cursor="pocketball" barrier="wall"/><object id="wall" cursor="wall3"/></pocket>
      <pocket name="box"><object id="lid" cursor="lid"><object type="spinner" id="reel" cursor="reel2"/></object>
        <object type="spinner" id="reel" cursor="reel3"/></pocket></pockets></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1"), 0);
  auto tag = [](const TObject* object) { return object ? object->mCursorName : std::string("-"); };
  EXPECT_EQ(tag(Find<TGunBallObject>("early")->mBarrier), "bar1");
  EXPECT_EQ(tag(Find<TGunBallObject>("inner")->mBarrier), "bar2");
  EXPECT_EQ(tag(Find<TGunBallObject>("late")->mBarrier), "-");
  auto* pocketBall =
      dynamic_cast<TGunBallObject*>(mRunner->GetRoom()->FindPocket("shed")->FindObject("pocketball"));
  ASSERT_NE(pocketBall, nullptr);
  EXPECT_EQ(tag(pocketBall->mBarrier), "wall1");  // the outermost room's first "wall"
  std::vector<std::string> linked;
  for (const TObject* piece : Find<TConjunctWeightObject>("w")->mLinked) linked.push_back(tag(piece));
  EXPECT_EQ(linked, (std::vector<std::string>{"p1", "q1", "p1"}));
  EXPECT_EQ(tag(Find<TSpinnerEchoObject>("echo")->mSpinner), "reel2");
  EXPECT_EQ(tag(Find<TSpinnerEchoObject>("echo2")->mSpinner), "reel1");
  auto* scale = Find<TWeightSystemObject>("scale");
  EXPECT_EQ(tag(scale->mLeft), "left1");
  EXPECT_EQ(tag(scale->mRight), "right1");
}

// An empty name in a list of names or in a path is a name: it finds the first object (or
// pocket) without an id. Each row is a room of its own; every object carries its tag in
// "cursor".
TEST_F(PuzzleRoomTest, EmptyNamesInListsAndPathsFindTheFirstUnnamedObject) {
  const struct {
    const char* what;
    const char* objects;
    const char* pockets;
    const char* found;  // the echo's reel, or the conjunct weight's linked pieces
  } rows[] = {
      {"a list ending in a comma", R"(<object type="conjunct_weight" id="w" cursor="w" objs="q,"/>
          <object type="conjunct_weight" id="q" cursor="q"/><object type="conjunct_weight" cursor="anon"/>)",
       "", "q,anon"},
      {"a list of one empty name among others",
       R"(<object type="conjunct_weight" id="w" cursor="w" objs=",q,"/>
          <object type="conjunct_weight" cursor="anon"/><object type="conjunct_weight" id="q" cursor="q"/>)",
       "", "anon,q,anon"},
      {"an echo without a path",
       R"(<object type="spinner" cursor="reel"/><object type="spinner_echo" id="echo"/>)", "", "reel"},
      {"a path ending in a dot", R"(<object type="spinner_echo" id="echo" objname="box."/>)",
       R"(<pocket name="box"><object type="spinner" cursor="reel"/></pocket>)", "reel"},
      {"a path through a pocket without a name",
       R"(<object type="spinner" id="reel" cursor="room reel"/><object type="spinner_echo" id="echo" objname=".reel"/>)",
       R"(<pocket><object type="spinner" id="reel" cursor="reel"/></pocket>)", "reel"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(std::string(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>)") + row.objects +
                   "</Objects><pockets>" + row.pockets + "</pockets></room>"),
              0);
    std::string found;
    if (auto* echo = Find<TSpinnerEchoObject>("echo")) {
      found = echo->mSpinner ? echo->mSpinner->mCursorName : "-";
    } else {
      for (const TObject* piece : Find<TConjunctWeightObject>("w")->mLinked)
        found += (found.empty() ? "" : ",") + piece->mCursorName;
    }
    EXPECT_EQ(found, row.found);
  }
}

TEST_F(PuzzleRoomTest, KindsDeepInNestedPocketsLookInTheOutermostRoom) {
  // Pockets nest as deep as the description goes; an object at the bottom still looks for its
  // barrier and its spinner in the outermost room, and its save key names every space above it.
  for (const int depth : {1, 63, 64, 65, 100, 200}) {
    SCOPED_TRACE(depth);
    std::string pockets, path = "hall";
    for (int d = 1; d <= depth; ++d) {
      pockets += "<pocket name=\"p" + std::to_string(d) + "\">";
      path += ".p" + std::to_string(d);
    }
    pockets += R"(<object type="gun_ball" id="ball" barrier="wall"/>
        <object type="spinner_echo" id="echo" objname="box.reel"/>)";
    for (int d = 1; d <= depth; ++d) pockets += "</pocket>";
    ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects><object id="wall" cursor="wall1"/>
        </Objects><pockets><pocket name="box"><object type="spinner" id="reel" cursor="reel1"/></pocket>)" +
                   pockets + "</pockets></room>"),
              0);
    TPocket* bottom = FindPocketDeep(*mRunner->GetRoom(), "p" + std::to_string(depth));
    ASSERT_NE(bottom, nullptr);
    auto* ball = dynamic_cast<TGunBallObject*>(bottom->FindObject("ball"));
    auto* echo = dynamic_cast<TSpinnerEchoObject*>(bottom->FindObject("echo"));
    ASSERT_TRUE(ball && echo);
    EXPECT_TRUE(ball->mBarrier && ball->mBarrier->mCursorName == "wall1");
    EXPECT_EQ(ball->GetSaveKey(), path + ".ball");
    echo->OnShow();  // what its pocket does when it is shown
    EXPECT_TRUE(echo->mSpinner && echo->mSpinner->mCursorName == "reel1");
  }
}

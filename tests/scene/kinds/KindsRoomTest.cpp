// The kinds in a room, through the room runner: what they draw after some seconds, a whole
// room's state written and read back, and descriptions with damaged keys.
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "graphics/TParticleSystem.h"
#include "graphics/TTexture.h"
#include "scene/kinds/TCloudsObject.h"
#include "scene/kinds/TParticleObject.h"
#include "scene/kinds/TSignalObjects.h"
#include "support/MemoryLimit.h"

namespace {

const TestRgba kRed{255, 0, 0, 255};
const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};
const TestRgba kWhite{255, 255, 255, 255};
const TestRgba kBlack{0, 0, 0, 255};

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class KindsRoomTest : public RoomTest {
 protected:
  // A picture of vertical bands of the colours, each `band` pixels wide and h high.
  void WriteBands(const std::string& name, int band, int h, const std::vector<TestRgba>& colours) {
    std::string path = (mWork / "assets" / name).string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = MakeRgbaSurface(band * static_cast<int>(colours.size()), h, kBlack);
    for (size_t i = 0; i < colours.size(); ++i)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < band; ++x) PutRgba(s, static_cast<int>(i) * band + x, y, colours[i]);
    ASSERT_TRUE(SaveSurfacePng(s, path));
    SDL_FreeSurface(s);
  }

  std::string Room(const std::string& objects) {
    return "<room><Common name=\"hall\" folder=\"textures/\" StopPrevMusic=\"0\"/><Objects>" + objects +
           "</Objects></room>";
  }

  // Runs the room through room_play for the seconds and gives its --shot as RGBA pixels (one
  // uint32 a pixel, R first in memory); empty when room_play failed or the shot is unreadable.
  std::vector<TestRgba> Shot(const std::string& roomXml, const char* seconds, int& width) {
    WriteText("shot_room.xml", roomXml);
    mRunner.reset();  // room_play makes its own runner
    std::vector<std::string> words = {"room_play", "--seconds", seconds,
                                      "--shot",    "shot.png",  "shot_room.xml"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    std::ostringstream out, err;
    const int status = RoomPlayMain(static_cast<int>(argv.size()), argv.data(), out, err);
    mRunner = std::make_unique<TRoomRunner>();
    std::vector<TestRgba> pixels;
    width = 0;
    EXPECT_EQ(status, 0) << err.str();
    SDL_Surface* loaded = IMG_Load((mWork / "shot.png").string().c_str());
    if (!loaded) return pixels;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return pixels;
    width = rgba->w;
    for (int y = 0; y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x) {
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        pixels.push_back(TestRgba{p[0], p[1], p[2], p[3]});
      }
    SDL_FreeSurface(rgba);
    return pixels;
  }
};

TEST_F(KindsRoomTest, FrameSheetShowsItsFramesInTurnAndStopsAfterItsPasses) {
  WriteBands("textures/sheet.png", 20, 20, {kRed, kGreen, kBlue});
  ASSERT_EQ(Load(Room(R"(<object type="cadrobj" id="anim" anim="sheet" x="100" y="100" w="20" h="20"
                          frames="3" tw="60" speed="0.5" loop="1"/>)")),
            0);
  ASSERT_EQ(Run("wait 0.25"), 0);
  EXPECT_EQ(Pixel(110, 110), kRed);
  ASSERT_EQ(Run("wait 0.5"), 0);
  EXPECT_EQ(Pixel(110, 110), kGreen);
  ASSERT_EQ(Run("wait 0.5"), 0);
  EXPECT_EQ(Pixel(110, 110), kBlue);
  EXPECT_EQ(Pixel(125, 110), kBlack);  // one frame wide
  ASSERT_EQ(Run("wait 2"), 0);
  EXPECT_EQ(Pixel(110, 110), kRed);  // one pass, back on the first frame
}

// A frame sheet's table costs what its description spells out, not its frame count: three
// thousand sheets of ten thousand frames each load and play in little memory.
TEST_F(KindsRoomTest, FrameSheetsOfTenThousandFramesLoadAndPlayInLittleMemory) {
  WriteBands("textures/sheet.png", 20, 20, {kRed, kGreen, kBlue});
  std::string objects =
      R"(<object type="anim" id="shown" active="1" filename="sheet" x="100" y="100" frames="10000"
                              cadr_width="20" cadr_height="20" tw="60" speed="0.5" play="1"/>)";
  for (int k = 1; k < 3000; ++k)
    objects += R"(<object type="anim" id="a)" + std::to_string(k) +
               R"(" active="1" frames="10000" cadr_width="1" cadr_height="1" tw="100" speed="0" play="1"/>)";
  const std::string room = Room(objects);
  EXPECT_EXIT(
      {
        const memorylimit::Budget budget(size_t{256} << 20);
        const bool played = Load(room) == 0 && Run("wait 0.25") == 0 && Pixel(110, 110) == kRed &&
                            Run("wait 0.5") == 0 && Pixel(110, 110) == kGreen && Run("wait 0.5") == 0 &&
                            Pixel(110, 110) == kBlue && Pixel(125, 110) == kBlack;
        std::_Exit(played && budget.Kept() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(KindsRoomTest, CloudLayersScrollInsideTheirClippedArea) {
  WriteSolidImage("textures/back.png", 200, 50, {0, 0, 80, 255});
  WriteBands("textures/layer.png", 25, 10, {kWhite, kRed, kWhite, kRed});
  ASSERT_EQ(Load(Room(R"(<object type="cloud" id="sky" rect="100,100,200,50" imgback="back"
                          imgclouds="layer" speed="50"/>)")),
            0);
  ASSERT_EQ(Run("wait 0.5"), 0);  // offset 25: the layer starts at 125, a copy before it
  EXPECT_EQ(Pixel(110, 105), kRed);
  EXPECT_EQ(Pixel(130, 105), kWhite);
  EXPECT_EQ(Pixel(130, 130), (TestRgba{0, 0, 80, 255}));  // under the layer: the background
  EXPECT_EQ(Pixel(95, 105), kBlack);                      // clipped to the area
  ASSERT_EQ(Run("wait 0.5"), 0);                          // offset 50
  EXPECT_EQ(Pixel(110, 105), kWhite);
}

// A layer lays copies from its offset all the way down to the screen's left (or top) edge,
// however many it takes and however far away it starts; copies past the screen are skipped, so
// a frame costs what the screen shows.
TEST_F(KindsRoomTest, CloudLayersCoverTheScreenDownToZeroFromAnyStart) {
  WriteSolidImage("textures/red4.png", 4, 4, kRed);
  WriteSolidImage("textures/green4.png", 4, 4, kGreen);
  WriteSolidImage("textures/blue4.png", 4, 4, kBlue);
  WriteSolidImage("textures/white4.png", 4, 4, kWhite);
  ASSERT_EQ(Load(Room(R"(
      <object type="cloud" id="near" rect="1362,100,4,10" imgclouds="red4" setcliprect="0"/>
      <object type="cloud" id="far" rect="2000000000,200,4,10" imgclouds="green4" setcliprect="0"/>
      <object type="cloud" id="clipped" rect="0,300,1366,10" imgclouds="white4" speed="200"/>
      <object type="cloud" id="tall" rect="1000,1500000000,10,4" imgclouds="blue4" up="1" setcliprect="0"/>)")),
            0);
  ResetLastCopy();
  ASSERT_EQ(Run("wait 6"), 0) << mError;
  // About 360 frames of four layers, each at most a screen's width (or height) of copies: 345.
  EXPECT_LT(GetLastCopy().copies, 361 * 4 * 350);
  struct Row {
    const char* what;
    int y, width;
    TestRgba colour;
  } rows[] = {{"laid from 1362", 101, 1366, kRed},
              {"laid from 2,000,000,000", 201, 1366, kGreen},
              {"clipped, offset about 1200", 301, 1190, kWhite}};
  for (const Row& row : rows)
    for (int x = 0; x < row.width; ++x) {
      if (x >= 1000 && x < 1004) continue;  // the column crosses the rows there
      ASSERT_EQ(Pixel(x, row.y), row.colour) << row.what << " at x " << x;
    }
  for (int y = 0; y < 768; ++y)
    ASSERT_EQ(Pixel(1001, y), kBlue) << "laid from 1,500,000,000 down, at y " << y;
  EXPECT_EQ(Pixel(1011, 500), kBlack);
}

// A long update carries a layer's offset its whole way before the wrap: from 0, 10 seconds at
// 30 units a second leave it at 300 (within its area of 400, so it does not wrap), and the next
// frame at 300.5. The row then starts at 300.5 and covers the whole area.
TEST_F(KindsRoomTest, CloudLayerAfterALongUpdateCoversItsWholeArea) {
  WriteSolidImage("textures/back.png", 400, 50, kBlue);
  WriteBands("textures/layer.png", 50, 50, {kWhite, kRed, kWhite, kRed});
  ASSERT_EQ(Load(Room(R"(<object type="cloud" id="sky" rect="0,100,400,50" imgback="back" imgclouds="layer"
                          speed="30"/>)")),
            0);
  mRunner->GetRoom()->Update(10.0f);
  ASSERT_EQ(Run("wait 0.0167"), 0);  // one frame, which draws
  struct Probe {
    int x;
    TestRgba colour;
  } probes[] = {{120, kWhite}, {180, kRed}, {330, kWhite}, {380, kRed}, {399, kRed}};
  for (const Probe& probe : probes) EXPECT_EQ(Pixel(probe.x, 120), probe.colour) << probe.x;
}

// A layer faster than a picture a frame runs ever further ahead of its area, past where whole
// pictures are lost to a float's rounding. Its row still lies where a walk of one picture at a
// time from the offset puts it: the offset's remainder by the picture places every copy, and the
// copies cover the whole row, at what the screen shows.
TEST_F(KindsRoomTest, CloudLayersFarAheadOfTheirAreaLieWhereAWalkFromTheOffsetPutsThem) {
  WriteBands("textures/rgb.png", 2, 10, {kRed, kGreen, kBlue});
  WriteSolidImage("textures/white4.png", 4, 4, kWhite);
  ASSERT_EQ(Load(Room(R"(
      <object type="cloud" id="c0" rect="0,100,1366,10" imgclouds="rgb" speed="61440"/>
      <object type="cloud" id="c1" rect="0,200,1366,10" imgclouds="rgb" speed="1e10"/>
      <object type="cloud" id="c2" rect="0,300,1366,10" imgclouds="rgb" speed="1e20"/>
      <object type="cloud" id="c3" rect="0,400,1366,10" imgclouds="rgb" speed="1e30"/>
      <object type="cloud" id="c4" rect="0,500,1366,10" imgclouds="rgb" speed="3e38"/>
      <object type="cloud" id="up" rect="1300,0,4,768" imgclouds="white4" speed="1e30" up="1"/>)")),
            0);
  ResetLastCopy();
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  // Six frames of six layers, each at most a screen's width (or height) of copies and one more.
  EXPECT_LE(GetLastCopy().copies, 6 * (5 * (1366 / 6 + 2) + (768 / 4 + 2)));
  const TestRgba bands[] = {kRed, kGreen, kBlue};
  for (int row = 0; row < 5; ++row) {
    auto* clouds = dynamic_cast<TCloudsObject*>(mRunner->GetRoom()->FindObject("c" + std::to_string(row)));
    ASSERT_NE(clouds, nullptr);
    const double offset = clouds->mOffset[0];
    ASSERT_GT(offset, 1366.0) << row;  // ahead of the area
    const double phase = std::fmod(offset, 6.0);
    for (int x = 0; x < 1300; ++x) {
      double local = std::fmod(x + 0.5 - phase, 6.0);  // at the pixel's middle
      if (local < 0.0) local += 6.0;
      ASSERT_EQ(Pixel(x, 100 * row + 105), bands[static_cast<int>(local) / 2])
          << "offset " << offset << " at x " << x;
    }
  }
  for (int y = 0; y < 768; ++y) ASSERT_EQ(Pixel(1301, y), kWhite) << "at y " << y;
}

TEST_F(KindsRoomTest, TextureWindowRollsThePicture) {
  WriteBands("textures/two.png", 20, 20, {kRed, kBlue});
  ASSERT_EQ(Load(Room(R"(<object type="uv_obj" id="uv" name="two" x="200" y="200" u1="0.5" u2="2.5"/>)")), 0);
  ASSERT_EQ(Run("wait 0.1"), 0);
  // The picture is red | blue, 40 wide: its blue half, the whole picture, then its red half.
  const TestRgba expected[] = {kBlue, kRed, kBlue, kRed, kBlack};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Pixel(205 + 20 * i, 210), expected[i]) << i;
}

// A window of 100 repeats of a 4-pixel picture covers 400 pixels: every repeat it states.
TEST_F(KindsRoomTest, TextureWindowDrawsEveryRepeatItStates) {
  WriteSolidImage("textures/red4.png", 4, 4, kRed);
  int width = 0;
  const std::vector<TestRgba> shot = Shot(
      Room(R"(<object type="uv_obj" id="uv" name="red4" x="100" y="100" u1="0" u2="100"/>)"), "0.1", width);
  ASSERT_EQ(width, 1366);
  auto at = [&](int x, int y) { return shot[static_cast<size_t>(y) * 1366 + static_cast<size_t>(x)]; };
  EXPECT_EQ(at(99, 101), kBlack);
  for (int x = 100; x < 500; ++x) ASSERT_EQ(at(x, 101), kRed) << x;
  EXPECT_EQ(at(500, 101), kBlack);
  EXPECT_EQ(at(300, 104), kBlack);  // one picture high
}

// Windows of huge coordinates end their cutting at once and draw, in a frame, no more cells than
// the screen shows: every repeat on the screen is there, wherever the window starts.
// A window's cells are chosen with the picture's own scale, however large: a cell far to the
// left whose drawing reaches the screen is drawn. A 4-pixel picture at x -60000 drawn at scale s
// covers x from -60000 to 4s - 60000.
TEST_F(KindsRoomTest, TextureWindowAtAHugeScaleDrawsTheCellsThatReachTheScreen) {
  WriteSolidImage("textures/red4.png", 4, 4, kRed);
  const struct {
    const char* scale;
    int redTo;  // the screen is red from x 0 up to here (exclusive) on the row at y 400
  } rows[] = {
      {"10000", 0},  {"14999", 0},     {"15001", 4},     {"15100", 400},
      {"20000", 1366}, {"1e6", 1366},  {"1e30", 1366},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.scale);
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(Room(std::string(R"(<object type="uv_obj" id="uv" name="red4" x="-60000" y="100" scale=")") +
                        row.scale + R"("/>)")),
              0);
    ASSERT_EQ(Run("wait 0.05"), 0) << mError;
    for (int x : {0, 3, 4, 399, 400, 683, 1365}) EXPECT_EQ(Pixel(x, 400), x < row.redTo ? kRed : kBlack) << x;
    EXPECT_EQ(Pixel(0, 99), kBlack);
  }
}

TEST_F(KindsRoomTest, TextureWindowsOfHugeCoordinatesDrawWhatTheScreenShows) {
  WriteSolidImage("textures/red4.png", 4, 4, kRed);
  WriteSolidImage("textures/blue64.png", 64, 64, kBlue);
  ASSERT_EQ(Load(Room(R"(
      <object type="uv_obj" id="wide" name="red4" x="0" y="100" u1="0" u2="1e9"/>
      <object type="uv_obj" id="before" name="red4" x="-399400" y="200" u1="-100000" u2="100000"/>
      <object type="uv_obj" id="pastexact" name="red4" x="0" y="300" u1="16777000" u2="3e38"/>
      <object type="uv_obj" id="tall" name="red4" x="0" y="400" u2="2" v1="0" v2="1e9"/>
      <object type="uv_obj" id="far" name="red4" x="500" y="500" u1="-3e38" u2="3e38" v1="-3e38" v2="3e38"/>
      <object type="uv_obj" id="stuck" name="red4" x="600" y="600" u1="33554432" u2="33554440"/>
      <object type="uv_obj" id="turned" name="blue64" x="683" y="384" angle="30" u1="-1000000" u2="1000000"/>)")),
            0);
  ResetLastCopy();
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  // Six frames of seven windows, each at most a screen's width or height of cells (a row of
  // 4-pixel cells is about 350 of them; the turned band about 30).
  EXPECT_LT(GetLastCopy().copies, 6 * 7 * 400);
  for (int x = 0; x < 1366; x += 5) {
    ASSERT_EQ(Pixel(x, 101), kRed) << x;  // 0 to 1e9: across the whole screen
    ASSERT_EQ(Pixel(x, 201), kRed) << x;  // its cells from u -150 to 191 on the screen
  }
  // Whole numbers up to 2^24 cut 216 cells: 864 pixels.
  for (int x = 0; x < 864; x += 7) ASSERT_EQ(Pixel(x, 301), kRed) << x;
  EXPECT_EQ(Pixel(1, 450), kRed);  // a column down the screen
  EXPECT_EQ(Pixel(1, 767), kRed);
  EXPECT_EQ(Pixel(10, 450), kBlack);
  // The turned band runs from its corner down to the right along 30 degrees.
  EXPECT_EQ(Pixel(840, 512), kBlue);
  EXPECT_EQ(Pixel(1250, 750), kBlue);
  EXPECT_EQ(Pixel(494, 312), kBlack);
}

TEST_F(KindsRoomTest, BlendingFlashesWhenTheRoomIsShownAndRunsItsActions) {
  WriteSolidImage("textures/flash.png", 20, 20, kWhite);
  ASSERT_EQ(
      Load(Room(R"(<object type="blending_obj" id="flash" name="flash" x="50" y="50" onshow="1" time="0.5"
                          uae="door"/><object id="door" x="0" y="0" w="1" h="1"/>)")),
      0);
  ASSERT_EQ(Run("wait 1"), 0);
  EXPECT_EQ(Pixel(60, 60), kWhite);
  ASSERT_EQ(Run("wait 1.1"), 0);
  EXPECT_EQ(Pixel(60, 60), kBlack);
  EXPECT_TRUE(HasLine("notice unlock hall.door"));
}

TEST_F(KindsRoomTest, DelayLoopSoundPlaysThroughTheRoom) {
  ASSERT_EQ(Load(Room(R"(<object type="delay_loops_sound" id="chime" sound="tip" delays="1,2" loop="-1"
                          active="1"/>)")),
            0);
  ASSERT_EQ(Run("wait 6.1"), 0);
  std::vector<std::string> sounds = LinesStarting("sound sound tip");
  EXPECT_EQ(sounds.size(), 4u);  // 1, 3, 4, 6 s
}

TEST_F(KindsRoomTest, WholeRoomStateRoundTripsByteForByte) {
  WriteBands("textures/sheet.png", 20, 20, {kRed, kGreen, kBlue});
  WriteSolidImage("textures/p.png", 20, 20, kWhite);
  const std::string room = Room(R"(
    <object type="cadrobj" id="anim" anim="sheet" x="10" y="10" w="20" h="20" frames="3" tw="60" speed="0.3"/>
    <object type="cadritemsobj" id="items" speed="0.4" count="-1" active="1">
      <object id="i0" name="p" x="40" y="10"/><object id="i1" name="p" x="70" y="10"/></object>
    <object type="anim" id="walker" active="1" filename="sheet" frames="3" cadr_width="20" cadr_height="20">
      <movedat pause="0.5" endX="50" time="1"/></object>
    <object type="animlinemover" id="bird" active="1" filename="sheet" frames="3" cadr_width="20" cadr_height="20">
      <movedat pause="0.2" startX="0" startY="300" endX="300" endY="300" time="2"/></object>
    <object type="asterix" id="star" name="p" x="200" y="10"/>
    <object type="focuser" id="focus" name="p" x="240" y="10" alpha="0.5"/>
    <object type="particle" id="sparks" x="300" y="300" w="10" h="10" active="1"/>
    <object type="doublescorecounter" id="clock" w="20" h="20" frames="3" tw="60" speed="0.3" time="9"/>
    <object type="group" id="group"><object id="g0" name="p" x="400" y="10"/></object>
    <object type="light_obj" id="light" name="p" x="430" y="10"/>
    <object type="cadrobj" id="timed" anim="sheet" x="10" y="40" w="20" h="20" frames="3" tw="60" timed="1"
            ctime="0.2,0.3,0.4"/>)");
  ASSERT_EQ(Load(room), 0);
  TRoom* r = mRunner->GetRoom();
  ASSERT_EQ(r->GetObjects().size(), 11u);
  r->FindObject("star")->Activate(0, 0, 0);
  r->FindObject("focus")->Activate(0, 0, 0);
  r->FindObject("clock")->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 1.3\nsave first.bin\nwait 2\nload first.bin\nsave second.bin\n"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  std::vector<char> first = ReadFile((mWork / "first.bin").string());
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(ReadFile((mWork / "second.bin").string()), first);
}

// A timed frame sheet described without frames runs its frame times all the same once it is
// activated (a frame sheet object is active from the start, so its first show does it): the
// room's state moves on with it, and a state saved while it runs loads whole.
TEST_F(KindsRoomTest, TimedFrameSheetWithoutFramesRunsItsTimesAndItsRoomStateLoads) {
  WriteBands("textures/sheet.png", 20, 20, {kRed, kGreen, kBlue});
  struct Row {
    const char* what;
    const char* sheet;
  } rows[] = {
      {"no frames", R"(<object type="cadrobj" id="timed" anim="sheet" x="10" y="40" w="20" h="20" timed="1"
                               ctime="0.2,0.3" loop="-1"/>)"},
      {"frames 0, two passes", R"(<object type="cadrobj" id="timed" anim="sheet" x="10" y="40" w="20" h="20"
                                          frames="0" tw="60" timed="1" ctime="0.2,0.3" loop="2"/>)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    mRunner->ClearLines();
    ASSERT_EQ(Load(Room(std::string(row.sheet) + R"(<object id="marker" name="sheet" x="600" y="600"/>)")),
              0);
    ASSERT_EQ(Run("wait 0.1\nsave a.bin\nwait 0.3\nsave b.bin\nload a.bin\nsave c.bin\n"), 0) << mError;
    const std::vector<char> a = ReadFile((mWork / "a.bin").string());
    ASSERT_FALSE(a.empty());
    EXPECT_NE(ReadFile((mWork / "b.bin").string()), a);  // its time entry has moved on
    EXPECT_TRUE(HasLine("state loaded ok"));
    EXPECT_EQ(ReadFile((mWork / "c.bin").string()), a);
  }
}

// Descriptions with damaged keys: each kind shows what it can and the room goes on.
TEST_F(KindsRoomTest, DamagedKeysAreSurvivedByEveryKind) {
  WriteSolidImage("textures/p.png", 20, 20, kWhite);
  const char* objects[] = {
      // sizes, frame counts and speeds: zero, negative, huge, not numbers
      R"(<object type="cadrobj" anim="p" w="0" h="0" frames="4" speed="0.1"/>)",
      R"(<object type="cadrobj" anim="p" w="-20" h="-5" frames="-3" speed="-1" loop="-7"/>)",
      R"(<object type="cadrobj" anim="p" w="20" h="20" frames="99999999" tw="-1" speed="0"/>)",
      R"(<object type="cadrobj" anim="p" w="x" h="y" frames="many" speed="fast" timed="1" ctime="a,,-1"/>)",
      R"(<object type="doublescorecounter" anim="missing" w="10" h="10" frames="2" time="-4" active="1"/>)",
      R"(<object type="cadritemsobj" speed="-0.5" count="-9" active="1"/>)",
      R"(<object type="cadritemsobj" speed="0" count="3" active="1"><object name="p"/></object>)",
      R"(<object type="seq_show" showtime="0" delaytime="-1" count="-5" active="1"><object name="p"/></object>)",
      R"(<object type="anim" filename="nothere" frames="-1" cadr_width="0" cadr_height="-4" speed="-2" play="1"
                 active="1"><movedat pause="-3" diff="99"/><movedat/></object>)",
      R"(<object type="animlinemover" filename="p" frames="3" cadr_width="20" cadr_height="20" active="1">
           <movedat pause="0" time="0" endX="5"/><movedat sflp="1" time="-2"/></object>)",
      R"(<object type="animfile"/>)",
      R"(<object type="uv_obj" name="p" u1="5" u2="-5"/>)",
      R"(<object type="uv_obj" name="p" u1="-100000" u2="100000" v1="-1e30" v2="1e30"/>)",
      R"(<object type="uvspin_obj" name="p" time="0" stime="-1" v1="nan" v2="inf"/>)",
      R"(<object type="uvspin_obj" name="missing" time="-4"/>)",
      R"(<object type="udflex" name="p" time="-1"/>)",
      R"(<object type="asterix" name="missing" rot_time="0" active="1"/>)",
      R"(<object type="focuser" name="p" time="0" alpha="7" active="1"/>)",
      R"(<object type="light_obj" name="p" mina="2" maxa="-1" mint="-1" maxt="0" da="-5"/>)",
      R"(<object type="fading_video" name="missing" mint="x" maxt="y"/>)",
      R"(<object type="cloud"/>)",
      R"(<object type="cloud" rect="0,0,-10,-10" imgclouds="p" speed="-1e9" imgclouds2="missing" speed2="nan"/>)",
      R"(<object type="cloud" rect="10,10,100,20" imgclouds="p" speed="1e30" up="1" speed2="-3"/>)",
      R"(<object type="particle" particle="missing.ini" w="-5" h="0" active="1"/>)",
      R"(<object type="particle" particle="../../x.ini" points="1;2.;.3;a.b;9999999999.1" active="1"/>)",
      R"(<object type="particle" name="p" particle="textures/fx/particles/sparkle.ini" points="0.0;0.0" active="1"/>)",
      R"(<object type="morph_obj" name="p" mname="missing" time="0" pause="-1" pause2="x" min_alpha="3"/>)",
      R"(<object type="double_morph_obj" mname="p" time="-1" max_alpha="-1" mx="-5"/>)",
      R"(<object type="morph_obj2" mname1="missing" mname2="" time="0" pause="0"/>)",
      R"(<object type="morph_obj2" mname1="p" mname2="p" time="-1" pause="-1" active="1"/>)",
      R"(<object type="blending_obj" name="p" time="0" active="1" onshow="1"/>)",
      R"(<object type="blending_obj" time="-3" active="1"/>)",
      R"(<object type="delay_loops_sound" delays="0.01,0.01,-2" loop="-1" active="1"/>)",
      R"(<object type="delay_loops_sound" sound="" delays="x,y" active="1"/>)",
      // coordinates no screen holds
      R"(<object type="cadrobj" anim="p" x="1e30" y="-1e30" w="20" h="20" frames="2" tw="40" speed="0.1"/>)",
      R"(<object type="anim" filename="p" x="-3e38" y="3e38" frames="2" cadr_width="10" cadr_height="10"
                 active="1"><movedat sflp="1" endX="2147483647" endY="-2147483648" time="1"/></object>)",
      R"(<object type="morph_obj" name="p" mname="p" x="1e30" y="1e30"/>)",
      R"(<object type="morph_obj2" mname1="p" mname2="p" x="-1e30" y="-1e30" x2="2147483647"/>)",
      R"(<object type="uv_obj" name="p" x="1e30" y="1e30" u2="3"/>)",
      R"(<object type="udflex" name="p" x="1e30" y="-1e30" scale="1e30"/>)",
      R"(<object type="particle" x="1e30" y="1e30" w="1e30" h="1e30" active="1"/>)",
      R"(<object type="map_obj" id="far" w="20" h="20"><prev_img filename="p" x="2147483647" y="2147483647"/>
         </object>)",
      R"(<object type="shape" points="2147483647.2147483647;-2147483648.-2147483648;2147483647.-2147483648"/>)",
      // sizes past the int32 range
      R"(<object name="p" w="1e30" h="3.4e38"/><object name="p" w="1e23" h="-4294967296"/>)",
      R"(<object type="transp"/><object type="group"/><object type="fgroup"/>)",
      R"(<object type="bring_to_top"/><object type="me_group"/><object type="mouse_enter" over="1"/>)",
  };
  std::string all;
  for (const char* o : objects) all += o;
  all += R"(<object id="marker" name="p" x="600" y="600"/>)";
  ASSERT_EQ(Load(Room(all)), 0);
  ASSERT_EQ(Run("wait 3\nclick 10 10\nmove 15 15\nclick 10 -2\nclick 605 605\nsave s.bin\nload s.bin\nhide\n"
                "show\nwait 1"),
            0)
      << mError;
  EXPECT_EQ(Pixel(610, 610), kWhite);  // the room still draws
  EXPECT_TRUE(HasLine("state loaded ok"));
  EXPECT_TRUE(HasLine("notice click marker"));
}

// The object's state reset (the slot every object has) stops a timer's count and a particle
// object's firing.
TEST_F(KindsRoomTest, TimerAndParticleObjectAreResetThroughTheObjectsSlot) {
  ASSERT_TRUE(CopySampleAssets());
  ASSERT_EQ(Load(Room(R"(<object type="timer" id="t" time="1" maxactive="3" uac="door"/>
                         <object type="particle" id="sparks" x="300" y="300" w="10" h="10"
                                 particle="textures/fx/particles/sparkle.ini"/>
                         <object type="particle" id="later" x="600" y="300" w="10" h="10"
                                 particle="textures/fx/particles/sparkle.ini"/>
                         <object id="door" x="0" y="0" w="1" h="1"/>)")),
            0);
  TObject* timer = mRunner->GetRoom()->FindObject("t");
  auto* sparks = dynamic_cast<TParticleObject*>(mRunner->GetRoom()->FindObject("sparks"));
  auto* later = dynamic_cast<TParticleObject*>(mRunner->GetRoom()->FindObject("later"));
  ASSERT_TRUE(timer && sparks && later);
  timer->Activate(0, 0, 0);
  sparks->Activate(0, 0, 0);
  later->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.5"), 0);
  ASSERT_TRUE(sparks->mSystem);
  timer->ResetAnimation();
  sparks->ResetAnimation();
  ASSERT_EQ(Run("wait 2"), 0);
  EXPECT_TRUE(LinesStarting("notice unlock").empty());  // the count was dropped
  EXPECT_FALSE(timer->IsActive());
  EXPECT_EQ(static_cast<TTimerObject*>(timer)->mTime, 0.0f);
  EXPECT_EQ(static_cast<TTimerObject*>(timer)->mMaxActive, 1);
  EXPECT_FALSE(sparks->IsActive());
  EXPECT_TRUE(sparks->mSystem);  // the running system lives out
  // Reset before its first update, an activated emitter fires nothing.
  later->Activate(0, 0, 0);
  later->mSystem.reset();
  later->ResetAnimation();
  ASSERT_EQ(Run("wait 0.2"), 0);
  EXPECT_FALSE(later->mSystem);
  // Reset, the timer's time is 0: activated again, it fires on the next frame.
  timer->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.02"), 0);
  EXPECT_EQ(LinesStarting("notice unlock"), std::vector<std::string>{"notice unlock hall.door"});
}

// An emitter's polygon keeps every point that splits at its full stop into exactly two parts,
// each read by its leading digits: "300.5,2" is the point (300, 5). The object's rectangle, and
// so what a click there hits, is the polygon's bounding box: x 10 to 300, y 5 to 150.
TEST_F(KindsRoomTest, ParticlePolygonKeepsAPointWhosePartsReadByTheirLeadingDigits) {
  ASSERT_EQ(Load(Room(R"(<object type="particle" id="sparks" points="10.20;300.5,2;200.150;x;1.2.3"
                          cob="1"/>)")),
            0);
  ASSERT_EQ(Run("hit 250 100\nhit 100 8\nhit 300 150\nhit 100 4\nhit 301 100\nhit 9 100\nhit 100 151"), 0)
      << mError;
  EXPECT_EQ(LinesStarting("hit "),
            (std::vector<std::string>{"hit 250 100 sparks", "hit 100 8 sparks", "hit 300 150 sparks",
                                      "hit 100 4 -", "hit 301 100 -", "hit 9 100 -", "hit 100 151 -"}));
}

// Points as far out as a whole number reads are kept: the polygon's box, and so what a click
// there hits, spans them, its sides summed past 32 bits.
TEST_F(KindsRoomTest, ParticlePolygonKeepsFarPointsAndSpansThem) {
  struct Case {
    const char* points;
    const char* hits;
    std::vector<std::string> expected;
  } cases[] = {
      {"-200000000.-200000000;200000000.-200000000;200000000.200000000",
       "hit 500 500\nhit 5 760",
       {"hit 500 500 sparks", "hit 5 760 sparks"}},
      {"-2147483648.100;2147483647.100;0.200",
       "hit 700 150\nhit 700 201\nhit 700 99",
       {"hit 700 150 sparks", "hit 700 201 -", "hit 700 99 -"}},
      {"99999999999.300;-5000000000.400;500.350",
       "hit 1300 350\nhit 10 399\nhit 10 401",
       {"hit 1300 350 sparks", "hit 10 399 sparks", "hit 10 401 -"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Load(Room(std::string(R"(<object type="particle" id="sparks" cob="1" points=")") + c.points +
                        R"("/>)")),
              0)
        << c.points;
    ASSERT_EQ(Run(c.hits), 0) << mError;
    EXPECT_EQ(LinesStarting("hit "), c.expected) << c.points;
    mRunner.reset(new TRoomRunner());
  }
}

// "delays" holds plain numbers: "2-1" waits 2 s, as the number it starts with.
TEST_F(KindsRoomTest, DelayLoopSoundReadsEachDelayAsANumber) {
  ASSERT_EQ(Load(Room(R"(<object type="delay_loops_sound" id="chime" sound="tip" delays="2-1,1,x" active="1"
                          uae="door"/><object id="door" x="0" y="0" w="1" h="1"/>)")),
            0);
  ASSERT_EQ(Run("wait 1.5"), 0);
  EXPECT_TRUE(LinesStarting("sound sound tip").empty());
  ASSERT_EQ(Run("wait 0.6"), 0);
  EXPECT_EQ(LinesStarting("sound sound tip").size(), 1u);  // at 2 s
  ASSERT_EQ(Run("wait 1"), 0);
  EXPECT_EQ(LinesStarting("sound sound tip").size(), 2u);  // at 3 s; "x" reads 0 and ends the chain
  ASSERT_EQ(Run("wait 3"), 0);
  EXPECT_EQ(LinesStarting("sound sound tip").size(), 2u);
  EXPECT_TRUE(LinesStarting("notice unlock").empty());
}

// Lists as long as the description writes them: the 300th phase of a sprite runs and shows,
// and a chain of 300 delays plays 300 times before its after-event actions.
TEST_F(KindsRoomTest, LongPhaseAndDelayListsRunToTheirLastEntry) {
  WriteSolidImage("textures/p.png", 20, 20, kWhite);
  std::string phases;
  for (int i = 0; i < 299; ++i)
    phases += R"(<movedat startX="10" startY="10" endX="10" endY="10" time="0.001"/>)";
  // The 300th phase stands at (400, 300) for a long move; the phases then start over.
  phases += R"(<movedat startX="400" startY="300" endX="400" endY="300" time="1000"/>)";
  std::string delays = "0.01";
  for (int i = 1; i < 300; ++i) delays += ",0.01";
  ASSERT_EQ(
      Load(Room(R"(<object type="animlinemover" id="bird" active="1" filename="p" frames="1" cadr_width="20"
                          cadr_height="20">)" +
                phases + R"(</object>
                      <object type="delay_loops_sound" id="chime" sound="tip" delays=")" +
                delays + R"(" active="1" uae="door"/><object id="door" x="0" y="0" w="1" h="1"/>)")),
      0);
  ASSERT_EQ(Run("wait 15"), 0) << mError;
  EXPECT_EQ(Pixel(410, 310), kWhite);
  EXPECT_EQ(Pixel(15, 15), kBlack);
  EXPECT_EQ(LinesStarting("sound sound tip").size(), 300u);
  EXPECT_EQ(LinesStarting("notice unlock"), std::vector<std::string>{"notice unlock hall.door"});
}

// The mouse-enter object is drawn whole whatever alpha its parent hands down; a plain object
// takes it.
TEST_F(KindsRoomTest, MouseEnterObjectDrawsAtFullAlpha) {
  WriteSolidImage("textures/p.png", 20, 20, kWhite);
  ASSERT_EQ(Load(Room(R"(<object type="mouse_enter" id="me" name="p" x="100" y="100"/>
                         <object id="plain" name="p" x="200" y="100"/>)")),
            0);
  ASSERT_EQ(Run("wait 0.1"), 0);
  SDL_Renderer* renderer = mRunner->GetRenderer();
  ASSERT_NE(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  mRunner->GetRoom()->FindObject("me")->Draw(0.5f);
  mRunner->GetRoom()->FindObject("plain")->Draw(0.5f);
  SDL_RenderPresent(renderer);
  EXPECT_EQ(Pixel(110, 110), kWhite);
  EXPECT_NEAR(Pixel(210, 110).r, 128, 2);
}

// A two-picture morph described inactive waits for its activation: its first picture stays
// whole until then, and fades out from the activation on.
TEST_F(KindsRoomTest, TwoPictureMorphDescribedInactiveWaitsForItsActivation) {
  WriteSolidImage("textures/a.png", 20, 20, kRed);
  WriteSolidImage("textures/b.png", 20, 20, kBlue);
  ASSERT_EQ(Load(Room(R"(<object type="morph_obj2" id="m" x="100" y="100" mname1="a" mname2="b" time="1"
                          pause="0.5" active="0"/>)")),
            0);
  ASSERT_EQ(Run("wait 2"), 0);
  EXPECT_EQ(Pixel(110, 110), kRed);
  mRunner->GetRoom()->FindObject("m")->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.5"), 0);
  EXPECT_NEAR(Pixel(110, 110).r, 128, 8);
}

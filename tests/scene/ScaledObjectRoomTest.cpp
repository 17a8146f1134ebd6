// Objects scaled far past the screen, as a room description or an effector's scale track may
// ask: drawing them costs no more than the screen (room_play runs on SDL's software renderer,
// which would otherwise scale each into a scratch picture of its full scaled size every frame),
// and the scale is kept as written.
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "graphics/RenderContext.h"
#include "graphics/TTextureCache.h"
#include "graphics/TTexture.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "support/MemoryLimit.h"

namespace {

class ScaledObjectRoomTest : public RoomTest {
 protected:
  std::string Log() { return ReadText(UserFolder() + "/log.txt"); }
  // "textures/pair.png": a red pixel and a green one beside it.
  void WritePair() {
    const std::string path = (mWork / "assets" / "textures" / "pair.png").string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* pair = MakeRgbaSurface(2, 1, TestRgba{255, 0, 0, 255});
    PutRgba(pair, 1, 0, TestRgba{0, 255, 0, 255});
    ASSERT_TRUE(SaveSurfacePng(pair, path));
    SDL_FreeSurface(pair);
  }
};

long PeakKilobytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

#if defined(__SANITIZE_ADDRESS__)
const bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kUnderAddressSanitizer = true;
#else
const bool kUnderAddressSanitizer = false;
#endif
#else
const bool kUnderAddressSanitizer = false;
#endif

}  // namespace

// A 48-pixel picture at 500 is 24,000 pixels square; every copy costs no more than the 1366 x
// 768 screen, flipped, turned, at 500 and at -500.
TEST_F(ScaledObjectRoomTest, ObjectsScaledByFiveHundredCostAFrameNoMoreThanTheScreen) {
  WriteSolidImage("textures/pot.png", 48, 48, TestRgba{200, 120, 40, 255});
  WriteText("room.xml", R"(<room>
  <Common name="hall"/>
  <Objects>
    <object id="big" x="300" y="200" name="pot" scale="500"/>
    <object id="mirrored" x="-9000" y="-7000" name="pot" scale="-500"/>
    <object id="turned" x="683" y="384" name="pot" scale="500" angle="30"/>
  </Objects>
</room>)");
  mRunner.reset();  // room_play makes its own runner
  std::vector<std::string> words = {"room_play", "--seconds", "0.5", "room.xml"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  std::ostringstream out, err;
  ResetLastCopy();
  const long before = PeakKilobytes();
  EXPECT_EQ(RoomPlayMain(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
  const long grown = PeakKilobytes() - before;
  const TCopyRecord& copies = GetLastCopy();
  // Half a second at 60 frames a second, three objects drawn in each.
  EXPECT_GE(copies.copies, 3 * 30);
  // Each worked out for the screen's pixels alone, flipped or turned, where the whole copy is 576
  // million pixels.
  EXPECT_GT(copies.largest, 0.0);
  EXPECT_LE(copies.largest, 1366.0 * 768.0);
  // The memory the run added at its peak (the sanitizer's own bookkeeping left aside).
  if (!kUnderAddressSanitizer) {
    EXPECT_LT(grown, 200L * 1024) << grown << " KiB";
  }
}

// A description's scale is kept as written, however large, either way round, and nothing is
// logged; a frame of each draws at once.
TEST_F(ScaledObjectRoomTest, DescriptionScalesAreKeptAsWritten) {
  WriteSolidImage("textures/pot.png", 48, 48, TestRgba{200, 120, 40, 255});
  struct Case {
    const char* attributes;
    float scaleX, scaleY;
  };
  const std::vector<Case> cases = {
      {"scale=\"500\"", 500.0f, 500.0f},      {"scale=\"-500\"", -500.0f, -500.0f},
      {"scale=\"1366\"", 1366.0f, 1366.0f},   {"scale=\"100000\"", 100000.0f, 100000.0f},
      {"scale=\"-1e30\"", -1e30f, -1e30f},    {"scalex=\"2000\" scaley=\"3\"", 2000.0f, 3.0f},
      {"scaley=\"-99999\"", 1.0f, -99999.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    ASSERT_EQ(
        Load(std::string("<room><Common name=\"hall\"/><Objects><object id=\"o\" texture=\"textures/pot\" ") +
             c.attributes + "/></Objects></room>"),
        TRoomRunner::kOk);
    TObject* object = mRunner->GetRoom()->FindObject("o");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetScaleX(), c.scaleX);
    EXPECT_EQ(object->GetScaleY(), c.scaleY);
    EXPECT_EQ(Log().find("scale"), std::string::npos) << Log();
    const double start = memorylimit::ThreadCpuSeconds();
    ASSERT_EQ(Run("wait 0.05"), TRoomRunner::kOk) << mError;
    EXPECT_LT(memorylimit::ThreadCpuSeconds() - start, 2.0);
  }
}

// A picture of two pixels, red and green, scaled by 1500 in the description (each pixel wider
// than the room) and by 10,000 through an effector's scale track: the first draws exactly as
// SDL's own copy of it, the second (28 s and 1.5 GB as one copy on SDL's software renderer)
// at once, red and green meeting where the picture's pixels meet, every row the same.
TEST_F(ScaledObjectRoomTest, PixelsWiderThanTheRoomDrawAsSdlShowsThemAtOnce) {
  const std::string path = (mWork / "assets" / "textures" / "pair.png").string();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SDL_Surface* pair = MakeRgbaSurface(2, 1, TestRgba{255, 0, 0, 255});
  PutRgba(pair, 1, 0, TestRgba{0, 255, 0, 255});
  ASSERT_TRUE(SaveSurfacePng(pair, path));
  SDL_FreeSurface(pair);
  auto frame = [this]() { return FrameBytes(); };

  // The description's 1500, against SDL's own copy of the whole picture.
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
                      <object id="o" name="pair" x="-817" y="-300" scale="1500"/></Objects></room>)"),
            TRoomRunner::kOk);
  ASSERT_EQ(Run("wait 0.05"), TRoomRunner::kOk) << mError;
  const std::vector<uint8_t> drawn = frame();
  const TCopyRecord copy = GetLastCopy();
  EXPECT_EQ(copy.src.w, 2);
  EXPECT_EQ(copy.dst.w, 3000.0f);
  EXPECT_EQ(copy.dst.h, 1500.0f);
  {
    RefPtr<TTexture> texture = GetTexture("textures/pair");
    ASSERT_TRUE(texture);
    SDL_Renderer* renderer = GetSdlRenderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect source = {0, 0, 2, 1};
    SDL_RenderCopyF(renderer, texture->GetSdlTexture(), &source, &copy.dst);
    SDL_RenderFlush(renderer);
  }
  EXPECT_TRUE(frame() == drawn);
  EXPECT_EQ(Pixel(10, 10), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(1300, 700), (TestRgba{0, 255, 0, 255}));

  // The effector's 10,000, under the nearest filter. SDL's scaler steps through the picture by
  // 6/65536 of a pixel (2 pixels over 20,000, in 16.16 fixed point), so the second pixel begins
  // 10,923 pixels in: at 683 here.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
                      <object id="o" name="pair" x="-10240" y="-5000" effector="grow"/></Objects>
                      <effector name="grow"><key id="s" time="0" value="10000"/><key id="s" time="100" value="10000"/>
                      </effector></room>)"),
            TRoomRunner::kOk);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
  // SDL's whole copy would first scale the picture to 20,000 x 10,000 pixels (781 MB).
  const long before = PeakKilobytes();
  ASSERT_EQ(Run("wait 0.05"), TRoomRunner::kOk) << mError;
  if (!kUnderAddressSanitizer) {
    EXPECT_LT(PeakKilobytes() - before, 100L * 1024);
  }
  EXPECT_EQ(mRunner->GetRoom()->FindObject("o")->GetScaleX(), 10000.0f);
  // Red up to where the second pixel begins, green from there, on every row.
  for (int y : {0, 384, 767}) {
    EXPECT_EQ(Pixel(0, y), (TestRgba{255, 0, 0, 255})) << y;
    EXPECT_EQ(Pixel(682, y), (TestRgba{255, 0, 0, 255})) << y;
    EXPECT_EQ(Pixel(683, y), (TestRgba{0, 255, 0, 255})) << y;
    EXPECT_EQ(Pixel(1365, y), (TestRgba{0, 255, 0, 255})) << y;
  }
}

// A picture of two pixels, red and green, at 10,000 and turned by 30 degrees, in the description
// and through an effector's "s" and "a" keys: SDL's software renderer would scale it whole into a
// scratch picture of 20,000 x 10,000 pixels before turning it (2.26 GB and seconds a frame). Three
// frames of the room (the first, and two that reuse what it kept) run in 100 MB, and the screen
// shows the picture turned about its corner:
// under the nearest filter red up to where SDL's scaler starts the second pixel (10,923 pixels
// in) and green past it; under the linear filter the blend SDL's scaler makes between them, in
// its coarse steps.
TEST_F(ScaledObjectRoomTest, TurnedPixelsWiderThanTheRoomDrawInStepWithTheScreen) {
  const std::string path = (mWork / "assets" / "textures" / "pair.png").string();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SDL_Surface* pair = MakeRgbaSurface(2, 1, TestRgba{255, 0, 0, 255});
  PutRgba(pair, 1, 0, TestRgba{0, 255, 0, 255});
  ASSERT_TRUE(SaveSurfacePng(pair, path));
  SDL_FreeSurface(pair);
  // The picture's point (10,923, 5,000) at the screen's middle (683, 384), turned clockwise by
  // 30 degrees about the picture's corner.
  const double radians = 30.0 * 3.14159265358979323846 / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const double cornerX = 683.0 - (10923.0 * c - 5000.0 * s), cornerY = 384.0 - (10923.0 * s + 5000.0 * c);
  const std::string at = "x=\"" + std::to_string(cornerX) + "\" y=\"" + std::to_string(cornerY) + "\"";
  const std::vector<std::string> rooms = {
      R"(<room><Common name="hall"/><Objects><object id="o" name="pair" )" + at +
          R"( scale="10000" angle="30"/></Objects></room>)",
      R"(<room><Common name="hall"/><Objects><object id="o" name="pair" )" + at +
          R"( effector="grow"/></Objects><effector name="grow"><key id="s" time="0" value="10000"/>)"
          R"(<key id="a" time="0" value="0.5235987755982988"/></effector></room>)",
  };
  for (const bool linear : {false, true}) {
    for (const std::string& room : rooms) {
      SCOPED_TRACE(std::string(linear ? "linear " : "nearest ") + room);
      EXPECT_TRUE(memorylimit::RunInChild(
          [&]() {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, linear ? "2" : "0");
            const bool ran = Load(room) == TRoomRunner::kOk && Run("wait 0.05") == TRoomRunner::kOk;
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
            if (!ran) return false;
            bool right = true;
            // Points along the picture's width through the middle, and off it along its height.
            for (double along : {-300.0, -40.0, -4.0, 4.0, 40.0, 300.0})
              for (double across : {-200.0, 0.0, 150.0}) {
                const int x = static_cast<int>(std::lround(683.0 + along * c - across * s));
                const int y = static_cast<int>(std::lround(384.0 + along * s + across * c));
                const TestRgba seen = Pixel(x, y);
                TestRgba expected{255, 0, 0, 255};
                int tolerance = 0;
                if (!linear) {
                  if (along > 0) expected = TestRgba{0, 255, 0, 255};
                } else {
                  // SDL_SoftStretchLinear steps 6/65536 of a source pixel a pixel (2 over 20,000
                  // in 16.16) from half a step less half a pixel in, weighing the two pixels in
                  // 128ths; the turn blends neighbours a level apart at most.
                  const long long position = 3 - 32768 + 6 * static_cast<long long>(10923.0 + along);
                  const int weight = position < 0 ? 0 : static_cast<int>((position >> 9) & 127);
                  expected = TestRgba{static_cast<uint8_t>((128 - weight) * 255 >> 7),
                                      static_cast<uint8_t>(weight * 255 >> 7), 0, 255};
                  tolerance = 2;
                }
                if (std::abs(seen.r - expected.r) > tolerance || std::abs(seen.g - expected.g) > tolerance ||
                    seen.b != 0 || seen.a != 255) {
                  std::fprintf(stderr, "at %d,%d: %d,%d,%d,%d where %d,%d,%d,%d\n", x, y, seen.r, seen.g,
                               seen.b, seen.a, expected.r, expected.g, expected.b, expected.a);
                  right = false;
                }
              }
            return right && mRunner->GetRoom()->FindObject("o")->GetScaleX() == 10000.0f;
          },
          size_t{100} << 20));
    }
  }
}

// Numbers from a description's "scale" and "angle" (and places and centres of turning) and from
// an effector's "s", "a" and "x" keys, from the ordinary to the absurd: each room ends normally in
// 100 MB and a minute at most (half a second of the room's own time is a few hundredths here), and
// shows the picture as it lies. Scaled by a billion or more, the two-pixel picture is all red
// (SDL's scaler steps 0/65536 of a pixel a pixel): inside the turned picture red, around it the
// room's black (pixels within 3 of an edge left unjudged); a copy SDL draws itself is SDL's own
// copy; pictures nowhere near the screen leave it black, and those that reach no pixel are handed
// to nobody.
TEST_F(ScaledObjectRoomTest, HugeNumbersOfDescriptionsAndEffectorsDrawInStepWithTheScreen) {
  WritePair();
  const double inf = std::numeric_limits<double>::infinity();
  // The angle an object holds, in radians, from a description's degrees or an effector's radians.
  auto described = [](float degrees) { return static_cast<double>(degrees * 0.017453292f); };
  auto keyed = [](float radians) { return static_cast<double>(radians); };
  enum Kind { kTurnedPicture, kSdlsOwnCopy, kNothing };
  struct Row {
    const char* what;
    std::string objects;  // and effectors
    Kind kind;
    double x, y, scale, radians;
    double cu, cv;  // the picture's point (in its pixels) placed at (x, y)
    bool leftOut;   // no copy is handed on
  };
  auto object = [](const std::string& attributes) {
    return "<Objects><object id=\"o\" name=\"pair\" " + attributes + "/></Objects>";
  };
  auto effected = [](const std::string& attributes, const std::string& keys) {
    return "<Objects><object id=\"o\" name=\"pair\" " + attributes +
           " effector=\"e\"/></Objects><effector name=\"e\">" + keys + "</effector>";
  };
  std::string farAway;
  for (int i = 0; i < 20; ++i)
    farAway += "<object id=\"o" + std::to_string(i) + "\" name=\"pair\" x=\"" +
               std::to_string(5000 + 13 * i) + "\" y=\"300\" scale=\"1e-40\" angle=\"40\"/>";
  const std::vector<Row> rows = {
      {"1e9, turned 180", object(R"(x="683" y="384" scale="1e9" angle="180")"), kTurnedPicture, 683, 384, 1e9,
       described(180), 0, 0, false},
      {"1e9, turned 90", object(R"(x="683" y="384" scale="1e9" angle="90")"), kTurnedPicture, 683, 384, 1e9,
       described(90), 0, 0, false},
      {"5e9, turned 30", object(R"(x="683" y="384" scale="5e9" angle="30")"), kTurnedPicture, 683, 384, 5e9,
       described(30), 0, 0, false},
      {"keys s 1e9, a 3.14159265",
       effected(R"(x="683" y="384")",
                R"(<key id="s" time="0" value="1e9"/><key id="a" time="0" value="3.14159265"/>)"),
       kTurnedPicture, 683, 384, 1e9, keyed(3.14159265f), 0, 0, false},
      {"1e9, turned 1e12", object(R"(x="683" y="384" scale="1e9" angle="1e12")"), kTurnedPicture, 683, 384,
       1e9, described(1e12f), 0, 0, false},
      {"1e9, turned -1e12", object(R"(x="683" y="384" scale="1e9" angle="-1e12")"), kTurnedPicture, 683, 384,
       1e9, described(-1e12f), 0, 0, false},
      {"keys s 1e9, a 4718592 (exactly 3,003,949 quarter turns)",
       effected(R"(x="683" y="384")",
                R"(<key id="s" time="0" value="1e9"/><key id="a" time="0" value="4718592"/>)"),
       kTurnedPicture, 683, 384, 1e9, keyed(4718592.0f), 0, 0, false},
      {"inf, turned 30: SDL's own copy of a picture without end",
       object(R"(x="683" y="384" scale="inf" angle="30")"), kSdlsOwnCopy, 683, 384, inf, described(30), 0, 0,
       false},
      {"-1e30, turned 30", object(R"(x="683" y="384" scale="-1e30" angle="30")"), kTurnedPicture, 683, 384,
       inf, described(30), 0, 0, false},
      {"2147483647, turned 30", object(R"(x="683" y="384" scale="2147483647" angle="30")"), kTurnedPicture,
       683, 384, 2147483647.0, described(30), 0, 0, false},
      {"1e18 from -1e17, turned 30", object(R"(x="-1e17" y="-1e17" scale="1e18" angle="30")"), kTurnedPicture,
       -1e17, -1e17, 1e18, described(30), 0, 0, false},
      {"1e18 from -1e18", object(R"(x="-1e18" y="0" scale="1e18")"), kTurnedPicture, -1e18, 0, 1e18, 0, 0, 0,
       false},
      {"2^30 turned 30 about its point (1, 1)",
       object(R"(x="768" y="384" tcx="1" tcy="1" scale="1073741824" angle="30")"), kTurnedPicture, 768, 384,
       1073741824.0, described(30), 1, 1, false},
      {"1e9 at 1e18", object(R"(x="1e18" y="384" scale="1e9" angle="30")"), kNothing, 0, 0, 0, 0, 0, 0, true},
      {"3 turned about its point (2147483647, 0)",
       object(R"(x="683" y="384" tcx="2147483647" tcy="0" scale="3" angle="30")"), kNothing, 0, 0, 0, 0, 0, 0,
       true},
      {"keys s 1e9, a 0.5, x 1e30",
       effected(
           R"(x="683" y="384")",
           R"(<key id="s" time="0" value="1e9"/><key id="a" time="0" value="0.5"/><key id="x" time="0" value="1e30"/>)"),
       kNothing, 0, 0, 0, 0, 0, 0, false},
      {"1e-45, turned 30",
       object(R"(x="683" y="384" scale="0.000000000000000000000000000000000000000000001" angle="30")"),
       kNothing, 0, 0, 0, 0, 0, 0, false},
      {"twenty of 1e-40 (1 less 40: 1,560 pixels a side), turned 40, right of the screen",
       "<Objects>" + farAway + "</Objects>", kNothing, 0, 0, 0, 0, 0, 0, true},
      {"300, turned 1e12", object(R"(x="683" y="384" scale="300" angle="1e12")"), kSdlsOwnCopy, 683, 384, 300,
       described(1e12f), 0, 0, false},
      {"300, turned -1e12", object(R"(x="683" y="384" scale="300" angle="-1e12")"), kSdlsOwnCopy, 683, 384,
       300, described(-1e12f), 0, 0, false},
      {"keys s 300, a 4718592",
       effected(R"(x="683" y="384")",
                R"(<key id="s" time="0" value="300"/><key id="a" time="0" value="4718592"/>)"),
       kSdlsOwnCopy, 683, 384, 300, keyed(4718592.0f), 0, 0, false},
      {"300, turned 811066240 (exactly 9,011,847 quarter turns)",
       object(R"(x="683" y="384" scale="300" angle="811066240")"), kSdlsOwnCopy, 683, 384, 300,
       described(811066240.0f), 0, 0, false},
  };
  const TestRgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto check = [&]() {
      ResetLastCopy();
      if (Load("<room><Common name=\"hall\"/>" + row.objects + "</room>") != TRoomRunner::kOk ||
          Run("wait 0.02") != TRoomRunner::kOk) {
        std::fprintf(stderr, "the room did not run\n");
        return false;
      }
      const long long handedOn = GetLastCopy().copies;
      const double degrees = row.radians * static_cast<double>(57.29577951308232f);
      const double c = std::cos(degrees * 3.14159265358979323846 / 180.0);
      const double s = std::sin(degrees * 3.14159265358979323846 / 180.0);
      // The picture's extent along its width and height from (x, y), in the screen's pixels.
      auto from = [&](double at) { return at == 0 ? 0.0 : -at * row.scale; };
      const double alongLo = from(row.cu), alongHi = (2 - row.cu) * row.scale;
      const double acrossLo = from(row.cv), acrossHi = (1 - row.cv) * row.scale;
      int judged = 0, wrong = 0;
      std::vector<uint8_t> drawn;
      if (row.kind == kSdlsOwnCopy) {
        drawn = FrameBytes();
        RefPtr<TTexture> texture = GetTexture("textures/pair");
        if (!texture) {
          std::fprintf(stderr, "no texture\n");
          return false;
        }
        SDL_Renderer* renderer = GetSdlRenderer();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect source = {0, 0, 2, 1};
        const SDL_FRect destination = {static_cast<float>(row.x), static_cast<float>(row.y),
                                       static_cast<float>(2 * row.scale), static_cast<float>(row.scale)};
        const SDL_FPoint corner = {0.0f, 0.0f};
        SDL_RenderCopyExF(renderer, texture->GetSdlTexture(), &source, &destination, degrees, &corner,
                          SDL_FLIP_NONE);
        SDL_RenderFlush(renderer);
        if (!(FrameBytes() == drawn)) {
          std::fprintf(stderr, "not SDL's own copy\n");
          return false;
        }
        return true;
      }
      for (int py = 0; py < 768; py += 17)
        for (int px = 0; px < 1366; px += 19) {
          TestRgba expected = black;
          if (row.kind == kTurnedPicture) {
            const double dx = px + 0.5 - row.x, dy = py + 0.5 - row.y;
            const double along = dx * c + dy * s, across = -dx * s + dy * c;
            const double m = 3.0;
            const bool inside =
                along > alongLo + m && along < alongHi - m && across > acrossLo + m && across < acrossHi - m;
            const bool outside =
                along < alongLo - m || along > alongHi + m || across < acrossLo - m || across > acrossHi + m;
            if (!inside && !outside) continue;
            if (inside) expected = red;
          }
          ++judged;
          const TestRgba seen = Pixel(px, py);
          if (!(seen == expected) && ++wrong <= 5)
            std::fprintf(stderr, "at %d,%d: %d,%d,%d,%d where %d,%d,%d,%d\n", px, py, seen.r, seen.g, seen.b,
                         seen.a, expected.r, expected.g, expected.b, expected.a);
        }
      if (row.leftOut && handedOn != 0) {
        std::fprintf(stderr, "%lld copies handed on\n", handedOn);
        return false;
      }
      return judged > 1000 && wrong == 0;
    };
    // Nothing may leave the child but its answer (a failure thrown out of it would end the test's
    // fixture, and its folders, in the child).
    auto play = [&]() {
      try {
        return check();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
      }
    };
    EXPECT_TRUE(memorylimit::RunInChild(play, size_t{100} << 20, memorylimit::CpuSeconds(60)));
  }
}

// Lines longer than SDL's scalers reach (65,535 pixels; SDL refuses to scale a copy past that, and
// would draw nothing) show what SDL's steps give, plain and turned by whole quarter turns through a
// description's angle or an effector's "a" key: a 70,000 x 2 line of the two-pixel picture is
// stepped 1/65536 of a pixel a pixel (2 pixels over 70,000 in 16.16 fixed point), so its second,
// green pixel begins 65,536 pixels along it; placed here at the screen's middle.
TEST_F(ScaledObjectRoomTest, LinesLongerThanSdlScalesShowTheirStepsAtOnce) {
  WritePair();
  struct Row {
    const char* what;
    std::string objects;
    // Red ends and green begins between these pixels; the pixels beyond the line's sides are black.
    int redX, redY, greenX, greenY, outsideX1, outsideY1, outsideX2, outsideY2;
  };
  const std::vector<Row> rows = {
      {"70,000 x 2",
       R"(<Objects><object id="o" name="pair" x="-64853" y="384" scalex="35000" scaley="2"/></Objects>)", 682,
       385, 683, 384, 683, 383, 683, 386},
      {"2 x 70,000",
       R"(<Objects><object id="o" name="pair" x="683" y="-1000" scalex="1" scaley="70000"/></Objects>)", 683,
       384, 684, 384, 682, 384, 685, 384},
      {"70,000 x 2, key a 4718592 (exactly 3,003,949 quarter turns: 90 degrees)",
       R"(<Objects><object id="o" name="pair" x="683" y="-65152" scalex="35000" scaley="2" effector="e"/></Objects>)"
       R"(<effector name="e"><key id="a" time="0" value="4718592"/></effector>)",
       682, 383, 681, 384, 680, 384, 683, 384},
      {"70,000 x 2, turned 811066240 (exactly 9,011,847 quarter turns: 270 degrees)",
       R"(<Objects><object id="o" name="pair" x="683" y="65921" scalex="35000" scaley="2" angle="811066240"/></Objects>)",
       683, 385, 684, 384, 682, 384, 685, 384},
  };
  const TestRgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    ASSERT_EQ(Load("<room><Common name=\"hall\"/>" + row.objects + "</room>"), TRoomRunner::kOk);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
    ASSERT_EQ(Run("wait 0.02"), TRoomRunner::kOk) << mError;
    EXPECT_EQ(Pixel(row.redX, row.redY), red);
    EXPECT_EQ(Pixel(row.greenX, row.greenY), green);
    EXPECT_EQ(Pixel(row.outsideX1, row.outsideY1), black);
    EXPECT_EQ(Pixel(row.outsideX2, row.outsideY2), black);
  }
}

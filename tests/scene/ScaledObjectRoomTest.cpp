// Objects scaled far past the screen, as a room description may ask: drawing them costs no more
// than the screen (room_play runs on SDL's software renderer, which would otherwise scale each
// into a scratch picture of its full scaled size every frame), and a scale past what any screen
// can show is bounded as the description is read, with a log line.
#include <sys/resource.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "graphics/TTexture.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"

namespace {

class ScaledObjectRoomTest : public RoomTest {
 protected:
  std::string Log() { return ReadText(UserFolder() + "/log.txt"); }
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

// A 48-pixel picture at 500 is 24,000 pixels square; every copy handed to SDL stays within a
// few of its pixels around the 1366 x 768 screen, flipped, turned, at 500 and at -500.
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
  // At most the screen and a source pixel and a half of 500 on every side, turned: bounded by
  // (1366 + 2 x 750) x 1.5 squared, about 18 million pixels, where the whole copy is 576 million.
  EXPECT_GT(copies.largest, 1366.0 * 768.0);
  EXPECT_LT(copies.largest, 18.5e6);
  // The memory the run added at its peak (the sanitizer's own bookkeeping left aside).
  if (!kUnderAddressSanitizer) {
    EXPECT_LT(grown, 200L * 1024) << grown << " KiB";
  }
}

// Past the largest scale (one picture pixel as wide as the room) the bound is used, either way
// round, and the log says so. Scales within the bound are kept as they are.
TEST_F(ScaledObjectRoomTest, AScalePastWhatAnyScreenCanShowIsBounded) {
  WriteSolidImage("textures/pot.png", 48, 48, TestRgba{200, 120, 40, 255});
  struct Case {
    const char* attributes;
    float scaleX, scaleY;
    const char* logged;  // null: nothing
  };
  const std::vector<Case> cases = {
      {"scale=\"500\"", 500.0f, 500.0f, nullptr},
      {"scale=\"-500\"", -500.0f, -500.0f, nullptr},
      {"scale=\"1366\"", 1366.0f, 1366.0f, nullptr},
      {"scale=\"100000\"", 1366.0f, 1366.0f, "object o: scale 100000 is past the largest scale 1366; 1366 is used"},
      {"scale=\"-1e30\"", -1366.0f, -1366.0f, "object o: scale -1e+30 is past the largest scale 1366; -1366 is used"},
      {"scalex=\"2000\" scaley=\"3\"", 1366.0f, 3.0f, "object o: scalex 2000 is past the largest scale 1366"},
      {"scaley=\"-99999\"", 1.0f, -1366.0f, "object o: scaley -99999 is past the largest scale 1366"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    ASSERT_EQ(Load(std::string("<room><Common name=\"hall\"/><Objects><object id=\"o\" texture=\"textures/pot\" ") +
                   c.attributes + "/></Objects></room>"),
              TRoomRunner::kOk);
    TObject* object = mRunner->GetRoom()->FindObject("o");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetScaleX(), c.scaleX);
    EXPECT_EQ(object->GetScaleY(), c.scaleY);
    if (c.logged) {
      EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
    ASSERT_EQ(Run("wait 0.05"), TRoomRunner::kOk) << mError;
  }
}

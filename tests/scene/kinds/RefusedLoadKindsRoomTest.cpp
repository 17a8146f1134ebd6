// A refused load in a room of the kinds whose reading of a state used to touch what the state
// does not hold (timers, running turns and fades, a ball in flight): the room runs on exactly as
// a twin that was never asked to load, in its saved bytes and on the screen.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/TBaseBuffer.h"
#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"

namespace {

const TestRgba kRed{255, 0, 0, 255};
const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};
const TestRgba kWhite{255, 255, 255, 255};

// Each kind is put part way into what its reading of a state used to undo: a button lock whose
// buttons were all pressed in the wrong order (its reset under way), a case lock opened and
// counting its delay, a rotator, a ball and a focuser under way, children shown in turn, a
// star spinning since before the load and a hidden object pausing between two swings. The focuser, which
// takes every click where it shows, lies under the rest.
const char* kRoom = R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
  <object type="focuser" id="focus" name="red" x="900" y="100" alpha="1" time="3"/>
  <object type="button_seq_control" id="bs" right_seq="a,b,c" unlock_time="1">
    <object type="light_checkbutton2" id="ba" name="a"><normal_image filename="up" x="100" y="500"/>
      <pushed_image filename="down" x="100" y="500"/></object>
    <object type="light_checkbutton2" id="bb" name="b"><normal_image filename="up" x="150" y="500"/>
      <pushed_image filename="down" x="150" y="500"/></object>
    <object type="light_checkbutton2" id="bc" name="c"><normal_image filename="up" x="200" y="500"/>
      <pushed_image filename="down" x="200" y="500"/></object>
  </object>
  <object type="case_lock" id="lock" combination="1" delay="1" vae="door;door2">
    <object type="slide_rotator" id="wheel" x="300" y="100" w="40" h="40" checkonlybounds="1" num_of_images="3"
            vis_rect="0.0.40.40" rtime="0.15"><img filename="strip" x="300" y="100"/></object>
  </object>
  <object type="rotator" id="rot" turns="1" time="10" vae="turned"><img filename="bar" x="450" y="100"/></object>
  <object type="gun_ball" id="gun" name="red" x="600" y="400" endX="600" endY="100"/>
  <object type="cadritemsobj" id="items" speed="0.8" count="-1">
    <object id="i0" name="red" x="700" y="100"/><object id="i1" name="green" x="700" y="100"/>
    <object id="i2" name="blue" x="700" y="100"/>
  </object>
  <object type="hidden" id="glow" name="blue" x="100" y="300" animtype="flipflop" minalpha="0.2" speed="0.3"
          pause="1.1"/>
  <object type="asterix" id="star" name="bar" x="800" y="300" rot_time="4"/>
</Objects></room>)";

const char* const kStarted[] = {"rot", "gun", "items", "star", "focus", "glow"};

const char* kScript =
    "click 320 120\nwait 0.05\n"
    "click 210 510\nwait 0.05\nclick 160 510\nwait 0.05\nclick 110 510\nwait 0.3\n";

class RefusedLoadKindsRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    WriteSolidImage("textures/red.png", 40, 40, kRed);
    WriteSolidImage("textures/green.png", 40, 40, kGreen);
    WriteSolidImage("textures/blue.png", 40, 40, kBlue);
    WriteSolidImage("textures/up.png", 30, 30, kWhite);
    WriteSolidImage("textures/down.png", 30, 30, kBlue);
    WriteSolidImage("textures/strip.png", 40, 120, kGreen);
    WriteSolidImage("textures/bar.png", 80, 12, kWhite);
  }
  // A fresh room that has run the script, its running kinds started first.
  void Start() {
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(kRoom), 0);
    for (const char* id : kStarted) {
      TObject* object = mRunner->GetRoom()->FindObject(id);
      ASSERT_NE(object, nullptr) << id;
      object->ActivateDefault();
    }
    ASSERT_EQ(Run(kScript), 0) << mError;
  }
  std::string File(const std::string& name) { return ReadText((mWork / name).string()); }
  // Each object's own saved bytes, floats as they are, by id: a difference names the kind.
  std::map<std::string, std::vector<uint8_t>> Objects() {
    std::map<std::string, std::vector<uint8_t>> out;
    TExactFloatsScope exact;
    for (TObject* object : mRunner->GetRoom()->GetObjects()) {
      TBufferBin buffer;
      object->SaveState(buffer);
      out[object->mName] = buffer.Data();
    }
    return out;
  }
  std::vector<TestRgba> Screen() {
    std::vector<TestRgba> pixels;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }
  // The 100-pixel squares (column, row) where two screens differ: each kind has its own.
  static std::vector<std::string> Differences(const std::vector<TestRgba>& a,
                                              const std::vector<TestRgba>& b) {
    std::vector<std::string> squares;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (a[i] == b[i]) continue;
      const std::string square = std::to_string(i % 1024 / 100) + "," + std::to_string(i / 1024 / 100);
      if (std::find(squares.begin(), squares.end(), square) == squares.end()) squares.push_back(square);
    }
    return squares;
  }
};

}  // namespace

// The twin waits 1.3 s; the other room is refused a copy of its own state damaged after every
// object was read (cut by its last byte, its "hint_on_show" text counted past the end), then
// waits 1.3 s. What the
// room hands on meanwhile (the lists its objects run), every object's bytes, the saved file and
// the screen are the twin's.
TEST_F(RefusedLoadKindsRoomTest, RefusedLoadsLeaveTheRunningKindsAsIfNoneWasTried) {
  Start();
  // The room is where the test means it to be before anything is loaded.
  EXPECT_TRUE(mRunner->GetRoom()->FindObject("ba")->IsLocked());
  EXPECT_TRUE(HasLine("notice show hall.door"));
  mRunner->ClearLines();
  ASSERT_EQ(Run("wait 1.3\nsave twin.bin\n"), 0) << mError;
  std::vector<std::string> twinLines = Lines();
  const std::map<std::string, std::vector<uint8_t>> twinObjects = Objects();
  const std::vector<TestRgba> twinScreen = Screen();
  const std::string twin = File("twin.bin");
  // Over those 1.3 s the buttons were freed and the lock's delayed list shown; the turn goes on.
  EXPECT_FALSE(mRunner->GetRoom()->FindObject("ba")->IsLocked());
  EXPECT_NE(std::find(twinLines.begin(), twinLines.end(), "notice show hall.door2"), twinLines.end());

  Start();
  mRunner->ClearLines();
  ASSERT_EQ(Run("save a.bin\n"), 0) << mError;
  const std::string saved = File("a.bin");
  std::vector<uint8_t> state(saved.begin() + 4, saved.end());
  // A room without pockets ends with the room's ten bytes, after its empty "hint_on_show" text.
  ASSERT_GT(state.size(), 12u);
  std::vector<uint8_t> longHint = state;
  const size_t hint = state.size() - 12;
  ASSERT_EQ(longHint[hint], 0);
  ASSERT_EQ(longHint[hint + 1], 0);
  longHint[hint] = 0xFF;
  longHint[hint + 1] = 0x7F;
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> refused = {
      {"cut by its last byte", std::vector<uint8_t>(state.begin(), state.end() - 1)},
      {"\"hint_on_show\" counted past the end", longHint},
  };
  for (const auto& c : refused) {
    TBufferBin buffer;
    for (uint8_t b : c.second) buffer.WriteByte(b);
    const std::vector<uint8_t> file = buffer.FileBytes(true, 0);
    WriteText("bad.bin", std::string(file.begin(), file.end()));
    ASSERT_EQ(Run("load bad.bin\nsave b.bin\n"), 0) << mError;
    EXPECT_EQ(LinesStarting("state loaded").back(), "state loaded damaged") << c.first;
    EXPECT_TRUE(File("b.bin") == saved) << c.first;
  }
  EXPECT_EQ(LinesStarting("state loaded").size(), refused.size());
  ASSERT_EQ(Run("wait 1.3\nsave later.bin\n"), 0) << mError;
  std::vector<std::string> lines;
  for (const std::string& line : Lines())
    if (line.compare(0, 12, "state loaded") != 0 && line.compare(0, 11, "state saved") != 0)
      lines.push_back(line);
  twinLines.erase(
      std::remove_if(twinLines.begin(), twinLines.end(),
                     [](const std::string& line) { return line.compare(0, 11, "state saved") == 0; }),
      twinLines.end());
  EXPECT_EQ(lines, twinLines);
  const std::map<std::string, std::vector<uint8_t>> objects = Objects();
  std::vector<std::string> differing;
  for (const auto& entry : twinObjects)
    if (objects.at(entry.first) != entry.second) differing.push_back(entry.first);
  EXPECT_EQ(differing, std::vector<std::string>{});
  EXPECT_TRUE(File("later.bin") == twin);
  EXPECT_EQ(Differences(Screen(), twinScreen), std::vector<std::string>{});
}

// The frame loop walks the drawing dry (every draw only signs itself) before it draws a frame,
// so a room's objects draw once more per frame than they update. A walk must leave the room as
// it was: no number taken from the engine's generator, the same frame signed twice in a row,
// and the same saved state. Checked on every frame of a room of animated kinds run through the
// room runner.
#include <string>
#include <vector>

#include "app/FrameSignature.h"
#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"

namespace {

// These are solid colours for the band sheet and the plain picture. Black fills the surface before
// the bands are painted over it.
const TestRgba kRed{255, 0, 0, 255};
const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};
const TestRgba kWhite{255, 255, 255, 255};
const TestRgba kBlack{0, 0, 0, 255};

class DryWalkKindsRoomTest : public RoomTest {
 protected:
  // Writes a PNG with the colours side by side, each band pixels wide and h high. For example,
  // three colours at 20 give a 60 by 20 sheet, which frames="3" tw="60" cut into three 20-wide
  // frames.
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

  // Turns the room's saved state into file bytes, so that states taken before and after the walks
  // compare byte for byte.
  static std::vector<uint8_t> State(TRoom* room) {
    TBufferBin buffer;
    room->SaveState(buffer);
    return buffer.FileBytes(true, 0);
  }
  // Walks all four draw layers dry in the frame loop's order. EndDryFrame's signature is the same
  // for two walks of a room that did not change.
  static uint64_t Walk(TRoom* room) {
    BeginDryFrame();
    room->DrawBackLayer();
    room->DrawMiddleLayer();
    room->DrawFrontLayer();
    room->DrawOverlayEffect();
    return EndDryFrame();
  }
};

TEST_F(DryWalkKindsRoomTest, WalkingAnimatedKindsDryLeavesTheRoomAsItWas) {
  WriteBands("textures/sheet.png", 20, 20, {kRed, kGreen, kBlue});
  WriteSolidImage("textures/p.png", 20, 20, kWhite);
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
    <object type="cadrobj" id="anim" anim="sheet" x="10" y="10" w="20" h="20" frames="3" tw="60" speed="0.3"
            loop="1"/>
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
    <object type="light_obj" id="light" name="p" x="430" y="10"/>
    <object type="cloud" id="sky" rect="100,100,200,50" imgclouds="sheet" speed="30" imgclouds2="p" speed2="-20"/>
    <object type="uv_obj" id="uv" name="sheet" x="200" y="200" u1="0.5" u2="2.5"/>
    <object type="morph_obj2" id="morph" mname1="sheet" mname2="p" x="500" y="10" time="0.5" pause="0.2"
            active="1"/>
    <object type="cadrobj" id="timed" anim="sheet" x="10" y="40" w="20" h="20" frames="3" tw="60" timed="1"
            ctime="0.2,0.3,0.4"/>
    </Objects></room>)"),
            0);
  TRoom* room = mRunner->GetRoom();
  ASSERT_NE(room, nullptr);
  // These three objects are not active by themselves in the room XML. They are activated so that
  // the walks cover their drawing too.
  for (const char* id : {"star", "focus", "clock"}) {
    ASSERT_NE(room->FindObject(id), nullptr) << id;
    room->FindObject(id)->Activate(0, 0, 0);
  }

  int randShifts = 0, unstable = 0, stateChanges = 0, changing = 0;
  uint64_t previous = 0;
  for (uint32_t frame = 1; frame <= 240; ++frame) {
    mRunner->RunFrames(1);
    // Each frame gets its own seed (104729 times the frame number). The first Rand after seeding
    // is the number the generator gives when nothing else draws from it.
    const uint32_t seed = 104729u * frame;
    SeedRand(seed);
    const int expected = Rand();
    // The generator is reseeded after taking the expected value, so the walks start from the same
    // generator state. If a walk drew a number, the Rand after the walks would differ from the
    // expected value.
    SeedRand(seed);
    const std::vector<uint8_t> before = State(room);
    const uint64_t first = Walk(room);
    const uint64_t second = Walk(room);
    randShifts += Rand() != expected ? 1 : 0;
    unstable += first != second ? 1 : 0;
    stateChanges += State(room) != before ? 1 : 0;
    // Counts frames whose signature differs from the previous frame's. Without this count, a room
    // whose drawing never changed would pass the three zero counts without testing anything.
    changing += first != previous ? 1 : 0;
    previous = first;
    // Reseeded once more so that the next RunFrames starts from the seed, not from a generator the
    // check has moved on.
    SeedRand(seed);
  }
  EXPECT_EQ(randShifts, 0);
  EXPECT_EQ(unstable, 0);
  EXPECT_EQ(stateChanges, 0);
  // The walks saw the room move.
  EXPECT_GT(changing, 100);
}

}  // namespace

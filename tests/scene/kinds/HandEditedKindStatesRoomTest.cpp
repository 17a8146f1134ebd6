// Hand-edited saved states of the object kinds, loaded through the real room and room_play's
// "load": a value that every later step holds is read as saved (not refused), the room plays
// on for a second and draws, and the state saved then loads again. Each row edits one object's
// block inside a state the room saved itself, its length and check value made anew.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TBaseBuffer.h"
#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/kinds/KindsTestSupport.h"

namespace {

const TestRgba kRed{255, 0, 0, 255};
const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};

using Bytes = std::vector<uint8_t>;

void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t U32(const Bytes& b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b.at(at + i)) << (8 * i);
  return v;
}
Bytes DataOf(const TBufferBin& buffer) {
  Bytes bytes = buffer.Data();
  bytes.resize(static_cast<size_t>(buffer.SizeInBits() / 8));
  return bytes;
}

// 16 tile cells as the tile puzzle saves them: value, then for a tile its picture, its centre
// and its shown byte.
struct TTileCell {
  int32_t value;
  std::string name;
};
Bytes TileTail(int32_t stage, const std::vector<TTileCell>& cells) {
  TBufferBin tail;
  tail.WriteInt32(stage);
  tail.WriteBool(true);
  for (size_t k = 0; k < cells.size(); ++k) {
    TBufferBin cell;
    cell.WriteInt32(cells[k].value);
    if (cells[k].value != 0) {
      cell.WriteString(cells[k].name);
      cell.WriteInt32(static_cast<int32_t>(520 + 30 * (k % 4)));
      cell.WriteInt32(static_cast<int32_t>(420 + 30 * (k / 4)));
      cell.WriteBool(true);
    }
    tail.WriteBuffer(cell);
  }
  return DataOf(tail);
}
std::vector<TTileCell> Tiles() {
  std::vector<TTileCell> cells;
  for (int32_t v = 1; v <= 15; ++v) cells.push_back({v, "textures/tile"});
  cells.push_back({0, ""});
  return cells;
}

std::string TileRoomPart() {
  std::string xml = R"(<object type="tag_object" id="tag" x="0" y="0" w="1" h="1">)";
  for (int k = 0; k < 16; ++k)
    xml += "<pos x=\"" + std::to_string(520 + 30 * (k % 4)) + "\" y=\"" + std::to_string(420 + 30 * (k / 4)) +
           "\"/>";
  for (int v = 0; v < 16; ++v)
    xml += "<image filename=\"" + std::string(v ? "textures/tile" : "") + "\" val=\"" + std::to_string(v) +
           "\"/>";
  return xml + "</object>";
}

std::string RoomXml() {
  return std::string(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
  <object type="doublescorecounter" id="clock" anim="red" x="20" y="20" w="40" h="40" frames="1" tw="40"
          speed="0.5" time="-1"/>
  <object type="cadritemsobj" id="items" speed="0.45" count="-1">
    <object id="i0" name="red" x="100" y="20"/><object id="i1" name="green" x="100" y="20"/>
    <object id="i2" name="blue" x="100" y="20"/>
  </object>
  <object type="moving_clock_arrow" id="hand" name="bar" x="200" y="20" div_num="12"/>
  <object type="mover" id="mover" name="red" x="300" y="20" poss="300,20;400,20" time="1"/>
  <object type="shutter_object" id="shutter" name="blue" x="300" y="200" shutter_offset="40"/>
  <object type="ball_shooter_object" id="shooter" x="0" y="0" w="1" h="1"/>
  <object type="case_lock" id="lock" combination="1">
    <object type="slide_rotator" id="wheel" x="100" y="300" w="40" h="40" num_of_images="3" vis_rect="0.0.40.40"
            rtime="0.15"><img filename="strip" x="100" y="300"/></object>
  </object>
  <object type="anim" id="anim" filename="red" x="700" y="20" cadr_width="40" cadr_height="40" frames="1"
          tw="40" play="1"><movedat pause="100"/><movedat pause="100"/></object>
  <object type="animlinemover" id="bird" filename="red" x="800" y="20" cadr_width="40" cadr_height="40"
          frames="1" tw="40" play="1"><movedat pause="100" endX="800" endY="20"/>
    <movedat pause="100" endX="800" endY="20"/></object>
  <object type="places_object" id="place" name="red" x="100" y="500"/>
  )") + TileRoomPart() +
         "</Objects></room>";
}

// The objects started before the state is saved: the countdown of negative time, the children
// shown in turn, the anims.
const char* const kStarted[] = {"clock", "items", "anim", "bird", "many"};

class HandEditedKindStatesRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    WriteSolidImage("textures/red.png", 40, 40, kRed);
    WriteSolidImage("textures/green.png", 40, 40, kGreen);
    WriteSolidImage("textures/blue.png", 40, 40, kBlue);
    WriteSolidImage("textures/bar.png", 60, 8, kBlue);
    WriteSolidImage("textures/strip.png", 40, 120, kGreen);
    WriteSolidImage("textures/tile.png", 20, 20, kRed);
  }
  TObject* Find(const std::string& id) { return mRunner->GetRoom()->FindObject(id); }
  // A fresh room, its running kinds started, a little way into its life.
  void Start(const std::string& xml) {
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(xml), 0) << mRunner->GetLoadError();
    for (const char* id : kStarted)
      if (TObject* object = Find(id)) object->ActivateDefault();
    ASSERT_EQ(Run("wait 0.1\n"), 0) << mError;
  }
  Bytes RoomState() {
    TBufferBin buffer;
    mRunner->GetRoom()->SaveState(buffer);
    return buffer.Data();
  }
  // The size of the common part of an object's block (its children's blocks included).
  size_t CommonSize(const std::string& id) {
    TBufferBin common;
    Find(id)->TObject::SaveState(common);
    return DataOf(common).size();
  }
  // The room's state with the block of the top-level object replaced by its edited copy.
  Bytes Edited(const std::string& id, const std::function<void(Bytes&)>& edit) {
    const Bytes state = RoomState();
    const Bytes own = kindtest::Saved(*Find(id));
    size_t at = 4;
    for (; at + own.size() <= state.size(); ++at)
      if (U32(state, at - 4) == own.size() &&
          std::equal(own.begin(), own.end(), state.begin() + static_cast<long>(at)))
        break;
    EXPECT_LE(at + own.size(), state.size()) << id << "'s block not found";
    if (at + own.size() > state.size()) return state;
    Bytes block = own;
    edit(block);
    Bytes out(state.begin(), state.begin() + static_cast<long>(at - 4));
    out.resize(out.size() + 4);
    PutU32(out, out.size() - 4, static_cast<uint32_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    out.resize(out.size() + 4);
    PutU32(out, out.size() - 4, Crc32Update(0, block.data(), block.size()));
    out.insert(out.end(), state.begin() + static_cast<long>(at + own.size() + 4), state.end());
    return out;
  }
  void WriteState(const std::string& name, const Bytes& state) {
    TBufferBin buffer;
    for (uint8_t b : state) buffer.WriteByte(b);
    const Bytes file = buffer.FileBytes(true, 0);
    WriteText(name, std::string(file.begin(), file.end()));
  }
  // Loads the edited state, plays a second (run by `during` after the load, when given), saves
  // and loads that again: both loads must be taken. The object's block as the saved-back state
  // holds it.
  Bytes LoadPlaySaveAndReload(const std::string& id, const Bytes& state,
                              const std::function<void()>& during = nullptr) {
    WriteState("edited.bin", state);
    mRunner->ClearLines();
    EXPECT_EQ(Run("load edited.bin\n"), 0) << mError;
    if (during) during();
    EXPECT_EQ(Run("wait 1\nsave back.bin\nload back.bin\n"), 0) << mError;
    EXPECT_EQ(LinesStarting("state loaded"),
              (std::vector<std::string>{"state loaded ok", "state loaded ok"}));
    return kindtest::Saved(*Find(id));
  }
};

// A pixel the player sees after the second; kNone: the row does not look at the screen, and
// kEmpty: nothing is drawn there.
const TestRgba kNone{1, 2, 3, 4};
const TestRgba kEmpty{0, 0, 0, 0};

}  // namespace

// One row per value that used to refuse the whole state: it is read as saved, the room plays
// and draws, and what it saves back is the row's.
TEST_F(HandEditedKindStatesRoomTest, ValuesEveryLaterStepHoldsAreReadPlayedAndSavedBack) {
  using Edit = std::function<void(Bytes&)>;
  struct Row {
    const char* what;
    const char* id;  // the top-level object whose block is edited
    Edit edit;       // the edit of its block (common size given)
    Edit readAs;     // what the block saves back as after the second; null: as edited
    int x, y;        // where the player sees...
    TestRgba pixel;  // ...this colour
  };
  size_t common = 0;
  auto at = [&common](size_t offset, std::vector<uint8_t> value) -> Edit {
    return [&common, offset, value](Bytes& b) {
      std::copy(value.begin(), value.end(), b.begin() + static_cast<long>(common + offset));
    };
  };
  auto fromEnd = [](size_t back, std::vector<uint8_t> value) -> Edit {
    return
        [back, value](Bytes& b) { std::copy(value.begin(), value.end(), b.end() - static_cast<long>(back)); };
  };
  auto lastInt = [](int32_t v) -> Edit {
    return [v](Bytes& b) { PutU32(b, b.size() - 4, static_cast<uint32_t>(v)); };
  };
  auto tiles = [&common](std::vector<TTileCell> cells) -> Edit {
    return [&common, cells](Bytes& b) {
      b.resize(common);
      const Bytes tail = TileTail(7, cells);
      b.insert(b.end(), tail.begin(), tail.end());
    };
  };
  auto place = [&common](const std::string& name) -> Edit {
    return [&common, name](Bytes& b) {
      b.resize(common);
      TBufferBin tail;
      tail.WriteString(name);
      for (int i = 0; i < 4; ++i) tail.WriteBool(i == 0 || i == 2);  // activated, correct, visible, taken
      const Bytes more = DataOf(tail);
      b.insert(b.end(), more.begin(), more.end());
    };
  };
  std::vector<TTileCell> outside = Tiles(), twice = Tiles(), few = Tiles(), unsafe = Tiles(),
                         missing = Tiles();
  outside[0].value = 99;
  outside[1].value = -4;
  twice[2].value = 1;
  for (size_t k = 3; k < 16; ++k) few[k] = {0, ""};
  unsafe[5].name = "../../etc/passwd";
  missing[5].name = "";
  const Edit noPoints = [&common](Bytes& b) {
    PutU32(b, common + 13, static_cast<uint32_t>(-2));
    b.erase(b.begin() + static_cast<long>(common + 17), b.begin() + static_cast<long>(common + 33));
  };
  const Edit emptied = [&common](Bytes& b) {
    PutU32(b, common + 13, 0);
    b.erase(b.begin() + static_cast<long>(common + 17), b.begin() + static_cast<long>(common + 33));
  };
  // The plain anim: index, play, moving, pausing and active bytes end its block; its move ends at
  // once and no phase follows. The line mover's end starts the next phase, the first.
  const Edit movingPast = fromEnd(6, {9, 0, 1, 1, 0, 1});
  const Edit movingBefore = fromEnd(6, {0xFF, 0xFF, 1, 1, 0, 1});
  const Row rows[] = {
      {"countdown of negative time, its own save", "clock", [](Bytes&) {}, nullptr, 30, 30, kRed},
      {"child index outside the children", "items", lastInt(5), lastInt(1), 110, 30, kGreen},
      {"child index at the int32 limit", "items", lastInt(INT32_MAX), lastInt(1), 110, 30, kGreen},
      {"moving hand's phase 7", "hand", at(0, {7}), nullptr, -1, -1, kNone},
      {"mover's moving byte 2", "mover", at(12, {2}), nullptr, 310, 30, kRed},
      {"mover's point count -2", "mover", noPoints, emptied, 310, 30, kRed},
      {"shutter state 5", "shutter", fromEnd(55, {5}), nullptr, 310, 210, kBlue},
      {"shooter state 9", "shooter", at(0, {9, 0}), nullptr, -1, -1, kNone},
      {"shooter state -3", "shooter", at(0, {0xFD, 0xFF}), nullptr, -1, -1, kNone},
      {"tile values outside 0..15", "tag", tiles(outside), nullptr, 520, 420, kRed},
      {"a tile value twice", "tag", tiles(twice), nullptr, 580, 420, kRed},
      {"three tiles", "tag", tiles(few), nullptr, 520 + 30 * 3, 420, kEmpty},
      {"unsafe tile picture", "tag", tiles(unsafe), tiles(missing), 520 + 30, 450, kEmpty},
      {"wheel index outside the pictures", "lock", fromEnd(3, {7, 0}), nullptr, 110, 310, kGreen},
      {"wheel index -2", "lock", fromEnd(3, {0xFE, 0xFF}), nullptr, -1, -1, kNone},
      {"anim moving past its phases", "anim", movingPast, fromEnd(6, {9, 0, 1, 0, 0, 1}), 710, 30, kRed},
      {"anim moving before its first phase", "anim", movingBefore, fromEnd(6, {0xFF, 0xFF, 1, 0, 0, 1}), 710,
       30, kRed},
      {"line mover moving past its phases", "bird", fromEnd(60, {9, 0, 1, 1, 0, 1}), nullptr, -1, -1, kNone},
      {"unsafe place picture", "place", place("../../x"), place(""), 110, 510, kEmpty},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Start(RoomXml());
    common = CommonSize(row.id);
    const Bytes state = Edited(row.id, row.edit);
    Bytes expected = kindtest::Saved(*Find(row.id));
    row.edit(expected);
    if (row.readAs) {
      expected = kindtest::Saved(*Find(row.id));
      row.readAs(expected);
    }
    const Bytes back = LoadPlaySaveAndReload(row.id, state);
    if (std::string(row.id) == "clock" || std::string(row.id) == "items") {
      // The frames and the children's shown flags move on; the countdown and the index hold.
      ASSERT_GE(back.size(), 4u);
      EXPECT_TRUE(std::equal(back.end() - 4, back.end(), expected.end() - 4));
    } else if (std::string(row.id) == "bird") {
      // After the move: the first phase, pausing.
      ASSERT_GE(back.size(), 60u);
      EXPECT_EQ(Bytes(back.end() - 60, back.end() - 54), (Bytes{0, 0, 0, 0, 1, 1}));
    } else {
      EXPECT_EQ(back, expected);
    }
    if (row.pixel == kNone) continue;
    EXPECT_EQ(Pixel(row.x, row.y), row.pixel == kEmpty ? Pixel(1010, 760) : row.pixel);
  }
}

// A shutter saved mid-slide and read back in any state: its slide goes on in every state but
// closed (0) and open (3), whatever the state does with it. Only the sliding state moves the
// shutter itself.
TEST_F(HandEditedKindStatesRoomTest, ShutterSlideGoesOnInEveryStateButClosedAndOpen) {
  const struct {
    uint8_t state;
    bool slides;
  } rows[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {5, true}, {9, true}, {255, true}};
  // The slide's current x: the line mover's block (54 bytes) ends the shutter's, and its
  // current point follows its animator's 24 bytes.
  auto slideX = [](const Bytes& block) { return static_cast<int32_t>(U32(block, block.size() - 30)); };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.state));
    Start(RoomXml());
    Find("shutter")->Activate(0, 0, 0);
    ASSERT_EQ(Run("wait 0.05\n"), 0) << mError;
    const int32_t saved = slideX(kindtest::Saved(*Find("shutter")));
    ASSERT_LT(saved, 300000);  // under way to 260
    ASSERT_GT(saved, 280000);
    WriteState("edited.bin", Edited("shutter", [&row](Bytes& b) { b[b.size() - 55] = row.state; }));
    mRunner->ClearLines();
    ASSERT_EQ(Run("load edited.bin\nwait 0.05\n"), 0) << mError;
    EXPECT_EQ(LinesStarting("state loaded"), std::vector<std::string>{"state loaded ok"});
    const Bytes back = kindtest::Saved(*Find("shutter"));
    EXPECT_EQ(back[back.size() - 55], row.state);
    if (row.slides)
      EXPECT_LT(slideX(back), saved - 5000);
    else
      EXPECT_EQ(slideX(back), saved);
    // The shutter's right edge: 300 + 40 less what it has slid.
    const int32_t edge = 300 + 40 - (300000 - saved) / 1000;
    EXPECT_EQ(Pixel(edge - 3, 210), row.state == 1 ? Pixel(1010, 760) : kBlue);
  }
}

// A mover that stops at its last point, read back with any count of steps: a click takes it on
// only while its target is below the count less one, down to the least int32 count.
TEST_F(HandEditedKindStatesRoomTest, StoppingMoverReadBackWithAnyStepCountGoesOnOnlyBelowIt) {
  const std::string room = R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
      <object type="mover" id="once" name="red" x="300" y="20" poss="300,20;400,20" time="0.5"
              animtype="once"/></Objects></room>)";
  const struct {
    int32_t count;
    bool goesOn;
  } rows[] = {{2, true},  {5, true},   {INT32_MAX, true},      {1, false},
              {0, false}, {-1, false}, {INT32_MIN + 1, false}, {INT32_MIN, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.count);
    Start(room);
    const size_t common = CommonSize("once");
    // Past the common block: the current point, the target, then the count.
    WriteState("edited.bin",
               Edited("once", [&](Bytes& b) { PutU32(b, common + 8, static_cast<uint32_t>(row.count)); }));
    mRunner->ClearLines();
    ASSERT_EQ(Run("load edited.bin\nclick 310 30\nwait 1\n"), 0) << mError;
    EXPECT_EQ(LinesStarting("state loaded"), std::vector<std::string>{"state loaded ok"});
    const Bytes back = kindtest::Saved(*Find("once"));
    EXPECT_EQ(static_cast<int32_t>(U32(back, common + 8)), row.count);
    EXPECT_EQ(U32(back, common), row.goesOn ? 1u : 0u);  // the point it stands on
    EXPECT_EQ(Pixel(410, 30), row.goesOn ? kRed : Pixel(1010, 760));
    EXPECT_EQ(Pixel(310, 30), row.goesOn ? Pixel(1010, 760) : kRed);
  }
}

// Values past what 16 or 32 bits first held: a phase index past 32,767 of an anim of 40,000
// phases, a cue index past 32,767 of a video (all of its 32,768 sound cues fired; past a
// monologue list it does not have), and a tile stage at the int32 limit that is then activated
// and unlocked. Each loads, plays, saves and loads back
// with the value as it was.
TEST_F(HandEditedKindStatesRoomTest, IndicesPast32767AndAStageAtTheLimitHoldThroughPlay) {
  std::string phases = R"(<object type="anim" id="many" filename="red" x="700" y="20" cadr_width="40"
                                  cadr_height="40" frames="1" tw="40" play="1">)";
  for (int i = 0; i < 40000; ++i) phases += R"(<movedat pause="100"/>)";
  phases += "</object>";
  // The longest key a room description takes: 32,767 separators, 32,768 cues.
  const std::string cues(32767, ';');
  const std::string video = R"(<object type="video" id="film" sounds=")" + cues + R"("/>)";
  struct Row {
    const char* what;
    const char* id;
    std::string object;
    size_t back;    // where the value lies, counted from the end of the block
    Bytes value;    // as the block holds it
    bool activate;  // activated and unlocked after the load
  };
  const Row rows[] = {
      {"phase 35000 of 40000, pausing", "many", phases, 6, {0xB8, 0x88, 1, 0, 1, 1}, false},
      {"phase 39999 of 40000, pausing", "many", phases, 6, {0x3F, 0x9C, 1, 0, 1, 1}, false},
      {"every sound cue of 32768 fired", "film", video, 24 + 12 + 2, {0x00, 0x80}, false},
      {"monologue cue 40000 of none", "film", video, 24 + 12 + 4, {0x40, 0x9C}, false},
      {"tile stage at the int32 limit", "tag", TileRoomPart(), 0, {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Start(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>)" + row.object +
          "</Objects></room>");
    const size_t common = CommonSize(row.id);
    std::function<void(Bytes&)> edit = [&row](Bytes& b) {
      std::copy(row.value.begin(), row.value.end(), b.end() - static_cast<long>(row.back));
    };
    if (row.activate)
      edit = [common](Bytes& b) {
        const Bytes stage = {0xFF, 0xFF, 0xFF, 0x7F};
        std::copy(stage.begin(), stage.end(), b.begin() + static_cast<long>(common));
      };
    Bytes expected = kindtest::Saved(*Find(row.id));
    edit(expected);
    const Bytes back = LoadPlaySaveAndReload(row.id, Edited(row.id, edit), [this, &row]() {
      if (!row.activate) return;
      Find(row.id)->Activate(0, 0, 0);
      Find(row.id)->Unlock();
    });
    if (row.activate) {
      ASSERT_GE(back.size(), common + 4);
      EXPECT_EQ(U32(back, common), 0x7FFFFFFFu);
    } else {
      EXPECT_EQ(back, expected);
    }
  }
}

// A room's saved state read back through the real room and through room_play's "save" and
// "load": a state is read whole or refused whole, and a refused state leaves every byte of the
// room as it was (effectors, objects, pockets). Damaged copies are made with their check values
// recomputed, as a hostile file would carry them, so that every reader behind the check values
// is reached.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "RoomTestSupport.h"
#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "app/platform/TLog.h"
#include "scene/TEffector.h"
#include "scene/THiddenObject.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/TTool.h"

namespace {

// Something of everything that saves: a hidden object (active but still: one whose animation runs
// starts it again when it is loaded), a moving object with a child, hints and
// a click limit, an effector of one key (its track ends without a segment), a random effector,
// a shake with a repeater, and a pocket with an object of its own.
const char* kStateRoom = R"(<room>
  <Common name="hall" hint_on_show="tip1"/>
  <Objects>
    <object id="back" name="red" x="0" y="0"/>
    <object type="hidden" id="star" name="red" x="300" y="40" animtype="flipflop" minalpha="0.2" speed="0"
            active="1"/>
    <object id="mover" name="red" x="100" y="200" effector="drift" onclick="1" maxclicks="3" maxclickstool="2"
            hint="a,b,c">
      <object id="passenger" name="red" x="110" y="210"/>
    </object>
    <object id="glow" name="red" x="700" y="100" effector="once"/>
    <object id="rocker" name="red" x="500" y="300" drawtype="1" effector="rock"/>
    <object id="shaker" name="red" x="600" y="300" drawtype="1" effector="jolt"/>
    <object id="chest" name="red" x="900" y="500" pocket="box"/>
  </Objects>
  <pockets>
    <pocket name="box" x="300" y="200" appeartime="0" disappeartime="0">
      <object id="coin" name="red" x="320" y="220" onclick="1"/>
    </pocket>
  </pockets>
  <effector name="drift" loop="-1">
    <key id="x" time="0" value="100"/><key id="x" time="2" value="400"/><key id="x" time="4" value="100"/>
  </effector>
  <effector name="once"><key id="o" time="0" value="0.5"/></effector>
  <effector type="random" name="rock" tracks="a" minmax="-0.2,0.2" changes="3" dt="1" tbc="0.5"/>
  <effector type="shake" name="jolt"><repeater type="vartime" time="1" offset="0.5"/></effector>
</room>)";

// One nested block of a saved state: where its count starts, its length, how deep it lies.
struct TNestedBlock {
  size_t at;
  size_t length;
  int depth;
};

uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Walks a room's saved layout (the counts of effectors, objects and pockets are the room's own)
// and lists its nested blocks, those of its pockets' layouts included. Answers where it ends.
// fieldsAt, when given, receives where the room's own fields (map flag, first show pending,
// show count, items-list index) start.
size_t ListBlocks(TRoom& space, const std::vector<uint8_t>& b, size_t p, int depth,
                  std::vector<TNestedBlock>& out, size_t* fieldsAt = nullptr) {
  auto nested = [&]() {
    const size_t n = U32(b, p);
    out.push_back({p, n, depth});
    p += 8 + n;
    return p - 4 - n;  // where the contents start
  };
  p += 2 + U16(b, p) + 2;  // name tag, extra flag, hint used
  p += 2 + U16(b, p) + 4;  // extra text, time
  for (size_t i = 0; i < space.mEffectors.size(); ++i) nested();
  p += 48;  // the two position animators
  for (size_t i = 0; i < space.GetObjects().size(); ++i) nested();
  p += 2 + U16(b, p);  // "hint_on_show"
  if (fieldsAt) *fieldsAt = p;
  p += 10;  // map flag, first show pending, show count, items-list index
  for (TPocket* pocket : space.mPockets) {
    const size_t start = nested();
    ListBlocks(*pocket, b, start, depth + 1, out);
  }
  return p;
}

// After bytes inside nested blocks changed: the check value of every block that holds `at`,
// innermost first (an outer block's check value covers the inner one's).
void Reseal(std::vector<uint8_t>& b, const std::vector<TNestedBlock>& blocks, size_t at) {
  std::vector<TNestedBlock> holding;
  for (const TNestedBlock& block : blocks)
    if (at >= block.at + 4 && at < block.at + 4 + block.length) holding.push_back(block);
  std::sort(holding.begin(), holding.end(),
            [](const TNestedBlock& x, const TNestedBlock& y) { return x.depth > y.depth; });
  for (const TNestedBlock& block : holding)
    PutU32(b, block.at + 4 + block.length, Crc32Update(0, b.data() + block.at + 4, block.length));
}

class TRoomStateTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  }
  TRoom* Room() { return mRunner->GetRoom(); }
  std::vector<uint8_t> Save() {
    TBufferBin buffer;
    Room()->SaveState(buffer);
    return buffer.Data();
  }
  static TBufferBin Buffer(const std::vector<uint8_t>& bytes) {
    TBufferBin buffer;
    for (uint8_t b : bytes) buffer.WriteByte(b);
    return buffer;
  }
  bool LoadBytes(const std::vector<uint8_t>& bytes) {
    TBufferBin buffer = Buffer(bytes);
    return Room()->LoadState(buffer);
  }
  // A fresh runner on the state room, random source seeded alike, then the state: whether it loaded.
  bool LoadIntoFreshRoom(const std::vector<uint8_t>& state) {
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    SeedRand(7);
    EXPECT_EQ(Load(kStateRoom), 0);
    return LoadBytes(state);
  }
  // The room part way through its life: effectors running, clicks counted, a hint given, the
  // pocket opened and closed again.
  void Live() {
    ASSERT_EQ(Load(kStateRoom), 0);
    ASSERT_EQ(
        Run("wait 1.3\nclick 110 210\nclick 110 210\nhint\nclick 910 510\nwait 0.2\nclick 5 700\nwait 0.4\n"),
        0)
        << mError;
  }
};

}  // namespace

// Every single-bit change anywhere in a saved state, inside the nested blocks too (their check
// values recomputed), is either read whole or refused; a refused one leaves the room's saved
// bytes exactly as they were, the effectors' included.
TEST_F(TRoomStateTest, EveryRefusedBitFlipLeavesTheRoomByteForByte) {
  Live();
  const std::vector<uint8_t> saved = Save();
  std::vector<TNestedBlock> blocks;
  ASSERT_EQ(ListBlocks(*Room(), saved, 0, 0, blocks), saved.size());
  // Among the effectors, the one of one key saved a track that ended without a segment.
  int flips = 0, refused = 0;
  for (size_t at = 0; at < saved.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> copy = saved;
      copy[at] = static_cast<uint8_t>(copy[at] ^ (1 << bit));
      Reseal(copy, blocks, at);
      ++flips;
      mDebugLines.clear();
      if (LoadBytes(copy)) {
        ASSERT_TRUE(LoadBytes(saved)) << "byte " << at << " bit " << bit;
        continue;
      }
      ++refused;
      ASSERT_EQ(Save(), saved) << "byte " << at << " bit " << bit << " refused but the room changed";
      ASSERT_TRUE(HasDebugLine("saved state damaged")) << "byte " << at << " bit " << bit;
    }
  }
  // Flag bytes, alphas, draw types, counters, hint indices and tags read as stored: the rest
  // (counts, lengths, check values, times) still refuses more than a seventh of the flips.
  EXPECT_GT(refused, flips / 7) << refused << " of " << flips;
}

// The same through room_play: the file's outer check value recomputed, "load" answers
// "damaged" and the state saved afterwards is the one saved before, byte for byte.
TEST_F(TRoomStateTest, RoomPlayLoadOfARefusedStateChangesNothing) {
  Live();
  ASSERT_EQ(Run("save good.bin\n"), 0) << mError;
  const std::vector<uint8_t> saved = Save();
  const std::string goodFile = ReadText((mWork / "good.bin").string());
  std::vector<TNestedBlock> blocks;
  ASSERT_EQ(ListBlocks(*Room(), saved, 0, 0, blocks), saved.size());
  // Every third byte (each file is written and read back): the bit changed walks through all
  // eight positions.
  int refused = 0, tried = 0;
  for (size_t at = 0; at < saved.size(); at += 3) {
    ++tried;
    std::vector<uint8_t> copy = saved;
    copy[at] = static_cast<uint8_t>(copy[at] ^ (1 << (at % 8)));
    Reseal(copy, blocks, at);
    TBufferBin state = Buffer(copy);
    const std::vector<uint8_t> file = state.FileBytes(true, 0);
    WriteText("bad.bin", std::string(file.begin(), file.end()));
    mRunner->ClearLines();
    ASSERT_EQ(Run("load bad.bin\nsave after.bin\n"), 0) << mError;
    if (HasLine("state loaded ok")) {
      ASSERT_EQ(Run("load good.bin\n"), 0);
      ASSERT_TRUE(HasLine("state loaded ok"));
      continue;
    }
    ++refused;
    ASSERT_TRUE(HasLine("state loaded damaged")) << "byte " << at;
    ASSERT_EQ(ReadText((mWork / "after.bin").string()), goodFile) << "byte " << at;
  }
  EXPECT_GT(refused, tried / 7) << refused << " of " << tried;
}

// A state must be whole: a state cut at the start of any nested block (the pockets' included)
// is refused and changes nothing. Bytes after its end are not read, and a name tag that differs
// from the room's, the pocket's or one saved by another room of the same layout is read into
// the space's tag: each such state loads and saves back as the state it holds.
TEST_F(TRoomStateTest, CutStatesAreRefusedAndLongerOrForeignOnesLoad) {
  Live();
  const std::vector<uint8_t> saved = Save();
  std::vector<TNestedBlock> blocks;
  ASSERT_EQ(ListBlocks(*Room(), saved, 0, 0, blocks), saved.size());
  std::vector<std::pair<std::string, std::vector<uint8_t>>> cut;
  for (const TNestedBlock& block : blocks) {
    if (block.depth != 0) continue;
    cut.push_back({"cut where the block at " + std::to_string(block.at) + " starts",
                   std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<long>(block.at))});
  }
  ASSERT_EQ(blocks.back().depth, 1);  // the pocket's layout is the last top-level block's contents
  const std::vector<uint8_t> before = Save();
  for (const auto& c : cut) {
    mDebugLines.clear();
    EXPECT_FALSE(LoadBytes(c.second)) << c.first;
    EXPECT_EQ(Save(), before) << c.first;
    EXPECT_TRUE(HasDebugLine("saved state damaged")) << c.first;
  }

  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> savedAs;
    std::string tag;  // the room's tag once loaded
  };
  std::vector<Case> cases;
  {
    std::vector<uint8_t> longer = saved;
    longer.insert(longer.end(), 700, 0xA5);
    cases.push_back({"700 bytes appended", longer, saved, "hall"});
    std::vector<uint8_t> oneMore = saved;
    oneMore.push_back(0);
    cases.push_back({"one byte appended", oneMore, saved, "hall"});
  }
  for (int bit = 0; bit < 8; ++bit) {
    std::vector<uint8_t> renamed = saved;
    renamed[2] = static_cast<uint8_t>(renamed[2] ^ (1 << bit));  // the first letter of "hall"
    cases.push_back({"name bit " + std::to_string(bit), renamed, renamed,
                     std::string(1, static_cast<char>(renamed[2])) + "all"});
  }
  {
    // The pocket's own name tag inside its block.
    std::vector<uint8_t> pocketRenamed = saved;
    size_t pocket = 0;
    for (const TNestedBlock& block : blocks)
      if (block.depth == 0) pocket = block.at;  // the last top-level block: the pocket's layout
    const size_t tag = pocket + 4 + 2;          // the first letter of "box"
    ASSERT_EQ(pocketRenamed[tag], 'b');
    pocketRenamed[tag] ^= 0x01;
    Reseal(pocketRenamed, blocks, tag);
    cases.push_back({"pocket renamed", pocketRenamed, pocketRenamed, "hall"});
  }
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadBytes(saved));
    EXPECT_TRUE(LoadBytes(c.bytes)) << c.what;
    EXPECT_EQ(Save(), c.savedAs) << c.what;
    EXPECT_EQ(Room()->GetName(), c.tag) << c.what;
  }
  ASSERT_TRUE(LoadBytes(saved));
  EXPECT_EQ(Room()->FindPocket("box")->GetName(), "box");

  // The state of another room of the same layout loads, its tag with it.
  const std::string cellar = [] {
    std::string xml = kStateRoom;
    xml.replace(xml.find("name=\"hall\""), 11, "name=\"cell\"");
    return xml;
  }();
  mRunner.reset();
  mRunner = std::make_unique<TRoomRunner>();
  ASSERT_EQ(Load(cellar), 0);
  ASSERT_EQ(Room()->GetName(), "cell");
  EXPECT_TRUE(LoadBytes(saved));
  EXPECT_EQ(Save(), saved);
  EXPECT_EQ(Room()->GetName(), "hall");
}

// An object's alpha, draw type, click counters and hint indices are read as stored (a counter
// of 9999 as "no limit", which saves back as its low 16 bits when the object has a limit) and
// its flag bytes as true when not 0: each loads and saves back so (a flag as 1).
TEST_F(TRoomStateTest, ObjectAlphaDrawTypeCountersHintIndicesAndFlagsLoadAsStored) {
  Live();
  const std::vector<uint8_t> saved = Save();
  std::vector<TNestedBlock> blocks;
  ASSERT_EQ(ListBlocks(*Room(), saved, 0, 0, blocks), saved.size());
  // "mover" (maxclicks 3, maxclickstool 2, hints a, b, c, moved by an effector: its block
  // starts with x and y) is the third object; its block follows the four effectors' and two
  // objects' blocks.
  TObject* mover = Room()->FindObject("mover");
  ASSERT_TRUE(mover->IsDynamic());
  const size_t block = blocks[4 + 2].at + 4;
  ASSERT_EQ(blocks[4 + 2].length, 8u + 21u + 21u);  // with its passenger's block
  const size_t fields = block + 8;                  // after x and y
  struct Case {
    const char* what;
    size_t offset;  // from the object's visible byte
    std::vector<uint8_t> value;
    std::vector<uint8_t> savedAs;  // when it saves back otherwise than written
  } cases[] = {
      // Floats read back to the nearest float of the thousandths: 2,147,482.648 is 2,147,482.75,
      // which saves as its thousandths in single precision, 2,147,482,752.
      {"alpha 2,147,482.648", 1, {0x18, 0xFC, 0xFF, 0x7F}, {0x80, 0xFC, 0xFF, 0x7F}},
      {"alpha -2,147,482.648", 1, {0xE8, 0x03, 0x00, 0x80}, {0x80, 0x03, 0x00, 0x80}},
      {"alpha 1.001", 1, {0xE9, 0x03, 0, 0}, {}},
      {"alpha -0.001", 1, {0xFF, 0xFF, 0xFF, 0xFF}, {}},
      {"alpha 0.5", 1, {0xF4, 0x01, 0, 0}, {}},
      {"draw type 2^31-1", 8, {0xFF, 0xFF, 0xFF, 0x7F}, {}},
      {"draw type 6", 8, {6, 0, 0, 0}, {}},
      {"draw type -1", 8, {0xFF, 0xFF, 0xFF, 0xFF}, {}},
      {"draw type 5", 8, {5, 0, 0, 0}, {}},
      {"click counter 4 of 3", 12, {4, 0}, {}},
      {"click counter 32767", 12, {0xFF, 0x7F}, {}},
      {"click counter -2", 12, {0xFE, 0xFF}, {}},
      {"click counter 9999 (no limit) with a limit", 12, {0x0F, 0x27}, {0xFF, 0xE0}},
      {"click counter -1 (nothing counted)", 12, {0xFF, 0xFF}, {}},
      {"click counter 3 (spent)", 12, {3, 0}, {}},
      {"tool-use counter 700 of 2", 14, {0xBC, 0x02}, {}},
      {"hint index -32768", 17, {0x00, 0x80}, {}},
      {"hint index 3 of 3 hints", 17, {3, 0}, {}},
      {"hint index 2", 17, {2, 0}, {}},
      {"second hint index", 19, {1, 0}, {}},
      {"visible byte 2", 0, {2}, {1}},
      {"locked byte 255", 5, {0xFF}, {1}},
      {"active byte 2", 16, {2}, {1}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> copy = saved;
    std::copy(c.value.begin(), c.value.end(), copy.begin() + static_cast<long>(fields + c.offset));
    Reseal(copy, blocks, fields + c.offset);
    EXPECT_TRUE(LoadBytes(copy)) << c.what;
    std::vector<uint8_t> expected = saved;
    const std::vector<uint8_t>& stored = c.savedAs.empty() ? c.value : c.savedAs;
    std::copy(stored.begin(), stored.end(), expected.begin() + static_cast<long>(fields + c.offset));
    Reseal(expected, blocks, fields + c.offset);
    EXPECT_EQ(Save(), expected) << c.what;
    ASSERT_TRUE(LoadBytes(saved));
  }
}

// Values of a saved state that the room reads in their own way: a key count of -1 reads as no
// keys; a track's finished byte, an object's visible byte, a hidden object's active byte and a
// repeater's running byte of 2 as true; a hidden object's finished pulse of two or five phases,
// an object's alpha 1.5 and its draw type 9 as stored. Each loads into a fresh room and saves
// back at once (a count as 0, a byte as 1, the rest as written); half a second later the room
// shows the same picture as the state it reads as (alpha 1.5 at full alpha, draw type 9 placed
// as 0), and saves what that state saves, with the values kept as stored.
TEST_F(TRoomStateTest, ValuesReadInTheirOwnWayLoadPlayAndSaveBack) {
  Live();
  const std::vector<uint8_t> saved = Save();
  std::vector<TNestedBlock> blocks;
  ASSERT_EQ(ListBlocks(*Room(), saved, 0, 0, blocks), saved.size());
  // The effectors "drift", "once", "rock" and "jolt" come first, then the objects "back" and
  // "star" (neither moved by an effector: no position ahead of their fields).
  const size_t drift = blocks[0].at + 4, once = blocks[1].at + 4, back = blocks[4].at + 4;
  const TNestedBlock star = blocks[5];
  const TNestedBlock jolt = blocks[3];
  // An effector's record: the play byte, then per track its active and keyed bytes and the
  // track; "drift" keys its first track (x) with three keys, "once" keys only its alpha.
  ASSERT_EQ(U32(saved, drift + 3), 3u);
  ASSERT_EQ(U32(saved, drift + 19), 3u);
  const size_t driftFinished = drift + 35;
  ASSERT_EQ(saved[driftFinished], 0);  // still playing
  ASSERT_EQ(U32(saved, once + 3), 0u);
  ASSERT_EQ(U32(saved, once + 7), 0u);
  // The repeater's running byte ends the shake's record.
  const size_t joltRunning = jolt.at + 4 + jolt.length - 1;
  // The hidden object: its object block (21 bytes), active, animation type and target, then the
  // pulse, whose phase count follows 66 bytes of it.
  const size_t starActive = star.at + 4 + 21;
  const size_t phaseCount = star.at + 4 + 27 + 66;
  ASSERT_EQ(U32(saved, phaseCount), 4u);
  ASSERT_TRUE(Room()->FindObject("star")->mActive);

  using Patch = std::function<std::vector<uint8_t>(std::vector<uint8_t>)>;
  auto bytesAt = [&](size_t at, std::vector<uint8_t> value) -> Patch {
    return [at, value, &blocks](std::vector<uint8_t> b) {
      std::copy(value.begin(), value.end(), b.begin() + static_cast<long>(at));
      Reseal(b, blocks, at);
      return b;
    };
  };
  const Patch same = [](std::vector<uint8_t> b) { return b; };
  // The star's phases, cut to the first ones or grown by copies of the first; the star's block
  // is counted and sealed anew.
  auto phases = [&](size_t count) -> Patch {
    return [count, phaseCount, star](std::vector<uint8_t> b) {
      const auto first = b.begin() + static_cast<long>(phaseCount + 4);
      std::vector<uint8_t> list(first, first + 32);
      for (size_t i = 4; i < count; ++i) list.insert(list.end(), first, first + 8);
      list.resize(count * 8);
      b.erase(first, first + 32);
      b.insert(b.begin() + static_cast<long>(phaseCount + 4), list.begin(), list.end());
      PutU32(b, phaseCount, static_cast<uint32_t>(count));
      const size_t length = star.length - 32 + count * 8;
      PutU32(b, star.at, static_cast<uint32_t>(length));
      PutU32(b, star.at + 4 + length, Crc32Update(0, b.data() + star.at + 4, length));
      return b;
    };
  };
  struct Row {
    const char* what;
    Patch written;  // the value as the file holds it
    Patch readAs;   // the state it reads as, which it saves back as; null: as written
  };
  const Row rows[] = {
      {"key counts -1 of an empty track", bytesAt(once + 3, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
       same},
      {"finished byte 2 of a playing track", bytesAt(driftFinished, {2}), bytesAt(driftFinished, {1})},
      {"repeater's running byte 2", bytesAt(joltRunning, {2}), bytesAt(joltRunning, {1})},
      {"visible byte 2", bytesAt(back, {2}), bytesAt(back, {1})},
      {"hidden object's active byte 2", bytesAt(starActive, {2}), bytesAt(starActive, {1})},
      {"finished pulse of two phases", phases(2), nullptr},
      {"finished pulse of five phases", phases(5), nullptr},
      {"alpha 1.5", bytesAt(back + 1, {0xDC, 0x05, 0, 0}), nullptr},
      {"draw type 9", bytesAt(back + 8, {9, 0, 0, 0}), nullptr},
  };

  struct Played {
    bool loaded = false;
    std::vector<uint8_t> atOnce, after, frame;
  };
  auto play = [this](const std::vector<uint8_t>& state) {
    Played played;
    played.loaded = LoadIntoFreshRoom(state);
    played.atOnce = Save();
    EXPECT_EQ(Run("wait 0.5\n"), 0) << mError;
    played.after = Save();
    played.frame = FrameBytes();
    return played;
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<uint8_t> readAs = row.readAs ? row.readAs(saved) : saved;
    const Played reference = play(readAs);
    ASSERT_TRUE(reference.loaded);
    ASSERT_EQ(Pixel(10, 10), (TestRgba{255, 0, 0, 255}));  // "back" is drawn
    const Played read = play(row.written(saved));
    EXPECT_TRUE(read.loaded);
    EXPECT_EQ(read.atOnce, row.readAs ? readAs : row.written(saved));
    EXPECT_EQ(read.after, row.readAs ? reference.after : row.written(reference.after));
    EXPECT_TRUE(read.frame == reference.frame);
  }
}

// Hand-edited states whose values the room keeps as stored or reads in their own way: click and
// tool-use counters past their limit, hint indices outside the hints, an animation type no
// description names, a track marked keyed without keys, a saved text length of 32,768 or more,
// bytes after an object's, an effector's or a pocket's block or after the whole state, a name
// tag that is not the room's, items-list indices outside the lists. Each loads into a fresh room,
// plays a second (a click and a hint tip on "mover" on the way), is drawn and saved back: it
// plays, draws and saves as the state it reads as, keeps its own value where the room keeps it,
// and what it saves back loads again.
TEST_F(TRoomStateTest, HandEditedStatesLoadPlayDrawAndSaveBackAsTheyRead) {
  Live();
  const std::vector<uint8_t> saved = Save();
  std::vector<TNestedBlock> blocks;
  size_t fields = 0;
  ASSERT_EQ(ListBlocks(*Room(), saved, 0, 0, blocks, &fields), saved.size());
  // Effectors "drift", "once", "rock", "jolt", then the objects "back", "star", "mover", ...;
  // the pocket's layout is the last block.
  const size_t drift = blocks[0].at + 4, star = blocks[5].at + 4;
  const size_t mover = blocks[6].at + 4 + 8;  // after its x and y
  ASSERT_TRUE(Room()->FindObject("mover")->IsDynamic());
  // "drift" keys only its first track (65 bytes of three keys); the second is neither active
  // nor keyed and has no keys.
  const size_t driftTrack1 = drift + 1 + 2 + 65;
  ASSERT_EQ(U32(saved, drift + 3), 3u);
  ASSERT_EQ(saved[driftTrack1], 0);
  ASSERT_EQ(saved[driftTrack1 + 1], 0);
  ASSERT_EQ(U32(saved, driftTrack1 + 2), 0u);
  ASSERT_EQ(saved[star + 22], THiddenObject::kFlipFlop);
  ASSERT_EQ(U16(saved, 0), 4u);  // "hall"
  const int32_t clicks = static_cast<int16_t>(U16(saved, mover + 12));
  ASSERT_LT(clicks, 2);  // the click the rows play still counts

  using Patch = std::function<std::vector<uint8_t>(std::vector<uint8_t>)>;
  auto bytesAt = [&](size_t at, std::vector<uint8_t> value) -> Patch {
    return [at, value, &blocks](std::vector<uint8_t> b) {
      std::copy(value.begin(), value.end(), b.begin() + static_cast<long>(at));
      Reseal(b, blocks, at);
      return b;
    };
  };
  // n bytes after the record of a top-level block, the block counted and sealed anew.
  auto bytesAfterBlock = [&](size_t index, size_t n) -> Patch {
    const TNestedBlock block = blocks[index];
    return [block, n](std::vector<uint8_t> b) {
      const size_t end = block.at + 4 + block.length;
      b.insert(b.begin() + static_cast<long>(end), n, 0x5A);
      PutU32(b, block.at, static_cast<uint32_t>(block.length + n));
      PutU32(b, end + n, Crc32Update(0, b.data() + block.at + 4, block.length + n));
      return b;
    };
  };
  // The room's tag "hall" given as a length and no text.
  auto tagLength = [](uint16_t length) -> Patch {
    return [length](std::vector<uint8_t> b) {
      b.erase(b.begin() + 2, b.begin() + 6);
      b[0] = static_cast<uint8_t>(length);
      b[1] = static_cast<uint8_t>(length >> 8);
      return b;
    };
  };
  const Patch same = [](std::vector<uint8_t> b) { return b; };
  size_t pocketBlock = 0;
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].depth == 0) pocketBlock = i;

  struct Row {
    const char* what;
    Patch written;    // the state as the file holds it
    Patch playsAs;    // the state it plays as
    bool keptAtOnce;  // saved back at once as written (else as the state it plays as)
    bool keptOnPlay;  // the edited bytes stay as written through the second of play
    std::string tag;  // the room's tag once loaded
  };
  auto after = [](std::vector<uint8_t> b) {
    b.insert(b.end(), 9, 0xC3);
    return b;
  };
  const Row rows[] = {
      {"click counter 4 of 3", bytesAt(mover + 12, {4, 0}), bytesAt(mover + 12, {3, 0}), true, true, "hall"},
      {"click counter 32767 of 3", bytesAt(mover + 12, {0xFF, 0x7F}), bytesAt(mover + 12, {3, 0}), true, true,
       "hall"},
      {"tool-use counter 32767 of 2", bytesAt(mover + 14, {0xFF, 0x7F}), same, true, true, "hall"},
      // The hint executer brings the index into the hints: -1 gives the last hint, as 2 does.
      {"hint index -1 of 3 hints", bytesAt(mover + 17, {0xFF, 0xFF}), bytesAt(mover + 17, {2, 0}), true,
       false, "hall"},
      {"hint index 4 of 3 hints", bytesAt(mover + 17, {4, 0}), bytesAt(mover + 17, {1, 0}), true, false,
       "hall"},
      {"second hint index 7", bytesAt(mover + 19, {7, 0}), same, true, true, "hall"},
      {"hidden object's animation type 7", bytesAt(star + 22, {7}), same, true, true, "hall"},
      {"track keyed without keys", bytesAt(driftTrack1 + 1, {1}), same, true, true, "hall"},
      {"tag length 32768", tagLength(0x8000), tagLength(0), false, false, ""},
      {"tag length 65535", tagLength(0xFFFF), tagLength(0), false, false, ""},
      {"bytes after an object's record", bytesAfterBlock(4, 5), same, false, false, "hall"},
      {"bytes after an effector's record", bytesAfterBlock(1, 3), same, false, false, "hall"},
      {"bytes after a pocket's layout", bytesAfterBlock(pocketBlock, 11), same, false, false, "hall"},
      {"bytes after the state", after, same, false, false, "hall"},
      {"tag of another room", bytesAt(2, {'c', 'e', 'l', 'l'}), same, true, true, "cell"},
      {"items-list index -2", bytesAt(fields + 6, {0xFE, 0xFF, 0xFF, 0xFF}), same, true, true, "hall"},
      {"items-list index past the lists", bytesAt(fields + 6, {5, 0, 0, 0}), same, true, true, "hall"},
  };

  struct Played {
    bool loaded = false, loadsAgain = false;
    std::string tag, note;
    std::vector<uint8_t> atOnce, after, frame;
  };
  auto play = [this](const std::vector<uint8_t>& state) {
    Played played;
    played.loaded = LoadIntoFreshRoom(state);
    played.tag = Room()->GetName();
    played.atOnce = Save();
    EXPECT_EQ(Run("wait 0.5\n"), 0) << mError;
    // "mover" drifts: the click lands where it is now, clear of its passenger.
    const TObject* mover = Room()->FindObject("mover");
    const std::string at = std::to_string(static_cast<int>(mover->mX) + 3) + " " +
                           std::to_string(static_cast<int>(mover->mY) + 3);
    EXPECT_EQ(Run("hit " + at + "\nclick " + at + "\nwait 0.5\n"), 0) << mError;
    played.note = Room()->GetNote();
    EXPECT_TRUE(HasLine("hit " + at + " mover"));
    played.frame = FrameBytes();
    played.after = Save();
    played.loadsAgain = LoadBytes(played.after) && Save() == played.after;
    return played;
  };

  const Played unedited = play(saved);
  ASSERT_TRUE(unedited.loaded);
  ASSERT_FALSE(unedited.note.empty());                   // the click on "mover" gave a hint tip
  ASSERT_EQ(Pixel(10, 10), (TestRgba{255, 0, 0, 255}));  // "back" is drawn
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<uint8_t> playsAs = row.playsAs(saved);
    const Played reference = play(playsAs);
    EXPECT_TRUE(reference.loaded);
    if (!reference.loaded) continue;
    const Played read = play(row.written(saved));
    EXPECT_TRUE(read.loaded);
    EXPECT_EQ(read.tag, row.tag);
    EXPECT_EQ(read.atOnce, row.keptAtOnce ? row.written(saved) : playsAs);
    EXPECT_EQ(read.after, row.keptOnPlay ? row.written(reference.after) : reference.after);
    EXPECT_EQ(read.note, reference.note);
    EXPECT_TRUE(read.frame == reference.frame);
    EXPECT_TRUE(read.loadsAgain);
  }
}

// An effector's record is read as written: a one-key track that ended without a segment loads
// back unchanged (it used to come back marked finished); flag bytes are true when not 0 and a key
// count below 0 reads no keys, saved back as 1 and 0; a record cut short is refused without
// touching the effector or its repeater.
TEST_F(TRoomStateTest, EffectorRecordsLoadAsWrittenAndCutOnesChangeNothing) {
  ASSERT_EQ(Load(kStateRoom), 0);
  ASSERT_EQ(Run("wait 0.5\n"), 0);
  TEffector* once = Room()->FindObject("glow")->GetEffector();
  ASSERT_NE(once, nullptr);
  ASSERT_FALSE(once->mTracks[kEffTrackAlpha].mTrack.mFinished);
  TBufferBin record;
  once->SaveState(record);
  ASSERT_TRUE(once->LoadState(record));
  EXPECT_FALSE(once->mTracks[kEffTrackAlpha].mTrack.mFinished);
  TBufferBin again;
  once->SaveState(again);
  EXPECT_EQ(again.Data(), record.Data());

  TEffector* jolt = Room()->FindObject("shaker")->GetEffector();
  ASSERT_NE(jolt, nullptr);
  ASSERT_NE(jolt->GetRepeater(), nullptr);
  TBufferBin joltRecord;
  jolt->SaveState(joltRecord);
  const std::vector<uint8_t> good = joltRecord.Data();
  const size_t track0 = 1 + 2;           // play, then track 0's active and keyed bytes
  ASSERT_EQ(U32(good, track0), 0u);      // no keys: no values
  ASSERT_EQ(U32(good, track0 + 4), 0u);  // and no times
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    auto c = good;
    std::copy(bytes.begin(), bytes.end(), c.begin() + static_cast<long>(at));
    return c;
  };
  const struct {
    std::string what;
    std::vector<uint8_t> record;
    std::vector<uint8_t> savedAs;  // empty: refused, the effector as it was
  } copies[] = {
      {"play byte 2", with(0, {2}), with(0, {1})},
      {"active byte 7", with(1, {7}), with(1, {1})},
      {"value count -1", with(track0, {0xFF, 0xFF, 0xFF, 0xFF}), good},
      {"repeater running byte 2", with(good.size() - 1, {2}), with(good.size() - 1, {1})},
      {"repeater cut", std::vector<uint8_t>(good.begin(), good.end() - 1), {}},
  };
  for (const auto& c : copies) {
    TBufferBin record = Buffer(c.record);
    EXPECT_EQ(jolt->LoadState(record), !c.savedAs.empty()) << c.what;
    TBufferBin after;
    jolt->SaveState(after);
    EXPECT_EQ(after.Data(), c.savedAs.empty() ? good : c.savedAs) << c.what;
    TBufferBin back = Buffer(good);
    ASSERT_TRUE(jolt->LoadState(back));
  }
}

// The room's tools and its global tools load whatever their count.
// A show count is kept as stored, below 1 too (only a saved state gives one). A frozen show or
// hide applies the first entry whatever the count; an unfrozen one applies entry count - 1,
// which a count below 1 does not have; a space whose count is 0 was never shown and hides
// without its lists.
TEST_F(TRoomStateTest, FrozenListsApplyTheirFirstEntryWhateverTheSavedShowCount) {
  struct Case {
    int32_t count;
    bool frozen;
    bool lockedByHide;
    bool unlockedByShow;
  } cases[] = {{-3, true, true, true},          {-3, false, false, false}, {INT32_MIN, true, true, true},
               {INT32_MIN, false, false, false}, {0, true, false, true},    {0, false, false, true},
               {1, true, true, true},           {1, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + (c.frozen ? " frozen" : ""));
    const std::string freeze = c.frozen ? R"( freeze="1" freezehide="1")" : "";
    ASSERT_EQ(Load(R"(<room><Common name="hall")" + freeze + R"( unlockshow="door" lockshide="door"/>
        <Objects><object id="door" name="red" x="100" y="100" locked="1"/></Objects></room>)"),
              0);
    // The room is shown as it loads (count 1); a hide locks the door again.
    ASSERT_EQ(Run("hide"), 0) << mError;
    ASSERT_TRUE(Room()->FindObject("door")->IsLocked());
    std::vector<uint8_t> state = Save();
    // The show count stands before the items-list index, at the end of a room without pockets.
    ASSERT_EQ(U32(state, state.size() - 8), 1u);
    PutU32(state, state.size() - 8, static_cast<uint32_t>(c.count));
    ASSERT_TRUE(LoadBytes(state));
    ASSERT_EQ(Room()->mShowCount, c.count);
    Room()->FindObject("door")->Unlock();
    mRunner->ClearLines();
    ASSERT_EQ(Run("hide"), 0) << mError;
    EXPECT_EQ(HasLine("notice lock door"), c.lockedByHide);
    EXPECT_EQ(Room()->FindObject("door")->IsLocked(), c.lockedByHide);
    Room()->FindObject("door")->Lock();
    ASSERT_EQ(Run("show"), 0) << mError;
    EXPECT_EQ(HasLine("notice unlock door"), c.unlockedByShow);
    EXPECT_EQ(Room()->FindObject("door")->IsLocked(), !c.unlockedByShow);
  }
}

TEST_F(TRoomStateTest, ToolsOfBothListsLoadWhateverTheirCount) {
  auto tools = [](size_t n, const char* prefix) {
    std::string xml = "<tools>";
    for (size_t i = 0; i < n; ++i) xml += "<tool id=\"" + std::string(prefix) + std::to_string(i) + "\"/>";
    return xml + "</tools>";
  };
  ClearGlobalTools();
  mDebugLines.clear();
  EXPECT_EQ(Load("<room><Common name=\"hall\"/>" + tools(8000, "a") + "<globaltools>" + tools(6000, "b") +
                 "</globaltools></room>"),
            0);
  EXPECT_EQ(mRunner->GetLoadError(), "");
  EXPECT_EQ(GlobalTools().Size(), 8000u);
  EXPECT_FALSE(HasDebugLine("refused"));
  ClearGlobalTools();
}

// VENDIRA_SCENE_LOG=1 brings the scene layer's lines into "log.txt" (here: why the main menu's
// room names an element it does not know); without it "log.txt" holds none of them.
TEST_F(TRoomStateTest, SceneLogSwitchBringsSceneLinesIntoTheLogFile) {
  WriteText("assets/mainmenu.xml", "<room><Common name=\"mainmenu\"/><frob/></room>");
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "switch on" : "switch off");
    DeleteLog(false);
    if (on)
      setenv("VENDIRA_SCENE_LOG", "1", 1);
    else
      unsetenv("VENDIRA_SCENE_LOG");
    ReadSceneLogSwitch();
    {
      TRoom room;
      room.LoadFile("mainmenu.xml");
    }
    GetLog()->Print("end of run");
    const std::string log = ReadText(UserFolder() + "/log.txt");
    EXPECT_EQ(log.find("room file mainmenu.xml: unknown element \"frob\" ignored\n") != std::string::npos, on)
        << log;
  }
  unsetenv("VENDIRA_SCENE_LOG");
  ReadSceneLogSwitch();
  DeleteLog(false);
}

namespace {

// A room that has run, given to a test as a room file and a script: the fixture above (its
// keyed, random and shaking effectors part way through) and the shipped main menu after runs of
// different lengths.
struct TRanRoom {
  std::string what;
  bool menu;
  std::string script;
};

const TRanRoom kRanRooms[] = {
    {"fixture after clicks, a hint and its pocket", false,
     "wait 1.3\nclick 110 210\nclick 110 210\nhint\nclick 910 510\nwait 0.2\nclick 5 700\nwait 0.4\n"},
    {"fixture after 0.37 s", false, "wait 0.37\n"},
    {"fixture after 0.6167 s", false, "wait 0.6167\n"},
    {"fixture after 1.4 s", false, "wait 1.4\n"},
    {"fixture after 2.9 s", false, "wait 2.9\n"},
    {"main menu after 0.37 s", true, "wait 0.37\n"},
    {"main menu after 1.1 s", true, "wait 1.1\n"},
    {"main menu after 2.75 s", true, "wait 2.75\n"},
};

class TRanRoomStateTest : public TRoomStateTest {
 protected:
  void Start(const TRanRoom& ran) {
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    if (ran.menu)
      ASSERT_EQ(mRunner->LoadRoomAsset("mainmenu.xml"), 0);
    else
      ASSERT_EQ(Load(kStateRoom), 0);
    ASSERT_EQ(Run(ran.script), 0) << mError;
  }
  std::string File(const std::string& name) { return ReadText((mWork / name).string()); }
  // Writes the state as room_play's "save" does: its check value, then the state.
  void WriteState(const std::string& name, const std::vector<uint8_t>& state) {
    const std::vector<uint8_t> file = Buffer(state).FileBytes(true, 0);
    WriteText(name, std::string(file.begin(), file.end()));
  }
  // Where the states of two saved files first differ, after their check values (-1 when the
  // files are the same): a failure names the byte, not both files.
  static long FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return -1;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 4; i < n; ++i)
      if (a[i] != b[i]) return static_cast<long>(i - 4);
    return static_cast<long>(n < 4 ? 0 : n - 4);
  }
  static std::vector<uint8_t> StateOf(const std::string& file) {
    return std::vector<uint8_t>(file.begin() + 4, file.end());
  }
  // A saved file with the animators of the room's objects that a load starts again (an active
  // hidden object that animates: it goes on from the restored alpha toward the restored target,
  // afresh) cleared, with their block's check value and the file's: everything else must come
  // back as saved.
  std::string WithoutRestartedAnimators(const std::string& file) {
    std::vector<uint8_t> state = StateOf(file);
    std::vector<TNestedBlock> blocks;
    if (ListBlocks(*Room(), state, 0, 0, blocks) != state.size()) return file;
    const size_t effectors = Room()->mEffectors.size();
    const std::vector<TObject*>& objects = Room()->GetObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
      auto* hidden = dynamic_cast<THiddenObject*>(objects[i]);
      if (!hidden || !hidden->mActive || hidden->mSpeed == 0.0f) continue;
      TBufferBin tail;
      hidden->mPulse.SaveState(tail);
      hidden->mAlphaAnimator.SaveState(tail);
      const TNestedBlock& block = blocks[effectors + i];
      const size_t end = block.at + 8 + block.length;
      std::fill(state.begin() + static_cast<long>(block.at + 4),
                state.begin() + static_cast<long>(block.at + 8), 0);
      std::fill(state.end() - static_cast<long>(state.size() - end + tail.Data().size()),
                state.end() - static_cast<long>(state.size() - end), 0);
    }
    // The file's own check value covers what was cleared: it goes too.
    return std::string(4, '\0') + std::string(state.begin(), state.end());
  }
};

}  // namespace

// Saving what was loaded gives the same bytes: a room that has run saves its state, loads it
// back and saves it again, byte for byte (times and positions come back as the thousandths
// they were saved as), and so does a second round. The one thing a load changes on purpose is
// left out: the animators of active hidden objects (the shipped menu's star), which the load
// starts again from the restored alpha.
TEST_F(TRanRoomStateTest, RoomThatRanSavesTheSameBytesAfterLoadingItsOwnState) {
  ASSERT_TRUE(CopySampleAssets());
  for (const TRanRoom& ran : kRanRooms) {
    SCOPED_TRACE(ran.what);
    Start(ran);
    mRunner->ClearLines();
    ASSERT_EQ(Run("save a.bin\nload a.bin\nsave c.bin\nload c.bin\nsave d.bin\n"), 0) << mError;
    EXPECT_EQ(LinesStarting("state loaded"),
              (std::vector<std::string>{"state loaded ok", "state loaded ok"}));
    const std::string saved = WithoutRestartedAnimators(File("a.bin"));
    ASSERT_GT(saved.size(), 100u);
    EXPECT_EQ(FirstDifference(WithoutRestartedAnimators(File("c.bin")), saved), -1);
    EXPECT_EQ(FirstDifference(WithoutRestartedAnimators(File("d.bin")), saved), -1);
  }
}

// A refused load leaves a room that has run as it was: the state saved after each refused file
// is the one saved before, byte for byte, and the room runs on exactly as a twin that was never
// asked to load anything (the copy the room put back held its floats as they were, not as
// thousandths). Each refused copy is refused only after everything before its damage was read:
// cut by its last byte, the last object's block counted one byte longer, the last object's
// record cut short inside its block, and the "hint_on_show" text after the objects counted past
// the end.
TEST_F(TRanRoomStateTest, RefusedLoadsLeaveARoomThatRanAsIfNoneWasTried) {
  ASSERT_TRUE(CopySampleAssets());
  for (const TRanRoom& ran : kRanRooms) {
    SCOPED_TRACE(ran.what);
    Start(ran);
    ASSERT_EQ(Run("wait 1.3\nsave twin.bin\n"), 0) << mError;
    const std::string twin = File("twin.bin");

    Start(ran);
    ASSERT_EQ(Run("save a.bin\n"), 0) << mError;
    const std::string saved = File("a.bin");
    const std::vector<uint8_t> state = StateOf(saved);
    std::vector<TNestedBlock> blocks;
    size_t fields = 0;
    ASSERT_EQ(ListBlocks(*Room(), state, 0, 0, blocks, &fields), state.size());
    const size_t effectors = Room()->mEffectors.size(), objects = Room()->GetObjects().size();
    ASSERT_GT(objects, 0u);
    const TNestedBlock last = blocks[effectors + objects - 1];  // the last object's block
    ASSERT_EQ(last.depth, 0);

    std::vector<std::pair<std::string, std::vector<uint8_t>>> refused;
    refused.push_back({"cut by its last byte", std::vector<uint8_t>(state.begin(), state.end() - 1)});
    {
      std::vector<uint8_t> copy = state;
      PutU32(copy, last.at, static_cast<uint32_t>(last.length + 1));
      refused.push_back({"last object's block counted one byte longer", copy});
    }
    {
      // The block's last byte taken out, its count and check value made to fit.
      std::vector<uint8_t> copy = state;
      copy.erase(copy.begin() + static_cast<long>(last.at + 4 + last.length - 1));
      PutU32(copy, last.at, static_cast<uint32_t>(last.length - 1));
      PutU32(copy, last.at + 4 + last.length - 1, Crc32Update(0, copy.data() + last.at + 4, last.length - 1));
      refused.push_back({"last object's record cut short", copy});
    }
    {
      std::vector<uint8_t> copy = state;
      const size_t hintOnShow = last.at + 8 + last.length;
      ASSERT_EQ(hintOnShow + 2 + U16(copy, hintOnShow), fields);
      copy[hintOnShow] = 0xFF;
      copy[hintOnShow + 1] = 0x7F;
      refused.push_back({"\"hint_on_show\" counted past the end", copy});
    }
    for (const auto& c : refused) {
      WriteState("bad.bin", c.second);
      mRunner->ClearLines();
      ASSERT_EQ(Run("load bad.bin\nsave b.bin\n"), 0) << mError;
      EXPECT_TRUE(HasLine("state loaded damaged")) << c.first;
      EXPECT_EQ(FirstDifference(File("b.bin"), saved), -1) << c.first;
    }
    ASSERT_EQ(Run("wait 1.3\nsave later.bin\n"), 0) << mError;
    EXPECT_EQ(FirstDifference(File("later.bin"), twin), -1);
  }
}

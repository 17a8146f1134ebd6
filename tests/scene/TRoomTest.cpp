// The room and its file: loading order, extra files, names from data, preparing, the music rule,
// its saved state (layout, round trip, damaged copies), connected rooms and the room factory.
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "RoomTestSupport.h"
#include "TipShellSupport.h"
#include "app/TBaseBuffer.h"
#include "graphics/StaticImage.h"
#include "scene/SceneServices.h"
#include "scene/TEffector.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/TTool.h"
#include "support/MemoryLimit.h"

namespace {

// A room with something of everything that saves: a hidden object (active but still: one whose
// animation runs starts it again when it is loaded), a moving object with a child, effectors of
// three kinds (one with a repeater) and a state text.
const char* kBusyRoom = R"(<room>
  <Common name="hall" hint_on_show="tip1"/>
  <Objects>
    <object id="back" name="red" x="0" y="0"/>
    <object type="hidden" id="star" name="red" x="300" y="40" animtype="flipflop" minalpha="0.2" speed="0"
            active="1"/>
    <object id="mover" name="red" x="100" y="200" effector="drift" onclick="1">
      <object id="passenger" name="red" x="110" y="210"/>
    </object>
    <object id="rocker" name="red" x="500" y="300" drawtype="1" effector="rock"/>
    <object id="shaker" name="red" x="600" y="300" drawtype="1" effector="jolt"/>
  </Objects>
  <effector name="drift" loop="-1">
    <key id="x" time="0" value="100"/><key id="x" time="2" value="400"/><key id="x" time="4" value="100"/>
  </effector>
  <effector type="random" name="rock" tracks="a" minmax="-0.2,0.2" changes="3" dt="1" tbc="0.5"/>
  <effector type="shake" name="jolt"><repeater type="vartime" time="1" offset="0.5"/></effector>
</room>)";

class TRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  }
  TRoom* Room() { return mRunner->GetRoom(); }
  std::vector<uint8_t> Save(TRoom* room) {
    TBufferBin buffer;
    room->SaveState(buffer);
    return buffer.Data();
  }
  static TBufferBin Buffer(const std::vector<uint8_t>& bytes) {
    TBufferBin buffer;
    for (uint8_t b : bytes) buffer.WriteByte(b);
    return buffer;
  }
  // A fresh runner with the same room, shown once.
  void Restart(const char* xml) {
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(xml), 0);
  }
};

TEST_F(TRoomTest, EmptyRoomStateLayout) {
  ASSERT_EQ(Load("<room><Common name=\"hall\" hint_on_show=\"ab\"/></room>"), 0);
  Room()->mTime = 12.3456f;
  std::vector<uint8_t> bytes = Save(Room());
  // name | extra flag | hint used | extra text | time | mMoveX | mMoveY | hint_on_show |
  // map flag | first show pending | show count | items-list index
  ASSERT_EQ(bytes.size(), 6u + 1 + 1 + 2 + 4 + 24 + 24 + 4 + 1 + 1 + 4 + 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
            (std::vector<uint8_t>{4, 0, 'h', 'a', 'l', 'l'}));
  int32_t time = 0;
  std::memcpy(&time, &bytes[10], 4);
  EXPECT_EQ(time, 12345);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 62, bytes.begin() + 66),
            (std::vector<uint8_t>{2, 0, 'a', 'b'}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 10, bytes.end()),
            (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));  // shown once, first show done
  EXPECT_EQ(Save(Room()), bytes);                                   // the same bytes every time

  Restart("<room><Common name=\"hall\"/></room>");
  TBufferBin buffer = Buffer(bytes);
  EXPECT_TRUE(Room()->LoadState(buffer));
  EXPECT_FLOAT_EQ(Room()->mTime, 12.345f);
  EXPECT_EQ(Room()->mHintOnShow, "ab");
  EXPECT_EQ(Save(Room()), bytes);
}

TEST_F(TRoomTest, WholeRoomRoundTripIsByteForByte) {
  ASSERT_EQ(Load(kBusyRoom), 0);
  ASSERT_EQ(Run("wait 1.3\nclick 110 210\nhide\nshow\nwait 0.7\n"), 0);
  std::vector<uint8_t> saved = Save(Room());
  const float moverX = Room()->FindObject("mover")->mX;

  Restart(kBusyRoom);
  EXPECT_NE(Save(Room()), saved);
  TBufferBin buffer = Buffer(saved);
  ASSERT_TRUE(Room()->LoadState(buffer));
  EXPECT_EQ(Save(Room()), saved);
  EXPECT_EQ(Room()->mShowCount, 2);
  EXPECT_NEAR(Room()->FindObject("mover")->mX, moverX, 0.001f);  // saved in thousandths
  // And through room_play's own commands.
  mRunner->ClearLines();
  ASSERT_EQ(Run("save state.bin\nload state.bin\n"), 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"state saved " + std::to_string(saved.size()), "state loaded ok"}));
}

// A room holds what its description holds: counts and nesting beyond any earlier bound load, and
// long keys and texts load whole, the name tag and "hint_on_show" too. Their saved copies are cut
// to what a saved text holds, and a state read back gives the room its own.
TEST_F(TRoomTest, DescriptionsLoadWhateverTheyHold) {
  auto repeat = [](const std::string& text, size_t n) {
    std::string out;
    out.reserve(text.size() * n);
    for (size_t i = 0; i < n; ++i) out += text;
    return out;
  };
  auto nested = [&](const std::string& open, const std::string& close, size_t n) {
    return repeat(open, n) + repeat(close, n);
  };
  std::string tools;
  for (int i = 0; i < 12000; ++i) tools += "<tool id=\"t" + std::to_string(i) + "\"/>";
  const std::string longText(40000, 'a');
  const std::string savedText(32767, 'a');
  WriteText("assets/more.xml", "<anim>" + repeat("<object/>", 6000) + "</anim>");
  const struct {
    const char* what;
    std::string room;
    size_t objects, pockets, tools;
    std::string tag, hint;
    std::string restoredTag, restoredHint;  // after the state is read back
  } cases[] = {
      {"12,000 objects", "<room><Objects>" + repeat("<object/>", 12000) + "</Objects></room>", 12000, 0, 0,
       "", "", "", ""},
      {"objects in the animation files",
       "<room><Common animfiles=\"more.xml,more.xml\"/><Objects><object/></Objects></room>", 12001, 0, 0, "",
       "", "", ""},
      {"objects 200 deep", "<room><Objects>" + nested("<object>", "</object>", 200) + "</Objects></room>", 1,
       0, 0, "", "", "", ""},
      {"1,200 pockets", "<room><pockets>" + repeat("<pocket/>", 1200) + "</pockets></room>", 0, 1200, 0, "",
       "", "", ""},
      {"pockets 254 deep", "<room><pockets>" + nested("<pocket>", "</pocket>", 254) + "</pockets></room>", 0,
       1, 0, "", "", "", ""},
      {"12,000 tools", "<room><tools>" + tools + "</tools></room>", 0, 0, 12000, "", "", "", ""},
      {"a long key never saved", "<room><Objects><object id=\"" + longText + "\"/></Objects></room>", 1, 0, 0,
       "", "", "", ""},
      {"a long text", "<room><Objects><object>" + longText + "</object></Objects></room>", 1, 0, 0, "", "", "",
       ""},
      {"a long name and tip",
       "<room><Common name=\"" + longText + "\" hint_on_show=\"" + longText + "\"/></room>", 0, 0, 0,
       longText, longText, savedText, savedText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart("<room/>");
    ClearGlobalTools();
    ASSERT_EQ(Load(c.room), 0);
    EXPECT_EQ(Room()->GetObjects().size(), c.objects);
    EXPECT_EQ(Room()->mPockets.size(), c.pockets);
    EXPECT_EQ(GlobalTools().Size(), c.tools);
    EXPECT_EQ(Room()->mFileName, "room.xml");
    if (c.what == std::string("a long key never saved")) {
      EXPECT_EQ(Room()->GetObjects()[0]->GetName(), longText);
    }
    EXPECT_EQ(Room()->GetName(), c.tag);
    EXPECT_EQ(Room()->mHintOnShow, c.hint);
    // Played, saved and read back into the same room, it saves the same bytes.
    ASSERT_EQ(Run("wait 1\n"), 0);
    std::vector<uint8_t> saved = Save(Room());
    TBufferBin buffer = Buffer(saved);
    ASSERT_TRUE(Room()->LoadState(buffer));
    EXPECT_EQ(Room()->GetName(), c.restoredTag);
    EXPECT_EQ(Room()->mHintOnShow, c.restoredHint);
    EXPECT_EQ(Save(Room()), saved);
  }
}

// A room's name tag and its "hint_on_show" tip are kept as written, however long: the host hears
// the whole name and the tip panel shows the whole tip. Only the saved state cuts them, to the
// 32,767 bytes a saved text holds, and a state read back gives the room its tag and tip.
TEST_F(TRoomTest, ALongNameAndTipReachTheHostAndPanelWholeAndOnlyTheirSavedCopiesAreCut) {
  TipShell shell;
  const std::string name(40000, 'n'), tip(40000, 't');
  ASSERT_EQ(Load("<room><Common name=\"" + name + "\" hint_on_show=\"" + tip +
                 "\" StopPrevMusic=\"0\"/><Objects><object id=\"box\" name=\"red\" x=\"10\" y=\"10\"/>"
                 "</Objects></room>"),
            0);
  EXPECT_TRUE(HasLine("host shown " + name));
  EXPECT_EQ(shell.panel.mKey, tip);
  // The saved state starts with the tag; a room without pockets ends with its tip and ten bytes.
  const std::vector<uint8_t> saved = Save(Room());
  ASSERT_GT(saved.size(), 2 * (2 + 32767u) + 10);
  auto text = [&saved](size_t at) {
    const size_t length = saved[at] | saved[at + 1] << 8;
    return std::string(saved.begin() + static_cast<std::ptrdiff_t>(at + 2),
                       saved.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
  };
  EXPECT_EQ(text(0), name.substr(0, 32767));
  EXPECT_EQ(text(saved.size() - 10 - 2 - 32767), tip.substr(0, 32767));

  mRunner->ClearLines();
  shell.panel.mKey.clear();
  ASSERT_EQ(Run("save state.bin\nload state.bin\nhide\nshow"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  EXPECT_TRUE(HasLine("host shown " + name.substr(0, 32767)));
  EXPECT_EQ(shell.panel.mKey, tip.substr(0, 32767));
}

// Every copy of a saved room cut short or with one byte changed is either read whole or
// refused whole: a refused copy is logged and leaves the room exactly as it was.
TEST_F(TRoomTest, DamagedStateCopiesAreRefusedWhole) {
  ASSERT_EQ(Load(kBusyRoom), 0);
  ASSERT_EQ(Run("wait 2.5\nclick 110 210\n"), 0);
  const std::vector<uint8_t> saved = Save(Room());
  Restart(kBusyRoom);
  ASSERT_EQ(Run("wait 0.4\n"), 0);
  const std::vector<uint8_t> before = Save(Room());

  int refused = 0;
  auto check = [&](const std::vector<uint8_t>& copy, const std::string& what) {
    mDebugLines.clear();
    TBufferBin buffer = Buffer(copy);
    if (Room()->LoadState(buffer)) {
      // Read whole: put the room back for the next copy.
      TBufferBin back = Buffer(before);
      ASSERT_TRUE(Room()->LoadState(back)) << what;
      return;
    }
    ++refused;
    EXPECT_EQ(Save(Room()), before) << what;
    EXPECT_TRUE(HasDebugLine("saved state damaged")) << what;
  };
  for (size_t length = 0; length < saved.size(); ++length)
    check(std::vector<uint8_t>(saved.begin(), saved.begin() + static_cast<long>(length)),
          "cut at " + std::to_string(length));
  for (size_t at = 0; at < saved.size(); ++at) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<uint8_t> copy = saved;
      copy[at] ^= flip;
      check(copy, "byte " + std::to_string(at) + " ^ " + std::to_string(flip));
    }
  }
  // Every cut copy is refused, and so is every change inside a nested block (its check value).
  EXPECT_GE(refused, static_cast<int>(saved.size()));
}

// Where the first top object's nested block starts (its u32 count) in a saved room.
size_t FirstObjectBlock(const std::vector<uint8_t>& b, int effectors) {
  auto u16 = [&](size_t at) { return static_cast<size_t>(b[at] | (b[at + 1] << 8)); };
  auto u32 = [&](size_t at) {
    return static_cast<size_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                               (static_cast<uint32_t>(b[at + 3]) << 24));
  };
  size_t p = 2 + u16(0) + 2;  // name, extra flag, hint used
  p += 2 + u16(p) + 4;        // extra text, time
  for (int i = 0; i < effectors; ++i) p += 4 + u32(p) + 4;
  return p + 2 * 24;  // the two position animators
}

TEST_F(TRoomTest, NestedCountAndCheckValueAreCheckedBeforeAnythingIsRestored) {
  ASSERT_EQ(Load(kBusyRoom), 0);
  std::vector<uint8_t> saved = Save(Room());
  // The time (offset 10 after "hall", two flags and an empty text) set to 8 s: a field read
  // before the objects, to see that nothing is applied when a later block is damaged.
  saved[10] = 0x40, saved[11] = 0x1F, saved[12] = 0, saved[13] = 0;
  const size_t object = FirstObjectBlock(saved, 3);
  ASSERT_EQ(saved[object], 21);  // the backmost object: a plain 21-byte block
  Restart(kBusyRoom);
  {
    TBufferBin good = Buffer(saved);
    ASSERT_TRUE(Room()->LoadState(good));
    EXPECT_FLOAT_EQ(Room()->mTime, 8.0f);
  }
  Restart(kBusyRoom);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      // A count far beyond the bytes left.
      {"count past the end", object + 3, 0x40},
      // The object's alpha (after its visible byte): a value its own reader takes; only the
      // check value tells.
      {"changed byte inside a block", object + 4 + 2, 0x01},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> copy = saved;
    copy[c.at] ^= c.value;
    TBufferBin buffer = Buffer(copy);
    EXPECT_FALSE(Room()->LoadState(buffer)) << c.what;
    // Refused at the count or check value: the reader never went on to read past the end.
    EXPECT_FALSE(buffer.ReadPastEnd()) << c.what;
    EXPECT_FLOAT_EQ(Room()->mTime, 0.0f) << c.what;  // not even the fields before the damage
    EXPECT_FLOAT_EQ(Room()->GetObjects()[0]->mAlpha, 1.0f) << c.what;
  }
}

// Whether a saved state of kBusyRoom reads whole: the room's and its space's own fields as
// stored (a flag byte is true when not 0, a text length of 0 or below read as signed 16 bits is
// an empty text, any name tag and any items-list index are kept), the nested blocks' framing as
// in `original` (their contents are the objects' and effectors' own). Returns false for damage.
bool PossibleBusyRoomState(const std::vector<uint8_t>& b, const std::vector<uint8_t>& original) {
  size_t p = 0;
  auto has = [&](size_t n) { return p + n <= b.size(); };
  auto i32 = [&]() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[p++]) << (8 * i);
    return static_cast<int32_t>(v);
  };
  auto flag = [&](bool& value) {
    value = b[p++] != 0;
    return true;
  };
  auto text = [&](std::string* out) {
    if (!has(2)) return false;
    const int16_t length = static_cast<int16_t>(b[p] | (b[p + 1] << 8));
    p += 2;
    const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    if (!has(n)) return false;
    if (out) out->assign(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p + n));
    p += n;
    return true;
  };
  auto framing = [&]() {  // a nested block: its count and check value as originally written
    if (!has(4)) return false;
    size_t n = static_cast<size_t>(b[p] | (b[p + 1] << 8) | (b[p + 2] << 16)) |
               (static_cast<size_t>(b[p + 3]) << 24);
    if (!has(4 + n + 4) || p + 8 + n > original.size()) return false;
    bool same = std::equal(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p + 8 + n),
                           original.begin() + static_cast<long>(p));
    p += 8 + n;
    return same;
  };
  auto animator = [&]() {
    if (!has(24)) return false;
    p += 20;  // current, from, to, duration, elapsed: any values
    bool finished, running, paused, whenEqual;
    return flag(finished) && flag(running) && flag(paused) && flag(whenEqual);
  };
  bool extraFlag, hintUsed, mapFlag, firstShowPending;
  std::string name, extraText;
  if (!text(&name) || !has(2) || !flag(extraFlag) || !flag(hintUsed)) return false;
  if (!text(&extraText) || !has(4)) return false;
  i32();  // the time
  for (int i = 0; i < 3; ++i)
    if (!framing()) return false;
  if (!animator() || !animator()) return false;
  for (int i = 0; i < 5; ++i)
    if (!framing()) return false;
  if (!text(nullptr) || !has(10) || !flag(mapFlag) || !flag(firstShowPending)) return false;
  i32();        // the show count
  i32();        // the items-list index
  return true;  // bytes after the state are not read
}

// Every single-bit change of a saved room outside its nested blocks' contents either loads (its
// values as stored, a flag byte of any value but 0 as true), or is damage, refused, and leaves
// the room byte for byte.
TEST_F(TRoomTest, ARoomsOwnFieldsLoadAsStoredAndOnlyDamageIsRefused) {
  ASSERT_EQ(Load(kBusyRoom), 0);
  ASSERT_EQ(Run("wait 1.5\nclick 110 210\nhide\nshow\n"), 0);
  Room()->mHintUsed = true;
  // The space part way along a move, so that its position animators hold values of their own.
  Room()->mMoveX.Start(-40.0f, 600.0f, 2.0f, true);
  Room()->mMoveX.Update(0.5f);
  Room()->mMoveY.Start(300.0f, 20.0f, 1.0f, true);
  Room()->mMoveY.Update(1.0f);
  const std::vector<uint8_t> saved = Save(Room());
  ASSERT_TRUE(PossibleBusyRoomState(saved, saved));
  Restart(kBusyRoom);
  {
    TBufferBin buffer = Buffer(saved);
    ASSERT_TRUE(Room()->LoadState(buffer));
    ASSERT_EQ(Save(Room()), saved);
    EXPECT_FLOAT_EQ(Room()->mX, 120.0f);
  }
  // The bytes that belong to no object's or effector's own block.
  std::vector<bool> own(saved.size(), true);
  {
    size_t p = 2 + (saved[0] | (saved[1] << 8)) + 2;
    p += 2 + (saved[p] | (saved[p + 1] << 8)) + 4;
    auto skipNested = [&]() {
      size_t n = saved[p] | (saved[p + 1] << 8) | (saved[p + 2] << 16);
      for (size_t i = p + 4; i < p + 4 + n; ++i) own[i] = false;
      p += 8 + n;
    };
    for (int i = 0; i < 3; ++i) skipNested();
    p += 48;
    for (int i = 0; i < 5; ++i) skipNested();
  }
  int flips = 0, refused = 0;
  for (size_t at = 0; at < saved.size(); ++at) {
    if (!own[at]) continue;
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> copy = saved;
      copy[at] = static_cast<uint8_t>(copy[at] ^ (1 << bit));
      const std::string what = "byte " + std::to_string(at) + " bit " + std::to_string(bit);
      ++flips;
      TBufferBin buffer = Buffer(copy);
      if (Room()->LoadState(buffer)) {
        EXPECT_TRUE(PossibleBusyRoomState(copy, saved)) << what << " loaded";
        TBufferBin back = Buffer(saved);
        ASSERT_TRUE(Room()->LoadState(back)) << what;
      } else {
        ++refused;
        EXPECT_FALSE(PossibleBusyRoomState(copy, saved)) << what << " reads whole but was refused";
        ASSERT_EQ(Save(Room()), saved) << what << " refused but the room changed";
      }
    }
  }
  // Refused: the lengths that reach past the bytes or leave too few of them.
  EXPECT_GT(refused, 0) << refused << " of " << flips;
  EXPECT_LT(refused, flips) << refused << " of " << flips;
}

// The space's and room's own values load as stored, whatever this program would have written:
// the extra flag and text, a time below zero, position animators of any values, any show count.
// Each plays as stored (the objects drawn at the stored position) and saves back byte for byte.
TEST_F(TRoomTest, OwnValuesLoadAsStoredAndPlay) {
  const struct {
    const char* what;
    void (*edit)(TRoom&);
    float x;  // the objects' offset after loading
  } cases[] = {
      {"extra flag", [](TRoom& r) { r.mExtraStateFlag = true; }, 0.0f},
      {"extra text", [](TRoom& r) { r.mExtraStateText = "note"; }, 0.0f},
      {"time below zero", [](TRoom& r) { r.mTime = -5.0f; }, 0.0f},
      {"duration below zero",
       [](TRoom& r) {
         r.mMoveX.SetValue(200.0f);
         r.mMoveX.mDuration = -2.0f;
       },
       200.0f},
      {"elapsed past the duration, running and finished",
       [](TRoom& r) {
         r.mMoveX.SetValue(200.0f);
         r.mMoveX.mDuration = 1.0f;
         r.mMoveX.mElapsed = 3.0f;
         r.mMoveX.mRunning = true;
       },
       200.0f},
      {"current outside its span",
       [](TRoom& r) {
         r.mMoveX.Start(-40.0f, 60.0f, 2.0f, true);
         r.mMoveX.mCurrent = 300.0f;
         r.mMoveX.mPaused = true;
       },
       300.0f},
      {"show count below zero", [](TRoom& r) { r.mShowCount = -3; }, 0.0f},
      {"show count at the top of its range", [](TRoom& r) { r.mShowCount = INT32_MAX; }, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart(kBusyRoom);
    c.edit(*Room());
    const std::vector<uint8_t> saved = Save(Room());
    Restart(kBusyRoom);
    TBufferBin buffer = Buffer(saved);
    ASSERT_TRUE(Room()->LoadState(buffer));
    EXPECT_EQ(Save(Room()), saved);
    EXPECT_FLOAT_EQ(Room()->GetObjectsOffsetX(), c.x);
    const int32_t shows = Room()->mShowCount;
    ASSERT_EQ(Run("hide\nshow\nwait 0.05"), 0);
    EXPECT_EQ(Room()->mShowCount, shows == INT32_MAX ? shows : shows + 1);
    // The still background object stands where the stored offset puts it.
    EXPECT_EQ(Pixel(static_cast<int>(c.x) + 20, 20), (TestRgba{255, 0, 0, 255}));
  }
}

// The extra flag is a byte held as stored: a saved file whose flag byte is 5 loads through
// room_play's "load" and is written back by "save" with the 5 in its place.
TEST_F(TRoomTest, ExtraFlagByteLoadsAndSavesAsStored) {
  Restart(kBusyRoom);
  const std::vector<uint8_t> plain = Save(Room());
  Room()->mExtraStateFlag = 1;
  const std::vector<uint8_t> flagged = Save(Room());
  ASSERT_EQ(plain.size(), flagged.size());
  std::vector<size_t> differ;
  for (size_t i = 0; i < plain.size(); ++i)
    if (plain[i] != flagged[i]) differ.push_back(i);
  ASSERT_EQ(differ.size(), 1u);  // the flag's own byte

  for (uint8_t value : {uint8_t{5}, uint8_t{255}}) {
    SCOPED_TRACE(static_cast<int>(value));
    std::vector<uint8_t> edited = plain;
    edited[differ[0]] = value;
    const std::vector<uint8_t> file = Buffer(edited).FileBytes(true, 0);
    const std::string a = (mWork / "a.bin").string(), b = (mWork / "b.bin").string();
    {
      std::ofstream out(a, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    Restart(kBusyRoom);
    ASSERT_EQ(Run("load " + a + "\nwait 0.1\nsave " + b), 0) << mError;
    EXPECT_TRUE(HasLine("state loaded ok"));
    EXPECT_EQ(Room()->mExtraStateFlag, value);
    std::ifstream in(b, std::ios::binary);
    const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TBufferBin read;
    ASSERT_TRUE(read.FromFileBytes(written, true, 0));
    ASSERT_GT(read.Data().size(), differ[0]);
    EXPECT_EQ(read.Data()[differ[0]], value);
  }
}

TEST_F(TRoomTest, AnimationFilesLoadAfterTheObjectsAndNamesMustStayInTheDataFolder) {
  WriteText("assets/anim1.xml", R"(<anim><object id="extra" name="red" x="50" y="60" effector="bob"/>
      <effector name="bob"><key id="y" time="0" value="60"/><key id="y" time="1" value="90"/></effector></anim>)");
  ASSERT_EQ(Load(R"(<room><Common name="hall" animfiles="anim1.xml,../outside.xml,/etc/passwd,missing.xml"/>
      <Objects><object id="first" name="red"/></Objects></room>)"),
            0);
  TRoom* room = Room();
  ASSERT_EQ(room->GetObjects().size(), 2u);
  EXPECT_EQ(room->GetObjects()[1]->GetName(), "extra");
  ASSERT_NE(room->FindObject("extra")->GetEffector(), nullptr);
  EXPECT_EQ(room->FindObject("extra")->GetEffector()->GetName(), "bob");
  EXPECT_TRUE(HasDebugLine("\"../outside.xml\" refused"));
  EXPECT_TRUE(HasDebugLine("\"/etc/passwd\" refused"));
  // A texture name that leaves the data folder gives an object without a picture.
  Restart(R"(<room><Common name="hall" folder="../"/><Objects><object id="o" name="red"/></Objects></room>)");
  TObject* o = Room()->FindObject("o");
  EXPECT_EQ(o->mTextureName, "");
  EXPECT_TRUE(!o->GetImage() || !o->GetImage()->GetTexture());
}

// An animation file the room lists forty times, under any spelling of its name, is read once:
// each listing still loads its objects, and the room holds its document once while it loads.
TEST_F(TRoomTest, AnAnimationFileListedFortyTimesIsReadOnce) {
  // A file of 4 MB that describes one object.
  WriteText("assets/anim/big.xml", "<anim pad=\"" + std::string(size_t{4} << 20, 'p') +
                                       "\"><object id=\"x\" name=\"red\" x=\"50\" y=\"60\"/></anim>");
  std::string forty;
  for (int i = 0; i < 40; ++i)
    forty += std::string(i ? "," : "") + (i % 2 ? "anim/big.xml" : "anim//big.xml");
  const auto room = [](const std::string& files) {
    return "<room><Common name=\"hall\" animfiles=\"" + files +
           "\"/><Objects><object id=\"first\" name=\"red\"/></Objects></room>";
  };
  EXPECT_TRUE(memorylimit::RunInChild(
      [&] {
        if (Load(room("anim/big.xml")) != 0 || Room()->GetObjects().size() != 2u) return false;
        const memorylimit::Budget budget(size_t{100} << 20);
        if (Load(room(forty)) != 0) return false;
        bool loaded = Room()->GetObjects().size() == 41u;
        for (size_t i = 1; i < Room()->GetObjects().size(); ++i)
          loaded =
              loaded && Room()->GetObjects()[i]->GetName() == "x" && Room()->GetObjects()[i]->mX == 50.0f;
        return loaded && budget.Kept();
      },
      size_t{1} << 30));
}

TEST_F(TRoomTest, DamagedRoomFilesAreLoggedAndTheRoomGoesOn) {
  struct Case {
    const char* xml;
    int status;
    const char* logged;  // a part of the debug line
    size_t objects;
  } cases[] = {
      {"<room><Common name=\"r\"/><Objects><object id=\"a\" name=\"red\"/><obj", 1, "could not be read", 0},
      {"", 1, "could not be read", 0},
      {"<room><Common name=\"r\" colour=\"blue\"/></room>", 0, "unknown key \"colour\" in Common", 0},
      {"<room><Common name=\"r\"/><Objekts/></room>", 0, "unknown element \"Objekts\"", 0},
      {"<room><Objects><object type=\"teapot\" id=\"t\"/><object id=\"ok\"/></Objects></room>", 0,
       "unknown object type \"teapot\"", 1},
      {"<room><Objects><object id=\"o\" effector=\"e\"/></Objects><effector type=\"wobble\" "
       "name=\"e\"/></room>",
       0, "effector type \"wobble\" unknown", 1},
      {"<room><Common animfiles=\"../../x.xml\"/><Objects><object id=\"o\"/></Objects></room>", 0, "refused",
       1},
  };
  for (const Case& c : cases) {
    mRunner.reset();
    mDebugLines.clear();
    mRunner = std::make_unique<TRoomRunner>();
    EXPECT_EQ(Load(c.xml), c.status) << c.xml;
    EXPECT_TRUE(HasDebugLine(c.logged)) << c.xml;
    EXPECT_EQ(Room()->GetObjects().size(), c.objects) << c.xml;
    EXPECT_EQ(Run("wait 0.5\nclick 10 10\nsave s.bin\nload s.bin\n"), 0) << c.xml;
    EXPECT_TRUE(HasLine("state loaded ok")) << c.xml;
  }
  // An object whose picture is missing stays, without a picture, and is logged by the loader.
  mRunner.reset();
  mRunner = std::make_unique<TRoomRunner>();
  ASSERT_EQ(Load("<room><Objects><object id=\"ghost\" name=\"nosuchpicture\"/></Objects></room>"), 0);
  ASSERT_NE(Room()->FindObject("ghost"), nullptr);
  EXPECT_EQ(Room()->FindObject("ghost")->GetWidth(), 0);
  EXPECT_EQ(Run("wait 0.2\nclick 0 0\n"), 0);
}

TEST_F(TRoomTest, ActionRecordsWithoutARoomActInThisRoom) {
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="door" lockafterclick="door2,cellar.box,cellar.p.box"><object id="knob" unlockafterclick="x"/>
      </object></Objects></room>)"),
            0);
  TObject* door = Room()->FindObject("door");
  ASSERT_EQ(door->mLockAfterClick.size(), 1u);
  const TActionGroup& group = door->mLockAfterClick[0];
  ASSERT_EQ(group.size(), 3u);
  EXPECT_EQ(group[0].mFirst, "hall");
  EXPECT_EQ(group[1].mFirst, "cellar");
  EXPECT_EQ(group[2].mFirst, "cellar");
  EXPECT_EQ(group[2].mSecond, "p");
  EXPECT_EQ(Room()->FindObject("knob")->mUnlockAfterClick[0][0].mFirst, "hall");
}

TEST_F(TRoomTest, PreparedOnceAndReleasedOnce) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" objneedlockedtoclose="a,nothere,b"/><Objects>
      <object id="a" name="red"/><object id="b" name="red" locked="1"/></Objects></room>)"),
            0);
  TRoom* room = Room();
  EXPECT_TRUE(room->IsPrepared());
  EXPECT_EQ(room->mLockObjects.size(), 2u);
  EXPECT_FALSE(room->IsReadyToClose());
  room->FindObject("a")->Lock();
  EXPECT_TRUE(room->IsReadyToClose());
  ASSERT_NE(room->FindObject("a")->GetImage(), nullptr);
  room->LoadObjectsResources(0);  // nothing more
  room->FreeObjectsResources();
  EXPECT_FALSE(room->IsPrepared());
  room->FreeObjectsResources();  // not prepared: nothing
  room->LoadObjectsResources(0);
  EXPECT_TRUE(room->IsPrepared());
}

TEST_F(TRoomTest, MusicRuleOnShow) {
  struct Case {
    const char* keys;
    const char* expected;  // the music line of the first showing, "" for none
  } cases[] = {
      {"", "sound stopallmusic"},
      {"StopPrevMusic=\"0\"", ""},
      {"music=\"calm,storm\"", "sound music calm"},
      {"music=\"calm\" StartMusicNow=\"0\" StopPrevMusic=\"0\"", ""},
      {"music=\"calm\" StartMusicNow=\"0\"", "sound stopallmusic"},
  };
  for (const Case& c : cases) {
    Restart(("<room><Common name=\"r\" " + std::string(c.keys) + "/></room>").c_str());
    std::vector<std::string> music = LinesStarting("sound music");
    std::vector<std::string> stop = LinesStarting("sound stopallmusic");
    music.insert(music.end(), stop.begin(), stop.end());
    EXPECT_EQ(music, std::string(c.expected).empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.expected})
        << c.keys;
  }
  // After a number of showings.
  Restart(
      "<room><Common name=\"r\" music=\"calm\" StartMusicNow=\"0\" StopPrevMusic=\"0\" "
      "AnywayStartMusicAfterShowCount=\"3\"/></room>");
  ASSERT_EQ(Run("show\nshow\n"), 0);
  EXPECT_EQ(LinesStarting("sound music"), (std::vector<std::string>{"sound music calm"}));
}

TEST_F(TRoomTest, RoomsThatNameEachOtherForTheMapAnswerWithoutEndlessAsking) {
  auto make = [](TRoom& room, TiXmlDocument& document, const char* xml) {
    document.Parse(xml);
    room.LoadRoot(document.RootElement());
  };
  TRoom a, b;
  TiXmlDocument da, db;
  make(a, da, R"(<room><Common name="A" connectedroomsformap="B"/><Objects>
      <object id="a1" room="B" hint_mod="show_hint"/></Objects></room>)");
  make(b, db, R"(<room><Common name="B" connectedroomsformap="A"/><Objects>
      <object id="b1" room="A" hint_mod="show_hint"/></Objects></room>)");
  SetSceneRoomLookup([&](const std::string& name) -> TGameSpace* {
    if (name == "A") return &a;
    if (name == "B") return &b;
    return nullptr;
  });
  // Every target leads to a room with targets; the connected rooms ask each other back.
  EXPECT_FALSE(a.ResolveConnectedRooms());
  EXPECT_FALSE(b.ResolveConnectedRooms());
  EXPECT_EQ(a.mConnectedRooms, (std::vector<TGameSpace*>{&b}));
  // A target whose room is not found is work left.
  b.FindObject("b1")->mRoomLink = "nowhere";
  EXPECT_TRUE(a.ResolveConnectedRooms());
  SetSceneRoomLookup(nullptr);
  // Without a rooms list, a room link leads nowhere.
  EXPECT_TRUE(a.ResolveConnectedRooms());
}

TEST_F(TRoomTest, FactoryMakesAFreshRoomEveryCall) {
  DeleteRoomFactory();
  std::unique_ptr<TRoom> first(GetRoomFactory()->Create(1, 2));
  TRoomFactory* factory = GetRoomFactory();
  CreateRoomFactory();  // start-up leaves the one already made in place
  EXPECT_EQ(GetRoomFactory(), factory);
  std::unique_ptr<TRoom> second(factory->Create(0, 0));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(second->GetObjects().empty());
  DeleteRoomFactory();
}

}  // namespace

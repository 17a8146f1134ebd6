// Hand-edited saved states of an effector's tracks and of frame sheet objects, loaded through the
// real room, played for a second and saved back: a value that the next step handles loads and
// plays as the step reads it; an index that the next step would use below the first segment, or
// step past the int32 range, is refused and changes nothing.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "app/TBaseBuffer.h"
#include "scene/TEffector.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"

namespace {

// "glow" is moved by a two-key track played twice; "still" holds a one-key track, which never
// runs; "sheet" plays three frames of 0.3 s twice, "timed" three frame times twice.
const char* kRoom = R"(<room>
  <Common name="hall" folder="textures/"/>
  <Objects>
    <object id="glow" name="red" x="100" y="100" effector="drift"/>
    <object id="still" name="red" x="100" y="300" effector="once"/>
    <object type="cadrobj" id="sheet" anim="sheet" x="400" y="100" w="20" h="20" frames="3" tw="60"
            speed="0.3" loop="2"/>
    <object type="cadrobj" id="timed" anim="sheet" x="400" y="300" w="20" h="20" frames="3" tw="60"
            timed="1" ctime="0.3,0.3,0.3" loop="2"/>
  </Objects>
  <effector name="drift" loop="2">
    <key id="x" time="0" value="100"/><key id="x" time="2" value="400"/>
  </effector>
  <effector name="once"><key id="x" time="0" value="100"/></effector>
</room>)";

using Bytes = std::vector<uint8_t>;

uint32_t U32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A change to one record: an effector's or an object's, as its own SaveState writes it.
using Patch = std::function<Bytes(Bytes)>;
Patch Put(size_t at, uint32_t value) {
  return [at, value](Bytes b) {
    PutU32(b, at, value);
    return b;
  };
}
Patch PutFromEnd(size_t back, uint32_t value) {
  return [back, value](Bytes b) {
    PutU32(b, b.size() - back, value);
    return b;
  };
}
Patch PutByteFromEnd(size_t back, uint8_t value) {
  return [back, value](Bytes b) {
    b[b.size() - back] = value;
    return b;
  };
}
Patch Both(Patch first, Patch second) {
  return [first, second](Bytes b) { return second(first(b)); };
}
const Patch kSame = [](Bytes b) { return b; };

// The x track of an effector of two keys: its record opens with the play byte, the track's
// active and keyed bytes, then 2 values, 2 times, the finished byte, index and repeat.
const size_t kTimeCount = 3 + 4 + 8;
const size_t kIndex = kTimeCount + 4 + 8 + 1;
const size_t kOneKeyIndex = 3 + 4 + 4 + 4 + 4 + 1;  // the same for a track of one key
// A third time after the two.
const Patch kSpareTime = [](Bytes b) {
  PutU32(b, kTimeCount, 3);
  const Bytes time = {0xB8, 0x0B, 0, 0};  // 3 s
  b.insert(b.begin() + static_cast<long>(kIndex - 1), time.begin(), time.end());
  return b;
};
// A frame sheet object's record ends with playing, elapsed, frame, loops done and loops; a timed
// one's then with frame counter, loops left, its own playing byte and the time entry.
const size_t kLoopsDone = 8, kTimedLoopsLeft = 9, kTimedPlaying = 5, kTimedEntry = 4;

class SavedTracksAndFramesStateTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    WriteSolidImage("textures/red.png", 20, 20, {255, 0, 0, 255});
    const std::string path = (mWork / "assets" / "textures" / "sheet.png").string();
    SDL_Surface* s = MakeRgbaSurface(60, 20, {0, 0, 0, 255});
    const TestRgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i)
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) PutRgba(s, i * 20 + x, y, colours[i]);
    ASSERT_TRUE(SaveSurfacePng(s, path));
    SDL_FreeSurface(s);
  }

  TRoom* Room() { return mRunner->GetRoom(); }
  Bytes Save() {
    TBufferBin buffer;
    Room()->SaveState(buffer);
    return buffer.Data();
  }
  // The record of the named object, or of its effector.
  Bytes Record(const std::string& id, bool effector) {
    TObject* object = Room()->FindObject(id);
    EXPECT_NE(object, nullptr);
    TBufferBin buffer;
    if (!object) return buffer.Data();
    if (effector) {
      EXPECT_NE(object->GetEffector(), nullptr);
      if (object->GetEffector()) object->GetEffector()->SaveState(buffer);
    } else {
      object->SaveState(buffer);
    }
    return buffer.Data();
  }
  // The room's state with one nested record (its length, bytes and check value) replaced.
  static Bytes Splice(const Bytes& room, const Bytes& record, const Bytes& replacement) {
    auto found = std::search(room.begin(), room.end(), record.begin(), record.end());
    EXPECT_NE(found, room.end());
    if (found == room.end()) return room;
    const size_t at = static_cast<size_t>(found - room.begin());
    EXPECT_EQ(U32(room, at - 4), record.size());
    Bytes out(room.begin(), room.begin() + static_cast<long>(at - 4));
    out.resize(out.size() + 4);
    PutU32(out, out.size() - 4, static_cast<uint32_t>(replacement.size()));
    out.insert(out.end(), replacement.begin(), replacement.end());
    out.resize(out.size() + 4);
    PutU32(out, out.size() - 4, Crc32Update(0, replacement.data(), replacement.size()));
    out.insert(out.end(), room.begin() + static_cast<long>(at + record.size() + 4), room.end());
    return out;
  }

  struct Played {
    bool loaded = false;
    Bytes record;  // the edited record after a second
    Bytes frame;
  };
  // A fresh room loads the state (none: nothing is loaded), plays a second and saves back.
  Played Play(const Bytes* state, const std::string& id, bool effector) {
    Played played;
    // One runner at a time: the old one takes the scene hooks with it when it goes.
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    EXPECT_EQ(Load(kRoom), 0);
    if (state) {
      TBufferBin buffer;
      for (uint8_t b : *state) buffer.WriteByte(b);
      played.loaded = Room()->LoadState(buffer);
    }
    EXPECT_EQ(Run("wait 1\n"), 0) << mError;
    played.record = Record(id, effector);
    played.frame = FrameBytes();
    return played;
  }
};

}  // namespace

TEST_F(SavedTracksAndFramesStateTest, EditedTrackAndFrameStatesPlayAsTheirNextStepReadsThem) {
  struct Row {
    const char* what;
    const char* id;
    bool effector;
    Patch written;    // the record as the file holds it
    Patch reference;  // a record as the room writes it, which must play the same; null: refused
    Patch after;      // the reference's record a second later, as the written one must save it
  };
  const Row rows[] = {
      // Tracks.
      {"a spare time after the keys", "glow", true, kSpareTime, kSame, kSpareTime},
      {"index 5 of one segment, running: the pass ends, the second begins", "glow", true, Put(kIndex, 5),
       kSame, kSame},
      {"index -1, running: the segment plays again in the same pass", "glow", true, Put(kIndex, 0xFFFFFFFF),
       kSame, Put(kIndex + 4, 2)},
      {"index -3 of a track that does not run", "still", true, Put(kOneKeyIndex, 0xFFFFFFFD), kSame,
       Put(kOneKeyIndex, 0xFFFFFFFD)},
      {"index 9 of a track that does not run", "still", true, Put(kOneKeyIndex, 9), kSame,
       Put(kOneKeyIndex, 9)},
      {"index -2, running: the next step would seek segment -1", "glow", true, Put(kIndex, 0xFFFFFFFE),
       nullptr, nullptr},
      {"index at the top of the int32 range, running", "glow", true, Put(kIndex, 0x7FFFFFFF), nullptr,
       nullptr},
      {"fewer times than values", "glow", true, Put(kTimeCount, 1), nullptr, nullptr},
      // Frame sheets.
      {"loops done at the top of the int32 range: the pass that ends is the last", "sheet", false,
       PutFromEnd(kLoopsDone, 0x7FFFFFFF), kSame, kSame},
      {"loops left at the bottom of the int32 range: plays on without end", "timed", false,
       PutFromEnd(kTimedLoopsLeft, 0x80000000), PutFromEnd(kTimedLoopsLeft, 0xFFFFFFFF),
       PutFromEnd(kTimedLoopsLeft, 0x80000000)},
      {"time entry 7 of 3, stopped", "timed", false,
       Both(PutByteFromEnd(kTimedPlaying, 0), PutFromEnd(kTimedEntry, 7)), PutByteFromEnd(kTimedPlaying, 0),
       PutFromEnd(kTimedEntry, 7)},
      {"time entry -4, stopped", "timed", false,
       Both(PutByteFromEnd(kTimedPlaying, 0), PutFromEnd(kTimedEntry, 0xFFFFFFFC)),
       PutByteFromEnd(kTimedPlaying, 0), PutFromEnd(kTimedEntry, 0xFFFFFFFC)},
  };

  ASSERT_EQ(Load(kRoom), 0);
  ASSERT_EQ(Run("wait 1.3\n"), 0) << mError;
  const Bytes room = Save();
  // Both tracks are where the rows expect them: "drift" runs its only segment of its first pass
  // (it ends in the second that follows), "once" holds its one key without running; both sheets
  // play their second and last pass.
  const Bytes drift = Record("glow", true), once = Record("still", true);
  const Bytes sheet = Record("sheet", false), timed = Record("timed", false);
  ASSERT_EQ(U32(drift, 3), 2u);
  ASSERT_EQ(U32(drift, kIndex), 0u);
  ASSERT_EQ(drift[kIndex + 8 + 21], 1);  // the animator runs
  ASSERT_EQ(U32(once, 3), 1u);
  ASSERT_EQ(U32(once, kOneKeyIndex), 0u);
  ASSERT_EQ(once[kOneKeyIndex + 8 + 21], 0);
  ASSERT_EQ(U32(drift, kIndex + 4), 2u);
  ASSERT_EQ(U32(sheet, sheet.size() - kLoopsDone), 1u);
  ASSERT_EQ(timed[timed.size() - kTimedPlaying], 1);
  ASSERT_EQ(U32(timed, timed.size() - kTimedLoopsLeft), 1u);
  const Played untouched = Play(nullptr, "glow", true);

  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Bytes& record = !row.effector ? (std::string(row.id) == "sheet" ? sheet : timed)
                                        : (std::string(row.id) == "glow" ? drift : once);
    const Bytes written = Splice(room, record, row.written(record));
    const Played read = Play(&written, row.id, row.effector);
    if (!row.reference) {
      // Refused: the room plays on as one that never tried.
      EXPECT_FALSE(read.loaded);
      EXPECT_EQ(read.record, untouched.record);
      EXPECT_TRUE(read.frame == untouched.frame);
      continue;
    }
    const Bytes expected = Splice(room, record, row.reference(record));
    const Played reference = Play(&expected, row.id, row.effector);
    ASSERT_TRUE(reference.loaded);
    EXPECT_TRUE(read.loaded);
    EXPECT_EQ(read.record, row.after(reference.record));
    EXPECT_TRUE(read.frame == reference.frame);
  }
}

/*
 * Tests the executers that decide what a scene object does on a click, on a tool use or when asked
 * for a hint. The areas covered are exact lookup in the executer registry, hint choice and its
 * counter, tool giving up to a click limit, and the hidden-object item executers. Most tests load
 * a lone object from XML and call its GetHintText, ApplyClick or ApplyTool with a pointer event
 * built by At. The item tests put the object in a FakeRoom that answers what the current list says
 * about it. The fixtures load a whole room, run scripted clicks and check the recorder's log
 * lines.
 */
#include "scene/TExecuter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "RoomTestSupport.h"
#include "app/TBaseBuffer.h"
#include "scene/ItemsList.h"
#include "scene/TGameSpace.h"
#include "scene/TRoom.h"
#include "scene/TTool.h"
#include "TObjectTestSupport.h"

using scenetest::At;
using scenetest::LoadObject;
using scenetest::RecordingListener;

namespace {

// Asks for the hint at the origin, holding the tool when one is given; each call also moves the
// object's hint counter on, so calling it changes what the next call answers.
std::string Hint(TObject& o, TTool* tool = nullptr) { return o.GetHintText(At(0, 0, tool)); }

// Lookup is exact, so a capitalised name or a trailing space finds nothing. A failed lookup
// answers null and logs "Wrong executer" with the name, which the recorder made just before
// captures.
TEST(TExecuterTest, RegistryNamesAreExact) {
  for (const char* name :
       {"xo", "xomiss", "xodouble", "tool", "toolaftertool", "tooltool", "hint", "iteraction"})
    EXPECT_NE(FindExecuter(name), nullptr) << name;
  scenetest::SceneRecorder rec;
  EXPECT_EQ(FindExecuter("Hint"), nullptr);
  EXPECT_EQ(FindExecuter("xo "), nullptr);
  EXPECT_TRUE(rec.Logged("Wrong executer Hint"));
  EXPECT_NE(dynamic_cast<THintExecuter*>(FindExecuter("hint")), nullptr);
}

// With hints a,b,c the first ask answers a, and later asks cycle over b and c only, so seven asks
// give a b c b c b c. The counter is then set to the extremes a 16-bit saved value can hold, and
// it must still land inside the list.
TEST(TExecuterTest, HintsCycleSkippingTheFirst) {
  auto three = LoadObject("<object hint='a,b,c'/>");
  std::vector<std::string> seen;
  for (int i = 0; i < 7; ++i) seen.push_back(Hint(*three));
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "b", "c", "b", "c"}));
  auto one = LoadObject("<object hint='only'/>");
  EXPECT_EQ(Hint(*one), "only");
  EXPECT_EQ(Hint(*one), "only");
  // A counter restored from a damaged save still picks a hint of the list.
  three->mHintIndex = -32768;
  EXPECT_FALSE(Hint(*three).empty());
  three->mHintIndex = 32767;
  EXPECT_FALSE(Hint(*three).empty());
}

// Traced order: while mWrongTool is set, a tool named by a wrongtoolhint answers its hints and any
// other tool answers WrongTool1, after which the flag is false. With a tool held there is no hint.
// Without one, hinttool answers until mToolUsed is set, then hint; when locked, the first
// hintlocked entry answers.
TEST(TExecuterTest, HintByTheObjectsState) {
  auto o = LoadObject(
      "<object hint='h' hintlocked='l1,l2' hinttool='t'><wrongtoolhint tool='saw' hints='nosaw'/>"
      "</object>");
  TTool saw;
  saw.mId = "saw";
  TTool hammer;
  hammer.mId = "hammer";
  o->mWrongTool = true;
  EXPECT_EQ(Hint(*o, &saw), "nosaw");
  EXPECT_EQ(Hint(*o, &hammer), "WrongTool1");
  EXPECT_FALSE(o->mWrongTool);
  EXPECT_EQ(Hint(*o, &hammer), "");  // a tool is held
  EXPECT_EQ(Hint(*o), "t");          // the tool hint until a tool was used
  o->mToolUsed = true;
  EXPECT_EQ(Hint(*o), "h");
  o->Lock();
  EXPECT_EQ(Hint(*o), "l1");
  auto none = LoadObject("<object hintexe='nothing'/>");
  EXPECT_EQ(Hint(*none), "");
}

// A hint link hands the question to the next object, and mPHint false on the asker silences it. A
// chain that returns to any object already visited answers empty instead of recursing. Acyclic
// chains of 2, 17, 18 and 200 links are all followed to their end.
TEST(TExecuterTest, LinkedHintsAndLinkCycles) {
  auto a = LoadObject("<object id='a'/>");
  auto b = LoadObject("<object id='b'/>");
  auto c = LoadObject("<object id='c' hint='from c'/>");
  a->mHintLink = b.get();
  b->mHintLink = c.get();
  EXPECT_EQ(Hint(*a), "from c");
  a->mPHint = false;
  EXPECT_EQ(Hint(*a), "");
  a->mPHint = true;
  // a -> b -> a: no hint, and no endless recursion.
  b->mHintLink = a.get();
  EXPECT_EQ(Hint(*a), "");
  a->mHintLink = a.get();
  EXPECT_EQ(Hint(*a), "");
  // a -> b -> c -> b: the chain comes back, though not to where it began.
  a->mHintLink = b.get();
  b->mHintLink = c.get();
  c->mHints.clear();
  c->mHintLink = b.get();
  EXPECT_EQ(Hint(*a), "");

  // A chain that does not come back is followed to its end, however long.
  for (size_t length : {2u, 17u, 18u, 200u}) {
    std::vector<std::unique_ptr<TObject>> chain;
    for (size_t i = 0; i < length; ++i) chain.push_back(LoadObject("<object/>"));
    for (size_t i = 0; i + 1 < length; ++i) chain[i]->mHintLink = chain[i + 1].get();
    chain.back()->mHints = {"at the end"};
    EXPECT_EQ(Hint(*chain.front()), "at the end") << length;
  }
}

// Tools a;b register their entries on the first click, and the listener log shows entries, two
// clicks, then pressed. The second click reaches the limit, hides the object and marks its entries
// done. hideaftertaketool='0' keeps the object visible. The used-tools list is cleared on both
// sides so entries do not carry into other tests.
TEST(TExecuterTest, GiveToolHidesOnTheClickThatReachesTheLimit) {
  RecordingListener l;
  auto o = LoadObject("<object id='o' x='0' y='0' w='9' h='9' cob='1' exe='tool' tools='a;b'/>");
  o->SetListener(&l);
  ClearUsedToolsEntries();
  o->OnClick(At(1, 1));
  EXPECT_TRUE(o->mVisible);
  EXPECT_EQ(l.Text(), "entries a o 1 | click o | click o | pressed o");
  o->OnClick(At(1, 1));
  EXPECT_FALSE(o->mVisible);
  EXPECT_TRUE(o->AreToolEntriesDone());
  auto keep = LoadObject("<object exe='tool' tools='a' hideaftertaketool='0'/>");
  // The counter is reset so this single click starts from zero.
  keep->mClickCounter = 0;
  keep->ApplyClick(At(0, 0));
  EXPECT_TRUE(keep->mVisible);
  ClearUsedToolsEntries();
}

// Each of three uses of the completed key hides the object, but only entry 0 is marked done while
// the used-tools list grows by three.
TEST(TExecuterTest, GiveToolAfterToolUsesTheFrozenIndex) {
  scenetest::SceneRecorder rec;  // the tool's drop sound is recorded, not played
  auto o = LoadObject("<object exe='toolaftertool' tool='key' maxclickstool='5' tools='a;b;c' ftc='1'/>");
  TTool key;
  key.mId = "key";
  key.SetComplete();
  ClearUsedToolsEntries();
  for (int i = 0; i < 3; ++i) {
    o->mVisible = true;
    // Advances the tool click counter as the tool path would, and fails the test if
    // maxclickstool='5' were already reached.
    ASSERT_TRUE(TObject::IncrementIfBelowLimit(o->mToolClickCounter, o->mMaxClicksTool));
    o->ApplyTool(At(0, 0, &key));
    EXPECT_FALSE(o->mVisible);
  }
  EXPECT_TRUE(o->mToolsEntries[0].mDone);
  EXPECT_FALSE(o->mToolsEntries[1].mDone);
  EXPECT_EQ(GetUsedToolsEntries().size(), 3u);
  ClearUsedToolsEntries();
}

// Without an owner space the item executers leave the object visible, keep the click counter at
// zero and play no sound.
TEST(TExecuterTest, ItemExecutersWithoutARoomDoNothing) {
  for (const char* exe : {"xo", "xomiss", "xodouble", "iteraction"}) {
    scenetest::SceneRecorder rec;
    auto o = LoadObject(std::string("<object exe='") + exe + "'/>");
    o->mClickCounter = 0;
    o->ApplyClick(At(0, 0));
    EXPECT_TRUE(o->mVisible) << exe;
    EXPECT_EQ(o->mClickCounter, 0) << exe;
    EXPECT_TRUE(rec.sounds.empty()) << exe;
  }
}

// A room with a current items list, as far as the item executers see it.
class FakeRoom : public TGameSpace, public TExecuterRoom, public TRoomGameListener {
 public:
  // Every object gets the state the current case sets.
  TItemEntryState GetItemEntryState(TObject*) override { return state; }
  // Any state but kNoCurrentList counts as being on the list.
  bool CurrentListContains(TObject*) override { return state != kNoCurrentList; }
  TRoomGameListener* GetGameListener() override { return this; }
  // Counts hint effects dropped; the tests here do not read it.
  void DropHintEffectOf(TObject*) override { ++drops; }
  void OnItemFound(TObject*, TGameSpace*) override { notes.push_back("found"); }
  void OnItemMissed(TObject*, TGameSpace*) override { notes.push_back("missed"); }
  TItemEntryState state = kNoCurrentList;
  int drops = 0;
  std::vector<std::string> notes;
};

// Traced table: xo finds only an active, unlocked entry, which hides the object, notes found and
// plays one ho_item_found sound; other entries note missed. xomiss always misses. xodouble finds
// silently even with no list, unless locked. iteraction does nothing without a list.
TEST(TExecuterTest, ItemExecutersInARoomWithACurrentList) {
  FakeRoom room;
  struct Case {
    const char* exe;
    TExecuterRoom::TItemEntryState state;
    bool locked;
    bool visibleAfter;
    const char* notes;
    int sounds;
  } cases[] = {
      {"xo", TExecuterRoom::kNoCurrentList, false, true, "", 0},
      {"xo", TExecuterRoom::kNoEntry, false, true, "missed", 0},
      {"xo", TExecuterRoom::kInactiveEntry, false, true, "missed", 0},
      {"xo", TExecuterRoom::kActiveEntry, false, false, "found", 1},
      {"xo", TExecuterRoom::kActiveEntry, true, true, "", 0},
      {"xomiss", TExecuterRoom::kActiveEntry, false, true, "missed", 0},
      {"xodouble", TExecuterRoom::kNoCurrentList, false, false, "found", 0},
      {"xodouble", TExecuterRoom::kActiveEntry, true, true, "", 0},
      {"iteraction", TExecuterRoom::kNoCurrentList, false, true, "", 0},
  };
  for (const Case& c : cases) {
    scenetest::SceneRecorder rec;
    room.state = c.state;
    room.notes.clear();
    // maxclicks='4' gives each object a click limit to check after hiding.
    auto o = LoadObject(std::string("<object exe='") + c.exe + "' maxclicks='4'/>");
    o->SetOwnerSpace(&room);
    o->mLocked = c.locked;
    o->mClickCounter = 0;
    o->ApplyClick(At(0, 0));
    std::string what = std::string(c.exe) + " state " + std::to_string(c.state);
    EXPECT_EQ(o->mVisible, c.visibleAfter) << what;
    EXPECT_EQ(scenetest::Join(room.notes), c.notes) << what;
    EXPECT_EQ(static_cast<int>(rec.sounds.size()), c.sounds) << what;
    if (c.sounds) {
      EXPECT_EQ(rec.sounds[0], "sound ho_item_found");
    }
    if (!c.visibleAfter) {
      // A found item counts its click limit as reached, so it takes no further clicks.
      EXPECT_TRUE(o->IsClickLimitReached()) << what;
    }
  }
}

// An entry of a hidden-object shell: the object named by "obj", active when "active" is set.
struct NamedEntry : TItemsListEntry {
  bool Update(float) override { return false; }
  void LoadFromXml(const TiXmlElement* element, const std::string&) override {
    if (const char* name = element->Attribute("obj")) mObjectName = name;
    // Any value of "active", even an empty one, makes the entry active.
    mActive = element->Attribute("active") != nullptr;
    // One find completes the entry.
    mNeededCount = 1;
  }
  std::string mObjectName;
};
struct NamedService : TItemsService {
  TItemsListEntry* CreateEntry(const std::string&) override { return new NamedEntry(); }
};

class ExecuterRoomTest : public RoomTest {
 protected:
  // The items service is set so the room's list builds NamedEntry records; TearDown unsets it
  // before the base teardown.
  void SetUp() override {
    RoomTest::SetUp();
    WriteSolidImage("textures/box.png", 40, 20, {255, 0, 0, 255});
    SetItemsService(&mService);
  }
  void TearDown() override {
    SetItemsService(nullptr);
    RoomTest::TearDown();
  }
  // Loads the room and gives each entry of its current list the object it names.
  void LoadRoom(const std::string& objects, const std::string& items) {
    ASSERT_EQ(Load("<room><Common name=\"hall\"/><Objects><object id=\"floor\" x=\"0\" y=\"600\" w=\"10\" "
                   "h=\"10\"/>" +
                   objects + "</Objects><lists><list type=\"hidden\">" + items + "</list></lists></room>"),
              0);
    TRoom* room = mRunner->GetRoom();
    ASSERT_EQ(room->mItemsLists.size(), 1u);
    // Entries hold only a name after loading, so each is bound here to the room's object of that
    // name.
    for (TItemsListEntry* entry : room->mItemsLists[0]->GetEntries())
      entry->mObjects = {room->FindObject(static_cast<NamedEntry*>(entry)->mObjectName)};
  }
  NamedService mService;
};

// Traced: double is found without an entry; found is found on its active entry; waiting
// (inactive), stray (not listed) and miss (xomiss) are missed. touch interacts, and locked held
// reports nothing. Only one found sound plays, from found, because xodouble is silent.
TEST_F(ExecuterRoomTest, ItemExecutersActInARealRoom) {
  LoadRoom(
      R"(<object id="double" name="box" x="100" y="100" exe="xodouble"/>
              <object id="found" name="box" x="200" y="100" exe="xo"/>
              <object id="waiting" name="box" x="300" y="100" exe="xo"/>
              <object id="stray" name="box" x="400" y="100" exe="xo"/>
              <object id="miss" name="box" x="500" y="100" exe="xomiss"/>
              <object id="touch" name="box" x="600" y="100" exe="iteraction"/>
              <object id="held" name="box" x="700" y="100" exe="xo" locked="1"/>)",
      R"(<item obj="found" active="1"/><item obj="waiting"/><item obj="touch"/><item obj="held" active="1"/>)");
  ASSERT_EQ(Run("wait 0.1\nclick 110 105\nclick 210 105\nclick 310 105\nclick 410 105\nclick 510 105\n"
                "click 610 105\nclick 710 105\nwait 0.1"),
            0)
      << mError;
  EXPECT_EQ(LinesStarting("item "),
            (std::vector<std::string>{"item found double", "item found found", "item missed waiting",
                                      "item missed stray", "item missed miss", "item interaction touch"}));
  EXPECT_EQ(LinesStarting("sound sound ho_item_found").size(), 1u);
  // Found items are gone: no longer hit, and a second click reports nothing.
  ASSERT_EQ(Run("hit 110 105\nhit 210 105\nhit 610 105\nhit 310 105\nclick 110 105\nclick 210 105"), 0);
  EXPECT_EQ(LinesStarting("hit "), (std::vector<std::string>{"hit 110 105 -", "hit 210 105 -",
                                                             "hit 610 105 -", "hit 310 105 waiting"}));
  EXPECT_EQ(LinesStarting("item ").size(), 6u);
  // A locked item stays where it is.
  EXPECT_TRUE(mRunner->GetRoom()->FindObject("held")->mVisible);
}

// The hint may point at either item, so the test reads mHintTarget and clicks the other item
// first, then the target.
TEST_F(ExecuterRoomTest, AFoundItemTakesTheRoomsHintAwayWithIt) {
  LoadRoom(R"(<object id="double" name="box" x="100" y="100" exe="xodouble" hint_mod="show_hint"/>
              <object id="other" name="box" x="300" y="100" exe="xodouble" hint_mod="show_hint"/>)",
           "");
  TRoom* room = mRunner->GetRoom();
  ASSERT_EQ(Run("hint"), 0);
  ASSERT_NE(room->mEffectA, nullptr);
  ASSERT_NE(room->mHintTarget, nullptr);
  const std::string target = room->mHintTarget->GetName();
  const std::string other = target == "double" ? "310 105" : "110 105";
  const std::string own = target == "double" ? "110 105" : "310 105";
  // Another item found: the hint stays; the item it points at found: the hint goes.
  ASSERT_EQ(Run("click " + other), 0);
  EXPECT_NE(room->mEffectA, nullptr);
  ASSERT_EQ(Run("click " + own), 0);
  EXPECT_EQ(room->mEffectA, nullptr);
  EXPECT_EQ(LinesStarting("item found").size(), 2u);
}

}  // namespace

namespace {
class HintRoomTest : public RoomTest {};
}  // namespace

// The hint counter moves on at every hint asked, a single hint's too (held at the top of its
// range), and the room's saved state keeps it. A click asks twice: on the press and on the
// release, each setting the pointer text.
TEST_F(HintRoomTest, TheHintCounterMovesOnAtEveryHintAsked) {
  // Traced: a click asks twice, so two clicks ask four times. A single hint moves 0 to 4, 30000 to
  // 30004, and INT32_MAX-2 stops at INT32_MAX. a,b,c from 0 answers a, b, c, b and ends at index 2
  // with note b.
  WriteSolidImage("textures/box.png", 40, 20, {255, 0, 0, 255});
  struct Case {
    const char* hints;
    int32_t start;
    int32_t after;  // after two clicks
    const char* note;
  } cases[] = {{"only", 0, 4, "only"},
               {"only", 30000, 30004, "only"},
               {"only", INT32_MAX - 2, INT32_MAX, "only"},
               {"a,b,c", 0, 2, "b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hints) + " " + std::to_string(c.start));
    ASSERT_EQ(
        Load(std::string("<room><Common name='hall'/><Objects><object id='sign' name='box' x='100' y='100' "
                         "hint='") +
             c.hints + "'/></Objects></room>"),
        0);
    TObject* sign = mRunner->GetRoom()->FindObject("sign");
    sign->mHintIndex = c.start;
    ASSERT_EQ(Run("click 110 110\nclick 110 110"), 0) << mError;
    EXPECT_EQ(sign->mHintIndex, c.after);
    EXPECT_EQ(mRunner->GetRoom()->GetNote(), c.note);
    // The object's saved block keeps the counter's low 16 bits after its 17 bytes of flags,
    // alpha, draw type and click counters.
    TBufferBin saved;
    sign->SaveState(saved);
    ASSERT_GE(saved.Data().size(), 19u);
    // The low 16 bits are stored low byte first; 30004 is 0x7534, saved as 0x34 then 0x75.
    EXPECT_EQ(saved.Data()[17] | (saved.Data()[18] << 8), c.after & 0xFFFF);
  }
}

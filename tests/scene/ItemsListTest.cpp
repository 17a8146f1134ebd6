/*
 * Tests how LoadItemsLists builds ItemsList objects from XML through the installed TItemsService.
 * It covers how capacity limits the waiting entries shown, how a done entry hands out its tool
 * once, how entries are found by object and cleared, and how a completed list's actions reach a
 * room. FakeService records each requested entry type and makes FakeEntry objects that write load,
 * start, stop and delete lines into the service's log. The fixture routes the scene log and
 * game-event posts into its own members and clears game events and used-tools entries around each
 * test; tests that want entries install a service first.
 */
#include "scene/ItemsList.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <type_traits>
#include <vector>

#include "roomrunner/RoomRunner.h"
#include "scene/SceneServices.h"
#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"

namespace {

// A list's destructor is not virtual, and nothing may derive from a list; StartEntries and
// StopEntries stay virtual.
static_assert(!std::has_virtual_destructor<ItemsList>::value, "a list has no virtual destructor");
static_assert(std::is_final<ItemsList>::value, "nothing derives from a list");
static_assert(std::is_polymorphic<ItemsList>::value, "the entries' start and stop stay virtual");
// An entry as a game shell would make it: "wait", "need", "found" and "tool" keys of its item.
struct FakeEntry : TItemsListEntry {
  // mLog points into the creating service, so entries must be deleted before their service; each
  // test deletes its lists while its FakeService is still alive.
  explicit FakeEntry(std::vector<std::string>* log) : mLog(log) {}
  // This line shows when a list deletes its entries and in which order.
  ~FakeEntry() override { mLog->push_back("delete " + mName); }
  // Done once the found count reaches the needed count: with need 2 and found 1 the entry stays
  // not done until mFoundCount is set to 2.
  bool Update(float) override { return mFoundCount >= mNeededCount; }
  void LoadFromXml(const TiXmlElement* e, const std::string& folder) override {
    mName = e->Attribute("name") ? e->Attribute("name") : "";
    // Only the presence of "wait" is tested, so any value, even an empty one, marks the entry
    // waiting.
    mWaiting = e->Attribute("wait") != nullptr;
    // QueryIntAttribute leaves the count unchanged when the key is missing.
    e->QueryIntAttribute("need", &mNeededCount);
    e->QueryIntAttribute("found", &mFoundCount);
    if (const char* tool = e->Attribute("tool")) mToolsEntry.mToolName = tool;
    mLog->push_back("load " + mName + " in " + folder);
  }
  void Start() override { mLog->push_back("start " + mName); }
  void Stop() override { mLog->push_back("stop " + mName); }
  std::string mName;
  std::vector<std::string>* mLog;
};

struct FakeService : TItemsService {
  // Every type gets a FakeEntry; the type is only recorded, so a test can check what each item was
  // asked for with.
  TItemsListEntry* CreateEntry(const std::string& type) override {
    mTypes.push_back(type);
    return new FakeEntry(&mLog);
  }
  std::vector<std::string> mLog;
  std::vector<std::string> mTypes;
};

struct Posts : TGameEventWatcher {
  void OnGameEventPosted(const TGameEvent& event, bool, TGameEventOutcome) override {
    mNames.push_back(event.mName);
  }
  std::vector<std::string> mNames;
};

struct Listener : TItemsListListener {
  void OnToolFound(const TToolsEntry& entry) override { mTools.push_back(entry.mToolName); }
  void OnListComplete(ItemsList* list) override { mCompleted.push_back(list); }
  std::vector<std::string> mTools;
  std::vector<ItemsList*> mCompleted;
};

class ItemsListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSceneLogHook([this](const std::string& line) { mDebug.push_back(line); });
    SetGameEventWatcher(&mPosts);
    // Clearing before as well as after keeps posts and used tools from one test out of the next.
    ClearGameEvents();
    ClearUsedToolsEntries();
  }
  void TearDown() override {
    // Unset because each test's FakeService is a local that dies when the test ends.
    SetItemsService(nullptr);
    SetGameEventWatcher(nullptr);
    ClearGameEvents();
    ClearUsedToolsEntries();
    SetSceneLogHook(nullptr);
  }
  // Reads the first "list" of a "lists" element.
  std::vector<ItemsList*> Read(const std::string& xml, TItemsListListener* listener = nullptr) {
    // Clearing first lets a second Read in the same test, as in the capacity loop, start from an
    // empty document.
    mDocument.Clear();
    mDocument.Parse(xml.c_str());
    std::vector<ItemsList*> lists;
    // Each "list" child becomes one ItemsList, which the test deletes.
    LoadItemsLists(mDocument.RootElement(), lists, listener);
    return lists;
  }
  bool Logged(const std::string& part) const {
    for (const std::string& line : mDebug)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  TiXmlDocument mDocument;
  std::vector<std::string> mDebug;
  Posts mPosts;
};
}  // namespace

// The capacity decides how many waiting entries are shown, beside the entries that never wait.
TEST_F(ItemsListTest, CapacityComesFromTheGridOrTheCount) {
  FakeService service;
  SetItemsService(&service);
  const struct {
    const char* keys;
    int64_t capacity;
    size_t shown;  // of one entry that never waits and three waiting
  } cases[] = {
      {"", 12, 4},
      {"count=\"7\"", 12, 4},
      {"rows=\"1\" cols=\"3\"", 3, 3},
      {"rows=\"0\" cols=\"0\" count=\"2\"", 2, 2},
      {"rows=\"0\" cols=\"4\"", 0, 1},
      {"rows=\"100000\" cols=\"100000\"", 10000000000, 4},
      {"rows=\"65536\" cols=\"65536\"", 4294967296, 4},
      {"rows=\"-3\" cols=\"4\"", -12, 1},
  };
  // "a" never waits and is always shown, and waiting entries fill what is left of the capacity:
  // capacity 3 shows a and two waiting entries, while 0 or -12 shows only a. Capacity is rows
  // times cols taken in 64 bits (65536 x 65536 gives 4294967296) and is 12 with no keys. Count
  // alone changes nothing, but it is used when rows and cols are both 0.
  for (const auto& c : cases) {
    std::vector<ItemsList*> lists = Read(std::string("<lists><list ") + c.keys +
                                         "><item name=\"a\"/><item name=\"w1\" wait=\"1\"/><item name=\"w2\" "
                                         "wait=\"1\"/><item name=\"w3\" wait=\"1\"/></list></lists>");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->GetCapacity(), c.capacity) << c.keys;
    EXPECT_EQ(lists[0]->GetShown().size(), c.shown) << c.keys;
    for (ItemsList* list : lists) delete list;
  }
}

TEST_F(ItemsListTest, WaitingEntriesFillFromTheBackAndTheRestAreGoneEverywhere) {
  FakeService service;
  SetItemsService(&service);
  Listener listener;
  std::vector<ItemsList*> lists = Read(R"(<lists><list type="hidden" folder="items" rows="1" cols="2">
      <item name="w1" wait="1"/><item name="a"/><item name="w2" wait="1"/><item name="w3" wait="1"/>
    </list><list/></lists>)",
                                       &listener);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->mListener, &listener);
  EXPECT_EQ(lists[1]->mListener, &listener);
  // The list's type goes to CreateEntry once for each of its four items; the empty second list
  // asks for none.
  EXPECT_EQ(service.mTypes, std::vector<std::string>(4, "hidden"));
  ItemsList& list = *lists[0];
  ASSERT_EQ(list.GetShown().size(), 2u);
  EXPECT_EQ(static_cast<FakeEntry*>(list.GetShown()[0])->mName, "a");
  // With capacity 2, "a" takes one place and the last waiting entry, w3, the other; w1 and w2 are
  // dropped.
  EXPECT_EQ(static_cast<FakeEntry*>(list.GetShown()[1])->mName, "w3");
  // The dropped entries are deleted and no longer walked.
  EXPECT_EQ(list.GetEntries().size(), 2u);
  service.mLog.clear();
  list.StartEntries();
  list.StopEntries();
  // Start and stop walk only the two kept entries, in their shown order.
  EXPECT_EQ(service.mLog, (std::vector<std::string>{"start a", "start w3", "stop a", "stop w3"}));
  service.mLog.clear();
  for (ItemsList* l : lists) delete l;
  // Deleting a list stops each of its entries before deleting any.
  EXPECT_EQ(service.mLog, (std::vector<std::string>{"stop a", "stop w3", "delete a", "delete w3"}));
}

TEST_F(ItemsListTest, WithoutAnItemsServiceItemsAreSkippedAndTheListLoads) {
  // Both items are skipped, yet the list's own keys such as tool still load, and a list with no
  // entries counts as complete.
  std::vector<ItemsList*> lists =
      Read(R"(<lists><list type="hidden" tool="lens" unlock="door"><item name="a"/><item/></list></lists>)");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_TRUE(lists[0]->GetEntries().empty());
  EXPECT_TRUE(lists[0]->IsComplete());
  EXPECT_EQ(lists[0]->mTool, "lens");
  EXPECT_TRUE(Logged("no items service"));
  delete lists[0];
}

TEST_F(ItemsListTest, ADoneEntryHandsItsToolOutOnce) {
  FakeService service;
  SetItemsService(&service);
  Listener listener;
  std::vector<ItemsList*> lists = Read(R"(<lists><list>
      <item name="key" need="2" found="1" tool="key"/><item name="plain" need="1"/>
    </list></lists>)",
                                       &listener);
  ItemsList& list = *lists[0];
  EXPECT_FALSE(list.IsComplete());
  EXPECT_TRUE(mPosts.mNames.empty());
  list.GetShown()[0]->mFoundCount = 2;
  // Updating twice shows that the handout is not repeated: one findtool post, one listener call
  // and one used-tools entry.
  list.Update(0.1f);
  list.Update(0.1f);
  EXPECT_FALSE(list.IsComplete());  // "plain" is found 0 of 1; having no tool it reports nothing
  EXPECT_EQ(mPosts.mNames, std::vector<std::string>{"findtool"});
  EXPECT_EQ(listener.mTools, std::vector<std::string>{"key"});
  ASSERT_EQ(GetUsedToolsEntries().size(), 1u);
  EXPECT_EQ(GetUsedToolsEntries()[0].mToolName, "key");
  list.GetShown()[1]->mFoundCount = 1;
  // IsComplete reads the entries' state directly, with no Update, and posts nothing new.
  EXPECT_TRUE(list.IsComplete());
  EXPECT_EQ(mPosts.mNames.size(), 1u);
  delete lists[0];
}

TEST_F(ItemsListTest, FindingAnObjectAndClearingTheShownEntries) {
  FakeService service;
  SetItemsService(&service);
  std::vector<ItemsList*> lists = Read(R"(<lists><list><item name="a"/><item name="b"/></list></lists>)");
  ItemsList& list = *lists[0];
  TObject cup, pot, other;
  list.GetShown()[0]->mObjects = {&cup};
  list.GetShown()[1]->mObjects = {&pot, &cup};
  // cup is held by both entries, and the first shown entry holding it is returned.
  EXPECT_EQ(list.FindEntryOf(&cup), list.GetShown()[0]);
  EXPECT_EQ(list.FindEntryOf(&pot), list.GetShown()[1]);
  EXPECT_FALSE(list.Contains(&other));
  // ClearShown empties both the shown entries and the entries, so cup is no longer contained.
  list.ClearShown();
  EXPECT_TRUE(list.GetShown().empty());
  EXPECT_TRUE(list.GetEntries().empty());
  EXPECT_FALSE(list.Contains(&cup));
  delete lists[0];
}

TEST_F(ItemsListTest, CompletionUnlocksAndLocksTheRoomsObjects) {
  TiXmlDocument room;
  room.Parse(R"(<room><Common name="hall"/><Objects>
      <object id="door" locked="1"/><object id="chest"/></Objects></room>)");
  TRoom hall;
  hall.LoadRoot(room.RootElement());
  std::vector<ItemsList*> lists =
      Read(R"(<lists><list unlock="door" lock="chest" flags="found.0.x"/></lists>)");
  TObject* door = hall.FindObject("door");
  TObject* chest = hall.FindObject("chest");
  ASSERT_TRUE(door && chest);
  ASSERT_TRUE(door->IsLocked());
  // The list's unlock and lock act on objects found by id in hall.
  ApplyItemsListCompletion(hall, *lists[0]);
  EXPECT_FALSE(door->IsLocked());
  EXPECT_TRUE(chest->IsLocked());
  EXPECT_EQ(mPosts.mNames, std::vector<std::string>{"found"});
  delete lists[0];
}

// A completed list hands all ten of its lists to the room, in their order, each once.
TEST_F(ItemsListTest, CompletionHandsEveryListToTheRoomInItsOrder) {
  TRoomRunner runner;
  ASSERT_EQ(runner.LoadRoomText(R"(<room><Common name="hall"/><Objects>
      <object id="door" locked="1"/><object id="chest"/><object id="lamp" visible="0"/><object id="rug"/>
      <object id="fan"/><object id="clock"/></Objects></room>)"),
            0);
  // Of "door;x" only door is unlocked; of "t1,t2;t3" only t1,t2 is passed; later.0.y is never
  // posted; and of the states only seen.1 becomes "flag seen 1".
  std::vector<ItemsList*> lists = Read(
      R"(<lists><list unlock="door;x" lock="chest" visible="lamp" hide="rug" activate="fan" deactivate="clock"
                      tasks="t1,t2;t3" tasksr="t4" flags="found.0.x;later.0.y" states="seen.1;gone.1"/></lists>)");
  ASSERT_EQ(lists.size(), 1u);
  // Drops the lines from loading so that only the completion's lines are compared.
  runner.ClearLines();
  ApplyItemsListCompletion(*runner.GetRoom(), *lists[0]);
  std::vector<std::string> lines;
  // Cuts each line's time prefix up to the first space.
  for (const std::string& line : runner.GetLines()) lines.push_back(line.substr(line.find(' ') + 1));
  // Only the first entry of each list, each through the room's listener and on to its host.
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "notice unlock door", "host unlock door", "notice lock chest", "host lock chest",
                "notice show lamp", "host show lamp", "notice hide rug", "host hide rug",
                "notice activate fan", "host activate fan", "notice deactivate clock",
                "host deactivate clock", "notice tasks t1,t2 -", "host tasks t1,t2", "notice tasksr t4 -",
                "host tasksr t4", "event found delay=0 param=x dropped", "flag seen 1"}));
  EXPECT_FALSE(runner.GetRoom()->FindObject("door")->IsLocked());
  EXPECT_TRUE(runner.GetRoom()->FindObject("chest")->IsLocked());
  delete lists[0];
}

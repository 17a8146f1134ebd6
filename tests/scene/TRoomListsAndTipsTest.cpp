// A room's items lists and its tip, through the room runner: items bound to the room's objects,
// found by clicks, the list completed through the room when the shell says so; the room's
// "hint_on_show" tip on the shell's tip panel.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "TipShellSupport.h"
#include "scene/HopaServices.h"
#include "scene/ItemsList.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/TRoomEffects.h"

namespace {
// An item as a hidden-object shell would make it: the objects named by its "objects" key
// (comma separated); found when all of them are hidden (the item executer hides a found one).
struct ShellEntry : TItemsListEntry {
  explicit ShellEntry(std::vector<std::string>* log) : mLog(log) { mActive = true; }
  bool Update(float) override {
    mFoundCount = static_cast<int32_t>(
        std::count_if(mObjects.begin(), mObjects.end(), [](TObject* o) { return !o->IsVisible(); }));
    return mFoundCount >= mNeededCount;
  }
  void LoadFromXml(const TiXmlElement* e, const std::string&) override {
    std::stringstream names(e->Attribute("objects") ? e->Attribute("objects") : "");
    for (std::string name; std::getline(names, name, ',');) mNames.push_back(name);
    mNeededCount = static_cast<int32_t>(mNames.size());
  }
  void BindObjects(const std::vector<TObject*>& drawList) override {
    mLog->push_back("bind");
    for (const std::string& name : mNames) {
      for (TObject* object : drawList)
        if (object->GetName() == name) mObjects.push_back(object);
    }
  }
  void LoadResources() override { mLog->push_back("load"); }
  void FreeResources() override { mLog->push_back("free"); }
  std::vector<std::string> mNames;
  std::vector<std::string>* mLog;
};

// An entry that notes where its first object stands each time the room plays the list.
struct WatchEntry : ShellEntry {
  using ShellEntry::ShellEntry;
  bool Update(float seconds) override {
    if (!mObjects.empty()) mSeenX = mObjects.front()->GetX();
    return ShellEntry::Update(seconds);
  }
  float mSeenX = -1.0f;
};

struct Shell : TItemsService {
  TItemsListEntry* CreateEntry(const std::string& type) override {
    if (type == "watch") return mWatch = new WatchEntry(&mLog);
    return new ShellEntry(&mLog);
  }
  std::vector<std::string> mLog;
  WatchEntry* mWatch = nullptr;  // owned by its list
};

class RoomListsTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    SetItemsService(&mShell);
    WriteSolidImage("textures/key.png", 20, 20, {255, 255, 0, 255});
  }
  void TearDown() override {
    SetItemsService(nullptr);
    RoomTest::TearDown();
  }
  int Count(const std::string& text) const {
    std::vector<std::string> lines = Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
  }
  Shell mShell;
};

// Two keys to find (one with a click limit of its own, one without), a door the list unlocks,
// a lamp it asks the host to show, and a second list (a vase) that follows.
const char* const kKeysRoom = R"(<room><Common name="hall" StopPrevMusic="0"/>
  <Objects><object id="key1" name="key" x="100" y="100" exe="xo" maxclicks="5"/>
    <object id="key2" name="key" x="300" y="100" exe="xo"/>
    <object id="door" name="key" x="500" y="100" locked="1"/>
    <object id="lamp" name="key" x="700" y="100" visible="0"/>
    <object id="vase" name="key" x="900" y="100" exe="xo"/></Objects>
  <lists><list unlock="door" visible="lamp" tasks="opened"><item objects="key1,key2"/></list>
    <list unlock="nothing"><item objects="vase"/></list></lists></room>)";
}  // namespace

TEST_F(RoomListsTest, AListFoundToItsEndIsCompletedByTheShellNotByTheRoom) {
  ASSERT_EQ(Load(kKeysRoom), 0);
  TRoom* room = mRunner->GetRoom();
  // Loaded, bound to the draw list and prepared with the room.
  EXPECT_EQ(mShell.mLog, (std::vector<std::string>{"bind", "bind", "load", "load"}));
  // An item object with a limit of its own is found with one click; the no-limit default stays.
  EXPECT_EQ(room->FindObject("key1")->mMaxClicks, 1);
  EXPECT_EQ(room->FindObject("key2")->mMaxClicks, TObject::kNoLimit);
  ASSERT_EQ(Run("wait 0.1\nclick 105 105\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("item found key1"));
  EXPECT_FALSE(room->FindObject("key1")->IsVisible());
  // The last item: the list is found to its end, but the room neither completes it nor moves on.
  ASSERT_EQ(Run("click 305 105\nwait 0.5"), 0) << mError;
  EXPECT_TRUE(HasLine("item found key2"));
  ItemsList* keys = room->mItemsLists[0];
  EXPECT_TRUE(keys->IsComplete());
  EXPECT_TRUE(room->FindObject("door")->IsLocked());
  EXPECT_TRUE(LinesStarting("notice unlock").empty());
  EXPECT_TRUE(LinesStarting("host unlock").empty());
  EXPECT_EQ(room->mCurrentListIndex, 0);
  EXPECT_TRUE(room->CurrentListContains(room->FindObject("key1")));
  // The shell completes it through the room: its lists reach the room and its host in order.
  mRunner->ClearLines();
  ASSERT_NE(keys->mListener, nullptr);
  keys->mListener->OnListComplete(keys);
  ASSERT_EQ(Run("wait 0.2"), 0) << mError;
  EXPECT_FALSE(room->FindObject("door")->IsLocked());
  EXPECT_EQ(Count("notice unlock door"), 1);
  EXPECT_EQ(Count("host unlock door"), 1);
  EXPECT_EQ(Count("host show lamp"), 1);
  EXPECT_EQ(Count("host tasks opened"), 1);
  std::vector<std::string> order;
  for (const std::string& line : Lines()) {
    if (line.rfind("notice ", 0) == 0 && line.rfind("notice click", 0) != 0 &&
        line.rfind("notice pressed", 0) != 0 && line.rfind("notice released", 0) != 0)
      order.push_back(line);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"notice unlock door", "notice show lamp", "notice tasks opened -"}));
  // The shell moves the room on to its second list; the vase found, the room again leaves the
  // completion to the shell.
  room->mCurrentListIndex = 1;
  EXPECT_FALSE(room->CurrentListContains(room->FindObject("key1")));
  EXPECT_TRUE(room->CurrentListContains(room->FindObject("vase")));
  ASSERT_EQ(Run("click 905 105\nwait 0.2"), 0) << mError;
  EXPECT_TRUE(HasLine("item found vase"));
  EXPECT_EQ(Count("notice unlock nothing"), 0);
  EXPECT_EQ(room->mCurrentListIndex, 1);
  EXPECT_EQ(Count("notice unlock door"), 1);
  // Released with the room.
  mShell.mLog.clear();
  room->FreeObjectsResources();
  EXPECT_EQ(mShell.mLog, (std::vector<std::string>{"free", "free"}));
}

// The room plays its list after its objects: the list sees each frame's places, not the last.
TEST_F(RoomListsTest, TheListIsPlayedAfterTheObjects) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
    <Objects><object id="cart" name="key" x="0" y="100" effector="roll"/></Objects>
    <lists><list type="watch"><item objects="cart"/></list></lists>
    <effector name="roll"><key id="x" time="0" value="0"/><key id="x" time="10" value="6000"/></effector>
    </room>)"),
            0);
  ASSERT_NE(mShell.mWatch, nullptr);
  TObject* cart = mRunner->GetRoom()->FindObject("cart");
  ASSERT_EQ(Run("wait 0.5"), 0) << mError;
  ASSERT_GT(cart->GetX(), 100.0f);
  EXPECT_EQ(mShell.mWatch->mSeenX, cart->GetX());
}

TEST_F(RoomListsTest, TheRoomsTipIsShownWithTheRoom) {
  TipShell shell;
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0" hint_on_show="TipHall"/></room>)"), 0);
  EXPECT_EQ(shell.panel.mKey, "TipHall");
  EXPECT_TRUE(HasLine("sound sound tip"));
  // Shown again with every showing of the room.
  shell.panel.mKey.clear();
  ASSERT_EQ(Run("hide\nshow"), 0) << mError;
  EXPECT_EQ(shell.panel.mKey, "TipHall");
}

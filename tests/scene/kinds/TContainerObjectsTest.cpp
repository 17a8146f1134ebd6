// Containers and mouse groups: which child gets a pointer event, in which order, and what a
// group passes on to its children.
#include <gtest/gtest.h>

#include "scene/RoomTestSupport.h"
#include "scene/TRoom.h"
#include "scene/kinds/TContainerObjects.h"
#include "scene/kinds/KindsTestSupport.h"

namespace {

using kindtest::Load;
using kindtest::NoteListener;

// A child taking clicks within (x, y, w, h) with no picture (the alpha test is off).
TObject* AddChild(TObject& parent, const std::string& id, int x, int y, int w, int h) {
  std::string xml = "<object id=\"" + id + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                    "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" testalpha=\"0\"/>";
  TObject* child = Load<TObject>(xml).release();
  parent.mChildren.push_back(child);
  child->SetParentObject(&parent);
  return child;
}

std::string Order(TObject& parent) {
  std::string text;
  for (TObject* c : parent.mChildren) text += c->GetName();
  return text;
}

TObjectMouseEvent At(int x, int y) {
  TObjectMouseEvent e;
  e.mX = x;
  e.mY = y;
  e.mButton = 1;
  return e;
}

TEST(BringToTop, RaisesTheClickedChildAndKeepsTheOthersInOrder) {
  auto group = Load<TBringToTopObject>(R"(<object id="g" x="0" y="0" w="300" h="100" testalpha="0"/>)");
  AddChild(*group, "A", 0, 0, 50, 50);
  AddChild(*group, "B", 100, 0, 50, 50);
  AddChild(*group, "C", 200, 0, 50, 50);
  EXPECT_TRUE(group->OnClick(At(10, 10)));
  EXPECT_EQ(Order(*group), "BCA");
  EXPECT_TRUE(group->OnClick(At(10, 10)));  // A is last already
  EXPECT_EQ(Order(*group), "BCA");
  // Its own area taken but no child hit: false.
  EXPECT_FALSE(group->OnClick(At(80, 80)));
  // Hidden, it still offers clicks to its children.
  group->mVisible = false;
  EXPECT_TRUE(group->OnClick(At(110, 10)));
  EXPECT_EQ(Order(*group), "CAB");
}

TEST(PointerRouting, TransparentGivesOverlapToTheUpperChildMouseGroupToBoth) {
  NoteListener listener;
  auto transp = Load<TTransparentObject>(R"(<object id="t"/>)");
  TObject* lower = AddChild(*transp, "lower", 0, 0, 100, 100);
  TObject* upper = AddChild(*transp, "upper", 50, 50, 100, 100);
  EXPECT_TRUE(transp->OnClick(At(60, 60)));
  EXPECT_EQ(lower->mClickCounter, -1);
  EXPECT_EQ(upper->mClickCounter, 0);

  auto group = Load<TMouseEventsGroup>(R"(<object id="m"/>)");
  lower = AddChild(*group, "lower", 0, 0, 100, 100);
  upper = AddChild(*group, "upper", 50, 50, 100, 100);
  EXPECT_TRUE(group->OnClick(At(60, 60)));
  EXPECT_EQ(lower->mClickCounter, 0);
  EXPECT_EQ(upper->mClickCounter, 0);

  // A hidden transparent object takes nothing, not even through its children.
  transp->mVisible = false;
  EXPECT_FALSE(transp->OnClick(At(60, 60)));
  bool handled = false;
  EXPECT_FALSE(transp->OnMouseMove(At(60, 60), handled));
  EXPECT_FALSE(transp->OnMouseUp(At(60, 60)));
  EXPECT_FALSE(transp->OnMouseDrag(At(60, 60)));
}

TEST(Group, PassesLockVisibilityActivationAndHintsToItsChildren) {
  auto group = Load<TGroupObject>(R"(<object id="g" tool="key" hint="h1;h2"/>)");
  TObject* a = AddChild(*group, "a", 0, 0, 10, 10);
  TObject* b = AddChild(*group, "b", 20, 0, 10, 10);
  group->OnLoaded();
  EXPECT_EQ(a->mHints, group->mHints);
  EXPECT_EQ(b->mCursorName, "tool");  // names a tool, no cursor of its own
  group->Lock();
  EXPECT_TRUE(a->IsLocked() && b->IsLocked());
  group->Unlock();
  EXPECT_FALSE(a->IsLocked() || b->IsLocked());
  group->SetVisible(false);
  EXPECT_FALSE(a->IsVisible() || b->IsVisible());
  group->Activate(0, 0, 0);
  EXPECT_TRUE(a->IsActive() && b->IsActive());
}

TEST(FoundedGroup, RunsItsListsOnEveryClickOnceAllChildrenAreUsedUp) {
  NoteListener listener;
  auto group = Load<TFoudedGroupObject>(R"(<object id="f" uae="door"/>)");
  TObject* a = AddChild(*group, "a", 0, 0, 10, 10);
  group->SetListener(&listener);
  a->mMaxClicks = 1;
  group->OnClick(At(100, 100));  // a not used up yet
  EXPECT_TRUE(listener.notes.empty());
  group->OnClick(At(5, 5));
  group->OnClick(At(100, 100));
  std::vector<std::string> expected = {"unlock door", "unlock door"};
  EXPECT_EQ(listener.notes, expected);

  // Without children the lists run on every click.
  auto empty = Load<TFoudedGroupObject>(R"(<object id="e" uae="gate"/>)");
  NoteListener second;
  empty->SetListener(&second);
  empty->OnClick(At(0, 0));
  EXPECT_EQ(second.notes, std::vector<std::string>{"unlock gate"});
}

TEST(MouseEnter, ShowsTheFirstChildWhileThePointerIsOverIt) {
  auto object =
      Load<TMouseEnterObject>(R"(<object id="me" over="1" x="0" y="0" w="50" h="50" testalpha="0"/>)");
  TObject* glow = AddChild(*object, "glow", 0, 0, 50, 50);
  NoteListener listener;
  object->SetListener(&listener);
  object->OnLoaded();
  EXPECT_TRUE(glow->IsVisible());
  auto move = [&](int x, int y) {
    bool handled = false;
    object->OnMouseMove(At(x, y), handled);
  };
  move(10, 10);
  move(200, 200);  // the first exit hides it
  EXPECT_FALSE(glow->IsVisible());
  move(10, 10);
  EXPECT_TRUE(glow->IsVisible());

  // A selectable one keeps it shown after a click while the pointer is away.
  auto select =
      Load<TMouseEnterObject>(R"(<object id="s" canselect="1" x="0" y="0" w="50" h="50" testalpha="0"/>)");
  TObject* mark = AddChild(*select, "mark", 0, 0, 50, 50);
  select->OnLoaded();
  EXPECT_FALSE(mark->IsVisible());
  select->OnClick(At(10, 10));
  select->Draw(1.0f);
  EXPECT_TRUE(mark->IsVisible());
}

}  // namespace

// The containers in a room, played by the pointer through the room runner.
class ContainersRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    WriteSolidImage("textures/red.png", 20, 20, {255, 0, 0, 255});
    WriteSolidImage("textures/green.png", 20, 20, {0, 255, 0, 255});
    WriteSolidImage("textures/blue.png", 20, 20, {0, 0, 255, 255});
  }
  std::string Room(const std::string& objects) {
    return "<room><Common name=\"hall\" folder=\"textures/\" StopPrevMusic=\"0\"/><Objects>" + objects +
           "<object id=\"door\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></Objects></room>";
  }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (const std::string& l : Lines())
      if (l == line) ++n;
    return n;
  }
};

TEST_F(ContainersRoomTest, PointerReachesTheChildrenAsEachContainerRoutesIt) {
  ASSERT_EQ(Load(Room(R"(
    <object type="transp" id="t"><object id="t1" name="red" x="100" y="100"/>
                                 <object id="t2" name="blue" x="100" y="100"/></object>
    <object type="me_group" id="m"><object id="m1" name="red" x="300" y="100"/>
                                   <object id="m2" name="blue" x="300" y="100"/></object>
    <object type="bring_to_top" id="b"><object id="b1" name="red" x="500" y="100"/>
                                       <object id="b2" name="green" x="510" y="100"/>
                                       <object id="b3" name="blue" x="520" y="100"/></object>)")),
            0);
  ASSERT_EQ(Run("click 110 110\nclick 310 110\nwait 0.1"), 0) << mError;
  // The transparent object gives an overlap to the upper child only, the mouse group to both.
  EXPECT_EQ(Count("notice click t2"), 1u);
  EXPECT_EQ(Count("notice click t1"), 0u);
  EXPECT_EQ(Count("notice click m1"), 1u);
  EXPECT_EQ(Count("notice click m2"), 1u);
  // Raised by a click on its uncovered part, the first child is drawn over the others.
  EXPECT_EQ(Pixel(515, 110), (TestRgba{0, 255, 0, 255}));
  ASSERT_EQ(Run("click 503 110\nwait 0.1"), 0) << mError;
  EXPECT_EQ(Count("notice click b1"), 1u);
  EXPECT_EQ(Pixel(515, 110), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(535, 110), (TestRgba{0, 0, 255, 255}));
}

TEST_F(ContainersRoomTest, GroupsPassLockingOnAndFoundedGroupRunsItsListsOnceUsedUp) {
  ASSERT_EQ(Load(Room(R"(
    <object type="group" id="g"><object id="g1" name="red" x="100" y="100"/></object>
    <object id="lever" name="green" x="100" y="300" lac="g"/>
    <object type="fgroup" id="f" uae="door"><object id="f1" name="red" x="300" y="100" maxclicks="1"/>
                                            <object id="f2" name="blue" x="330" y="100" maxclicks="1"/></object>
    <object type="mouse_enter" id="me" name="blue" x="500" y="100">
      <object id="mark" name="green" x="500" y="130"/></object>)")),
            0);
  ASSERT_EQ(Run("click 110 110\nclick 110 310\nclick 110 110\nwait 0.1"), 0) << mError;
  EXPECT_EQ(Count("notice click g1"), 1u);  // locked with its group by the lever
  EXPECT_TRUE(mRunner->GetRoom()->FindObject("g1")->IsLocked());
  ASSERT_EQ(Run("click 310 110\nwait 0.1"), 0) << mError;
  EXPECT_EQ(Count("notice unlock hall.door"), 0u);
  ASSERT_EQ(Run("click 340 110\nwait 0.1"), 0) << mError;
  EXPECT_EQ(Count("notice unlock hall.door"), 1u);  // both children used up
  ASSERT_EQ(Run("click 600 600\nwait 0.1"), 0) << mError;
  EXPECT_EQ(Count("notice unlock hall.door"), 2u);  // and again on every later click it sees
  // The mouse-enter object shows its first child while the pointer is over it.
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(Pixel(510, 140), (TestRgba{0, 0, 0, 255}));
  ASSERT_EQ(Run("move 510 110\nwait 0.1"), 0);
  EXPECT_EQ(Pixel(510, 140), (TestRgba{0, 255, 0, 255}));
  ASSERT_EQ(Run("move 900 500\nwait 0.1"), 0);
  EXPECT_EQ(Pixel(510, 140), (TestRgba{0, 0, 0, 255}));
}

// Containers and mouse groups: which child gets a pointer event, in which order, and what a
// group passes on to its children.
#include <gtest/gtest.h>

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

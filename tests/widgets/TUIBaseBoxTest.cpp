/*
 * Checks that the info holder turns each object element of a fixture into a box of the right class
 * and kind, in file order, and reads the keys every box shares and a few keys of the smaller box
 * classes, with their defaults. Each test calls LoadFixture from the UITest base, which fills
 * mHolder. It then either fetches boxes by name with Box<T> or walks mHolder.mBoxes by position.
 * The kind table and the fixture's objects must stay in the same order, because the first test
 * pairs them index by index.
 */
#include "widgets/TUIBaseBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "UITestKit.h"
#include "widgets/TUIMyButton.h"
#include "widgets/TUIWidgetBoxes.h"
#include "widgets/TUIWindowBoxes.h"

namespace {

// Adds nothing of its own: mHolder, LoadFixture, Box, and the log come from UITest.
class UIBoxes : public UITest {};

// The loose class check: true for a T or any class derived from T. A null box gives false, because
// dynamic_cast of a null pointer yields null.
template <class T>
bool Is(const TUIBaseBox* box) {
  return dynamic_cast<const T*>(box) != nullptr;
}

// One expected box: the name it is found under, its kind number, a class predicate, and the class
// name shown only in a failure message.
struct KindCase {
  const char* name;
  int kind;
  // A std::function, so a row can hold either Is<T> or a lambda that compares typeid exactly.
  std::function<bool(const TUIBaseBox*)> isClass;
  const char* className;
};

// The exact class of a description: its own class, and none of the classes derived from it
// that the holder also makes.
const std::vector<KindCase>& KindCases() {
  // Built once, on the first call. Kinds repeat: 17 for hintbox, backbox, taskbox, rect and
  // untyped, and 0 for button and regenervideobutton2. So the kind alone cannot tell these classes
  // apart, and each row also checks the class. Rows whose class has subclasses among the rows
  // (button, text, window, rect, untyped) use an exact typeid test, since Is<T> would also pass a
  // derived object.
  static const std::vector<KindCase> cases = {
      {"image", 16, Is<TUIMyImage>, "TUIMyImage"},
      {"button", 0, [](const TUIBaseBox* b) { return typeid(*b) == typeid(TUIMyButton); }, "TUIMyButton"},
      {"hintbox", 17, Is<TUIHintBox>, "TUIHintBox"},
      {"backbox", 17, Is<TUIBackBox>, "TUIBackBox"},
      {"taskbox", 17, Is<TUITaskBox>, "TUITaskBox"},
      {"listbox", 4, Is<TUIListBox>, "TUIListBox"},
      {"toolholder", 5, Is<TUIToolHolder>, "TUIToolHolder"},
      {"regenerbutton2", 6, Is<TUIRegenerateButton2Info>, "TUIRegenerateButton2Info"},
      {"text", 8, [](const TUIBaseBox* b) { return typeid(*b) == typeid(TUIText); }, "TUIText"},
      {"imagetext", 9, Is<TUIImageText>, "TUIImageText"},
      {"tutorialwindow", 10, Is<TUITutorialWindow>, "TUITutorialWindow"},
      {"tutorial", 11, Is<TUITutorial>, "TUITutorial"},
      {"window", 12, [](const TUIBaseBox* b) { return typeid(*b) == typeid(TUIClassicWindow); },
       "TUIClassicWindow"},
      {"flywindow", 13, Is<TUIFlyWindow>, "TUIFlyWindow"},
      {"slider", 14, Is<TUIBaseSlider>, "TUIBaseSlider"},
      {"edit", 15, Is<TUIEdit>, "TUIEdit"},
      {"rect", 17, [](const TUIBaseBox* b) { return typeid(*b) == typeid(TUIBaseBox); }, "TUIBaseBox"},
      {"untyped", 17, [](const TUIBaseBox* b) { return typeid(*b) == typeid(TUIBaseBox); }, "TUIBaseBox"},
      {"regenervideobutton2", 0, Is<TRegenerateVideoButton2Info>, "TRegenerateVideoButton2Info"},
      {"lockinterfbtn", 18, Is<TUILockInterfButton>, "TUILockInterfButton"},
  };
  return cases;
}

TEST_F(UIBoxes, EveryObjectTypeMakesItsClassAndKindInFileOrder) {
  LoadFixture("kinds.xml");
  const std::vector<KindCase>& cases = KindCases();
  // ASSERT rather than EXPECT, because the loop indexes mBoxes by table position and a shorter
  // list would be read past its end.
  ASSERT_EQ(mHolder.mBoxes.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const TUIBaseBox* box = mHolder.mBoxes[i];
    // Tags every failure in this iteration with the row's name, since the rows share one set of
    // checks.
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(box->mName, cases[i].name);
    EXPECT_EQ(box->mKind, cases[i].kind);
    EXPECT_TRUE(cases[i].isClass(box)) << "expected " << cases[i].className;
  }
  // A type with a capital letter, an unknown type, nested objects and other elements: none.
  for (const char* name : {"capital", "unknown", "nested", "plural"})
    EXPECT_EQ(mHolder.FindBox(name), nullptr);
  // A style written inside an object is not registered, just as nested objects are not.
  EXPECT_EQ(mHolder.FindStyle("nestedstyle"), nullptr);
}

// Expected values of the keys every box reads. An alignment of -1 means "not given", and
// "btnmouseenter" and "btnmousedown" are the default enter and down sounds.
struct CommonCase {
  const char* name;
  int x, y, w, h;
  int id;
  int valign, halign;
  const char* enter;
  const char* leave;
  const char* down;
  bool create, mouse;
};

TEST_F(UIBoxes, CommonKeysAndTheirDefaults) {
  LoadFixture("common.xml");
  const CommonCase cases[] = {
      {"defaults", 0, 0, 0, 0, 0, -1, -1, "btnmouseenter", "", "btnmousedown", true, true},
      // A complete "rect" wins over "x", "y", "w", "h"; a short one is passed over.
      {"rectwins", 10, 20, 300, 40, 0, -1, -1, "btnmouseenter", "", "btnmousedown", true, true},
      {"shortrect", 5, 6, 7, 8, 0, -1, -1, "btnmouseenter", "", "btnmousedown", true, true},
      // Fractions of the design size, the integer part ignored: 0.25 x 1366 = 341.5 -> 342.
      {"fractions", 342, 384, 200, 192, 0, -1, -1, "btnmouseenter", "", "btnmousedown", true, true},
      {"bigfraction", 342, 0, 0, 0, 0, -1, -1, "btnmouseenter", "", "btnmousedown", true, true},
      {"everything", 1, 2, 3, 4, 7, 0, 1, "in", "out", "press", false, false},
      // A text key that is present but empty is the empty text; an empty number or switch
      // takes its default.
      {"emptytexts", 0, 0, 0, 0, 0, -1, -1, "", "", "", true, true},
  };
  for (const CommonCase& c : cases) {
    SCOPED_TRACE(c.name);
    TUIBaseBox* box = Box<TUIBaseBox>(c.name);
    ASSERT_NE(box, nullptr);
    // Every row describes a plain box, so each has kind 17.
    EXPECT_EQ(box->mKind, 17);
    EXPECT_EQ(box->mX, c.x);
    EXPECT_EQ(box->mY, c.y);
    EXPECT_EQ(box->mW, c.w);
    EXPECT_EQ(box->mH, c.h);
    EXPECT_EQ(box->mId, c.id);
    EXPECT_EQ(box->mVAlign, c.valign);
    EXPECT_EQ(box->mHAlign, c.halign);
    EXPECT_EQ(box->mSoundMouseEnter, c.enter);
    EXPECT_EQ(box->mSoundMouseLeave, c.leave);
    EXPECT_EQ(box->mSoundMouseDown, c.down);
    EXPECT_EQ(box->mCreate, c.create);
    EXPECT_EQ(box->mAllowMouseReaction, c.mouse);
  }

  // Keys left out of the table are checked on the box that sets nothing.
  TUIBaseBox* defaults = Box<TUIBaseBox>("defaults");
  EXPECT_TRUE(defaults->mParam.empty());
  EXPECT_EQ(defaults->mFloatParam, 0.0f);
  // An alpha of 0 is how an unset colour reads; every other component of the default is also 0.
  EXPECT_EQ(defaults->mColor.a, 0.0f);
  EXPECT_TRUE(defaults->mStyleName.empty());
  EXPECT_TRUE(defaults->mPoints.empty());

  TUIBaseBox* all = Box<TUIBaseBox>("everything");
  EXPECT_EQ(all->mParam, "p q");
  EXPECT_FLOAT_EQ(all->mFloatParam, 2.5f);
  EXPECT_EQ(all->mStyleName, "nostyle");
  EXPECT_FLOAT_EQ(all->mColor.r, 1.0f);
  EXPECT_FLOAT_EQ(all->mColor.g, 0.0f);
  EXPECT_FLOAT_EQ(all->mColor.b, 0.2f);
  EXPECT_FLOAT_EQ(all->mColor.a, 1.0f);
  // A piece with fewer than two numbers is passed over.
  std::vector<std::pair<int32_t, int32_t>> points = {{1, 2}, {4, 5}, {6, 7}};
  EXPECT_EQ(all->mPoints, points);

  // Components come from bytes over 255, so 128 becomes about 0.502. It is compared with a
  // tolerance because that quotient is not exact in float.
  TUIBaseBox* hex = Box<TUIBaseBox>("hexcolor");
  EXPECT_FLOAT_EQ(hex->mColor.r, 1.0f);
  EXPECT_NEAR(hex->mColor.g, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(hex->mColor.a, 1.0f);  // an alpha byte of 0 is opaque

  // A box with only a points key still gets every whole pair, in order.
  std::vector<std::pair<int32_t, int32_t>> only = {{10, 20}, {30, 40}};
  EXPECT_EQ(Box<TUIBaseBox>("pointsonly")->mPoints, only);
}

TEST_F(UIBoxes, SmallBoxesReadTheirKeys) {
  LoadFixture("values.xml");
  EXPECT_EQ(Box<TUIBackBox>("back")->mImage, "textures/back");
  EXPECT_EQ(Box<TUITaskBox>("task")->mFont, "small");
  TUIHintBox* hint = Box<TUIHintBox>("hint");
  EXPECT_EQ(hint->mTextX, 3);
  EXPECT_EQ(hint->mTextY, 4);
  EXPECT_EQ(hint->mFont, "hintfont");

  TUIListBox* list = Box<TUIListBox>("list");
  EXPECT_EQ(list->mRows, 5);
  EXPECT_EQ(list->mCols, 2);
  EXPECT_EQ(list->mTextX, 6);
  EXPECT_EQ(list->mTextY, 7);
  EXPECT_FLOAT_EQ(list->mTime, 0.5f);
  EXPECT_EQ(list->mFont, "listfont");
  TUIListBox* listDefault = Box<TUIListBox>("listdefault");
  // An unset row count is 0, and an unset time is 1.0, not 0.
  EXPECT_EQ(listDefault->mRows, 0);
  EXPECT_FLOAT_EQ(listDefault->mTime, 1.0f);

  TUIToolHolder* tools = Box<TUIToolHolder>("tools");
  EXPECT_EQ(tools->mSlotCount, 6);
  EXPECT_EQ(tools->mOffY, 8);
  EXPECT_EQ(tools->mCellW, 40);
  EXPECT_EQ(tools->mCellH, 50);
  EXPECT_EQ(tools->mMaxY, 700);
  // Entries 0 and 3 of the active box array are read from the file; in the default box, entry 2
  // stays 0.
  EXPECT_EQ(tools->mActiveBox[0], 1);
  EXPECT_EQ(tools->mActiveBox[3], 4);
  EXPECT_FLOAT_EQ(tools->mUpTime, 0.5f);
  EXPECT_FLOAT_EQ(tools->mHideTime, 2.0f);
  EXPECT_EQ(tools->mFont, "toolfont");
  TUIToolHolder* toolsDefault = Box<TUIToolHolder>("toolsdefault");
  // A tool holder's default up and hide times are 0.25 and 1.5 seconds.
  EXPECT_FLOAT_EQ(toolsDefault->mUpTime, 0.25f);
  EXPECT_FLOAT_EQ(toolsDefault->mHideTime, 1.5f);
  EXPECT_EQ(toolsDefault->mActiveBox[2], 0);
}

}  // namespace

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <tinyxml.h>

#include "WidgetTestKit.h"
#include "widgets/Listeners.h"
#include "widgets/TMyButton.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIMyButton.h"
#include "widgets/WindowEvents.h"

namespace {

// Writes down every call a button makes to its listener.
class RecordingButtonListener : public TMyButtonListener {
 public:
  void OnButtonPreClick(int, TMyWindowContainer*, int id, TMyButton*, bool* allow) override {
    Note("preclick", id);
    *allow = allowClick;
  }
  void OnButtonClick(int parentId, TMyWindowContainer*, int id, TMyButton*) override {
    Note("click", id);
    lastParentId = parentId;
  }
  void OnDisabledButtonClick(int, TMyWindowContainer*, int id, TMyButton*) override {
    Note("disabledclick", id);
  }
  bool OnDisabledButtonMove(int, TMyWindowContainer*, int id, TMyButton*) override {
    Note("disabledmove", id);
    return ignoreDisabledMoves;
  }
  void OnButtonDown(int, TMyWindowContainer*, int id, TMyButton*) override { Note("down", id); }
  void OnButtonMouseEnter(int, TMyWindowContainer*, int id, TMyButton*) override { Note("enter", id); }
  void OnButtonMouseLeave(int, TMyWindowContainer*, int id, TMyButton*) override { Note("leave", id); }
  void OnButtonMoveDone(TMyButton*) override { calls.push_back("movedone"); }
  void OnButtonMoveStart(TMyButton*) override { calls.push_back("movestart"); }
  void OnButtonBeforeMouseUp(TMyButton*) override { calls.push_back("beforeup"); }
  void OnButtonBeforeMouseDown(TMyButton*) override { calls.push_back("beforedown"); }
  bool GetButtonDrawState(TMyButton*, int* state) override {
    if (forcedState < 0) return false;
    *state = forcedState;
    return true;
  }
  void Note(const char* what, int id) { calls.push_back(std::string(what) + std::to_string(id)); }
  std::string Joined() const { return JoinWords(calls); }

  std::vector<std::string> calls;
  bool allowClick = true;
  bool ignoreDisabledMoves = true;
  int forcedState = -1;
  int lastParentId = 0;
};

const std::vector<TestRgba> kRows = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

// A 60 x 40 button at (100, 100) from a sheet of four 40-pixel rows: normal red, over green,
// down blue, disabled yellow.
class TMyButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    WriteStripes("gui/btn.png", 60, 40, kRows);
    mScreen->mId = 40;
    mBox.mName = "play";
    mBox.mId = 5;
    mBox.mImage = "gui/btn";
    mBox.mStates = 4;
    mBox.mX = 100;
    mBox.mY = 100;
    mBox.mSoundMouseEnter = "btnenter";
    mBox.mSoundMouseDown = "btndown";
  }
  TMyButton* Make() {
    TMyButton* button = CreateMyButton(&mBox, mScreen);
    button->mListener = &mListener;
    return button;
  }
  TestRgba Drawn() {
    DrawAll();
    return Pixel(130, 120);
  }
  TUIMyButton mBox;
  RecordingButtonListener mListener;
};

TEST_F(TMyButtonTest, StateRowsFollowTheStateCount) {
  struct Case {
    int states;
    int given;   // the description's height; 0: computed from the 160-pixel sheet
    int height;  // the row height
    int over, down, disabled;
  } cases[] = {
      {1, 0, 160, 0, 0, 0},
      {2, 0, 80, 80, 80, 80},
      {3, 0, 53, 53, 106, 106},
      {4, 0, 40, 40, 80, 120},
      {6, 0, 26, 26, 52, 78},  // more rows than states: the first four are used
      {0, 0, 160, 0, 0, 0},    // no count: one row, and no division by zero
      // A negative count divides as stored and, compared unsigned, takes all four rows.
      {-1, 40, 40, 40, 80, 120},
      {-3, 0, -53, -53, -106, -159},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.states);
    mBox.mStates = c.states;
    mBox.mW = 0;
    mBox.mH = c.given;
    TMyButton* button = CreateMyButton(&mBox, nullptr);
    EXPECT_EQ(mBox.mW, 60);  // written back into the description
    EXPECT_EQ(mBox.mH, c.height);
    EXPECT_EQ(button->GetHeight(), c.height);
    EXPECT_EQ(button->mStateRects[kButtonNormal].y, 0);
    EXPECT_EQ(button->mStateRects[kButtonOver].y, c.over);
    EXPECT_EQ(button->mStateRects[kButtonDown].y, c.down);
    EXPECT_EQ(button->mStateRects[kButtonDisabled].y, c.disabled);
    EXPECT_EQ(button->mStateRects[kButtonDisabled].w, 60);
    delete button;
  }
  // Explicit rectangles replace the rows.
  mBox.mNormalRect = TUIRect{0, 120, 60, 40};
  mBox.mOverRect = TUIRect{0, 80, 60, 40};
  mBox.mDownRect = TUIRect{0, 40, 60, 40};
  mBox.mDisabledRect = TUIRect{0, 0, 60, 40};
  TMyButton* button = CreateMyButton(&mBox, nullptr);
  EXPECT_EQ(button->mStateRects[kButtonNormal].y, 120);
  EXPECT_EQ(button->mStateRects[kButtonDisabled].y, 0);
  delete button;
}

TEST_F(TMyButtonTest, OnePressAndReleaseInsideIsExactlyOneClick) {
  TMyButton* button = Make();
  EXPECT_EQ(button->GetType(), kWindowButton);
  EXPECT_EQ(button->mParent, mScreen);
  EXPECT_TRUE(button->mFingerCursor);
  EXPECT_EQ(Drawn(), kRows[0]);
  Move(130, 120);
  EXPECT_EQ(mListener.Joined(), "enter5");
  EXPECT_EQ(Cursors(), "handspot hand");
  EXPECT_EQ(Drawn(), kRows[1]);
  Down(130, 120);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(Drawn(), kRows[2]);
  Up(131, 121);
  EXPECT_EQ(mListener.Joined(), "enter5 beforedown down5 beforeup preclick5 click5");
  EXPECT_EQ(mListener.lastParentId, 40);
  EXPECT_EQ(Sounds(), "btnenter btndown");
  EXPECT_FALSE(button->mPressed);
  EXPECT_FALSE(button->mHovered);  // cleared by the click; the next move brings it back
  EXPECT_EQ(Drawn(), kRows[0]);

  // A release with no press before it reaches nobody; a press released away from the button
  // clicks nothing.
  mListener.calls.clear();
  Up(130, 120);
  EXPECT_EQ(mListener.Joined(), "");
  Down(130, 120);
  Drag(300, 250);
  Up(300, 250);
  EXPECT_EQ(mListener.Joined(), "beforedown down5 leave5 beforeup");
}

TEST_F(TMyButtonTest, LeavingWhilePressedCancelsThePressForGood) {
  TMyButton* button = Make();
  Move(130, 120);
  Down(130, 120);
  Drag(300, 250);  // out
  EXPECT_FALSE(button->mPressed);
  Drag(130, 120);  // back in before the release
  EXPECT_TRUE(button->mHovered);
  Up(130, 120);
  EXPECT_EQ(mListener.Joined(), "enter5 beforedown down5 leave5 enter5 beforeup");
  EXPECT_EQ(Cursors(), "handspot hand default default handspot hand");
}

TEST_F(TMyButtonTest, VetoedClickNeitherClicksNorToggles) {
  mBox.mCheckBox = true;
  TMyButton* button = Make();
  mListener.allowClick = false;
  Click(130, 120);
  EXPECT_EQ(mListener.Joined(), "enter5 beforedown down5 beforeup preclick5");
  EXPECT_FALSE(button->mToggled);
  EXPECT_FALSE(button->mPressed);
  EXPECT_FALSE(button->mHovered);

  // Allowed clicks flip a check box once each; toggled draws as down.
  mListener.allowClick = true;
  Click(130, 120);
  EXPECT_TRUE(button->mToggled);
  EXPECT_EQ(Drawn(), kRows[2]);
  Click(131, 120);
  EXPECT_FALSE(button->mToggled);
  EXPECT_EQ(Drawn(), kRows[0]);  // the click took the hover; the next move brings it back
  Move(132, 120);
  EXPECT_EQ(Drawn(), kRows[1]);
}

TEST_F(TMyButtonTest, DrawStateTable) {
  TMyButton* button = Make();
  struct Case {
    const char* name;
    bool pressed, hovered, disabled, checked, toggled;
    int state;
  } cases[] = {
      {"idle", false, false, false, false, false, kButtonNormal},
      {"hovered", false, true, false, false, false, kButtonOver},
      {"pressed, pointer away", true, false, false, false, false, kButtonOver},
      {"pressed and hovered", true, true, false, false, false, kButtonDown},
      {"disabled", false, true, true, false, false, kButtonDisabled},
      {"disabled and pressed", true, true, true, false, false, kButtonDisabled},
      {"checked while disabled", false, false, true, true, false, kButtonDown},
      {"toggled", false, false, false, false, true, kButtonDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    button->mPressed = c.pressed;
    button->mHovered = c.hovered;
    button->mDisabled = c.disabled;
    button->SetChecked(c.checked);
    button->mToggled = c.toggled;
    EXPECT_EQ(button->GetDrawState(), c.state);
    EXPECT_EQ(Drawn(), kRows[c.state]);
  }
  mListener.forcedState = kButtonDisabled;  // the listener decides first
  EXPECT_EQ(button->GetDrawState(), kButtonDisabled);
  mListener.forcedState = 9;  // a state that does not exist draws the normal picture
  EXPECT_EQ(Drawn(), kRows[0]);
  mListener.forcedState = -1;

  // A state row at or below the picture's bottom draws the normal row.
  button->mStateRects[kButtonOver].y = 160;
  button->mPressed = button->mDisabled = button->mToggled = false;
  button->SetChecked(false);
  button->mHovered = true;
  EXPECT_EQ(Drawn(), kRows[0]);
}

TEST_F(TMyButtonTest, DisabledButtonTakesNoPress) {
  mBox.mDisabled = true;
  TMyButton* button = Make();
  Move(130, 120);
  EXPECT_TRUE(button->mHovered);  // the manager still gives it the hover
  EXPECT_EQ(Drawn(), kRows[3]);
  Move(131, 120);  // moves over a disabled button are ignored by default
  Down(131, 120);
  EXPECT_FALSE(button->mPressed);
  Up(131, 120);
  EXPECT_EQ(mListener.Joined(), "enter5 disabledmove5 disabledmove5 beforedown beforeup disabledclick5");
  EXPECT_EQ(Sounds(), "");  // neither the enter nor the press sound of a disabled button

  mListener.calls.clear();
  mListener.ignoreDisabledMoves = false;
  Move(132, 120);
  EXPECT_EQ(mListener.Joined(), "disabledmove5");
}

TEST_F(TMyButtonTest, HitRectangleGrowsToTheMinimumSizeAndWithTheScale) {
  mBox.mH = 60;
  mBox.mW = 60;
  mBox.mMinHitWidth = 80;
  mBox.mMinHitHeight = 40;
  TMyButton* button = Make();
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{90, 100, true},   {169, 159, true}, {89, 120, false},
               {170, 120, false}, {120, 99, false}, {120, 160, false}};
  for (const Case& c : cases) EXPECT_EQ(button->IsInsideRect(c.x, c.y), c.inside) << c.x << "," << c.y;

  button->mMinHitWidth = button->mMinHitHeight = 0;
  button->mScale = 1.5f;  // grows from the top-left corner
  EXPECT_TRUE(button->IsInsideRect(189, 189));
  EXPECT_FALSE(button->IsInsideRect(190, 150));
  EXPECT_FALSE(button->IsInsideRect(99, 150));
  Click(185, 185);
  EXPECT_EQ(mListener.calls.back(), "click5");
}

// A description's "scale" and "minalpha" read as atof reads them. A scale that is no number
// gives a hit rectangle of no size; an infinite one (or one whose size passes the integer range)
// reaches every point past its corner, a negative one none. A "minalpha" threshold past the mask's
// 255, or one that is no number, is met by no point; one below 0 by every point of the picture.
TEST_F(TMyButtonTest, HitRectangleAndThresholdOfScalesAndAlphasWithoutNumberOrEnd) {
  struct Case {
    const char* keys;
    bool inside[3];  // at (120, 120), (5000, 3000) and (99, 120)
    bool opaque;     // at (20, 20) of the picture
  } cases[] = {
      {"scale='nan'", {false, false, false}, true},
      {"scale='inf'", {true, true, false}, true},
      {"scale='1e39'", {true, true, false}, true},
      {"scale='1e30'", {true, true, false}, true},
      {"scale='-inf'", {false, false, false}, true},
      {"scale='2' vw='80'", {true, false, true}, true},
      {"scale='nan' vw='80'", {false, false, false}, true},
      {"scale='inf' vw='80' vh='90'", {true, true, true}, true},
      {"minalpha='nan'", {true, false, false}, false},
      {"minalpha='inf'", {true, false, false}, false},
      {"minalpha='1e39'", {true, false, false}, false},
      {"minalpha='1.01'", {true, false, false}, false},
      {"minalpha='1'", {true, false, false}, true},
      {"minalpha='-inf'", {true, false, false}, true},
      {"minalpha='-1e39'", {true, false, false}, true},
  };
  const int points[3][2] = {{120, 120}, {5000, 3000}, {99, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TiXmlDocument document;
    document.Parse(
        (std::string("<button x='100' y='100' image='gui/btn' states='4' ") + c.keys + "/>").c_str());
    TUIMyButton box;
    box.Read(document.RootElement());
    box.mId = 5;
    std::unique_ptr<TMyButton> button(CreateMyButton(&box, nullptr));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(button->IsInsideRect(points[i][0], points[i][1]), c.inside[i]) << i;
    EXPECT_EQ(button->IsOpaqueAt(20, 20), c.opaque);
  }
}

TEST_F(TMyButtonTest, MovesGlideAwayAndHomeWithoutAJump) {
  mBox.mHAlign = 0;  // centred on x 100
  TMyButton* button = Make();
  EXPECT_EQ(button->GetX(), 70);
  button->MoveTo(200, 150, 1.0f);
  EXPECT_EQ(mListener.Joined(), "movestart");
  mManager->Update(0.001f);
  EXPECT_EQ(button->GetX(), 70);  // starts from where it stands
  EXPECT_EQ(button->GetY(), 100);
  mManager->Update(0.499f);
  EXPECT_EQ(button->GetX(), 120);
  EXPECT_EQ(button->GetY(), 125);
  mManager->Update(0.5f);
  EXPECT_EQ(button->GetX(), 170);
  EXPECT_EQ(button->GetY(), 150);
  EXPECT_EQ(mListener.Joined(), "movestart movedone");
  mManager->Update(0.5f);  // at rest: nothing moves, nothing is told
  EXPECT_EQ(mListener.Joined(), "movestart movedone");

  button->MoveHome(0.5f);
  mManager->Update(0.25f);
  EXPECT_EQ(button->GetX(), 120);
  mManager->Update(0.25f);
  EXPECT_EQ(button->GetX(), 70);  // the description's x as written, centred
  EXPECT_EQ(button->GetY(), 100);
  EXPECT_EQ(mListener.Joined(), "movestart movedone movedone");
}

TEST_F(TMyButtonTest, CaptionFollowsThePressAndShowsAsHintOnlyWhileHovered) {
  InstallFixedFont("caption");
  mBox.mText = "playbtn";
  mBox.mFont = "caption";
  mBox.mDownTextOffset = 2;
  mBox.mCaptionOffsetX = 5;
  mBox.mCaptionOffsetY = 6;
  TMyButton* button = Make();
  ASSERT_NE(button->mCaption, nullptr);
  EXPECT_EQ(button->mCaption->mParent, nullptr);   // not a child window
  EXPECT_EQ(button->mCaption->mText, L"playbtn");  // the key itself: the table lacks it
  EXPECT_EQ(button->mCaption->mWidth, 60);
  DrawAll();
  EXPECT_EQ(button->mCaption->mX, 105);
  EXPECT_EQ(button->mCaption->mY, 106);
  Move(130, 120);
  Down(130, 120);
  DrawAll();
  EXPECT_EQ(button->mCaption->mX, 107);
  EXPECT_EQ(button->mCaption->mY, 108);
  Up(130, 120);

  mBox.mTextAsHint = true;
  mBox.mHintX = -10;
  mBox.mHintY = -20;
  mBox.mX = 200;
  TMyButton* hint = Make();
  DrawAll();
  EXPECT_EQ(hint->mCaption->mX, 0);  // not placed: not drawn
  Move(230, 120);
  DrawAll();
  EXPECT_EQ(hint->mCaption->mX, 190);
  EXPECT_EQ(hint->mCaption->mY, 80);

  mBox.mText.clear();
  TMyButton* plain = Make();
  EXPECT_EQ(plain->mCaption, nullptr);
}

// The button's two hooks each take one value and are virtual, after the window's own hook
// without an argument: a derived button overrides all three, and calls through the button reach
// the overrides.
class HookedButton : public TMyButton {
 public:
  HookedButton() : TMyButton(nullptr) {}
  void ReservedHook() override { calls.push_back("window"); }
  void ReservedHook(int value) override { calls.push_back("hook" + std::to_string(value)); }
  void ReservedHook2(int value) override { calls.push_back("hook2-" + std::to_string(value)); }
  std::vector<std::string> calls;
};

static_assert(std::is_same<decltype(static_cast<void (TMyButton::*)(int)>(&TMyButton::ReservedHook)),
                           void (TMyButton::*)(int)>::value,
              "the button's first hook takes one value");
static_assert(std::is_same<decltype(&TMyButton::ReservedHook2), void (TMyButton::*)(int)>::value,
              "the button's second hook takes one value");

TEST(TMyButtonHooks, BothHooksTakeOneValueAndAreVirtual) {
  HookedButton hooked;
  TMyButton& button = hooked;
  button.ReservedHook(7);
  button.ReservedHook2(9);
  static_cast<TMyWindow&>(button).ReservedHook();
  EXPECT_EQ(JoinWords(hooked.calls), "hook7 hook2-9 window");
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The place of a virtual operation in its class's table, as the Itanium C++ ABI of GCC and Clang
// on x86-64 writes a pointer to it: one more than the operation's offset in bytes in the table.
template <typename Member>
long TablePlace(Member member) {
  struct {
    uintptr_t ptr;
    ptrdiff_t adj;
  } raw;
  static_assert(sizeof(member) == sizeof(raw), "a pointer to a member function is two words");
  std::memcpy(&raw, &member, sizeof raw);
  if ((raw.ptr & 1) == 0) return -1;  // not virtual
  return static_cast<long>((raw.ptr - 1) / sizeof(void*));
}

// The button's own operations follow the window's in its table in their fixed order, slots 56
// to 66: what a call through the table at each place reaches (a button class built elsewhere
// against this table calls the hooks at 63 and 64 by their places) is the operation named there.
TEST(TMyButtonHooks, OwnOperationsTakeTheirPlacesInTheTableInOrder) {
  const struct {
    const char* name;
    long place;
    long slot;
  } operations[] = {
      {"DrawState", TablePlace(&TMyButton::DrawState), 56},
      {"IsPressed", TablePlace(&TMyButton::IsPressed), 57},
      {"SetChecked", TablePlace(&TMyButton::SetChecked), 58},
      {"IsChecked", TablePlace(&TMyButton::IsChecked), 59},
      {"MoveTo", TablePlace(&TMyButton::MoveTo), 60},
      {"MoveHome", TablePlace(&TMyButton::MoveHome), 61},
      {"PlaceHome", TablePlace(&TMyButton::PlaceHome), 62},
      {"ReservedHook(int)", TablePlace(static_cast<void (TMyButton::*)(int)>(&TMyButton::ReservedHook)), 63},
      {"ReservedHook2", TablePlace(&TMyButton::ReservedHook2), 64},
      {"GetDrawState", TablePlace(&TMyButton::GetDrawState), 65},
      {"DrawCaption", TablePlace(&TMyButton::DrawCaption), 66},
  };
  const long first = operations[0].place;
  ASSERT_GT(first, TablePlace(&TMyButton::IsOpaqueAt));  // after every operation of the window
  for (const auto& op : operations) EXPECT_EQ(op.place - first, op.slot - 56) << op.name;
  // Through the table: the override at place 63 is the first hook's, at 64 the second's.
  HookedButton hooked;
  TMyButton& button = hooked;
  (button.*static_cast<void (TMyButton::*)(int)>(&TMyButton::ReservedHook))(63);
  (button.*(&TMyButton::ReservedHook2))(64);
  EXPECT_EQ(JoinWords(hooked.calls), "hook63 hook2-64");
}
#endif

}  // namespace

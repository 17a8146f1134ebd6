#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "WidgetTestKit.h"
#include "app/FrameLoop.h"
#include "app/TRenderer.h"
#include "app/Utf16.h"
#include "widgets/Listeners.h"
#include "widgets/TMyEditWindow.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIWidgetBoxes.h"

namespace {

class RecordingEditListener : public TMyEditListener {
 public:
  void OnEditEnter(int id, const std::wstring* text) override {
    calls.push_back("enter" + std::to_string(id) + ":" + Utf16ToUtf8(*text));
  }
  bool AllowEditKey(int, int) override { return allowKeys; }
  bool AllowEditChar(int, int character) override { return character != refusedChar; }
  bool AllowEditChange(int, const std::wstring* text) override {
    changes.push_back(Utf16ToUtf8(*text));
    return allowChanges;
  }
  std::vector<std::string> calls;
  std::vector<std::string> changes;
  bool allowKeys = true;
  bool allowChanges = true;
  int refusedChar = -1;
};

// A 200 x 30 field at (20, 40) in a font whose characters are all 10 wide.
class TMyEditWindowTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    InstallFixedFont("default");
    SetRenderer(new TRenderer(mTarget->Get(), false));
    mBox.mId = 9;
    mBox.mName = "name";
    mBox.mX = 20;
    mBox.mY = 40;
    mBox.mW = 200;
    mBox.mH = 30;
    mBox.mFont = "default";
    mBox.mOutlineColor = TFloatColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
  void TearDown() override {
    SetRenderer(nullptr);
    WidgetTest::TearDown();
  }
  TMyEditWindow* Make() {
    TMyEditWindow* field = CreateMyEditWindow(&mBox, mScreen);
    field->mListener = &mListener;
    return field;
  }
  static std::string Text(const TMyEditWindow* field) { return Utf16ToUtf8(field->mText); }

  TUIEdit mBox;
  RecordingEditListener mListener;
};

TEST_F(TMyEditWindowTest, TypedTextFromSdlTextEventsIncludingCyrillic) {
  TMyEditWindow* field = Make();
  field->mMaxLength = 20;
  // Through the frame loop, as SDL delivers typing: UTF-8 text events, one or more characters
  // each. Characters the font cannot show (here a euro sign and one outside the basic plane,
  // which arrives as two surrogate units) are dropped.
  for (const char* typed : {"Ab", "\xD0\x9F\xD1\x80\xD0\xB8", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "9"}) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, typed, sizeof(e.text.text));
    ASSERT_TRUE(DispatchSdlEvent(e));
  }
  EXPECT_EQ(field->mText, (std::wstring{L'A', L'b', 0x41F, 0x440, 0x438, L'9'}));
  EXPECT_EQ(Text(field),
            "Ab\xD0\x9F\xD1\x80\xD0\xB8"
            "9");
  EXPECT_EQ(field->mCaret, 6);
}

TEST_F(TMyEditWindowTest, MaximumLengthCutsTheText) {
  TMyEditWindow* field = Make();
  EXPECT_EQ(field->mMaxLength, 10);
  Type("abcdefghij");
  Type("k");
  EXPECT_EQ(Text(field), "abcdefghij");
  EXPECT_EQ(field->mCaret, 10);
  field->mMaxLength = -1;  // unlimited
  Type("klmnopqrstu");
  EXPECT_EQ(field->mText.size(), 21u);
}

TEST_F(TMyEditWindowTest, KeysMoveTheCaretAndEditTheText) {
  TMyEditWindow* field = Make();
  struct Step {
    const char* name;
    int key;
    const char* typed;
    const char* text;
    int caret;
  } steps[] = {
      {"type", 0, "hello", "hello", 5},
      {"left", SDLK_LEFT, "", "hello", 4},
      {"backspace", SDLK_BACKSPACE, "", "helo", 3},
      {"delete", SDLK_DELETE, "", "hel", 3},
      {"delete at the end", SDLK_DELETE, "", "hel", 3},
      {"home", SDLK_HOME, "", "hel", 0},
      {"backspace at the start", SDLK_BACKSPACE, "", "hel", 0},
      {"left at the start", SDLK_LEFT, "", "hel", 0},
      {"type at the start", 0, "x", "xhel", 1},
      {"end", SDLK_END, "", "xhel", 4},
      {"right at the end", SDLK_RIGHT, "", "xhel", 4},
      {"a key that types nothing", SDLK_a, "", "xhel", 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.key) Key(s.key);
    Type(s.typed);
    EXPECT_EQ(Text(field), s.text);
    EXPECT_EQ(field->mCaret, s.caret);
    EXPECT_EQ(field->mAnchor, -1);
  }
  // Enter reports the text and leaves it.
  Key(SDLK_RETURN);
  EXPECT_EQ(mListener.calls, (std::vector<std::string>{"enter9:xhel"}));
  EXPECT_EQ(Text(field), "xhel");
}

TEST_F(TMyEditWindowTest, SelectionIsReplacedOrCollapsed) {
  TMyEditWindow* field = Make();
  field->SetText(L"name", false);
  EXPECT_EQ(field->mAnchor, 0);
  EXPECT_EQ(field->mCaret, 4);
  Type("x");  // typing replaces the whole selected text
  EXPECT_EQ(Text(field), "x");
  EXPECT_EQ(field->mCaret, 1);
  EXPECT_EQ(field->mAnchor, -1);

  field->SetText(L"name", false);
  Key(SDLK_LEFT);  // to the selection's left end
  EXPECT_EQ(field->mCaret, 0);
  EXPECT_EQ(field->mAnchor, -1);
  field->SetText(L"name", false);
  field->mAnchor = 1;
  field->mCaret = 3;
  Key(SDLK_RIGHT);
  EXPECT_EQ(field->mCaret, 3);
  field->mAnchor = 3;
  field->mCaret = 1;
  Key(SDLK_BACKSPACE);  // removes the selected "am"
  EXPECT_EQ(Text(field), "ne");
  EXPECT_EQ(field->mCaret, 1);

  // A refused character keeps the selection.
  field->SetText(L"name", false);
  mListener.refusedChar = 'q';
  Type("q");
  EXPECT_EQ(Text(field), "name");
  EXPECT_EQ(field->mAnchor, 0);

  // Narrow text through the term table's conversion (UTF-8).
  field->SetTextNarrow("\xD0\x96uk", true);
  EXPECT_EQ(field->mText, (std::wstring{0x416, L'u', L'k'}));
  EXPECT_EQ(field->mScroll, 0);
}

TEST_F(TMyEditWindowTest, UndoSwapsBackAndForth) {
  TMyEditWindow* field = Make();
  Type("abc");
  Type("\x1A");  // character 26
  EXPECT_EQ(Text(field), "");
  EXPECT_EQ(field->mCaret, 0);
  Type("\x1A");
  EXPECT_EQ(Text(field), "abc");
  EXPECT_EQ(field->mCaret, 3);

  // Typing elsewhere starts a new step; a run of backspaces is one step.
  Key(SDLK_HOME);
  Type("X");
  Key(SDLK_END);
  Key(SDLK_BACKSPACE);
  Key(SDLK_BACKSPACE);
  EXPECT_EQ(Text(field), "Xa");
  Type("\x1A");
  EXPECT_EQ(Text(field), "Xabc");
}

TEST_F(TMyEditWindowTest, CtrlZFromSdlUndoesAndCtrlAltZDoesNot) {
  TMyEditWindow* field = Make();
  Type("abc");
  auto press = [](Uint16 mod) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_z;
    e.key.keysym.mod = mod;
    return DispatchSdlEvent(e);
  };
  ASSERT_TRUE(press(KMOD_LCTRL));
  EXPECT_EQ(Text(field), "");
  ASSERT_TRUE(press(KMOD_RCTRL));
  EXPECT_EQ(Text(field), "abc");
  ASSERT_TRUE(press(KMOD_LCTRL | KMOD_RALT));  // AltGr
  ASSERT_TRUE(press(0));
  EXPECT_EQ(Text(field), "abc");
}

TEST_F(TMyEditWindowTest, RefusedChangesAndKeysLeaveTheTextAlone) {
  TMyEditWindow* field = Make();
  Type("ab");
  mListener.allowChanges = false;
  Type("c");
  Key(SDLK_BACKSPACE);
  Key(SDLK_HOME);
  EXPECT_EQ(Text(field), "ab");
  EXPECT_EQ(field->mCaret, 2);
  EXPECT_EQ(mListener.changes.back(), "ab");  // asked with the text from before the refusal

  mListener.allowChanges = true;
  mListener.allowKeys = false;
  Key(SDLK_BACKSPACE);
  EXPECT_EQ(Text(field), "ab");

  // A field without a listener takes everything.
  TMyEditWindow* free = CreateMyEditWindow(&mBox, nullptr);
  free->HandleInput(0, 'z');
  free->HandleInput(SDLK_RETURN, 0);
  EXPECT_EQ(Text(free), "z");
  delete free;
}

TEST_F(TMyEditWindowTest, PointerPlacesTheCaretAndDragSelects) {
  TMyEditWindow* field = Make();
  field->SetText(L"abcdef", false);
  Move(60, 50);
  EXPECT_EQ(Cursors(), "text");
  // A point counts as after a character from 5 units past that character's middle on: here
  // from 10, 20, 30, ... So local x 40 is after the fourth character.
  Down(60, 50);
  EXPECT_EQ(field->mCaret, 4);
  EXPECT_EQ(field->mAnchor, -1);
  Drag(39, 50);  // local 19: after the first character only
  EXPECT_EQ(field->mCaret, 1);
  Drag(46, 50);  // local 26: after the second
  EXPECT_EQ(field->mAnchor, 4);
  EXPECT_EQ(field->mCaret, 2);
  Up(46, 50);
  EXPECT_EQ(field->mAnchor, 4);  // a real selection stays
  Key(SDLK_DELETE);
  EXPECT_EQ(Text(field), "abef");

  // A click without a drag leaves no selection.
  Move(21, 50);
  Down(21, 50);
  Up(21, 50);
  EXPECT_EQ(field->mCaret, 0);
  EXPECT_EQ(field->mAnchor, -1);
  Move(300, 200);
  EXPECT_EQ(mCursors.back(), "default");
}

TEST_F(TMyEditWindowTest, ScrollKeepsTheCaretVisible) {
  mBox.mW = 58;  // room for 5 characters before the caret reaches the last 8 units
  TMyEditWindow* field = Make();
  field->mMaxLength = -1;
  Type("abcdefghijkl");
  EXPECT_EQ(field->mCaret, 12);
  EXPECT_GT(field->mScroll, 0);
  EXPECT_LT(field->TextWidth(0, field->mCaret) - field->TextWidth(0, field->mScroll), 50);
  Key(SDLK_HOME);
  EXPECT_EQ(field->mScroll, 0);

  // A field narrower than one character: typing ends, the scroll stops at the last character.
  mBox.mW = 12;
  mBox.mX = 250;
  TMyEditWindow* narrow = Make();
  narrow->mMaxLength = -1;
  Type("");
  for (int i = 0; i < 3; ++i) narrow->HandleInput(0, 'w');
  EXPECT_EQ(Text(narrow), "www");
  EXPECT_EQ(narrow->mScroll, 2);
}

TEST_F(TMyEditWindowTest, DrawsCaretAndOutlineAndBlinks) {
  TMyEditWindow* field = Make();
  Type("abc");
  DrawAll();
  const TestRgba white{255, 255, 255, 255};
  const TestRgba black{0, 0, 0, 255};
  // The caret: 1 wide at x0 + 4 + 30, from y0 + 5, height - 10 high.
  EXPECT_EQ(Pixel(54, 45), white);
  EXPECT_EQ(Pixel(54, 64), white);
  EXPECT_EQ(Pixel(54, 65), black);
  EXPECT_EQ(Pixel(55, 50), black);
  // The outline: the top and left edges on the field, the bottom and right just outside it.
  EXPECT_EQ(Pixel(100, 40), white);
  EXPECT_EQ(Pixel(100, 70), white);
  EXPECT_EQ(Pixel(20, 55), white);
  EXPECT_EQ(Pixel(220, 55), white);
  EXPECT_EQ(Pixel(100, 41), black);

  // A second of updates turns the caret off; moving the caret turns it on again.
  mManager->Update(0.6f);
  mManager->Update(0.4f);
  EXPECT_FALSE(field->mCaretOn);
  DrawAll();
  EXPECT_EQ(Pixel(54, 50), black);
  Key(SDLK_LEFT);
  EXPECT_TRUE(field->mCaretOn);
  EXPECT_EQ(field->mBlinkTime, 0.0f);

  field->mDrawOutline = false;
  DrawAll();
  EXPECT_EQ(Pixel(100, 40), black);
}

// The caret turns on whenever it moves, whatever moves it, and starts its blink afresh; one
// that stays where it was keeps blinking as it did. Each row lets the caret blink off, then
// acts and draws.
TEST_F(TMyEditWindowTest, TheCaretTurnsOnWheneverItMoves) {
  const TestRgba white{255, 255, 255, 255};
  const TestRgba black{0, 0, 0, 255};
  // A click after the fourth character of the field whose top is at y.
  const auto press = [this](TMyEditWindow*, int y) {
    Down(60, y + 10);
    Up(60, y + 10);
  };
  struct Row {
    const char* what;
    std::function<void(TMyEditWindow*, int)> before, act;  // with the field's top y
    int caret;                                             // where it stands after the act
    bool shown;
  } rows[] = {
      {"a press that moves it", nullptr, press, 4, true},
      {"a drag that moves it", [this](TMyEditWindow*, int y) { Down(60, y + 10); },
       [this](TMyEditWindow*, int y) { Drag(39, y + 10); }, 1, true},
      {"a text that moves it", nullptr, [](TMyEditWindow* field, int) { field->SetText(L"ab", false); }, 2,
       true},
      {"a press where it stands", press, press, 4, false},
      {"a text as long as the last", nullptr,
       [](TMyEditWindow* field, int) { field->SetText(L"uvwxyz", false); }, 6, false},
  };
  int y = 40;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    mBox.mY = y;
    TMyEditWindow* field = Make();
    field->SetText(L"abcdef", false);
    if (row.before) row.before(field, y);
    mManager->Update(0.6f);
    mManager->Update(0.4f);
    DrawAll();
    ASSERT_EQ(Pixel(24 + 10 * field->mCaret, y + 10), black);  // blinked off
    row.act(field, y);
    ASSERT_EQ(field->mCaret, row.caret);
    DrawAll();
    // The caret: 1 wide at x0 + 4 + 10 a character, from y0 + 5, height - 10 high.
    EXPECT_EQ(Pixel(24 + 10 * row.caret, y + 10), row.shown ? white : black);
    EXPECT_EQ(Pixel(24 + 10 * row.caret, y + 24), row.shown ? white : black);
    y += 50;
  }
}

}  // namespace

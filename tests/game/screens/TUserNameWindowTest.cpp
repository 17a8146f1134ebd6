/*
 * Tests the player name dialog on the screen test harness: which characters a name may hold, the
 * suggested name, text input starting and stopping with the dialog, the left-aligned name,
 * filtering and the ten-character cap on typed text, and how buttons close it. Confirm (id 1)
 * closes only with a non-empty name, and any other id closes with that id. The listener hears the
 * close under the dialog's id 101 and reads the name as UTF-8 at that moment.
 */
#include "game/screens/TUserNameWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/EngineServices.h"
#include "game/screens/GameServices.h"
#include "game/screens/ScreenUnitKit.h"
#include "widgets/TMyEditWindow.h"
#include "widgets/TSimpleTextImage.h"

namespace {

struct ClosedListener : TFlyWindowListener {
  // The name is read inside the close callback, while the window still exists.
  void OnFlyWindowClosed(TFlyWindow* window, int id, int result) override {
    closedId = id;
    closedResult = result;
    name = static_cast<TUserNameWindow*>(window)->GetEnteredName();
  }
  // Counts button notices, so a test can show that none are passed on to the listener.
  void OnFlyWindowButtonClick(int, TMyWindowContainer*, int, TMyButton*) override { ++buttonNotices; }
  int closedId = 0;
  int closedResult = 0;
  int buttonNotices = 0;
  std::string name;
};

class TUserNameWindowTest : public ScreenUnitTest {
 protected:
  TUserNameWindow* Open() {
    auto* window = new TUserNameWindow(&mListener);
    Windows()->ShowModal(window, 0.0f);
    Run(1.0f);
    return window;
  }
  void Type(const std::wstring& text) {
    // Each character is sent as one text input event carrying its code.
    for (wchar_t c : text) Send(kInputTextInput, 0, 0, static_cast<int>(c));
  }
  void Press(TUserNameWindow* window, int id) {
    // Calls the click handler directly with no button object, then runs a second of frames so any
    // close completes.
    window->OnButtonClick(window->mId, window, id, nullptr);
    Run(1.0f);
  }
  ClosedListener mListener;
};

TEST_F(TUserNameWindowTest, NameCharactersAreLatinLettersDigitsAndBasicCyrillic) {
  struct Case {
    int character;
    bool allowed;
  } cases[] = {{'A', true},   {'Z', true},   {'a', true},    {'z', true},    {'0', true},    {'9', true},
               {0x410, true}, {0x42F, true}, {0x430, true},  {0x44F, true},  {' ', false},   {'-', false},
               {'_', false},  {0xE9, false}, {0x401, false}, {0x450, false}, {0x40F, false}, {'@', false}};
  // 0x410 to 0x44F are allowed, while their neighbours 0x401, 0x40F and 0x450 and the accented
  // 0xE9 are not, nor are the space and punctuation.
  for (const Case& c : cases) EXPECT_EQ(IsUserNameCharacter(c.character), c.allowed) << c.character;
}

TEST_F(TUserNameWindowTest, OpensWithTheSuggestedNameWhileTextInputRuns) {
  TUserNameWindow* window = Open();
  ASSERT_NE(window->mEdit, nullptr);
  EXPECT_EQ(window->mEdit->mText, L"Player");
  EXPECT_EQ(window->mId, 101);
  EXPECT_TRUE(SDL_IsTextInputActive());
  // CloseWindow hands back the window for the test to delete, and text input stops once the dialog
  // is gone.
  delete Windows()->CloseWindow(window);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

// The field draws its caret where left-aligned text ends: the shipped field draws the name
// left-aligned too, so the caret follows the name rather than standing off to its left.
TEST_F(TUserNameWindowTest, NameIsDrawnFromTheLeftWhereTheCaretCounts) {
  TUserNameWindow* window = Open();
  ASSERT_NE(window->mEdit, nullptr);
  ASSERT_NE(window->mEdit->mLabel, nullptr);
  EXPECT_EQ(window->mEdit->mLabel->mTextAlignment, -1);
}

TEST_F(TUserNameWindowTest, TypedTextKeepsAllowedCharactersUpToTen) {
  TUserNameWindow* window = Open();
  window->mEdit->SetText(L"", false);
  Type(L"A b-\u00e9\u0416\u044f1");
  // The space, hyphen and accented letter are dropped, leaving five characters; of the nine digits
  // that follow, only the first five fit under the cap of ten.
  EXPECT_EQ(window->mEdit->mText, L"Ab\u0416\u044f1");
  Type(L"234567890");
  EXPECT_EQ(window->mEdit->mText.size(), 10u);
  EXPECT_EQ(window->GetEnteredName(),
            "Ab\xd0\x96\xd1\x8f"
            "123456");
}

TEST_F(TUserNameWindowTest, ConfirmWithAnEmptyNameKeepsTheDialogOpen) {
  TUserNameWindow* window = Open();
  window->mEdit->SetText(L"", false);
  Press(window, 1);
  // An empty confirm keeps the dialog on top and never calls the listener.
  EXPECT_EQ(TopModal(), window);
  EXPECT_EQ(mListener.closedId, 0);
}

TEST_F(TUserNameWindowTest, ConfirmClosesWithOneAndTheListenerReadsTheName) {
  TUserNameWindow* window = Open();
  window->mEdit->SetText(L"\u0418\u0432\u0430\u043d", false);
  Press(window, 1);
  EXPECT_EQ(TopModal(), nullptr);
  EXPECT_EQ(mListener.closedId, 101);
  EXPECT_EQ(mListener.closedResult, 1);
  EXPECT_EQ(mListener.name, "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd");
  // The listener hears of the close only, never of the button.
  EXPECT_EQ(mListener.buttonNotices, 0);
}

TEST_F(TUserNameWindowTest, AnyOtherButtonClosesWithItsOwnIdEvenWhenEmpty) {
  TUserNameWindow* window = Open();
  window->mEdit->SetText(L"", false);
  // Cancel-like ids close the dialog even when the name is empty, and the result is the button's
  // id.
  Press(window, 2);
  EXPECT_EQ(mListener.closedId, 101);
  EXPECT_EQ(mListener.closedResult, 2);
}

TEST_F(TUserNameWindowTest, DescriptionWithoutEditIsLoggedAndCannotConfirm) {
  WriteText(
      "assets/ui/username.xml",
      "<ui><object name=\"window\" type=\"flywindow\" rect=\"683.384.540.300\" time=\"0.2\" stay=\"-1\"/>"
      "<object name=\"ok\" type=\"button\" id=\"1\" rect=\"10.10.100.40\"/></ui>");
  TUserNameWindow* window = Open();
  // Without an edit field, the failure is logged, the name reads as empty, and confirm cannot
  // close the dialog.
  EXPECT_EQ(window->mEdit, nullptr);
  EXPECT_EQ(window->GetEnteredName(), "");
  Press(window, 1);
  EXPECT_EQ(TopModal(), window);
  EXPECT_NE(Log().find("username: no edit field"), std::string::npos);
}

TEST_F(TUserNameWindowTest, TheGameServicesOpenTheDialogForItsCallers) {
  TGameServices services;
  SetEngineServices(&services);
  // The dialog opens through the installed game services with the caller's listener; the services
  // are cleared again straight away, before the dialog is checked.
  OpenUserNameWindow(&mListener);
  SetEngineServices(nullptr);
  TUserNameWindow* window = dynamic_cast<TUserNameWindow*>(TopModal());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->mFlyListener, &mListener);
}

}  // namespace

// The main menu's dialogs as a player meets them, from start-up on the sample data, driven only
// by SDL events through the frame loop and the window manager: two players made in the player
// dialog, the first picked, the second deleted after the question with its files; the options
// toggled and saved; the focus lost twice and regained; the help book read, and an empty book.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScreensTestKit.h"
#include "app/TFile.h"
#include "game/TMySettings.h"
#include "game/TUserInfo.h"
#include "game/screens/THelpWindow.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TMoreGamesWindow.h"
#include "game/screens/TOptionsWindow.h"
#include "game/screens/TPauseWindow.h"
#include "game/screens/TSelectUserWindow.h"
#include "game/screens/TSimpleTextSelected.h"
#include "game/screens/TUserNameWindow.h"
#include "graphics/TGameCursors.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMessageBox.h"
#include "widgets/TMyButton.h"
#include "widgets/TSimpleTextImage.h"

namespace {

class MenuDialogsFlowTest : public ScreensTest {
 protected:
  // Start-up shows the logos; a click cuts them short, and the main menu takes their place.
  TMainMenu* MainMenu() {
    for (int i = 0; i < 600; ++i) {
      const std::vector<TMyWindow*>& stack = Windows()->GetMainStack();
      TMainMenu* menu = stack.empty() ? nullptr : dynamic_cast<TMainMenu*>(stack.back());
      if (menu && !Windows()->GetRunningFader()) return menu;
      if (i == 10) ClickAt(683, 384);
      Frames(1);
    }
    return nullptr;
  }
  template <class T>
  T* Top() {
    const std::vector<TMyWindow*>& modal = Windows()->GetModalList();
    return modal.empty() ? nullptr : dynamic_cast<T*>(modal.back());
  }
  // The player dialog's create button, a name typed over the suggested one, OK.
  void CreatePlayer(TSelectUserWindow* select, const char* name) {
    Click(select->mCreateButton);
    Settle();
    TUserNameWindow* names = Top<TUserNameWindow>();
    ASSERT_NE(names, nullptr);
    PushText(name);
    Frames(2);
    Click(names->FindChildByName("ok"));
    Settle();
  }
  void ClickSliderAt(TBaseSlider* slider, float share) {
    ASSERT_NE(slider, nullptr);
    int x = 0;
    int y = 0;
    slider->GetAbsolutePosition(&x, &y);
    ClickAt(x + slider->mInset + static_cast<int>(share * static_cast<float>(slider->GetTrackLength())),
            y + slider->GetHeight() / 2);
  }
  bool UserFileExists(const std::string& name) { return std::filesystem::exists(UserFile(name)); }
  TMySettings* Settings() { return dynamic_cast<TMySettings*>(GetSettings()); }
};

TEST_F(MenuDialogsFlowTest, PlayersOptionsPauseAndHelpFromTheMainMenu) {
  Start(true);
  TMainMenu* menu = MainMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(Settings()->GetUserCount(), 0);

  // Two players through the player dialog; the second is made current and picked.
  Click(menu->mProfiles);
  Settle();
  TSelectUserWindow* select = Top<TSelectUserWindow>();
  ASSERT_NE(select, nullptr);
  CreatePlayer(select, "Ann");
  CreatePlayer(select, "Борис");
  ASSERT_EQ(Settings()->GetUserCount(), 2);
  EXPECT_EQ(Settings()->GetUserName(1), "Борис");
  EXPECT_EQ(select->mSelected, 1);
  EXPECT_EQ(select->mSlots[1]->mText, L"Борис");
  // Ann picked again; the menu makes her current when the dialog has closed.
  Click(select->mSlots[0]);
  Click(select->mOkButton);
  Settle();
  EXPECT_FALSE(IsOpen(select));
  EXPECT_EQ(Settings()->GetCurrentUserName(), "Ann");
  ASSERT_NE(menu->mNameLabel, nullptr);
  EXPECT_EQ(menu->mNameLabel->mText, L"Ann");

  // The second player deleted: the dialog asks first, then the player's files go.
  WriteFileBytes(UserFile("user2_main"), "m");
  WriteFileBytes(UserFile("user2_bonus"), "b");
  ASSERT_TRUE(UserFileExists("user2"));
  Click(menu->mProfiles);
  Settle();
  select = Top<TSelectUserWindow>();
  ASSERT_NE(select, nullptr);
  Click(select->mSlots[1]);
  Click(select->mDeleteButton);
  Settle();
  TMessageBoxOkCancelWindow* question = Top<TMessageBoxOkCancelWindow>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->mMessageLabel->mTextKey, "DeleteWarning");
  EXPECT_EQ(Settings()->GetUserCount(), 2) << "nothing is deleted before the answer";
  Click(question->FindChildById(1));
  Settle();
  ASSERT_EQ(Settings()->GetUserCount(), 1);
  EXPECT_FALSE(UserFileExists("user2"));
  EXPECT_FALSE(UserFileExists("user2_main"));
  EXPECT_FALSE(UserFileExists("user2_bonus"));
  EXPECT_TRUE(UserFileExists("user1"));
  Click(select->mOkButton);
  Settle();
  EXPECT_EQ(Settings()->GetCurrentUserName(), "Ann");

  // Options: full screen, the cursor kind and two volumes, saved by OK.
  const bool fullscreenBefore = Settings()->IsFullscreen();
  const bool customBefore = GetGameCursors()->mCustom;
  Click(menu->mOptions);
  Settle();
  TOptionsWindow* options = Top<TOptionsWindow>();
  ASSERT_NE(options, nullptr);
  Click(options->mFullscreen);
  Click(options->mCustomCursor);
  ClickSliderAt(options->mMusicSlider, 0.8f);
  ClickSliderAt(options->mSoundSlider, 0.3f);
  Click(options->mOk);
  Settle();
  EXPECT_FALSE(IsOpen(options));
  EXPECT_NE(Settings()->IsFullscreen(), fullscreenBefore);
  EXPECT_NE(GetGameCursors()->mCustom, customBefore);
  TMySettings saved;
  ASSERT_TRUE(saved.LoadSettingsFile());
  EXPECT_EQ(saved.mFullscreen, !fullscreenBefore);
  EXPECT_EQ(saved.mCustomCursor, !customBefore);
  ASSERT_EQ(saved.mUsers.size(), 1u);
  EXPECT_EQ(saved.mUsers[0].name, "Ann");
  TUserInfo profile;
  ASSERT_TRUE(profile.LoadFromFile("user:user1"));
  EXPECT_NEAR(profile.mMusicVolume, 0.8f, 0.01f);
  EXPECT_NEAR(profile.mSoundVolume, 0.3f, 0.01f);

  // The focus lost twice: one pause window over a paused menu; regained: closed, running again.
  PushFocus(false);
  PushFocus(false);
  Frames(2);
  EXPECT_EQ(WindowsWithId(TPauseWindow::kId).size(), 1u);
  EXPECT_TRUE(menu->IsPaused());
  PushFocus(true);
  Frames(2);
  EXPECT_TRUE(WindowsWithId(TPauseWindow::kId).empty());
  EXPECT_FALSE(menu->IsPaused());

  // The help book, page by page, and back one.
  Click(menu->mHelp);
  Settle();
  THelpWindow* help = Top<THelpWindow>();
  ASSERT_NE(help, nullptr);
  const int pages = static_cast<int>(help->mPages.size());
  ASSERT_GE(pages, 2);
  for (int i = 1; i < pages; ++i) Click(help->mNextButton);
  EXPECT_EQ(help->mCurrent, pages - 1);
  EXPECT_FALSE(help->mNextButton->mShown);
  Click(help->mPrevButton);
  EXPECT_EQ(help->mCurrent, pages - 2);
  Click(help->mCloseButton);
  Settle();
  EXPECT_FALSE(IsOpen(help));

  // A help book without pages opens, draws and closes.
  WriteText("assets/help.xml", "<book/>");
  Click(menu->mHelp);
  Settle();
  help = Top<THelpWindow>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->mPages.empty());
  Frames(10);
  Click(help->mCloseButton);
  Settle();
  EXPECT_FALSE(IsOpen(help));
  EXPECT_EQ(Windows()->GetMainStack().back(), menu);
}

}  // namespace

namespace {

TEST_F(MenuDialogsFlowTest, MoreGamesOpensAScreenOfTheSameName) {
  Start(true);
  TMainMenu* menu = MainMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->mMoreGames, nullptr);
  ASSERT_NE(menu->mMoreGames->mCaption, nullptr);
  const std::wstring button = menu->mMoreGames->mCaption->mText;
  EXPECT_EQ(button, L"More games");
  Click(menu->mMoreGames);
  TMoreGamesWindow* screen = nullptr;
  for (int i = 0; i < 300 && !screen; ++i) {
    Frames(1);
    const std::vector<TMyWindow*>& stack = Windows()->GetMainStack();
    if (!stack.empty() && !Windows()->GetRunningFader())
      screen = dynamic_cast<TMoreGamesWindow*>(stack.back());
  }
  ASSERT_NE(screen, nullptr);
  TSimpleTextImage* title = dynamic_cast<TSimpleTextImage*>(screen->FindChildByName("title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->mText, button);
  TSimpleTextImage* text = dynamic_cast<TSimpleTextImage*>(screen->FindChildByName("text"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->mText.find(L"pictures"), std::wstring::npos);
}

}  // namespace

// The player selection dialog on the sample description, driven by clicks through the frame
// loop: its name slots, picking, creating a player through the name dialog, the limits, and
// deleting after the question with the player's files.
#include "game/screens/TSelectUserWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScreensTestKit.h"
#include "game/TMySettings.h"
#include "game/screens/TSimpleTextSelected.h"
#include "game/screens/TUserNameWindow.h"
#include "widgets/TMessageBox.h"
#include "widgets/TMyButton.h"
#include "widgets/TSimpleTextImage.h"

namespace {

// Reads what the owner of the dialog reads once it has closed.
class Owner : public TFlyWindowListener {
 public:
  // Closes of windows other than the selection dialog are ignored by id and type. The pick is
  // applied to settings only when the dialog reports a change, so closing without one keeps the
  // current player.
  void OnFlyWindowClosed(TFlyWindow* window, int id, int result) override {
    (void)result;
    TSelectUserWindow* select = dynamic_cast<TSelectUserWindow*>(window);
    if (id != TSelectUserWindow::kId || !select) return;
    ++closed;
    if (select->mChanged) GetSettings()->SelectUser(select->mSelected);
  }
  // Counts the selection dialog's closes, so a test can check that exactly one close was handled.
  int closed = 0;
};

class SelectUserWindowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Start runs once the base setup is done, so every test begins with the harness started.
    Start();
  }
  TMySettings* Settings() { return dynamic_cast<TMySettings*>(GetSettings()); }
  // The fixture's Owner is the listener, so closing the dialog through OK updates the settings as
  // the real owner would.
  TSelectUserWindow* OpenSelect() { return Open(new TSelectUserWindow(&mOwner)); }
  std::vector<std::wstring> SlotTexts(const TSelectUserWindow* window) {
    std::vector<std::wstring> texts;
    for (TSimpleTextSelected* slot : window->mSlots) texts.push_back(slot ? slot->mText : L"<none>");
    return texts;
  }
  TUserNameWindow* NameDialog() {
    return dynamic_cast<TUserNameWindow*>(Windows()->FindWindowById(TUserNameWindow::kId));
  }
  // Types a name over the suggested one in the name dialog and confirms it.
  void EnterName(const char* utf8) {
    // Settling first lets the name dialog appear; two frames then let the pushed text reach its
    // field before OK is clicked.
    Settle();
    TUserNameWindow* names = NameDialog();
    ASSERT_NE(names, nullptr);
    PushText(utf8);
    Frames(2);
    Click(names->FindChildByName("ok"));
    Settle();
  }
  // The message box on top of the modal list, with the text key it shows.
  std::string TopMessageKey() {
    const std::vector<TMyWindow*>& modal = Windows()->GetModalList();
    // Returns an empty string when the top modal is not a message box or has no label, so
    // comparisons against a key then fail.
    TMessageBoxWindow* box = modal.empty() ? nullptr : dynamic_cast<TMessageBoxWindow*>(modal.back());
    return box && box->mMessageLabel ? box->mMessageLabel->mTextKey : std::string();
  }
  void ClickBoxButton(int id) {
    const std::vector<TMyWindow*>& modal = Windows()->GetModalList();
    ASSERT_FALSE(modal.empty());
    // Clicks the button with the given id on the topmost modal and settles so the answer is
    // handled before the test checks anything.
    Click(modal.back()->FindChildById(id));
    Settle();
  }
  bool UserFileExists(const std::string& name) { return std::filesystem::exists(UserFile(name)); }

  Owner mOwner;
};

TEST_F(SelectUserWindowTest, SlotsShowThePlayersAndTheCurrentOneIsPicked) {
  for (const char* name : {"Ann", "Борис", "Cleo"}) Settings()->AddUser(name);
  Settings()->SelectUser(1);
  TSelectUserWindow* select = OpenSelect();
  // There are always six slots whatever the number of players; slots past the last player show
  // empty text.
  ASSERT_EQ(select->mSlots.size(), 6u);
  EXPECT_EQ(SlotTexts(select), (std::vector<std::wstring>{L"Ann", L"Борис", L"Cleo", L"", L"", L""}));
  EXPECT_EQ(select->mSelected, 1);
  EXPECT_FALSE(select->mChanged);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(select->mSlots[static_cast<size_t>(i)]->mSelected, i == 1);
  const TSimpleTextSelected* picked = select->mSlots[1];
  // The picked slot draws in its selected colour, and having a player enables delete.
  EXPECT_FLOAT_EQ(picked->mColor.r, picked->mSelectedColor.r);
  ASSERT_NE(select->mDeleteButton, nullptr);
  EXPECT_FALSE(select->mDeleteButton->mDisabled);
}

// The window picks the stored current player; with none current, the first. An index outside the
// list, kept from settings.dat, marks no slot.
TEST_F(SelectUserWindowTest, TheStoredCurrentPlayerIsPicked) {
  const struct {
    int stored;
    int picked;  // the slot marked; -1: none
  } cases[] = {{2, 2}, {0, 0}, {-1, 0}, {3, -1}, {-4, -1}};
  for (const char* name : {"Ann", "Bo", "Cleo"}) Settings()->AddUser(name);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Settings()->mCurrentUser = c.stored;
    TSelectUserWindow* select = OpenSelect();
    EXPECT_EQ(select->mSelected, c.stored == -1 ? 0 : c.stored);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(select->mSlots[static_cast<size_t>(i)]->mSelected, i == c.picked);
  }
}

TEST_F(SelectUserWindowTest, WithoutPlayersNothingIsPickedAndDeleteIsOff) {
  TSelectUserWindow* select = OpenSelect();
  EXPECT_EQ(select->mSelected, -1);
  EXPECT_EQ(SlotTexts(select), std::vector<std::wstring>(6, L""));
  EXPECT_TRUE(select->mDeleteButton->mDisabled);
  // With no players, a click on an empty slot picks nothing and records no change.
  Click(select->mSlots[0]);
  EXPECT_EQ(select->mSelected, -1);
  EXPECT_FALSE(select->mChanged);
}

TEST_F(SelectUserWindowTest, ClickingANameSlotPicksItAndTheOwnerMakesItCurrent) {
  Settings()->AddUser("Ann");
  Settings()->AddUser("Bob");
  Settings()->SelectUser(0);
  TSelectUserWindow* select = OpenSelect();
  // Clicking a slot beyond the last player leaves the pick on player 0.
  Click(select->mSlots[3]);  // an empty slot
  EXPECT_EQ(select->mSelected, 0);
  Click(select->mSlots[1]);
  EXPECT_EQ(select->mSelected, 1);
  EXPECT_TRUE(select->mChanged);
  EXPECT_TRUE(select->mSlots[1]->mSelected);
  EXPECT_FALSE(select->mSlots[0]->mSelected);
  // After OK closes the dialog, the owner reads mChanged and mSelected and makes player 1 current.
  Click(select->mOkButton);
  Settle();
  EXPECT_EQ(mOwner.closed, 1);
  EXPECT_EQ(Settings()->GetCurrentUserIndex(), 1);
  EXPECT_EQ(Settings()->GetCurrentUserName(), "Bob");
}

TEST_F(SelectUserWindowTest, ASlotShowsItsOverColourOnlyWhileNotPicked) {
  Settings()->AddUser("Ann");
  Settings()->AddUser("Bob");
  Settings()->SelectUser(0);
  TSelectUserWindow* select = OpenSelect();
  TSimpleTextSelected* other = select->mSlots[1];
  TSimpleTextSelected* picked = select->mSlots[0];
  // Moves the pointer to the centre of a window and runs one frame so the hover is processed.
  auto moveTo = [&](TMyWindow* w) {
    int x = 0, y = 0;
    w->GetAbsolutePosition(&x, &y);
    PushMotion(x + w->GetWidth() / 2, y + w->GetHeight() / 2);
    Frames(1);
  };
  moveTo(other);
  EXPECT_FLOAT_EQ(other->mColor.g, other->mHoverColor.g);
  // Hovering colours an unpicked slot without setting mHovered. Moving to the picked slot restores
  // the other slot's normal colour, and the picked slot keeps its selected colour.
  EXPECT_FALSE(other->mHovered) << "a slot keeps no hover state";
  moveTo(picked);
  EXPECT_FLOAT_EQ(other->mColor.g, other->mNormalColor.g);
  EXPECT_FLOAT_EQ(picked->mColor.g, picked->mSelectedColor.g);
}

TEST_F(SelectUserWindowTest, CreateAddsAPlayerThroughTheNameDialog) {
  Settings()->AddUser("Ann");
  TSelectUserWindow* select = OpenSelect();
  Click(select->mCreateButton);
  EnterName("Ника");
  // The new player is appended at index 1, made current, picked in the dialog and shown in slot 1.
  ASSERT_EQ(Settings()->GetUserCount(), 2);
  EXPECT_EQ(Settings()->GetUserName(1), "Ника");
  EXPECT_EQ(Settings()->GetCurrentUserIndex(), 1);
  EXPECT_EQ(select->mSelected, 1);
  EXPECT_TRUE(select->mChanged);
  EXPECT_EQ(SlotTexts(select)[1], L"Ника");
  EXPECT_TRUE(select->mSlots[1]->mSelected);
  // The new player's files: the list, the profile and the progress folder.
  TMySettings reread;
  ASSERT_TRUE(reread.LoadSettingsFile());
  ASSERT_EQ(reread.mUsers.size(), 2u);
  EXPECT_EQ(reread.mUsers[1].name, "Ника");
  EXPECT_TRUE(UserFileExists("user2"));
  EXPECT_TRUE(std::filesystem::is_directory(UserFile("2")));
}

TEST_F(SelectUserWindowTest, CancelledNameDialogAddsNobody) {
  TSelectUserWindow* select = OpenSelect();
  Click(select->mCreateButton);
  Settle();
  ASSERT_NE(NameDialog(), nullptr);
  Click(NameDialog()->FindChildByName("cancel"));
  Settle();
  // Cancelling the name dialog adds no player and marks no change.
  EXPECT_EQ(Settings()->GetUserCount(), 0);
  EXPECT_FALSE(select->mChanged);
}

// The name is read from the dialog when it has closed: typing still reaches its field while it
// flies out. A name erased then is the name the player is added with, as the main menu adds it.
TEST_F(SelectUserWindowTest, TheNameTheDialogHoldsWhenItClosesIsTheNewPlayers) {
  Settings()->AddUser("Ann");
  TSelectUserWindow* select = OpenSelect();
  Click(select->mCreateButton);
  Settle();
  TUserNameWindow* names = NameDialog();
  ASSERT_NE(names, nullptr);
  PushText("Zed");
  Frames(2);
  // After the quick click the dialog is still flying out, and the three backspaces erase the three
  // typed letters, so the player is added with an empty name.
  QuickClick(names->FindChildByName("ok"));
  ASSERT_EQ(names->mState, TFlyWindow::kFlyingOut);
  for (int i = 0; i < 3; ++i) {
    PushKey(SDLK_BACKSPACE);
    Frames(1, 1);
  }
  Settle();
  ASSERT_EQ(Settings()->GetUserCount(), 2);
  EXPECT_EQ(Settings()->GetUserName(1), "");
  EXPECT_EQ(Settings()->GetCurrentUserIndex(), 1);
  EXPECT_TRUE(select->mChanged);
}

TEST_F(SelectUserWindowTest, ANameInUseInAnyLetterCaseIsRefused) {
  Settings()->AddUser("Ann");
  TSelectUserWindow* select = OpenSelect();
  Click(select->mCreateButton);
  // "aNN" matches "Ann" when letter case is ignored, so the name is refused with the
  // EnterCorrectName message and the count stays at 1.
  EnterName("aNN");
  EXPECT_EQ(Settings()->GetUserCount(), 1);
  EXPECT_EQ(TopMessageKey(), "EnterCorrectName");
  EXPECT_FALSE(select->mChanged);
}

TEST_F(SelectUserWindowTest, SixPlayersLeaveNoRoomForASeventh) {
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) Settings()->AddUser(name);
  TSelectUserWindow* select = OpenSelect();
  Click(select->mCreateButton);
  // With six players, Create shows the NoMorePlayersAvalible message instead of opening the name
  // dialog.
  EXPECT_EQ(NameDialog(), nullptr);
  EXPECT_EQ(TopMessageKey(), "NoMorePlayersAvalible");
}

TEST_F(SelectUserWindowTest, DeleteAsksFirstThenRemovesThePlayerAndTheirFiles) {
  Settings()->AddUser("Ann");
  Settings()->AddUser("Bob");
  // These extra files share the second player's user2 prefix, to check that deleting a player
  // removes them along with the profile.
  WriteFileBytes(UserFile("user2_main"), "x");
  WriteFileBytes(UserFile("user2_bonus"), "x");
  ASSERT_TRUE(UserFileExists("user2"));
  TSelectUserWindow* select = OpenSelect();
  ASSERT_EQ(select->mSelected, 1);

  Click(select->mDeleteButton);
  EXPECT_EQ(TopMessageKey(), "DeleteWarning");
  // The warning comes first; cancelling it keeps both the player and the files.
  ClickBoxButton(2);  // cancel
  EXPECT_EQ(Settings()->GetUserCount(), 2);
  EXPECT_TRUE(UserFileExists("user2"));

  Click(select->mDeleteButton);
  ClickBoxButton(1);  // OK
  ASSERT_EQ(Settings()->GetUserCount(), 1);
  EXPECT_EQ(Settings()->GetUserName(0), "Ann");
  EXPECT_FALSE(UserFileExists("user2"));
  EXPECT_FALSE(UserFileExists("user2_main"));
  EXPECT_FALSE(UserFileExists("user2_bonus"));
  EXPECT_TRUE(UserFileExists("user1"));
  // Deleting the picked player 1 of 2 moves the pick to 0, empties slot 1 and leaves user1's files
  // alone.
  EXPECT_EQ(select->mSelected, 0);
  EXPECT_TRUE(select->mChanged);
  EXPECT_EQ(SlotTexts(select)[1], L"");

  Click(select->mDeleteButton);
  ClickBoxButton(1);
  // Deleting the last player leaves nothing picked and disables delete.
  EXPECT_EQ(Settings()->GetUserCount(), 0);
  EXPECT_EQ(select->mSelected, -1);
  EXPECT_TRUE(select->mDeleteButton->mDisabled);
}

TEST_F(SelectUserWindowTest, PlayersBeyondTheSixSlotsAreNotShown) {
  // Records are pushed directly, bypassing AddUser's limit, to give eight players for six slots.
  for (int i = 0; i < 8; ++i) Settings()->mUsers.push_back(TUserRecord{i + 1, "P" + std::to_string(i)});
  Settings()->mCurrentUser = 7;
  TSelectUserWindow* select = OpenSelect();
  EXPECT_EQ(SlotTexts(select)[5], L"P5");
  // Current player 7 has no slot, so none is marked; clicking slot 5 still picks index 5.
  for (TSimpleTextSelected* slot : select->mSlots) EXPECT_FALSE(slot->mSelected);
  Click(select->mSlots[5]);
  EXPECT_EQ(select->mSelected, 5);
  Click(select->mCreateButton);
  // Eight players are already over the six-player limit, so Create opens no name dialog.
  EXPECT_EQ(NameDialog(), nullptr);
}

}  // namespace

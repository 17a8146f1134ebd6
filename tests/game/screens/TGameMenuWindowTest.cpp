// The game menu on the sample description, driven by clicks through the frame loop: the layout
// of its buttons, the results the board receives, the windows it opens over itself, and the
// tileset browsing.
#include "game/screens/TGameMenuWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ScreensTestKit.h"
#include "app/TSettings.h"
#include "game/TBoardMahjong.h"
#include "game/TStageInfo.h"
#include "game/TTileset.h"
#include "game/screens/THelpWindow.h"
#include "game/screens/TOptionsWindow.h"
#include "game/screens/TRoomWindow.h"
#include "widgets/TMyButton.h"
#include "widgets/TUIInfoHolder.h"

namespace {

// Stands in for the board: records what the menu reports when it has closed.
class Board : public TFlyWindowListener {
 public:
  void OnFlyWindowClosed(TFlyWindow* window, int id, int result) override {
    (void)window;
    closed.emplace_back(id, result);
  }
  std::vector<std::pair<int, int>> closed;
};

// The sample's game type 0 has a rule naming "Classic" and "Pastel" that allows changing.
const int kBrowsableType = 0;
const int kTypeWithoutRule = 77;

class GameMenuWindowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Start();
  }
  TGameMenuWindow* OpenMenu(int layType = kBrowsableType, const std::string& path = "ui/gamemenu.xml") {
    return Open(new TGameMenuWindow(path, &mBoard, layType));
  }
  TMyButton* Button(TGameMenuWindow* menu, const char* name) {
    return dynamic_cast<TMyButton*>(menu->FindChildByName(name));
  }
  TMyWindow* TopModal() {
    const std::vector<TMyWindow*>& modal = Windows()->GetModalList();
    return modal.empty() ? nullptr : modal.back();
  }
  static std::string CurrentTilesetName() {
    const int index = GetCurrentTilesetIndex();
    const std::vector<TTileset*>& all = GetTilesets();
    return index >= 0 && static_cast<size_t>(index) < all.size() ? all[static_cast<size_t>(index)]->name : "";
  }

  Board mBoard;
};

TEST_F(GameMenuWindowTest, ButtonsStandInAColumnEvenlySpacedInTheirBox) {
  TGameMenuWindow* menu = OpenMenu();
  const TUIBaseBox* box = menu->mUIInfoHolder->FindBox("gamemenu_box");
  ASSERT_NE(box, nullptr);
  const char* order[] = {"gamemenu_options",    "gamemenu_help",   "gamemenu_quit",
                         "gamemenu_continue",   "gamemenu_replay", "gamemenu_changedifficulty",
                         "gamemenu_selectlevel"};
  const int gap = (box->mH - 7 * 60) / 8;
  int y = box->mY + gap;
  for (const char* name : order) {
    SCOPED_TRACE(name);
    TMyButton* button = Button(menu, name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mX, box->mX + (box->mW - button->GetWidth()) / 2);
    EXPECT_EQ(button->mY, y);
    y += 60 + gap;
  }
}

TEST_F(GameMenuWindowTest, ButtonsStandInARowInAWideLowBoxAndStackInASmallOne) {
  const std::string buttons =
      "<object name='gamemenu_continue' type='button' id='4' rect='0.0.100.50'/>"
      "<object name='gamemenu_replay' type='button' id='5' rect='0.0.100.50'/>"
      "<object name='gamemenu_quit' type='button' id='3' rect='0.0.100.50'/>";
  WriteText("assets/ui/gmrow.xml",
            "<ui><object name='window' type='flywindow' rect='683.384.800.200' stay='-1'/>"
            "<object name='gamemenu_box' type='rect' rect='10.20.700.50'/>" +
                buttons + "</ui>");
  WriteText("assets/ui/gmsmall.xml",
            "<ui><object name='window' type='flywindow' rect='683.384.800.200' stay='-1'/>"
            "<object name='gamemenu_box' type='rect' rect='10.20.60.40'/>" +
                buttons + "</ui>");
  WriteText(
      "assets/ui/gmnobox.xml",
      "<ui><object name='window' type='flywindow' rect='683.384.800.200' stay='-1'/>" + buttons + "</ui>");
  struct Case {
    const char* file;
    // Positions of quit, continue, replay (layout order).
    std::vector<std::pair<int, int>> places;
  };
  // Row: gap (700 - 300) / 4 = 100; nothing fits down the box, so all stay at its top.
  // Small: no gaps; all at the box's top, shifted by (60 - 100) / 2 = -20.
  const Case cases[] = {
      {"ui/gmrow.xml", {{110, 20}, {310, 20}, {510, 20}}},
      {"ui/gmsmall.xml", {{-10, 20}, {-10, 20}, {-10, 20}}},
      {"ui/gmnobox.xml", {{0, 0}, {0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TGameMenuWindow* menu = new TGameMenuWindow(c.file, &mBoard, kBrowsableType);
    const char* names[] = {"gamemenu_quit", "gamemenu_continue", "gamemenu_replay"};
    for (size_t i = 0; i < 3; ++i) {
      TMyButton* button = Button(menu, names[i]);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(std::make_pair(button->mX, button->mY), c.places[i]) << names[i];
    }
    delete menu;
  }
}

TEST_F(GameMenuWindowTest, ContinueReplayAndSelectLevelCloseWithTheirResult) {
  for (const char* name : {"gamemenu_continue", "gamemenu_replay", "gamemenu_selectlevel"}) {
    SCOPED_TRACE(name);
    mBoard.closed.clear();
    TGameMenuWindow* menu = OpenMenu();
    TMyButton* button = Button(menu, name);
    ASSERT_NE(button, nullptr);
    const int id = button->mId;
    Click(button);
    Settle();
    EXPECT_FALSE(IsOpen(menu));
    EXPECT_EQ(mBoard.closed, (std::vector<std::pair<int, int>>{{TGameMenuWindow::kId, id}}));
  }
}

TEST_F(GameMenuWindowTest, QuitAsksFirstCancelShowsTheMenuAgainAndOkClosesWithThree) {
  TGameMenuWindow* menu = OpenMenu();
  Click(Button(menu, "gamemenu_quit"));
  EXPECT_FALSE(menu->mShown);
  Settle();
  TMyWindow* confirm = TopModal();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->mId, TGameMenuWindow::kQuitConfirmId);
  Click(confirm->FindChildById(2));  // cancel
  Settle();
  EXPECT_TRUE(menu->mShown);
  EXPECT_TRUE(IsOpen(menu));
  EXPECT_TRUE(mBoard.closed.empty());

  Click(Button(menu, "gamemenu_quit"));
  Settle();
  Click(TopModal()->FindChildById(1));  // ok
  Settle();
  EXPECT_FALSE(IsOpen(menu));
  EXPECT_EQ(mBoard.closed,
            (std::vector<std::pair<int, int>>{{TGameMenuWindow::kId, TGameMenuWindow::kQuit}}));
}

TEST_F(GameMenuWindowTest, OptionsAndHelpHideTheMenuUntilTheyClose) {
  TGameMenuWindow* menu = OpenMenu();
  Click(Button(menu, "gamemenu_options"));
  EXPECT_FALSE(menu->mShown);
  EXPECT_TRUE(IsOpen(menu)) << "a hidden menu stays in the modal list";
  Settle();
  TOptionsWindow* options = dynamic_cast<TOptionsWindow*>(TopModal());
  ASSERT_NE(options, nullptr);
  Click(options->mMenu);
  Settle();
  EXPECT_TRUE(menu->mShown);

  Click(Button(menu, "gamemenu_help"));
  EXPECT_FALSE(menu->mShown);
  Settle();
  THelpWindow* help = dynamic_cast<THelpWindow*>(TopModal());
  ASSERT_NE(help, nullptr);
  Click(help->mCloseButton);
  Settle();
  EXPECT_TRUE(menu->mShown);
  EXPECT_TRUE(mBoard.closed.empty()) << "the board hears nothing of the windows over the menu";
}

// The difficulty window opens over the menu, which stays on screen under it, and the menu is as
// it was when the window closes.
TEST_F(GameMenuWindowTest, DifficultyOpensOverTheStillVisibleMenu) {
  TGameMenuWindow* menu = OpenMenu();
  Settle();
  Click(Button(menu, "gamemenu_changedifficulty"));
  EXPECT_TRUE(menu->mShown);
  Settle();
  TFlyWindow* difficulty = dynamic_cast<TFlyWindow*>(TopModal());
  ASSERT_NE(difficulty, nullptr);
  EXPECT_EQ(difficulty->mId, 11);
  EXPECT_TRUE(menu->mShown);
  EXPECT_TRUE(IsOpen(menu));
  difficulty->Close(-2);
  Settle();
  EXPECT_TRUE(menu->mShown);
  EXPECT_TRUE(IsOpen(menu));
  EXPECT_EQ(TopModal(), menu);
  EXPECT_TRUE(mBoard.closed.empty());
}

// Browsing starts at the rule's first set, whatever set the board shows, and the set the menu
// draws becomes the board's.
TEST_F(GameMenuWindowTest, TilesetButtonsBrowseTheRulesNamesFromTheFirstWithinTheirEnds) {
  SelectTileset("Pastel");
  TGameMenuWindow* menu = OpenMenu();
  ASSERT_NE(menu->mRule, nullptr);
  ASSERT_NE(menu->mPrevButton, nullptr);
  ASSERT_NE(menu->mNextButton, nullptr);
  EXPECT_TRUE(menu->mPrevButton->mShown);
  EXPECT_TRUE(menu->mNextButton->mShown);
  EXPECT_EQ(menu->mBrowsed, 0);
  EXPECT_TRUE(menu->mPrevButton->mDisabled);
  EXPECT_FALSE(menu->mNextButton->mDisabled);
  Frames(2);
  EXPECT_EQ(CurrentTilesetName(), "Classic") << "the drawn menu leaves the board on another set";

  Click(menu->mNextButton);
  EXPECT_EQ(menu->mBrowsed, 1);
  EXPECT_TRUE(menu->mChanged);
  EXPECT_FALSE(menu->mPrevButton->mDisabled);
  EXPECT_TRUE(menu->mNextButton->mDisabled);
  Frames(2);
  EXPECT_EQ(CurrentTilesetName(), "Pastel");
  Click(menu->mPrevButton);
  EXPECT_EQ(menu->mBrowsed, 0);
  EXPECT_TRUE(menu->mPrevButton->mDisabled);
  EXPECT_FALSE(menu->mNextButton->mDisabled);
  Frames(2);
  EXPECT_EQ(CurrentTilesetName(), "Classic");
  Click(menu->mNextButton);
  Frames(2);
  // The preview shows the set large enough to tell it apart, inside the panel and clear of
  // the menu's buttons and of the tileset buttons under it.
  TTileset* shown = PeekTileset("Pastel");
  ASSERT_NE(shown, nullptr);
  const int w = shown->preview.GetWidth();
  const int h = shown->preview.GetHeight();
  EXPECT_GE(w, 150);
  EXPECT_GE(h, 100);
  EXPECT_GT(menu->mPreviewX - w / 2, 240);  // right of the button column
  EXPECT_LT(menu->mPreviewX + w / 2, menu->GetWidth());
  EXPECT_LT(menu->mPreviewY + h / 2, menu->mPrevButton->mY);
  // At the ends the steps change nothing.
  menu->StepTileset(1);
  EXPECT_EQ(menu->mBrowsed, 1);
  Click(menu->mPrevButton);
  menu->StepTileset(-1);
  EXPECT_EQ(menu->mBrowsed, 0);
  EXPECT_TRUE(IsOpen(menu));
}

// While the menu flies out with its answer the tileset buttons still browse; the buttons that
// answer or open a window over the menu do nothing, and the board gets the first answer.
TEST_F(GameMenuWindowTest, InFlightTheTilesetsBrowseAndTheFirstAnswerStands) {
  TGameMenuWindow* menu = OpenMenu();
  ASSERT_NE(menu->mNextButton, nullptr);
  TMyButton* continueButton = Button(menu, "gamemenu_continue");
  ASSERT_NE(continueButton, nullptr);
  // The menu and its buttons are gone once it has flown out.
  const int answer = continueButton->mId;
  QuickClick(continueButton);
  ASSERT_EQ(menu->mState, TFlyWindow::kFlyingOut);
  QuickClick(menu->mNextButton);
  EXPECT_EQ(menu->mBrowsed, 1);
  EXPECT_TRUE(menu->mNextButton->mDisabled);
  QuickClick(menu->mPrevButton);
  EXPECT_EQ(menu->mBrowsed, 0);
  for (const char* name : {"gamemenu_help", "gamemenu_options", "gamemenu_quit", "gamemenu_changedifficulty",
                           "gamemenu_replay"})
    QuickClick(Button(menu, name));
  EXPECT_EQ(menu->mResultCode, answer);
  EXPECT_EQ(TopModal(), menu);
  Settle();
  EXPECT_FALSE(IsOpen(menu));
  EXPECT_EQ(TopModal(), nullptr);
  EXPECT_EQ(mBoard.closed, (std::vector<std::pair<int, int>>{{TGameMenuWindow::kId, answer}}));
}

TEST_F(GameMenuWindowTest, TilesetButtonsHideWhenTheLevelCannotBrowse) {
  GetTilesetRules().push_back(TTilesetRule{90, true, false, {"Classic"}});
  GetTilesetRules().push_back(TTilesetRule{91, false, false, {"Classic", "Pastel"}});
  for (int layType : {kTypeWithoutRule, 90, 91}) {
    SCOPED_TRACE(layType);
    SelectTileset("Pastel");
    TGameMenuWindow* menu = OpenMenu(layType);
    EXPECT_FALSE(menu->mPrevButton->mShown);
    EXPECT_FALSE(menu->mNextButton->mShown);
    EXPECT_FALSE(menu->CanBrowse());
    EXPECT_EQ(CurrentTilesetName(), "Pastel") << "no preview, no change of tileset";
    menu->StepTileset(1);
    EXPECT_LE(menu->mBrowsed, 1);
    menu->Close(TGameMenuWindow::kContinue);
    Settle();
  }
  // Without a rule there is nothing to browse at all.
  TGameMenuWindow* menu = OpenMenu(kTypeWithoutRule);
  menu->StepTileset(1);
  EXPECT_EQ(menu->mBrowsed, 0);
  EXPECT_TRUE(menu->mNextButton->mDisabled);
}

// The board's menu button opens the menu through the game's screens table; the board pauses
// under it and plays on after "continue"; the focus pause under the menu does not undo that.
TEST_F(GameMenuWindowTest, BoardsMenuButtonOpensTheMenuAndContinueResumesPlay) {
  GetSettings()->AddUser("Tester");
  TRoomWindow* room = new TRoomWindow();
  Windows()->ShowWindow(room, true, 1);
  Frames(100);
  TBoardMahjong* board = PeekBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->mState, TBoardMahjong::kStatePlaying);
  ASSERT_NE(board->mMenuButton, nullptr);
  Click(board->mMenuButton);
  Settle();
  TGameMenuWindow* menu = dynamic_cast<TGameMenuWindow*>(Windows()->FindWindowById(TGameMenuWindow::kId));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->mFlyListener, board);
  EXPECT_TRUE(board->IsPaused());

  PushFocus(false);
  Frames(2);
  PushFocus(true);
  Frames(2);
  EXPECT_TRUE(board->IsPaused()) << "the menu still covers the board";

  Click(Button(menu, "gamemenu_continue"));
  Settle();
  EXPECT_FALSE(IsOpen(menu));
  EXPECT_FALSE(board->IsPaused());
  EXPECT_EQ(Windows()->GetMainStack().back(), room);
}

}  // namespace

// The more-games screen: its links, which only http and https may be, and the way back to the
// main menu.
#include "game/screens/TMoreGamesWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensTestKit.h"
#include "app/TFile.h"

namespace {

class MoreGamesWindowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Start();
  }
  void TearDown() override {
    TMoreGamesWindow::SetLinkOpener(nullptr);
    TMoreGamesWindow::SetMainMenuMaker(nullptr);
    ScreensTest::TearDown();
  }
  // A description with both link buttons and the given link texts.
  void WriteScreen(const std::string& first, const std::string& second) {
    WriteText(
        "assets/ui/moregames.xml",
        "<ui><object name='window' type='window' rect='683.384.1366.768'/>"
        "<object name='zorp' type='rect' param='" +
            first +
            "'/>"
            "<object name='zorc' type='rect' param='" +
            second +
            "'/>"
            "<object name='link1' type='button' style='dialogbutton' id='10' rect='100.100.200.60'/>"
            "<object name='link2' type='button' style='dialogbutton' id='11' rect='400.100.200.60'/>"
            "<object name='back' type='button' style='dialogbutton' id='1' rect='700.100.200.60'/></ui>");
  }
  TMoreGamesWindow* OpenScreen() {
    TMoreGamesWindow* screen = new TMoreGamesWindow();
    Windows()->ShowWindow(screen, false, 0);
    Frames(30);
    return screen;
  }
  std::string LogText() { return ReadFileBytes(UserFile("log.txt")); }

  std::vector<std::string> mOpened;
};

TEST_F(MoreGamesWindowTest, LinkButtonsOpenTheirLinksAndLeaveTheScreenOpen) {
  WriteScreen("https://example.org/one", "http://example.org/two");
  TMoreGamesWindow::SetLinkOpener([this](const std::string& link) {
    mOpened.push_back(link);
    return true;
  });
  TMoreGamesWindow* screen = OpenScreen();
  Click(screen->FindChildById(10));
  Click(screen->FindChildById(11));
  EXPECT_EQ(mOpened, (std::vector<std::string>{"https://example.org/one", "http://example.org/two"}));
  EXPECT_TRUE(IsOpen(screen));
}

// Links come from data: anything but an http or https link is refused before it reaches the
// system's opener.
TEST_F(MoreGamesWindowTest, OnlyHttpAndHttpsLinksAreOpened) {
  WriteScreen("file:///bin/sh", "https://example.org/a b");
  TMoreGamesWindow* screen = OpenScreen();
  Click(screen->FindChildById(10));
  Click(screen->FindChildById(11));
  const std::string log = LogText();
  EXPECT_NE(log.find("refused to open link file:///bin/sh"), std::string::npos) << log;
  EXPECT_NE(log.find("refused to open link https://example.org/a b"), std::string::npos) << log;
  EXPECT_TRUE(IsOpen(screen));
}

// A link box whose text is empty hands the empty text to the platform like any other, which
// refuses it and says so; only a missing box leaves its button without effect.
TEST_F(MoreGamesWindowTest, AnEmptyLinkTextIsRefusedByThePlatform) {
  WriteScreen("", "https://example.org/two");
  TMoreGamesWindow* screen = OpenScreen();
  ASSERT_EQ(LogText().find("refused to open link"), std::string::npos);
  Click(screen->FindChildById(10));
  EXPECT_NE(LogText().find("refused to open link"), std::string::npos) << LogText();
  EXPECT_TRUE(IsOpen(screen));
}

TEST_F(MoreGamesWindowTest, MissingLinkBoxesLeaveTheLinkButtonsWithoutEffect) {
  WriteText("assets/ui/moregames.xml",
            "<ui><object name='window' type='window' rect='683.384.1366.768'/>"
            "<object name='link1' type='button' style='dialogbutton' id='10' rect='100.100.200.60'/></ui>");
  TMoreGamesWindow::SetLinkOpener([this](const std::string& link) {
    mOpened.push_back(link);
    return true;
  });
  TMoreGamesWindow* screen = OpenScreen();
  EXPECT_EQ(screen->mLinks, (std::vector<std::string>{"", ""}));
  EXPECT_NE(LogText().find("more games window: no box zorp"), std::string::npos);
  Click(screen->FindChildById(10));
  EXPECT_TRUE(mOpened.empty());
}

TEST_F(MoreGamesWindowTest, BackButtonReplacesTheScreenByANewMainMenu) {
  TMyWindow* menu = nullptr;
  TMoreGamesWindow::SetMainMenuMaker([&menu] {
    menu = new TMyWindow();
    menu->SetRect(0, 0, 1366, 768);
    menu->mId = 5;
    return menu;
  });
  TMoreGamesWindow* screen = OpenScreen();  // the sample screen: only the way back
  Click(screen->FindChildByName("back"));
  ASSERT_NE(menu, nullptr);
  Frames(90);  // the screen fader covers, switches and uncovers
  EXPECT_EQ(Windows()->GetMainStack(), std::vector<TMyWindow*>{menu});
  EXPECT_FALSE(IsOpen(screen));
}

}  // namespace

/*
 * Checks that start-up reads the shared UI descriptions from copies of the shipped asset files,
 * finding button and text styles and a tutorial box with its text key and arrow.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/screens/GameServices.h"
#include "support/TestFolders.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIStyle.h"
#include "widgets/TUIWindowBoxes.h"

namespace {

class GameServicesUITest : public TestFolders {
 protected:
  void TearDown() override {
    // InterfaceUIInfo is global and outlives each test, so it is emptied for the next one.
    InterfaceUIInfo.Clear();
    TestFolders::TearDown();
  }
  void UseAsset(const std::string& relative) {
    const char* source = std::getenv("VENDIRA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string bytes = ReadFileBytes(std::string(source) + "/assets/" + relative);
    // An empty read means a wrong path or a missing asset; copying it would load nothing.
    ASSERT_FALSE(bytes.empty()) << relative;
    WriteText("assets/" + relative, bytes);
  }
};

TEST_F(GameServicesUITest, StartUpLoadsTheSharedDescriptions) {
  UseAsset("ui/interface.xml");
  UseAsset("buy.xml");
  TGameServices services;
  services.LoadInterfaceDescriptions();
  EXPECT_NE(dynamic_cast<TUIButtonStyle*>(InterfaceUIInfo.FindStyle("dialogbutton")), nullptr);
  EXPECT_NE(dynamic_cast<TUITextStyle*>(InterfaceUIInfo.FindStyle("dialogtext")), nullptr);
  TUITutorial* tip = dynamic_cast<TUITutorial*>(InterfaceUIInfo.FindBox("TipWelcome"));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->mText1, "tip_welcome");
  EXPECT_EQ(tip->mArrows.size(), 1u);
  // No file the descriptions refer to may be missing from the copied assets.
  EXPECT_EQ(ReadText(UserFolder() + "/log.txt").find("File not found"), std::string::npos);
}

}  // namespace

// Runs the UI description fuzz entry point on the description fixtures and the game's own
// description files, and on damaged copies of them: cut at many lengths, with single bits
// flipped, and with runs of bytes overwritten. Every run must end without a crash, a sanitizer
// report or a hang.
#include <gtest/gtest.h>

#include "support/FuzzVariants.h"

#include <algorithm>
#include <string>
#include <vector>

#include "UITestKit.h"
#include "fuzz/UIFuzzEntries.h"
#include "support/HostileNumbers.h"

namespace {

class UIFuzzReplay : public UITest {
 protected:
  void Replay(const std::string& sample, int count) {
    ASSERT_FALSE(sample.empty());
    for (const std::string& bytes : FuzzVariants(sample, count, 2024))
      FuzzUIDescriptionFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
};

TEST_F(UIFuzzReplay, DescriptionFixtures) {
  for (const char* name : {"kinds.xml", "common.xml", "values.xml", "styles.xml", "classic.xml", "fly.xml"})
    Replay(SourceFile(std::string("tests/fixtures/ui/") + name), 24);
  FuzzUIDescriptionFile(nullptr, 0);
  // The windows were really built and flown: their sounds were played.
  EXPECT_NE(std::find(mSounds.begin(), mSounds.end(), "flyaway"), mSounds.end());
}

TEST_F(UIFuzzReplay, GameDescriptionFiles) {
  UseAsset("textures/gui/dialog.png");
  UseAsset("textures/gui/button.png");
  for (const char* name : {"ui/interface.xml", "ui/mbok.xml", "ui/mbokcancel.xml", "buy.xml"})
    Replay(SourceFile(std::string("assets/") + name), 24);
}

// Every float key of the fixtures and of the game's own descriptions, and of one description of
// every box type carrying every float key, holding not-a-number, an infinity or a number past the
// float range: read, built, shown, flown, drawn and pointed at all over.
TEST_F(UIFuzzReplay, EveryFloatKeyWithNoNumberOrAnInfinity) {
  UseAsset("textures/gui/dialog.png");
  UseAsset("textures/gui/button.png");
  std::vector<std::string> texts;
  for (const char* name : {"common.xml", "values.xml", "styles.xml", "classic.xml", "fly.xml"})
    texts.push_back(SourceFile(std::string("tests/fixtures/ui/") + name));
  for (const char* name :
       {"ui/interface.xml", "ui/mbok.xml", "ui/mbokcancel.xml", "ui/gamemenu.xml", "ui/help.xml",
        "ui/levelcomplete.xml", "ui/mainmenu.xml", "ui/map.xml", "ui/moregames.xml", "ui/options.xml",
        "ui/pause.xml", "ui/quitgame.xml", "ui/selectdifficultymode.xml", "ui/selectuser.xml",
        "ui/tutorial.xml", "ui/username.xml"})
    texts.push_back(SourceFile(std::string("assets/") + name));
  std::string everyKey;
  for (const std::string& key : hostile::FloatKeys()) everyKey += " " + key + "='1'";
  std::string everyType = "<ui>";
  for (const char* type : {"image", "button", "hintbox", "backbox", "taskbox", "listbox", "toolholder",
                           "regenerbutton2", "text", "imagetext", "tutorialwindow", "tutorial", "window",
                           "flywindow", "slider", "edit", "rect", "regenervideobutton2", "lockinterfbtn"})
    everyType += std::string("<object name='") + type + "' type='" + type + "' image='gui/button' text='t'" +
                 everyKey + "/><style name='" + type + "style'" + everyKey + "/>";
  texts.push_back(everyType + "</ui>");
  for (const std::string& text : texts) {
    ASSERT_FALSE(text.empty());
    for (const std::string& number : hostile::Numbers()) {
      SCOPED_TRACE(text.substr(0, 120) + " with " + number);
      const std::string bytes = hostile::WithNumber(text, number);
      EXPECT_NE(bytes, text);
      FuzzUIDescriptionFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      // The pointer over every part of a window built from it.
      InterfaceUIInfo.LoadFile("uifuzz.xml");
      TClassicWindow window("uifuzz.xml", true);
      window.Show();
      window.Update(0.25f);
      window.Draw();
      bool hit = false;
      int x = 0, y = 0;
      for (int py = 0; py < 768; py += 24)
        for (int px = 0; px < 1366; px += 24) window.FindWindowAt(px, py, &hit, &x, &y);
      InterfaceUIInfo.Clear();
    }
  }
}

}  // namespace

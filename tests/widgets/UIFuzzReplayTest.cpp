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

}  // namespace

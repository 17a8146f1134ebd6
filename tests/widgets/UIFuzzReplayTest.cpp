// Runs the UI description fuzz entry point on the description fixtures and the game's own
// description files, and on damaged copies of them: cut at many lengths, with single bits
// flipped, and with runs of bytes overwritten. Every run must end without a crash, a sanitizer
// report or a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UITestKit.h"
#include "fuzz/UIFuzzEntries.h"

namespace {

// The sample itself and a fixed set of damaged copies of it (the same on every run).
std::vector<std::string> Variants(const std::string& sample, int count) {
  std::vector<std::string> out{sample};
  if (sample.empty()) return out;
  uint32_t state = 2024;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int i = 1; i <= count; ++i) out.push_back(sample.substr(0, sample.size() * i / (count + 1)));
  for (int i = 0; i < count; ++i) {
    std::string flipped = sample;
    size_t at = next() % flipped.size();
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << (next() % 8)));
    out.push_back(flipped);
  }
  for (int i = 0; i < count / 2; ++i) {
    std::string smashed = sample;
    size_t at = next() % smashed.size();
    size_t run = 1 + next() % 16;
    for (size_t k = at; k < smashed.size() && k < at + run; ++k) smashed[k] = static_cast<char>(next());
    out.push_back(smashed);
  }
  return out;
}

class UIFuzzReplay : public UITest {
 protected:
  void Replay(const std::string& sample, int count) {
    ASSERT_FALSE(sample.empty());
    for (const std::string& bytes : Variants(sample, count))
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

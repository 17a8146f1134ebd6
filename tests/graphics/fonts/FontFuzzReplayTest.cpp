// Runs the font descriptor fuzz entry point on the game's descriptors and the every-command
// fixture, and on damaged copies of them: cut at many lengths, with single bits flipped, and
// with runs of bytes overwritten. Every run must end without a crash, a sanitizer report or a
// hang.
#include <gtest/gtest.h>

#include "support/FuzzVariants.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FontFuzzEntries.h"
#include "graphics/fonts/FontData.h"
#include "support/GraphicsTest.h"

namespace {

std::string SourceFile(const std::string& relative) {
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  return source ? ReadFileBytes(std::string(source) + "/" + relative) : std::string();
}

class FontFuzzReplayTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    const char* source = std::getenv("VENDIRA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::copy(std::filesystem::path(source) / "assets" / "fonts", mWork / "assets" / "fonts",
                          std::filesystem::copy_options::recursive);
    WriteSolidImage("fonts/atlas.png", 64, 32, TestRgba{255, 255, 255, 255});
  }

  void Replay(const std::string& relative, int count) {
    const std::string sample = SourceFile(relative);
    ASSERT_FALSE(sample.empty()) << relative;
    for (const std::string& bytes : FuzzVariants(sample, count, 4321))
      FuzzFontDescriptor(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
};

}  // namespace

TEST_F(FontFuzzReplayTest, EveryCommandFixture) {
  WriteText("assets/fonts/seed.txt", SourceFile("tests/fixtures/fonts/every-command.txt"));
  ImageFont font("fonts/seed.txt");
  ASSERT_TRUE(font.GetData()->mLoaded);  // the seed itself is a good descriptor
  EXPECT_EQ(font.GetActiveLayers().size(), 2u);
  Replay("tests/fixtures/fonts/every-command.txt", 48);
  FuzzFontDescriptor(nullptr, 0);
}

TEST_F(FontFuzzReplayTest, AbsurdMetricsFixture) { Replay("tests/fixtures/fonts/huge-metrics.txt", 12); }

TEST_F(FontFuzzReplayTest, GameDescriptors) {
  for (const char* name : {"sans16", "sans20", "sansbold18", "sansbold32"})
    Replay(std::string("assets/fonts/") + name + ".txt", 6);
}

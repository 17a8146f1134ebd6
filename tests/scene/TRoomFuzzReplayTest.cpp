// Runs the room description fuzz entry point on the shipped main-menu room, the room corpus and
// damaged copies of them: cut at many lengths, with single bits flipped, and with runs of bytes
// overwritten. Every run must end without a crash, a sanitizer report or a hang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/SceneFuzzEntries.h"
#include "support/FuzzVariants.h"
#include "support/GraphicsTest.h"

namespace {

class TRoomFuzzReplay : public GraphicsTest {
 protected:
  std::string Source(const std::string& relative) {
    const char* root = std::getenv("VENDIRA_SOURCE_DIR");
    return root ? ReadFileBytes(std::string(root) + "/" + relative) : std::string();
  }
  void Replay(const std::string& sample, int count) {
    ASSERT_FALSE(sample.empty());
    for (const std::string& bytes : FuzzVariants(sample, count, 2025))
      FuzzRoomDescription(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
};

TEST_F(TRoomFuzzReplay, ShippedRoomAndCorpus) {
  ASSERT_TRUE(CopySampleAssets());
  Replay(Source("assets/mainmenu.xml"), 16);
  Replay(Source("tests/fuzz/corpus/room/everything.xml"), 24);
  // Pockets opened from pockets seven deep, and a room of several hundred objects with a chain
  // of them nested as deep as a room allows.
  Replay(Source("tests/fuzz/corpus/room/pockets_in_pockets.xml"), 8);
  Replay(Source("tests/fuzz/corpus/room/large.xml"), 8);
  FuzzRoomDescription(nullptr, 0);
}

}  // namespace

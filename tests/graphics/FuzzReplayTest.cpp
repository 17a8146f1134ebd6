// Runs the graphics fuzz entry points on the sample files and on damaged copies of them:
// cut at many lengths, with single bits flipped, and with runs of bytes overwritten. Every
// run must end without a crash, a sanitizer report or a hang.
#include <gtest/gtest.h>

#include "support/FuzzVariants.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/GraphicsFuzzEntries.h"
#include "support/GraphicsTest.h"
#include "support/HostileNumbers.h"
#include "support/IndexedImages.h"
#include "support/TestFolders.h"

namespace {

std::string SourceFile(const std::string& relative) {
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  return source ? ReadFileBytes(std::string(source) + "/" + relative) : std::string();
}

void Replay(const std::string& sample, int count, const std::function<void(const uint8_t*, size_t)>& entry) {
  ASSERT_FALSE(sample.empty());
  for (const std::string& bytes : FuzzVariants(sample, count, 12345))
    entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class FuzzReplayTest : public TestFolders {};

}  // namespace

TEST_F(FuzzReplayTest, TrajectoryFile) {
  Replay(SourceFile("assets/trajectories.dat"), 64, FuzzTrajectoryFile);
  FuzzTrajectoryFile(nullptr, 0);
}

TEST_F(FuzzReplayTest, VideoFiles) {
  for (const char* name : {"moving420.ogv", "moving444.ogv", "redblue.ogv", "splitalpha.ogv", "cropped.ogv"})
    Replay(SourceFile(std::string("tests/fixtures/video/") + name), 24, FuzzVideoFile);
  Replay(SourceFile("tests/fixtures/video/audioonly.ogg"), 4, FuzzVideoFile);
  FuzzVideoFile(nullptr, 0);
}

TEST_F(FuzzReplayTest, ParticleDescriptions) {
  for (const char* name : {"sparkle.ini", "smoke.ini", "burst.ini"})
    Replay(SourceFile(std::string("assets/textures/fx/particles/") + name), 48, FuzzParticleIni);
  const std::string hostile =
      "[Default]\r\nnEmission=2147483647\r\nfParticleLifeMin=1e30\r\nSrcAreaType=2\r\n"
      "SrcAreaSizeX=1e-30\r\nSrcAreaSizeY=1e30\r\nTextureRect0=0,0,99999999999,1\r\n";
  FuzzParticleIni(reinterpret_cast<const uint8_t*>(hostile.data()), hostile.size());
  FuzzParticleIni(nullptr, 0);
}

TEST_F(FuzzReplayTest, SpriteDescriptions) {
  Replay(SourceFile("assets/textures/anim/starburst.ini"), 48, FuzzSpriteIni);
  const std::string hostile =
      "[Main]\r\nFrames=1,2,3\r\nUseDeltaAngle=0\r\nFrameDelays=99999999999999\r\nScales=,,,\r\n"
      "StartColor=FFFFFFFFFFFFFFFFFFFF\r\nSprite=Main\r\n";
  FuzzSpriteIni(reinterpret_cast<const uint8_t*>(hostile.data()), hostile.size());
  FuzzSpriteIni(nullptr, 0);
}

// The shipped particle and sprite descriptions with every float key holding not-a-number, an
// infinity or a number past the float range: read, fired and stepped.
TEST_F(FuzzReplayTest, DescriptionsWithNoNumberOrAnInfinity) {
  for (const std::string& number : hostile::Numbers()) {
    SCOPED_TRACE(number);
    for (const char* name : {"fx/particles/sparkle.ini", "fx/particles/smoke.ini", "fx/particles/burst.ini",
                             "anim/starburst.ini"}) {
      const std::string text =
          hostile::WithNumberIni(SourceFile(std::string("assets/textures/") + name), number);
      ASSERT_NE(text.find("=" + number + "\r\n"), std::string::npos) << name;
      FuzzParticleIni(reinterpret_cast<const uint8_t*>(text.data()), text.size());
      FuzzSpriteIni(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
  }
}

namespace {

class ImageFuzzReplayTest : public GraphicsTest {};

}  // namespace

// Pictures in the indexed formats and an XPM, from the test's own bytes, damaged: each is read as
// the game reads a level picture and an ordinary one, under a TGA's name and another.
TEST_F(ImageFuzzReplayTest, PictureFiles) {
  const std::vector<PngColor> palette = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
  std::vector<uint8_t> indices(10 * 8);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 3);
  const std::string xpm =
      "/* XPM */\nstatic char *x[] = {\n\"4 2 2 1\",\n\"a c #ff0000\",\n\"b c "
      "#0000ff\",\n\"abab\",\n\"baba\"};\n";
  for (const std::string& sample : std::vector<std::string>{
           GifBytes(10, 8, palette, indices), TgaBytes(10, 8, palette, indices),
           PgmBytes(10, 8, std::string(80, '\x02')), PalettedPngBytes(10, 8, palette, {}, indices), xpm})
    Replay(sample, 24, FuzzImageFile);
  FuzzImageFile(nullptr, 0);
}

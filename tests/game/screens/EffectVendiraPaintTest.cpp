/*
 * Tests an effect that reads a mosaic description (an image list, an origin, gaps, and lines of
 * digits), puts one cell per digit on a grid stepped by the first image's size plus the gaps, and
 * fades cells in forwards, backwards or shuffled, pausing between paintings. Each test writes
 * solid images and an XML file, loads it through Load, and then checks cell places, the state, or
 * pixels of the target after Draw. The generator is seeded in SetUp, so shuffled orders repeat
 * from run to run.
 */
#include "game/screens/EffectVendiraPaint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/Random.h"
#include "app/XmlHelpers.h"
#include "graphics/TTexture.h"
#include "support/FuzzVariants.h"
#include "support/GraphicsTest.h"

namespace {

const TestRgba kRed{255, 0, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};
const TestRgba kBlack{0, 0, 0, 255};

class EffectVendiraPaintTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // The 4-pixel red image is image 1 and sets the grid step; the 2-pixel blue image is image 2,
    // so a probe's colour tells which digit drew there.
    WriteSolidImage("textures/menu/a.png", 4, 4, kRed);
    WriteSolidImage("textures/menu/b.png", 2, 2, kBlue);
    SeedRand(1);
  }
  void TearDown() override {
    // The effect is destroyed first, while the base fixture's graphics are still up.
    mEffect.reset();
    GraphicsTest::TearDown();
  }

  // Loads a mosaic whose root carries the attributes and whose lines are given.
  EffectVendiraPaint& Load(const std::string& attributes, const std::vector<std::string>& lines) {
    std::string xml = "<mosaic " + attributes + ">";
    for (const std::string& line : lines) xml += "<line line=\"" + line + "\"/>";
    xml += "</mosaic>";
    WriteText("assets/mosaic.xml", xml);
    mEffect = std::make_unique<EffectVendiraPaint>();
    TiXmlElement* root = LoadXmlDocument("mosaic.xml");
    EXPECT_NE(root, nullptr);
    // On a failed parse the expectation fails, but the freshly made effect is still returned, so
    // callers keep a valid reference.
    if (root) mEffect->Load(root);
    // The document is released as soon as Load returns, so later checks see only what the effect
    // took from it.
    ReleaseXmlDocument();
    return *mEffect;
  }

  void Draw() {
    // Clearing to opaque black means a kBlack probe shows that no cell covered that pixel.
    mTarget->Clear(0, 0, 0, 255);
    mEffect->Draw(1.0f);
  }

  std::unique_ptr<EffectVendiraPaint> mEffect;
};

// With a 4-pixel image, a column steps 4 + 1 = 5 across and a line steps 4 + 3 = 7 down from (10,
// 20).
const char kTwoImages[] =
    "images=\"textures/menu/a;textures/menu/b\" x=\"10\" y=\"20\" spacex=\"1\" spacey=\"3\"";

TEST_F(EffectVendiraPaintTest, CellsSitOnTheFirstImagesGridWithGapsKept) {
  EffectVendiraPaint& e = Load(kTwoImages, {"1020", "x2", "", "2"});
  ASSERT_EQ(e.mLines.size(), 4u);
  ASSERT_EQ(e.mLines[0].size(), 2u);
  // Column 2 after two steps of 4 + 1; the second image steps by the first image's size.
  EXPECT_FLOAT_EQ(e.mLines[0][0].GetX(), 10.0f);
  EXPECT_FLOAT_EQ(e.mLines[0][0].GetY(), 20.0f);
  EXPECT_FLOAT_EQ(e.mLines[0][1].GetX(), 20.0f);
  EXPECT_EQ(e.mLines[0][1].GetTexture(), e.mLines[1][0].GetTexture());
  ASSERT_EQ(e.mLines[1].size(), 1u);
  EXPECT_FLOAT_EQ(e.mLines[1][0].GetX(), 15.0f);
  EXPECT_FLOAT_EQ(e.mLines[1][0].GetY(), 27.0f);
  EXPECT_TRUE(e.mLines[2].empty());
  EXPECT_FLOAT_EQ(e.mLines[3][0].GetY(), 41.0f);
  EXPECT_EQ(e.GetCellCount(), 4);
  EXPECT_EQ(e.mState, EffectVendiraPaint::kIdle);
}

TEST_F(EffectVendiraPaintTest, GapsLinesAndCellsOfTheDescriptionAreTakenWhole) {
  // The fixture is read from the source tree, so the test needs this variable set.
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WriteText("assets/mosaic.xml",
            ReadFileBytes(std::string(source) + "/tests/fixtures/mosaic/wide-space.xml"));
  mEffect = std::make_unique<EffectVendiraPaint>();
  TiXmlElement* root = LoadXmlDocument("mosaic.xml");
  ASSERT_NE(root, nullptr);
  mEffect->Load(root);
  ReleaseXmlDocument();
  // The gaps as written; the offsets summed past 32 bits.
  EXPECT_EQ(mEffect->mSpaceX, 2147483647);
  EXPECT_EQ(mEffect->mSpaceY, -2147483647 - 1);
  ASSERT_EQ(mEffect->mLines.size(), 3u);
  // One step across is 4 + 2147483647 = 2147483651, more than int32 holds; down it is 4 -
  // 2147483648 = -2147483644.
  EXPECT_FLOAT_EQ(mEffect->mLines[0][1].GetX(), static_cast<float>(88.0 + 2147483651.0));
  EXPECT_FLOAT_EQ(mEffect->mLines[1][0].GetY(), static_cast<float>(224.0 - 2147483644.0));
  ASSERT_EQ(mEffect->mLines[2].size(), 2u);
  EXPECT_FLOAT_EQ(mEffect->mLines[2][1].GetX(), static_cast<float>(88.0 + 3 * 2147483651.0));
  EXPECT_FLOAT_EQ(mEffect->mLines[2][1].GetY(), static_cast<float>(224.0 - 2 * 2147483644.0));
  mEffect->Restart(EffectVendiraPaint::kForwards);
  mEffect->Update(1.0f);
  Draw();

  // 300 lines of 300 cells, each ending in a digit that names no image: every line and cell is
  // kept, and the file is logged in one line, not one per line or cell.
  auto mosaicLogLines = [this] {
    const std::string log = ReadText(UserFolder() + "/log.txt");
    int count = 0;
    // Counts every occurrence of "mosaic" in the log, so a message per cell would raise the count
    // by thousands.
    for (size_t at = log.find("mosaic"); at != std::string::npos; at = log.find("mosaic", at + 1)) ++count;
    return count;
  };
  const int before = mosaicLogLines();
  // Each line is 299 '1's and a '9'; with two images, '9' names none, so 300 cells stay empty, yet
  // all 300 * 299 counted cells are kept.
  EffectVendiraPaint& big = Load(kTwoImages, std::vector<std::string>(300, std::string(299, '1') + "9"));
  EXPECT_EQ(big.mLines.size(), 300u);
  EXPECT_EQ(big.GetCellCount(), 300 * 299);
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("mosaic: 300 cells name no image and stay empty"),
            std::string::npos);
  EXPECT_EQ(mosaicLogLines() - before, 1);
  // Nothing is logged for a mosaic whose every digit names an image, however large.
  const int beforeWhole = mosaicLogLines();
  EXPECT_EQ(Load(kTwoImages, std::vector<std::string>(256, std::string(300, '1'))).GetCellCount(), 256 * 300);
  EXPECT_EQ(mosaicLogLines() - beforeWhole, 0);
}

// What the player sees of mosaics past 256 lines or cells, or with gaps of any size: each cell
// stands where the sums of the description place it (the 4-pixel first image sets the step).
TEST_F(EffectVendiraPaintTest, EveryLineAndCellIsPlacedWhereItsGapsPutIt) {
  struct Probe {
    int x, y;
    TestRgba colour;
  };
  struct Case {
    const char* what;
    std::string attributes;
    std::vector<std::string> lines;
    std::vector<Probe> probes;
  };
  const std::string images = "images=\"textures/menu/a;textures/menu/b\" ";
  // With spacey left at 0, the 300th line starts at -1180 + 299 * 4 = 16 and covers 16 to 19, so y
  // 17 is red and y 21 is black. A gap of 1996 gives steps of 2000 (-2000, 0, 2000); -1504 gives
  // -1500 (3000, 1500, 0). Past int32, the '2' lands at -2147483648 + 2147483651 = 3, and its
  // 2-pixel image covers 3 and 4.
  const Case cases[] = {
      {"the 300th line",
       images + "x=\"10\" y=\"-1180\"",
       std::vector<std::string>(300, "1"),
       {{11, 17, kRed}, {11, 21, kBlack}}},
      {"the 300th cell of a line",
       images + "x=\"-1180\" y=\"20\"",
       {std::string(300, '1')},
       {{17, 21, kRed}, {21, 21, kBlack}}},
      {"a gap of 1996 across",
       images + "x=\"-2000\" y=\"20\" spacex=\"1996\"",
       {"111"},
       {{1, 21, kRed}, {57, 21, kBlack}}},
      {"a gap of -1504 down",
       images + "x=\"10\" y=\"3000\" spacey=\"-1504\"",
       {"1", "1", "1"},
       {{11, 1, kRed}, {11, 41, kBlack}}},
      {"a step across past int32",
       images + "x=\"-2147483648\" y=\"20\" spacex=\"2147483647\"",
       {"12"},
       {{4, 21, kBlue}, {7, 21, kBlack}}},
      {"a step down past int32",
       images + "x=\"10\" y=\"-2147483648\" spacey=\"2147483647\"",
       {"1", "2"},
       {{11, 4, kBlue}, {11, 7, kBlack}}},
  };
  for (const Case& c : cases) {
    Load(c.attributes, c.lines);
    Draw();
    for (const Probe& probe : c.probes)
      EXPECT_EQ(Pixel(probe.x, probe.y), probe.colour) << c.what << " at " << probe.x << "," << probe.y;
  }
}

// A mosaic reaching far past the target hands the renderer only the cells the target shows.
TEST_F(EffectVendiraPaintTest, CellsOutsideTheTargetAreNotDrawn) {
  // 300 cells of 4 pixels from -600 span -600 to 600, far wider than the target on both axes.
  EffectVendiraPaint& e = Load("images=\"textures/menu/a;textures/menu/b\" x=\"-600\" y=\"-600\"",
                               std::vector<std::string>(300, std::string(300, '1')));
  ASSERT_EQ(e.GetCellCount(), 90000);
  ResetLastCopy();
  Draw();
  // The 64 x 64 target holds 16 x 16 cells (a few more lie within the renderer's rounding margin).
  EXPECT_LE(GetLastCopy().copies, 18 * 18);
  EXPECT_GE(GetLastCopy().copies, 16 * 16);
  for (int at = 0; at < 64; at += 9) {
    EXPECT_EQ(Pixel(at, at), kRed) << at;
    EXPECT_EQ(Pixel(63 - at, at), kRed) << at;
  }
}

// Passes when loading, restarting, updating and drawing each of 16 damaged variants of every
// sample runs to its end.
TEST_F(EffectVendiraPaintTest, DamagedDescriptionsLoadPaintAndDraw) {
  // The game's two mosaics and the bounded fixture, cut, bit-flipped and overwritten.
  ASSERT_TRUE(CopySampleAssets());
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WriteSolidImage("textures/menu/a.png", 4, 4, kRed);
  WriteSolidImage("textures/menu/b.png", 2, 2, kBlue);
  for (const char* file :
       {"assets/mainleft.xml", "assets/mainright.xml", "tests/fixtures/mosaic/wide-space.xml"}) {
    const std::string sample = ReadFileBytes(std::string(source) + "/" + file);
    ASSERT_FALSE(sample.empty()) << file;
    for (const std::string& bytes : FuzzVariants(sample, 16)) {
      WriteText("assets/mosaic.xml", bytes);
      EffectVendiraPaint effect;
      if (TiXmlElement* root = LoadXmlDocument("mosaic.xml")) effect.Load(root);
      ReleaseXmlDocument();
      effect.Restart(EffectVendiraPaint::kShuffled);
      effect.Update(0.5f);
      effect.Draw(1.0f);
    }
  }
}

TEST_F(EffectVendiraPaintTest, DigitPastTheImageListIsSkippedButKeepsItsColumn) {
  // The '9' draws nothing but still takes column 1, so the later '1' and '2' stand at 10 + 2 * 5 =
  // 20 and 10 + 3 * 5 = 25.
  EffectVendiraPaint& e = Load(kTwoImages, {"1912"});
  ASSERT_EQ(e.mLines[0].size(), 3u);
  EXPECT_FLOAT_EQ(e.mLines[0][1].GetX(), 20.0f);
  EXPECT_FLOAT_EQ(e.mLines[0][2].GetX(), 25.0f);
}

TEST_F(EffectVendiraPaintTest, MissingImagesOrAttributesGiveAnEmptyMosaicWithDefaults) {
  EffectVendiraPaint& e = Load("", {"1111"});
  EXPECT_EQ(e.GetCellCount(), 0);
  // With no attributes, the default times apply; with no images, no cell is made, and an empty
  // mosaic counts as fully shown.
  EXPECT_FLOAT_EQ(e.mCellAppearTime, 0.1f);
  EXPECT_FLOAT_EQ(e.mCellDelayTime, 0.1f);
  EXPECT_FLOAT_EQ(e.mPictureDelayTime, 2.0f);
  EXPECT_TRUE(e.AllCellsShown());
}

TEST_F(EffectVendiraPaintTest, BeforeTheFirstRestartEveryCellShowsAndUpdateDoesNothing) {
  EffectVendiraPaint& e = Load(kTwoImages, {"11"});
  // Update before any Restart leaves both cells, at x 10 and x 15, fully drawn.
  e.Update(5.0f);
  Draw();
  EXPECT_EQ(Pixel(11, 21), kRed);
  EXPECT_EQ(Pixel(16, 21), kRed);
}

TEST_F(EffectVendiraPaintTest, BackwardsPaintingStartsWithTheLastCellOfTheLastLine) {
  EffectVendiraPaint& e =
      Load(kTwoImages + std::string(" celldelaytime=\"1\" cellappeartime=\"0.5\""), {"11", "1"});
  // Backwards, the cell at (10, 27) starts at 0 s, (15, 20) at 1 s and (10, 20) at 2 s, each
  // taking 0.5 s to appear.
  e.Restart(EffectVendiraPaint::kBackwards);
  Draw();
  EXPECT_EQ(Pixel(11, 21), kBlack);
  EXPECT_EQ(Pixel(11, 28), kBlack);
  e.Update(0.6f);
  Draw();
  // Only the bottom cell has faded in.
  EXPECT_EQ(Pixel(11, 28), kRed);
  EXPECT_EQ(Pixel(16, 21), kBlack);
  EXPECT_EQ(Pixel(11, 21), kBlack);
  // Ten more steps bring the time to 1.6 s: the middle cell started at 1 s and is in, and the
  // first cell waits until 2 s.
  for (int i = 0; i < 10; ++i) e.Update(0.1f);
  Draw();
  EXPECT_EQ(Pixel(16, 21), kRed);
  EXPECT_EQ(Pixel(11, 21), kBlack);
}

TEST_F(EffectVendiraPaintTest, TwentyCellsAreCompleteAfterTwoSecondsThenWaitAndRepaint) {
  EffectVendiraPaint& e =
      Load(kTwoImages + std::string(" picturedelaytime=\"-1\""), {"11111", "11111", "11111", "11111"});
  ASSERT_EQ(e.GetCellCount(), 20);
  e.Restart(EffectVendiraPaint::kForwards);
  // The last cell starts 1.9 s after the restart.
  EXPECT_FLOAT_EQ(e.mLines[3][4].mStartDelay, 1.9f);
  const float step = 1.0f / 64.0f;
  float t = 0.0f;
  // The 3 s limit stops the loop if the painting never completes.
  while (e.mState == EffectVendiraPaint::kPainting && t < 3.0f) {
    EXPECT_FALSE(e.AllCellsShown());
    e.Update(step);
    t += step;
  }
  // Complete after 2.0 s (within the frame a cell spends leaving its delay).
  EXPECT_EQ(e.mState, EffectVendiraPaint::kWaiting);
  EXPECT_GE(t, 2.0f);
  EXPECT_LE(t, 2.0f + 2 * step);
  // A negative pause acts as its absolute value.
  EXPECT_FLOAT_EQ(e.mWait.mDuration, 1.0f);
  // After 0.9 s of a 1 s pause the effect still waits; 0.2 s more passes the pause, and a new
  // painting hides the cells again.
  e.Update(0.9f);
  EXPECT_EQ(e.mState, EffectVendiraPaint::kWaiting);
  e.Update(0.2f);
  EXPECT_EQ(e.mState, EffectVendiraPaint::kPainting);
  EXPECT_FALSE(e.AllCellsShown());
}

TEST_F(EffectVendiraPaintTest, WithoutPauseThePaintingRestartsInTheSameUpdate) {
  EffectVendiraPaint& e = Load(kTwoImages + std::string(" picturedelaytime=\"0\""), {"1"});
  e.Restart(EffectVendiraPaint::kForwards);
  // 0.2 s outlasts the single cell's 0.1 s fade, and with no pause the same Update starts painting
  // again.
  e.Update(0.2f);
  EXPECT_EQ(e.mState, EffectVendiraPaint::kPainting);
  EXPECT_FALSE(e.AllCellsShown());
}

TEST_F(EffectVendiraPaintTest, EmptyMosaicWaitsAndRestartsForEver) {
  EffectVendiraPaint& e = Load("picturedelaytime=\"0.5\"", {});
  e.Restart(EffectVendiraPaint::kBackwards);
  // With no cells, the painting completes on the first Update, and 0.6 s then passes the 0.5 s
  // pause.
  e.Update(0.01f);
  EXPECT_EQ(e.mState, EffectVendiraPaint::kWaiting);
  e.Update(0.6f);
  EXPECT_EQ(e.mState, EffectVendiraPaint::kPainting);
  e.Update(0.01f);
  EXPECT_EQ(e.mState, EffectVendiraPaint::kWaiting);
}

TEST_F(EffectVendiraPaintTest, ShuffledOrderGivesEveryCellItsOwnStart) {
  EffectVendiraPaint& e = Load(kTwoImages, {"1212", "2121"});
  e.Restart(EffectVendiraPaint::kShuffled);
  std::vector<bool> seen(8, false);
  for (auto& line : e.mLines)
    for (auto& cell : line) {
      // Delays are multiples of the 0.1 s cell delay, so rounding delay * 10 gives a slot from 0
      // to 7; each slot may hold only one cell.
      int slot = static_cast<int>(cell.mStartDelay * 10.0f + 0.5f);
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, 8);
      EXPECT_FALSE(seen[static_cast<size_t>(slot)]);
      seen[static_cast<size_t>(slot)] = true;
      EXPECT_FLOAT_EQ(cell.mAlpha, 0.0f);
    }
}

}  // namespace

// Sprite animation kinds: the phase cycle of a line-moving animation, what an inactive one
// draws, and the saved phase block.
#include <gtest/gtest.h>

#include "app/Random.h"
#include "scene/kinds/KindsTestSupport.h"
#include "scene/kinds/TAnimObjects.h"

namespace {

using kindtest::Load;
using kindtest::Step;

const char* kTwoPhases =
    R"(<object id="bird" active="1" frames="2" cadr_width="8" cadr_height="8" speed="0.1">
  <movedat pause="1" diff="0" startX="0" startY="0" endX="100" endY="0" time="2"/>
  <movedat pause="0.5" diff="0" sflp="1" endX="0" endY="0" time="2"/>
</object>)";

TEST(LineMovingAnim, WaitsMovesWaitsMovesBackAndRepeats) {
  SeedRand(1);
  auto bird = Load<TLineMovingAnimObject>(kTwoPhases);
  ASSERT_EQ(bird->mPhases.size(), 2u);
  EXPECT_EQ(bird->mPhases[1]->mStartX, 100);  // starts where the first ended
  Step(*bird, 0.9f);
  EXPECT_TRUE(bird->mPausing);
  Step(*bird, 1.1f);  // 2 s: halfway along the first move
  EXPECT_TRUE(bird->mMoving);
  EXPECT_NEAR(bird->mFrames.GetX(), 50.0f, 2.0f);
  Step(*bird, 1.1f);  // 3.1 s: in the second pause, at the right end
  EXPECT_TRUE(bird->mPausing);
  EXPECT_EQ(bird->mIndex, 1);
  EXPECT_NEAR(bird->mFrames.GetX(), 100.0f, 0.5f);
  Step(*bird, 1.4f);  // 4.5 s: halfway back
  EXPECT_NEAR(bird->mFrames.GetX(), 50.0f, 3.0f);
  Step(*bird, 1.6f);  // 6.1 s: the first phase again
  EXPECT_EQ(bird->mIndex, 0);
  EXPECT_TRUE(bird->mPausing);
}

TEST(Anim, PlainAnimRunsItsFirstPauseOnlyAndTestModeStandsStill) {
  auto anim = Load<TAnimObject>(R"(<object active="1" frames="2" cadr_width="8" cadr_height="8" speed="0.1">
    <movedat pause="0.5" endX="50" time="1"/><movedat pause="0.5" endX="0" time="1"/></object>)");
  Step(*anim, 3.0f);
  EXPECT_FALSE(anim->mPausing);
  EXPECT_FALSE(anim->mMoving);
  EXPECT_EQ(anim->mIndex, 0);

  auto frozen = Load<TAnimObject>(
      R"(<object test="1" play="1" frames="4" cadr_width="8" cadr_height="8" speed="0.1"/>)");
  EXPECT_TRUE(frozen->IsActive());
  Step(*frozen, 1.0f);
  EXPECT_EQ(frozen->mFrames.GetCurrentFrame(), 0);
  EXPECT_FALSE(frozen->mFrames.IsPlaying());
}

TEST(Anim, PhaseBlockRoundTripsKeepsMinusOneAndRefusesAPhaseItDoesNotHave) {
  const std::string xml = R"(<object id="a" frames="2" cadr_width="8" cadr_height="8"/>)";
  auto anim = Load<TAnimObject>(xml);
  anim->mIndex = -1;
  std::vector<uint8_t> bytes = kindtest::Saved(*anim);
  ASSERT_EQ(bytes.size(), 21u + 6u);
  auto copy = Load<TAnimObject>(xml);
  ASSERT_TRUE(kindtest::Restore(*copy, bytes));
  EXPECT_EQ(copy->mIndex, -1);
  EXPECT_EQ(kindtest::Saved(*copy), bytes);
  // Pausing in phase -1 of an anim without phases: damaged, nothing taken over.
  bytes[21 + 4] = 1;
  auto damaged = Load<TAnimObject>(xml);
  EXPECT_FALSE(kindtest::Restore(*damaged, bytes));
  EXPECT_FALSE(damaged->mPausing);
}

// Every phase is kept. The saved 16-bit index reads back signed, so that -1 (before the first
// phase) survives, and taken unsigned where that names a phase: the last phase, paused in,
// reads back exactly up to 65,536 phases.
TEST(Anim, EveryPhaseIsKeptAndTheLastReadsBackUpTo65536Phases) {
  for (int written : {300, 32768, 32770, 40000, 65536}) {
    SCOPED_TRACE(written);
    std::string xml = R"(<object id="a" frames="2" cadr_width="8" cadr_height="8">)";
    for (int i = 0; i < written; ++i) xml += "<movedat/>";
    xml += "</object>";
    auto anim = Load<TLineMovingAnimObject>(xml);
    ASSERT_EQ(anim->mPhases.size(), static_cast<size_t>(written));
    anim->mIndex = written - 2;
    anim->NextPhase();  // the last phase, pausing
    EXPECT_EQ(anim->mIndex, written - 1);
    auto copy = Load<TLineMovingAnimObject>(xml);
    ASSERT_TRUE(kindtest::Restore(*copy, kindtest::Saved(*anim)));
    EXPECT_EQ(copy->mIndex, written - 1);
    EXPECT_TRUE(copy->mPausing);
    // Before the first phase, moving: -1, or the last phase where they are 65,536; either
    // goes on to the first.
    anim->mIndex = -1;
    anim->mPausing = false;
    anim->mMoving = true;
    ASSERT_TRUE(kindtest::Restore(*copy, kindtest::Saved(*anim)));
    EXPECT_EQ(copy->mIndex, written == 65536 ? 65535 : -1);
    copy->NextPhase();
    EXPECT_EQ(copy->mIndex, 0);
  }
}

TEST(LineMovingAnim, MoverBlockRoundTripsByteForByte) {
  SeedRand(1);
  auto bird = Load<TLineMovingAnimObject>(kTwoPhases);
  Step(*bird, 2.0f);
  std::vector<uint8_t> bytes = kindtest::Saved(*bird);
  SeedRand(1);
  auto copy = Load<TLineMovingAnimObject>(kTwoPhases);
  ASSERT_TRUE(kindtest::Restore(*copy, bytes));
  EXPECT_EQ(kindtest::Saved(*copy), bytes);
  EXPECT_TRUE(copy->mMoving);
}

}  // namespace

namespace {

TEST(Anim, SheetNamesTakeTheFolderAndMayNotLeaveIt) {
  EXPECT_EQ(Load<TAnimObject>(R"(<object filename="bird"/>)", "rooms/a/")->mFrames.GetFileName(),
            "rooms/a/bird");
  EXPECT_EQ(Load<TAnimObject>(R"(<object filename="../../../bird"/>)", "rooms/a/")->mFrames.GetFileName(),
            "");
}

}  // namespace

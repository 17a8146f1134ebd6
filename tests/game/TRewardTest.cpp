/*
 * Tests loading rewards from an XML file written into the test folders, checking them against a
 * stats connector, and the connector's binary save and load. The fixture wraps a body in a rewards
 * root, writes it and loads it. CheckRewards appends each newly achieved reward to the given
 * vector and returns whether any were achieved. Rewards and stage tables are shared state, so
 * TearDown clears both after every test.
 */
#include "game/TReward.h"

#include <gtest/gtest.h>

#include "game/TStageInfo.h"
#include "support/TestFolders.h"
#include "tests/game/GameTestData.h"

namespace {

class RewardTest : public TestFolders {
 protected:
  void TearDown() override {
    ClearRewards();
    ClearLevelTables();
    TestFolders::TearDown();
  }
  // Each call replaces the assets file, so a test sets its whole reward list in one call.
  void Rewards(const std::string& body) {
    WriteText("assets/rewards.xml", "<rewards>" + body + "</rewards>");
    LoadRewards("rewards.xml");
  }
  static std::vector<std::string> Hints(const std::vector<TReward*>& rewards) {
    std::vector<std::string> hints;
    for (TReward* reward : rewards) hints.push_back(reward->mHint);
    return hints;
  }
};

TEST_F(RewardTest, KeysAndKindsRead) {
  Rewards(
      "<reward type='scores' hint='h' hintcomplete='hc' value='10+5' image='i' imagenotget='n' small='s'"
      "        x='1' y='2' tipx='3' tipy='4'/>"
      "<reward type='Scores' value='1'/>"
      "<reward value='1'/>"
      "<reward type='nothing'/>"
      "<reward type='pairs10'/><reward type='percent'/><reward type='removecolls'/>"
      "<reward type='3stars'/><reward type='hint'/><reward type='shuffle'/>");
  std::vector<TReward*>& rewards = GetRewards();
  ASSERT_EQ(rewards.size(), 7u);  // letter case matters; unknown or missing types are skipped
  EXPECT_EQ(rewards[0]->mHint, "h");
  EXPECT_EQ(rewards[0]->mHintComplete, "hc");
  // The value attribute '10+5' is read as the sum 15.
  EXPECT_EQ(rewards[0]->mValue, 15);
  EXPECT_EQ(rewards[0]->mImage.GetTextureName(), "i");
  EXPECT_EQ(rewards[0]->mImageNotGet.GetTextureName(), "n");
  EXPECT_EQ(rewards[0]->mSmallImage.GetTextureName(), "s");
  EXPECT_EQ(rewards[0]->mTipY, 4);
  EXPECT_NE(dynamic_cast<TRewardScores*>(rewards[0]), nullptr);
  EXPECT_NE(dynamic_cast<TRewardRemovePairs10sec*>(rewards[1]), nullptr);
  EXPECT_NE(dynamic_cast<TRewardNotUseShuffle*>(rewards[6]), nullptr);
  EXPECT_EQ(rewards[1]->GetGroup(), 2);
  EXPECT_EQ(rewards[3]->GetGroup(), 2);
  EXPECT_EQ(rewards[4]->GetGroup(), 1);
}

TEST_F(RewardTest, EachRewardIsAchievedOncePerRun) {
  Rewards(
      "<reward type='scores' hint='a' value='0'/>"
      "<reward type='hint' hint='b' value='2'/>"
      "<reward type='pairs10' hint='c' value='1'/>"
      "<reward type='removecolls' hint='d' value='0'/>"
      "<reward type='3stars' hint='e' value='1'/>");
  TRewardConnector stats;
  std::vector<TReward*> achieved;
  EXPECT_TRUE(CheckRewards(stats, achieved));
  // With every counter at zero, only the rewards whose value is 0 ('a' and 'd') are met.
  EXPECT_EQ(Hints(achieved), (std::vector<std::string>{"a", "d"}));
  EXPECT_TRUE(GetRewards()[0]->mJustAchieved);
  achieved.clear();
  // Same stats again gives nothing new: a reward already achieved in this run is not reported
  // twice.
  EXPECT_FALSE(CheckRewards(stats, achieved));
  stats.mNoHintLevels = 2;
  stats.mThreeStarLevels = 1;
  // Quick pairs stay below the value 1, so 'c' is still left out while 'b' and 'e' are met.
  stats.mQuickPairs = 0;
  EXPECT_TRUE(CheckRewards(stats, achieved));
  EXPECT_EQ(Hints(achieved), (std::vector<std::string>{"b", "e"}));  // file order
}

TEST_F(RewardTest, PercentCountsStarredLevelsOfTheStagesTable) {
  WriteText("assets/stages.xml", StagesXml({8, 12}, 3));
  LoadStages();
  Rewards("<reward type='percent' value='50'/>");
  TRewardConnector stats;
  std::vector<TReward*> achieved;
  // The stages table holds 8 + 12 = 20 levels: 9 starred is 45 percent, below 50, and 10 is
  // exactly 50, which meets it.
  stats.mStarredLevels = 9;  // 45 %
  EXPECT_FALSE(CheckRewards(stats, achieved));
  stats.mStarredLevels = 10;
  EXPECT_TRUE(CheckRewards(stats, achieved));
}

TEST_F(RewardTest, PercentWithoutLevelsIsZero) {
  Rewards("<reward type='percent' value='1'/><reward type='percent' value='0'/>");
  TRewardConnector stats;
  stats.mStarredLevels = 5;
  std::vector<TReward*> achieved;
  // With no stages loaded the percent is 0, so only the reward with value 0 is achieved, whatever
  // the starred count.
  EXPECT_TRUE(CheckRewards(stats, achieved));
  ASSERT_EQ(achieved.size(), 1u);
  EXPECT_EQ(achieved[0]->mValue, 0);
}

TEST_F(RewardTest, MissingFileLeavesTheListEmpty) {
  LoadRewards("rewards.xml");
  EXPECT_TRUE(GetRewards().empty());
  std::vector<TReward*> achieved;
  EXPECT_FALSE(CheckRewards(TRewardConnector(), achieved));
}

TEST(TRewardConnectorTest, SavesSixCountersInItsOrder) {
  TRewardConnector stats;
  stats.mStatTotalPoints = 1;
  stats.mNoShuffleLevels = 2;
  stats.mNoHintLevels = 3;
  stats.mQuickPairs = 99;
  stats.mRemovedColumns = 4;
  stats.mStarredLevels = 5;
  stats.mThreeStarLevels = 6;
  TBufferBin buffer;
  stats.Save(buffer);
  Bytes expected;
  // Six counters are written in this order; quick pairs is not among them, so it loads back as 0.
  expected.I32(1).I32(4).I32(5).I32(2).I32(3).I32(6);
  EXPECT_EQ(buffer.Data(), expected.data);
  TRewardConnector back;
  back.Load(buffer);
  EXPECT_EQ(back.mNoShuffleLevels, 2);
  EXPECT_EQ(back.mThreeStarLevels, 6);
  EXPECT_EQ(back.mQuickPairs, 0);
}

}  // namespace

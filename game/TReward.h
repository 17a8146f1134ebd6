// Rewards (achievements): each tests one counter of the play statistics against a threshold
// and counts as achieved once the counter reaches it. They are described in "rewards.xml"
// and tested by the board after every finished level. Neither the achieved state nor the
// statistics are saved: both start from zero at every run.
#pragma once

#include <string>
#include <vector>

#include "graphics/StaticImage.h"

class TiXmlElement;
class TBaseBuffer;

// The play statistics of this run.
class TRewardConnector {
 public:
  virtual ~TRewardConnector() = default;
  // Six int32: total points, removed columns, starred levels, no-shuffle levels, no-hint
  // levels, three-star levels.
  virtual void Save(TBaseBuffer& buffer) const;
  virtual void Load(TBaseBuffer& buffer);

  int mStatTotalPoints = 0;
  int mNoShuffleLevels = 0;
  int mNoHintLevels = 0;
  int mQuickPairs = 0;
  int mRemovedColumns = 0;
  int mStarredLevels = 0;
  int mThreeStarLevels = 0;
};

TRewardConnector* GetRewardConnector();

class TReward {
 public:
  TReward() = default;
  TReward(const TReward&) = delete;
  TReward& operator=(const TReward&) = delete;
  virtual ~TReward();

  virtual void Prepare() {}
  // Once achieved, false for ever; otherwise achieved (and just achieved) when the kind's
  // statistic reaches mValue.
  virtual bool Check(const TRewardConnector& stats);
  virtual int GetGroup() const { return 1; }
  virtual void LoadState(TBaseBuffer& buffer);
  virtual void LoadFromXml(const TiXmlElement* element);
  virtual void SaveState(TBaseBuffer& buffer) const;
  virtual void LoadImages();
  virtual void UnloadImages();

  // The statistic a kind tests; the base tests nothing.
  virtual bool HasStatistic() const { return false; }
  virtual int Statistic(const TRewardConnector& stats) const {
    (void)stats;
    return 0;
  }

  bool mAchieved = false;
  bool mJustAchieved = false;
  std::string mHint;
  std::string mHintComplete;
  int mValue = 0;
  StaticImage mImage;  // textures named by "image", "imagenotget" and "small"
  StaticImage mImageNotGet;
  StaticImage mSmallImage;
  int x = 0;
  int y = 0;
  int mTipX = 0;
  int mTipY = 0;
};

class TRewardScores : public TReward {
 public:
  bool HasStatistic() const override { return true; }
  int Statistic(const TRewardConnector& stats) const override { return stats.mStatTotalPoints; }
};
class TRewardRemovePairs10sec : public TReward {
 public:
  int GetGroup() const override { return 2; }
  bool HasStatistic() const override { return true; }
  int Statistic(const TRewardConnector& stats) const override { return stats.mQuickPairs; }
};
// The share of levels of the "stages" table that have stars, in whole percent; 0 when the
// table has no levels.
class TRewardPercentComplete : public TReward {
 public:
  bool HasStatistic() const override { return true; }
  int Statistic(const TRewardConnector& stats) const override;
};
class TRewardRemoveColls : public TReward {
 public:
  int GetGroup() const override { return 2; }
  bool HasStatistic() const override { return true; }
  int Statistic(const TRewardConnector& stats) const override { return stats.mRemovedColumns; }
};
class TReward3StarsCount : public TReward {
 public:
  bool HasStatistic() const override { return true; }
  int Statistic(const TRewardConnector& stats) const override { return stats.mThreeStarLevels; }
};
class TRewardNotUseHint : public TReward {
 public:
  bool HasStatistic() const override { return true; }
  int Statistic(const TRewardConnector& stats) const override { return stats.mNoHintLevels; }
};
class TRewardNotUseShuffle : public TReward {
 public:
  bool HasStatistic() const override { return true; }
  int Statistic(const TRewardConnector& stats) const override { return stats.mNoShuffleLevels; }
};

// The kind whose "type" is exactly this text, or null.
TReward* CreateReward(const std::string& type);
// Reads "reward" children of the root into the list (unknown types skipped).
void ReadRewards(const TiXmlElement* root);
// Parses the file, reads its rewards and loads every reward's images.
void LoadRewards(const std::string& fileName);
// Appends each reward that this check achieves; true when the list is not empty afterwards.
bool CheckRewards(const TRewardConnector& stats, std::vector<TReward*>& achieved);
void ClearRewards();
std::vector<TReward*>& GetRewards();

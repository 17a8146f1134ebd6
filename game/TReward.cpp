/*
 * Keeps one list of reward objects built from an XML file, plus one shared statistics record that
 * play code fills in. LoadRewards creates a reward of the matching subclass for each "reward"
 * element, reads its settings and loads its three images. CheckRewards later compares each
 * reward's statistic with its threshold. The list owns its rewards until ClearRewards deletes
 * them.
 */
#include "game/TReward.h"

#include <tinyxml.h>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "game/TStageInfo.h"

namespace {
// Owning list; ReadRewards adds entries and only ClearRewards deletes them.
std::vector<TReward*> gRewards;
TRewardConnector gConnector;
}  // namespace

// The write order must match Load field for field; mQuickPairs is not part of the record.
void TRewardConnector::Save(TBaseBuffer& buffer) const {
  buffer.WriteInt32(mStatTotalPoints);
  buffer.WriteInt32(mRemovedColumns);
  buffer.WriteInt32(mStarredLevels);
  buffer.WriteInt32(mNoShuffleLevels);
  buffer.WriteInt32(mNoHintLevels);
  buffer.WriteInt32(mThreeStarLevels);
}

// Reads in Save's order; mQuickPairs keeps its current value.
void TRewardConnector::Load(TBaseBuffer& buffer) {
  mStatTotalPoints = buffer.ReadInt32();
  mRemovedColumns = buffer.ReadInt32();
  mStarredLevels = buffer.ReadInt32();
  mNoShuffleLevels = buffer.ReadInt32();
  mNoHintLevels = buffer.ReadInt32();
  mThreeStarLevels = buffer.ReadInt32();
}

TRewardConnector* GetRewardConnector() { return &gConnector; }

TReward::~TReward() { UnloadImages(); }

// Example: with mValue 500, 480 total points gives false; 520 sets both flags, and every later
// call returns false without reading stats. A reward without a "value" key has mValue 0, so it is
// achieved on its first check when its statistic is not negative.
bool TReward::Check(const TRewardConnector& stats) {
  if (!HasStatistic() || mAchieved) return false;
  mAchieved = mJustAchieved = Statistic(stats) >= mValue;
  return mAchieved;
}

// Any non-zero byte counts as achieved; mJustAchieved is left as it is.
void TReward::LoadState(TBaseBuffer& buffer) { mAchieved = buffer.ReadByte() != 0; }

void TReward::SaveState(TBaseBuffer& buffer) const { buffer.WriteByte(mAchieved ? 1 : 0); }

// Missing keys give empty text or 0. Only texture names are stored here; LoadImages loads the
// textures.
void TReward::LoadFromXml(const TiXmlElement* element) {
  mHint = XmlGetString(element, "hint", "");
  mHintComplete = XmlGetString(element, "hintcomplete", "");
  mValue = XmlGetInt(element, "value", 0);
  mImage.SetTextureName(XmlGetString(element, "image", ""));
  mImageNotGet.SetTextureName(XmlGetString(element, "imagenotget", ""));
  mSmallImage.SetTextureName(XmlGetString(element, "small", ""));
  x = XmlGetInt(element, "x", 0);
  y = XmlGetInt(element, "y", 0);
  mTipX = XmlGetInt(element, "tipx", 0);
  mTipY = XmlGetInt(element, "tipy", 0);
}

void TReward::LoadImages() {
  mImage.Load(mImage.GetTextureName());
  mImageNotGet.Load(mImageNotGet.GetTextureName());
  mSmallImage.Load(mSmallImage.GetTextureName());
}

void TReward::UnloadImages() {
  mImage.Unload();
  mImageNotGet.Unload();
  mSmallImage.Unload();
}

int TRewardPercentComplete::Statistic(const TRewardConnector& stats) const {
  int levels = CountLevels(0);
  if (levels <= 0) return 0;
  // The product is formed in 64 bits so a large count times 100 cannot overflow int. Division
  // truncates, so 7 starred levels of 30 gives 700 / 30 = 23.
  return static_cast<int>(static_cast<long long>(stats.mStarredLevels) * 100 / levels);
}

TReward* CreateReward(const std::string& type) {
  if (type == "scores") return new TRewardScores();
  if (type == "pairs10") return new TRewardRemovePairs10sec();
  if (type == "percent") return new TRewardPercentComplete();
  if (type == "removecolls") return new TRewardRemoveColls();
  if (type == "3stars") return new TReward3StarsCount();
  if (type == "hint") return new TRewardNotUseHint();
  if (type == "shuffle") return new TRewardNotUseShuffle();
  return nullptr;
}

void ReadRewards(const TiXmlElement* root) {
  if (!root) return;
  for (const TiXmlElement* child = root->FirstChildElement("reward"); child;
       child = child->NextSiblingElement("reward")) {
    // The list is appended to, never cleared, so reading twice yields duplicate rewards.
    TReward* reward = CreateReward(XmlGetString(child, "type", ""));
    if (!reward) continue;
    reward->LoadFromXml(child);
    gRewards.push_back(reward);
  }
}

void LoadRewards(const std::string& fileName) {
  TiXmlDocument* document = nullptr;
  TiXmlElement* root = LoadXmlFile(document, fileName);
  ReadRewards(root);
  // Loads the images of every reward in the list, including rewards read by earlier calls.
  for (TReward* reward : gRewards) reward->LoadImages();
  delete document;
}

bool CheckRewards(const TRewardConnector& stats, std::vector<TReward*>& achieved) {
  for (TReward* reward : gRewards)
    if ((reward->GetGroup() & 3) != 0 && reward->Check(stats)) achieved.push_back(reward);
  return !achieved.empty();
}

void ClearRewards() {
  for (TReward* reward : gRewards) delete reward;
  gRewards.clear();
}

std::vector<TReward*>& GetRewards() { return gRewards; }

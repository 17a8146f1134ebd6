#include "game/TUserInfo.h"

#include <cstdint>
#include <limits>

#include "app/TBaseBuffer.h"
#include "app/platform/TLog.h"
#include "game/TReward.h"
#include "game/TStageInfo.h"

namespace {

TUserInfo* gUserInfo = nullptr;

// The smallest result on file: three int32.
const size_t kResultBytes = 12;
// The smallest mode record on file (five int32, five bools, an empty result list) and the
// difficulty record.
const size_t kModeRecordBytes = 29;
const size_t kDifficultyBytes = 16;
int ClampedSum(int value, int delta) {
  int64_t sum = static_cast<int64_t>(value) + delta;
  if (sum < 0) return 0;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(sum);
}

}  // namespace

void TModeProgress::Reset() {
  mStage = 0;
  mLevel = -1;
  mLevelPoints = 0;
  mTotalPoints = 0;
  mStoredNumber = 0;
  mLevelInProgress = false;
  mStoredFlagOn = true;
  mModeStarted = false;
  mStoredFlagA = false;
  mStoredFlagB = false;
  mResults.clear();
  mResults.resize(static_cast<size_t>(CountLevels(mTable)));
}

bool TModeProgress::Load(TBaseBuffer& buffer, size_t following) {
  mStage = buffer.ReadInt32();
  mLevel = buffer.ReadInt32();
  mLevelPoints = buffer.ReadInt32();
  mTotalPoints = buffer.ReadInt32();
  mStoredNumber = buffer.ReadInt32();
  mStoredFlagA = buffer.ReadBool();
  mStoredFlagB = buffer.ReadBool();
  mModeStarted = buffer.ReadBool();
  mLevelInProgress = buffer.ReadBool();
  mStoredFlagOn = buffer.ReadBool();
  KeepPlaceInTable();
  int32_t count = buffer.ReadInt32();
  mResults.clear();
  // The stored count stands whatever the level count: 0 or less is a record without results
  // (nothing more is read), and a level without a stored result reads as zero (GetResult). A
  // count that reaches into what follows the list is not a count of this file.
  if (count <= 0) return !buffer.ReadPastEnd();
  if (buffer.Remaining() < following ||
      static_cast<size_t>(count) > (buffer.Remaining() - following) / kResultBytes)
    return false;
  mResults.resize(static_cast<size_t>(count));
  for (TLevelBest& result : mResults) {
    result.mReserved = 0;
    result.mSeconds = buffer.ReadInt32();
    result.mBestPoints = buffer.ReadInt32();
    result.mBestStars = buffer.ReadInt32();
  }
  return !buffer.ReadPastEnd();
}

void TModeProgress::KeepPlaceInTable() {
  // A place outside the catalogue (one that has changed since the save) starts the mode's
  // walk afresh; the results stay.
  TStageInfo* stage = GetStage(mStage, mTable);
  int stage0 = mStage;
  int level0 = mLevel;
  if (!stage) {
    mStage = 0;
    mLevel = -1;
  } else if (mLevel < -1 || mLevel >= static_cast<int>(stage->mLevels.size())) {
    mLevel = -1;
  }
  if (mStage != stage0 || mLevel != level0)
    GetLog()->Print("profile place stage %d level %d is outside the levels; stage %d level %d used", stage0,
                    level0, mStage, mLevel);
}

void TModeProgress::Save(TBaseBuffer& buffer) const {
  buffer.WriteInt32(mStage);
  buffer.WriteInt32(mLevel);
  buffer.WriteInt32(mLevelPoints);
  buffer.WriteInt32(mTotalPoints);
  buffer.WriteInt32(mStoredNumber);
  buffer.WriteBool(mStoredFlagA);
  buffer.WriteBool(mStoredFlagB);
  buffer.WriteBool(mModeStarted);
  buffer.WriteBool(mLevelInProgress);
  buffer.WriteBool(mStoredFlagOn);
  buffer.WriteInt32(static_cast<int32_t>(mResults.size()));
  for (const TLevelBest& result : mResults) {
    buffer.WriteInt32(result.mSeconds);
    buffer.WriteInt32(result.mBestPoints);
    buffer.WriteInt32(result.mBestStars);
  }
}

bool TModeProgress::IsFirstStageDone(int usual) const {
  TStageInfo* stage = GetStage(0, usual);
  if (!stage) return false;
  for (size_t i = 0; i < stage->mLevels.size(); ++i)
    if (GetResult(static_cast<int>(i)).mBestPoints == 0) return false;
  return true;
}

bool TModeProgress::HasFiveFirstStageResults(int usual) const {
  TStageInfo* stage = GetStage(0, usual);
  if (!stage) return false;
  int played = 0;
  for (size_t i = 0; i < stage->mLevels.size(); ++i)
    if (GetResult(static_cast<int>(i)).mBestPoints > 0) ++played;
  return played >= 5;
}

TLevelBest TModeProgress::GetResult(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mResults.size()) return TLevelBest();
  return mResults[static_cast<size_t>(index)];
}

TLevelBest* TModeProgress::ResultForWrite(int index) {
  if (index < 0) return nullptr;
  if (static_cast<size_t>(index) >= mResults.size()) mResults.resize(static_cast<size_t>(index) + 1);
  return &mResults[static_cast<size_t>(index)];
}

TUserInfo::TUserInfo() : mModes{TModeProgress(0), TModeProgress(1)} {
  mDifficulty.reset(new TBasePaintByNumberSettings());
  TUserInfo::Reset();
}

void TUserInfo::Reset() {
  TBaseUserInfo::Reset();
  mCollected = 0;
  mProfileFlag = 0;
  mProfileFlag2 = false;
  mDifficultyMode = kNoDifficultyMode;
  mPlayMode = 0;
  mBackShade = 1.0f;
  mStoredNumber = 0;
  mModes[0].Reset();
  mModes[1].Reset();
  // The difficulty values too: a player added after another must not start from hers.
  if (mDifficulty)
    *mDifficulty = TBasePaintByNumberSettings();
  else
    mDifficulty.reset(new TBasePaintByNumberSettings());
}

bool TUserInfo::LoadExtra(TBaseBuffer& buffer) {
  // The difficulty mode is kept as stored, 0 to 255: each use takes a value outside the four
  // modes for none (no star list, no preset). The play mode picks one of the two mode records:
  // any other value would index outside them.
  int difficultyMode = buffer.ReadByte();
  int playMode = buffer.ReadByte();
  if (playMode > 1) return false;
  mDifficultyMode = difficultyMode;
  mPlayMode = playMode;
  mStoredNumber = buffer.ReadInt32();
  mBackShade = buffer.ReadFloat();
  if (!mModes[0].Load(buffer, kModeRecordBytes + kDifficultyBytes) ||
      !mModes[1].Load(buffer, kDifficultyBytes))
    return false;
  // The volumes, the shade and the difficulty values stay as stored too: the sound manager and the
  // board bring them into range where they apply them.
  mDifficulty->Read(buffer);
  return !buffer.ReadPastEnd();
}

bool TUserInfo::IsProfileFile(const std::vector<uint8_t>& fileBytes) const {
  TUserInfo fresh;
  return fresh.ReadWhole(fileBytes);
}

void TUserInfo::SaveExtra(TBaseBuffer& buffer) const {
  buffer.WriteByte(static_cast<uint8_t>(mDifficultyMode));
  buffer.WriteByte(static_cast<uint8_t>(mPlayMode));
  buffer.WriteInt32(mStoredNumber);
  buffer.WriteFloat(mBackShade);
  mModes[0].Save(buffer);
  mModes[1].Save(buffer);
  mDifficulty->Save(buffer);
}

void TUserInfo::AddTotalPoints(int delta) {
  TModeProgress& mode = GetCurrentModeRecord();
  mode.mTotalPoints = ClampedSum(mode.mTotalPoints, delta);
  GetRewardConnector()->mStatTotalPoints = mode.mTotalPoints;
}

int TUserInfo::AdvanceStage() {
  TModeProgress& mode = GetCurrentModeRecord();
  TStageInfo* stage = GetStage(mode.mStage, mode.mTable);
  if (!stage) {
    GetLog()->Print("profile stage %d is outside its table", mode.mStage);
    return 1;
  }
  if (mode.mLevel + 1 != static_cast<int>(stage->mLevels.size())) return 1;
  if (mode.mStage + 1 < static_cast<int>(GetStageTable(mode.mTable).size())) {
    mode.mLevel = -1;
    mode.mStage += 1;
    return 0;
  }
  mode.mStage = 0;
  mode.mLevel = -1;
  return 2;
}

TModeProgress& TUserInfo::GetCurrentModeRecord() { return mModes[mPlayMode == 1 ? 1 : 0]; }

TUserInfo* GetUserInfo() {
  if (!gUserInfo) gUserInfo = new TUserInfo();
  return gUserInfo;
}

TUserInfo* PeekUserInfo() { return gUserInfo; }

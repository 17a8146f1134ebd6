// The player's profile: TBaseUserInfo plus the play state of both play modes, the chosen
// difficulty and the game screen's background shade. One profile object exists
// (GetUserInfo); it always holds the current user's data. Its extra block on file:
//
//   u8 difficulty mode | u8 play mode | int32 stored number | float shade |
//   2 x mode record | difficulty record (TBasePaintByNumberSettings)
//   mode record: int32 stage, level, level points, total points, stored number;
//                bool flagA, flagB, mode started, level in progress, flagOn;
//                int32 m; m x (int32 seconds, best points, best stars)
#pragma once

#include <memory>
#include <vector>

#include "game/TBaseUserInfo.h"
#include "game/TDifficultySettings.h"

struct TLevelBest {
  int mReserved = 0;  // never stored
  int mSeconds = 0;
  int mBestPoints = 0;
  int mBestStars = 0;
};

class TModeProgress {
 public:
  explicit TModeProgress(int table = 0) : mTable(table) {}

  // Stage 0, level -1, counters 0, and one zero result per level of the mode's table.
  void Reset();
  // A stored stage or level outside the mode's table becomes stage 0, level -1. The results
  // are the stored ones, as many as the file holds (none for a count of 0 or less), whatever
  // the level count. False when the result count reaches into the `following` bytes that come
  // after the record, or the record ends early.
  bool Load(TBaseBuffer& buffer, size_t following = 0);
  void Save(TBaseBuffer& buffer) const;

  // Whether stage 0 of the table is done: it has no levels, or each of its levels has best
  // points. False when the table has no stage 0; missing results count as zero.
  bool IsFirstStageDone(int usual) const;
  // Whether at least five levels of stage 0 of the table have best points.
  bool HasFiveFirstStageResults(int usual) const;
  // The result of a running level number; zero when the list holds none for it.
  TLevelBest GetResult(int index) const;
  // The result to update for a running level number, the list grown with zero entries up to
  // it first; null for a negative number.
  TLevelBest* ResultForWrite(int index);

  int mTable;  // the stage table of this mode (0 "stages", 1 "stagesusual"); not saved
  int mStage = 0;
  int mLevel = -1;
  int mLevelPoints = 0;
  int mTotalPoints = 0;
  int mStoredNumber = 0;
  bool mLevelInProgress = false;
  bool mStoredFlagOn = true;
  bool mModeStarted = false;
  bool mStoredFlagA = false;
  bool mStoredFlagB = false;
  std::vector<TLevelBest> mResults;

 private:
  void KeepPlaceInTable();
};

class TUserInfo : public TBaseUserInfo {
 public:
  enum { kNoDifficultyMode = 4 };

  TUserInfo();

  void Reset() override;
  bool LoadExtra(TBaseBuffer& buffer) override;
  void SaveExtra(TBaseBuffer& buffer) const override;
  bool IsProfileFile(const std::vector<uint8_t>& fileBytes) const override;

  // The current mode's total points grow by delta, never below 0; the play statistics take
  // the new total.
  void AddTotalPoints(int delta);
  // After a finished level: 1 when the stage has more levels (nothing changes); 0 when the
  // next stage becomes current (level -1); 2 after the last stage (back to stage 0, level -1).
  int AdvanceStage();
  TModeProgress& GetCurrentModeRecord();

  TModeProgress mModes[2];
  int mPlayMode = 0;
  float mBackShade = 1.0f;
  int mStoredNumber = 0;
  std::unique_ptr<TBasePaintByNumberSettings> mDifficulty;
  int mDifficultyMode = kNoDifficultyMode;
};

// The profile, made on first use and never deleted.
TUserInfo* GetUserInfo();
// The profile if it exists, without making it.
TUserInfo* PeekUserInfo();

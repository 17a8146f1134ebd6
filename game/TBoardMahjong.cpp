// The board's rules: starting a level, the play clock and countdown, completion, the level end
// with stars, score, statistics and the profile, and the pop-up protocol.
#include "game/TBoardMahjong.h"

#include <algorithm>
#include <cmath>

#include "app/EngineServices.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/TSettings.h"
#include "app/sound/TPlayList.h"
#include "app/sound/TSoundManager.h"
#include "game/BoardSounds.h"
#include "game/TGameScreens.h"
#include "game/TLevelInfo.h"
#include "game/TReward.h"
#include "game/TStageInfo.h"
#include "game/TTileset.h"
#include "game/TUserInfo.h"
#include "graphics/TGameCursors.h"
#include "widgets/TFlyWindow.h"
#include "widgets/TMessageBox.h"
#include "widgets/TMyImage.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TShadow.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"

namespace {

TBoardMahjong* gBoard = nullptr;

// The board's messages stand in the middle of the design space (1366 x 768).
const int kMessageX = 683;
const int kMessageY = 384;
const float kMessageStay = 0.5f;
const float kMessageFade = 1.5f;
const float kShadowAlpha = 0.6f;
// A score never shows more digits than the window has room for, and a won level scores at
// least this much, except on the layout type that keeps no score.
const int kMaxScore = 99999;
const int kMinScore = 100;
const int kNoScoreLayType = 21;

void SaveProfile() {
  if (TSettings* settings = GetSettings()) settings->SaveCurrentUserInfo();
}

void SelectDefaultCursor() {
  if (TGameCursors* cursors = GetGameCursors()) cursors->SelectDefault();
}

const TBasePaintByNumberSettings& Difficulty() { return *GetUserInfo()->mDifficulty; }

}  // namespace

TBoardMahjong* GetBoard() {
  if (!gBoard && !IsShuttingDown()) gBoard = new TBoardMahjong();
  return gBoard;
}

TBoardMahjong* PeekBoard() { return gBoard; }

void DeleteBoard() {
  TBoardMahjong* board = gBoard;
  gBoard = nullptr;
  delete board;
}

TBoardMahjong::TBoardMahjong() : mMessages(true) {
  mTipAnimator.mListener = this;
  mTimer.mStopped = true;
}

TBoardMahjong::~TBoardMahjong() {
  OnHide();
  // The profile outlives the board: it must not call a board that is gone.
  if (TUserInfo* user = PeekUserInfo(); user && user->mListener == this) user->mListener = nullptr;
  mMessages.Clear();
  delete mShadow;
  mShadow = nullptr;
  if (gBoard == this) gBoard = nullptr;
}

TModeProgress& TBoardMahjong::ModeRecord() const { return GetUserInfo()->GetCurrentModeRecord(); }

float TBoardMahjong::TimeLimit() const {
  // In this order and in floats, as the star rules expect the total time.
  float rows = static_cast<float>(mPicture.GetRowCount());
  float columns = static_cast<float>(mPicture.GetColumnCount());
  return rows * (columns * Difficulty().secsperonecell);
}

// ---- starting a level ----

void TBoardMahjong::StartLevel(int stageIndex, int levelIndex) {
  SelectDefaultCursor();
  mState = kStateStarting;
  mPauseCount = 0;

  TModeProgress& mode = ModeRecord();
  const int table = mode.mTable;
  const bool fromProfile = stageIndex == -1 || levelIndex == -1;
  int stage = stageIndex == -1 ? mode.mStage : stageIndex;
  int level = levelIndex == -1 ? mode.mLevel : levelIndex;
  // The profile names a new stage with level -1; that is the stage's first level.
  if (stage == -1) stage = 0;
  if (level == -1) level = 0;
  TLevelInfoMosaic* info = GetMosaicLevel(stage, level, table);
  if (!info) {
    GetLog()->Print("no picture level %d of stage %d; playing the first level", level, stage);
    stage = 0;
    level = 0;
    info = GetMosaicLevel(stage, level, table);
  }
  if (fromProfile) {
    // The profile must name the level played, or finishing it would advance from elsewhere.
    mode.mStage = stage;
    mode.mLevel = level;
  }
  mStageIndex = stage;
  mLevelIndex = level;
  mStage = GetStage(stage, table);
  mLevel = info;
  if (!mLevel) {
    GetLog()->Print("no picture level to play");
    EnterIdle();
    return;
  }

  if (!mStage->mSoundList.empty()) {
    if (TSoundManager* sound = GetSoundManager()) {
      SharedPtr<TSoundPlayList> list = sound->GetSoundPlayList(mStage->mSoundList);
      if (list) list->LoadSounds();
    }
  }

  mLayType = mLevel->mLayType;
  mPicture.mListener = this;
  UnloadCurrentTileset();
  SelectTileset(mLevel->mTileset);
  if (TUIBaseBox* view = InterfaceUIInfo.FindBox("paintview"))
    mPicture.mViewRect = TPaintRect{view->mX, view->mY, view->mW, view->mH};
  std::string userKey = GetSettings() ? GetSettings()->GetCurrentUserKey() : std::string();
  mPicture.Build(kCellSize, "textures/" + mLevel->mPath, userKey);

  mColourTable.Build(mPicture.mPalette, mPicture.mColourCount);
  mColourTable.mListener = this;
  if (!mColourTable.mItems.empty()) mColourTable.mItems[0].Select();
  mPicture.UpdateCompleteMarks();
  mColourTable.UpdateCompleteMarks(mPicture.mCompleteMarks);

  mNavigator.Reset();
  mNavigator.mListener = this;
  ResetZoomSlider();

  mMessages.Clear();

  mStarContext.mMistakes = mPicture.mMistakes;
  mStarContext.mHintsUsed = mHintsUsed;
  mStarContext.mTimeUsed = 0.0f;
  mStarContext.mTotalTime = TimeLimit();

  ShowFirstImages(mErrorImages, 0);
  CheckFirstImages(mErrorImages, 0);
  if (mTimerLabel) mTimerLabel->SetText("");

  mCompleted = false;
  mElapsed = 0.0;
  mClockStopped = false;
  mLevelCompleteWindow = nullptr;
  mHintsUsed = 0;
  mNoHintMark = true;
  mNoShuffleMark = true;
  mode.mLevelPoints = 0;
  if (!mPicture.HasCells()) {
    // A picture that built no cells (it could not be read) is not played, and never won; nothing
    // reaches the profile. A picture of white cells only has cells: it is played, and is complete
    // at once.
    GetLog()->Print("level picture %s has no cells to paint; the level is not played", mLevel->mPath.c_str());
    EnterIdle();
    return;
  }
  BeginPlay();
}

void TBoardMahjong::EnterIdle() {
  mState = kStateIdle;
  mStage = nullptr;
  mLevel = nullptr;
  mMessages.Clear();
  mTimer.mSeconds = 0.0f;
  mTimer.mStopped = true;
  mCompleted = false;
  mLevelCompleteWindow = nullptr;
  ShowFirstImages(mErrorImages, 0);
  if (mTimerLabel) mTimerLabel->SetText("");
}

void TBoardMahjong::BeginPlay() {
  if (mGameTypeLabel) {
    mGameTypeLabel->Hide();
    mGameTypeLabel->SetTextKey(GameTypeKey(mLayType));
  }
  TModeProgress& mode = ModeRecord();
  mode.mLevelInProgress = true;
  mode.mModeStarted = true;
  mState = kStatePlaying;
  GetRewardConnector()->mQuickPairs = 0;
  if (!mCompleted && mPicture.IsComplete()) {
    mClockStopped = true;
    LevelComplete(&mPicture);
  }
  SaveProfile();

  float limit = TimeLimit();
  mTimer.mCountDown = true;
  if (limit > 0.0f) {
    mTimer.mSeconds = limit;
    mTimer.mStopped = false;
  } else {
    mTimer.mSeconds = 0.0f;
    mTimer.mStopped = true;
  }

  // The error slots: the mistakes the level allows.
  ShowMistakes();

  UpdateColourScrollButtons();
  TUserInfo* profile = GetUserInfo();
  if (mStageIndex == 0 && !profile->HasFlagValue("IHelpShown", "TipMoveToPaint")) ScheduleTip(1, 1.0f);
  if (mColourTable.mPageCount > 1) ScheduleTip(4, 0.5f);
  if (mStageIndex == 0 && mLevelIndex == 1) ScheduleTip(5, 0.5f);
  if (mFillButton) mFillButton->SetFull();
  if (mStageIndex == 0 && mLevelIndex > 1) ShowHintText();
}

// ---- the clock ----

void TBoardMahjong::Update(float seconds) {
  if (mShadow && mShadow->Update(seconds)) {
    delete mShadow;
    mShadow = nullptr;
  }
  if (IsPaused()) return;

  mMessages.Update(seconds);
  if (mState == kStateWon && !mLevelCompleteWindow) RunLevelEnd();
  if (mState != kStatePlaying) return;

  mColourTable.Update(seconds);
  ShowViewOnNavigator();
  if (!mClockStopped) mElapsed += mTimeRate * seconds;
  const bool timerOn = Difficulty().usetimer != 0;
  if (ModeRecord().mLevelInProgress && timerOn && !mTimer.mStopped && mTimer.mSeconds <= 0.0f) TimeUp();
  // The countdown runs on its label: a screen without the label has no clock to run out.
  if (mTimerLabel) {
    if (timerOn) {
      mTimerLabel->Show();
      mTimer.Update(seconds);
      UpdateTimerLabel();
    } else {
      mTimerLabel->Hide();
    }
  }
  mTipAnimator.Update(seconds);
}

void TBoardMahjong::TimeUp() {
  mTimer.mSeconds = 0.0f;
  SelectDefaultCursor();
  ModeRecord().mLevelInProgress = false;
  mMessages.Add(new EffectGo("textures/loc/timeisover", kMessageX, kMessageY, kMessageStay, this,
                             kTagTimeOver, kMessageFade),
                0.0f);
  PlayBoardSound("timeup");
  if (mFillButton) mFillButton->SetFull();
}

void TBoardMahjong::TimeBonus(int seconds) {
  (void)seconds;
  mMessages.Add(new EffectGo("textures/loc/timebonus", kMessageX, kMessageY, kMessageStay, this,
                             kTagTimeBonus, kMessageFade),
                0.0f);
  TModeProgress& mode = ModeRecord();
  mode.mLevelPoints = std::max(0, mode.mLevelPoints + 100);
}

// ---- completion ----

void TBoardMahjong::CheckCompleteOf(TPaintByNumber* picture) {
  if (mCompleted || !picture || !picture->IsComplete()) return;
  mClockStopped = true;
  LevelComplete(picture);
}

void TBoardMahjong::CheckComplete() { CheckCompleteOf(&mPicture); }

void TBoardMahjong::CompleteByCommand() {
  TGameBase::CompleteByCommand();
  mClockStopped = true;
  LevelComplete(&mPicture);
}

void TBoardMahjong::LevelComplete(TPaintByNumber* picture) {
  (void)picture;
  mAdvanceResult = GetUserInfo()->AdvanceStage();
  if (mCompleted) return;
  mCompleted = true;
  ModeRecord().mLevelInProgress = false;
  SaveProfile();
  mMessages.Add(new EffectGo("textures/loc/levelcompletetext", kMessageX, kMessageY, kMessageStay, this,
                             kTagLevelComplete, kMessageFade),
                0.0f);
  if (mLevel && !mLevel->mSound.empty()) PlayBoardSound(mLevel->mSound);
}

void TBoardMahjong::NextLevel() {
  if (mListener) mListener->OnNextLevel(this);
}

void TBoardMahjong::OnEffectGoHiding(EffectGo* effect) {
  if (effect && effect->mTag == kTagLevelComplete) PlayBoardSound("levelcomplete");
}

void TBoardMahjong::OnEffectGoFinished(EffectGo* effect) {
  if (!effect) return;
  switch (effect->mTag) {
    case kTagLevelComplete:
      mState = kStateWon;
      break;
    case kTagTimeOver:
      OpenMessageBox("timeisovermessageMosaic");
      break;
    case kTagBomb:
      OpenMessageBox("BombMessageMosaic");
      break;
    case kTagTooManyMistakes:
      OpenMessageBox("ToManyMistakesMosaic");
      break;
    default:
      break;
  }
}

void TBoardMahjong::OpenMessageBox(const std::string& textKey) {
  TMessageBoxOkWindow* box = new TMessageBoxOkWindow(this, "", textKey, kMessageBoxId);
  box->SetAlpha(1.0f);
  TMyWindowManager* windows = TMyWindowManager::Instance();
  if (!windows) {
    delete box;
    return;
  }
  windows->ShowModal(box, 0.0f);
}

// ---- the level end ----

int TBoardMahjong::CountStarsEarned(const StarContext& context) const {
  if (!mLevel) return 0;
  // The difficulty mode picks the level's star slot; a profile without a chosen mode (or any
  // other value) has no slot and earns no star.
  const int difficultyMode = GetUserInfo()->mDifficultyMode;
  if (difficultyMode < 0 || difficultyMode > 3 ||
      static_cast<size_t>(difficultyMode) >= mLevel->mStars.size())
    return 0;
  int earned = 0;
  for (const std::string& key : mLevel->mStars[static_cast<size_t>(difficultyMode)]) {
    TMosaicStar* rule = FindStarRule(key);
    if (!rule) {
      GetLog()->Print("star rule %s is unknown", key.c_str());
      continue;
    }
    if (rule->IsAchieved(context)) ++earned;
  }
  return earned;
}

void TBoardMahjong::RunLevelEnd() {
  TUserInfo* profile = GetUserInfo();
  TModeProgress& mode = ModeRecord();
  TRewardConnector* stats = GetRewardConnector();

  mStarContext.mHintsUsed = mHintsUsed;
  mStarContext.mMistakes = mPicture.mMistakes;
  // The time rules judge the seconds actually played on this level.
  mStarContext.mTimeUsed = static_cast<float>(mElapsed);

  mLevelResult = TLevelResult();
  mLevelResult.mWon = true;
  mLevelResult.mReserved = 0;
  mLevelResult.mLayType = mLayType;
  mLevelResult.mTime = static_cast<int>(mElapsed);
  mLevelResult.mPreviewType = mLevel ? mLevel->mPreviewType : 0;
  mLevelResult.mStarsEarned = CountStarsEarned(mStarContext);
  int score = std::min(mode.mLevelPoints, kMaxScore);
  if (mLayType != kNoScoreLayType) score = std::max(score, kMinScore);
  mLevelResult.mScore = score;
  mLevelResult.mLevelName = mLevel ? mLevel->mTitle : std::string();

  const int globalIndex = GetGlobalLevelIndex(mStageIndex, mLevelIndex, mode.mTable);
  TLevelBest* record = mode.ResultForWrite(globalIndex);
  TLevelBest before = record ? *record : TLevelBest();
  if (before.mBestStars == 0 && mLevelResult.mStarsEarned > 0) ++stats->mStarredLevels;
  if (mLevelResult.mStarsEarned == 3 && before.mBestStars != 3) ++stats->mThreeStarLevels;

  profile->AddTotalPoints(score);
  if (mNoHintMark) ++stats->mNoHintLevels;
  if (mNoShuffleMark) ++stats->mNoShuffleLevels;
  stats->mStatTotalPoints = mode.mTotalPoints;

  mLevelResult.mNewRecord = score > before.mBestPoints;
  if (record) {
    record->mSeconds = mLevelResult.mTime;
    record->mBestPoints = std::max(record->mBestPoints, score);
    record->mBestStars = std::max(record->mBestStars, mLevelResult.mStarsEarned);
  }

  std::vector<TReward*> achieved;
  CheckRewards(*stats, achieved);
  SaveProfile();
  GetLog()->Print("level %d of stage %d complete: %d stars, %d mistakes, %d seconds", mLevelIndex,
                  mStageIndex, mLevelResult.mStarsEarned, mStarContext.mMistakes, mLevelResult.mTime);

  if (TMyTutorialWindow* tutorial = TMyTutorialWindow::InstanceIfExists()) {
    if (TMyWindowManager* windows = TMyWindowManager::InstanceIfExists())
      if (windows->ContainsWindow(tutorial)) tutorial->Close(0);
  }
  ShowShadow(kShadowAlpha);
  if (mGameTypeLabel) mGameTypeLabel->ClearTextKey();
  if (mTimerLabel) mTimerLabel->ClearTextKey();

  TFlyWindow* window =
      GetGameScreens()->CreateLevelComplete(mLevelResult, mLevel, mStarContext, this, mAdvanceResult != 2);
  TMyWindowManager* windows = TMyWindowManager::Instance();
  if (!window || !windows) {
    delete window;
    // Nothing to wait for: go on as the window's "continue" would.
    GetLog()->Print("no level complete window; going on");
    mLevelCompleteWindow = nullptr;
    mState = kStateIdle;
    OnLevelCompleteClosed(3);
    return;
  }
  mLevelCompleteWindow = window;
  windows->ShowModal(window, 0.0f);
}

// ---- pop-ups ----

void TBoardMahjong::OnFlyWindowShow(TFlyWindow* window, int id) {
  (void)window, (void)id;
  ++mPauseCount;
  mTimer.mStopped = true;
  ShowShadow(kShadowAlpha);
}

void TBoardMahjong::OnFlyWindowHide(TFlyWindow* window, int id) {
  (void)window, (void)id;
  if (mPauseCount > 0) {
    --mPauseCount;
    if (ModeRecord().mLevelInProgress && Difficulty().usetimer != 0) mTimer.mStopped = false;
  }
  HideShadow();
}

void TBoardMahjong::OnFlyWindowClosed(TFlyWindow* window, int id, int result) {
  (void)window;
  switch (id) {
    case kGameMenuId:
      if (result == 5) {
        // Replays the level on the board, not the profile's: finishing the level may already
        // have moved the profile on to the next one.
        SaveProfile();
        DeleteProgressFile();
        StartLevel(mStageIndex, mLevelIndex);
      } else if (result == 3) {
        GoToScreen(GetGameScreens()->CreateMainMenu(), "main menu");
      } else if (result == 9) {
        SaveProfile();
        GoToScreen(GetGameScreens()->CreateLevelMap(), "level map");
      }
      break;
    case kMessageBoxId:
      StartLevel(mStageIndex, mLevelIndex);
      break;
    case kLevelCompleteId:
      mLevelCompleteWindow = nullptr;
      mState = kStateIdle;
      OnLevelCompleteClosed(result);
      break;
    default:
      break;
  }
}

void TBoardMahjong::OnLevelCompleteClosed(int result) {
  switch (result) {
    case 1:
      SaveProfile();
      DeleteProgressFile();
      StartLevel(mStageIndex, mLevelIndex);
      break;
    case 2:
      if (mStageIndex == 2) SaveProfile();
      HideShadow();
      GoToScreen(GetGameScreens()->CreateMainMenu(), "main menu");
      break;
    case 3:
      // By the stage the finished level belongs to. Stages past the third go back to the map as
      // the third does: the player would otherwise stay on a finished board with no window.
      if (mStageIndex == 0) {
        ApplyFirstStageRule();
        SaveProfile();
        GoToScreen(GetGameScreens()->CreateLevelMap(), "level map");
      } else if (mStageIndex == 1) {
        HideShadow();
        NextLevel();
      } else {
        SaveProfile();
        HideShadow();
        GoToScreen(GetGameScreens()->CreateLevelMap(), "level map");
      }
      break;
    default:
      break;
  }
}

void TBoardMahjong::ApplyFirstStageRule() {
  HideShadow();
  TModeProgress& mode = ModeRecord();
  if (mode.mStage != 1 || mode.IsFirstStageDone(mode.mTable)) return;
  // Stage 0 is not done yet: the player goes back to its first level without stars.
  mode.mStage = 0;
  mode.mLevel = 0;
  TStageInfo* first = GetStage(0, mode.mTable);
  if (!first) return;
  for (size_t i = 0; i < first->mLevels.size(); ++i) {
    if (mode.GetResult(GetGlobalLevelIndex(0, static_cast<int>(i), mode.mTable)).mBestStars == 0) {
      mode.mLevel = static_cast<int>(i);
      break;
    }
  }
}

void TBoardMahjong::GoToScreen(TMyWindow* screen, const char* what) {
  TMyWindowManager* windows = TMyWindowManager::Instance();
  if (screen && windows) {
    windows->ShowWindow(screen, true, 1);
    return;
  }
  delete screen;
  GetLog()->Print("no %s screen; staying on the game screen", what);
  if (mState != kStatePlaying) {
    HideShadow();
    StartLevel(-1, -1);
  }
}

void TBoardMahjong::DeleteProgressFile() {
  if (!mPicture.mProgressPath.empty()) RemoveFile(mPicture.mProgressPath);
}

void TBoardMahjong::OnSettingsChanged() {
  const TBasePaintByNumberSettings& difficulty = Difficulty();
  if (mFillButton) mFillButton->mRegenerationTime = static_cast<float>(difficulty.fillcolorrecharge);
  ShowMistakes();
}

void TBoardMahjong::SetPaused(bool paused) {
  // The focus has a pause of its own: the pop-ups' count stays as it is.
  // The first press and release after the focus comes back are let go: that click is the
  // player's way back into the game (SDL passes it on), not a stroke. A second notice of the
  // same return (a press may bring the focus back before the window system says so) is not
  // another return.
  if (!paused && mFocusPaused) mClickSkip = 2;
  mFocusPaused = paused;
}

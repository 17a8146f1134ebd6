// TBoardMahjong: the game board, the controller of the puzzle screen. One exists (GetBoard);
// the game screen hosts it through TGameBase. It owns the level's picture, the colour table
// and the navigator; it starts a level from the level tables and the profile, runs the play
// clock and the optional countdown, routes the pointer to the picture and the colour table,
// keeps the widgets of the game screen (sliders, buttons, labels, error slots, the fill-tool
// indicator), schedules the tutorial tips, plays the level-complete sequence, judges the
// level's star rules, updates the profile and the play statistics, opens the level complete
// window and acts on the results of the pop-ups that cover it.
//
// The rules live in TBoardMahjong.cpp, the view, input and tips in TBoardMahjongView.cpp.
//
// States (mState): 2 idle, 1 starting, 3 playing, 8 won (waiting for the level end).
#pragma once

#include <string>
#include <vector>

#include "app/TFloatColor.h"
#include "game/EffectGo.h"
#include "game/TBaseUserInfo.h"
#include "game/TColorsTableGrid.h"
#include "game/TGameBase.h"
#include "game/TLevelResult.h"
#include "game/TMosaicStar.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberOffsetTable.h"
#include "game/TPictureViewCache.h"
#include "game/TStandartRegenerateButton.h"
#include "graphics/ObjectsManager.h"
#include "graphics/TStopwatch.h"
#include "app/TValueAnimator.h"
#include "widgets/Listeners.h"
#include "widgets/TMyTutorialWindow.h"

class TBaseSlider;
class TLevelInfoMosaic;
class TModeProgress;
class TMyButton;
class TMyImage;
class TMyWindow;
class TShadow;
class TSimpleTextImage;
class TStageInfo;

class TBoardMahjong : public TGameBase,
                      public TStandartRegenerateButtonListener,
                      public TFlyWindowListener,
                      public EffectGoListener,
                      public TBaseUserInfoListener,
                      public IncValueListener,
                      public TMyTutorialWindowListener,
                      public TColorTableListener,
                      public TBaseSliderListener,
                      public TPaintByNumberOffsetTableListener,
                      public TPaintByNumberListener {
 public:
  enum { kStateStarting = 1, kStateIdle = 2, kStatePlaying = 3, kStateWon = 8 };
  // Tags of the board's messages.
  enum { kTagTimeBonus = 0, kTagLevelComplete = 1, kTagTimeOver = 2, kTagBomb = 3, kTagTooManyMistakes = 4 };
  // Window ids the board knows.
  enum {
    kGameScreenId = 4,
    kGameMenuId = 10,
    kMessageBoxId = 313,
    kLevelCompleteId = 314,
    kHelpWindowId = 333,
  };
  static const int kCellSize = 26;

  TBoardMahjong();
  // Hides the view first, then deletes the effects, the shadow and the board's own parts.
  ~TBoardMahjong() override;

  // ---- TGameBase ----
  int GetType() const override { return 1; }
  // Music, the level frames and the tutorial listener; each time the game screen shows.
  void Show() override;
  void BuildView() override;
  void OnHide() override;
  void DrawContent() override;
  void DrawOverlay() override;
  void Update(float seconds) override;
  void OnMouseMove(const TMouseEvent& event) override;
  void OnMouseUp(const TMouseEvent& event) override;
  void OnMouseDown(const TMouseEvent& event) override;
  void OnMouseDrag(const TMouseEvent& event) override;
  void OnMouseWheel(const TMouseEvent& event) override;
  void OnDoubleClick(const TMouseEvent& event) override;
  void OnKeyUp(int key) override;
  void SetPaused(bool paused) override;
  void CompleteByCommand() override;

  // ---- rules ----
  // Starts (or restarts) a level; -1 takes the index from the profile's current mode. An
  // index outside the tables, or a level that is not a picture, falls back to the first level;
  // when there is none the board stays idle.
  virtual void StartLevel(int stageIndex, int levelIndex);
  // A time bonus message and 100 level points; nothing calls it.
  virtual void TimeBonus(int seconds);
  virtual void CheckCompleteOf(TPaintByNumber* picture);
  virtual void CheckComplete();
  virtual void BeginPlay();
  virtual void LevelComplete(TPaintByNumber* picture);
  virtual void NextLevel();

  // The countdown allowed for the picture: rows x (columns x seconds per cell).
  float TimeLimit() const;
  // Refreshes the fill tool's recharge time and the error slots from the difficulty.
  void OnSettingsChanged() override;

  // ---- pop-ups, messages, widgets ----
  void OnFlyWindowShow(TFlyWindow* window, int id) override;
  void OnFlyWindowHide(TFlyWindow* window, int id) override;
  void OnFlyWindowClosed(TFlyWindow* window, int id, int result) override;
  void OnEffectGoFinished(EffectGo* effect) override;
  void OnEffectGoHiding(EffectGo* effect) override;
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;
  void OnButtonRegenerated(int parentId, TMyWindowContainer* parent, int buttonId,
                           TStandartRegenerateButton* button) override;
  void OnSliderChange(int sliderId, float value, TBaseSlider* slider) override;
  void OnSliderRelease(int sliderId, float value, TBaseSlider* slider) override;
  void OnIncValueDone(TValueAnimator* animator) override;
  void OnTutorialEnd(const std::string& name) override;
  void OnColourSelected(int index) override;
  void OnColourCompleted(int index) override;
  void OnOffsetChanged(TPaintByNumberOffsetTable* navigator, const float* point) override;
  // Puts the navigator's point where the middle of the view is over the picture.
  void ShowViewOnNavigator();
  void OnMistakes(TPaintByNumberItem* cell, int count) override;
  void OnStrokeDone() override;
  void OnCellPainted(TPaintByNumberItem* cell) override;
  void OnAreaFilled() override;

  // ---- view helpers ----
  TMyButton* CreateButton(TMyButton* existing, TMyWindow* parent, const std::string& boxName, bool shown);
  TBaseSlider* CreateSlider(TBaseSlider* existing, TMyWindow* parent, const std::string& boxName, bool shown);
  // Images from the boxes baseName + 1, 2, ... up to the first missing one; only into an empty
  // list.
  void CreateNumberedImages(std::vector<TMyImage*>& list, bool listen, const std::string& baseName);
  static void ShowFirstImages(std::vector<TMyImage*>& list, int count);
  static void CheckFirstImages(std::vector<TMyImage*>& list, int count);
  // The error slots: as many shown as the level allows mistakes, none checked.
  void ShowMistakes();
  void UpdateColourScrollButtons();
  void UpdateTimerLabel();
  // Replaces the shadow by a new one fading in to alpha.
  void ShowShadow(float alpha);
  void HideShadow();
  // Tip n after |delay| seconds of play; a later call replaces a pending tip.
  void ScheduleTip(int number, float delay);
  void ShowHintText();
  // The text key of the game-type label for a layout type ("" for none).
  static std::string GameTypeKey(int layType);
  // "m : ss" of the countdown as the timer label shows it (negative parts show as 0).
  static std::string FormatTimerText(const TStopwatch& timer);

  // ---- state ----
  TPaintByNumberOffsetTable mNavigator;
  TPaintByNumber mPicture;
  TColorsTableGrid mColourTable;
  // The picture's view as last drawn; redrawn only when something in it changes.
  TPictureViewCache mViewCache;
  int mStageIndex = 0;
  int mLevelIndex = 0;
  TStageInfo* mStage = nullptr;        // in the level tables
  TLevelInfoMosaic* mLevel = nullptr;  // in the level tables; null while no level is playable
  int mLayType = 0;
  int mState = kStateIdle;
  bool mCompleted = false;
  // The seconds of play, kept in a double as the countdown is (graphics/TStopwatch.h): every
  // turn counts, however long the level has been played. The star rules get it as a float.
  double mElapsed = 0.0;
  float mTimeRate = 1.0f;
  bool mClockStopped = false;
  TStopwatch mTimer;  // the remaining countdown
  int mHintsUsed = 0;
  bool mNoHintMark = true;
  bool mNoShuffleMark = true;
  StarContext mStarContext;
  TLevelResult mLevelResult;
  // What the profile answered when the level was completed: 0 next stage, 1 more levels in
  // this stage, 2 the last stage is done.
  int mAdvanceResult = 1;
  TMyWindow* mLevelCompleteWindow = nullptr;  // owned by the window manager
  ObjectsManager mMessages;                   // owns its effects
  TShadow* mShadow = nullptr;                 // owned
  // Presses and releases still to let go since the focus came back (the click that brings the
  // player back is not a stroke); any click of the board's buttons ends it.
  int mClickSkip = 0;

  // Widgets: children of the game screen (not owned), null while the view is not built.
  TBaseSlider* mZoomSlider = nullptr;
  TBaseSlider* mShadeSlider = nullptr;
  TMyButton* mFitButton = nullptr;
  TMyButton* mColourUpButton = nullptr;
  TMyButton* mColourDownButton = nullptr;
  TStandartRegenerateButton* mFillButton = nullptr;
  TMyButton* mMenuButton = nullptr;
  TSimpleTextImage* mGameTypeLabel = nullptr;
  TSimpleTextImage* mTimerLabel = nullptr;
  TMyImage* mBackImage = nullptr;
  std::vector<TMyImage*> mErrorImages;
  TFloatColor mBackColour{1.0f, 1.0f, 1.0f, 1.0f};
  TValueAnimator mTipAnimator;
  int mTipNumber = 0;

 private:
  TModeProgress& ModeRecord() const;
  // The level end: stars, score, statistics, the profile's record, the level complete window.
  void RunLevelEnd();
  int CountStarsEarned(const StarContext& context) const;
  // The board found no level it could play: idle, nothing to draw or paint.
  void EnterIdle();
  void TimeUp();
  void OpenMessageBox(const std::string& textKey);
  // The level complete window closed with this result.
  void OnLevelCompleteClosed(int result);
  void ApplyFirstStageRule();
  // Replaces the game screen by a screen of the screens table; when the program has none,
  // logs it and stays, starting the profile's level when none is being played.
  void GoToScreen(TMyWindow* screen, const char* what);
  void DeleteProgressFile();
  TMyWindow* GameScreen() const;
  // Whether a widget on the game screen (a panel button or slider) took the press of the drag now
  // held: its moves over the picture are its own.
  bool PanelWidgetHoldsThePointer() const;
  // The pointer inside the colour table's frame.
  bool InColourTable(const TMouseEvent& event) const;
  void ShowTip(const char* name);
  void ResetZoomSlider();
};

// The board, made on first use; null once shutdown has begun and the board is gone.
TBoardMahjong* GetBoard();
// The board if it exists; makes nothing.
TBoardMahjong* PeekBoard();
void DeleteBoard();

// The board's view: the widgets it makes on the game screen, drawing, pointer routing, zoom,
// pan and colour-table scrolling, the labels, the tutorial tips and the listener callbacks of
// the board's parts.
#include <algorithm>
#include <cmath>

#include "app/DisplayState.h"
#include "app/platform/TLog.h"
#include "app/TRenderer.h"
#include "app/TextUtils.h"
#include "game/BoardSounds.h"
#include "game/TBoardMahjong.h"
#include "game/TGameScreens.h"
#include "game/TLevelInfo.h"
#include "game/TStageInfo.h"
#include "game/TUserInfo.h"
#include "game/TVendiraHintText.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TFlyWindow.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyImage.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TShadow.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIMyButton.h"
#include "widgets/TUIWidgetBoxes.h"

namespace {

const float kZoomStep = 0.1f;
// The hint text sits along the bottom of the design space.
const int kHintTextHeight = 124;  // the hint's rectangle stands on the screen's bottom edge
const float kHintTextDelay = 1.5f;

}  // namespace

// The game screen is the host when one is set; otherwise the window manager is asked for the
// window with kGameScreenId. The result is null when there is neither a host nor a manager, or no
// such window, and every caller checks for that.
TMyWindow* TBoardMahjong::GameScreen() const {
  if (mHost) return mHost;
  TMyWindowManager* windows = TMyWindowManager::InstanceIfExists();
  return windows ? windows->FindWindowById(kGameScreenId) : nullptr;
}

// ---- showing and hiding ----

void TBoardMahjong::Show() {
  // The base class runs first; the music's second argument is false only on the first level of the
  // first stage.
  TGameBase::Show();
  StartBoardMusic("music1", !(mStageIndex == 0 && mLevelIndex == 0));
  LoadFrameTextures();
  SetTutorialListener(this);
}

void TBoardMahjong::BuildView() {
  TMyWindow* parent = GameScreen();
  // The profile reports to the board from here on; the destructor drops this listener only if it
  // still points at this board.
  GetUserInfo()->mListener = this;

  // Built once per view; it is not drawn by its parent because DrawContent draws it itself,
  // between the picture and the colour table.
  if (parent && !mBackImage) {
    mBackImage =
        CreateMyImage(FindBoxAs<TUIMyImage>(InterfaceUIInfo, "imageback", "game screen back"), parent);
    if (mBackImage) mBackImage->mDrawnByParent = false;
  }
  // The box's alignment fields become the colour table's back offsets; without the box the table
  // keeps its old frame.
  if (TUIBaseBox* box = InterfaceUIInfo.FindBox("colortable")) {
    mColourTable.SetPosition(static_cast<float>(box->mX), static_cast<float>(box->mY), true);
    mColourTable.SetWidth(static_cast<float>(box->mW));
    mColourTable.SetHeight(static_cast<float>(box->mH));
    mColourTable.mBackOffsetX = box->mHAlign;
    mColourTable.mBackOffsetY = box->mVAlign;
  }
  if (TUIBaseBox* box = InterfaceUIInfo.FindBox("offsettable"))
    mNavigator.SetPosition(static_cast<float>(box->mX), static_cast<float>(box->mY), true);

  // Widgets are made only when there is a screen to hold them. The Create helpers hand back a
  // widget that already exists, so a second BuildView keeps the same ones.
  if (parent) {
    if (!mFillButton) {
      if (TUIMyButton* box = FindBoxAs<TUIMyButton>(InterfaceUIInfo, "fillrechargebtn", "fill button")) {
        mFillButton = new TStandartRegenerateButton(parent);
        mFillButton->InitFromDescription(box);
        mFillButton->mId = 1;
        mFillButton->SetFull();
        mFillButton->mListener = this;
        // An indicator: the fill tool is the double click.
        mFillButton->mMouseReactions = false;
      }
    }
    mMenuButton = CreateButton(mMenuButton, parent, "menubtn", true);
    mFitButton = CreateButton(mFitButton, parent, "rescalebtn", true);
    mZoomSlider = CreateSlider(mZoomSlider, parent, "scalesld", true);
    mShadeSlider = CreateSlider(mShadeSlider, parent, "fillcolorsld", true);
    mColourUpButton = CreateButton(mColourUpButton, parent, "colorupbtn", true);
    mColourDownButton = CreateButton(mColourDownButton, parent, "colordownbtn", true);
    CreateNumberedImages(mErrorImages, false, "imageerror");
    // All error slots start hidden; ShowMistakes, called from BeginPlay, later shows as many as
    // the level allows.
    ShowFirstImages(mErrorImages, 0);
    // A label comes only from its box: a screen described without it has no such label.
    if (!mGameTypeLabel)
      if (TUIImageText* box = FindBoxAs<TUIImageText>(InterfaceUIInfo, "GameTypeLbl", "game type"))
        mGameTypeLabel = CreateSimpleTextImage(box, parent);
    if (!mTimerLabel)
      if (TUIImageText* box = FindBoxAs<TUIImageText>(InterfaceUIInfo, "TimerValueLbl", "timer"))
        mTimerLabel = CreateSimpleTextImage(box, parent);
    if (mTimerLabel) mTimerLabel->ClearTextKey();
  }

  // This must come after the widgets exist: StartLevel and BeginPlay use the error slots, the
  // labels, the zoom slider and the fill button. If it ran first, those widgets would be null and
  // would be left out.
  StartLevel(-1, -1);

  // The recharge time is set after the level has started and the fill button has been set full.
  if (mFillButton) {
    mFillButton->mRegenerationTime = static_cast<float>(GetUserInfo()->mDifficulty->fillcolorrecharge);
    GetLog()->Print("hint regeneration time %f", static_cast<double>(mFillButton->mRegenerationTime));
  }
  // Passing the stored shade through OnSliderChange sets the background colour and writes the same
  // value back to the profile.
  if (mShadeSlider) {
    float shade = GetUserInfo()->mBackShade;
    mShadeSlider->SetPosition(shade);
    OnSliderChange(mShadeSlider->mId, shade, mShadeSlider);
  }
}

// Once the screen's children are removed, every widget pointer is set to null. After that, the
// null checks elsewhere skip them until BuildView makes new ones.
void TBoardMahjong::OnHide() {
  if (TMyTutorialWindow* tutorial = TMyTutorialWindow::InstanceIfExists())
    tutorial->mTutorialListener = nullptr;
  StopBoardMusic();
  if (TMyWindowManager* windows = TMyWindowManager::InstanceIfExists())
    delete windows->CloseWindowById(kHelpWindowId);
  if (TMyWindow* screen = GameScreen()) screen->RemoveAllChildren(true, true);
  mZoomSlider = mShadeSlider = nullptr;
  mFitButton = mColourUpButton = mColourDownButton = mMenuButton = nullptr;
  mFillButton = nullptr;
  mGameTypeLabel = mTimerLabel = nullptr;
  // The board outlives its screen; the screen-sized cache of its picture need not.
  mViewCache.Release();
  mBackImage = nullptr;
  mErrorImages.clear();
}

// ---- widgets ----

TMyButton* TBoardMahjong::CreateButton(TMyButton* existing, TMyWindow* parent, const std::string& boxName,
                                       bool shown) {
  // An existing widget is returned untouched; its listener and shown flag are not reset. Null
  // comes back when the box or the parent is missing.
  if (existing) return existing;
  TUIMyButton* box = FindBoxAs<TUIMyButton>(InterfaceUIInfo, boxName, "game screen button");
  if (!box || !parent) return nullptr;
  TMyButton* button = new TMyButton(parent);
  button->InitFromDescription(box);
  button->mListener = this;
  button->mShown = shown;
  // A hidden widget cannot stay hovered.
  if (!shown) button->mHovered = false;
  return button;
}

TBaseSlider* TBoardMahjong::CreateSlider(TBaseSlider* existing, TMyWindow* parent, const std::string& boxName,
                                         bool shown) {
  if (existing) return existing;
  TUIBaseSlider* box = FindBoxAs<TUIBaseSlider>(InterfaceUIInfo, boxName, "game screen slider");
  if (!box || !parent) return nullptr;
  TBaseSlider* slider = new TBaseSlider(parent);
  slider->Setup(box);
  slider->mListener = this;
  slider->mShown = shown;
  if (!shown) slider->mHovered = false;
  return slider;
}

void TBoardMahjong::CreateNumberedImages(std::vector<TMyImage*>& list, bool listen,
                                         const std::string& baseName) {
  TMyWindow* parent = GameScreen();
  // Fills only an empty list and stops at the first missing box or failed image. For example,
  // boxes imageerror1 to imageerror3 with no imageerror4 give three images.
  if (!list.empty() || !parent) return;
  for (int n = 1;; ++n) {
    TUIMyImage* box = FindBoxAs<TUIMyImage>(InterfaceUIInfo, baseName + std::to_string(n), "numbered image");
    if (!box) break;
    TMyImage* image = CreateMyImage(box, parent);
    if (!image) break;
    if (listen) image->SetWindowListener(nullptr);
    list.push_back(image);
  }
}

// Shows the first count entries and hides the rest. With five images and count 3, indices 0 to 2
// show; 0 hides all, and a count above the size shows all.
void TBoardMahjong::ShowFirstImages(std::vector<TMyImage*>& list, int count) {
  for (size_t i = 0; i < list.size(); ++i) {
    list[i]->mShown = static_cast<int>(i) < count;
    if (!list[i]->mShown) list[i]->mHovered = false;
  }
}

// The same split as ShowFirstImages, applied to the checked flag.
void TBoardMahjong::CheckFirstImages(std::vector<TMyImage*>& list, int count) {
  for (size_t i = 0; i < list.size(); ++i) list[i]->mChecked = static_cast<int>(i) < count;
}

void TBoardMahjong::UpdateColourScrollButtons() {
  // Up is disabled on the first page and down on the last, so a single page disables both. A page
  // count of 0 also disables down, because 0 >= -1.
  if (mColourUpButton) mColourUpButton->mDisabled = mColourTable.mPage == 0;
  if (mColourDownButton) mColourDownButton->mDisabled = mColourTable.mPage >= mColourTable.mPageCount - 1;
}

// The slider position is the zoom's fraction of its range. For example, min 0.5, max 2.5 and zoom
// 1.0 give 0.25; a zero range gives 0.
void TBoardMahjong::ResetZoomSlider() {
  if (!mZoomSlider) return;
  mZoomSlider->mMinValue = mPicture.mMinZoom;
  mZoomSlider->mMaxValue = mPicture.mMaxZoom;
  float range = mPicture.mMaxZoom - mPicture.mMinZoom;
  mZoomSlider->SetPosition(range > 0.0f ? (mPicture.mZoom - mPicture.mMinZoom) / range : 0.0f);
}

// Several layout types share "GameThreeColor"; any type not listed, kNoScoreLayType among them,
// gets an empty key.
std::string TBoardMahjong::GameTypeKey(int layType) {
  switch (layType) {
    case 0:
      return "GameOneColor";
    case 1:
    case 10:
    case 11:
    case 14:
      return "GameThreeColor";
    case 2:
      return "GameShapes";
    case 5:
      return "GameRome";
    case 6:
      return "GameLabyrinth";
    case 7:
      return "GameMysteryLands";
    case 8:
      return "GameMixColors";
    case 13:
      return "GameLego";
    default:
      return std::string();
  }
}

// Each part is cut at zero before formatting. For example, hours 1, minutes 5 and seconds 7 give
// "1 : 05 : 07"; with hours 0 the same values give "5 : 07".
std::string TBoardMahjong::FormatTimerText(const TStopwatch& timer) {
  int minutes = std::max(0, static_cast<int>(timer.Minutes()));
  int seconds = std::max(0, static_cast<int>(timer.Seconds()));
  // A large picture at many seconds per cell runs over an hour: the hours lead then.
  int hours = std::max(0, static_cast<int>(timer.Hours()));
  if (hours > 0) return StringFormat("%d : %02d : %02d", hours, minutes, seconds);
  return StringFormat("%d : %02d", minutes, seconds);
}

void TBoardMahjong::UpdateTimerLabel() {
  if (mTimerLabel) mTimerLabel->SetText(FormatTimerText(mTimer));
}

// Any earlier shadow is deleted first, so at most one exists. Update deletes it once its own
// Update returns true.
void TBoardMahjong::ShowShadow(float alpha) {
  delete mShadow;
  mShadow = new TShadow();
  mShadow->mTargetAlpha = alpha;
  mShadow->Show();
}

// This only starts the fade out; Update deletes the shadow when it is done.
void TBoardMahjong::HideShadow() {
  if (mShadow) mShadow->Hide();
}

// ---- drawing ----

void TBoardMahjong::DrawContent() {
  // The whole design area is filled with the shade chosen on the slider. The picture is drawn only
  // while playing, and messages are not drawn while paused, just as Update does not advance them.
  if (TRenderer* renderer = GetRenderer()) {
    SDL_Rect all = {0, 0, GetDesignWidth(), GetDesignHeight()};
    renderer->FillRect(all, mBackColour);
  }
  if (mState == kStatePlaying) mViewCache.Draw(mPicture, mBackColour, 1.0f);
  if (mBackImage) mBackImage->DrawContent();
  mColourTable.Draw(1.0f);
  mNavigator.Draw(1.0f);
  if (!IsPaused()) mMessages.Draw();
}

void TBoardMahjong::DrawOverlay() {
  if (mShadow) mShadow->Draw();
}

// ---- pointer ----

bool TBoardMahjong::InColourTable(const TMouseEvent& event) const {
  // A half-open rectangle test: with left 100 and width 200, x 100 is inside and x 300 is outside.
  const float x = static_cast<float>(event.x);
  const float y = static_cast<float>(event.y);
  DrawObject& table = const_cast<TColorsTableGrid&>(mColourTable);
  const float left = table.GetX();
  const float top = table.GetY();
  return x >= left && x < left + static_cast<float>(table.GetWidth()) && y >= top &&
         y < top + static_cast<float>(table.GetHeight());
}

void TBoardMahjong::OnMouseDown(const TMouseEvent& event) {
  if (mClickSkip > 0) {
    // A skipped press counts the wait down, from 2 to 1; the skipped release in OnMouseUp then
    // sets it to 0.
    mClickSkip = std::max(0, mClickSkip - 1);
    // Let go, but a press on the game screen all the same: a release that follows once the wait
    // is over ends a stroke.
    if (mState == kStatePlaying) mPicture.OnPressLetGo();
    return;
  }
  if (mState != kStatePlaying) return;
  // The press point is kept for the colour table's drag scroll, and the drag flag is cleared so
  // that OnMouseUp sees a fresh press.
  mColourTable.mPressX = event.x;
  mColourTable.mPressY = event.y;
  mColourTable.mDragging = false;
  mPicture.OnMouseDown(event);
}

void TBoardMahjong::OnMouseMove(const TMouseEvent& event) {
  // The moves of a click that is let go belong to it: they paint nothing either.
  if (mClickSkip > 0 || mState != kStatePlaying) return;
  // So do those of a drag that began on a panel button or slider and crosses the picture: its
  // release goes to the widget, and the picture paints nothing of it.
  if (event.buttons != 0 && PanelWidgetHoldsThePointer()) return;
  mPicture.OnMouseMove(event);
}

// Walks up from the captured window. The answer is true when the walk reaches a direct child of
// the screen, so the capture lies inside the screen's widgets. It is false when nothing is
// captured, when the capture is the screen itself, or when the capture lies outside the screen.
bool TBoardMahjong::PanelWidgetHoldsThePointer() const {
  TMyWindowManager* windows = TMyWindowManager::InstanceIfExists();
  const TMyWindow* screen = GameScreen();
  if (!windows || !screen) return false;
  const TMyWindowContainer* held = windows->GetCapturedWindow();
  for (; held && held != screen; held = held->mParent)
    if (held->mParent == screen) return true;
  return false;
}

void TBoardMahjong::OnMouseDrag(const TMouseEvent& event) {
  if (mClickSkip > 0 || mState != kStatePlaying) return;
  if (InColourTable(event)) {
    mColourTable.mDragging = true;
    // Each drag event adds the press's y minus the pointer's y to the current offset. For example,
    // a pointer 30 pixels above the press adds 30.
    mColourTable.ScrollTo(static_cast<int>(mColourTable.GetScrollOffset() +
                                           static_cast<float>(mColourTable.mPressY - event.y)));
    UpdateColourScrollButtons();
  } else {
    mPicture.OnMouseDrag(event);
  }
}

void TBoardMahjong::OnMouseUp(const TMouseEvent& event) {
  // Any release during the wait ends it at once, whatever count is left.
  if (mClickSkip > 0) {
    mClickSkip = 0;
    return;
  }
  if (mState != kStatePlaying) return;
  // The colour table takes the release first. Otherwise the picture ends its stroke, and the
  // complete marks are refreshed before CheckComplete, which may start the level end.
  if (mColourTable.OnMouseUp(event)) return;
  mPicture.OnMouseUp(event);
  mColourTable.UpdateCompleteMarks(mPicture.mCompleteMarks);
  CheckComplete();
}

void TBoardMahjong::OnDoubleClick(const TMouseEvent& event) {
  // Not gated by the state, but there must be a level's picture to fill.
  if (!mFillButton || !mLevel || mFillButton->GetCharge() != 1.0f) return;
  const TPaintRect& view = mPicture.mViewRect;
  if (event.x < view.x || event.x >= view.x + view.w || event.y < view.y || event.y >= view.y + view.h)
    return;
  // The recharge starts before the fill, so the charge is used even if the fill paints nothing.
  mFillButton->StartRecharge();
  mPicture.OnDoubleClick(event);
  mColourTable.UpdateCompleteMarks(mPicture.mCompleteMarks);
  CheckComplete();
}

void TBoardMahjong::OnMouseWheel(const TMouseEvent& event) {
  if (InColourTable(event)) {
    // In the colour table, buttons value 1 turns a page back; elsewhere it zooms in by kZoomStep.
    // For example, 2.45 under a maximum of 2.5 becomes 2.5.
    mColourTable.ScrollPages(event.buttons == 1 ? -1 : 1);
    UpdateColourScrollButtons();
    return;
  }
  if (event.buttons == 1)
    mPicture.mZoom = std::min(mPicture.mZoom + kZoomStep, mPicture.mMaxZoom);
  else
    mPicture.mZoom = std::max(mPicture.mZoom - kZoomStep, mPicture.mMinZoom);
  if (mZoomSlider) {
    float range = mPicture.mMaxZoom - mPicture.mMinZoom;
    mZoomSlider->SetPosition(range > 0.0f ? (mPicture.mZoom - mPicture.mMinZoom) / range : 0.0f);
  }
}

void TBoardMahjong::OnKeyUp(int key) { (void)key; }

// ---- buttons and sliders ----

void TBoardMahjong::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) {
  (void)parentId, (void)parent, (void)buttonId;
  TMyWindowManager* windows = TMyWindowManager::Instance();
  // Clicks are ignored while a fader runs or a message box or game menu is open, so no second
  // modal window opens over them.
  if (!windows || windows->GetRunningFader() || windows->FindWindowById(kMessageBoxId) ||
      windows->FindWindowById(kGameMenuId))
    return;
  // A click on one of the board's buttons ends any pending skip of the returning click.
  mClickSkip = 0;
  if (button && button == mMenuButton) {
    TFlyWindow* menu = GetGameScreens()->CreateGameMenu(this);
    if (menu)
      windows->ShowModal(menu, 0.0f);
    else
      GetLog()->Print("no game menu; staying on the game screen");
  } else if (button && button == mFitButton) {
    // Fit resets the view, the zoom slider's position and the navigator together, so the three
    // stay in agreement.
    mPicture.ResetView();
    ResetZoomSlider();
    mNavigator.Reset();
  } else if (button && button == mColourUpButton) {
    mColourTable.ScrollPages(-1);
    UpdateColourScrollButtons();
  } else if (button && button == mColourDownButton) {
    mColourTable.ScrollPages(1);
    UpdateColourScrollButtons();
  }
}

void TBoardMahjong::OnButtonRegenerated(int parentId, TMyWindowContainer* parent, int buttonId,
                                        TStandartRegenerateButton* button) {
  (void)parentId, (void)parent, (void)buttonId, (void)button;
  PlayBoardSound("hint");
}

void TBoardMahjong::OnSliderChange(int sliderId, float value, TBaseSlider* slider) {
  (void)sliderId;
  if (slider && slider == mZoomSlider) {
    // The slider's value goes straight into the zoom, within the minimum and maximum that
    // ResetZoomSlider gave the slider.
    mPicture.mZoom = value;
  } else if (slider && slider == mShadeSlider) {
    // The profile keeps the shade as given; the background takes it within black and white.
    const float grey = std::min(1.0f, std::max(0.0f, value));
    mBackColour = TFloatColor(grey, grey, grey, 1.0f);
    GetUserInfo()->mBackShade = value;
  }
}

void TBoardMahjong::OnSliderRelease(int sliderId, float value, TBaseSlider* slider) {
  (void)sliderId, (void)value;
  // Tip 3 ("TipScaleFit") is scheduled a second after the zoom slider is let go, replacing any
  // pending tip.
  if (slider && slider == mZoomSlider) ScheduleTip(3, 1.0f);
}

// ---- the board's parts ----

void TBoardMahjong::OnColourSelected(int index) {
  mPicture.SelectColour(index);
  // The selection sound is left out while the colour-complete sound plays, so the two do not
  // overlap.
  if (!IsBoardSoundPlaying("colorcomplete")) PlayBoardSound("colorselected");
}

void TBoardMahjong::OnColourCompleted(int index) {
  (void)index;
  PlayBoardSound("colorcomplete");
}

void TBoardMahjong::OnOffsetChanged(TPaintByNumberOffsetTable* navigator, const float* point) {
  (void)navigator;
  // Only the first two floats are read, as the pan; a null point changes nothing.
  if (point) mPicture.SetPanFromNavigator(point[0], point[1]);
}

void TBoardMahjong::ShowViewOnNavigator() {
  const float width = static_cast<float>(mPicture.mCellSize * mPicture.GetColumnCount());
  const float height = static_cast<float>(mPicture.mCellSize * mPicture.GetRowCount());
  // With no rows or columns the size is 0 and the method returns before dividing; the negated test
  // also rejects NaN.
  if (!(width > 0.0f) || !(height > 0.0f)) return;
  // The view's middle shows the picture's middle less the pan (and a right-button drag).
  mNavigator.ShowViewPoint(0.5f - static_cast<float>(mPicture.mPanX + mPicture.mDragX) / width,
                           0.5f - static_cast<float>(mPicture.mPanY + mPicture.mDragY) / height);
}

void TBoardMahjong::OnMistakes(TPaintByNumberItem* cell, int count) { (void)cell, (void)count; }

void TBoardMahjong::ShowMistakes() {
  // The slots tell how many mistakes the level allows; the mistakes themselves are judged by
  // the level's stars at the end, so no slot is ever checked and passing the limit changes
  // nothing.
  const TBasePaintByNumberSettings* difficulty = GetUserInfo()->mDifficulty.get();
  // The difficulty's limit applies unless the level sets a positive one. For example, difficulty 3
  // and level 5 show five slots, and a level value of 0 keeps three.
  int limit = difficulty ? difficulty->maxerrorscount : 0;
  if (mLevel && mLevel->mMaxErrors > 0) limit = mLevel->mMaxErrors;
  ShowFirstImages(mErrorImages, limit);
  CheckFirstImages(mErrorImages, 0);
}

void TBoardMahjong::OnStrokeDone() {
  // Tips come only on the first stage, keyed by the number of complete colours after each stroke;
  // 2 colours, or 5 or more, bring no immediate tip.
  if (mStageIndex != 0) return;
  switch (mPicture.CountCompleteColours()) {
    case 1:
      ShowTip("TipChangeScale");
      break;
    case 3:
      ShowTip("TipChangeBackColor");
      break;
    case 4:
      ShowTip("TipFillAllToComplete");
      break;
    default:
      break;
  }
  // From the second level on, every stroke restarts the wait for tip 6 ("TipDoubleToFill").
  if (mLevelIndex >= 1) ScheduleTip(6, 1.0f);
}

void TBoardMahjong::OnCellPainted(TPaintByNumberItem* cell) {
  (void)cell;
  // The fill sound is not restarted while it is still playing.
  if (!IsBoardSoundPlaying("fillcell")) PlayBoardSound("fillcell");
}

void TBoardMahjong::OnAreaFilled() { PlayBoardSound("fillarea"); }

// ---- tips ----

void TBoardMahjong::ShowTip(const char* name) { ShowTutorial(name, true, -1, "showtutorial"); }

void TBoardMahjong::ScheduleTip(int number, float delay) {
  mTipNumber = number;
  // The animator runs from 0 to 1 over the delay taken as a positive value, and OnIncValueDone
  // then shows the stored tip number.
  mTipAnimator.Start(0.0f, 1.0f, std::fabs(delay), true);
}

void TBoardMahjong::OnIncValueDone(TValueAnimator* animator) {
  if (animator != &mTipAnimator) return;
  // The table is indexed by tip number; entry 0 is empty, because 0 means no tip is pending.
  static const char* const kTips[] = {nullptr,          "TipMoveToPaint",       "TipChangeColor",
                                      "TipScaleFit",    "TipUseArrowsToScroll", "TipUseRightMouse",
                                      "TipDoubleToFill"};
  int number = mTipNumber;
  // The number is cleared before the tip shows, so a repeated done notice with nothing scheduled
  // shows nothing.
  mTipNumber = 0;
  if (number >= 1 && number <= 6) ShowTip(kTips[number]);
}

void TBoardMahjong::OnTutorialEnd(const std::string& name) {
  GetLog()->Print("tutorial window done = %s", name.c_str());
  // Ending the first tip chains the second, "TipChangeColor", half a second later.
  if (name == "TipMoveToPaint") ScheduleTip(2, 0.5f);
}

void TBoardMahjong::ShowHintText() {
  // The font the "flyhint" box names, none included; "big" only when there is no such box.
  std::string font = "big";
  // The box's font is used as given, even when it is empty.
  if (TUIHintBox* box = FindBoxAs<TUIHintBox>(InterfaceUIInfo, "flyhint", "hint text")) font = box->mFont;
  const TPaintRect& view = mPicture.mViewRect;
  std::vector<std::string> keys = {"flyhint1", "flyhint2", "flyhint3", "flyhint4"};
  // Across the picture's view, along the bottom of the screen.
  TVendiraHintText* hint = new TVendiraHintText(keys, view.x, GetDesignHeight() - kHintTextHeight, view.w,
                                                kHintTextHeight, font, TFloatColor(0.0f, 0.0f, 0.0f, 0.0f));
  // mMessages owns the hint from here, and is passed kHintTextDelay with it; the board's other
  // messages are added with 0.
  mMessages.Add(hint, kHintTextDelay);
}

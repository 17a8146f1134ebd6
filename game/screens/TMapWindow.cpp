/*
 * Shows one stage of the current play mode as a page of level boxes. The player can pick a level,
 * turn stages, switch between the two modes or return to the menu. BuildPage rebuilds the boxes
 * from the stage table, splits them into groups of kBoxesPerGroup and lays each group on a
 * kColumns grid. After a build the current group is group 0; only that group gets thumbnails, is
 * drawn and takes clicks. A click on a box stores the stage and level in the mode record and opens
 * the room screen. Two timed tutorial tips start each time the map is shown.
 */
#include "game/screens/TMapWindow.h"

#include "app/platform/TLog.h"
#include "app/TSettings.h"
#include "app/sound/TSoundManager.h"
#include "game/TPaintByNumber.h"
#include "game/TStageInfo.h"
#include "game/TLevelInfo.h"
#include "game/TUserInfo.h"
#include "game/screens/GameScreens.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyTutorialWindow.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIMyButton.h"
#include "widgets/WidgetServices.h"

namespace {
const char kTipSound[] = "showtutorial";

void ReplaceScreen(TMyWindow* window) {
  if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->ShowWindow(window, true, 1);
}

std::string CurrentUserKey() {
  TSettings* settings = GetSettings();
  return settings ? settings->GetCurrentUserKey() : std::string();
}
}  // namespace

// ---- TMapBoard ----

void TMapBoard::RenderThumbnail(const std::string& userKey) {
  // The old thumbnail is released. A temporary picture is then built with this user's progress,
  // rendered into the texture at the box's size and checked for completion; it is destroyed when
  // the method returns.
  mThumbnail.Unload();
  TPaintByNumber picture;
  picture.Build(1, mPath, userKey);
  picture.RenderToTexture(mThumbnail, w, h);
  picture.UpdateCompleteMarks();
  mComplete = picture.IsComplete();
}

void TMapBoard::Draw() {
  // A pressed box sinks by two units.
  const float shift = mPressed ? 2.0f : 0.0f;
  const float left = static_cast<float>(x) + shift;
  const float top = static_cast<float>(y) + shift;
  // Drawing order: level image, thumbnail offset by the preview position, hover frame, then the
  // complete mark.
  if (mLevelImage) {
    mLevelImage->SetPosition(left, top, false);
    mLevelImage->Draw(1.0f);
  }
  mThumbnail.SetPosition(left + static_cast<float>(mPreviewX), top + static_cast<float>(mPreviewY), false);
  mThumbnail.Draw(1.0f);
  if (mHovered && mFrameImage) {
    mFrameImage->SetPosition(left, top, false);
    mFrameImage->Draw(1.0f);
  }
  if (mComplete) {
    // The mark sits in the bottom-right corner: a 100x80 box with a 20x20 mark puts it at (left +
    // 80, top + 60).
    mCompleteMark.SetPosition(left + static_cast<float>(w - mCompleteMark.GetWidth()),
                              top + static_cast<float>(h - mCompleteMark.GetHeight()), false);
    mCompleteMark.Draw(1.0f);
  }
}

// Null for an out-of-range index, which includes the empty page that BuildPage leaves when a stage
// is missing.
TMapGroup* TMapPageSet::CurrentGroup() {
  if (mCurrentGroup < 0 || static_cast<size_t>(mCurrentGroup) >= mGroups.size()) return nullptr;
  return mGroups[static_cast<size_t>(mCurrentGroup)].get();
}

// ---- TMapWindow ----

TMapWindow::TMapWindow() : TClassicWindow("ui/map.xml", true) {
  mId = kId;
  mDeleteOnClose = true;
  // Every box holds pointers to these two images, so they are loaded once and shared.
  mPageSet.mFrameImage.Load("textures/map/frame");
  mPageSet.mLevelImage.Load("textures/map/level");
  mNextPage = FindChildAs<TMyButton>("nextpage");
  mPrevPage = FindChildAs<TMyButton>("prevpage");
  mMixed = FindChildAs<TMyButton>("mixed");
  mUsual = FindChildAs<TMyButton>("usual");
  mMenu = FindChildAs<TMyButton>("menu");
  if (!mNextPage || !mPrevPage) GetLog()->Print("map: no nextpage or prevpage button");
  // The map draws the mode buttons itself (see DrawContent); they still take clicks.
  for (TMyButton* mode : {mMixed, mUsual}) {
    if (!mode) continue;
    mode->mDrawnByParent = false;
    mode->mListener = this;
  }
  if (mUIInfoHolder) {
    // The "Prev" box gives the thumbnail's offset inside a box; without it the offset keeps its
    // prior value.
    if (TUIBaseBox* preview = mUIInfoHolder->FindBox("Prev")) {
      mPageSet.mPreviewX = preview->mX;
      mPageSet.mPreviewY = preview->mY;
    }
  }
  TUIMyButton* dots =
      mUIInfoHolder ? FindBoxAs<TUIMyButton>(*mUIInfoHolder, "pagescounter", "page dots") : nullptr;
  if (!dots) GetLog()->Print("map: no pagescounter box");
  // The dots are made even without their box, in which case InitFromDescription gets null. Their
  // clicks come back through OnWindowMouseUp.
  mPageDots = new TPointPageShower(this);
  mPageDots->InitFromDescription(dots);
  mPageDots->mListener = this;
  mPageDots->SetWindowListener(this);
}

TMapWindow::~TMapWindow() = default;

int TMapWindow::GetStageCount() const {
  return static_cast<int>(GetStageTable(GetUserInfo()->mPlayMode).size());
}

void TMapWindow::OnShow() {
  TClassicWindow::OnShow();
  TUserInfo* profile = GetUserInfo();
  // The map opens on the stage last stored in the current mode's record.
  mPage = profile->GetCurrentModeRecord().mStage;
  BuildPage(mPage);
  if (mPageDots) {
    const int stages = GetStageCount();
    mPageDots->mCount = static_cast<uint32_t>(stages);
    mPageDots->mPoints.resize(static_cast<size_t>(stages));
    mPageDots->mCurrent = mPage;
    mPageDots->ArrangePoints();
  }
  // Both tips wait kTipDelay after every showing of the map.
  mFirstTipTimer = kTipDelay;
  mSecondTipTimer = kTipDelay;
  UpdatePageButtons();
  TSoundManager* sound = GetSoundManager();
  if (sound && !sound->IsMusicPlaying("mainmenu")) sound->PlayMusic("mainmenu");
}

void TMapWindow::OnHide() {
  TClassicWindow::OnHide();
  CloseTutorial();
}

void TMapWindow::BuildPage(int stage) {
  mPageSet.mGroups.clear();
  mPageSet.mCurrentGroup = 0;
  const std::vector<TStageInfo*>& table = GetStageTable(GetUserInfo()->mPlayMode);
  // An out-of-range or null stage leaves no groups, so nothing is drawn or clickable.
  if (stage < 0 || static_cast<size_t>(stage) >= table.size() || !table[static_cast<size_t>(stage)]) {
    GetLog()->Print("map: no stage %d, the page stays empty", stage);
    return;
  }
  const std::vector<TLevelInfo*>& levels = table[static_cast<size_t>(stage)]->mLevels;
  // Ceiling division: if kBoxesPerGroup were 6, 14 levels would give (14 + 5) / 6 = 3 groups.
  const size_t groupCount = (levels.size() + kBoxesPerGroup - 1) / kBoxesPerGroup;
  for (size_t g = 0; g < groupCount; ++g) mPageSet.mGroups.push_back(std::make_unique<TMapGroup>());
  for (size_t i = 0; i < levels.size(); ++i) {
    auto box = std::make_unique<TMapBoard>();
    box->mLevelImage = &mPageSet.mLevelImage;
    box->mFrameImage = &mPageSet.mFrameImage;
    // A null level entry still gets a box, with the path "textures/".
    box->mPath = "textures/" + (levels[i] ? levels[i]->mPath : std::string());
    box->mPreviewX = mPageSet.mPreviewX;
    box->mPreviewY = mPageSet.mPreviewY;
    box->mIndex = static_cast<int>(i);
    box->mCompleteMark.Load("textures/tilesets/complete");
    // Box i goes into group i / kBoxesPerGroup but keeps i as its index in the whole stage; that
    // index is what a click stores as the level.
    mPageSet.mGroups[i / kBoxesPerGroup]->push_back(std::move(box));
  }

  // The grid: origin and gaps from "mapboardbox", cells as large as the level picture.
  int originX = 0, originY = 0, gapX = 0, gapY = 0;
  if (TUIBaseBox* grid = InterfaceUIInfo.FindBox("mapboardbox")) {
    originX = grid->mX;
    originY = grid->mY;
    // The grid box's width and height are used as the gaps between cells, not as a size.
    gapX = grid->mW;
    gapY = grid->mH;
  }
  for (auto& group : mPageSet.mGroups) {
    for (size_t k = 0; k < group->size(); ++k) {
      TMapBoard& box = *(*group)[k];
      RefPtr<TTexture> level = mPageSet.mLevelImage.GetTexture();
      // Cells take the shared level image's size; without its texture the box's own w and h are
      // used.
      const int cellW = level ? static_cast<int>(level->GetWidth()) : box.w;
      const int cellH = level ? static_cast<int>(level->GetHeight()) : box.h;
      // Column k % kColumns, row k / kColumns. With 4 columns, k = 5 is column 1, row 1, at
      // originX + gapX + cellW and originY + gapY + cellH.
      box.x = originX + (gapX + cellW) * static_cast<int>(k % kColumns);
      box.y = originY + (gapY + cellH) * static_cast<int>(k / kColumns);
    }
  }
  RenderThumbnails();
}

void TMapWindow::RenderThumbnails() {
  TMapGroup* group = mPageSet.CurrentGroup();
  if (!group) return;
  // Thumbnails show the current user's progress, looked up by the user key.
  const std::string userKey = CurrentUserKey();
  for (auto& box : *group) box->RenderThumbnail(userKey);
}

void TMapWindow::SetPage(int stage) {
  mPage = stage;
  BuildPage(stage);
  if (mPageDots) {
    // The other mode's table may have another number of stages.
    const int stages = GetStageCount();
    if (mPageDots->mCount != static_cast<uint32_t>(stages)) {
      mPageDots->mCount = static_cast<uint32_t>(stages);
      mPageDots->mPoints.resize(static_cast<size_t>(stages));
      mPageDots->ArrangePoints();
    }
    mPageDots->mCurrent = stage;
  }
  UpdatePageButtons();
}

void TMapWindow::UpdatePageButtons() {
  const int stages = GetStageCount();
  // With 5 stages, page 4 disables next and page 0 disables previous.
  if (mNextPage) mNextPage->mDisabled = mPage >= stages - 1;
  if (mPrevPage) mPrevPage->mDisabled = mPage <= 0;
}

// A reset of the render targets is followed by rendering the current group's thumbnails again.
void TMapWindow::OnRenderTargetsReset() {
  TClassicWindow::OnRenderTargetsReset();
  GetLog()->Print("reload textures");
  RenderThumbnails();
}

bool TMapWindow::Update(float seconds) {
  TClassicWindow::Update(seconds);
  TModeProgress& record = GetUserInfo()->GetCurrentModeRecord();
  if (mFirstTipTimer > 0.0f) {
    mFirstTipTimer -= seconds;
    // Each timer fires once, when it crosses zero. The first tip is requested unconditionally; the
    // second only when the record has five first-stage results.
    if (mFirstTipTimer <= 0.0f) ShowTutorial("TipMapClickToPlay", true, kId, kTipSound);
  }
  if (mSecondTipTimer > 0.0f) {
    mSecondTipTimer -= seconds;
    if (mSecondTipTimer <= 0.0f && record.HasFiveFirstStageResults(GetUserInfo()->mPlayMode))
      ShowTutorial("TipMapClickToNextStage", true, kId, kTipSound);
  }
  return false;
}

void TMapWindow::DrawContent() {
  TClassicWindow::DrawContent();
  if (TMapGroup* group = mPageSet.CurrentGroup())
    for (auto& box : *group) box->Draw();
  // The mode buttons are left out of the children's drawing; the map shows them as tabs, the
  // current mode's one normal and the other one dimmed (GetButtonDrawState).
  for (TMyButton* mode : {mMixed, mUsual})
    if (mode) mode->Draw();
}

void TMapWindow::DrawOverlay() {}

TMapBoard* TMapWindow::BoxAt(int x, int y) {
  TMapGroup* group = mPageSet.CurrentGroup();
  if (!group) return nullptr;
  for (auto& box : *group)
    if (box->Contains(x, y)) return box.get();
  return nullptr;
}

void TMapWindow::OnMouseDown(TMouseEvent* event) {
  // The guard tells whether the base handler destroyed this window; if it did, the rest is
  // skipped.
  TWindowGuard guard(this);
  TClassicWindow::OnMouseDown(event);
  if (!guard.IsAlive() || !event || event->buttons != 1) return;
  if (TMapBoard* box = BoxAt(event->x, event->y)) {
    box->mHovered = true;
    box->mPressed = true;
  }
}

void TMapWindow::OnMouseMove(TMouseEvent* event) {
  TWindowGuard guard(this);
  TClassicWindow::OnMouseMove(event);
  if (!guard.IsAlive() || !event) return;
  TMapGroup* group = mPageSet.CurrentGroup();
  if (!group) return;
  for (auto& box : *group) {
    // Boxes the pointer has left lose both their hover and pressed looks; the hover sound plays
    // only on entering a box.
    if (box->Contains(event->x, event->y)) {
      SelectWidgetCursor("hand");
      if (!box->mHovered) {
        PlayWidgetSound("btnmouseenter");
        box->mHovered = true;
      }
    } else {
      box->mHovered = false;
      box->mPressed = false;
    }
  }
}

void TMapWindow::OnMouseUp(TMouseEvent* event) {
  TWindowGuard guard(this);
  TClassicWindow::OnMouseUp(event);
  if (!guard.IsAlive() || !event || event->buttons != 1) return;
  if (TMapGroup* group = mPageSet.CurrentGroup())
    for (auto& box : *group) box->mHovered = box->mPressed = false;
  TMapBoard* box = BoxAt(event->x, event->y);
  if (!box) return;
  PlayWidgetSound("mapselectboard");
  TModeProgress& record = GetUserInfo()->GetCurrentModeRecord();
  // The choice is written into the current mode's record before the room screen is made.
  record.mStage = mPage;
  record.mLevel = box->mIndex;
  CloseTutorial();
  ReplaceScreen(CreateScreen("room"));
}

void TMapWindow::OnMouseDrag(TMouseEvent* event) { (void)event; }

bool TMapWindow::OnKeyUp(TKeyEvent* event) {
  (void)event;
  return false;
}

// Pages after the first stay locked until the first stage is done; until then the locked-cities
// tip is shown.
bool TMapWindow::CheckPagesUnlocked() {
  TUserInfo* profile = GetUserInfo();
  if (profile->GetCurrentModeRecord().IsFirstStageDone(profile->mPlayMode)) return true;
  ShowTutorial("TipMapLockedCities", false, -1, kTipSound);
  return false;
}

bool TMapWindow::AllowPageChange() { return CheckPagesUnlocked(); }

void TMapWindow::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) {
  (void)parentId, (void)parent, (void)button;
  TUserInfo* profile = GetUserInfo();
  switch (buttonId) {
    case kMenuId:
      CloseTutorial();
      ReplaceScreen(CreateScreen("mainmenu"));
      break;
    case kPrevPageId:
      // Going back needs no unlock; only moving forward checks the first stage.
      if (mPage > 0) SetPage(mPage - 1);
      break;
    case kNextPageId:
      if (!CheckPagesUnlocked()) break;
      CloseTutorial();
      if (mPage < GetStageCount() - 1) SetPage(mPage + 1);
      break;
    case kMixedId:
      // Switching mode opens that mode's last stored stage; SetPage also rebuilds the dots when
      // the stage counts differ.
      profile->mPlayMode = 0;
      SetPage(profile->mModes[0].mStage);
      break;
    case kUsualId:
      profile->mPlayMode = 1;
      SetPage(profile->mModes[1].mStage);
      break;
    default:
      break;
  }
}

// Order matters: the pressed, disabled and hover looks come before the mode look, so the inactive
// mode's tab is dimmed only when idle. The function returns true whenever both pointers are given.
bool TMapWindow::GetButtonDrawState(TMyButton* button, int* state) {
  if (!button || !state) return false;
  const int mode = GetUserInfo()->mPlayMode;
  if (button->IsPressed())
    *state = kButtonDown;
  else if (button->mDisabled)
    *state = kButtonDisabled;
  else if (button->mHovered)
    *state = kButtonOver;
  else if (button == mMixed && mode != 0)
    *state = kButtonDisabled;
  else if (button == mUsual && mode == 0)
    *state = kButtonDisabled;
  else
    *state = kButtonNormal;
  return true;
}

void TMapWindow::OnWindowMouseUp(TMyWindow* window, TMouseEvent* event) {
  (void)event;
  if (!window || window != mPageDots) return;
  // A click sets the dots' mCurrent, and the map turns to that stage.
  SetPage(mPageDots->mCurrent);
}

void TMapWindow::CloseTutorial() {
  // A tutorial window that was never made has nothing to close.
  if (TMyTutorialWindow* tutorial = TMyTutorialWindow::InstanceIfExists()) tutorial->Close(0);
}

#include "game/screens/TGameMenuWindow.h"

#include <vector>

#include "app/platform/TLog.h"
#include "game/TStageInfo.h"
#include "game/TTileset.h"
#include "game/screens/THelpWindow.h"
#include "game/screens/TOptionsWindow.h"
#include "game/screens/TSelectDifficultyModeWindow.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/WindowEvents.h"

namespace {

// The menu's own buttons in layout order (top to bottom, or left to right).
const char* const kLayoutButtons[] = {
    "gamemenu_options",     "gamemenu_help",   "gamemenu_quit",
    "gamemenu_continue",    "gamemenu_replay", "gamemenu_changedifficulty",
    "gamemenu_selectlevel",
};

}  // namespace

TGameMenuWindow::TGameMenuWindow(const std::string& path, TFlyWindowListener* listener, int layType)
    : TFlyWindow(listener, true, path) {
  mId = kId;
  LayOutButtons();
  mRule = FindTilesetRule(layType);
  if (const TUIBaseBox* preview = mUIInfoHolder ? mUIInfoHolder->FindBox("preview") : nullptr) {
    mPreviewX = preview->mX;
    mPreviewY = preview->mY;
  }
  SetUpTilesetButtons();
}

TGameMenuWindow::~TGameMenuWindow() = default;

void TGameMenuWindow::LayOutButtons() {
  std::vector<TMyButton*> buttons;
  for (const char* name : kLayoutButtons)
    if (TMyButton* button = FindChildAs<TMyButton>(name)) buttons.push_back(button);
  SetButtonsListener(this);

  const TUIBaseBox* box = mUIInfoHolder ? mUIInfoHolder->FindBox("gamemenu_box") : nullptr;
  if (!box) {
    GetLog()->Print("game menu: no box gamemenu_box; the buttons stay where they are");
    return;
  }
  if (buttons.empty()) return;
  const int n = static_cast<int>(buttons.size());
  int totalHeight = 0;
  int totalWidth = 0;
  for (TMyButton* button : buttons) {
    totalHeight += button->GetHeight();
    totalWidth += button->GetWidth();
  }

  // Down the box: evenly spaced while they fit, else stacked at its top.
  const int gapY = totalHeight < box->mH ? (box->mH - totalHeight) / (n + 1) : 0;
  int y = box->mY + gapY;
  for (TMyButton* button : buttons) {
    button->mY = y;
    if (y + button->GetHeight() < box->mY + box->mH) y += button->GetHeight() + gapY;
  }
  // Across the box: evenly spaced when they fit side by side, else centred on the first one.
  const bool fitAcross = totalWidth < box->mW;
  const int gapX = fitAcross ? (box->mW - totalWidth) / (n + 1) : (box->mW - buttons.front()->GetWidth()) / 2;
  int x = box->mX + gapX;
  for (TMyButton* button : buttons) {
    button->mX = x;
    if (fitAcross) x += button->GetWidth() + gapX;
  }
}

bool TGameMenuWindow::CanBrowse() const { return mRule && mRule->tilesets.size() >= 2 && mRule->canchange; }

void TGameMenuWindow::SetUpTilesetButtons() {
  mNextButton = FindChildAs<TMyButton>("next");
  mPrevButton = FindChildAs<TMyButton>("prev");
  const bool browse = CanBrowse();
  for (TMyButton* button : {mNextButton, mPrevButton}) {
    if (!button) continue;
    button->mShown = browse;
    if (!browse) button->mHovered = false;
  }
  UpdateTilesetButtons();
}

void TGameMenuWindow::UpdateTilesetButtons() {
  // Without a rule there is nothing to browse: both stay disabled.
  const int count = mRule ? static_cast<int>(mRule->tilesets.size()) : 0;
  if (mNextButton) mNextButton->mDisabled = count < 2 || mBrowsed >= count - 1;
  if (mPrevButton) mPrevButton->mDisabled = mBrowsed <= 0;
}

void TGameMenuWindow::StepTileset(int step) {
  const int count = mRule ? static_cast<int>(mRule->tilesets.size()) : 0;
  if (count == 0) return;
  mBrowsed += step;
  if (mBrowsed < 0) mBrowsed = 0;
  if (mBrowsed > count - 1) mBrowsed = count - 1;
  UpdateTilesetButtons();
  mChanged = true;
}

void TGameMenuWindow::DrawContent() {
  TFlyWindow::DrawContent();
  if (!CanBrowse()) return;
  if (mBrowsed < 0 || static_cast<size_t>(mBrowsed) >= mRule->tilesets.size()) return;
  // Drawing the preview makes the browsed set the board's own: the player sees the board in
  // the set whose preview the menu shows, from the rule's first set on.
  TTileset* tileset = FindTileset(mRule->tilesets[static_cast<size_t>(mBrowsed)]);
  if (!tileset) return;
  int x = 0;
  int y = 0;
  GetAbsolutePosition(&x, &y);
  tileset->preview.SetPosition(static_cast<float>(x + mPreviewX), static_cast<float>(y + mPreviewY), true);
  tileset->preview.Draw(mAlpha);
}

void TGameMenuWindow::Close(int result) { TFlyWindow::Close(result); }

void TGameMenuWindow::HideMenu() {
  mShown = false;
  mHovered = false;
}

void TGameMenuWindow::OpenOver(TMyWindow* window) {
  if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->ShowModal(window, 0.0f);
}

void TGameMenuWindow::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId,
                                    TMyButton* button) {
  (void)parentId, (void)parent, (void)button;
  if (HasAnswered()) {
    // The menu flies out with its answer, which stands. The tileset buttons still browse; the
    // others would answer again, or open a window that reports to the menu after the window
    // manager has deleted it.
    if (buttonId == kPrevTileset) StepTileset(-1);
    if (buttonId == kNextTileset) StepTileset(1);
    return;
  }
  mResultCode = buttonId;
  switch (buttonId) {
    case kOptions:
      HideMenu();
      OpenOver(new TOptionsWindow("ui/options.xml", this));
      break;
    case kHelp:
      HideMenu();
      OpenOver(new THelpWindow(this));
      break;
    case kQuit: {
      HideMenu();
      TFlyWindow* confirm = new TFlyWindow(this, true, "ui/quitgame.xml");
      confirm->mId = kQuitConfirmId;
      OpenOver(confirm);
      break;
    }
    case kContinue:
    case kReplay:
    case kSelectLevel:
      Close(buttonId);
      break;
    case kPrevTileset:
      StepTileset(-1);
      break;
    case kNextTileset:
      StepTileset(1);
      break;
    case kDifficulty:
      // The menu stays up under the difficulty window.
      OpenOver(new TSelectDifficultyModeWindow(this));
      break;
    default:
      break;
  }
}

void TGameMenuWindow::OnFlyWindowClosed(TFlyWindow* window, int id, int result) {
  (void)window;
  if (id == kQuitConfirmId && result == 1) {
    Close(mResultCode);
    return;
  }
  mShown = true;
}

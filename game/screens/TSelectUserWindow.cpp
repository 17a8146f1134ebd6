/*
 * Builds the player selection dialog from its description with its own description holder, so
 * name-slot descriptions become selectable slots, then fills the slots from the settings' user
 * list. A click on a slot moves mSelected and sets mChanged. Create opens the name dialog, or a
 * message when the list is full; delete first asks a question. Answers return through
 * OnFlyWindowClosed: a confirmed delete or a new unused name changes the settings at once, then
 * RefreshSlots and UpdateDeleteButton bring the slots and the delete button in line. OK and close
 * only close the window; the owner reads the pick afterwards.
 */
#include "game/screens/TSelectUserWindow.h"

#include <string>

#include "app/EngineServices.h"
#include "app/platform/TLog.h"
#include "app/TSettings.h"
#include "app/TTermTable.h"
#include "game/screens/TSimpleTextSelected.h"
#include "game/screens/TUITextSelected.h"
#include "game/screens/TUserNameWindow.h"
#include "widgets/TMessageBox.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIWindowBoxes.h"

namespace {

const char* const kDescription = "ui/selectuser.xml";

// Logs a missing button but still returns null, and the null is stored as is; UpdateDeleteButton
// checks its button before use.
TMyButton* FindButton(TMyWindowContainer* window, const char* name) {
  TMyButton* button = window->FindChildAs<TMyButton>(name);
  if (!button) GetLog()->Print("select user window: no button %s", name);
  return button;
}

// Does nothing when there is no window manager.
void ShowModal(TMyWindow* window) {
  if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->ShowModal(window, 0.0f);
}

// The name typed into the player name dialog.
std::string EnteredName(TFlyWindow* window) {
  // Only a TUserNameWindow carries a name; any other closing window gives an empty string.
  const TUserNameWindow* names = dynamic_cast<const TUserNameWindow*>(window);
  return names ? names->GetEnteredName() : std::string();
}

}  // namespace

TSelectUserWindow::TSelectUserWindow(TFlyWindowListener* listener)
    : TFlyWindow(listener, false, kDescription) {
  mId = kId;
  mChanged = false;
  // Loaded here rather than by the base, so that this window's own factories build the slots.
  LoadDescription(kDescription, true);
  // Starts in kStart only when the description has a positive fly time; with no description or no
  // time it starts in kStaying.
  mState = (mFlyDescription && mFlyDescription->mTime > 0.0f) ? kStart : kStaying;

  mDeleteButton = FindButton(this, "delete");
  mOkButton = FindButton(this, "ok");
  mCreateButton = FindButton(this, "create");
  // This window listens to its own buttons, so their clicks reach OnButtonClick below.
  SetButtonsListener(this);
  // Slots are looked up in order, so mSlots[i] stands for user i; a missing slot is still pushed
  // as null to keep that mapping.
  for (int i = 1; i <= kSlotCount; ++i) {
    const std::string name = "name" + std::to_string(i);
    TSimpleTextSelected* slot = FindChildAs<TSimpleTextSelected>(name);
    if (!slot) GetLog()->Print("select user window: no name slot %s", name.c_str());
    mSlots.push_back(slot);
  }

  TSettings* settings = GetSettings();
  const int count = settings ? settings->GetUserCount() : 0;
  if (count > 0) {
    // The stored index, even one outside the list (no slot is marked then; deleting and
    // choosing check it); the first player when none is current.
    const int current = settings->GetCurrentUserIndex();
    mSelected = current == -1 ? 0 : current;
  } else {
    mSelected = -1;
  }
  // RefreshSlots reads mSelected, so it runs only after the pick is set.
  RefreshSlots();
  UpdateDeleteButton();
}

TSelectUserWindow::~TSelectUserWindow() = default;

TMyWindow* TSelectUserWindow::CreateControl(TUIBaseBox* box) {
  // Only a create-flagged box of kind kBoxSelectedText becomes a slot here; every other box goes
  // to the base.
  if (!box || !box->mCreate || box->mKind != kBoxSelectedText) return TFlyWindow::CreateControl(box);
  const TUITextSelected* description = dynamic_cast<const TUITextSelected*>(box);
  // A box of that kind that is not a TUITextSelected yields no widget.
  if (!description) return nullptr;
  TSimpleTextSelected* slot = new TSimpleTextSelected();
  AddChild(slot);
  slot->InitFromDescription(description);
  return slot;
}

TUIInfoHolder* TSelectUserWindow::CreateUIInfoHolder() {
  // Replacing the holder makes the loader use TUIInfoHolderSelectUser, the one holder that turns
  // "textselectuser" into name-slot descriptions.
  if (mUIInfoHolder) {
    // The descriptions taken from the old holder go with it.
    mWindowDescription = nullptr;
    mFlyDescription = nullptr;
    delete mUIInfoHolder;
    mUIInfoHolder = nullptr;
  }
  return new TUIInfoHolderSelectUser();
}

void TSelectUserWindow::RefreshSlots() {
  // Two passes. The first blanks, deselects and hooks every slot to this window. The second fills
  // slots 0 to min(count, 6) - 1: with 8 players, slots 0..5 show users 0..5; with 2 players,
  // slots 2..5 stay empty.
  for (TSimpleTextSelected* slot : mSlots) {
    if (!slot) continue;
    slot->ClearTextKey();
    slot->mText.clear();
    slot->SetSelected(false);
    slot->SetWindowListener(this);
  }
  TSettings* settings = GetSettings();
  const int count = settings ? settings->GetUserCount() : 0;
  // A settings file may list more players than there are slots; those are not shown.
  for (int i = 0; i < count && i < kSlotCount; ++i) {
    TSimpleTextSelected* slot = mSlots[static_cast<size_t>(i)];
    if (!slot) continue;
    // Names are stored in UTF-8, while the slot text is wide.
    slot->mText = Utf8ToWide(settings->GetUserName(i));
    slot->SetSelected(i == mSelected);
  }
}

void TSelectUserWindow::UpdateDeleteButton() {
  TSettings* settings = GetSettings();
  // Delete is disabled when there are no settings or no players.
  if (mDeleteButton) mDeleteButton->mDisabled = !settings || settings->GetUserCount() == 0;
}

void TSelectUserWindow::OnWindowMouseUp(TMyWindow* window, TMouseEvent* event) {
  (void)event;
  // Maps the released window back to a slot index. A window that is no slot, or an empty slot past
  // the player count, is ignored; with 3 players, a click on slot 4 changes nothing.
  int index = -1;
  for (size_t i = 0; i < mSlots.size(); ++i)
    if (mSlots[i] && mSlots[i] == window) index = static_cast<int>(i);
  TSettings* settings = GetSettings();
  const int count = settings ? settings->GetUserCount() : 0;
  if (index < 0 || index >= count) return;
  for (int i = 0; i < count && i < kSlotCount; ++i)
    if (TSimpleTextSelected* slot = mSlots[static_cast<size_t>(i)]) slot->SetSelected(i == index);
  // mChanged is set only when the pick really moves, so clicking the slot that is already picked
  // does not set it.
  if (index != mSelected) {
    mSelected = index;
    mChanged = true;
  }
}

void TSelectUserWindow::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId,
                                      TMyButton* button) {
  (void)parentId, (void)parent, (void)button;
  // Once the window flies out every button is passed over: "ok" and close would answer a second
  // time, and create and delete would open a dialog that reports to this window after the
  // window manager has deleted it.
  if (HasAnswered()) return;
  TSettings* settings = GetSettings();
  switch (buttonId) {
    case kCreateButton:
      // With kMaxUsers (6) players a message is shown instead of the name dialog.
      if (settings && settings->GetUserCount() >= kMaxUsers)
        ShowModal(new TMessageBoxOkWindow(this, std::string(), "NoMorePlayersAvalible", -1));
      else
        OpenUserNameWindow(this);
      break;
    case kDeleteButton:
      // This only asks; the deletion happens in OnFlyWindowClosed once the answer with
      // kDeleteQuestionId comes back as 1.
      ShowModal(new TMessageBoxOkCancelWindow(this, std::string(), "DeleteWarning", kDeleteQuestionId));
      break;
    case kOkButton:
    case kCloseButton:
      // Both close with result 0 and write nothing to the settings.
      Close(0);
      break;
    default:
      break;
  }
}

void TSelectUserWindow::OnFlyWindowClosed(TFlyWindow* window, int id, int result) {
  // Any result other than 1, such as a cancelled question or name dialog, changes nothing.
  if (result != 1) return;
  TSettings* settings = GetSettings();
  if (!settings) return;
  if (id == kDeleteQuestionId) {
    // The pick is checked against the list again, because the stored index may lie outside it.
    if (mSelected < 0 || mSelected >= settings->GetUserCount()) return;
    settings->DeleteUser(mSelected);
    mChanged = true;
    // After a deletion the first remaining player is picked, or none when the list is empty;
    // deleting user 2 of 3 picks user 0.
    mSelected = settings->GetUserCount() > 0 ? 0 : -1;
    RefreshSlots();
    UpdateDeleteButton();
  } else if (id == TUserNameWindow::kId) {
    AddNamedUser(EnteredName(window));
  }
}

// A name already in use shows a message and adds nothing. Otherwise the user is added and
// mSelected takes whatever index the settings report as current afterwards.
void TSelectUserWindow::AddNamedUser(const std::string& name) {
  TSettings* settings = GetSettings();
  if (!settings) return;
  if (settings->IsUserNameUsed(name)) {
    ShowModal(new TMessageBoxOkWindow(this, std::string(), "EnterCorrectName", -1));
    return;
  }
  settings->AddUser(name);
  mSelected = settings->GetCurrentUserIndex();
  mChanged = true;
  RefreshSlots();
  UpdateDeleteButton();
}

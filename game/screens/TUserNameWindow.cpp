/*
 * Runs the new player's name dialog. Text input starts in the constructor and stops in the
 * destructor. The field gets the default name and the length limit, typed characters are filtered,
 * and the confirm button closes the dialog only when the field is not empty.
 */
#include "game/screens/TUserNameWindow.h"

#include <SDL.h>

#include "app/platform/TLog.h"
#include "app/TTermTable.h"
#include "app/Utf16.h"
#include "widgets/TMyEditWindow.h"

bool IsUserNameCharacter(int c) {
  // The character is compared as a code point, so space, punctuation and anything outside the four
  // ranges are refused.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c >= 0x410 && c <= 0x44F);
}

TUserNameWindow::TUserNameWindow(TFlyWindowListener* listener)
    : TFlyWindow(listener, true, "ui/username.xml") {
  mId = kId;
  mEdit = FindChildAs<TMyEditWindow>("edit");
  // Started before the field check, so text input runs even without a field; the destructor stops
  // it either way.
  SDL_StartTextInput();
  if (!mEdit) {
    GetLog()->Print("username: no edit field");
    return;
  }
  mEdit->mMaxLength = kMaxNameLength;
  TTermTable* terms = GetTermTable();
  // Without a term table the field starts empty.
  mEdit->SetText(terms ? terms->GetTerm("defaultname") : std::wstring(), false);
}

TUserNameWindow::~TUserNameWindow() { SDL_StopTextInput(); }

void TUserNameWindow::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId,
                                    TMyButton* button) {
  (void)parentId, (void)parent, (void)button;
  // Every button answers: the first answer stands while the dialog flies out.
  if (HasAnswered()) return;
  // Confirm with an empty or missing field does nothing and leaves the dialog open.
  if (buttonId == 1 && (!mEdit || mEdit->mText.empty())) return;
  Close(buttonId);
}

bool TUserNameWindow::AllowEditChar(int editId, int character) {
  (void)editId;
  return IsUserNameCharacter(character);
}

std::string TUserNameWindow::GetEnteredName() const {
  return mEdit ? Utf16ToUtf8(mEdit->mText) : std::string();
}

/*
 * Builds a message box from its description file, looks up the title and message labels by name
 * and sets their text keys. The first button click stores that button's id as the result and flies
 * the box out. The two subclasses only choose which file to load.
 */
#include "widgets/TMessageBox.h"

#include "widgets/TSimpleTextImage.h"

namespace {
TSimpleTextImage* FindLabel(TMyWindowContainer* window, const char* name) {
  return window->FindChildAs<TSimpleTextImage>(name);
}
}  // namespace

TMessageBoxWindow::TMessageBoxWindow(const std::string& path, TFlyWindowListener* listener,
                                     const std::string& titleKey, const std::string& messageKey, int id)
    : TFlyWindow(listener, true, path) {
  mId = id;
  mCaptionLabel = FindLabel(this, "caption");
  mMessageLabel = FindLabel(this, "mess");
  // Runs after both lookups, so a file lacking either label just leaves that text unset.
  SetTexts(titleKey, messageKey);
}

TMessageBoxWindow::~TMessageBoxWindow() = default;

void TMessageBoxWindow::SetTexts(const std::string& titleKey, const std::string& messageKey) {
  if (mCaptionLabel) mCaptionLabel->SetTextKey(titleKey);
  if (mMessageLabel) mMessageLabel->SetTextKey(messageKey);
}

void TMessageBoxWindow::OnButtonClick(int, TMyWindowContainer*, int buttonId, TMyButton*) {
  // Every button of a box answers: the first answer stands.
  if (HasAnswered()) return;
  // Stored before FlyOut, so the result is already set by the time the box closes.
  mResultCode = buttonId;
  FlyOut();
}

TMessageBoxOkWindow::TMessageBoxOkWindow(TFlyWindowListener* listener, const std::string& titleKey,
                                         const std::string& messageKey, int id)
    : TMessageBoxWindow("ui/mbok.xml", listener, titleKey, messageKey, id) {}

TMessageBoxOkWindow::~TMessageBoxOkWindow() = default;

TMessageBoxOkCancelWindow::TMessageBoxOkCancelWindow(TFlyWindowListener* listener,
                                                     const std::string& titleKey,
                                                     const std::string& messageKey, int id)
    : TMessageBoxWindow("ui/mbokcancel.xml", listener, titleKey, messageKey, id) {}

TMessageBoxOkCancelWindow::~TMessageBoxOkCancelWindow() = default;

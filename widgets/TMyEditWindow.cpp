#include "widgets/TMyEditWindow.h"

#include "widgets/TUIWidgetBoxes.h"

TMyEditWindow::TMyEditWindow(TMyWindowContainer* parent) {
  if (parent) parent->AddChild(this);
}

TMyEditWindow::~TMyEditWindow() = default;

void TMyEditWindow::InitFromDescription(const TUIEdit* box) {
  if (!box) return;
  mId = box->mId;
  mName = box->mName;
  mX = box->mX;
  mY = box->mY;
  mWidth = box->mW;
  mHeight = box->mH;
  mFingerCursor = box->mDoFinger;
}

TMyEditWindow* CreateMyEditWindow(const TUIEdit* box, TMyWindowContainer* parent) {
  TMyEditWindow* field = new TMyEditWindow(parent);
  field->InitFromDescription(box);
  return field;
}

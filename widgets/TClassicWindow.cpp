/*
 * Builds a window from a description file. LoadDescription fills a fresh holder, takes its
 * "window" description for the background and fade time, creates a widget for each description by
 * kind, and then sizes and places the window. Update runs the children and then the fade, and the
 * fade's value becomes the window's alpha; OnShow and OnHide restart the fade in either direction.
 * The holder owns every description, so any pointer taken from it is cleared whenever the holder
 * is replaced or deleted.
 */
#include "widgets/TClassicWindow.h"

#include "app/DisplayState.h"
#include "app/platform/TLog.h"
#include "graphics/TTexture.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyEditWindow.h"
#include "widgets/TMyImage.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIMyButton.h"
#include "widgets/TUIWidgetBoxes.h"
#include "widgets/TUIWindowBoxes.h"
#include "widgets/WidgetServices.h"
#include "widgets/WindowEvents.h"

namespace {

// A description whose class does not fit its kind gets no widget.
template <class T>
T* BoxAs(TUIBaseBox* box, const char* purpose) {
  // dynamic_cast yields null when the description's class does not match its kind, and the
  // mismatch is logged under the description's name.
  T* typed = dynamic_cast<T*>(box);
  if (!typed) LogWrongBoxKind(box->mName, purpose);
  return typed;
}

}  // namespace

TClassicWindow::TClassicWindow(const std::string& path, bool load) {
  mDeleteOnClose = true;
  mFade.SetValue(1.0f);
  if (load) LoadDescription(path, false);
}

TClassicWindow::TClassicWindow(const TScreenSizedWindow& screen) {
  mFade.SetValue(1.0f);
  // This window has no holder of its own, so the destructor deletes nothing and the description
  // lives in the global InterfaceUIInfo.
  mWindowDescription = FindBoxAs<TUIClassicWindow>(InterfaceUIInfo, screen.boxName, "window");
  ApplyBackground(mWindowDescription);
  mResultCode = -1;
  SizeFromDescription();
  mId = 4;
}

TClassicWindow::~TClassicWindow() {
  // mWindowDescription points into this holder (or into the global one), so it is cleared along
  // with it.
  delete mUIInfoHolder;
  mUIInfoHolder = nullptr;
  mWindowDescription = nullptr;
  mBackground.Unload();
}

int TClassicWindow::GetType() const { return kWindowClassic; }

bool TClassicWindow::Update(float seconds) {
  TMyWindowContainer::Update(seconds);
  mFade.Update(seconds);
  mAlpha = mFade.GetValue();
  // The window manager removes the window once this returns true.
  return mFinished;
}

void TClassicWindow::DrawContent() { mBackground.Draw(mFade.GetValue()); }

void TClassicWindow::OnShow() {
  TMyWindow::OnShow();
  const float time = mWindowDescription ? mWindowDescription->mAlphaTime : 0.0f;
  // With no description, or a fade time of 0, the window appears fully opaque at once.
  if (time > 0.0f)
    mFade.Start(0.0f, 1.0f, time, true);
  else
    mFade.SetValue(1.0f);
  mAlpha = mFade.GetValue();
  SelectWidgetCursor(std::string());
}

void TClassicWindow::OnHide() {
  TMyWindow::OnHide();
  const float time = mWindowDescription ? mWindowDescription->mAlphaTime : 0.0f;
  const float current = mFade.GetValue();
  if (time > 0.0f)
    mFade.Start(current, 0.0f, time * current, true);
  else
    mFade.SetValue(0.0f);
  mAlpha = mFade.GetValue();
}

void TClassicWindow::SetCenter(int x, int y) {
  // For a centre of (400, 300) and a size of 200 by 100, the rect starts at (300, 250).
  SetRect(x - GetWidth() / 2, y - GetHeight() / 2, GetWidth(), GetHeight());
  mBackground.SetPosition(static_cast<float>(x), static_cast<float>(y), true);
}

void TClassicWindow::LoadDescription(const std::string& path, bool flag) {
  (void)flag;
  mUIInfoHolder = CreateUIInfoHolder();
  mUIInfoHolder->LoadFile(path);
  mFade.SetValue(1.0f);
  mAlpha = 1.0f;
  // The result is null when the file lacks a "window" description; ApplyBackground then does
  // nothing, and SizeFromDescription falls back to the design size.
  mWindowDescription = FindBoxAs<TUIClassicWindow>(*mUIInfoHolder, "window", "window");
  ApplyBackground(mWindowDescription);
  // By index over the holder's own list: a widget's creation never adds descriptions.
  for (size_t i = 0; i < mUIInfoHolder->mBoxes.size(); ++i) CreateControl(mUIInfoHolder->mBoxes[i]);
  // Runs after the background is loaded, because the background's size is the fallback for the
  // window's size.
  SizeFromDescription();
}

TMyWindow* TClassicWindow::CreateControl(TUIBaseBox* box) {
  if (!box || !box->mCreate) return nullptr;
  switch (box->mKind) {
    case kBoxButton: {
      TUIMyButton* button = BoxAs<TUIMyButton>(box, "button");
      if (!button) return nullptr;
      TMyButton* widget = CreateMyButton(button, this);
      // Buttons, sliders and edit fields report to this window; text and image widgets get no
      // listener.
      widget->mListener = this;
      return widget;
    }
    case kBoxImageText: {
      TUIImageText* text = BoxAs<TUIImageText>(box, "imagetext");
      return text ? CreateSimpleTextImage(text, this) : nullptr;
    }
    case kBoxSlider: {
      TUIBaseSlider* slider = BoxAs<TUIBaseSlider>(box, "slider");
      if (!slider) return nullptr;
      TBaseSlider* widget = CreateBaseSlider(slider, this);
      widget->mListener = this;
      return widget;
    }
    case kBoxEdit: {
      TUIEdit* edit = BoxAs<TUIEdit>(box, "edit");
      if (!edit) return nullptr;
      TMyEditWindow* widget = CreateMyEditWindow(edit, this);
      widget->mListener = this;
      return widget;
    }
    case kBoxImage: {
      TUIMyImage* image = BoxAs<TUIMyImage>(box, "image");
      return image ? CreateMyImage(image, this) : nullptr;
    }
    default:
      return nullptr;
  }
}

TUIInfoHolder* TClassicWindow::CreateUIInfoHolder() {
  if (mUIInfoHolder) {
    // The descriptions taken from the old holder go with it.
    mWindowDescription = nullptr;
    delete mUIInfoHolder;
    mUIInfoHolder = nullptr;
  }
  return new TUIInfoHolder();
}

void TClassicWindow::ApplyBackground(TUIClassicWindow* description) {
  if (!description) return;
  // Backgrounds are never hit-tested by their pixels, so they need no alpha mask.
  const bool masks = gTextureAlphaMasks;
  // The global flag is switched off only around this load and then restored, so later texture
  // loads keep their setting.
  gTextureAlphaMasks = false;
  mBackground.Load(description->mImage);
  gTextureAlphaMasks = masks;
  mBackground.SetPosition(0.0f, 0.0f, false);
  // Without a fade time the window is fully visible immediately.
  if (description->mAlphaTime == 0.0f) mFade.SetValue(1.0f);
  mAlpha = mFade.GetValue();
}

void TClassicWindow::SetButtonsListener(TMyButtonListener* listener) {
  for (TMyWindow* child : mChildren) {
    // The type check picks out buttons; the cast then gives access to the button's listener.
    if (child->GetType() != kWindowButton) continue;
    if (TMyButton* button = dynamic_cast<TMyButton*>(child)) button->mListener = listener;
  }
}

void TClassicWindow::Close(int result) {
  mResultCode = result;
  mFinished = true;
}

void TClassicWindow::SizeFromDescription() {
  const TUIClassicWindow* description = mWindowDescription;
  int width = GetDesignWidth();
  if (description && description->mW >= 1)
    width = description->mW;
  else if (mBackground.GetWidth() > 0)
    width = mBackground.GetWidth();
  int height = GetDesignHeight();
  if (description && description->mH >= 1)
    height = description->mH;
  else if (mBackground.GetHeight() > 0)
    height = mBackground.GetHeight();
  mWidth = width;
  mHeight = height;
  // The description's x and y are the centre: x 400 with width 200 puts the left edge at 300.
  mX = description ? description->mX - width / 2 : 0;
  mY = description ? description->mY - height / 2 : 0;
}

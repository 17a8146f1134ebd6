// The two message boxes: small fly-in dialogs with a localised title ("caption") and message
// ("mess") and the buttons of their description file: TMessageBoxOkWindow reads
// "ui/mbok.xml", TMessageBoxOkCancelWindow "ui/mbokcancel.xml". A button click stores the
// button's id as the result and flies the box out; the listener learns the result from
// OnFlyWindowClosed, once. Callers show a box with TMyWindowManager::ShowModal.
#pragma once

#include <string>

#include "widgets/TFlyWindow.h"

class TSimpleTextImage;

// What the two boxes share; they differ only in their file.
class TMessageBoxWindow : public TFlyWindow {
 public:
  ~TMessageBoxWindow() override;
  // Unlike a plain fly window, the box tells neither the hook nor the listener of the click;
  // the listener hears only the fly-out and the close. Clicks after the first are ignored.
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;
  // Sets the keys of the labels that exist and refreshes their texts.
  void SetTexts(const std::string& titleKey, const std::string& messageKey);

  TSimpleTextImage* mCaptionLabel = nullptr;  // a child, or null
  TSimpleTextImage* mMessageLabel = nullptr;  // a child, or null

 protected:
  TMessageBoxWindow(const std::string& path, TFlyWindowListener* listener, const std::string& titleKey,
                    const std::string& messageKey, int id);
};

class TMessageBoxOkWindow : public TMessageBoxWindow {
 public:
  TMessageBoxOkWindow(TFlyWindowListener* listener, const std::string& titleKey,
                      const std::string& messageKey, int id);
  ~TMessageBoxOkWindow() override;
};

class TMessageBoxOkCancelWindow : public TMessageBoxWindow {
 public:
  TMessageBoxOkCancelWindow(TFlyWindowListener* listener, const std::string& titleKey,
                            const std::string& messageKey, int id);
  ~TMessageBoxOkCancelWindow() override;
};

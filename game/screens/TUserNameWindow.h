// TUserNameWindow: the dialog in which the player types a new player's name ("ui/username.xml",
// window id 101). The field ("edit") opens with the suggested name of the term "defaultname",
// holds at most 10 characters and takes only Latin letters, digits and the basic Cyrillic
// letters. The confirm button (id 1) closes the dialog with result 1 unless the field is empty;
// any other button closes it with its own id. The listener hears only of the close and then
// reads the name (GetEnteredName).
#pragma once

#include <string>

#include "widgets/TFlyWindow.h"

class TMyEditWindow;

class TUserNameWindow : public TFlyWindow {
 public:
  static constexpr int kId = 101;
  static constexpr int kMaxNameLength = 10;

  explicit TUserNameWindow(TFlyWindowListener* listener);
  // Stops the text input the dialog started.
  ~TUserNameWindow() override;

  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;
  bool AllowEditChar(int editId, int character) override;

  // The field's text in UTF-8.
  std::string GetEnteredName() const;

  TMyEditWindow* mEdit = nullptr;  // a child, or null when the description has none
};

// Whether a name may hold the character: A-Z, a-z, 0-9 and U+0410..U+044F.
bool IsUserNameCharacter(int character);

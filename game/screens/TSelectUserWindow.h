// TSelectUserWindow: the player selection dialog of "ui/selectuser.xml". It lists up to six
// players by name (name slots "name1".."name6", "textselectuser" descriptions), lets the
// player pick one, create one (button "create", id 1, through the player name dialog) or
// delete the picked one (button "delete", id 2, after a question); ids 3 ("ok") and 4 close it.
// Players are added and deleted at once; the pick becomes current only through the owner,
// which reads mSelected and mChanged once the window has closed.
#pragma once

#include <vector>

#include "widgets/Listeners.h"
#include "widgets/TFlyWindow.h"

class TMyButton;
class TSimpleTextSelected;

class TSelectUserWindow : public TFlyWindow, public TFlyWindowListener, public TMyWindowListener {
 public:
  static constexpr int kId = 305;
  static constexpr int kSlotCount = 6;
  static constexpr int kMaxUsers = 6;
  // The delete question's id.
  static constexpr int kDeleteQuestionId = 1;
  enum { kCreateButton = 1, kDeleteButton = 2, kOkButton = 3, kCloseButton = 4 };

  explicit TSelectUserWindow(TFlyWindowListener* listener);
  ~TSelectUserWindow() override;

  // Name-slot descriptions become TSimpleTextSelected; every other as a classic window makes it.
  TMyWindow* CreateControl(TUIBaseBox* box) override;
  TUIInfoHolder* CreateUIInfoHolder() override;
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;
  void OnFlyWindowClosed(TFlyWindow* window, int id, int result) override;
  void OnWindowMouseUp(TMyWindow* window, TMouseEvent* event) override;

  // Every slot emptied, then slot i shows user i and is selected when i is the pick.
  void RefreshSlots();

  TMyButton* mDeleteButton = nullptr;
  TMyButton* mOkButton = nullptr;
  TMyButton* mCreateButton = nullptr;
  // Six entries, null where the description has no such slot.
  std::vector<TSimpleTextSelected*> mSlots;
  // Index of the picked player in the users list; -1 for none.
  int mSelected = -1;
  bool mChanged = false;

 private:
  void UpdateDeleteButton();
  void AddNamedUser(const std::string& name);
};

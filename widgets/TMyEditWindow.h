// TMyEditWindow: the single-line text input, asking its edit listener before every key,
// character and change.
//
// This first form takes its id, name and place from its description; the text, caret,
// selection and drawing are still to come.
#pragma once

#include "widgets/TMyWindow.h"

class TMyEditListener;
class TUIEdit;

class TMyEditWindow : public TMyWindow {
 public:
  // With a parent, the field becomes its last child.
  explicit TMyEditWindow(TMyWindowContainer* parent);
  ~TMyEditWindow() override;

  void InitFromDescription(const TUIEdit* box);

  TMyEditListener* mListener = nullptr;  // not owned
};

TMyEditWindow* CreateMyEditWindow(const TUIEdit* box, TMyWindowContainer* parent);

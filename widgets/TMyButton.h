// TMyButton: the push button and check box. It reports presses and clicks to its button
// listener, which may veto a click; a press becomes a click only when the pointer stays over
// the button from the press to the release.
//
// This first form takes its place, size, id, name, sounds and switches from its description and
// answers the pointer; the state pictures, the caption, the hit-size extension and the
// animated moves are still to come.
#pragma once

#include "widgets/TMyWindow.h"

class TMyButtonListener;
class TUIMyButton;

class TMyButton : public TMyWindow {
 public:
  // With a parent, the button becomes its last child.
  explicit TMyButton(TMyWindowContainer* parent);
  ~TMyButton() override;

  int GetType() const override;
  void OnMouseDown(TMouseEvent* event) override;
  void OnMouseUp(TMouseEvent* event) override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  // A null description changes nothing.
  void InitFromDescription(TUIMyButton* box);

  bool mPressed = false;
  bool mCheckBox = false;
  bool mToggled = false;
  TMyButtonListener* mListener = nullptr;  // not owned
  int mHomeX = 0;
  int mHomeY = 0;

 private:
  int ParentId() const;
};

TMyButton* CreateMyButton(TUIMyButton* box, TMyWindowContainer* parent);

// TMyButton: the push button and check box. It draws one of four state pictures cut from one
// texture (normal, over, down, disabled), optionally a caption label over it, reports presses
// and clicks to its button listener, which may veto a click, and can glide to a point and back
// to its home point (the description's x, y as written).
//
// A press becomes a click only when the pointer stays over the button from the press to the
// release: leaving the button cancels the press for good. A check box flips mToggled on every
// accepted click; a toggled or checked button draws as down.
#pragma once

#include <cstdint>

#include "graphics/StaticImage.h"
#include "graphics/TLineMover.h"
#include "widgets/TMyWindow.h"

class TMyButtonListener;
class TSimpleTextImage;
class TUIMyButton;

enum TButtonState : int32_t {
  kButtonNormal = 0,
  kButtonOver = 1,
  kButtonDown = 2,
  kButtonDisabled = 3,
};

struct TButtonRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

class TMyButton : public TMyWindow {
 public:
  // With a parent, the button becomes its last child.
  explicit TMyButton(TMyWindowContainer* parent);
  // Deletes the caption.
  ~TMyButton() override;

  int GetType() const override;
  // Advances an animated move; never finishes the button.
  bool Update(float seconds) override;
  // Releases the picture's texture; children are not visited.
  void OnRenderDeviceReset() override;
  void DrawContent() override;
  void OnMouseDown(TMouseEvent* event) override;
  void OnMouseMove(TMouseEvent* event) override;
  void OnMouseUp(TMouseEvent* event) override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  // The hit rectangle: the button's own, widened to the minimum hit size, grown by the scale.
  bool IsInsideRect(int x, int y) override;
  // With a minimum alpha, the picture's alpha at the point must reach it.
  bool IsOpaqueAt(int x, int y) override;
  // The window's hook without an argument stays reachable beside the button's own.
  using TMyWindow::ReservedHook;

  // Draws the picture with the state's rectangle; a width override other than 0 replaces the
  // rectangle's width.
  virtual void DrawState(int32_t state, int32_t widthOverride);
  // Pressed, hovered and not disabled.
  virtual bool IsPressed();
  virtual void SetChecked(bool checked);
  virtual bool IsChecked();
  // Glides from where the button stands to (x, y) (the button's anchor point) over seconds.
  virtual void MoveTo(int x, int y, float seconds);
  // Glides back to the home point.
  virtual void MoveHome(float seconds);
  // Puts the button at the mover's current point.
  virtual void PlaceHome();
  // Both take one value and do nothing.
  virtual void ReservedHook(int value);
  virtual void ReservedHook2(int value);
  virtual int32_t GetDrawState();
  virtual void DrawCaption();

  // A null description changes nothing. The description must already carry its style's values.
  void InitFromDescription(TUIMyButton* box);
  // Home point, rectangle (with alignment) and the state rectangles, stacked in rows of height h.
  void SetupStates(int32_t x, int32_t y, int32_t w, int32_t h, int32_t states);
  // Back to the construction state.
  void ResetState();

  StaticImage mImage;
  bool mPressed = false;
  bool mChecked = false;
  bool mCheckBox = false;
  bool mToggled = false;
  int32_t mMinHitWidth = 0;
  int32_t mMinHitHeight = 0;
  TButtonRect mStateRects[4];
  TMyButtonListener* mListener = nullptr;  // not owned
  TSimpleTextImage* mCaption = nullptr;    // owned; not a child window
  int32_t mDownTextOffset = 0;
  int32_t mHomeX = 0;
  int32_t mHomeY = 0;
  bool mCaptionAsHint = false;
  int32_t mHintOffsetX = 0;
  int32_t mHintOffsetY = 0;
  int32_t mCaptionOffsetX = 0;
  int32_t mCaptionOffsetY = 0;
  TButtonRect mTextRect;
  int32_t mTextFlags = 0;
  TLineMover mMover;
  float mMinAlpha = 0.0f;
  float mScale = 1.0f;

 private:
  int ParentId() const;
  void CreateCaption(const TUIMyButton* box);
  // The point that SetPosition would turn into the button's present place (its anchor).
  void GetAnchor(int* x, int* y);
};

TMyButton* CreateMyButton(TUIMyButton* box, TMyWindowContainer* parent);

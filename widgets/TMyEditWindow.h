// TMyEditWindow: the single-line text input (the player's name is typed into one). It keeps a
// wide text (UTF-16 units) with a caret, a selection (from mAnchor to mCaret; -1 is none) and
// one step of undo, scrolls the text sideways so that the caret stays visible, blinks the
// caret, and draws the text through a text label with an outline around it.
//
// It asks its edit listener before every key, every typed character and every change; without
// a listener everything is allowed. Keys come from the window manager's key presses (SDL key
// codes: arrows, Home, End, Backspace, Delete, Enter), characters from its text input; the
// character 26 undoes the last step, and again redoes it. A run of typing, of backspaces or of
// deletes at one place forms one undo step.
#pragma once

#include <cstdint>
#include <string>

#include "app/TFloatColor.h"
#include "widgets/TMyWindow.h"

class TMyEditListener;
class TSimpleTextImage;
class TUIEdit;

class TMyEditWindow : public TMyWindow {
 public:
  enum Colour {
    kBackColour = 0,
    kOutlineColour = 1,
    kTextColour = 2,
    kHiliteColour = 3,
    kHiliteTextColour = 4
  };
  static const int kUndoCharacter = 26;

  // 300 x 100 with a label in the font "default"; with a parent, the field becomes its last
  // child.
  explicit TMyEditWindow(TMyWindowContainer* parent);
  ~TMyEditWindow() override;

  // The children, then the caret's blink; never finishes.
  bool Update(float seconds) override;
  void DrawContent() override;
  // Puts the caret under the pointer and drops the selection.
  void OnMouseDown(TMouseEvent* event) override;
  void OnMouseUp(TMouseEvent* event) override;
  // Selects from where the press put the caret to the pointer.
  void OnMouseDrag(TMouseEvent* event) override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  // Every key is the field's, whether the listener lets it through or not.
  bool OnKeyDown(TKeyEvent* event) override;
  void OnTextInput(int character) override;

  // One key (keyCode) or one typed character (character); the other is 0.
  virtual void HandleInput(int keyCode, int character);
  // The text as UTF-8, then as SetText.
  virtual void SetTextNarrow(const std::string& text, bool keepScroll);
  // Replaces the text and selects all of it, the caret at the end.
  virtual void SetText(const std::wstring& text, bool keepScroll);
  // The caret index for a local x.
  virtual int32_t CaretFromX(int x, int y);
  // Scrolls in steps of 10 characters (bigSteps) or 1 until the caret is visible.
  virtual void ScrollToCaret(bool bigSteps);

  // Place and size (no alignment), the label's font, flags and colour, id, name, finger cursor,
  // outline switch and the five colours. A null description changes nothing.
  void InitFromDescription(const TUIEdit* box);
  // The width of the characters from index from up to (not including) to, in the label's font.
  int32_t TextWidth(int32_t from, int32_t to);
  bool HasSelection() const { return mAnchor != -1 && mAnchor != mCaret; }

  TFloatColor mColours[5];
  std::wstring mText;
  TMyEditListener* mListener = nullptr;  // not owned
  bool mCaretOn = true;
  int32_t mCaret = 0;
  int32_t mAnchor = -1;
  float mBlinkTime = 0.0f;
  float mBlinkPeriod = 1.0f;
  int32_t mScroll = 0;
  // Longest text in characters; -1 unlimited.
  int32_t mMaxLength = 10;
  std::wstring mUndoText;
  int32_t mUndoCaret = 0;
  int32_t mUndoAnchor = 0;
  int32_t mLastEdit = 0;
  bool mDrawOutline = true;
  TSimpleTextImage* mLabel = nullptr;  // owned; not a child window

 private:
  bool AllowsKey(int keyCode);
  bool AllowsCharacter(int character);
  // Removes the selection; the caret goes to its left end.
  void EraseSelection();
  // A caret that has moved from where it was turns on and starts its blink afresh.
  void ShowCaretIfMoved(int32_t oldCaret);
  void FillRect(int x, int y, int w, int h, const TFloatColor& colour);
};

TMyEditWindow* CreateMyEditWindow(const TUIEdit* box, TMyWindowContainer* parent);

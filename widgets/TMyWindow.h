// TMyWindow: a window tree node that takes part in input: mouse handlers that tell the window
// listener and may forward to the parent, the three mouse sounds, the finger cursor, the
// alignment anchor and the recursive hit test. Screens, dialogs and widgets derive from it.
#pragma once

#include <string>

#include "widgets/TMyWindowContainer.h"
#include "widgets/WindowEvents.h"

class TMyWindowListener;

// Bits of TMyWindow::mPropagation: which mouse calls go on to the parent, with the same record.
enum TMousePropagation {
  kPropagateMove = 1,
  kPropagatePress = 2,
  kPropagateRelease = 4,
};

class TMyWindow : public TMyWindowContainer {
 public:
  TMyWindow() = default;
  TMyWindow(const TMyWindow& other) = default;
  TMyWindow& operator=(const TMyWindow& other) = default;
  // Deletes every child; does not take the window out of its parent's list (the owner does).
  ~TMyWindow() override;

  virtual void SetWindowListener(TMyWindowListener* listener);
  // Content, then the children drawn by this window, then the overlay; nothing when hidden.
  virtual void Draw();
  virtual void DrawContent();
  virtual void DrawOverlay();
  virtual void OnMouseDown(TMouseEvent* event);
  virtual void OnMouseMove(TMouseEvent* event);
  virtual void OnMouseUp(TMouseEvent* event);
  virtual void OnMouseDrag(TMouseEvent* event);
  virtual void OnMouseWheel(TMouseEvent* event);
  virtual void OnDoubleClick(TMouseEvent* event);
  virtual void OnMouseEnter();
  virtual void OnMouseLeave();
  virtual void ReservedHook();
  virtual void SetFingerCursor(bool finger);
  virtual void OnShow();
  virtual void OnHide();
  virtual void Show();
  virtual void Hide();
  // Asks the children in list order; the first that answers true ends the search.
  virtual bool OnKeyDown(TKeyEvent* event);
  virtual bool OnKeyUp(TKeyEvent* event);
  virtual void OnTextInput(int character);
  // The point in the parent's coordinates.
  virtual bool IsInsideRect(int x, int y);
  // The point in the window's own coordinates; image-backed kinds test their transparency.
  virtual bool IsOpaqueAt(int x, int y);
  // The point in the parent's coordinates.
  virtual bool HitTest(int x, int y);
  virtual void SetPosition(int x, int y);
  virtual void SetSize(int width, int height);
  virtual int GetX();
  virtual int GetY();
  virtual int GetCenterX();
  virtual int GetCenterY();
  virtual int GetWidth();
  virtual int GetHeight();
  virtual void SetHeight(int height);
  virtual void SetWidth(int width);
  virtual void SetPaused(bool paused);
  virtual bool IsPaused();
  // Moves without the alignment anchor.
  virtual void MoveBy(int dx, int dy);
  virtual void SetCenter(int x, int y);
  virtual void SetRectFrom(const int rect[4]);
  // Stores the size, then places the window so that its anchor lies on (x, y).
  virtual void SetRect(int x, int y, int width, int height);
  virtual void RefreshText();
  // Drops the hover of every child that the point (parent coordinates) does not hit.
  virtual void ClearChildHover(int x, int y);
  virtual void BringToFront();
  virtual bool IsInteractive();
  virtual void ApplyAlignment(int x, int y, int* outX, int* outY);

  // The deepest shown, interactive window under the point (given in the parent's
  // coordinates), children before the window itself and later siblings first. out receives the
  // point in the found window's own coordinates; hit, outX and outY may be null.
  TMyWindow* FindWindowAt(int x, int y, bool* hit, int* outX, int* outY);

  bool mFingerCursor = false;
  bool mPaused = false;
  bool mMouseReactions = true;
  TMyWindowListener* mWindowListener = nullptr;  // not owned
  int mPropagation = 0;
  std::string mEnterSound;
  std::string mLeaveSound;
  std::string mPressSound;
  int mVAlign = -1;
  int mHAlign = -1;
};

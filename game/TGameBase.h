// TGameBase: the contract between the game screen and the game board it hosts. The screen
// forwards its show, hide, update, drawing, pointer, key and pause calls to the board; the
// board asks the screen for the next level through TGameBaseListener. Every operation does
// nothing by default.
//
// The board is paused while a pop-up covers it (mPauseCount, one per pop-up shown) and while
// the application has lost the focus (mFocusPaused). The two are kept apart so that losing
// and regaining the focus under a pop-up never ends the pop-up's pause, and closing the
// pop-up never ends the focus pause.
#pragma once

struct TMouseEvent;
class TGameBase;
class TMyWindow;

class TGameBaseListener {
 public:
  // The board wants the next level of its stage.
  virtual void OnNextLevel(TGameBase* board) { (void)board; }
  // Never sent by the board.
  virtual void OnGameBaseNotice(TGameBase* board) { (void)board; }
  virtual void OnGameBaseNotice2(TGameBase* board) { (void)board; }

 protected:
  ~TGameBaseListener() = default;
};

class TGameBase {
 public:
  TGameBase() = default;
  TGameBase(const TGameBase&) = delete;
  TGameBase& operator=(const TGameBase&) = delete;
  virtual ~TGameBase() = default;

  virtual int GetType() const { return 0; }
  // The first call runs OnFirstShow; every call counts.
  virtual void Show();
  // Makes the widgets and starts the level.
  virtual void BuildView() {}
  virtual void OnHide() {}
  virtual void DrawContent() {}
  virtual void DrawOverlay() {}
  virtual void Update(float seconds) { (void)seconds; }
  // Pointer records in design coordinates (the game screen covers the whole design space).
  virtual void OnMouseMove(const TMouseEvent& event) { (void)event; }
  virtual void OnMouseUp(const TMouseEvent& event) { (void)event; }
  virtual void OnMouseDown(const TMouseEvent& event) { (void)event; }
  virtual void OnMouseDrag(const TMouseEvent& event) { (void)event; }
  virtual void OnMouseWheel(const TMouseEvent& event) { (void)event; }
  virtual void OnDoubleClick(const TMouseEvent& event) { (void)event; }
  virtual void OnKeyUp(int key) { (void)key; }
  // The application lost (true) or regained (false) the focus.
  virtual void SetPaused(bool paused) { (void)paused; }
  virtual void OnFirstShow() {}
  virtual void CompleteByCommand() { mCompletedByCommand = true; }

  // Paused by a pop-up or by the lost focus: the board then only fades its shadow, and the
  // host does not update its own children.
  bool IsPaused() const { return mPauseCount > 0 || mFocusPaused; }

  // Set by the host before it shows the board, cleared when it hides it.
  bool mActive = false;
  bool mCompletedByCommand = false;
  int mShowCount = 0;
  // Pop-ups shown over the board and not yet hidden.
  int mPauseCount = 0;
  bool mFocusPaused = false;
  TGameBaseListener* mListener = nullptr;  // not owned
  // The window that hosts the board and parents its widgets; set by the host. During a screen
  // switch the old and the new game screen share their window id, so the board never looks
  // its host up by id while it has one.
  TMyWindow* mHost = nullptr;  // not owned
};

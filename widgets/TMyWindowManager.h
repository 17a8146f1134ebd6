// TMyWindowManager: the single owner of the top-level windows. It keeps the screens (main
// stack), the dialogs over them (modal list) and the dialogs waiting for their show delay
// (delayed list); it updates and draws them, switches screens behind a fader, and turns the
// frame loop's input events into calls of the window handlers (hit test, hover, capture of the
// pressed window, drag, wheel, double click, keys, text).
//
// A window that leaves the lists, or is destroyed, is never called by the manager again: every
// call to the hovered or captured window is checked against the lists, and a destroyed window
// tells the manager, which forgets it.
#pragma once

#include <vector>

#include "widgets/Listeners.h"
#include "widgets/WindowEvents.h"

class TMyWindow;
class TFader;
struct TInputEvent;

class TMyWindowManager : public TFaderListener {
 public:
  // The manager, created with empty lists on first use; null once shutdown has begun and the
  // manager is gone.
  static TMyWindowManager* Instance();
  // The manager when it exists; creates nothing.
  static TMyWindowManager* InstanceIfExists();
  // Called by a window's destructor: the manager (if any) drops every pointer to the window.
  static void OnWindowDestroyed(TMyWindow* window);

  TMyWindowManager();
  TMyWindowManager(const TMyWindowManager&) = delete;
  TMyWindowManager& operator=(const TMyWindowManager&) = delete;

  // Switches the screens: the pending screen goes on the stack, the replaced one goes.
  void OnFaderMiddle(TFader* fader) override;
  void OnFaderDone(TFader* fader) override;
  // Deletes every window of the main stack and the modal list, the delayed windows marked
  // delete-on-close, and the faders.
  virtual ~TMyWindowManager();
  virtual void Update(float seconds);
  virtual void Draw();
  virtual bool OnMouseDown(TMouseEvent* event);
  virtual bool OnMouseMove(TMouseEvent* event);
  virtual bool OnMouseUp(TMouseEvent* event);
  virtual bool OnMouseDrag(TMouseEvent* event);
  virtual bool OnMouseWheel(TMouseEvent* event);
  virtual bool OnDoubleClick(TMouseEvent* event);
  virtual bool OnKeyUp(TKeyEvent* event);
  virtual bool OnKeyDown(TKeyEvent* event);
  virtual void OnTextInput(int character);
  // The frame loop's entry point: an input event in design coordinates.
  virtual void HandleEvent(TInputEvent* event);
  // Opens a dialog over the screens, at once or after delaySeconds of updates.
  virtual void ShowModal(TMyWindow* window, float delaySeconds);
  // The manager owns the fader from now on; the first added is number 1.
  virtual void AddFader(TFader* fader);
  // Puts a screen on the main stack; with a fader number the switch happens when the fader
  // covers the screen. A number of no added fader switches at once.
  virtual void ShowWindow(TMyWindow* window, bool replaceTop, int faderNumber);
  // Closes the first top-level window with that id; answers it (null when none).
  virtual TMyWindow* CloseWindowById(int id);
  // Takes the window off the first list that holds it and tells its listener; neither hides nor
  // deletes it.
  virtual TMyWindow* CloseWindow(TMyWindow* window);
  virtual void OnRenderTargetsReset();

  // The first top-level window with that id: main stack, modal list, then delayed list.
  TMyWindow* FindWindowById(int id) const;
  // The front dialog that is shown, enabled and visible; it alone takes the pointer.
  TMyWindow* GetTopModalWindow() const;
  // Deletes every window of the modal and delayed lists.
  void DeleteModalWindows();
  void BringModalToFront(TMyWindow* window);
  void PauseAll(bool paused);
  // Whether the window is on the main stack or the modal list, or inside a window there.
  bool ContainsWindow(const TMyWindow* window) const;

  const std::vector<TMyWindow*>& GetMainStack() const { return mMainStack; }
  const std::vector<TMyWindow*>& GetModalList() const { return mModalList; }
  const std::vector<TMyWindow*>& GetDelayedList() const { return mDelayedList; }
  TMyWindow* GetHoveredWindow() const { return mHovered; }
  TMyWindow* GetCapturedWindow() const { return mCaptured; }
  // Null when no screen switch is under way.
  TFader* GetRunningFader() const { return mRunningFader; }
  int GetPressedMask() const { return mPressedMask; }

 private:
  TMyWindow* WindowAt(int x, int y, int* outX, int* outY) const;
  void UpdateHover(TMouseEvent* event);
  void SetHovered(TMyWindow* window);
  // Takes the hover away; the old window hears of it only while it is still managed.
  void DropHover();
  // Forgets the hovered window once it is no longer managed, without calling it.
  void CheckHover();
  // Update of a list: a finished window is closed, hidden and, if marked, deleted.
  void UpdateList(std::vector<TMyWindow*>& list, bool topDown, float seconds);
  void FinishWindow(TMyWindow* window);
  bool IsListed(const TMyWindow* window) const;
  void Forget(TMyWindow* window);

  std::vector<TMyWindow*> mMainStack;
  std::vector<TMyWindow*> mModalList;
  TMyWindow* mHovered = nullptr;
  TMyWindow* mCaptured = nullptr;
  TMyWindow* mPending = nullptr;
  TMyWindow* mReplaced = nullptr;
  int mPressedMask = 0;
  TFader* mRunningFader = nullptr;  // one of mFaders
  std::vector<TFader*> mFaders;     // owned
  std::vector<TMyWindow*> mDelayedList;
  // The pointer's last place; unknown (-1) before its first move.
  int mLastPointerX = -1;
  int mLastPointerY = -1;
};

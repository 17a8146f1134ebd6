// TFlyWindow: the dialog. A classic window that flies its centre in along a straight line from
// a start point to its resting point (x first, then y), rests there (for a limited time when
// its description says so), and flies out to an exit point when it is closed, with a sound at
// each flight and, with "fade" set, a fade while it flies out. A click on any of its buttons
// closes it with that button's id as the result. Its owner hears of every phase through a
// TFlyWindowListener. The window's "window" description must be a "flywindow"; without one the
// window rests where it stands and closes at once when asked.
#pragma once

#include <string>

#include "app/TValueAnimator.h"
#include "widgets/TClassicWindow.h"

class TFlyWindowListener;
class TUIFlyWindow;

class TFlyWindow : public TClassicWindow {
 public:
  enum State { kStart = 0, kFlyingIn = 1, kStaying = 2, kFlyingOut = 3, kDone = 4 };

  // With load set, the file is loaded at once; the fly-in sound and OnFlyWindowStartShow come
  // then, before the window is shown.
  TFlyWindow(TFlyWindowListener* listener, bool load, const std::string& path);
  ~TFlyWindow() override;

  int GetType() const override;
  bool Update(float seconds) override;
  void OnShow() override;
  void OnHide() override;
  // Only while resting: a fly window inside another window is passed over while it flies.
  bool IsInteractive() override;
  // With loadClassic set, the classic loading first; then the flight from the "window"
  // description.
  void LoadDescription(const std::string& path, bool loadClassic) override;
  // Stores the result and flies out.
  void Close(int result) override;
  // A click on one of the window's buttons: the hook, the fly listener, then Close with the
  // button's id. Every button answers, so clicks after the fly-out began are passed over.
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;

  // True once the fly-out has begun: the window has given its answer. A second click that would
  // answer again (overwriting the result and restarting the flight) is passed over from then on;
  // the window's other controls keep working while it flies.
  bool HasAnswered() const { return mState == kFlyingOut || mState == kDone; }

  virtual void OnFlyInDone(TFlyWindow* window, int id);
  virtual void OnFlyOutDone(TFlyWindow* window, int id, int result);
  virtual void OnButtonClicked(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button);
  virtual void OnFlyInStart(TFlyWindow* window, int id);
  virtual void OnFlyOutStart(TFlyWindow* window, int id);

  // Starts the fly-out from where the window is; called again, it starts again from there.
  // Once the window has flown out, nothing.
  void FlyOut();

  TFlyWindowListener* mFlyListener = nullptr;  // not owned
  TValueAnimator mPathX;
  TValueAnimator mPathY;
  TUIFlyWindow* mFlyDescription = nullptr;  // in the window's own holder
  int mState = kStaying;
  std::string mFlyInSound;
  std::string mFlyOutSound;

 private:
  // The end of the fly-out: state done, finished, and the notices.
  void FinishFlyOut();
  // The window's own position from the path.
  void PlaceOnPath();
};

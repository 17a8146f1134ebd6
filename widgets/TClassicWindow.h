// TClassicWindow: the window built from a UI description file, such as every screen of the
// game and, through TFlyWindow, every dialog. It reads its file into a description holder of
// its own, takes the description named "window" for its background, fade time, size and
// centre, builds one widget for every other description by its kind, and listens to the
// buttons, sliders and edit fields it builds. Close stores a result code and marks the window
// finished, so the window manager removes it at its next update (and deletes it: the
// delete-on-close flag starts set).
//
// A missing or malformed file leaves a window of the design size at (0, 0) with no widgets; a
// file without a "window" description still gets its widgets.
#pragma once

#include <string>

#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"
#include "widgets/Listeners.h"
#include "widgets/TMyWindow.h"

class TUIBaseBox;
class TUIClassicWindow;
class TUIInfoHolder;

// Selects the constructor of the screen-sized game window.
struct TScreenSizedWindow {
  // The name of its "window" description in InterfaceUIInfo.
  std::string boxName;
};

class TClassicWindow : public TMyWindow,
                       public TMyButtonListener,
                       public TBaseSliderListener,
                       public TMyEditListener {
 public:
  // With load set, the file is loaded at once; a subclass that passes false loads later.
  TClassicWindow(const std::string& path, bool load);
  // The game's puzzle screen: no holder, no file; its description is the "window" description
  // of that name in InterfaceUIInfo. Id 4; the delete-on-close flag stays clear.
  explicit TClassicWindow(const TScreenSizedWindow& screen);
  TClassicWindow(const TClassicWindow&) = delete;
  TClassicWindow& operator=(const TClassicWindow&) = delete;
  ~TClassicWindow() override;

  int GetType() const override;
  // The children, then the fade, whose value becomes the window's alpha.
  bool Update(float seconds) override;
  // The background, with the fade's value as its parent alpha.
  void DrawContent() override;
  // Fades in over the description's fade time (at once without one) and selects the default
  // cursor.
  void OnShow() override;
  // Fades out from the current alpha over that share of the fade time.
  void OnHide() override;
  void SetCenter(int x, int y) override;

  // Loads the file into a new holder, takes its "window" description, the background, the
  // widgets and the size and place. The flag is the fly window's.
  virtual void LoadDescription(const std::string& path, bool flag);
  // The widget for the description by its kind, appended as a child; null for none.
  virtual TMyWindow* CreateControl(TUIBaseBox* box);
  // Deletes the current holder (forgetting the descriptions taken from it) and answers a new,
  // empty one; a window class may answer a holder that knows more description types.
  virtual TUIInfoHolder* CreateUIInfoHolder();
  virtual void ApplyBackground(TUIClassicWindow* description);
  // Every direct child that is a button gets this listener.
  virtual void SetButtonsListener(TMyButtonListener* listener);
  virtual void Close(int result);

  // Width and height from the description (when at least 1), else the background, else the
  // design; the description's x and y are the window's centre.
  void SizeFromDescription();

  TValueAnimator mFade;
  TUIClassicWindow* mWindowDescription = nullptr;  // in mUIInfoHolder or InterfaceUIInfo
  // How long a fly window has been resting.
  float mStayTime = 0.0f;
  StaticImage mBackground;
  int mResultCode = -1;
  TUIInfoHolder* mUIInfoHolder = nullptr;  // owned
};

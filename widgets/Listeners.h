// The callback interfaces through which windows and widgets report what happens to them.
// Receivers mix them in and override only what they need; every operation has a default.
// Listeners are attached by plain pointers and never owned, so none of these interfaces can be
// deleted through: their destructors are protected.
#pragma once

#include <string>

class TMyWindow;
class TMyWindowContainer;
class TMyButton;
class TBaseSlider;
class TFlyWindow;
class TFader;
struct TMouseEvent;

class TMyWindowListener {
 public:
  virtual void OnWindowMouseEnter(TMyWindow* window) { (void)window; }
  virtual void OnWindowMouseLeave(TMyWindow* window) { (void)window; }
  // A press reached the window, before its press sound.
  virtual void OnWindowMouseDown(TMyWindow* window, TMouseEvent* event) { (void)window, (void)event; }
  virtual void OnWindowMouseUp(TMyWindow* window, TMouseEvent* event) { (void)window, (void)event; }
  virtual void OnWindowMouseMove(TMyWindow* window, TMouseEvent* event) { (void)window, (void)event; }
  // Asked when a hit test considers the window; x, y in the window's own coordinates. False
  // makes the hit test pass over the window and everything inside it.
  virtual bool AllowWindowHit(TMyWindow* window, int x, int y) {
    (void)window, (void)x, (void)y;
    return true;
  }
  // The manager put the window on its main stack or its modal list (not in a fader switch).
  virtual void OnWindowShown(TMyWindow* window) { (void)window; }
  // The manager took the window off one of its lists.
  virtual void OnWindowClosed(TMyWindow* window) { (void)window; }

 protected:
  ~TMyWindowListener() = default;
};

// parentId is the id of the button's parent window, -1 when the button has no parent.
class TMyButtonListener {
 public:
  // A class that is both a window and a button listener answers one GetType for both roles.
  virtual int GetType() const { return 0; }
  // Asked before a click is reported; setting allow to false cancels the click.
  virtual void OnButtonPreClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button,
                                bool* allow) {
    (void)parentId, (void)parent, (void)buttonId, (void)button;
    if (allow) *allow = true;
  }
  virtual void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) {
    (void)parentId, (void)parent, (void)buttonId, (void)button;
  }
  virtual void OnDisabledButtonClick(int parentId, TMyWindowContainer* parent, int buttonId,
                                     TMyButton* button) {
    (void)parentId, (void)parent, (void)buttonId, (void)button;
  }
  virtual bool OnDisabledButtonMove(int parentId, TMyWindowContainer* parent, int buttonId,
                                    TMyButton* button) {
    (void)parentId, (void)parent, (void)buttonId, (void)button;
    return true;
  }
  virtual void OnButtonDown(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) {
    (void)parentId, (void)parent, (void)buttonId, (void)button;
  }
  virtual void OnButtonMouseEnter(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) {
    (void)parentId, (void)parent, (void)buttonId, (void)button;
  }
  virtual void OnButtonMouseLeave(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) {
    (void)parentId, (void)parent, (void)buttonId, (void)button;
  }
  virtual void OnButtonMoveDone(TMyButton* button) { (void)button; }
  virtual void OnButtonMoveStart(TMyButton* button) { (void)button; }
  virtual void OnButtonBeforeMouseUp(TMyButton* button) { (void)button; }
  virtual void OnButtonBeforeMouseDown(TMyButton* button) { (void)button; }
  virtual void OnButtonBeforeMouseMove(TMyButton* button) { (void)button; }
  // True when the listener decides the button's draw state (written to state).
  virtual bool GetButtonDrawState(TMyButton* button, int* state) {
    (void)button, (void)state;
    return false;
  }

 protected:
  ~TMyButtonListener() = default;
};

// value is the slider's minimum plus its thumb position (0 to 1) times its range; the thumb
// position itself when the minimum equals the maximum.
class TBaseSliderListener {
 public:
  // The value changed during a drag or at the release.
  virtual void OnSliderChange(int sliderId, float value, TBaseSlider* slider) {
    (void)sliderId, (void)value, (void)slider;
  }
  // The drag ended (after OnSliderChange).
  virtual void OnSliderRelease(int sliderId, float value, TBaseSlider* slider) {
    (void)sliderId, (void)value, (void)slider;
  }

 protected:
  ~TBaseSliderListener() = default;
};

class TMyEditListener {
 public:
  // Never called by the edit field.
  virtual void ReservedEditCall(int editId, int value) { (void)editId, (void)value; }
  // Enter (code 13) was pressed; text is the field's text.
  virtual void OnEditEnter(int editId, const std::wstring* text) { (void)editId, (void)text; }
  // False ignores the key.
  virtual bool AllowEditKey(int editId, int keyCode) {
    (void)editId, (void)keyCode;
    return true;
  }
  // False drops the typed character.
  virtual bool AllowEditChar(int editId, int character) {
    (void)editId, (void)character;
    return true;
  }
  // Asked after a key changed the text; false restores the text from before the key.
  virtual bool AllowEditChange(int editId, const std::wstring* text) {
    (void)editId, (void)text;
    return true;
  }
  // Never called by the edit field.
  virtual bool ReservedEditQuery(int editId, int value) {
    (void)editId, (void)value;
    return true;
  }

 protected:
  ~TMyEditListener() = default;
};

// window is the fly window, id its window id.
class TFlyWindowListener {
 public:
  // The window loaded its description and starts flying in (its fly-in sound has started).
  virtual void OnFlyWindowStartShow(TFlyWindow* window, int id) { (void)window, (void)id; }
  // The fly-in ended; the window stays and takes input.
  virtual void OnFlyWindowArrived(TFlyWindow* window, int id) { (void)window, (void)id; }
  // The fly-out ended; result is the id of the button that closed the window, or what Close got.
  virtual void OnFlyWindowClosed(TFlyWindow* window, int id, int result) {
    (void)window, (void)id, (void)result;
  }
  // A button of the window was clicked, before the window starts flying out.
  virtual void OnFlyWindowButtonClick(int parentId, TMyWindowContainer* parent, int buttonId,
                                      TMyButton* button) {
    (void)parentId, (void)parent, (void)buttonId, (void)button;
  }
  virtual void OnFlyWindowStartClose(TFlyWindow* window, int id) { (void)window, (void)id; }
  virtual void OnFlyWindowShow(TFlyWindow* window, int id) { (void)window, (void)id; }
  virtual void OnFlyWindowHide(TFlyWindow* window, int id) { (void)window, (void)id; }

 protected:
  ~TFlyWindowListener() = default;
};

// Told by a fader; the window manager is its receiver.
class TFaderListener {
 public:
  virtual void OnFaderStart(TFader* fader) { (void)fader; }
  // The screen is fully covered.
  virtual void OnFaderMiddle(TFader* fader) { (void)fader; }
  virtual void OnFaderDone(TFader* fader) { (void)fader; }

 protected:
  ~TFaderListener() = default;
};

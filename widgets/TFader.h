// TFader: a full-screen transition drawn over all windows. The window manager switches screens
// behind one: it starts the fader, swaps the screens when the fader reports that the screen is
// covered, and stops drawing it when the fader reports that it is done.
#pragma once

class TFaderListener;

class TFader {
 public:
  TFader() = default;
  TFader(const TFader&) = delete;
  TFader& operator=(const TFader&) = delete;
  virtual ~TFader() = default;
  virtual void Update(float seconds) { (void)seconds; }
  virtual void Draw() {}
  virtual void ReservedHook(int value) { (void)value; }
  virtual void Start() {}
  virtual void ReservedHook2() {}
  virtual void ReloadTextures() {}

  TFaderListener* mListener = nullptr;  // not owned
};

// TOptionsWindow: the options dialog. It shows and changes the full-screen mode, the drawn or
// system cursor and the volumes of music, sounds and voices. The main menu opens it without a
// listener, the game menu with itself as listener.
//
// Controls of its description: check boxes "fullscreen" (id 2), "widescreen", "customcursor";
// buttons "menu" and "ok" (close with their id; "ok" also saves); sliders by id: 5 music,
// 6 sounds (both required), 9 voices, 10 the third sound group (optional).
#pragma once

#include <string>

#include "widgets/TFlyWindow.h"

class TBaseSlider;
class TMyButton;

class TOptionsWindow : public TFlyWindow {
 public:
  static constexpr int kId = 24;
  enum { kFullscreenButtonId = 2, kMusicSlider = 5, kSoundSlider = 6, kVoiceSlider = 9, kThirdSlider = 10 };

  TOptionsWindow(const std::string& path, TFlyWindowListener* listener);
  // Stops the music this window started itself.
  ~TOptionsWindow() override;

  // The fly window's update; then "fullscreen" follows the settings' full-screen state, so a
  // change made elsewhere (the full-screen key) shows here.
  bool Update(float seconds) override;
  // Records the id as the result; leaving full screen is refused on a screen of 600 lines or
  // fewer, with the "wrongresolution" message.
  void OnButtonPreClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button,
                        bool* allow) override;
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;
  void OnSliderChange(int sliderId, float value, TBaseSlider* slider) override;

  // Check boxes and buttons found by name; null when the description has none.
  TMyButton* mFullscreen = nullptr;
  TMyButton* mWidescreen = nullptr;
  TMyButton* mCustomCursor = nullptr;
  TMyButton* mMenu = nullptr;
  TMyButton* mOk = nullptr;
  TMyButton* mDifficulty = nullptr;
  // Sliders found by id; null when missing.
  TBaseSlider* mMusicSlider = nullptr;
  TBaseSlider* mSoundSlider = nullptr;
  TBaseSlider* mVoiceSlider = nullptr;
  TBaseSlider* mThirdSlider = nullptr;
  // This window started the menu music so that the player hears the music volume.
  bool mMusicStarted = false;
};

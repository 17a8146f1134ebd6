// TSelectDifficultyModeWindow: the dialog in which the player picks a difficulty mode (0 casual,
// 1 normal, 2 expert, 3 custom) or sets the custom values ("ui/selectdifficultymode.xml", window
// id 11). The game menu opens it. The first three modes show the preset's description labels
// ("usual1", "usual2", ...); the custom mode shows a toggle, a slider and a value label for the
// paint bucket's refill time, the mistakes allowed and the timer. OK (-1) writes the choice into
// the player's profile, tells the game board and saves the profile; Cancel (-2) changes nothing.
#pragma once

#include <vector>

#include "game/TDifficultySettings.h"
#include "widgets/Listeners.h"
#include "widgets/TFlyWindow.h"

class TBaseSlider;
class TMyButton;
class TSimpleTextImage;

class TSelectDifficultyModeWindow : public TFlyWindow, public TFlyWindowListener {
 public:
  static constexpr int kId = 11;
  static constexpr int kCustomMode = 3;
  enum ButtonId {
    kOkId = -1,
    kCancelId = -2,
    kTimerToggleId = 101,
    kFillToggleId = 102,
    kErrorsToggleId = 103
  };

  explicit TSelectDifficultyModeWindow(TFlyWindowListener* listener);
  ~TSelectDifficultyModeWindow() override;

  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;
  void OnSliderChange(int sliderId, float value, TBaseSlider* slider) override;

  // Checks the mode's box and shows the controls that belong to it.
  void ShowMode(int mode);
  // The toggles, sliders and labels show these values.
  void ShowValues(const TBasePaintByNumberSettings& values);

  // One custom value: its toggle, slider and value label (each may be missing).
  struct TCustomControl {
    TMyButton* toggle = nullptr;
    TBaseSlider* slider = nullptr;
    TSimpleTextImage* label = nullptr;
  };

  std::vector<TMyButton*> mModeBoxes;            // casualcb, normalcb, expertcb, customcb
  std::vector<TSimpleTextImage*> mPresetLabels;  // usual1, usual2, ...
  int mMode = 0;
  TCustomControl mFill;
  TCustomControl mErrors;
  TCustomControl mTimer;
  TBasePaintByNumberSettings mCustom;

 private:
  void FindControls();
  // The value label: "off_txt" for 0, else the whole number.
  static void ShowValue(TSimpleTextImage* label, double value);
  static void ShowControl(const TCustomControl& control, int value, int minimum, int maximum);
  // The toggle's value: the slider's value truncated when the toggle is checked, else 0.
  static int ReadControl(const TCustomControl& control);
  void ApplyChoice();
};

/*
 * Lets the player pick one of three preset difficulties or a custom one with three tunable values,
 * and writes the choice into the profile on OK. Each custom value is a TCustomControl of toggle,
 * slider and label: the toggle says whether the value is on, the slider gives its size, and the
 * label shows it. Mode boxes, toggles and sliders only change what is shown; ApplyChoice alone
 * writes the profile.
 */
#include "game/screens/TSelectDifficultyModeWindow.h"

#include <cmath>
#include <limits>

#include "app/platform/TLog.h"
#include "app/TSettings.h"
#include "app/TextUtils.h"
#include "game/TBoardMahjong.h"
#include "game/TUserInfo.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMyButton.h"
#include "widgets/TSimpleTextImage.h"

namespace {
const char* const kModeBoxNames[] = {"casualcb", "normalcb", "expertcb", "customcb"};
const char* const kPresetKeys[] = {"dif_casual", "dif_normal", "dif_expert"};

template <class T>
T* FindNamed(TMyWindowContainer* window, const std::string& name, bool required) {
  T* child = window->template FindChildAs<T>(name);
  if (!child && required) GetLog()->Print("difficulty: no %s control", name.c_str());
  return child;
}

// A check box's state is the flag its clicks flip; the fixed "checked" look stays off so that a
// click can always take the tick away again.
void SetTicked(TMyButton* box, bool ticked) {
  if (!box) return;
  box->mToggled = ticked;
  box->SetChecked(false);
}

bool IsTicked(TMyButton* box) { return box && box->mToggled; }

void SetShown(TMyWindow* window, bool shown) {
  if (window) window->mShown = shown;
}

// A profile without custom values gets a default-built set on first use, so each caller gets a
// reference.
TBasePaintByNumberSettings& ProfileValues() {
  TUserInfo* profile = GetUserInfo();
  if (!profile->mDifficulty) profile->mDifficulty = std::make_unique<TBasePaintByNumberSettings>();
  return *profile->mDifficulty;
}
}  // namespace

TSelectDifficultyModeWindow::TSelectDifficultyModeWindow(TFlyWindowListener* listener)
    : TFlyWindow(listener, true, "ui/selectdifficultymode.xml") {
  mId = kId;
  TUserInfo* profile = GetUserInfo();
  mMode = profile->mDifficultyMode;
  mCustom = ProfileValues();
  FindControls();
  // A profile with no mode yet shows mode 0 ticked, with the custom preset's values in the hidden
  // custom controls. Otherwise the copy of the profile's custom values is shown.
  if (mMode == TUserInfo::kNoDifficultyMode) {
    mMode = 0;
    ShowValues(GetDifficultySettings()->GetPreset(kCustomMode));
  } else {
    ShowValues(mCustom);
  }
  ShowMode(mMode);
}

TSelectDifficultyModeWindow::~TSelectDifficultyModeWindow() = default;

void TSelectDifficultyModeWindow::FindControls() {
  for (const char* name : kModeBoxNames) mModeBoxes.push_back(FindNamed<TMyButton>(this, name, true));
  // Labels "usual1", "usual2" and so on are collected up to the first missing number, so their
  // count follows the description and a gap ends the list.
  for (int i = 1;; ++i) {
    TSimpleTextImage* label = FindNamed<TSimpleTextImage>(this, StringFormat("usual%d", i), false);
    if (!label) break;
    mPresetLabels.push_back(label);
  }
  mFill = {FindNamed<TMyButton>(this, "colorfillrechargebtn", true),
           FindNamed<TBaseSlider>(this, "colorfillrechargesld", true),
           FindNamed<TSimpleTextImage>(this, "colorfillrechargelbl", true)};
  mErrors = {FindNamed<TMyButton>(this, "errorsbtn", true), FindNamed<TBaseSlider>(this, "errorssld", true),
             FindNamed<TSimpleTextImage>(this, "errorlblvle", true)};
  mTimer = {FindNamed<TMyButton>(this, "usetimerbtn", true),
            FindNamed<TBaseSlider>(this, "usetimersld", true),
            FindNamed<TSimpleTextImage>(this, "usetimerlblvle", true)};
  const TDifficultySettings* ranges = GetDifficultySettings();
  auto setRange = [](TBaseSlider* slider, int minimum, int maximum) {
    if (!slider) return;
    slider->mMinValue = static_cast<float>(minimum);
    slider->mMaxValue = static_cast<float>(maximum);
  };
  setRange(mFill.slider, ranges->fillcolorrechargemin, ranges->fillcolorrechargemax);
  setRange(mErrors.slider, ranges->errorsmin, ranges->errorsmax);
  setRange(mTimer.slider, ranges->secsperonecellmin, ranges->secsperonecellmax);
}

void TSelectDifficultyModeWindow::ShowValue(TSimpleTextImage* label, double value) {
  if (!label) return;
  // Zero shows the "off_txt" text instead of a number. Other values are cut toward zero, e.g. 7.9
  // shows as 7 and -2.5 as -2.
  if (value == 0.0) {
    label->SetTextKey("off_txt");
    return;
  }
  // A profile's value is shown as stored, also where its whole part is beyond an int's range.
  const double whole = std::trunc(value);
  if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
    label->SetText(StringFormat("%d", static_cast<int>(whole)));
  else
    label->SetText(StringFormat("%.0f", whole));
}

void TSelectDifficultyModeWindow::ShowControl(const TCustomControl& control, int value, int minimum,
                                              int maximum) {
  SetTicked(control.toggle, value != 0);
  if (control.slider) {
    // A range without width puts the thumb at the start instead of dividing by zero. In doubles:
    // a stored value far from the range would overflow the int difference.
    const double span = static_cast<double>(maximum) - minimum;
    // E.g. value 15 in range 10..30 gives (15-10)/20 = 0.25. A value outside the range gives a
    // position below 0 or above 1, which is passed on as it is.
    const double position = maximum != minimum ? (static_cast<double>(value) - minimum) / span : 0.0;
    control.slider->SetPosition(static_cast<float>(position));
  }
  ShowValue(control.label, value);
}

void TSelectDifficultyModeWindow::ShowValues(const TBasePaintByNumberSettings& values) {
  const TDifficultySettings* ranges = GetDifficultySettings();
  ShowControl(mFill, values.fillcolorrecharge, ranges->fillcolorrechargemin, ranges->fillcolorrechargemax);
  ShowControl(mErrors, values.maxerrorscount, ranges->errorsmin, ranges->errorsmax);
  // The timer's slider sets the seconds per cell; the toggle alone says whether the clock runs.
  ShowControl(mTimer, values.usetimer != 0 ? static_cast<int>(values.secsperonecell) : 0,
              ranges->secsperonecellmin, ranges->secsperonecellmax);
}

void TSelectDifficultyModeWindow::ShowMode(int mode) {
  // Box i is ticked only when i equals the mode, so a mode outside 0..3 leaves every box unticked.
  for (size_t i = 0; i < mModeBoxes.size(); ++i) SetTicked(mModeBoxes[i], static_cast<int>(i) == mode);
  const bool custom = mode == kCustomMode;
  for (const TCustomControl* control : {&mFill, &mErrors, &mTimer}) {
    SetShown(control->toggle, custom);
    SetShown(control->label, custom);
    SetShown(control->slider, custom && IsTicked(control->toggle));
  }
  for (size_t i = 0; i < mPresetLabels.size(); ++i) {
    TSimpleTextImage* label = mPresetLabels[i];
    label->mShown = !custom;
    // Preset mode m fills label i (counting from 0) with the key kPresetKeys[m] followed by i+1,
    // e.g. mode 1 and the second label give "dif_normal2".
    if (!custom && mode >= 0 && mode < kCustomMode)
      label->SetTextKey(StringFormat("%s%d", kPresetKeys[mode], static_cast<int>(i) + 1));
  }
}

int TSelectDifficultyModeWindow::ReadControl(const TCustomControl& control) {
  // An unticked toggle or a missing slider reads as 0, the same value that means off. The slider's
  // value is cut toward zero to an int.
  if (!IsTicked(control.toggle) || !control.slider) return 0;
  return static_cast<int>(control.slider->GetValue());
}

void TSelectDifficultyModeWindow::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId,
                                                TMyButton* button) {
  (void)parentId, (void)parent, (void)button;
  // Ids 1 to 4 are the mode boxes in kModeBoxNames order, so 1 gives mode 0 and 4 gives the custom
  // mode 3.
  if (buttonId >= 1 && buttonId <= 4) {
    mMode = buttonId - 1;
    ShowMode(mMode);
    return;
  }
  const TCustomControl* toggled = buttonId == kTimerToggleId    ? &mTimer
                                  : buttonId == kFillToggleId   ? &mFill
                                  : buttonId == kErrorsToggleId ? &mErrors
                                                                : nullptr;
  if (toggled) {
    const bool on = IsTicked(toggled->toggle);
    SetShown(toggled->slider, on);
    // Turning a toggle on shows the slider's current value; turning it off shows "off_txt", as for
    // 0.
    if (on && toggled->slider)
      ShowValue(toggled->label, toggled->slider->GetValue());
    else
      ShowValue(toggled->label, 0.0f);
    return;
  }
  // OK and cancel answer: once the dialog flies out with an answer, a second one is passed over
  // (OK after cancel would apply the choice cancelled). The mode boxes and toggles keep working.
  if (HasAnswered()) return;
  if (buttonId == kCancelId) {
    Close(kCancelId);
  } else if (buttonId == kOkId) {
    Close(kOkId);
    ApplyChoice();
  }
}

void TSelectDifficultyModeWindow::ApplyChoice() {
  TUserInfo* profile = GetUserInfo();
  TBasePaintByNumberSettings& values = ProfileValues();
  // Custom mode writes the three read values. A running timer also copies its value into
  // secsperonecell, while a stopped one keeps the old seconds. A custom change is announced to the
  // board, and a preset to the profile's listener when there is one.
  if (mMode == kCustomMode) {
    values.fillcolorrecharge = ReadControl(mFill);
    values.maxerrorscount = ReadControl(mErrors);
    values.usetimer = ReadControl(mTimer);
    if (values.usetimer != 0) values.secsperonecell = static_cast<float>(values.usetimer);
    GetBoard()->OnSettingsChanged();
  } else {
    values = GetDifficultySettings()->GetPreset(mMode);
    if (profile->mListener) profile->mListener->OnSettingsChanged();
  }
  profile->mDifficultyMode = mMode;
  if (TSettings* settings = GetSettings()) settings->SaveCurrentUserInfo();
}

void TSelectDifficultyModeWindow::OnSliderChange(int sliderId, float value, TBaseSlider* slider) {
  (void)sliderId;
  // Only the moved slider's own label changes; a slider that is not one of the three is passed
  // over.
  for (const TCustomControl* control : {&mFill, &mErrors, &mTimer})
    if (slider && control->slider == slider) ShowValue(control->label, value);
}

#include "game/screens/TOptionsWindow.h"

#include "app/DisplayState.h"
#include "app/platform/TLog.h"
#include "app/TSettings.h"
#include "app/sound/TSoundManager.h"
#include "game/TUserInfo.h"
#include "graphics/TGameCursors.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMessageBox.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyWindowManager.h"

namespace {

// Leaving full screen forces a window of at least 600 lines; a screen that small cannot show it.
const int kSmallestWindowedScreenHeight = 600;
const char* const kMenuMusic = "mainmenu";

TBaseSlider* FindSlider(TMyWindowContainer* window, int id, bool required) {
  TBaseSlider* slider = dynamic_cast<TBaseSlider*>(window->FindChildById(id));
  if (!slider && required) GetLog()->Print("options window: no slider with id %d", id);
  return slider;
}

void PlaceSlider(TBaseSlider* slider, float value) {
  if (slider) slider->SetPosition(value);
}

}  // namespace

TOptionsWindow::TOptionsWindow(const std::string& path, TFlyWindowListener* listener)
    : TFlyWindow(listener, true, path) {
  mId = kId;
  mFullscreen = FindChildAs<TMyButton>("fullscreen");
  mWidescreen = FindChildAs<TMyButton>("widescreen");
  mCustomCursor = FindChildAs<TMyButton>("customcursor");
  mMenu = FindChildAs<TMyButton>("menu");
  mOk = FindChildAs<TMyButton>("ok");
  mDifficulty = FindChildAs<TMyButton>("difficulty");
  mMusicSlider = FindSlider(this, kMusicSlider, true);
  mSoundSlider = FindSlider(this, kSoundSlider, true);
  mVoiceSlider = FindSlider(this, kVoiceSlider, false);
  mThirdSlider = FindSlider(this, kThirdSlider, false);

  TSettings* settings = GetSettings();
  if (mFullscreen) mFullscreen->mToggled = settings && settings->IsFullscreen();
  if (mWidescreen) mWidescreen->mToggled = !(settings && settings->IsWidescreenOff());
  if (mCustomCursor) {
    TGameCursors* cursors = GetGameCursors();
    mCustomCursor->mToggled = cursors && cursors->mCustom;
  }
  const TUserInfo* info = GetUserInfo();
  PlaceSlider(mSoundSlider, info->mSoundVolume);
  PlaceSlider(mMusicSlider, info->mMusicVolume);
  PlaceSlider(mVoiceSlider, info->mVoiceVolume);
  PlaceSlider(mThirdSlider, info->mThirdVolume);
}

TOptionsWindow::~TOptionsWindow() {
  if (!mMusicStarted) return;
  if (TSoundManager* sound = GetSoundManager()) sound->StopAllMusic();
}

bool TOptionsWindow::Update(float seconds) {
  TWindowGuard guard(this);
  const bool finished = TFlyWindow::Update(seconds);
  if (!guard.IsAlive()) return finished;
  if (mFullscreen) {
    TSettings* settings = GetSettings();
    mFullscreen->mToggled = settings && settings->IsFullscreen();
  }
  return finished;
}

void TOptionsWindow::OnButtonPreClick(int parentId, TMyWindowContainer* parent, int buttonId,
                                      TMyButton* button, bool* allow) {
  (void)parentId, (void)parent, (void)button;
  // A control used while the dialog flies out works, but the answer already given stands.
  if (!HasAnswered()) mResultCode = buttonId;
  if (buttonId != kFullscreenButtonId) return;
  TSettings* settings = GetSettings();
  if (!settings || !settings->IsFullscreen()) return;
  if (GetDisplayState().mHeightBeforeStart > kSmallestWindowedScreenHeight) return;
  if (allow) *allow = false;
  if (TMyWindowManager* windows = TMyWindowManager::Instance())
    windows->ShowModal(new TMessageBoxOkWindow(nullptr, std::string(), "wrongresolution", -1), 0.0f);
}

void TOptionsWindow::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId,
                                   TMyButton* button) {
  (void)parentId, (void)parent;
  if (!button) return;
  // "menu" and "ok" answer; once the dialog flies out with an answer, a second one is passed
  // over. The check boxes keep working in flight, so a box always shows what the setting holds.
  if ((button == mMenu || button == mOk) && HasAnswered()) return;
  if (button == mMenu) {
    Close(buttonId);
  } else if (button == mOk) {
    if (TSettings* settings = GetSettings()) {
      settings->SaveUserInfo();
      // The display and cursor choices live in the settings file; write them now rather than
      // only at exit, so a confirmed choice survives an abnormal end.
      settings->SaveSettingsFile();
    }
    Close(buttonId);
  } else if (button == mFullscreen) {
    if (TSettings* settings = GetSettings()) settings->ToggleFullscreen();
  } else if (button == mCustomCursor) {
    const bool custom = button->mToggled;
    if (TGameCursors* cursors = GetGameCursors()) cursors->SetCustomCursor(custom);
    if (TSettings* settings = GetSettings()) settings->SetCustomCursor(custom);
  }
}

void TOptionsWindow::OnSliderChange(int sliderId, float value, TBaseSlider* slider) {
  (void)slider;
  TSoundManager* sound = GetSoundManager();
  TUserInfo* info = GetUserInfo();
  switch (sliderId) {
    case kMusicSlider:
      // With nothing playing the player would not hear the volume change.
      if (sound && !sound->IsAnyMusicPlaying()) {
        mMusicStarted = true;
        sound->PlayMusic(kMenuMusic);
      }
      info->mMusicVolume = value;
      if (sound) sound->SetMusicVolume(value);
      break;
    case kSoundSlider:
      info->mSoundVolume = value;
      if (sound) sound->SetSoundVolume(0, value);
      break;
    case kVoiceSlider:
      info->mVoiceVolume = value;
      if (sound) sound->SetSoundVolume(1, value);
      break;
    case kThirdSlider:
      info->mThirdVolume = value;
      if (sound) sound->SetSoundVolume(2, value);
      break;
    default:
      break;
  }
}

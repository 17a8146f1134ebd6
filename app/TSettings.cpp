/*
 * Keeps the process-wide settings object, the factory that makes the game's own, and the listener
 * told of display changes, and gives the base class its do-nothing defaults. CreateSettings asks
 * the factory first and falls back to a plain TSettings. ComputeDisplay turns the screen size in
 * the shared display state into a real resolution and, when applying, sets the scale, switches the
 * window, resyncs the full-screen flag and only then calls the listener.
 */
#include "app/TSettings.h"

#include "app/DisplayState.h"
#include "app/platform/TLog.h"
#include "app/platform/TPlatform.h"

namespace {
TSettings* gSettings = nullptr;
TSettingsFactory gSettingsFactory = nullptr;
TDisplayChangeListener gDisplayChangeListener = nullptr;
}  // namespace

void TSettings::InitGameToSettings() {}
void TSettings::AddUser(const std::string& name) { (void)name; }
void TSettings::ResetCurrentUserProgress() {
  // The mode is restored before ResetUserInfo, a virtual call, so a derived reset runs after it.
  mStoredMode = 3;
  ResetUserInfo();
}
void TSettings::ResetUserInfo() {}
void TSettings::SetCurrentUserName(const std::string& name) { (void)name; }
std::string TSettings::GetCurrentUserKey() { return std::string(); }
std::string TSettings::GetCurrentUserName() { return std::string(); }
std::string TSettings::GetUserName(int index) {
  (void)index;
  return std::string();
}
bool TSettings::SelectUser(int index) {
  (void)index;
  return true;
}
int TSettings::GetCurrentUserIndex() { return 0; }
int TSettings::GetUserCount() { return 0; }
void TSettings::DeleteUser(int index) { (void)index; }
bool TSettings::IsUserNameUsed(const std::string& name) {
  (void)name;
  return false;
}
void TSettings::ClearUserInfo() {}
bool TSettings::IsFullscreen() { return true; }
bool TSettings::SyncFullscreenFlag() { return true; }
bool TSettings::ToggleFullscreen() { return true; }
bool TSettings::IsWidescreenOff() { return true; }
bool TSettings::ApplyDisplayMode() { return true; }
bool TSettings::IsCustomCursor() { return true; }
void TSettings::SetCustomCursor(bool custom) { (void)custom; }
bool TSettings::LoadCurrentUserInfo() { return true; }
bool TSettings::LoadSettingsFile() { return true; }
bool TSettings::SaveSettingsFile() { return true; }
bool TSettings::SaveCurrentUserInfo() { return true; }
void TSettings::SaveUserInfo() {}
void TSettings::UpdateDisplay(bool fullscreen, bool apply) {
  (void)fullscreen;
  (void)apply;
}

void TSettings::ComputeDisplay(bool fullscreen, bool apply) {
  TDisplayState& d = GetDisplayState();
  // Called before mWidthBeforeStart and mHeightBeforeStart are read below.
  ChooseScreenResolution();
  GetLog()->Print("mWidthBeforeStart %d  mHeightBeforeStart %d", d.mWidthBeforeStart, d.mHeightBeforeStart);

  const int screenW = d.mWidthBeforeStart;
  const int screenH = d.mHeightBeforeStart;
  d.mRealResolutionWidth = screenW;
  d.mRealResolutionHeight = screenH;
  if (!d.mPortrait) {
    // A landscape window on a screen no wider than 1024 or no taller than 800 gets 1024 x 600. A
    // 1366 x 768 screen qualifies through its height; a 1920 x 1080 one keeps its own size.
    if (!fullscreen && (screenW <= 1024 || screenH <= 800)) {
      d.mRealResolutionWidth = 1024;
      d.mRealResolutionHeight = 600;
    }
  } else if (!fullscreen && (screenW <= 800 || screenH <= 1024)) {
    // On a portrait screen, a window on a screen no wider than 800 or no taller than 1024 gets 600
    // x 800.
    d.mRealResolutionWidth = 600;
    d.mRealResolutionHeight = 800;
  } else {
    // Any other portrait case keeps the screen's width and takes the design width as its height.
    d.mRealResolutionHeight = d.mDesignWidth;
  }

  if (apply) {
    d.mDrawOffsetX = 0;
    // Full screen uses the real resolution chosen above; a window uses its stored windowed size.
    const int width = fullscreen ? d.mRealResolutionWidth : d.mWindowedResolutionWidth;
    const int height = fullscreen ? d.mRealResolutionHeight : d.mWindowedResolutionHeight;
    // Output size over design size on each axis: a 1280-wide window over a 1024-wide design gives
    // mScaleX 1.25.
    d.mScaleX = static_cast<float>(width) / static_cast<float>(d.mDesignWidth);
    d.mScaleY = static_cast<float>(height) / static_cast<float>(d.mDesignHeight);
    // Without a platform the window is not switched, but the scale and drawable size still follow.
    if (TPlatform* platform = GetPlatform()) platform->ApplyDisplayMode(width, height, fullscreen);
    FollowDrawableSize(width, height);
  }

  GetLog()->Print(
      "update display fullscreen = %d mRealResolutionWidth =  %d  mRealResolutionHeight = %d  "
      "mWindowedResolutionWidth =  %d  mWindowedResolutionHeight = %d offsetx = %d  offsety = %d",
      fullscreen ? 1 : 0, d.mRealResolutionWidth, d.mRealResolutionHeight, d.mWindowedResolutionWidth,
      d.mWindowedResolutionHeight, d.mDrawOffsetX, d.mDrawOffsetY);
  GetLog()->Print("scalex=%f scaley=%f", static_cast<double>(d.mScaleX), static_cast<double>(d.mScaleY));

  if (apply) {
    // The flag is synced before the listener is told.
    SyncFullscreenFlag();
    if (gDisplayChangeListener) gDisplayChangeListener();
  }
}

void SetSettingsFactory(TSettingsFactory factory) { gSettingsFactory = factory; }

void SetDisplayChangeListener(TDisplayChangeListener listener) { gDisplayChangeListener = listener; }

TSettings* CreateSettings(const std::string& name) {
  // A missing factory and one that returns null both give the base class.
  TSettings* settings = gSettingsFactory ? gSettingsFactory(name) : nullptr;
  if (!settings) settings = new TSettings();
  delete gSettings;  // only ever called while none exists; never leak one if called twice
  gSettings = settings;
  return gSettings;
}

TSettings* GetSettings() { return gSettings; }

void DeleteSettings() {
  // Nulled so that GetSettings answers null afterwards.
  delete gSettings;
  gSettings = nullptr;
}

// TSettings: the settings object as the engine sees it. The engine calls it at start-up
// (display, settings file, the current player's profile), in the frame loop (full screen,
// custom cursor) and at shutdown (save). The base class holds the defaults of every operation:
// it does nothing, and a bool answer is true unless said otherwise. The game derives its own
// settings from this class and installs a factory with SetSettingsFactory (see
// game/screens/GameServices.cpp); its UpdateDisplay is ComputeDisplay, kept here since it needs
// only the display state. Without a factory, CreateSettings makes this base class: no players,
// nothing saved, the display left as start-up made it.
//
// The virtual operations are in the settings object's fixed slot order. The engine's own
// start-up and frame calls are: UpdateDisplay, InitGameToSettings, IsFullscreen,
// SyncFullscreenFlag, ToggleFullscreen, IsCustomCursor, LoadCurrentUserInfo,
// LoadSettingsFile, SaveSettingsFile. Names are UTF-8.
#pragma once

#include <cstdint>
#include <string>

class TSettings {
 public:
  TSettings() = default;
  virtual ~TSettings() = default;

  // The game's settings apply the stored display mode and the player's volumes.
  virtual void InitGameToSettings();
  virtual void AddUser(const std::string& name);
  // mStoredMode back to 3 and the player's profile reset.
  virtual void ResetCurrentUserProgress();
  // The game's settings reset the current player's profile here.
  virtual void ResetUserInfo();
  virtual void SetCurrentUserName(const std::string& name);
  virtual std::string GetCurrentUserKey();
  virtual std::string GetCurrentUserName();
  virtual std::string GetUserName(int index);
  virtual bool SelectUser(int index);
  virtual int GetCurrentUserIndex();
  virtual int GetUserCount();
  virtual void DeleteUser(int index);
  virtual bool IsUserNameUsed(const std::string& name);
  virtual void ClearUserInfo();
  virtual bool IsFullscreen();
  // The game's settings: the stored full-screen flag becomes whether the window is in full
  // screen, and is the answer.
  virtual bool SyncFullscreenFlag();
  // The game's settings: UpdateDisplay with the opposite of the window's present state, applied.
  virtual bool ToggleFullscreen();
  virtual bool IsWidescreenOff();
  virtual bool ApplyDisplayMode();
  // Whether the player wants the drawn cursors.
  virtual bool IsCustomCursor();
  virtual void SetCustomCursor(bool custom);
  virtual bool LoadCurrentUserInfo();
  // "user:settings.dat"; a missing or damaged file leaves the defaults.
  virtual bool LoadSettingsFile();
  virtual bool SaveSettingsFile();
  virtual bool SaveCurrentUserInfo();
  virtual void SaveUserInfo();
  // The game's settings: ComputeDisplay.
  virtual void UpdateDisplay(bool fullscreen, bool apply);

  // Kept only for the settings file.
  bool mStoredFlag1 = false;
  bool mStoredFlag2 = false;
  int32_t mStoredMode = 3;

 protected:
  // Picks the real resolution for the screen measured at start (1024 x 600, or 600 x 800 on a
  // portrait screen, for a window on a small screen). With apply, also sets the render scale,
  // switches the window and refreshes the stored full-screen flag (SyncFullscreenFlag).
  void ComputeDisplay(bool fullscreen, bool apply);
};

// Told after UpdateDisplay applied a display mode: the window's size or mode has changed, maybe
// under a pointer that stood still. The frame loop listens once it has a window; null stops it.
using TDisplayChangeListener = void (*)();
void SetDisplayChangeListener(TDisplayChangeListener listener);

// Makes the game's settings object for a name ("mysettings" is the game's own).
using TSettingsFactory = TSettings* (*)(const std::string& name);
void SetSettingsFactory(TSettingsFactory factory);

// Creates the settings object through the factory (a plain TSettings without one) and makes
// it the process-wide settings object, which it returns.
TSettings* CreateSettings(const std::string& name);
// The settings object, or null before CreateSettings and after DeleteSettings.
TSettings* GetSettings();
void DeleteSettings();

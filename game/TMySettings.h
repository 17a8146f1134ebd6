// The game's settings object: display settings, two stored flags and a stored number, and the
// list of players with the current one, kept in "user:settings.dat":
//
//   CRC-32 (start 0) | int32 1000 | bool flag1 | bool flag2 | int32 stored mode |
//   bool fullscreen | bool widescreen off | bool custom cursor | i16 current user |
//   i16 last user id | i16 n | n x (i16 id, u16 name length, name bytes)
//
// An n of 0 or less lists no players; nothing after it is read.
//
// Each player has a profile file "user:user<id>" and a folder "user:<id>/" for the picture
// progress files.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/TSettings.h"

class TBaseBuffer;

struct TUserRecord {
  int id = 0;
  std::string name;
};

class TMySettings : public TSettings {
 public:
  void InitGameToSettings() override;
  void AddUser(const std::string& name) override;
  void ResetCurrentUserProgress() override;
  void ResetUserInfo() override;
  void SetCurrentUserName(const std::string& name) override;
  std::string GetCurrentUserKey() override;
  std::string GetCurrentUserName() override;
  std::string GetUserName(int index) override;
  bool SelectUser(int index) override;
  int GetCurrentUserIndex() override;
  int GetUserCount() override;
  void DeleteUser(int index) override;
  bool IsUserNameUsed(const std::string& name) override;
  void ClearUserInfo() override;
  bool IsFullscreen() override;
  bool SyncFullscreenFlag() override;
  bool ToggleFullscreen() override;
  bool IsWidescreenOff() override;
  bool ApplyDisplayMode() override;
  bool IsCustomCursor() override;
  void SetCustomCursor(bool custom) override;
  bool LoadCurrentUserInfo() override;
  // A link to a regular file is read as that file. For a missing, damaged or empty file, or a
  // folder, a pipe or a link to neither in its place, the last good copy ("settings.dat.bak") is
  // read instead, and the log says so; a damaged file, or what is not a regular file, is first
  // kept aside under the first free name of "settings.dat.damaged", "settings.dat.damaged2", ...
  // A file the player may not read stands in for nothing and is left where it is (logged).
  // False (changing nothing) when neither can be read. Player ids are made unique.
  bool LoadSettingsFile() override;
  bool SaveSettingsFile() override;
  bool SaveCurrentUserInfo() override;
  void SaveUserInfo() override;
  // ComputeDisplay.
  void UpdateDisplay(bool fullscreen, bool apply) override;

  // Whether a settings file's bytes read whole as a list of players: the check value, every
  // field and player, no byte left over. `ids`, when given, receives the players' ids.
  static bool IsListOfPlayers(const std::vector<uint8_t>& fileBytes, std::vector<int>* ids = nullptr);

  bool LoadUserInfoAt(int index);
  bool SaveUserInfoAt(int index);
  // The profile's volumes go to the sound manager.
  void ApplyUserVolumes();

  std::vector<TUserRecord> mUsers;
  bool mFullscreen = true;
  bool mWidescreenOff = false;
  bool mCustomCursor = true;
  int mCurrentUser = -1;
  int mLastUserId = 0;

 private:
  enum { kFileMissing = 0, kFileDamaged = 1, kFileGood = 2, kFileNotRegular = 3, kFileUnreadable = 4 };

  bool IsUserIndex(int index) const { return index >= 0 && static_cast<size_t>(index) < mUsers.size(); }
  // Reads a settings file into read: missing, damaged, not a regular file or one the player may
  // not read (each but missing logged), or good.
  static int ReadSettingsFile(const char* name, TMySettings& read);
  // Reads the fields and the players of a settings file's data: false when they are not all
  // there.
  static bool ReadSettingsData(TBaseBuffer& buffer, TMySettings& read);
  // Gives every listed player an id of its own; the last id stays as stored.
  void MakeUserIdsUnique();
  // The id for a new player, which becomes the last id: the last id + 1 in the signed 16-bit
  // range (after 32767 comes -32768), or the first after it that is neither in listed (the ids
  // of the players listed) nor in use on disk. The id is added to listed.
  int NextUserId(std::set<int>& listed);
  bool IsUserIdUsed(int id, int exceptIndex) const;
  // A profile file or progress folder on disk is named by the id.
  bool HasFilesOnDisk(int id) const;
  // Before the settings file is replaced: a good one is copied to "user:settings.dat.bak"
  // (unless it lists no player and the copy lists some), a damaged one kept aside.
  void KeepLastGoodSettings();
};

// The stand-in settings for any other name: one player called "cheater", nothing saved.
class TDummySettings : public TSettings {
 public:
  void InitGameToSettings() override;
  void ResetUserInfo() override;
  std::string GetCurrentUserName() override;
  int GetUserCount() override;
};

// The game's settings factory: "mysettings" gives TMySettings, any other name TDummySettings.
TSettings* CreateGameSettings(const std::string& name);

// The files the game saves, for the start-up cleaner (SetSavedFileNames, app/TFile.h): in the
// per-user folder "settings.dat", its copy "settings.dat.bak" and the profiles "user<id>"; the
// players' folders "<id>" as the game names them (so "07" or "00" is none); in those, the
// pictures' progress files "<title>.dat" (".dat" for an empty title).
bool IsSavedUserFolderFile(const std::string& name);
bool IsPlayerFolderName(const std::string& name);
bool IsSavedPlayerFile(const std::string& name);
// Whether a save of that name (as above) could have written the file a link there leads to
// (`bytes`; null when not yet made): the list or its copy, a whole list; a listed player's
// profile, a whole profile; a listed player's progress, only a file not yet made, as only its
// picture can tell one of its own.
bool CouldSaveThroughLink(const std::string& name, const std::vector<uint8_t>* bytes);

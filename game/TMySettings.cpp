#include "game/TMySettings.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>

#include "app/DisplayState.h"
#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/TextUtils.h"
#include "app/platform/TPlatform.h"
#include "app/sound/TSoundManager.h"
#include "game/TUserInfo.h"

namespace {

const char* const kSettingsFile = "user:settings.dat";
// The last good copy of the settings file, written before each replace.
const char* const kSettingsBackup = "user:settings.dat.bak";
// The file's format number, 1.0 stored as thousandths.
const int32_t kSettingsVersion = 1000;
// The smallest user entry on file: an id and an empty name's length.
const size_t kMinUserBytes = 4;

int16_t ReadInt16(TBaseBuffer& buffer) { return static_cast<int16_t>(buffer.ReadUInt16()); }

void WriteInt16(TBaseBuffer& buffer, int value) {
  buffer.WriteUInt16(static_cast<uint16_t>(static_cast<int16_t>(value)));
}

std::string ProfileName(int id) { return StringFormat("user:user%d", id); }

// A link at the list (or its copy) is saved through only to a whole list of players.
bool IsWholeList(const std::vector<uint8_t>& bytes) { return TMySettings::IsListOfPlayers(bytes); }

// Anything at all at the name: a file, a folder, a link.
bool NameExistsOnDisk(const std::string& name) {
  const std::string path = ResolvePath(name);
  if (path.empty()) return false;
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

void TMySettings::InitGameToSettings() {
  UpdateDisplay(mFullscreen, true);
  ApplyUserVolumes();
}

void TMySettings::ApplyUserVolumes() {
  TSoundManager* sound = GetSoundManager();
  if (!sound) return;
  TUserInfo* info = GetUserInfo();
  sound->SetMusicVolume(info->mMusicVolume);
  sound->SetSoundVolume(0, info->mSoundVolume);
  sound->SetSoundVolume(1, info->mVoiceVolume);
}

void TMySettings::AddUser(const std::string& name) {
  ClearUserInfo();
  mCurrentUser = static_cast<int>(mUsers.size());
  std::set<int> listed;
  for (const TUserRecord& user : mUsers) listed.insert(user.id);
  int id = NextUserId(listed);
  mUsers.push_back(TUserRecord{id, name});
  if (TPlatform* platform = GetPlatform()) platform->CreateUserSubFolder(StringFormat("%d", id));
  SaveSettingsFile();
  ResetCurrentUserProgress();
}

void TMySettings::ResetCurrentUserProgress() {
  mStoredMode = 3;
  ResetUserInfo();
  SaveCurrentUserInfo();
}

void TMySettings::ResetUserInfo() { GetUserInfo()->Reset(); }

void TMySettings::SetCurrentUserName(const std::string& name) {
  if (!IsUserIndex(mCurrentUser)) return;
  mUsers[static_cast<size_t>(mCurrentUser)].name = name;
  SaveSettingsFile();
}

std::string TMySettings::GetCurrentUserKey() {
  if (!IsUserIndex(mCurrentUser)) return std::string();
  return StringFormat("%d", mUsers[static_cast<size_t>(mCurrentUser)].id);
}

std::string TMySettings::GetCurrentUserName() { return GetUserName(mCurrentUser); }

std::string TMySettings::GetUserName(int index) {
  return IsUserIndex(index) ? mUsers[static_cast<size_t>(index)].name : std::string();
}

bool TMySettings::SelectUser(int index) {
  if (!IsUserIndex(index)) return false;
  ClearUserInfo();
  mCurrentUser = index;
  LoadUserInfoAt(index);
  ApplyUserVolumes();
  return SaveSettingsFile();
}

int TMySettings::GetCurrentUserIndex() { return mCurrentUser; }

int TMySettings::GetUserCount() { return static_cast<int>(mUsers.size()); }

void TMySettings::DeleteUser(int index) {
  if (!IsUserIndex(index)) return;
  if (index < mCurrentUser)
    mCurrentUser -= 1;
  else if (index == mCurrentUser)
    mCurrentUser = -1;
  // Files that another listed player also uses stay.
  const int id = mUsers[static_cast<size_t>(index)].id;
  if (!IsUserIdUsed(id, index)) {
    std::string profile = ProfileName(id);
    RemoveFile(profile);
    RemoveFile(profile + "_main");
    RemoveFile(profile + "_bonus");
  }
  mUsers.erase(mUsers.begin() + index);
  SaveSettingsFile();
}

bool TMySettings::IsUserNameUsed(const std::string& name) {
  std::string lower = ToLower(name);
  for (const TUserRecord& user : mUsers)
    if (ToLower(user.name) == lower) return true;
  return false;
}

void TMySettings::ClearUserInfo() { GetUserInfo()->Reset(); }

bool TMySettings::IsFullscreen() { return mFullscreen; }

bool TMySettings::SyncFullscreenFlag() {
  mFullscreen = IsWindowFullscreen();
  return mFullscreen;
}

bool TMySettings::ToggleFullscreen() {
  UpdateDisplay(!IsWindowFullscreen(), true);
  return true;
}

void TMySettings::UpdateDisplay(bool fullscreen, bool apply) { ComputeDisplay(fullscreen, apply); }

bool TMySettings::IsWidescreenOff() { return mWidescreenOff; }

bool TMySettings::ApplyDisplayMode() {
  if (TPlatform* platform = GetPlatform())
    platform->ApplyDisplayMode(GetDesignWidth(), GetDesignHeight(), IsWindowFullscreen());
  FollowDrawableSize(GetDesignWidth(), GetDesignHeight());
  return true;
}

bool TMySettings::IsCustomCursor() { return mCustomCursor; }

void TMySettings::SetCustomCursor(bool custom) { mCustomCursor = custom; }

bool TMySettings::LoadCurrentUserInfo() { return LoadUserInfoAt(mCurrentUser); }

bool TMySettings::SaveCurrentUserInfo() { return SaveUserInfoAt(mCurrentUser); }

void TMySettings::SaveUserInfo() { SaveCurrentUserInfo(); }

bool TMySettings::LoadUserInfoAt(int index) {
  if (!IsUserIndex(index)) return false;
  return GetUserInfo()->LoadFromFile(ProfileName(mUsers[static_cast<size_t>(index)].id));
}

bool TMySettings::SaveUserInfoAt(int index) {
  if (!IsUserIndex(index)) return false;
  return GetUserInfo()->SaveToFile(ProfileName(mUsers[static_cast<size_t>(index)].id));
}

bool TMySettings::LoadSettingsFile() {
  // Read into a copy: a damaged file must change nothing.
  TMySettings read;
  int state = ReadSettingsFile(kSettingsFile, read);
  if (state != kFileGood) {
    // A damaged file, or a folder, a pipe or a link to neither in its place, is kept aside before
    // anything is written there; the last good copy stands in for it, and for a file that is gone
    // (removed by the player or by a tool).
    const char* what = state == kFileDamaged      ? "damaged"
                       : state == kFileNotRegular ? "not a regular file"
                       : state == kFileUnreadable ? "unreadable"
                                                  : "missing";
    if (state == kFileDamaged || state == kFileNotRegular) MoveAsideDamaged(kSettingsFile);
    state = ReadSettingsFile(kSettingsBackup, read);
    if (state == kFileDamaged || state == kFileNotRegular) MoveAsideDamaged(kSettingsBackup);
    if (state != kFileGood) return false;
    GetLog()->Print("%s is %s; its last good copy %s is used", kSettingsFile, what, kSettingsBackup);
  }
  if (state != kFileGood) return false;
  // A current-user index outside the list is kept as stored: every use checks it, so no
  // player is current, and the file is written back as it was read.
  read.MakeUserIdsUnique();
  mStoredFlag1 = read.mStoredFlag1;
  mStoredFlag2 = read.mStoredFlag2;
  mStoredMode = read.mStoredMode;
  mFullscreen = read.mFullscreen;
  mWidescreenOff = read.mWidescreenOff;
  mCustomCursor = read.mCustomCursor;
  mCurrentUser = read.mCurrentUser;
  mLastUserId = read.mLastUserId;
  mUsers.insert(mUsers.end(), read.mUsers.begin(), read.mUsers.end());
  return true;
}

int TMySettings::ReadSettingsFile(const char* name, TMySettings& read) {
  if (IsNonRegularAt(name)) {
    GetLog()->Print("%s is not a regular file; ignored", name);
    return kFileNotRegular;
  }
  if (IsUnreadableAt(name)) {
    const int why = errno;
    GetLog()->Print("%s cannot be read (%s); left as it is", name, std::strerror(why));
    return kFileUnreadable;
  }
  if (!FileExists(name)) return kFileMissing;
  TBufferBin buffer;
  if (!buffer.LoadFromFile(name, true, 0) || buffer.Data().empty() || !ReadSettingsData(buffer, read)) {
    GetLog()->Print("%s is damaged; ignored", name);
    return kFileDamaged;
  }
  return kFileGood;
}

bool TMySettings::ReadSettingsData(TBaseBuffer& buffer, TMySettings& read) {
  buffer.ReadInt32();  // format number
  read.mStoredFlag1 = buffer.ReadBool();
  read.mStoredFlag2 = buffer.ReadBool();
  read.mStoredMode = buffer.ReadInt32();
  read.mFullscreen = buffer.ReadBool();
  read.mWidescreenOff = buffer.ReadBool();
  read.mCustomCursor = buffer.ReadBool();
  read.mCurrentUser = ReadInt16(buffer);
  read.mLastUserId = ReadInt16(buffer);
  int count = ReadInt16(buffer);
  // A count of 0 or less lists no players and reads nothing more: the other fields stand as
  // read. A count past what the bytes left can hold is not this file's.
  bool damaged = count > 0 && static_cast<size_t>(count) > buffer.Remaining() / kMinUserBytes;
  for (int i = 0; i < count && !damaged; ++i) {
    TUserRecord user;
    user.id = ReadInt16(buffer);
    damaged = !ReadProfileString(buffer, user.name);
    read.mUsers.push_back(user);
  }
  return !damaged && !buffer.ReadPastEnd();
}

bool TMySettings::IsListOfPlayers(const std::vector<uint8_t>& fileBytes, std::vector<int>* ids) {
  TBufferBin buffer;
  TMySettings read;
  if (!buffer.FromFileBytes(fileBytes, true, 0) || buffer.Data().empty() || !ReadSettingsData(buffer, read) ||
      buffer.Remaining() != 0)
    return false;
  if (ids)
    for (const TUserRecord& user : read.mUsers) ids->push_back(user.id);
  return true;
}

void TMySettings::MakeUserIdsUnique() {
  // Ids name the players' files: two players with one id would share and overwrite them. The
  // last id stays as stored; a second player of one id gets a new id as a new player would.
  std::set<int> listed;
  for (const TUserRecord& user : mUsers) listed.insert(user.id);
  std::set<int> seen;
  for (TUserRecord& user : mUsers) {
    if (seen.insert(user.id).second) continue;
    int id = NextUserId(listed);
    GetLog()->Print("%s lists user id %d twice; %s gets id %d", kSettingsFile, user.id, user.name.c_str(),
                    id);
    user.id = id;
    seen.insert(id);
    if (TPlatform* platform = GetPlatform()) platform->CreateUserSubFolder(StringFormat("%d", id));
  }
}

int TMySettings::NextUserId(std::set<int>& listed) {
  // Ids are signed 16-bit on file, and an id names the player's files in memory as on file: the
  // id after 32767 is -32768. The last id + 1 is taken, or the first id after it (round the
  // range) that is neither listed nor named by files on disk.
  const auto after = [this](int steps) {
    const int offset = ((mLastUserId + 32768) % 65536 + 65536) % 65536;
    return (offset + steps) % 65536 - 32768;
  };
  for (int steps = 1; steps <= 65536; ++steps) {
    const int id = after(steps);
    if (listed.count(id) || HasFilesOnDisk(id)) continue;
    mLastUserId = id;
    listed.insert(id);
    return id;
  }
  // Every id is listed or has files: one no listed player has, so only files left behind are
  // replaced.
  for (int steps = 1; steps <= 65536; ++steps) {
    const int id = after(steps);
    if (listed.count(id)) continue;
    mLastUserId = id;
    listed.insert(id);
    return id;
  }
  return after(1);
}

bool TMySettings::HasFilesOnDisk(int id) const {
  // A player's files outlive the list when the settings file and its copy are both lost: an id
  // with a profile or progress folder on disk still belongs to that player.
  const std::string profile = ProfileName(id);
  for (const char* suffix : {"", "_main", "_bonus"})
    if (NameExistsOnDisk(profile + suffix)) return true;
  return NameExistsOnDisk(StringFormat("user:%d", id));
}

bool TMySettings::IsUserIdUsed(int id, int exceptIndex) const {
  for (size_t i = 0; i < mUsers.size(); ++i)
    if (static_cast<int>(i) != exceptIndex && mUsers[i].id == id) return true;
  return false;
}

bool TMySettings::SaveSettingsFile() {
  TBufferBin buffer;
  buffer.WriteInt32(kSettingsVersion);
  buffer.WriteBool(mStoredFlag1);
  buffer.WriteBool(mStoredFlag2);
  buffer.WriteInt32(mStoredMode);
  buffer.WriteBool(mFullscreen);
  buffer.WriteBool(mWidescreenOff);
  buffer.WriteBool(mCustomCursor);
  WriteInt16(buffer, mCurrentUser);
  WriteInt16(buffer, mLastUserId);
  buffer.BeginWriteSection("userslist");
  // The count field is 16 bits wide and signed.
  size_t count = mUsers.size() > 0x7FFF ? 0x7FFF : mUsers.size();
  WriteInt16(buffer, static_cast<int>(count));
  for (size_t i = 0; i < count; ++i) {
    WriteInt16(buffer, mUsers[i].id);
    buffer.WriteString(mUsers[i].name);
  }
  KeepLastGoodSettings();
  return buffer.SaveToFile(kSettingsFile, true, 0, IsWholeList);
}

void TMySettings::KeepLastGoodSettings() {
  // A file the player may not read is neither copied nor kept aside: its save is refused.
  if (IsUnreadableAt(kSettingsFile)) return;
  TMySettings current;
  int state = ReadSettingsFile(kSettingsFile, current);
  if (state == kFileDamaged || state == kFileNotRegular) {
    MoveAsideDamaged(kSettingsFile);
  } else if (state == kFileGood) {
    // A list that lost every player (its file went, and no copy could be read) never replaces
    // a copy that still lists some.
    TMySettings kept;
    if (current.mUsers.empty() && ReadSettingsFile(kSettingsBackup, kept) == kFileGood &&
        !kept.mUsers.empty()) {
      GetLog()->Print("%s lists no player; its last good copy %s, which lists %d, is kept", kSettingsFile,
                      kSettingsBackup, static_cast<int>(kept.mUsers.size()));
      return;
    }
    TBufferBin copy;
    if (copy.LoadFromFile(kSettingsFile, true, 0)) copy.SaveToFile(kSettingsBackup, true, 0, IsWholeList);
  }
}

void TDummySettings::InitGameToSettings() {
  TDisplayState& display = GetDisplayState();
  if (TPlatform* platform = GetPlatform())
    platform->ApplyDisplayMode(display.mRealResolutionWidth, display.mRealResolutionHeight, false);
  FollowDrawableSize(display.mRealResolutionWidth, display.mRealResolutionHeight);
}

void TDummySettings::ResetUserInfo() { GetUserInfo()->Reset(); }

std::string TDummySettings::GetCurrentUserName() { return "cheater"; }

int TDummySettings::GetUserCount() { return 1; }

TSettings* CreateGameSettings(const std::string& name) {
  if (name == "mysettings") return new TMySettings();
  return new TDummySettings();
}

namespace {

// An id as the game writes it into a name: "%d" of a 16-bit id, nothing else.
bool IsIdText(const std::string& text) {
  if (text.empty() || text.size() > 6) return false;
  const size_t digits = text[0] == '-' ? 1 : 0;
  if (digits >= text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos)
    return false;
  const int id = std::stoi(text);
  return id >= INT16_MIN && id <= INT16_MAX && StringFormat("%d", id) == text;
}

}  // namespace

bool IsSavedUserFolderFile(const std::string& name) {
  const size_t prefix = 5;  // "user:"
  if (name == kSettingsFile + prefix || name == kSettingsBackup + prefix) return true;
  return name.compare(0, 4, "user") == 0 && IsIdText(name.substr(4));
}

bool IsPlayerFolderName(const std::string& name) { return IsIdText(name); }

bool CouldSaveThroughLink(const std::string& name, const std::vector<uint8_t>* bytes) {
  const size_t prefix = 5;  // "user:"
  if (name == kSettingsFile + prefix || name == kSettingsBackup + prefix)
    return !bytes || TMySettings::IsListOfPlayers(*bytes);
  // The players the game reads at this start: those of the list, else of its last good copy.
  std::vector<int> listed;
  for (const char* list : {kSettingsFile, kSettingsBackup}) {
    std::string read;
    if (ReadWholeFile(list, read) &&
        TMySettings::IsListOfPlayers(std::vector<uint8_t>(read.begin(), read.end()), &listed))
      break;
  }
  auto isListed = [&listed](const std::string& idText) {
    return IsIdText(idText) && std::find(listed.begin(), listed.end(), std::stoi(idText)) != listed.end();
  };
  const size_t slash = name.find('/');
  if (slash == std::string::npos) {
    // A listed player's profile, whole.
    if (name.compare(0, 4, "user") != 0 || !isListed(name.substr(4))) return false;
    TUserInfo profile;
    return !bytes || profile.IsProfileFile(*bytes);
  }
  // A picture's progress in a listed player's folder: only the picture can tell a file of its
  // own, so here only a file not yet made (its save judges the rest).
  return !bytes && isListed(name.substr(0, slash)) && IsSavedPlayerFile(name.substr(slash + 1));
}

bool IsSavedPlayerFile(const std::string& name) {
  // A picture whose file title is empty keeps its progress in ".dat" itself.
  const std::string ext = ".dat";
  return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

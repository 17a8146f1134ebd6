/*
 * Routes the scene layer's logging, sound and music calls, profile flags, room lookups and
 * saved-state reading through file-level state. A runner or test can install hooks that replace
 * the real sound manager calls or that receive each log line. Between SceneBeginStateRead and the
 * matching outermost SceneEndStateRead, sound calls and actions passed to SceneWhenStateTaken are
 * queued in gHeld. They are replayed in order only if the state is accepted. The log switch is
 * read from the environment on the first debug line, and EnableSceneDebugLog or ReadSceneLogSwitch
 * override or reread it.
 */
#include "scene/SceneServices.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "app/TBaseBuffer.h"
#include "app/platform/TLog.h"
#include "app/sound/TSoundManager.h"

namespace {
std::function<void(const std::string&)> gLogHook;
std::function<void(const std::string&, const std::string&)> gSoundHook;
TSceneProfile* gProfile = nullptr;
std::function<TGameSpace*(const std::string&)> gRoomLookup;
bool gLogPriorityChecked = false;
bool gLogToFile = false;  // VENDIRA_SCENE_LOG asked for the lines in the program's log

// Reads the environment once per reset. Any non-empty value other than "0" (such as "1") sends
// lines to the program's log and sets the category to debug priority so SDL shows them too. An
// unset value or "0" leaves the category's priority as it is.
void CheckLogSwitch() {
  if (gLogPriorityChecked) return;
  gLogPriorityChecked = true;
  const char* value = SDL_getenv("VENDIRA_SCENE_LOG");
  gLogToFile = value && value[0] && std::strcmp(value, "0") != 0;
  if (gLogToFile) SDL_LogSetPriority(kSceneLogCategory, SDL_LOG_PRIORITY_DEBUG);
}

// Hands the call to the sound hook instead of the manager; true tells the caller that the real
// call is replaced.
bool SoundHooked(const char* kind, const std::string& name) {
  if (!gSoundHook) return false;
  gSoundHook(kind, name);
  return true;
}

// Saved states being read, and what waits for their end (sound calls and objects' actions), in
// order.
int gStateReads = 0;
// Set while a space reads its earlier state back; it is cleared only when the outermost read ends.
bool gPuttingStateBack = false;
std::vector<std::function<void()>> gHeld;

// Queues the call while any state read is open. The kind is copied into a std::string so the
// lambda does not keep the caller's pointer. At replay the read count is already 0, so each call
// goes straight to the hook or the manager. Any kind not matched falls through to stopping all
// music.
bool SoundHeld(const char* kind, const std::string& name) {
  if (gStateReads == 0) return false;
  const std::string k = kind;
  gHeld.push_back([k, name]() {
    if (k == "sound")
      ScenePlaySound(name);
    else if (k == "stopsound")
      SceneStopSound(name);
    else if (k == "music")
      ScenePlayMusic(name);
    else
      SceneStopAllMusic();
  });
  return true;
}
}  // namespace

// Reads may nest; only the count falling back to 0 ends them.
void SceneBeginStateRead(bool puttingBack) {
  ++gStateReads;
  if (puttingBack) gPuttingStateBack = true;
}

void SceneEndStateRead(bool accepted) {
  // Ends only the outermost read: with two reads open, the first call just drops the count to 1.
  // An unmatched call at 0 does nothing.
  if (gStateReads == 0 || --gStateReads > 0) return;
  gPuttingStateBack = false;
  // The queue is swapped out before replay so the actions run with an empty gHeld; a refused state
  // drops them all.
  std::vector<std::function<void()>> held;
  held.swap(gHeld);
  if (!accepted) return;
  for (const auto& action : held) action();
}

void SceneWhenStateTaken(std::function<void()> action) {
  if (!action) return;
  if (gStateReads == 0) {
    action();
    return;
  }
  // While a state is being put back the action is dropped, because the objects must not start
  // anything again.
  if (!gPuttingStateBack) gHeld.push_back(std::move(action));
}

bool ScenePuttingStateBack() { return gPuttingStateBack; }

void SceneDebugLog(const char* format, ...) {
  CheckLogSwitch();
  char line[2048];
  va_list args;
  va_start(args, format);
  // Lines longer than 2047 characters are cut.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Asked for by the environment, the line goes to the program's log ("log.txt" and SDL's log);
  // otherwise to SDL's log at debug priority only.
  if (gLogToFile)
    GetLog()->Print("%s", line);
  else
    SDL_LogDebug(kSceneLogCategory, "%s", line);
  // The hook gets the line whether or not SDL shows it.
  if (gLogHook) gLogHook(line);
}

void ReadSceneLogSwitch() {
  // Priority is reset to info first, so an earlier EnableSceneDebugLog(true) is undone when the
  // environment leaves the switch off.
  gLogPriorityChecked = false;
  SDL_LogSetPriority(kSceneLogCategory, SDL_LOG_PRIORITY_INFO);
  CheckLogSwitch();
}

void EnableSceneDebugLog(bool on) {
  // Marked as checked so the next debug line does not reread the environment and override this
  // choice.
  gLogPriorityChecked = true;
  gLogToFile = false;
  SDL_LogSetPriority(kSceneLogCategory, on ? SDL_LOG_PRIORITY_DEBUG : SDL_LOG_PRIORITY_INFO);
}

void SetSceneLogHook(std::function<void(const std::string&)> hook) { gLogHook = std::move(hook); }

void ScenePlaySound(const std::string& name) {
  if (name.empty() || SoundHeld("sound", name) || SoundHooked("sound", name)) return;
  if (TSoundManager* sound = GetSoundManager()) sound->PlaySound(name);
}

void SceneStopSound(const std::string& name) {
  if (name.empty() || SoundHeld("stopsound", name) || SoundHooked("stopsound", name)) return;
  if (TSoundManager* sound = GetSoundManager()) sound->StopSound(name);
}

bool SceneIsSoundPlaying(const std::string& name) {
  // With a hook set nothing really plays, so the answer is false.
  if (name.empty() || gSoundHook) return false;
  TSoundManager* sound = GetSoundManager();
  return sound && sound->IsSoundPlaying(name);
}

void ScenePlayMusic(const std::string& name) {
  if (name.empty() || SoundHeld("music", name) || SoundHooked("music", name)) return;
  if (TSoundManager* sound = GetSoundManager()) sound->PlayMusic(name);
}

void SceneStopAllMusic() {
  if (SoundHeld("stopallmusic", "") || SoundHooked("stopallmusic", "")) return;
  if (TSoundManager* sound = GetSoundManager()) sound->StopAllMusic();
}

void SetSceneSoundHook(std::function<void(const std::string&, const std::string&)> hook) {
  gSoundHook = std::move(hook);
}

void SceneAddSoundList(const std::string& listName, const TiXmlElement* element) {
  if (listName.empty() || !element || SoundHooked("soundlist", listName)) return;
  if (TSoundManager* sound = GetSoundManager()) sound->AddSoundPlayList(listName, element, "sound", false, 0);
}

void SceneLoadSoundList(const std::string& listName) {
  if (listName.empty() || SoundHooked("loadsoundlist", listName)) return;
  TSoundManager* sound = GetSoundManager();
  if (!sound) return;
  SharedPtr<TSoundPlayList> list = sound->GetSoundPlayList(listName);
  if (list) list->LoadSounds();
}

void SceneUnloadSoundList(const std::string& listName) {
  if (listName.empty() || SoundHooked("unloadsoundlist", listName)) return;
  TSoundManager* sound = GetSoundManager();
  if (!sound) return;
  SharedPtr<TSoundPlayList> list = sound->GetSoundPlayList(listName);
  if (list) list->UnloadSounds();
}

void SetSceneRoomLookup(std::function<TGameSpace*(const std::string&)> lookup) {
  gRoomLookup = std::move(lookup);
}

TGameSpace* SceneFindRoom(const std::string& name) { return gRoomLookup ? gRoomLookup(name) : nullptr; }

void SetSceneProfile(TSceneProfile* profile) { gProfile = profile; }
TSceneProfile* GetSceneProfile() { return gProfile; }

void SceneAddFlag(const std::string& category, const std::string& name) {
  if (gProfile) gProfile->AddFlag(category, name);
}

bool SceneHasFlag(const std::string& category, const std::string& name) {
  return gProfile && gProfile->HasFlag(category, name);
}

void SceneAddScore(int points) {
  if (gProfile) gProfile->AddScore(points);
}

bool SceneReadFlag(TBaseBuffer& in, bool& value) {
  value = in.ReadBool();
  return !in.ReadPastEnd();
}

bool SceneReadText(TBaseBuffer& in, std::string& text) {
  text.clear();
  // The length is a signed 16-bit number: 0 or below is an empty text, and nothing more is read.
  const int16_t length = static_cast<int16_t>(in.ReadUInt16());
  if (in.ReadPastEnd()) return false;
  if (length <= 0) return true;
  // The length is checked against the bytes left before any are read, so a damaged length fails
  // without reading past the end.
  if (static_cast<size_t>(length) > in.Remaining()) return false;
  text.reserve(static_cast<size_t>(length));
  for (int16_t i = 0; i < length; ++i) text.push_back(static_cast<char>(in.ReadByte()));
  return true;
}

bool SceneReadNested(TBaseBuffer& in, TBufferBin& out) {
  out.Clear();
  const size_t left = in.Remaining();
  if (left < 8) return false;  // not even a count and a check value (or cut off before it)
  const std::vector<uint8_t>& data = in.Data();
  // The count is peeked without consuming it: at is the read position, and the four bytes are
  // little-endian, so 05 00 00 00 gives 5.
  const size_t at = data.size() - left;
  uint32_t count = 0;
  for (size_t i = 0; i < 4; ++i) count |= static_cast<uint32_t>(data[at + i]) << (8 * i);
  // The block needs 4 count bytes, the data and 4 check bytes: with 20 bytes left, a count up to
  // 12 fits.
  if (count > left - 8) return false;
  // Copied and checked whole: a room's pockets nest blocks hundreds deep.
  std::vector<uint8_t> bytes;
  in.ReadBytes(bytes);
  uint32_t stored = static_cast<uint32_t>(in.ReadInt32());
  // An empty block's check value must be stored as 0.
  uint32_t actual = count ? Crc32Update(0, bytes.data(), bytes.size()) : 0;
  if (stored != actual) return false;
  return out.FromFileBytes(bytes, false, 0);
}

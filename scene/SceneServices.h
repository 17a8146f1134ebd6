// What the scene layer uses of the program around it, in one place: its debug log, sound and
// music by name, the current player's profile flags, and the checked reading of nested state
// buffers. The scene library sits below the game, so the profile is reached through an
// interface that the game installs at start-up; without one, flags go nowhere.
//
// Debug log: the scene layer's diagnostics go to SDL's log in the category
// kSceneLogCategory at debug priority, which SDL does not show by default, and never reach
// "log.txt". The environment variable VENDIRA_SCENE_LOG=1 (read at the first line) sends them
// to the program's log instead: "log.txt" and SDL's log. EnableSceneDebugLog shows them on
// SDL's log only (room_play). Data (names from files) are passed as arguments, never as the
// format.
//
// Sounds: every sound and music call of the scene layer goes through the functions below, so a
// runner or a test can record them (SetSceneSoundHook) instead of playing them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TBaseBuffer;
class TBufferBin;
class TGameSpace;
class TiXmlElement;

// SDL_LOG_CATEGORY_CUSTOM: the first category SDL leaves to applications.
const int kSceneLogCategory = 19;

void SceneDebugLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Shows (true) or hides (false) the scene debug lines on SDL's log output (not "log.txt"),
// whatever the environment says.
void EnableSceneDebugLog(bool on);
// Reads VENDIRA_SCENE_LOG again (as at the first line), undoing EnableSceneDebugLog.
void ReadSceneLogSwitch();
// While set, every scene debug line (shown or not) is also handed to the hook (tests, runner).
void SetSceneLogHook(std::function<void(const std::string& line)> hook);

// Sound by name through the sound manager. kind is "sound", "stopsound", "music" or
// "stopallmusic"; the hook receives (kind, name) and replaces the real call while it is set.
void ScenePlaySound(const std::string& name);
void SceneStopSound(const std::string& name);
bool SceneIsSoundPlaying(const std::string& name);
void ScenePlayMusic(const std::string& name);
void SceneStopAllMusic();
void SetSceneSoundHook(std::function<void(const std::string& kind, const std::string& name)> hook);
// Reading a saved state into a space, which takes it whole or not at all: the sound calls made
// while it is read wait for the end of the read (SceneEndStateRead) and are made then when the
// state is accepted, dropped when it is refused. A space that refused a state reads its own
// earlier state back with puttingBack set: meanwhile ScenePuttingStateBack() is true, and the
// objects take back what they were without starting anything again.
void SceneBeginStateRead(bool puttingBack);
void SceneEndStateRead(bool accepted);
bool ScenePuttingStateBack();
// What an object does on reading its state to things the state does not hold (a timer it
// stops, a turn it drops, an animation it starts again): a refused state could not undo it, so
// while a state is read it waits with the sounds and is done, in order with them, only when the
// state is taken; dropped when the state is refused and while a space puts its own state back.
// With no state being read it is done at once.
void SceneWhenStateTaken(std::function<void()> action);
// A space's own sound list, named after the space: made from an element's "sound" children,
// its audio loaded and released (kinds "soundlist", "loadsoundlist", "unloadsoundlist").
void SceneAddSoundList(const std::string& listName, const TiXmlElement* element);
void SceneLoadSoundList(const std::string& listName);
void SceneUnloadSoundList(const std::string& listName);

// The current player's profile as the scene layer sees it.
class TSceneProfile {
 public:
  virtual ~TSceneProfile() = default;
  // Adds the pair when the profile does not hold it yet.
  virtual void AddFlag(const std::string& category, const std::string& name) = 0;
  virtual bool HasFlag(const std::string& category, const std::string& name) = 0;
  // The profile's score grows by the points, clamped at 0.
  virtual void AddScore(int points) = 0;
  // The hint highlighting switch of a profile with hint settings; the game's profile has none.
  virtual bool HighlightsHints() { return false; }
};

// Installs the profile (not owned; null removes it).
void SetSceneProfile(TSceneProfile* profile);
TSceneProfile* GetSceneProfile();
// Through the installed profile; nothing (false) without one.
void SceneAddFlag(const std::string& category, const std::string& name);
bool SceneHasFlag(const std::string& category, const std::string& name);
void SceneAddScore(int points);

// The rooms list of a game shell around the rooms: the space of that name, or null. The engine
// has no rooms list; a shell (or a test) may install a lookup.
void SetSceneRoomLookup(std::function<TGameSpace*(const std::string& name)> lookup);
TGameSpace* SceneFindRoom(const std::string& name);

// Reads a nested buffer written by TBaseBuffer::WriteBuffer (u32 count, the bytes, their
// CRC-32) into out, checking the count against the bytes left and the CRC-32 against the
// bytes. A saved state is whole: a buffer missing at the end (the state cut there) is damage
// like any other. False, with out emptied and nothing consumed past the damage, when the buffer
// is missing, its count runs past the end or the check value differs.
bool SceneReadNested(TBaseBuffer& in, TBufferBin& out);
// Reads a saved bool: one byte, true when not 0. False when the bytes have run out.
bool SceneReadFlag(TBaseBuffer& in, bool& value);
// Reads a saved text as the buffer's own reader does (a length of 0 or below, read as a signed
// 16-bit number, gives an empty text). False for a length past the end.
bool SceneReadText(TBaseBuffer& in, std::string& text);

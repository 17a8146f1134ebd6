/*
 * Sends the board's sound and music calls to a test hook when one is set, and otherwise to the
 * sound manager. With neither, every call does nothing. The hook is one file-wide function, so
 * setting it again replaces the last one, and an empty function sends calls back to the manager.
 */
#include "game/BoardSounds.h"

#include "app/sound/TSoundManager.h"

namespace {
std::function<void(const std::string&)> gHook;
}  // namespace

void PlayBoardSound(const std::string& name) {
  // An empty name is dropped before the hook is checked, so a test hook never receives it.
  if (name.empty()) return;
  if (gHook) {
    gHook(name);
    return;
  }
  if (TSoundManager* sound = GetSoundManager()) sound->PlaySound(name);
}

bool IsBoardSoundPlaying(const std::string& name) {
  if (gHook) return false;
  TSoundManager* sound = GetSoundManager();
  return sound && sound->IsSoundPlaying(name);
}

void SetBoardSoundHook(std::function<void(const std::string&)> hook) { gHook = std::move(hook); }

void StartBoardMusic(const std::string& listName, bool random) {
  if (gHook) {
    gHook("music:" + listName);
    return;
  }
  if (TSoundManager* sound = GetSoundManager()) {
    sound->StopAllMusic();
    sound->StartMusicPlayList(listName, random);
  }
}

void StopBoardMusic() {
  if (gHook) {
    gHook("music:stop");
    return;
  }
  if (TSoundManager* sound = GetSoundManager()) sound->StopAllMusic();
}

// The board's sounds go to the sound manager by name; with no sound manager (shutdown) they
// are silent. Tests may take the calls instead through a hook.
#pragma once

#include <functional>
#include <string>

void PlayBoardSound(const std::string& name);
bool IsBoardSoundPlaying(const std::string& name);
// Stops every music playlist, then starts the one of that name.
void StartBoardMusic(const std::string& listName, bool random);
void StopBoardMusic();

// While set, the calls above go to the hook ("music:<list>" and "music:stop" for the music)
// and no sound counts as playing (tests).
void SetBoardSoundHook(std::function<void(const std::string&)> hook);

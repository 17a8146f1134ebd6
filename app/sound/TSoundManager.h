// TSoundManager: the game's one entry point to sound. It reads "sounds.xml" into its named
// playlists ("music" and "music1" for music, "sound" for effects, "voice" for voices), plays,
// stops and pauses sounds and music by id, keeps the three volumes and updates every playlist
// once per frame. Creating it starts the "audio" thread on the sound engine; deleting it stops
// the thread.
//
// "sounds.xml": the root element may have any name; each child element named "music",
// "music1", "sound" or "voice" is an entry of the playlist of that name (TAlSoundInfo.h has
// its attributes). Every file is opened when the list is loaded.
//
// Beside its sound lists the manager keeps an index from each id to the names of the sound lists
// that hold it, following every list added, replaced, removed or appended to: a sound is played,
// stopped or asked after at the cost of the lists that hold its id, not of every list.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "app/sound/TMusicPlayList.h"
#include "app/sound/TPlayList.h"
#include "common/SharedPtr.h"

struct SDL_Thread;
class TiXmlElement;

class TSoundManager {
 public:
  // Starts the audio thread on the current sound engine.
  TSoundManager();
  // Stops the thread when StopThread has not.
  ~TSoundManager();
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  // Tells the audio thread to stop, waits for it, then frees every playlist (and with them
  // the engine's streams).
  void StopThread();

  void LoadFromXml(const std::string& fileName);
  // With an empty list name nothing happens. The new list replaces one of the same name and
  // takes the volume of its group (clamped to 0..1).
  void AddSoundPlayList(const std::string& listName, const TiXmlElement* element, const char* entryName,
                        bool loadNow, uint32_t group);
  void AddMusicPlayList(const std::string& listName, const TiXmlElement* element, const char* entryName);
  // The sound list of exactly that name, or an empty handle.
  SharedPtr<TSoundPlayList> GetSoundPlayList(const std::string& listName) const;
  // Stops the list's sounds, closes their files and takes the list out.
  void RemoveSoundPlayList(const std::string& listName);

  // Asks the loaded sound lists in name order; the first that holds the id plays it.
  void PlaySound(const std::string& id);
  void PlayMusic(const std::string& id);
  void StartMusicPlayList(const std::string& listName, bool random);
  // Stops the sound in the first sound list (in name order, loaded or not) that holds the id.
  void StopSound(const std::string& id);
  void StopAllMusic();
  // Every sound list of the group (0 effects, 1 voices; no list has another group) gets the
  // volume clamped to 0..1. The value is kept unclamped for lists added later.
  void SetSoundVolume(uint32_t group, float volume);
  void SetMusicVolume(float volume);
  bool IsSoundPlaying(const std::string& id) const;
  bool IsMusicPlaying(const std::string& id) const;
  bool IsAnyMusicPlaying() const;
  // The sound lists, then the music lists.
  void Update(float dt);
  // Focus lost (true) and regained (false).
  void PauseAll(bool pause);

  // Ordered by byte-wise name comparison, so "music" comes before "music1".
  const std::map<std::string, SharedPtr<TSoundPlayList>>& GetSoundPlayLists() const { return mSoundPlayLists; }
  const std::map<std::string, SharedPtr<TMusicPlayList>>& GetMusicPlayLists() const { return mMusicPlayLists; }

  float mSoundVolume = 1.0f;
  float mMusicVolume = 1.0f;
  float mVoiceVolume = 1.0f;
  SDL_Thread* mAudioThread = nullptr;

 private:
  // Puts the ids of the list of that name in the index (and has the list tell the later ones),
  // or takes them out of it (and the list tells no more).
  void IndexSoundList(const std::string& listName, TSoundPlayList& list);
  void UnindexSoundList(const std::string& listName, TSoundPlayList& list);

  std::map<std::string, SharedPtr<TSoundPlayList>> mSoundPlayLists;
  std::map<std::string, SharedPtr<TMusicPlayList>> mMusicPlayLists;
  // Each id to the names of the sound lists that hold it, in the lists' order.
  std::unordered_map<std::string, std::set<std::string>> mSoundListsById;
};

// The manager, made on first use (with the sound engine when there is none). Once shutdown has
// begun it makes nothing and may answer null.
TSoundManager* GetSoundManager();
// Stops the audio thread, deletes the manager, then shuts the sound engine down and deletes it.
void DeleteSoundManager();

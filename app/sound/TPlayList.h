// Playlists: the entries of "sounds.xml" grouped by list. A TSoundPlayList holds independent
// sounds (effects or voices), each played by its id and able to sound with the others; the
// music list (TMusicPlayList.h) holds tracks of which one is current.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/sound/TAlSoundInfo.h"
#include "common/SharedPtr.h"

class TiXmlElement;

class TPlayList : public TSoundInfoListener {
 public:
  TPlayList() = default;
  // Releases the entries.
  ~TPlayList() override;
  TPlayList(const TPlayList&) = delete;
  TPlayList& operator=(const TPlayList&) = delete;

  void OnSoundDone() override {}
  // False when no entry has the id.
  virtual bool Play(const std::string& id) = 0;
  virtual void Pause(bool pause) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying(const std::string& id) = 0;
  virtual void Update(float dt) { (void)dt; }
  virtual void SetVolume(float factor) = 0;

  // One entry per child element of that name, in document order.
  void LoadFromXml(const TiXmlElement* element, const char* entryName, bool loadNow);
  // Opens the files of the entries that are not open.
  void LoadSounds();
  // Closes every entry's file.
  void UnloadSounds();
  // The first entry with exactly this id, or an empty handle; found through the list's index of
  // ids, at the same cost however long the list.
  SharedPtr<TAlSoundInfo> FindSound(const std::string& id) const;
  // Appends an entry owned by this list.
  void AddSound(const SharedPtr<TAlSoundInfo>& entry);
  // The entries in file order.
  const std::vector<SharedPtr<TAlSoundInfo>>& GetEntries() const { return mEntries; }

  float mVolume = 1.0f;  // set by the sound manager, clamped to 0..1
  bool mLoaded = false;
  // While set, told the id of every entry appended (the sound manager's index of ids follows
  // its lists by it).
  std::function<void(const std::string& id)> mSoundAdded;

 private:
  std::vector<SharedPtr<TAlSoundInfo>> mEntries;
  // Each id's first entry, by position; entries are only ever appended.
  std::unordered_map<std::string, size_t> mFirstById;
};

class TSoundPlayList : public TPlayList {
 public:
  bool Play(const std::string& id) override;
  void Pause(bool pause) override;
  void Stop() override;
  // The same as Stop: used when a list is taken out of the manager.
  void StopAll() { Stop(); }
  bool IsPlaying(const std::string& id) override;
  void Update(float dt) override;
  void SetVolume(float factor) override;

  enum { kGroupEffects = 0, kGroupVoices = 1 };
  uint32_t mGroup = kGroupEffects;
};

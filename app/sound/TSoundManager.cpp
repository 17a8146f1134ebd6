/*
 * Owns the named sound and music playlists, the three volumes, and the audio thread that runs the
 * engine's refill passes. Lists are added from the XML file; each sound list is also entered in
 * mSoundListsById, which maps an id to the names of the lists holding it and is kept current
 * through each list's mSoundAdded callback. Play, stop and query calls go through that index for
 * sounds and through every music list for music. StopThread must end the thread before the lists,
 * and with them the streams, are freed; DeleteSoundManager then deletes the engine.
 */
#include "app/sound/TSoundManager.h"

#include <SDL.h>
#include <tinyxml.h>

#include "app/EngineServices.h"
#include "app/XmlHelpers.h"
#include "app/sound/TSoundEngine.h"

namespace {
TSoundManager* gSoundManager = nullptr;

float Clamp01(float value) {
  if (!(value > 0.0f)) return 0.0f;  // also for not-a-number
  return value > 1.0f ? 1.0f : value;
}
}  // namespace

TSoundManager::TSoundManager() {
  TSoundEngine* engine = GetSoundEngine();
  // The engine is passed to the thread directly; with no engine no thread is started and
  // StopThread has nothing to wait for.
  if (engine) mAudioThread = SDL_CreateThread(AudioThreadMain, "audio", engine);
}

TSoundManager::~TSoundManager() { StopThread(); }

void TSoundManager::StopThread() {
  if (mAudioThread) {
    TSoundEngine* engine = GetSoundEngine();
    if (engine) engine->RequestStop();
    // The thread ends after its current refill pass, so no refill is running when the lists below
    // are freed.
    SDL_WaitThread(mAudioThread, nullptr);
    mAudioThread = nullptr;
  }
  mMusicPlayLists.clear();
  // A list kept in a caller's handle must not tell a manager that is gone.
  for (auto& entry : mSoundPlayLists) entry.second->mSoundAdded = nullptr;
  mSoundPlayLists.clear();
  mSoundListsById.clear();
}

void TSoundManager::IndexSoundList(const std::string& listName, TSoundPlayList& list) {
  for (const auto& entry : list.GetEntries()) mSoundListsById[entry->mId].insert(listName);
  // The callback holds this manager and a copy of the name, which is why it is cleared whenever
  // the list leaves the manager.
  list.mSoundAdded = [this, listName](const std::string& id) { mSoundListsById[id].insert(listName); };
}

void TSoundManager::UnindexSoundList(const std::string& listName, TSoundPlayList& list) {
  list.mSoundAdded = nullptr;
  for (const auto& entry : list.GetEntries()) {
    auto found = mSoundListsById.find(entry->mId);
    if (found == mSoundListsById.end()) continue;
    found->second.erase(listName);
    // Ids held by no list are dropped, so a lookup for them fails at once.
    if (found->second.empty()) mSoundListsById.erase(found);
  }
}

void TSoundManager::LoadFromXml(const std::string& fileName) {
  TiXmlElement* root = LoadXmlDocument(fileName);
  if (!root) return;  // the loader has logged why
  AddMusicPlayList("music", root, "music");
  AddMusicPlayList("music1", root, "music1");
  // Sound and voice lists open their files at load time, as the music lists always do.
  AddSoundPlayList("sound", root, "sound", true, TSoundPlayList::kGroupEffects);
  AddSoundPlayList("voice", root, "voice", true, TSoundPlayList::kGroupVoices);
  ReleaseXmlDocument();
}

void TSoundManager::AddSoundPlayList(const std::string& listName, const TiXmlElement* element,
                                     const char* entryName, bool loadNow, uint32_t group) {
  if (listName.empty()) return;
  SharedPtr<TSoundPlayList> list(new TSoundPlayList());
  list->mGroup = group;
  list->LoadFromXml(element, entryName, loadNow);
  SharedPtr<TSoundPlayList>& slot = mSoundPlayLists[listName];
  // A replaced list is taken out of the index and stops reporting ids before the new list takes
  // its place; it is not stopped here.
  if (slot) UnindexSoundList(listName, *slot);
  slot = list;
  IndexSoundList(listName, *list);
  // The stored group volume is clamped only here: a kept 1.3 gives the list 1.0.
  list->mVolume = Clamp01(group == TSoundPlayList::kGroupVoices ? mVoiceVolume : mSoundVolume);
  list->SetVolume(list->mVolume);
}

void TSoundManager::AddMusicPlayList(const std::string& listName, const TiXmlElement* element,
                                     const char* entryName) {
  if (listName.empty()) return;
  SharedPtr<TMusicPlayList> list(new TMusicPlayList());
  list->LoadFromXml(element, entryName, true);
  mMusicPlayLists[listName] = list;
  list->mVolume = Clamp01(mMusicVolume);
  list->SetVolume(list->mVolume);
}

SharedPtr<TSoundPlayList> TSoundManager::GetSoundPlayList(const std::string& listName) const {
  auto it = mSoundPlayLists.find(listName);
  return it == mSoundPlayLists.end() ? SharedPtr<TSoundPlayList>() : it->second;
}

void TSoundManager::RemoveSoundPlayList(const std::string& listName) {
  auto it = mSoundPlayLists.find(listName);
  if (it == mSoundPlayLists.end()) return;
  SharedPtr<TSoundPlayList> list = it->second;
  list->StopAll();
  list->UnloadSounds();
  UnindexSoundList(listName, *list);
  mSoundPlayLists.erase(it);
}

void TSoundManager::PlaySound(const std::string& id) {
  if (id.empty()) return;
  auto holders = mSoundListsById.find(id);
  if (holders == mSoundListsById.end()) return;
  for (const std::string& listName : holders->second) {
    // The index only names lists that are in mSoundPlayLists, so this lookup always finds one.
    const SharedPtr<TSoundPlayList>& list = mSoundPlayLists.find(listName)->second;
    // A list that is not loaded is passed over, and the next list holding the id is tried.
    if (list->mLoaded && list->Play(id)) return;
  }
}

void TSoundManager::PlayMusic(const std::string& id) {
  // Lists are asked in name order; Play answers false when a list has no such id.
  for (auto& entry : mMusicPlayLists)
    if (entry.second->mLoaded && entry.second->Play(id)) return;
}

void TSoundManager::StartMusicPlayList(const std::string& listName, bool random) {
  auto it = mMusicPlayLists.find(listName);
  if (it != mMusicPlayLists.end() && it->second->mLoaded) it->second->PlayFirstOrRandom(random);
}

void TSoundManager::StopSound(const std::string& id) {
  auto holders = mSoundListsById.find(id);
  if (holders == mSoundListsById.end()) return;
  // The first list that holds it, loaded or not.
  for (const std::string& listName : holders->second) {
    SharedPtr<TAlSoundInfo> sound = mSoundPlayLists.find(listName)->second->FindSound(id);
    if (sound) {
      sound->Stop();
      return;
    }
  }
}

void TSoundManager::StopAllMusic() {
  for (auto& entry : mMusicPlayLists) entry.second->Stop();
}

void TSoundManager::SetSoundVolume(uint32_t group, float volume) {
  for (auto& entry : mSoundPlayLists) {
    if (entry.second->mGroup != group) continue;
    // Lists of the other group keep their volume.
    entry.second->mVolume = Clamp01(volume);
    entry.second->SetVolume(entry.second->mVolume);
  }
  // A group that is neither 0 nor 1 stores nothing; a volume of 1.5 is kept as 1.5 while the lists
  // get 1.0.
  if (group == TSoundPlayList::kGroupVoices)
    mVoiceVolume = volume;
  else if (group == TSoundPlayList::kGroupEffects)
    mSoundVolume = volume;
}

void TSoundManager::SetMusicVolume(float volume) {
  for (auto& entry : mMusicPlayLists) {
    entry.second->mVolume = Clamp01(volume);
    entry.second->SetVolume(entry.second->mVolume);
  }
  mMusicVolume = volume;
}

bool TSoundManager::IsSoundPlaying(const std::string& id) const {
  auto holders = mSoundListsById.find(id);
  if (holders == mSoundListsById.end()) return false;
  for (const std::string& listName : holders->second)
    if (mSoundPlayLists.find(listName)->second->IsPlaying(id)) return true;
  return false;
}

bool TSoundManager::IsMusicPlaying(const std::string& id) const {
  for (auto& entry : mMusicPlayLists)
    if (entry.second->IsPlaying(id)) return true;
  return false;
}

bool TSoundManager::IsAnyMusicPlaying() const {
  for (auto& entry : mMusicPlayLists) {
    const SharedPtr<TAlSoundInfo>& current = entry.second->GetCurrent();
    // Only each list's current track counts, not a track waiting in mNext.
    if (current && current->IsPlaying()) return true;
  }
  return false;
}

void TSoundManager::Update(float dt) {
  for (auto& entry : mSoundPlayLists) entry.second->Update(dt);
  for (auto& entry : mMusicPlayLists) entry.second->Update(dt);
}

void TSoundManager::PauseAll(bool pause) {
  for (auto& entry : mSoundPlayLists) entry.second->Pause(pause);
  for (auto& entry : mMusicPlayLists) entry.second->Pause(pause);
}

TSoundManager* GetSoundManager() {
  if (!gSoundManager && !IsShuttingDown()) {
    // The constructor starts its thread only when an engine exists, so it is created first.
    GetSoundEngine();  // the engine first: the manager starts its thread on it
    gSoundManager = new TSoundManager();
  }
  return gSoundManager;
}

void DeleteSoundManager() {
  if (gSoundManager) {
    // The thread is stopped and the lists freed before the delete, so the destructor finds no
    // thread left; the engine goes last, after its thread and streams.
    gSoundManager->StopThread();
    delete gSoundManager;
    gSoundManager = nullptr;
  }
  DeleteSoundEngine();
}

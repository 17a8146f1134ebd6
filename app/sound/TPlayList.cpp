/*
 * Keeps a list's entries in file order together with an index from each id to the position of its
 * first entry. Entries are added only through AddSound, which makes the list their owner and
 * reports the id through mSoundAdded. TSoundPlayList plays, stops, pauses and updates its entries
 * independently of each other.
 */
#include "app/sound/TPlayList.h"

#include <tinyxml.h>

#include "app/XmlHelpers.h"

TPlayList::~TPlayList() {
  // An entry may outlive its list in a caller's handle; it must not call back into it.
  for (auto& entry : mEntries) entry->mOwner = nullptr;
}

void TPlayList::LoadFromXml(const TiXmlElement* element, const char* entryName, bool loadNow) {
  std::vector<const TiXmlElement*> children;
  XmlGetChildren(element, entryName, children);
  for (const TiXmlElement* child : children) AddSound(CreateAlSoundInfo(child, loadNow));
  // mLoaded follows loadNow, and the manager plays only from loaded lists.
  mLoaded = loadNow;
}

void TPlayList::AddSound(const SharedPtr<TAlSoundInfo>& entry) {
  if (!entry) return;
  entry->mOwner = this;
  // emplace leaves an existing id alone, so a duplicate id is still appended but FindSound keeps
  // answering the first one.
  mFirstById.emplace(entry->mId, mEntries.size());
  mEntries.push_back(entry);
  // Called after the entry is in the list, so the callee can already find it.
  if (mSoundAdded) mSoundAdded(entry->mId);
}

void TPlayList::LoadSounds() {
  for (auto& entry : mEntries)
    if (entry->mHandle == 0) entry->Load();
  mLoaded = true;
}

void TPlayList::UnloadSounds() {
  for (auto& entry : mEntries) entry->Release();
  mLoaded = false;
}

SharedPtr<TAlSoundInfo> TPlayList::FindSound(const std::string& id) const {
  auto found = mFirstById.find(id);
  return found == mFirstById.end() ? SharedPtr<TAlSoundInfo>() : mEntries[found->second];
}

bool TSoundPlayList::Play(const std::string& id) {
  SharedPtr<TAlSoundInfo> entry = FindSound(id);
  if (!entry) return false;
  // Starts the entry over, even when it already plays.
  entry->Play();
  return true;
}

void TSoundPlayList::Pause(bool pause) {
  for (const auto& entry : GetEntries()) entry->Pause(pause);
}

void TSoundPlayList::Stop() {
  for (const auto& entry : GetEntries()) entry->Stop();
}

bool TSoundPlayList::IsPlaying(const std::string& id) {
  SharedPtr<TAlSoundInfo> entry = FindSound(id);
  return entry && entry->IsPlaying();
}

void TSoundPlayList::Update(float dt) {
  for (const auto& entry : GetEntries()) entry->Update(dt);
}

void TSoundPlayList::SetVolume(float factor) {
  for (const auto& entry : GetEntries()) entry->SetVolume(factor);
}

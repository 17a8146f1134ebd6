// Files held once however many names read them. A room or a list may name one file many times
// (forty sounds of one recording, forty movies of one clip, forty fonts of one descriptor): what
// is made of the file is held once, by a holder kept under the file's key and shared by every
// name of it, and freed when its last user lets go.
//
// A key names the file itself, found through the file layer: two names of one file (any
// spelling, a link, a hard link) get one key, and two files never do. A file changed on disk
// gets a new key, and is read again: the key holds the file's size and change time. A change
// within the file system's clock tick of the last one (whole seconds on ext2 with small inodes,
// two on FAT) may keep both; a holder that must serve what the file holds now compares bytes
// there (ReadSharedFile).
//
// Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

// The key of the file the data name reads (through the file layer, as TFile resolves it), or
// the empty text when the name reads no regular file: missing, not a file, or refused (nothing
// is logged here; the read that follows logs what it logs).
std::string DataFileKey(const std::string& name);

// What was made of files, by the files' keys, held weakly: a holder lives as long as its users
// do, and a later name of its file gets it while it lives. Dead entries go as their key is asked
// for again, and all at once whenever the map has doubled since they last went.
template <class T>
class TSharedFileCache {
 public:
  // The live holder of the key, or null (always null for the empty key).
  std::shared_ptr<T> Find(const std::string& key) {
    if (key.empty()) return nullptr;
    auto found = mHeld.find(key);
    if (found == mHeld.end()) return nullptr;
    std::shared_ptr<T> held = found->second.lock();
    if (!held) mHeld.erase(found);
    return held;
  }
  // Keeps the holder under the key (nothing for the empty key or a null holder).
  void Store(const std::string& key, const std::shared_ptr<T>& held) {
    if (key.empty() || !held) return;
    mHeld[key] = held;
    if (mHeld.size() < mPurgeAt) return;
    for (auto it = mHeld.begin(); it != mHeld.end();)
      it = it->second.expired() ? mHeld.erase(it) : std::next(it);
    mPurgeAt = 2 * mHeld.size() + 16;
  }
  // Live holders (tests).
  size_t CountLive() const {
    size_t live = 0;
    for (const auto& entry : mHeld) live += entry.second.expired() ? 0 : 1;
    return live;
  }

 private:
  std::map<std::string, std::weak_ptr<T>> mHeld;
  size_t mPurgeAt = 16;
};

// The whole file the name reads, as ReadWholeFile reads it (and logs), shared with every other
// name of that file while someone holds it: what the file holds now, as a fresh start would read
// it. A copy held that was read more than a clock tick (kClockTickNanoseconds) after its file's
// change time is known current by its key, and a later name gets it without a read; one read
// sooner may predate a change that kept the key, and a later name reads the file and compares:
// the same bytes share the copy held (known current from then on, once a tick has passed), other
// bytes are a new copy, which later names get. Null when the file cannot be read.
std::shared_ptr<const std::string> ReadSharedFile(const std::string& name);
// The coarsest clock tick of a file system's change times (FAT's 2 s), with a second for the
// program's clock and the file system's to disagree.
constexpr long long kClockTickNanoseconds = 3000000000LL;
// The files ReadSharedFile holds now (tests).
size_t CountSharedFiles();

#include "app/SharedFiles.h"

#include <chrono>

#include "app/TFile.h"
#include "app/platform/SystemCalls.h"

namespace {

// The key of the file the name reads, and the change time it holds (nanoseconds since the
// epoch, as the file system's clock gave it).
std::string KeyOf(const std::string& name, long long* changed) {
  if (!IsSafeDataName(name)) return std::string();
  const std::string path = ResolvePath(name);
  if (path.empty() || !sys::IsRegularFile(path)) return std::string();
  const sys::FileIdentity id = sys::GetFileIdentityThroughLinks(path);
  if (!id.exists) return std::string();
  *changed = id.changedSeconds * 1000000000LL + id.changedNanoseconds;
  return std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" + std::to_string(id.size) + ":" +
         std::to_string(id.changedSeconds) + "." + std::to_string(id.changedNanoseconds);
}

// The time now on the system's clock, the one file systems stamp change times with.
long long NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A file's bytes held for its names, and when they were last known to be what the file holds:
// the time taken before the file was last looked at (its key) and read.
struct THeldBytes {
  std::string bytes;
  long long checkedAt = 0;
};

TSharedFileCache<THeldBytes>& SharedBytes() {
  static TSharedFileCache<THeldBytes> cache;
  return cache;
}

std::shared_ptr<const std::string> BytesOf(const std::shared_ptr<THeldBytes>& held) {
  return std::shared_ptr<const std::string>(held, &held->bytes);
}

}  // namespace

std::string DataFileKey(const std::string& name) {
  long long changed = 0;
  return KeyOf(name, &changed);
}

std::shared_ptr<const std::string> ReadSharedFile(const std::string& name) {
  const long long now = NowNanoseconds();
  long long changed = 0;
  const std::string key = KeyOf(name, &changed);
  std::shared_ptr<THeldBytes> held = SharedBytes().Find(key);
  // Any change after the copy was read is stamped a tick after the change time in the key at
  // least: the key tells it.
  if (held && held->checkedAt - changed >= kClockTickNanoseconds) return BytesOf(held);
  std::string bytes;
  if (!ReadWholeFile(name, bytes)) return nullptr;
  if (held && held->bytes == bytes) {
    held->checkedAt = now;
    return BytesOf(held);
  }
  held = std::make_shared<THeldBytes>();
  held->bytes = std::move(bytes);
  held->checkedAt = now;
  SharedBytes().Store(key, held);
  return BytesOf(held);
}

size_t CountSharedFiles() { return SharedBytes().CountLive(); }

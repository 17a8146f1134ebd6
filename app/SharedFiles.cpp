#include "app/SharedFiles.h"

#include "app/TFile.h"
#include "app/platform/SystemCalls.h"

std::string DataFileKey(const std::string& name) {
  if (!IsSafeDataName(name)) return std::string();
  const std::string path = ResolvePath(name);
  if (path.empty() || !sys::IsRegularFile(path)) return std::string();
  const sys::FileIdentity id = sys::GetFileIdentityThroughLinks(path);
  if (!id.exists) return std::string();
  return std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" + std::to_string(id.size) + ":" +
         std::to_string(id.changedSeconds) + "." + std::to_string(id.changedNanoseconds);
}

namespace {

TSharedFileCache<const std::string>& SharedBytes() {
  static TSharedFileCache<const std::string> cache;
  return cache;
}

}  // namespace

std::shared_ptr<const std::string> ReadSharedFile(const std::string& name) {
  const std::string key = DataFileKey(name);
  if (std::shared_ptr<const std::string> held = SharedBytes().Find(key)) return held;
  std::string bytes;
  if (!ReadWholeFile(name, bytes)) return nullptr;
  auto held = std::make_shared<const std::string>(std::move(bytes));
  SharedBytes().Store(key, held);
  return held;
}

size_t CountSharedFiles() { return SharedBytes().CountLive(); }

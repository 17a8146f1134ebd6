#include "app/TFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "app/platform/TLog.h"
#include "app/platform/SystemCalls.h"
#include "app/platform/TPlatform.h"

std::string ResolvePath(const std::string& name) {
  if (name.compare(0, 5, "user:") == 0) {
    std::string folder = GetPlatform() ? GetPlatform()->GetUserFolder() : std::string();
    if (folder.empty()) return std::string();  // no data root: user files do not exist
    return folder + "/" + name.substr(5);
  }
  if (name.find("assets/") != std::string::npos) return name;
  return "assets/" + name;
}

namespace {
bool CheckName(const std::string& name) {
  if (IsSafeDataName(name)) return true;
  GetLog()->Print("refused file name %s", name.c_str());
  return false;
}
}  // namespace

TFile::TFile(const std::string& name, const char* mode) { Open(name, (mode && mode[0] == 'r') ? 0 : 1); }

TFile::TFile(const TFile& other)
    : mStream(other.mStream), mOpenCount(other.mOpenCount), mPath(other.mPath), mMode(other.mMode) {
  if (mStream && mOpenCount) ++*mOpenCount;
}

TFile& TFile::operator=(const TFile& other) {
  if (this == &other || (mStream && mStream == other.mStream)) return *this;
  Close();
  mStream = other.mStream;
  mOpenCount = other.mOpenCount;
  mPath = other.mPath;
  mMode = other.mMode;
  if (mStream && mOpenCount) ++*mOpenCount;
  return *this;
}

TFile::~TFile() { Close(); }

bool TFile::OpenPath(const std::string& name, int mode) {
  mMode = mode;
  mPath = ResolvePath(name);
  if (!CheckName(name) || mPath.empty()) return false;
  // fopen succeeds on a folder here; only regular files count as files.
  if (mode == 0 && !sys::IsRegularFile(mPath)) return false;
  mStream = std::fopen(mPath.c_str(), mode == 0 ? "rb" : "wb");
  return mStream != nullptr;
}

bool TFile::Open(const std::string& name, int mode) {
  Close();
  if (OpenPath(name, mode)) mOpenCount = new int(1);
  return IsOpen();
}

int TFile::GetSize() const {
  if (!mStream) return -1;
  std::FILE* second = std::fopen(mPath.c_str(), "rb");
  if (!second) return -1;
  long size = -1;
  if (std::fseek(second, 0, SEEK_END) == 0) size = std::ftell(second);
  std::fclose(second);
  if (size < 0 || size > 0x7FFFFFFFL) return -1;
  return static_cast<int>(size);
}

int TFile::Read(void* buffer, int size) {
  if (!mStream) return -1;
  if (size <= 0) return 0;  // as fread counts a block of no bytes
  return static_cast<int>(std::fread(buffer, static_cast<size_t>(size), 1, mStream));
}

bool TFile::Write(const void* buffer, int size) {
  if (!mStream || size < 0) return false;
  if (size == 0) return true;
  return std::fwrite(buffer, static_cast<size_t>(size), 1, mStream) == 1;
}

bool TFile::Flush() { return mStream && std::fflush(mStream) == 0; }

void TFile::Close() {
  if (mStream) {
    if (!mOpenCount || --*mOpenCount <= 0) std::fclose(mStream);
  }
  mStream = nullptr;
  mPath.clear();
  mOpenCount.Reset();
}

bool FileExists(const std::string& name) {
  if (!IsSafeDataName(name)) return false;
  std::string path = ResolvePath(name);
  return !path.empty() && sys::IsRegularFile(path);
}

bool RemoveFile(const std::string& name) {
  if (!CheckName(name)) return false;
  std::string path = ResolvePath(name);
  return !path.empty() && sys::RemoveFile(path);
}

bool IsNonRegularAt(const std::string& name) {
  if (!IsSafeDataName(name)) return false;
  return sys::GetPathKind(ResolvePath(name)) == sys::PathKind::kOther;
}

namespace {

// Renames what stands at the path to the first free of path + ".damaged", ".damaged2", ...
// ".damaged100"; a name where anything stands is never taken. The suffix used, or empty when
// nothing could be moved.
std::string MoveAside(const std::string& path) {
  const int kMaxAside = 100;
  for (int n = 1; n <= kMaxAside; ++n) {
    const std::string suffix = n == 1 ? ".damaged" : ".damaged" + std::to_string(n);
    if (sys::GetPathKind(path + suffix) != sys::PathKind::kNothing) continue;
    if (sys::RenameNoReplace(path, path + suffix)) return suffix;
    if (errno != EEXIST) return std::string();  // taken since the look: the next name
  }
  return std::string();
}

std::mutex gSaveStateMutex;  // guards the two records below
// The damaged files that could not be kept aside, by path, as they stood when that was found.
std::map<std::string, sys::FileIdentity> gDamagedInPlace;

// The folders a save could not make, already logged.
std::set<std::string> gUnmadeFolders;

}  // namespace

bool MoveAsideNonRegular(const std::string& name) {
  if (!IsSafeDataName(name)) return false;
  const std::string path = ResolvePath(name);
  if (sys::GetPathKind(path) != sys::PathKind::kOther) return true;
  const std::string suffix = MoveAside(path);
  if (suffix.empty()) {
    GetLog()->Print("%s is not a regular file and could not be moved aside", name.c_str());
    return false;
  }
  GetLog()->Print("%s is not a regular file; moved aside as %s%s", name.c_str(), name.c_str(),
                  suffix.c_str());
  return true;
}

bool MoveAsideDamaged(const std::string& name) {
  if (IsNonRegularAt(name)) return MoveAsideNonRegular(name);
  if (!FileExists(name)) return false;
  const std::string path = ResolvePath(name);
  const std::string suffix = MoveAside(path);
  std::lock_guard<std::mutex> lock(gSaveStateMutex);
  if (suffix.empty()) {
    GetLog()->Print("%s is damaged and could not be kept aside", name.c_str());
    gDamagedInPlace[path] = sys::GetFileIdentity(path);
    return false;
  }
  gDamagedInPlace.erase(path);
  GetLog()->Print("%s is damaged; kept as %s%s", name.c_str(), name.c_str(), suffix.c_str());
  return true;
}

std::string PathToSave(const std::string& name, const TFileKindCheck& isOfKind) {
  if (!IsSafeDataName(name)) return std::string();
  const std::string path = ResolvePath(name);
  if (path.empty()) return std::string();
  // Resolved once: the file checked is the file written, wherever the link points meanwhile.
  sys::PathKind kind = sys::PathKind::kNothing;
  const std::string target = sys::SaveTarget(path, &kind);
  if (kind != sys::PathKind::kLinkToRegularFile) return target;
  const size_t kMaxKindBytes = 64u << 20;
  std::vector<uint8_t> bytes;
  if (sys::ReadRegularFile(target, kMaxKindBytes, bytes) && isOfKind && isOfKind(bytes)) return target;
  const std::string suffix = MoveAside(path);
  if (suffix.empty()) {
    GetLog()->Print("%s leads to a file that is not one of its kind and could not be moved aside", name.c_str());
    return std::string();
  }
  GetLog()->Print("%s leads to a file that is not one of its kind; moved aside as %s%s, that file untouched",
                  name.c_str(), name.c_str(), suffix.c_str());
  return path;
}

bool MayReplaceFile(const std::string& name) {
  if (!IsSafeDataName(name)) return false;
  const std::string path = ResolvePath(name);
  {
    std::lock_guard<std::mutex> lock(gSaveStateMutex);
    auto it = gDamagedInPlace.find(path);
    if (it == gDamagedInPlace.end()) return true;
    // Changed, replaced or removed since (by the player, or a tool): no longer the damaged file
    // that was found there.
    if (it->second != sys::GetFileIdentity(path)) {
      gDamagedInPlace.erase(it);
      return true;
    }
  }
  return MoveAsideDamaged(name);
}

bool MakeUserFoldersFor(const std::string& name, std::string* error) {
  if (error) error->clear();
  TPlatform* platform = GetPlatform();
  if (name.compare(0, 5, "user:") != 0 || !platform || !IsSafeDataName(name)) return true;
  const std::string user = platform->GetUserFolder();
  if (user.empty()) return true;  // no per-user folder at all: the save itself is refused
  const std::string rest = name.substr(5);
  const size_t slash = rest.find_last_of('/');
  const std::string folders = slash == std::string::npos ? std::string() : rest.substr(0, slash);
  const std::string full = folders.empty() ? user : user + "/" + folders;
  if (sys::IsDirectory(full)) {
    std::lock_guard<std::mutex> lock(gSaveStateMutex);
    gUnmadeFolders.erase(full);
    return true;
  }
  // From the per-user folder down, each level that is missing, as a new player's folder is made.
  std::string failed;
  int why = 0;
  if (!sys::IsDirectory(user)) {
    platform->CreateUserFolders();
    if (!sys::IsDirectory(user)) {
      why = errno;
      failed = user;
    }
  }
  for (size_t end = 0; failed.empty() && end != std::string::npos && !folders.empty();) {
    end = folders.find('/', end + 1);
    const std::string level = folders.substr(0, end);
    if (sys::IsDirectory(user + "/" + level)) continue;
    if (!platform->CreateUserSubFolder(level)) {
      why = errno;
      failed = "user:" + level;
    }
  }
  std::lock_guard<std::mutex> lock(gSaveStateMutex);
  if (failed.empty()) {
    gUnmadeFolders.erase(full);
    return true;
  }
  if (gUnmadeFolders.insert(full).second && error)
    *error = "cannot make folder " + failed + ": " + std::strerror(why);
  return false;
}

bool ReadWholeFile(const std::string& name, std::string& bytes, size_t maxSize) {
  bytes.clear();
  TFile file;
  if (!file.Open(name, 0)) return false;
  int size = file.GetSize();
  if (size < 0 || static_cast<size_t>(size) > maxSize) return false;
  bytes.resize(static_cast<size_t>(size));
  if (size > 0 && file.Read(&bytes[0], size) != 1) {
    bytes.clear();
    return false;
  }
  return true;
}

bool IsLeftoverTempName(const std::string& name) {
  // The saver (sys::WriteFileAtomic) writes "NAME.tmpXXXXXX" beside NAME, the six characters
  // letters and digits, then renames it to NAME.
  const std::string tag = ".tmp";
  const size_t kRandom = 6;
  if (name.size() < 1 + tag.size() + kRandom) return false;
  const size_t at = name.size() - kRandom - tag.size();
  if (name.compare(at, tag.size(), tag) != 0) return false;
  for (size_t i = name.size() - kRandom; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

namespace {
TSavedFileNames gSavedFileNames;
}  // namespace

void SetSavedFileNames(const TSavedFileNames& names) { gSavedFileNames = names; }

int ClearLeftoverTempFiles() {
  namespace fs = std::filesystem;
  const std::string root = GetPlatform() ? GetPlatform()->GetUserFolder() : std::string();
  if (root.empty()) return 0;
  const size_t kTempTail = 10;  // ".tmpXXXXXX"
  int removed = 0;
  // In a folder, the leftovers whose saved name the test accepts; links are never followed.
  auto clearIn = [&removed](const fs::path& folder, const std::function<bool(const std::string&)>& isSaved) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (!IsLeftoverTempName(name) || !isSaved(name.substr(0, name.size() - kTempTail))) continue;
      if (sys::GetPathKind(it->path().string()) != sys::PathKind::kRegularFile) continue;
      if (sys::RemoveFile(it->path().string())) {
        GetLog()->Print("removed %s, left by a save that did not finish", it->path().string().c_str());
        ++removed;
      }
    }
  };
  // Only a leftover of a file that is saved in that folder goes. A saved file that is a link is
  // saved beside the file it leads to: there only that file's own leftovers go, nothing else of
  // the folder the player keeps it in.
  auto clear = [&clearIn](const fs::path& folder, bool (*isSaved)(const std::string&)) {
    if (!isSaved) return;
    clearIn(folder, isSaved);
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const std::string path = it->path().string();
      if (!isSaved(it->path().filename().string())) continue;
      const sys::PathKind kind = sys::GetPathKind(path);
      if (kind != sys::PathKind::kLinkToRegularFile && kind != sys::PathKind::kLinkToNewFile) continue;
      const fs::path target(sys::SaveTarget(path));
      const std::string targetName = target.filename().string();
      clearIn(target.parent_path(), [&targetName](const std::string& saved) { return saved == targetName; });
    }
  };
  const TSavedFileNames names = gSavedFileNames;
  clear(root, names.isUserFolderFile);
  if (!names.isSaveFolder) return removed;
  std::error_code error;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    std::error_code statError;
    if (!names.isSaveFolder(it->path().filename().string()) || it->is_symlink(statError) ||
        !it->is_directory(statError))
      continue;
    clear(it->path(), names.isSaveFolderFile);
  }
  return removed;
}

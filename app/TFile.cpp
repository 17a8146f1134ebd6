#include "app/TFile.h"

#include <filesystem>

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

bool MoveAsideDamaged(const std::string& name) {
  if (!FileExists(name)) return false;
  std::string path = ResolvePath(name);
  if (!sys::RenameFile(path, path + ".damaged")) {
    GetLog()->Print("%s is damaged and could not be kept aside", name.c_str());
    return false;
  }
  GetLog()->Print("%s is damaged; kept as %s.damaged", name.c_str(), name.c_str());
  return true;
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

int ClearLeftoverTempFiles() {
  namespace fs = std::filesystem;
  const std::string root = GetPlatform() ? GetPlatform()->GetUserFolder() : std::string();
  if (root.empty()) return 0;
  int removed = 0;
  // The per-user folder holds the settings and the profiles, each player's folder (named by the
  // player's id) the player's pictures; links are never followed.
  auto clear = [&removed](const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      std::error_code statError;
      if (!IsLeftoverTempName(name) || !it->is_regular_file(statError) || it->is_symlink(statError)) continue;
      if (sys::RemoveFile(it->path().string())) {
        GetLog()->Print("removed %s, left by a save that did not finish", it->path().string().c_str());
        ++removed;
      }
    }
  };
  clear(root);
  std::error_code error;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code statError;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || it->is_symlink(statError) ||
        !it->is_directory(statError))
      continue;
    clear(it->path());
  }
  return removed;
}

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
  // Only regular files count as files, judged by what was opened: a folder, or a pipe put in a
  // file's place (which a plain open would wait on for ever), reads as no file.
  mStream = mode == 0 ? sys::OpenRegularFileToRead(mPath) : std::fopen(mPath.c_str(), "wb");
  return mStream != nullptr;
}

bool TFile::Open(const std::string& name, int mode) {
  Close();
  if (OpenPath(name, mode)) mOpenCount = new int(1);
  return IsOpen();
}

int TFile::GetSize() const {
  // The file open, never the name again: what stands at the name now may be another thing.
  const long long size = sys::OpenFileSize(mStream);
  if (size < 0 || size > 0x7FFFFFFFLL) return -1;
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

bool IsUnreadableAt(const std::string& name) {
  if (!IsSafeDataName(name)) return false;
  const std::string path = ResolvePath(name);
  if (path.empty()) return false;
  const sys::PathKind kind = sys::GetPathKind(path);
  if (kind == sys::PathKind::kLinkUnreachable) {
    errno = EACCES;
    return true;
  }
  if (kind != sys::PathKind::kRegularFile && kind != sys::PathKind::kLinkToRegularFile) return false;
  return !sys::MayRead(path) && (errno == EACCES || errno == EPERM);
}

namespace {

// The largest file a link may lead to and still be read to judge its kind: as much as the
// buffer reader takes (its bit counters are int).
const size_t kMaxKindBytes = INT32_MAX / 8;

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

std::mutex gSaveStateMutex;  // guards the records below
// The damaged files that could not be kept aside, by path, as they stood when that was found.
std::map<std::string, sys::FileIdentity> gDamagedInPlace;
// The folders a save could not make, already logged.
std::set<std::string> gUnmadeFolders;
// The files a save was refused for, the player not being allowed to write them, already logged.
std::set<std::string> gUnwritableFiles;
// The same for files the player may not read.
std::set<std::string> gUnreadableFiles;
// The files saved in place (no temporary file could be made beside them), already logged.
std::set<std::string> gSavedInPlace;
// The files a link leads to whose save leftovers were cleared this run.
std::set<std::string> gClearedBeside;

// What stands at a saved file's name, looked at once: each step of a save decides on this, and
// the file it judged is the file it writes.
struct TSaveSpot {
  std::string name;  // as the program names it: "user:1/heart.dat"
  std::string path;  // the name's own real path
  sys::PathKind kind = sys::PathKind::kNothing;
  std::string target;  // where the bytes go: the file a link leads to, else the path

  bool IsLink() const {
    return kind == sys::PathKind::kLinkToRegularFile || kind == sys::PathKind::kLinkToNewFile;
  }
  // What stood at the name has gone aside: the save lands at the name itself.
  void Cleared() {
    kind = sys::PathKind::kNothing;
    target = path;
  }
};

TSaveSpot LookAt(const std::string& name, const std::string& path) {
  TSaveSpot spot;
  spot.name = name;
  spot.path = path;
  spot.target = sys::SaveTarget(path, &spot.kind);
  return spot;
}

// Moves what is not a regular file aside from the spot, logged; false when it could not go.
bool MoveAsideOther(TSaveSpot& spot) {
  if (spot.kind != sys::PathKind::kOther) return true;
  const std::string suffix = MoveAside(spot.path);
  if (suffix.empty()) {
    GetLog()->Print("%s is not a regular file and could not be moved aside", spot.name.c_str());
    return false;
  }
  GetLog()->Print("%s is not a regular file; moved aside as %s%s", spot.name.c_str(), spot.name.c_str(),
                  suffix.c_str());
  spot.Cleared();
  return true;
}

// Keeps the damaged file at the spot aside, logged; one that cannot go is remembered as it stands.
bool KeepDamagedAside(TSaveSpot& spot) {
  const std::string suffix = MoveAside(spot.path);
  std::lock_guard<std::mutex> lock(gSaveStateMutex);
  if (suffix.empty()) {
    GetLog()->Print("%s is damaged and could not be kept aside", spot.name.c_str());
    gDamagedInPlace[spot.path] = sys::GetFileIdentity(spot.path);
    return false;
  }
  gDamagedInPlace.erase(spot.path);
  GetLog()->Print("%s is damaged; kept as %s%s", spot.name.c_str(), spot.name.c_str(), suffix.c_str());
  spot.Cleared();
  return true;
}

// False while a damaged file that could not be kept aside stands at the spot unchanged (it is
// tried again first).
bool NoDamagedFileInPlace(TSaveSpot& spot) {
  {
    std::lock_guard<std::mutex> lock(gSaveStateMutex);
    auto it = gDamagedInPlace.find(spot.path);
    if (it == gDamagedInPlace.end()) return true;
    // Changed, replaced or removed since (by the player, or a tool): no longer the damaged file
    // that was found there.
    if (it->second != sys::GetFileIdentity(spot.path)) {
      gDamagedInPlace.erase(it);
      return true;
    }
  }
  return KeepDamagedAside(spot);
}

// A link leads the save to a file of the player's own: only to one of the save's kind, read
// whole. A link to any other file goes aside itself, that file untouched; false when it could not.
bool KeepLinkOnlyToItsKind(TSaveSpot& spot, const TFileKindCheck& isOfKind) {
  if (spot.kind != sys::PathKind::kLinkToRegularFile) return true;
  std::vector<uint8_t> bytes;
  if (sys::ReadRegularFile(spot.target, kMaxKindBytes, bytes) && isOfKind && isOfKind(bytes)) return true;
  const std::string suffix = MoveAside(spot.path);
  if (suffix.empty()) {
    GetLog()->Print("%s leads to a file that is not one of its kind and could not be moved aside",
                    spot.name.c_str());
    return false;
  }
  GetLog()->Print("%s leads to a file that is not one of its kind; moved aside as %s%s, that file untouched",
                  spot.name.c_str(), spot.name.c_str(), suffix.c_str());
  spot.Cleared();
  return true;
}

// A file the player may not read is not the player's to replace (the game could not read what it
// holds, and plays without it): it stays as it is, the save is refused, and said once.
bool MayReadWhatStands(const TSaveSpot& spot) {
  if (spot.kind != sys::PathKind::kRegularFile && spot.kind != sys::PathKind::kLinkToRegularFile &&
      spot.kind != sys::PathKind::kLinkUnreachable)
    return true;
  const bool mayRead = spot.kind != sys::PathKind::kLinkUnreachable && sys::MayRead(spot.target);
  const int why = mayRead ? 0 : spot.kind == sys::PathKind::kLinkUnreachable ? EACCES : errno;
  std::lock_guard<std::mutex> lock(gSaveStateMutex);
  if (mayRead) {
    gUnreadableFiles.erase(spot.target);
    return true;
  }
  if (gUnreadableFiles.insert(spot.target).second)
    GetLog()->Print("save failed %s: the file may not be read (%s); left as it is", spot.name.c_str(),
                    std::strerror(why));
  return false;
}

// A file its owner made read-only stays as it is: the save is refused, and said once.
bool MayWriteOver(const TSaveSpot& spot) {
  if (spot.kind != sys::PathKind::kRegularFile && spot.kind != sys::PathKind::kLinkToRegularFile) return true;
  if (sys::MayWrite(spot.target)) {
    std::lock_guard<std::mutex> lock(gSaveStateMutex);
    gUnwritableFiles.erase(spot.target);
    return true;
  }
  const int why = errno;
  std::lock_guard<std::mutex> lock(gSaveStateMutex);
  if (gUnwritableFiles.insert(spot.target).second)
    GetLog()->Print("save failed %s: the file may not be written (%s); left as it is", spot.name.c_str(),
                    std::strerror(why));
  return false;
}

// Makes the folders of a per-user name that are missing ("user:1/heart.dat" needs the per-user
// folder and its "1"), with the rights a new player's folder gets: a player's folder removed by
// the player or a cleaner is made again at the next save. False when one cannot be made; then
// `error` names it and says why, the first time only for that folder (empty after), so that a
// save after every stroke logs it once.
bool MakeUserFoldersFor(const std::string& name, std::string* error) {
  error->clear();
  TPlatform* platform = GetPlatform();
  if (name.compare(0, 5, "user:") != 0 || !platform) return true;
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
  if (gUnmadeFolders.insert(full).second) *error = "cannot make folder " + failed + ": " + std::strerror(why);
  return false;
}

const size_t kTempTail = 10;  // ".tmpXXXXXX"

// Removes, and logs, the leftovers in a folder whose saved name the test accepts: regular files
// only, never through a link. How many went.
int ClearLeftoversIn(const std::string& folder, const std::function<bool(const std::string&)>& isSaved) {
  namespace fs = std::filesystem;
  int removed = 0;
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
  return removed;
}

// The leftovers of a save of exactly that file, beside it. How many went.
int ClearLeftoversOf(const std::string& file) {
  const std::filesystem::path path(file);
  const std::string own = path.filename().string();
  return ClearLeftoversIn(path.parent_path().string(),
                          [&own](const std::string& saved) { return saved == own; });
}

// Through a link, the first save of a run clears what an earlier save of that file, cut short,
// left beside it: the save has judged the file its own, as the start could not for every kind.
void ClearLeftoversBesideTarget(const TSaveSpot& spot) {
  if (!spot.IsLink()) return;
  {
    std::lock_guard<std::mutex> lock(gSaveStateMutex);
    if (!gClearedBeside.insert(spot.target).second) return;
  }
  ClearLeftoversOf(spot.target);
}

}  // namespace

bool MoveAsideNonRegular(const std::string& name) {
  if (!IsSafeDataName(name)) return false;
  const std::string path = ResolvePath(name);
  TSaveSpot spot = LookAt(name, path);
  return MoveAsideOther(spot);
}

bool MoveAsideDamaged(const std::string& name) {
  if (!IsSafeDataName(name)) return false;
  const std::string path = ResolvePath(name);
  if (path.empty()) return false;
  TSaveSpot spot = LookAt(name, path);
  if (spot.kind == sys::PathKind::kOther) return MoveAsideOther(spot);
  if (spot.kind != sys::PathKind::kRegularFile && spot.kind != sys::PathKind::kLinkToRegularFile)
    return false;
  return KeepDamagedAside(spot);
}

bool SaveFile(const std::string& name, const std::vector<uint8_t>& bytes, const TFileKindCheck& isOfKind) {
  auto failed = [&name](const std::string& why) {
    GetLog()->Print("save failed %s: %s", name.c_str(), why.c_str());
    return false;
  };
  const std::string path = IsSafeDataName(name) ? ResolvePath(name) : std::string();
  if (path.empty()) return failed("no place to write it");
  // A player's folder gone (removed by the player or a cleaner) is made again, and the save lands.
  std::string error;
  if (!MakeUserFoldersFor(name, &error)) return error.empty() ? false : failed(error);
  // One look at what stands at the name; from here on every step works on what it found.
  TSaveSpot spot = LookAt(name, path);
  // A folder, a pipe or a link to neither in the file's place would fail every save, or take the
  // bytes elsewhere: it goes aside, and the save lands.
  if (!MoveAsideOther(spot)) return failed("something that is not a regular file stands in its place");
  if (!NoDamagedFileInPlace(spot))
    return failed("a damaged file that could not be kept aside stands in its place");
  if (!MayReadWhatStands(spot)) return false;
  if (!KeepLinkOnlyToItsKind(spot, isOfKind))
    return failed("a link to a file of another kind stands in its place");
  if (!MayWriteOver(spot)) return false;
  ClearLeftoversBesideTarget(spot);
  bool inPlace = false;
  if (!sys::WriteFileAtomicAt(spot.target, bytes.data(), bytes.size(), &error, &inPlace))
    return failed(error);
  std::lock_guard<std::mutex> lock(gSaveStateMutex);
  if (!inPlace)
    gSavedInPlace.erase(spot.target);
  else if (gSavedInPlace.insert(spot.target).second)
    GetLog()->Print("saved %s in place, not atomically: no temporary file can be made beside it",
                    name.c_str());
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

namespace {
TSavedFileNames gSavedFileNames;
}  // namespace

void SetSavedFileNames(const TSavedFileNames& names) { gSavedFileNames = names; }

int ClearLeftoverTempFiles() {
  namespace fs = std::filesystem;
  {
    std::lock_guard<std::mutex> lock(gSaveStateMutex);
    // A new run: the first save through each link looks again, and each refusal or save in
    // place is said again, once.
    gClearedBeside.clear();
    gUnwritableFiles.clear();
    gUnreadableFiles.clear();
    gSavedInPlace.clear();
  }
  const std::string root = GetPlatform() ? GetPlatform()->GetUserFolder() : std::string();
  if (root.empty()) return 0;
  const TSavedFileNames names = gSavedFileNames;
  int removed = 0;
  // Only a leftover of a file that is saved in that folder goes. A saved file that is a link is
  // saved beside the file it leads to: there only that file's own leftovers go, nothing else of
  // the folder the player keeps it in, and only where a save could have written that file.
  auto clear = [&](const std::string& folder, const std::string& prefix,
                   bool (*isSaved)(const std::string&)) {
    if (!isSaved) return;
    removed += ClearLeftoversIn(folder, isSaved);
    if (!names.couldSaveThrough) return;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (!isSaved(name)) continue;
      sys::PathKind kind = sys::PathKind::kNothing;
      const std::string target = sys::SaveTarget(it->path().string(), &kind);
      bool own = false;
      if (kind == sys::PathKind::kLinkToNewFile) {
        own = names.couldSaveThrough(prefix + name, nullptr);
      } else if (kind == sys::PathKind::kLinkToRegularFile) {
        std::vector<uint8_t> bytes;
        own = sys::ReadRegularFile(target, kMaxKindBytes, bytes) &&
              names.couldSaveThrough(prefix + name, &bytes);
      }
      if (own) removed += ClearLeftoversOf(target);
    }
  };
  clear(root, std::string(), names.isUserFolderFile);
  if (!names.isSaveFolder) return removed;
  std::error_code error;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    std::error_code statError;
    const std::string folder = it->path().filename().string();
    if (!names.isSaveFolder(folder) || it->is_symlink(statError) || !it->is_directory(statError)) continue;
    clear(it->path().string(), folder + "/", names.isSaveFolderFile);
  }
  return removed;
}

// The file layer: every data file of the program is named by a short name and opened here.
//   "user:name"          the file in the per-user folder;
//   any name containing "assets/" is used as it is;
//   any other name       is read from "assets/".
// Names that come from data must be relative and free of ".." segments; others are refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/platform/DataName.h"
#include "common/RefPtr.h"

std::string ResolvePath(const std::string& name);

class TFile {
 public:
  TFile() = default;
  // Opens for reading when the mode text begins with 'r', for writing otherwise.
  TFile(const std::string& name, const char* mode);
  TFile(const TFile& other);
  TFile& operator=(const TFile& other);
  ~TFile();

  // mode 0 reads ("rb") a regular file (sys::OpenRegularFileToRead: anything else, a pipe too,
  // is refused without waiting on it); any other mode writes ("wb").
  bool OpenPath(const std::string& name, int mode);
  bool Open(const std::string& name, int mode);
  bool IsOpen() const { return mStream != nullptr; }
  // The size of the open file in bytes (never of what stands at its name now), -1 when closed.
  int GetSize() const;
  // 1 when the whole block was read, 0 when it was short or empty, -1 when closed.
  int Read(void* buffer, int size);
  // True when every byte was written.
  bool Write(const void* buffer, int size);
  bool Flush();
  void Close();

  const std::string& GetPath() const { return mPath; }
  int GetMode() const { return mMode; }

 private:
  std::FILE* mStream = nullptr;
  RefPtr<int> mOpenCount;  // shared by the TFile values that share the stream
  std::string mPath;
  int mMode = 0;
};

// Whether the name is an existing regular file.
bool FileExists(const std::string& name);
// True when the file is gone afterwards (removed, or not there).
bool RemoveFile(const std::string& name);

// Whether something that is not a regular file (a folder, a pipe, a link to either, into a
// folder that does not exist or round a loop) stands at the name. A link to a regular file is
// read and saved as that file; a link to a file not yet made, in a folder that exists, is saved
// through (the save makes the file).
bool IsNonRegularAt(const std::string& name);

// Whether a file stands at the name that the program may not read (kept from it by its owner,
// or behind a link into a folder it may not enter): not damage, and not the program's to replace.
// errno says why when true.
bool IsUnreadableAt(const std::string& name);

// Keeps a damaged file before anything is written in its place: renames it (a link to the file
// itself, never its target) to the first free name of its name + ".damaged", ".damaged2", ...
// ".damaged100", and logs it; nothing kept aside before is replaced. What is not a regular file
// goes aside as MoveAsideNonRegular moves it. True when it was moved. A damaged file that could
// not be moved (every name taken) is remembered, and no save replaces it while it stands there
// unchanged.
bool MoveAsideDamaged(const std::string& name);

// Clears the name for a regular file when something else stands there (a folder, a pipe, a link
// as IsNonRegularAt names it), which a save could neither replace nor be allowed to write through:
// that thing itself is renamed, never entered, followed or removed, to the first free name as
// MoveAsideDamaged picks it; the log says where it went. True when nothing but a regular file
// (or a link to one, or to one not yet made), or nothing, stands at the name afterwards.
bool MoveAsideNonRegular(const std::string& name);

// Whether bytes are a whole file of a saver's kind, as that kind's reader reads it.
using TFileKindCheck = std::function<bool(const std::vector<uint8_t>& bytes)>;

// Saves the bytes as the file of the name, so that the file is either the old one whole or the
// new one whole (sys::WriteFileAtomicAt), and never touches a file that is not the save's own.
// The name is looked at once, and every step works on what was found there:
//   - a player's folder that is gone is made again (one that cannot be made is logged once);
//   - what is not a regular file, nor a link to one or to a file not yet made, goes aside as
//     MoveAsideNonRegular moves it; a damaged file that could not be kept aside refuses the save;
//   - a link is the player's own arrangement: the save replaces the file it leads to (or makes
//     it, when not yet made) only when that file reads whole as the save's kind (`isOfKind`);
//     a link to any other file goes aside itself, that file untouched, and the save lands at
//     the name;
//   - a file the player may not read (IsUnreadableAt) or may not write (made read-only by its
//     owner) is left as it is: the save is refused, logged once;
//   - where no temporary file can be made beside a file the player may write (a folder the
//     player may not write), that file is written in place (sys::WriteFileAtomicAt), and the log
//     says once that its save is not atomic;
//   - through a link, files of a save cut short beside the file it leads to, of that file's
//     name, are removed, once a run.
// Every refusal and failure is logged ("save failed NAME: why"); false then, nothing written.
bool SaveFile(const std::string& name, const std::vector<uint8_t>& bytes, const TFileKindCheck& isOfKind);

// Reads a whole file through the layer; false (and empty bytes) when it cannot be read.
// Files larger than maxSize are refused; by default any size the layer can tell is read (the
// memory is the file's own size).
bool ReadWholeFile(const std::string& name, std::string& bytes, size_t maxSize = SIZE_MAX);

// A save writes its file as "NAME.tmpXXXXXX" beside it and renames it; a save cut short (the
// program killed) leaves that file behind. Whether a file name is such a leftover.
bool IsLeftoverTempName(const std::string& name);

// The files the program saves, as the start-up cleaner needs to know them: the names saved in
// the per-user folder, the sub-folders that hold saves, and the names saved in those. The game
// registers its own; a null test matches nothing.
struct TSavedFileNames {
  bool (*isUserFolderFile)(const std::string& name) = nullptr;
  bool (*isSaveFolder)(const std::string& folder) = nullptr;
  bool (*isSaveFolderFile)(const std::string& name) = nullptr;
  // Whether a save of the name (in the per-user folder: "settings.dat", "user3", "3/heart.dat")
  // could have written the file a link there leads to: the name is one the program saves now
  // and `bytes` read whole as that save's kind (null: that file is not made yet). Null: none.
  bool (*couldSaveThrough)(const std::string& name, const std::vector<uint8_t>* bytes) = nullptr;
};
void SetSavedFileNames(const TSavedFileNames& names);

// Removes, and logs, every leftover of a save of those files: "NAME.tmpXXXXXX" for a saved NAME,
// in the per-user folder and in the folders that hold saves; regular files only, never through
// a link, nothing else (a file or folder of the player's that only looks alike stays). A saved
// file that is a link to a file elsewhere is saved beside the file it leads to: there, only the
// leftovers of that file's own name go, and only where a save could have left them
// (couldSaveThrough); what a save alone can judge (a picture's progress) is cleared by the save
// (SaveFile). Start-up calls it before anything is read; it begins a run, so each refusal and
// save in place of SaveFile is logged once again. How many went.
int ClearLeftoverTempFiles();

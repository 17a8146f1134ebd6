// The operating-system calls of the program, in one place (POSIX underneath). Everything
// else in the code base uses SDL and the standard library only.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace sys {

// The per-user data root: $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is set.
std::string GetDataHome();

// The folder of the running program with a trailing '/', or empty when unknown.
std::string GetProgramFolder();

bool ChangeDirectory(const std::string& path);

// mkdir with mode 0755; true when the folder exists afterwards. On failure errno says why
// (ENOTDIR when something that is not a folder stands at the path). A folder made in a folder
// someone else owns gets that owner and group where the program may give them (the superuser
// may): a game started by the superuser with the player's folders makes the player's folders.
bool MakeDirectory(const std::string& path);

// Whether a folder, or a link to one, stands at the path.
bool IsDirectory(const std::string& path);

bool IsRegularFile(const std::string& path);

// What stands at a path: nothing (or nothing that can be looked at), a regular file, a link
// whose target (through any further links) is a regular file, a link to a name not yet made in
// a folder that exists (a save there creates the file), a link that leads into a folder the
// program may not enter (what stands behind it cannot be seen, nor read), or something else (a
// folder, a pipe, a device, a link to any of those, a link into a folder that does not exist, a
// link loop).
enum class PathKind { kNothing, kRegularFile, kLinkToRegularFile, kLinkToNewFile, kLinkUnreachable, kOther };
PathKind GetPathKind(const std::string& path);

// Where a save at the path lands: for a link to a regular file or to a name not yet made (as
// GetPathKind sees them), the full path it leads to through every further link; the path itself
// otherwise. `kind`, when given, receives what GetPathKind would say, from the same look.
std::string SaveTarget(const std::string& path, PathKind* kind = nullptr);

// Reads a whole regular file, a link at the path itself not followed and a pipe never waited
// on; false (and no bytes) when there is none or it is larger than maxSize. A file another
// program holds (under a lease) is read once it lets go, as OpenRegularFileToRead reads it.
bool ReadRegularFile(const std::string& path, size_t maxSize, std::vector<unsigned char>& bytes);

// Opens the regular file at the path (through links) for reading, binary: what was opened is
// what is judged, never the name before it, so nothing that takes the name's place in between
// is read. Only a regular file is ever opened, so nothing else is waited on (a pipe with no
// writer, a device): anything else gives null, as a file that is not there does. A regular file
// another program holds under a lease (a file server sharing it) is waited for as a plain open
// waits: it is read once that program lets go. Where /proc is not there (a bare container), the
// name is opened a second time: what took its place in between (a file renamed over it) is judged
// afresh, and a name taken again at every look is given up on after a few looks.
std::FILE* OpenRegularFileToRead(const std::string& path);

// Opens the regular file at the path, a link there never followed, for reading and writing (for
// writing only where the program may not read it), as OpenRegularFileToRead opens it for reading:
// what was opened is what is judged, only a regular file is ever opened and nothing else waited
// on, and a file another program holds under a lease is waited for as a plain open waits. The
// open file, or -1 with errno set: why it could not be opened, ELOOP for a link, EINVAL for
// anything else that is not a regular file.
int OpenRegularFileToWrite(const std::string& path);

// The size in bytes of the file an open stream reads or writes, as the file system has it (what
// the stream still buffers not counted); -1 when it cannot be told.
long long OpenFileSize(std::FILE* file);

// Who a thing at a path is, a link not followed: two looks see the same identity only when
// the same thing, unchanged, stands there. `exists` is false when nothing stands there.
struct FileIdentity {
  bool exists = false;
  unsigned long long device = 0, inode = 0, size = 0;
  long long changedSeconds = 0, changedNanoseconds = 0;
  bool operator==(const FileIdentity& other) const;
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};
FileIdentity GetFileIdentity(const std::string& path);
// The same for the file the path leads to, through every link: what reading the path reads.
// Two paths see one identity when they name one file, whatever their spelling, links and hard
// links on the way.
FileIdentity GetFileIdentityThroughLinks(const std::string& path);

// Whether the running program may write the file at the path, as opening it for writing would
// find (the effective user and groups; the superuser may write any file on a writable disk).
// False with errno set when it may not.
bool MayWrite(const std::string& path);

// Whether the running program may read the file at the path (through links), as opening it for
// reading would find. False with errno set when it may not: EACCES for a file, or a folder on
// its way, that its owner keeps from the program.
bool MayRead(const std::string& path);

// From the call on, a write past the file-size limit the program runs with (ulimit -f) fails, as
// one on a full disk does (EFBIG), where the system would end the program for it. The platform
// calls it as it starts, before anything is written.
void KeepRunningAtFileSizeLimit();

// Whether a file may be written up to `end` bytes (every byte before that offset) under the
// file-size limit the program runs with; false with errno EFBIG where a write would reach past it.
bool FitsFileSizeLimit(unsigned long long end);

// Removes a file; true when the file is gone afterwards (removed or never there).
bool RemoveFile(const std::string& path);

// Writes the bytes to a temporary file in the target's folder, checks every write, syncs it
// and renames it over the target, so a reader sees either the old file whole or the new one.
// The new file keeps the permission bits of the file it replaces (a file kept private stays
// private), its owner where the program may give it that owner (the superuser may: a save run
// as the superuser leaves the player's files the player's), and its group where the program may
// give it that group (one its user belongs to); otherwise its owner and group are the ones a new
// file gets. A file that was not there gets 0644, and the owner and group of its folder where
// that is someone else's and the program may give them (as MakeDirectory).
// A link at the path that leads to a regular file or to a name not yet made is the user's own
// arrangement: its target (SaveTarget) is written, the temporary file beside it, and the link
// stays a link. Any other link is never written through: the new file takes its place.
// On failure the target is untouched, the temporary file is removed, and `error` says why. A save
// whose bytes would reach past the file-size limit (FitsFileSizeLimit), on any of the ways below,
// is refused before a byte of it is written.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* error);

// As WriteFileAtomic, at exactly the path given: a link standing there is replaced, never
// followed. For a caller that has resolved and checked the target itself (SaveTarget).
// With `inPlace` given: where no temporary file can be made beside the target (its folder may
// not be written) but the target is a regular file the program may write, the target itself is
// written instead, as opening it for writing would, the whole file held against another copy of
// the program saving it so meanwhile: the room the new bytes need (past the block the old end is
// in, and for any hole in the file) taken before an old byte is written over, reserved where the
// file system can, and elsewhere (ext3, ramfs) by writing the new end, and zeros over the holes,
// first; where the disk has no room (or the file-size limit is passed) the file is left as it
// was and the save fails. Where the file's blocks, written over, would go to new room (btrfs,
// bcachefs, a block the file shares on xfs or on a btrfs file marked no copy on write), or that
// cannot be told without writing (an overlay whose upper layer cannot be found), writing over a
// byte needs room too, and no old byte is written over: room for the new bytes and the file
// system's records is asked for first, the new bytes are written past the old end, cloned to the
// start, and the file cut to their length; where the room is not there, or the system will not
// reserve room or clone, the file is left as it was and the save fails. A file written over where
// it stands (any other file system, xfs and a btrfs file marked no copy on write where it shares
// no block; under an overlay, on one of those) is written over. Until the save can no longer
// fail, nothing is written over the file's bytes, and nothing cut but what the save wrote or set
// aside past the end. Where it cannot be opened for want of room (a file under an overlay is
// copied up first), the save fails too, and `error` says so. Every write checked, cut to the new
// length and synced, its owner, group and permissions those it has.
// That save is not atomic (cut short, it leaves the file part written); `*inPlace` says it was
// made so.
// Without `inPlace` there is no such fallback: the save fails.
bool WriteFileAtomicAt(const std::string& target, const void* data, size_t size, std::string* error,
                       bool* inPlace = nullptr);

// Renames a file over another name in the same folder (replacing what is there).
bool RenameFile(const std::string& from, const std::string& to);

// Renames a file (a link itself, never its target) to a name where nothing stands; whatever
// stands there is never replaced, not even by a race with another program. False with errno
// EEXIST when the name is taken.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Opens a fresh, empty regular file for writing without following a link at its name: a link
// planted there is removed and a new file made in its place; anything else that is not a
// regular file is refused (null). A file it makes gets its folder's owner and group as
// MakeDirectory gives them; a file that stood there keeps its own.
std::FILE* OpenFreshFile(const std::string& path);

// Whether the machine has a device a graphics driver can draw with: a render node under
// /dev/dri (every Mesa and kernel graphics driver makes one) or NVIDIA's own device. Where the
// system keeps no such folder to look in (not Linux), true: nothing is known.
bool HasGraphicsDeviceNode();

// Opens an http:// or https:// link in the user's browser; anything else is refused.
bool OpenLink(const std::string& url);

}  // namespace sys

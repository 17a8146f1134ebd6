// A small real disk for a test: a file system (ext2, ext3, ext4, btrfs, xfs) made in an image file
// and mounted through a loop device, or a tmpfs (kept in memory), which a test can fill to the
// last block, or a ramfs (kept in memory, with no size to fill); and an overlay (the folders a
// container sees) whose layers are on it. Only the superuser may mount; where that, the program
// that makes the file system (mke2fs, mkfs.btrfs, mkfs.xfs) or the loop devices are missing,
// WhyNoDisk says so.
//
// The disk is mounted in a private copy of the machine's mounts, made for the calling process,
// which is meant to be a forked child: when that process and its own children end, however they
// end (a failed assertion, a crash), the copy goes, and with it the mount and the loop device.
// Nothing is left mounted for the next run, and no other process sees the disk.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace loopdisk {

// The size of a block on the disks made here: a save that crosses one needs room.
constexpr unsigned long kBlockBytes = 4096;

// Why a disk of the type cannot be made and mounted here; empty when it can.
std::string WhyNoDisk(const std::string& type);

// Leaves the machine's mounts for a private copy (see above), makes `image` a file system of the
// type, `megabytes` in size with kBlockBytes blocks and no room kept for the superuser, and
// mounts it at `at` (made when missing); a tmpfs of that size needs no image. Empty on success,
// else what failed. A btrfs disk is at least 16 MB, and keeps its data and its own records in one
// pool of blocks (as btrfs makes a small disk): full, it is full for both. An xfs disk is made
// 16 MB where it is asked to be smaller (the least xfs makes). With `wholeSeconds` (ext2, ext3),
// the disk stamps its files' times in whole seconds, as one made with small inodes (128 bytes)
// does: a file changed twice within a second keeps its change time. Without `clones` (xfs), the
// disk cannot clone a file's blocks (made without reflink).
std::string MountNewDisk(const std::string& type, const std::string& image, unsigned megabytes,
                         const std::string& at, bool wholeSeconds = false, bool clones = true);

// Why an overlay cannot be mounted here (on top of a disk made here); empty when it can.
std::string WhyNoOverlay();

// Mounts at `at` (made when missing) an overlay of the folder `lower` under the folder `upper`,
// `work` an empty folder on the file system `upper` is on, for the overlay's own use, as a
// container's folders are mounted: what is read comes from `upper` where it is there, else from
// `lower`; a file of `lower` opened for writing is first copied up into `upper` (on btrfs, by
// cloning: the copy shares the blocks of the file in `lower`). For a process that has made its
// disk with MountNewDisk: the overlay goes with that process's mounts. Empty on success, else
// what failed.
std::string MountOverlay(const std::string& lower, const std::string& upper, const std::string& work,
                         const std::string& at);

// As a container's folders often are: leaves the machine's mounts for a private copy (as
// MountNewDisk does) and mounts over the folder an overlay whose lower layer is the folder as it
// was, and whose upper layer, a folder made in `layers` (on the file system the folder is on), is
// then hidden behind an empty tmpfs mounted over its name. The overlay shows the folder's files
// and takes what is written to them, and its upper folder's name leads nowhere. For a process
// meant to end with its mounts (a forked child); the folder itself is left as it was. Empty on
// success, else what failed.
std::string HideUnderAnOverlay(const std::string& folder, const std::string& layers);

// Whether the folder is under an overlay whose upper folder, as the mount table names it, does not
// lead to the files made in it from here (a container's overlay, its layers named in the
// machine's own folders, where they cannot be seen): told by a file made in the folder and looked
// for there. False for a folder under no overlay. The folder must be one the caller may write.
bool UpperLayerHidden(const std::string& folder);

// Where the saved file of a copy-on-write test is kept on a small disk that can clone a file's
// blocks (btrfs, xfs): on the disk itself, in the upper layer of an overlay on it (already copied
// up), only in its lower layer (copied up when opened for writing: by cloning, its blocks shared
// with the lower file's, where the file system can), or on the disk in a folder marked no copy on
// write (chattr +C, btrfs).
enum class Kept { kOnTheDisk, kUpperLayer, kLowerLayer, kNoCopyOnWrite };

struct CopyOnWriteLayout {
  const char* name;
  const char* type;  // the disk's file system
  Kept kept;
  bool reflinked;    // a copy made by cloning (Reflink) stands beside it, sharing its blocks
  bool writtenOver;  // its blocks are written over where they stand; else they go to new room
  bool UnderOverlay() const { return kept == Kept::kUpperLayer || kept == Kept::kLowerLayer; }
};

inline void PrintTo(const CopyOnWriteLayout& layout, std::ostream* out) { *out << layout.name; }

// The layouts, each named for a parameterised test: on btrfs, every one of the ways it is kept,
// and a file marked no copy on write that shares its blocks with a copy; on xfs, a file that shares
// its blocks with a copy, and one only in an overlay's lower layer.
std::vector<CopyOnWriteLayout> CopyOnWriteLayouts();

// Why the layout's disk (and overlay) cannot be made here; empty when it can.
std::string WhyNoLayout(const CopyOnWriteLayout& layout);

// Marks the folder (or an empty file) so that the files made in it are written over where they
// stand, never copied on write (chattr +C, on btrfs). Empty on success, else what failed.
std::string MarkNoCopyOnWrite(const std::string& path);

// Whether the file or folder is so marked.
bool IsMarkedNoCopyOnWrite(const std::string& path);

// Makes `to` (replaced where it stands) a copy of the file `from` that shares its blocks (a clone,
// as cp --reflink makes), marked no copy on write first where `from` is (btrfs clones only between
// files marked alike). Empty on success, else what failed.
std::string Reflink(const std::string& from, const std::string& to);

// Fills the disk mounted at `at` with files named `name`0, `name`1, ... at its top, after
// removing those of an earlier fill of that name, so that exactly `freeBlocks` blocks stay free
// for any user. Empty on success, else what failed. A fill of another name stays: one made
// first, leaving little room, makes each later fill short. On btrfs and xfs, which count their
// free room only roughly, the disk is filled until no block more goes in and then given back
// exactly those blocks: about as much room as they took is free (a little more, what their
// records took), not a number statfs would show.
std::string FillLeaving(const std::string& at, unsigned long freeBlocks, const std::string& name = "filler");

// Removes the files of a fill, and waits until the room they took can be used again.
void RemoveFill(const std::string& at, const std::string& name = "filler");

// The blocks free for any user on the disk mounted at `at`, once every change is on the disk, as
// statfs counts them (on btrfs, more than a file can take).
unsigned long FreeBlocks(const std::string& at);

// Runs `onTheDisk` (which mounts its disk, and may hold gtest expectations) in a forked child,
// and expects the child to end with none of them failed. A failed assertion ends the body, never
// the child's run: it goes on to exit, and the disk goes with it.
void ExpectRunInChild(const std::function<void()>& onTheDisk);

}  // namespace loopdisk

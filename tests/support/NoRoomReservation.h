// A file system that cannot reserve room, for a test's child process: from the call on, the
// kernel answers every request to reserve room in a file (fallocate) with an error: EOPNOTSUPP,
// as it does on a file system without that call (ext3, say), or ENOSYS, as a kernel (or a
// sandbox) without the call at all does. Everything else is as it was. It cannot be taken back:
// meant for a forked child, whose own children inherit it. The same way, other calls refused,
// and a watch that ends the child where it writes what it must not.
#pragma once

#include <cerrno>
#include <functional>

namespace noroom {

// False when the kernel would not take the filter (the child should give up then).
bool RefuseRoomReservations(int answer = EOPNOTSUPP);

// The same for cloning a range of a file (the ioctl FICLONERANGE): answered with EOPNOTSUPP, as a
// file system that cannot clone does.
bool RefuseClones();

// The same for reading the map of a file's blocks (the ioctl FS_IOC_FIEMAP): answered with
// EOPNOTSUPP, as a file system that keeps no such map does.
bool RefuseFileMaps();

// For a process that must leave the first `size` bytes of every file it writes as they are, and
// their length: from the call on, the kernel ends it (SIGSYS) at any write that begins before
// `size` (pwrite, pwritev; pwritev2 at all), any write or writev to a file other than the
// standard output and error (where it writes is not told), and any cut of a file (ftruncate) to
// a length other than `size`. False when the kernel would not take the filter.
bool KillWritesBefore(unsigned size);

// As if another program ran just as the process asked to reserve room in a file: from the call
// on, at each request to reserve room (fallocate) of the process or a child of it, `meanwhile` is
// run first, in another process (forked here, so as the user the calling process is now), and
// only then does the request go on, as it would have. False when the kernel would not take the
// filter. `meanwhile` must reserve no room itself.
bool RunAtEachReservation(const std::function<void()>& meanwhile);

}  // namespace noroom

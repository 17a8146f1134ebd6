// A file system that cannot reserve room, for a test's child process: from the call on, the
// kernel answers every request to reserve room in a file (fallocate) with an error: EOPNOTSUPP,
// as it does on a file system without that call (ext3, say), or ENOSYS, as a kernel (or a
// sandbox) without the call at all does. Everything else is as it was. It cannot be taken back:
// meant for a forked child, whose own children inherit it.
#pragma once

#include <cerrno>

namespace noroom {

// False when the kernel would not take the filter (the child should give up then).
bool RefuseRoomReservations(int answer = EOPNOTSUPP);

// The same for cloning a range of a file (the ioctl FICLONERANGE): answered with EOPNOTSUPP, as a
// file system that cannot clone does.
bool RefuseClones();

}  // namespace noroom

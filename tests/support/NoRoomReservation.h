// A file system that cannot reserve room, for a test's child process: from the call on, the
// kernel answers every request to reserve room in a file (fallocate) with EOPNOTSUPP, as it does
// on a file system without that call (ext3, say). Everything else is as it was. It cannot be
// taken back: meant for a forked child, whose own children inherit it.
#pragma once

namespace noroom {

// False when the kernel would not take the filter (the child should give up then).
bool RefuseRoomReservations();

}  // namespace noroom

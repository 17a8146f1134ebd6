// The save of a file where it stands, for a file no temporary file can be made beside (its
// folder may not be written): what WriteFileAtomicAt falls back to.
#pragma once

#include <cstddef>
#include <string>

namespace sys {

// Writes the regular file at the path in place, as opening it for writing would: its owner,
// group and permissions stay. The room the new bytes need is taken first; the bytes go over the
// old ones and the file is cut to their length after, so a file that does not grow needs no
// new room on the disk, unless it has holes. Where writing over the old bytes might put them in
// new room (WritesOverToNewRoom: a file system that writes every change to new room, blocks the
// file shares, or a file system or blocks it cannot tell of), the bytes never go over the old
// ones: they are written past the end and moved into place (WriteByClone). Until a save can no
// longer be refused, nothing is written over a byte of the file, and nothing cut but what the
// save itself wrote or set aside past the end. A save that would write past the file-size limit
// (ulimit -f), where the new bytes end or, moved into place, where their copy past the old end
// does, is refused (EFBIG) before a byte of it is written. False with errno set when it cannot be
// opened for writing (or is not a regular file) or a step fails; `opened` says whether it was
// opened (and so may be part written, where a step after the room was taken failed).
bool WriteInPlace(const std::string& path, const void* data, size_t size, bool* opened);

}  // namespace sys

// A file another program holds under a write lease, as a file server holds a file it shares:
// an open of it by any other process waits until the holder lets go (or until the system's
// lease-break-time has passed). The system tells the holder (a signal) when someone opens the
// file; the holder then writes its own new bytes over the file and lets go, so an open that
// waited reads those bytes, and one that did not wait read none of them.
#pragma once

#include <sys/types.h>

#include <string>

class LeasedFile {
 public:
  // The holder is a child process that opens the file at `path` (which nothing else may hold
  // open then) and takes the lease. Why() says why it could not, where it could not.
  LeasedFile(const std::string& path, const std::string& newBytes);
  // The holder is stopped, wherever it still holds the file.
  ~LeasedFile();
  LeasedFile(const LeasedFile&) = delete;
  LeasedFile& operator=(const LeasedFile&) = delete;

  // Empty while the file is held; otherwise why the lease could not be taken.
  const std::string& Why() const { return mWhy; }

 private:
  pid_t mHolder = -1;
  std::string mWhy;
};

// Leaves the machine's mounts for a private copy (for the calling process, meant to be a forked
// child) in which /proc is not mounted, as in a bare container or chroot. Empty on success,
// else what failed (only the superuser may).
std::string HideProc();

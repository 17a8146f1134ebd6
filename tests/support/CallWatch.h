// Another program's step at the very moment between two of the program's own, for a test's child
// process: from the call on, every open (open, openat) and every pause (nanosleep,
// clock_nanosleep) the calling thread makes, or a thread it starts later, is first put to a
// judge, which runs on a thread of its own that nothing stops, with the ids the calling thread
// had: it may change files first, as another program would between two steps (rename a file over
// the name about to be opened, put a pipe there), and says what the call does: run as it was
// asked, fail with an error, or (a pause) end at once as if it had slept. It cannot be taken back:
// meant for a forked child, which may give its own thread other ids afterwards
// (OnlyThisThreadBecomes).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace callwatch {

struct Call {
  bool pause = false;  // a pause, else an open
  std::string path;    // an open's
  int flags = 0;       // an open's
  double seconds = 0;  // a pause's
};

struct Answer {
  bool run = true;  // the call runs as it was asked
  int error = 0;    // else it fails with this error, or, 0, ends at once as done
  static Answer Run() { return Answer(); }
  static Answer Fail(int error) { return Answer{false, error}; }
  static Answer Done() { return Answer{false, 0}; }
};

// False (and nothing watched) when the kernel would not take the watch.
bool Watch(const std::function<Answer(const Call&)>& judge);

// Gives the calling thread alone the user and group ids (and no other groups), leaving the
// judge's thread the ids it has: a player's process watched by the superuser. False when the
// system would not.
bool OnlyThisThreadBecomes(uid_t user, gid_t group);

}  // namespace callwatch

// TFramePacer: keeps frames from coming faster than the display shows them. A present that
// waits for the display (v-sync) paces the loop by itself; one that returns at once (the
// software renderer, a driver with v-sync off) would let the loop draw hundreds of frames a
// second that nobody sees. The pacer keeps a due time one refresh period after the last
// frame's and tells how long a frame that ended early waits for it.
#pragma once

#include <cstdint>

class TFramePacer {
 public:
  // The refresh rate used when the display does not tell its own.
  static constexpr int kDefaultRefreshHz = 60;

  // A frame ended at nowUs (microseconds, any monotonic origin) on a display refreshing
  // refreshHz times a second (0 or less: unknown). Returns the microseconds to wait before the
  // next frame starts, keeping frames a period apart.
  //
  // No wait for the first frame, for a frame that ended late, or within an eighth of a period
  // before its due time: then the next frame is due a period from now. A present that waits
  // for the display returns about when the frame is due, so v-synced frames never wait, and
  // each one takes its due time from the display's own beat rather than drifting off it; a
  // frame later than a whole period does not make the next ones rush to catch up.
  uint64_t WaitAfterFrame(uint64_t nowUs, int refreshHz);
  // Forgets the due time (the next frame is a first frame).
  void Reset() { mStarted = false; }

 private:
  uint64_t mDueUs = 0;
  bool mStarted = false;
};

// Helpers of the sound tests: the test clips made by tools/make_sounds.py, copied into the
// test's own "assets/" folder, and the log of the test's run.
//
// Tests that play through OpenAL wait in real time: OpenAL Soft's null and wave back ends mix
// at the speed of a sound card, so a clip of 0.4 s takes 0.4 s to play out however fast the
// machine is, while the test's own steps (decoding, above all under the sanitizers) take as long
// as the machine makes them. No answer races the two: a wait for what must come (a sound's end)
// has a bound only a hang reaches (kHangMs), and where a sound must not end before it is asked
// after, the output is held still (support/HeldSoundOutput.h).
#pragma once

#include <functional>
#include <string>

#include "ChainedOgg.h"
#include "support/TestFolders.h"

class SoundFolders : public TestFolders {
 protected:
  // Also points OpenAL at its null back end unless ALSOFT_DRIVERS says otherwise: no test
  // plays on a real sound card.
  void SetUp() override;
  // Copies tests/app/sound/data/<name> to assets/<name>; returns "assets/<name>".
  std::string CopyClip(const std::string& name);
  // The bytes of a test clip.
  std::string ClipBytes(const std::string& name) const;
  std::string LogText() const;
  int CountInLog(const std::string& text) const;
};

// The Ogg file of the clip with its comment header replaced by one carrying `commentBytes` bytes
// of comments (in comments of 64 KB at most), made again page by page: one logical stream that
// plays the clip's samples, whose headers (and so every decoder of it) hold that much more.
std::string BigCommentOgg(const std::string& clip, size_t commentBytes);

// The deadline of a wait for what must come: far beyond any sound the tests play, so that only
// a hang reaches it, never a slow build on a busy machine.
const int kHangMs = 60000;
// Calls step every few milliseconds until done answers true or the deadline passes; true when
// done answered true.
bool WaitFor(const std::function<bool()>& done, int deadlineMs,
             const std::function<void()>& step = std::function<void()>());
// The repository's root folder (for the committed assets).
std::string SourceRoot();
// Sleeps in real time.
void SleepMs(int ms);
// True when this is the only case the process runs (as ctest runs every case). OpenAL Soft
// picks its back end once per process: a case that asks for another back end runs only then,
// so that it neither sees nor leaves a back end other than the one its neighbours expect.
bool RunsAlone();

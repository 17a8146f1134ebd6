// A recording sound engine for the tests of entries, playlists and the manager: it plays
// nothing, writes every call it gets into a list the test reads ("play fillcell loop=0
// gain=0.50"), and lets the test end a sound as if it had played out. Sources are numbered
// like OpenAL's, the lowest free number first, so a finished sound's number comes back.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/sound/TSoundEngine.h"

// What the engine saw; kept by the test, so it can be read after the engine is deleted.
struct FakeSoundRecord {
  std::vector<std::string> calls;  // main thread only
  std::atomic<int> passes{0};      // refill passes made by the audio thread
  bool shutDown = false;
};

class FakeSoundEngine : public TSoundEngine {
 public:
  struct Stream {
    std::string name;  // the path without "assets/" and ".ogg"
    int state = 0;     // 0 opened, 1 playing, 2 stopped, 3 paused
    uint32_t source = 0;
    float gain = 1.0f;
    bool loop = false;
    int plays = 0;
  };

  explicit FakeSoundEngine(std::shared_ptr<FakeSoundRecord> record) : mRecord(std::move(record)) {}

  uint32_t Open(const std::string& path) override;
  uint32_t Play(uint32_t handle, bool loop, float gain) override;
  void Stop(uint32_t handle) override;
  void Pause(uint32_t handle, bool pause) override;
  bool IsPlaying(uint32_t handle) override;
  bool IsPaused(uint32_t handle) override;
  void SetGain(uint32_t handle, float gain) override;
  void Release(uint32_t handle) override;
  bool UpdateStreams() override;
  void RequestStop() override;
  void Shutdown() override;

  // The sound has played out.
  void Finish(uint32_t handle);
  // The open stream of that name (the first one opened), or null.
  Stream* Find(const std::string& name);
  uint32_t HandleOf(const std::string& name);

  // Paths that Open refuses, as for a missing file.
  std::vector<std::string> mUnopenable;
  std::map<uint32_t, Stream> mStreams;

 private:
  void Record(const std::string& call) { mRecord->calls.push_back(call); }
  std::string NameOf(uint32_t handle);

  std::shared_ptr<FakeSoundRecord> mRecord;
  uint32_t mNextHandle = 0;
  std::mutex mStopMutex;
  bool mStop = false;
};

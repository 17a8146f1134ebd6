// TSoundEngine: what the sound entries, the playlists and the sound manager ask of the sound
// engine. The real engine is TAlSoundEngine (OpenAL with Vorbis streams); tests install a
// recording engine in its place.
//
// Every sound is addressed by its stream handle (what Open returns), never by the OpenAL
// source that plays it: the engine gives a source back when a sound ends, and OpenAL hands the
// same number to the next sound, so a caller holding a source number could stop, pause or
// re-volume somebody else's sound. The engine answers for a stream's current source only.
#pragma once

#include <cstdint>
#include <string>

class TSoundEngine {
 public:
  virtual ~TSoundEngine() = default;

  // Opens the file for playing; the stream handle, or 0 when it cannot be played.
  virtual uint32_t Open(const std::string& path) = 0;
  // Plays the stream from its beginning (again, when it plays already). Returns the source
  // that plays it, or 0 when nothing plays.
  virtual uint32_t Play(uint32_t handle, bool loop, float gain) = 0;
  virtual void Stop(uint32_t handle) = 0;
  virtual void Pause(uint32_t handle, bool pause) = 0;
  virtual bool IsPlaying(uint32_t handle) = 0;
  virtual bool IsPaused(uint32_t handle) = 0;
  // The gain is kept with the stream and applied again at every refill.
  virtual void SetGain(uint32_t handle, float gain) = 0;
  // Closes the stream; the handle means nothing afterwards.
  virtual void Release(uint32_t handle) = 0;

  // The refill pass of the audio thread; false once the thread has been told to stop.
  virtual bool UpdateStreams() = 0;
  // Tells the audio thread to end after its current pass.
  virtual void RequestStop() = 0;
  // Releases every stream and the output; called after the audio thread has ended.
  virtual void Shutdown() = 0;
};

// The engine: created on first use (a TAlSoundEngine) unless one has been installed.
TSoundEngine* GetSoundEngine();
// Whether an engine exists, without making one.
bool HasSoundEngine();
// Installs an engine (owned from then on) in place of the current one, which is shut down and
// deleted. For tests.
void SetSoundEngine(TSoundEngine* engine);
// Shuts the engine down and deletes it. Once shutdown has begun GetSoundEngine makes no new
// engine and answers null.
void DeleteSoundEngine();

// The body of the "audio" thread: the engine's refill pass every 100 ms until it is told to
// stop. The argument is the engine (a TSoundEngine*).
int AudioThreadMain(void* engine);

// How long the audio thread sleeps between two refill passes.
const uint32_t kAudioThreadPeriodMs = 100;

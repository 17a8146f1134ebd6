// TAlSoundEngine: Ogg Vorbis sounds played through OpenAL. Every sound, short or long, is a
// stream: its decoder turns it into 16-bit PCM in chunks of at most 49152 bytes, and a playing
// sound has one OpenAL source fed by a queue of two buffers, which the "audio" thread refills
// every 100 ms (UpdateStreams).
//
// The streams of one file (sounds.xml may name it under many ids) share its bytes and what
// opening it told, read once while any of them is open. A stream keeps a decoder of its own from
// Open until it is released, stopped or not, and Play rewinds it; except for two kinds of file
// whose decoder is dear: a chained file (of more than one logical stream), whose decoder keeps
// the headers of every link, many times the file's size, and a file whose headers pass 64 KB
// (comments of megabytes, say, which its decoder copies). Their streams hold a decoder only
// while they play, and one that stops or ends leaves its decoder to the file for the next play
// of any of its names. Such a file holds as many decoders as it has sounds playing at once, not
// one per name.
//
// One mutex guards the stream table, the decoding scratch buffer, every OpenAL call made for a
// stream and the audio thread's stop flag; every operation but Play takes it once. Decoders are
// opened, readied (their first decoding tables built), decode for Play and are cleared outside
// it, where the audio thread does not wait for them: Play first stops the stream's source and
// takes the stream out of the audio thread's reach, then readies its decoder and decodes its
// first two chunks, and only then takes the lock again to queue them; Release frees a stream
// once it has let the lock go. With no output device the engine is silent: Open answers 0 and
// every other operation finds nothing to do.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/sound/TSoundEngine.h"

struct ALCdevice_struct;
struct ALCcontext_struct;
struct SDL_mutex;
struct TAlSoundFile;
struct TAlSoundStream;
class VorbisStream;
template <class T>
class TSharedFileCache;

// The OpenAL calls whose failures tests provoke (OpenAL Soft's null back end never fails
// them): opening a device by name (null for the default one) and making buffers; and the call
// whose data tests read: handing a buffer its samples (null: OpenAL's own).
struct TAlEngineCalls {
  ALCdevice_struct* (*openDevice)(const char* name);
  void (*genBuffers)(int count, unsigned int* buffers);
  void (*bufferData)(unsigned int buffer, int format, const void* data, int size, int rate);
};
// Null puts OpenAL's own calls back.
void SetAlEngineCalls(const TAlEngineCalls* calls);

class TAlSoundEngine : public TSoundEngine {
 public:
  // Opens the output: the device kDeviceName, else the default device. Without either the
  // engine stays silent, and nothing is logged.
  TAlSoundEngine();
  ~TAlSoundEngine() override;
  TAlSoundEngine(const TAlSoundEngine&) = delete;
  TAlSoundEngine& operator=(const TAlSoundEngine&) = delete;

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

  // False when there is no output and every sound is a no-op.
  bool IsSoundOn() const { return mContext != nullptr; }
  // The name of the opened output device; empty when silent.
  std::string GetDeviceName() const;

  // Inspection for tests and diagnostics (each takes the lock).
  // The stream's state (kStateOpened, ...), or -1 for a handle that is not open.
  int GetStreamState(uint32_t handle);
  // The stream's current source (0 while none) and OpenAL format.
  uint32_t GetStreamSource(uint32_t handle);
  int GetStreamFormat(uint32_t handle);
  // The number of buffers queued on the stream's source (0 without a source).
  int GetQueuedBuffers(uint32_t handle);
  size_t GetStreamCount();
  // Whether the calling thread holds the lock (tests: the main thread's decoder work is done
  // outside it, where the audio thread does not wait for it).
  static bool IsLockHeldByThisThread();

  static const char* const kDeviceName;
  // Bytes decoded per buffer: at 44.1 kHz about 0.28 s of stereo or 0.56 s of mono.
  static const int kChunkSize = 49152;
  enum { kStateOpened = 0, kStatePlaying = 1, kStateStopped = 2, kStatePaused = 3 };

 private:
  TAlSoundStream* FindStream(uint32_t handle);
  // The file at the path as every stream of it shares it; null when it cannot be read.
  std::shared_ptr<const TAlSoundFile> FindSoundFile(const std::string& path);
  // Decodes the stream's next chunk into the buffer (BufferData); false without data.
  bool FillBuffer(uint32_t buffer, TAlSoundStream& stream);
  // Gives the OpenAL buffer `bytes` decoded bytes; false when there are none.
  bool BufferData(uint32_t buffer, const TAlSoundStream& stream, const char* data, int bytes);
  // Stops the source and takes its processed buffers off its queue.
  void StopStream(uint32_t source);
  // Stops, empties and deletes the stream's source; the stream is stopped.
  void DropSource(TAlSoundStream& stream);
  // A stream that stops gives its decoder to the file when the file shares its decoders
  // (chained, or with large headers).
  void ShelveDecoder(TAlSoundStream& stream);
  // While Play holds the stream out of the audio thread's reach, outside the lock: readies the
  // stream's own decoder at its first play, or, for a stream of a file that shares its decoders
  // and holds none, answers one of the file's idle decoders (or a new one), rewound and ready.
  std::unique_ptr<VorbisStream> ReadyDecoder(TAlSoundStream& stream);
  void ReleaseStream(TAlSoundStream& stream);
  void RefillStream(TAlSoundStream& stream);

  ALCdevice_struct* mDevice = nullptr;    // ALCdevice
  ALCcontext_struct* mContext = nullptr;  // ALCcontext
  SDL_mutex* mMutex = nullptr;
  bool mStopRequested = false;
  std::map<uint32_t, std::unique_ptr<TAlSoundStream>> mStreams;
  std::unique_ptr<char[]> mScratch;
  // The two chunks Play decodes before it takes the lock (main thread only).
  std::unique_ptr<char[]> mFirstChunks;
  // The files of the open streams, one holder per file (main thread only).
  std::unique_ptr<TSharedFileCache<const TAlSoundFile>> mFiles;
};

// Logs "OpenAL error: %s" when OpenAL reports an error; true when there was one.
bool CheckAlError();
const char* AlErrorText(int error);

#include "app/sound/TAlSoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include <mutex>
#include <vector>

#include "app/SharedFiles.h"
#include "app/platform/TLog.h"
#include "app/sound/VorbisStream.h"

// One sound file as Open found it: its bytes and what its decoder told of them. Shared by every
// stream of the file.
struct TAlSoundFile {
  std::shared_ptr<const std::string> bytes;
  bool opens = false;    // the decoder opened on the bytes
  bool hasInfo = false;  // and found the stream information
  int channels = 0;
  long rate = 0;
  int links = 0;              // logical streams chained in the file
  long long headerBytes = 0;  // the bytes of its first logical stream's headers

  // Headers above this make a file's decoders dear. An encoder's headers come to a few KB (the
  // shipped sounds and music have 3.3 to 3.9 KB); only comments carried along, such as a
  // picture, make them larger. A decoder holds about twice its headers beyond its own 140 KB or
  // so, so forty names of a file with headers just under this hold about 5 MB more than forty
  // of an ordinary one, while a 4 MB comment would cost each name 8 MB.
  static const long long kLargeHeaderBytes = 64 * 1024;

  // A decoder keeps the headers of every link of the file, and the decoding tables of every link
  // it has played: for a chained file many times the file's size, for a file with large headers
  // (a comment of megabytes, say) twice its headers. The streams of such a file hold one
  // only while they play; a stream that stops or ends puts its decoder here, and the next play
  // of any name of the file rewinds one from here before it opens another. The file then holds
  // as many decoders as it has streams playing at once, not one per name.
  bool SharesDecoders() const { return links > 1 || headerBytes > kLargeHeaderBytes; }
  // Decoders of the file that no stream holds: for a file that shares them the idle ones, for
  // any other the one opened to read the file, until its first stream takes it. Only pointers
  // move under this lock (the audio thread moves one here when a stream ends); decoders are
  // opened, readied and cleared outside every lock.
  mutable std::mutex idleMutex;
  mutable std::vector<std::unique_ptr<VorbisStream>> idle;

  std::unique_ptr<VorbisStream> TakeIdle() const {
    std::lock_guard<std::mutex> lock(idleMutex);
    if (idle.empty()) return nullptr;
    std::unique_ptr<VorbisStream> decoder = std::move(idle.back());
    idle.pop_back();
    return decoder;
  }
};

// One open sound file.
struct TAlSoundStream {
  ALuint source = 0;  // 0 while no source is attached
  ALuint buffers[2] = {0, 0};
  std::shared_ptr<const TAlSoundFile> file;
  // The stream's decoder: made by Open and kept until the stream is released, stopped or not.
  // For a file that shares its decoders (TAlSoundFile::SharesDecoders) held only while the
  // stream has a source (playing or paused): given by Play, and taken away when the stream stops
  // (by the audio thread too, when it ends), under the engine's lock.
  std::unique_ptr<VorbisStream> decoder;
  bool loop = false;
  ALenum format = AL_FORMAT_STEREO16;
  ALsizei rate = 0;
  int state = TAlSoundEngine::kStateOpened;
  float gain = 1.0f;
  // Set while Play decodes the stream's first chunks outside the lock: the audio thread leaves
  // the stream alone (it neither refills nor ends it) until Play has queued them.
  bool beingStarted = false;
};

const char* const TAlSoundEngine::kDeviceName = "Generic Software";

namespace {

const TAlEngineCalls kOpenAlCalls = {alcOpenDevice, alGenBuffers, alBufferData};
const TAlEngineCalls* gAlCalls = &kOpenAlCalls;

// How deep the calling thread holds an engine's lock (the lock is recursive).
thread_local int tLockDepth = 0;

class Lock {
 public:
  explicit Lock(SDL_mutex* mutex) : mMutex(mutex) {
    if (!mMutex) return;
    SDL_LockMutex(mMutex);
    ++tLockDepth;
  }
  ~Lock() {
    if (!mMutex) return;
    --tLockDepth;
    SDL_UnlockMutex(mMutex);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  SDL_mutex* mMutex;
};

bool IsSource(ALuint source) { return source != 0 && alIsSource(source) == AL_TRUE; }

ALint GetSourceInt(ALuint source, ALenum what) {
  ALint value = 0;
  alGetSourcei(source, what, &value);
  CheckAlError();
  return value;
}

}  // namespace

const char* AlErrorText(int error) {
  switch (error) {
    case AL_INVALID_NAME:
      return "The specified source name is not valid";
    case AL_INVALID_ENUM:
      return "The specified parameter is not valid";
    case AL_INVALID_VALUE:
      return "The value given is out of range";
    case AL_INVALID_OPERATION:
      return "There is no current context";
    default:
      return "Unknown OpenAL error";
  }
}

void SetAlEngineCalls(const TAlEngineCalls* calls) { gAlCalls = calls ? calls : &kOpenAlCalls; }

bool CheckAlError() {
  ALenum error = alGetError();
  if (error == AL_NO_ERROR) return false;
  GetLog()->Print("OpenAL error: %s", AlErrorText(error));
  return true;
}

TAlSoundEngine::TAlSoundEngine()
    : mScratch(new char[kChunkSize]),
      mFirstChunks(new char[2 * kChunkSize]),
      mFiles(new TSharedFileCache<const TAlSoundFile>) {
  // The mutex exists even when the engine is silent: it also guards the stop flag, which the
  // audio thread reads whether or not there is anything to play.
  mMutex = SDL_CreateMutex();
  mDevice = gAlCalls->openDevice(kDeviceName);
  // The named device exists on few systems; the default one is what the player set up.
  if (!mDevice) mDevice = gAlCalls->openDevice(nullptr);
  if (mDevice) {
    mContext = alcCreateContext(mDevice, nullptr);
    if (mContext && alcMakeContextCurrent(mContext) != ALC_TRUE) {
      alcDestroyContext(mContext);
      mContext = nullptr;
    }
    if (!mContext) {
      alcCloseDevice(mDevice);
      mDevice = nullptr;
    }
  }
  // Without a device the game runs silent, and says nothing of it: a machine without sound is
  // an ordinary setting, not a fault worth a line in the log.
  if (!mContext) return;
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  CheckAlError();
}

TAlSoundEngine::~TAlSoundEngine() {
  Shutdown();
  if (mMutex) SDL_DestroyMutex(mMutex);
}

std::string TAlSoundEngine::GetDeviceName() const {
  if (!mDevice) return std::string();
  const ALCchar* name = alcGetString(mDevice, ALC_DEVICE_SPECIFIER);
  return name ? name : "";
}

TAlSoundStream* TAlSoundEngine::FindStream(uint32_t handle) {
  auto it = mStreams.find(handle);
  return it == mStreams.end() ? nullptr : it->second.get();
}

std::shared_ptr<const TAlSoundFile> TAlSoundEngine::FindSoundFile(const std::string& path) {
  const std::string key = DataFileKey(path);
  std::shared_ptr<const std::string> bytes = ReadSharedFile(path);
  if (!bytes) return nullptr;
  // What was learnt of the file is taken while it holds the bytes the file holds now: a file
  // rewritten within its clock tick keeps its key, and ReadSharedFile tells it apart.
  std::shared_ptr<const TAlSoundFile> held = mFiles->Find(key);
  if (held && held->bytes == bytes) return held;
  auto file = std::make_shared<TAlSoundFile>();
  file->bytes = std::move(bytes);
  // The decoder opened to learn what the file holds is kept for the first stream that needs one.
  std::unique_ptr<VorbisStream> decoder(new VorbisStream);
  file->opens = decoder->Open(file->bytes);
  file->hasInfo = file->opens && decoder->HasInfo();
  file->channels = decoder->GetChannels();
  file->rate = decoder->GetRate();
  file->links = decoder->GetLinks();
  file->headerBytes = decoder->GetHeaderBytes();
  if (file->hasInfo) file->idle.push_back(std::move(decoder));
  mFiles->Store(key, file);
  return file;
}

uint32_t TAlSoundEngine::Open(const std::string& path) {
  // The context is set once by the constructor, and the file is read and its headers parsed
  // before the lock is taken, so the audio thread is not held up by the disk. Every name of a
  // file held already shares it, and logs what opening it logs.
  if (!mContext) return 0;
  std::shared_ptr<const TAlSoundFile> file = FindSoundFile(path);
  if (!file) {
    GetLog()->Print("ERROR: Could not find file named \"%s\"", path.c_str());
    return 0;
  }
  if (!file->opens) {
    GetLog()->Print("Cannot open og file %s", path.c_str());
    return 0;
  }
  if (!file->hasInfo) {
    GetLog()->Print("ERROR: \"%s\" is not a valid Ogg Vorbis file.", path.c_str());
    return 0;
  }
  std::unique_ptr<TAlSoundStream> stream(new TAlSoundStream);
  stream->file = file;
  stream->format = file->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  stream->rate = static_cast<ALsizei>(file->rate);
  if (!file->SharesDecoders()) {
    // The bytes opened once already; they open again the same way.
    stream->decoder = file->TakeIdle();
    if (!stream->decoder) {
      stream->decoder.reset(new VorbisStream);
      if (!stream->decoder->Open(file->bytes)) stream->decoder.reset();
    }
  }

  Lock lock(mMutex);
  alGetError();
  gAlCalls->genBuffers(2, stream->buffers);
  bool failed = CheckAlError();
  uint32_t handle = stream->buffers[0];
  // A stream without both buffers, or one whose handle is taken, is never entered: it would
  // play half or overwrite another sound.
  if (failed || stream->buffers[0] == 0 || stream->buffers[1] == 0 || mStreams.count(handle)) {
    GetLog()->Print("Buffers Error");
    for (ALuint& buffer : stream->buffers) {
      if (buffer != 0 && alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
      buffer = 0;
    }
    alGetError();
    return 0;
  }
  mStreams[handle] = std::move(stream);
  return handle;
}

bool TAlSoundEngine::FillBuffer(uint32_t buffer, TAlSoundStream& stream) {
  int bytes = stream.decoder ? stream.decoder->Read(mScratch.get(), kChunkSize) : 0;
  return BufferData(buffer, stream, mScratch.get(), bytes);
}

bool TAlSoundEngine::BufferData(uint32_t buffer, const TAlSoundStream& stream, const char* data, int bytes) {
  if (bytes <= 0) return false;
  (gAlCalls->bufferData ? gAlCalls->bufferData : kOpenAlCalls.bufferData)(buffer, stream.format, data, bytes,
                                                                          stream.rate);
  CheckAlError();
  return true;
}

void TAlSoundEngine::StopStream(uint32_t source) {
  if (!IsSource(source)) return;
  alSourceStop(source);
  CheckAlError();
  ALint processed = GetSourceInt(source, AL_BUFFERS_PROCESSED);
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    CheckAlError();
  }
}

void TAlSoundEngine::DropSource(TAlSoundStream& stream) {
  if (IsSource(stream.source)) {
    StopStream(stream.source);
    alDeleteSources(1, &stream.source);
    CheckAlError();
  }
  stream.source = 0;
  stream.state = kStateStopped;
  ShelveDecoder(stream);
}

void TAlSoundEngine::ShelveDecoder(TAlSoundStream& stream) {
  const TAlSoundFile& file = *stream.file;
  if (!file.SharesDecoders()) return;
  std::lock_guard<std::mutex> lock(file.idleMutex);
  if (stream.decoder) file.idle.push_back(std::move(stream.decoder));
}

std::unique_ptr<VorbisStream> TAlSoundEngine::ReadyDecoder(TAlSoundStream& stream) {
  const TAlSoundFile& file = *stream.file;
  if (!file.SharesDecoders()) {
    // The stream's own decoder is readied at its first play, and stays ready.
    if (stream.decoder && !stream.decoder->IsPrepared()) stream.decoder->Prepare();
    return nullptr;
  }
  std::unique_ptr<VorbisStream> decoder;
  {
    std::lock_guard<std::mutex> lock(file.idleMutex);
    // A stream that holds one plays or is paused: Play rewinds it, as it would any stream's.
    if (stream.decoder) return nullptr;
    if (!file.idle.empty()) {
      decoder = std::move(file.idle.back());
      file.idle.pop_back();
    }
  }
  if (!decoder) {
    decoder.reset(new VorbisStream);
    if (!decoder->Open(file.bytes)) return nullptr;
  }
  if (!decoder->IsPrepared())
    decoder->Prepare();
  else
    decoder->Rewind();
  return decoder;
}

uint32_t TAlSoundEngine::Play(uint32_t handle, bool loop, float gain) {
  if (!mContext || handle == 0) return 0;
  // Only this thread enters streams in the table or takes them out, so the stream stays while
  // its decoder is made ready and its first chunks decoded here, outside the lock: opening a
  // decoder, building its tables and decoding (which builds the tables of each link it crosses
  // into) take long, and the audio thread needs the lock for every refill.
  TAlSoundStream* stream = FindStream(handle);
  if (!stream) return 0;
  {
    // A source that plays is stopped and emptied, and the stream taken out of the audio thread's
    // reach: it neither refills nor ends it (nor takes its decoder) until it is queued again.
    Lock lock(mMutex);
    if (IsSource(stream->source)) StopStream(stream->source);
    stream->beingStarted = true;
  }
  std::unique_ptr<VorbisStream> ready = ReadyDecoder(*stream);
  VorbisStream* decoder = ready ? ready.get() : stream->decoder.get();
  int decoded[2] = {0, 0};
  if (decoder) {
    decoder->Rewind();
    decoded[0] = decoder->Read(mFirstChunks.get(), kChunkSize);
    if (decoded[0] > 0) decoded[1] = decoder->Read(mFirstChunks.get() + kChunkSize, kChunkSize);
  }
  Lock lock(mMutex);
  stream->beingStarted = false;
  if (ready) stream->decoder = std::move(ready);
  if (!IsSource(stream->source)) {
    // OpenAL has sources up to a limit of its own. Refused one, the stream keeps source 0: each
    // call below fails on it and is logged, Play answers 0, and the next play asks again.
    ALuint source = 0;
    alGenSources(1, &source);
    CheckAlError();
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    CheckAlError();
    stream->source = source;
  }
  if (!BufferData(stream->buffers[0], *stream, mFirstChunks.get(), decoded[0])) {
    DropSource(*stream);
    return 0;
  }
  int queued = BufferData(stream->buffers[1], *stream, mFirstChunks.get() + kChunkSize, decoded[1]) ? 2 : 1;
  stream->loop = loop;
  stream->gain = gain;
  stream->state = kStatePlaying;
  alSourcef(stream->source, AL_GAIN, gain);
  CheckAlError();
  alSourceQueueBuffers(stream->source, queued, stream->buffers);
  CheckAlError();
  alSourcePlay(stream->source);
  CheckAlError();
  // A decoder a file shares is held only by a stream with a source.
  if (stream->source == 0) ShelveDecoder(*stream);
  return stream->source;
}

void TAlSoundEngine::Stop(uint32_t handle) {
  Lock lock(mMutex);
  if (!mContext) return;
  TAlSoundStream* stream = FindStream(handle);
  if (!stream || !IsSource(stream->source)) return;
  DropSource(*stream);
}

void TAlSoundEngine::Pause(uint32_t handle, bool pause) {
  Lock lock(mMutex);
  if (!mContext) return;
  TAlSoundStream* stream = FindStream(handle);
  if (!stream || !IsSource(stream->source)) return;
  // Only a playing stream pauses and only a paused one resumes: starting a source that plays
  // already would throw it back to the start of its queue.
  if (pause && stream->state == kStatePlaying) {
    alSourcePause(stream->source);
    stream->state = kStatePaused;
    CheckAlError();
  } else if (!pause && stream->state == kStatePaused) {
    // A source that ran dry before its refill stays stopped when paused, and starting it would
    // play its queue again from its first buffer. It plays on from the next refill pass instead,
    // which queues what comes next and starts it, as it does for any source that ran dry.
    if (GetSourceInt(stream->source, AL_SOURCE_STATE) != AL_STOPPED) {
      alSourcePlay(stream->source);
      CheckAlError();
    }
    stream->state = kStatePlaying;
  }
}

bool TAlSoundEngine::IsPlaying(uint32_t handle) {
  Lock lock(mMutex);
  TAlSoundStream* stream = mContext ? FindStream(handle) : nullptr;
  return stream && stream->source != 0 && stream->state == kStatePlaying;
}

bool TAlSoundEngine::IsPaused(uint32_t handle) {
  Lock lock(mMutex);
  TAlSoundStream* stream = mContext ? FindStream(handle) : nullptr;
  return stream && stream->source != 0 && stream->state == kStatePaused;
}

void TAlSoundEngine::SetGain(uint32_t handle, float gain) {
  Lock lock(mMutex);
  if (!mContext) return;
  TAlSoundStream* stream = FindStream(handle);
  if (!stream || !IsSource(stream->source)) return;
  stream->gain = gain;
  alSourcef(stream->source, AL_GAIN, gain);
  CheckAlError();
}

void TAlSoundEngine::ReleaseStream(TAlSoundStream& stream) {
  DropSource(stream);
  alDeleteBuffers(2, stream.buffers);
  CheckAlError();
  stream.buffers[0] = stream.buffers[1] = 0;
}

void TAlSoundEngine::Release(uint32_t handle) {
  // Freed once the lock is let go: its decoder, and the file's idle ones when it was the file's
  // last stream, may take long to clear.
  std::unique_ptr<TAlSoundStream> released;
  Lock lock(mMutex);
  if (!mContext) return;
  auto it = mStreams.find(handle);
  if (it == mStreams.end()) return;
  ReleaseStream(*it->second);
  released = std::move(it->second);
  mStreams.erase(it);
}

void TAlSoundEngine::RefillStream(TAlSoundStream& stream) {
  alSourcef(stream.source, AL_GAIN, stream.gain);
  CheckAlError();
  ALint processed = GetSourceInt(stream.source, AL_BUFFERS_PROCESSED);
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(stream.source, 1, &buffer);
    if (CheckAlError() || buffer == 0) continue;
    bool filled = FillBuffer(buffer, stream);
    // At the end of the data a looping stream starts again from its beginning; a stream that
    // yields nothing even then has nothing to loop.
    if (!filled && stream.loop && stream.decoder && stream.decoder->Rewind())
      filled = FillBuffer(buffer, stream);
    if (filled) {
      alSourceQueueBuffers(stream.source, 1, &buffer);
      CheckAlError();
      continue;
    }
    // The data has ended: what is still queued plays out. That includes a buffer refilled
    // earlier in this pass for a source that had run dry; step 4 below starts it again.
    if (GetSourceInt(stream.source, AL_SOURCE_STATE) == AL_PLAYING ||
        GetSourceInt(stream.source, AL_BUFFERS_QUEUED) > 0)
      continue;
    DropSource(stream);
    return;
  }
  if (stream.state == kStatePlaying && GetSourceInt(stream.source, AL_SOURCE_STATE) != AL_PLAYING) {
    // It ran dry before this pass came round.
    alSourcePlay(stream.source);
    CheckAlError();
  }
}

bool TAlSoundEngine::UpdateStreams() {
  Lock lock(mMutex);
  if (mContext) {
    for (auto& entry : mStreams) {
      TAlSoundStream& stream = *entry.second;
      if (!IsSource(stream.source) || stream.state == kStatePaused || stream.beingStarted) continue;
      RefillStream(stream);
    }
  }
  return !mStopRequested;
}

void TAlSoundEngine::RequestStop() {
  Lock lock(mMutex);
  mStopRequested = true;
}

void TAlSoundEngine::Shutdown() {
  ALCcontext* context = nullptr;
  ALCdevice* device = nullptr;
  std::map<uint32_t, std::unique_ptr<TAlSoundStream>> released;  // freed after the lock, as in Release
  {
    // The audio thread has ended by now; the lock costs nothing and keeps the rule simple.
    Lock lock(mMutex);
    if (mContext) {
      for (auto& entry : mStreams) ReleaseStream(*entry.second);
    }
    released.swap(mStreams);
    context = mContext;
    device = mDevice;
    mContext = nullptr;
    mDevice = nullptr;
  }
  if (context && alcMakeContextCurrent(nullptr) == ALC_TRUE) alcDestroyContext(context);
  if (device) alcCloseDevice(device);
}

int TAlSoundEngine::GetStreamState(uint32_t handle) {
  Lock lock(mMutex);
  TAlSoundStream* stream = FindStream(handle);
  return stream ? stream->state : -1;
}

uint32_t TAlSoundEngine::GetStreamSource(uint32_t handle) {
  Lock lock(mMutex);
  TAlSoundStream* stream = FindStream(handle);
  return stream ? stream->source : 0;
}

int TAlSoundEngine::GetStreamFormat(uint32_t handle) {
  Lock lock(mMutex);
  TAlSoundStream* stream = FindStream(handle);
  return stream ? stream->format : 0;
}

int TAlSoundEngine::GetQueuedBuffers(uint32_t handle) {
  Lock lock(mMutex);
  TAlSoundStream* stream = FindStream(handle);
  if (!stream || !IsSource(stream->source)) return 0;
  return GetSourceInt(stream->source, AL_BUFFERS_QUEUED);
}

size_t TAlSoundEngine::GetStreamCount() {
  Lock lock(mMutex);
  return mStreams.size();
}

bool TAlSoundEngine::IsLockHeldByThisThread() { return tLockDepth > 0; }

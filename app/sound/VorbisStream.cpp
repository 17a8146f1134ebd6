/*
 * Decodes Ogg Vorbis audio held in memory into 16-bit signed little-endian samples. Impl keeps the
 * shared bytes and a read position and gives vorbisfile its read, seek and tell callbacks over
 * them. Open must succeed before Prepare, Rewind or Read do anything; Prepare decodes a few
 * samples and rewinds so later reads start from the beginning. Each Open, Prepare, Read and clear
 * reports its kind of work to an observer that may be installed.
 */
#include "app/sound/VorbisStream.h"

#include <atomic>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "app/platform/TLog.h"

struct VorbisStream::Impl {
  std::shared_ptr<const std::string> bytes;
  size_t position = 0;
  OggVorbis_File file;
  bool open = false;
  bool prepared = false;
  vorbis_info* info = nullptr;

  // Hands out whole items only and returns their count: size 4, count 10 with 9 bytes left gives 2
  // items and copies 8 bytes; at the end it returns 0.
  static size_t ReadBytes(void* ptr, size_t size, size_t count, void* source) {
    Impl* self = static_cast<Impl*>(source);
    if (size == 0 || count == 0) return 0;
    size_t left = self->bytes->size() - self->position;
    size_t items = count;
    if (items > left / size) items = left / size;
    std::memcpy(ptr, self->bytes->data() + self->position, items * size);
    self->position += items * size;
    return items;
  }

  static int SeekBytes(void* source, ogg_int64_t offset, int whence) {
    Impl* self = static_cast<Impl*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
      base = static_cast<ogg_int64_t>(self->position);
    else if (whence == SEEK_END)
      base = static_cast<ogg_int64_t>(self->bytes->size());
    else if (whence != SEEK_SET)
      return -1;
    ogg_int64_t target = base + offset;
    // The target may equal the size, which puts the position at the end of the data; anything
    // before 0 or past the end fails with -1.
    if (target < 0 || target > static_cast<ogg_int64_t>(self->bytes->size())) return -1;
    self->position = static_cast<size_t>(target);
    return 0;
  }

  static long TellBytes(void* source) { return static_cast<long>(static_cast<Impl*>(source)->position); }
};

namespace {
// Atomic load and store, so the observer can be set and read from different threads; it runs in
// the thread that does the work.
std::atomic<void (*)(DecoderWork)> gObserver{nullptr};

void Observe(DecoderWork work) {
  if (void (*observer)(DecoderWork) = gObserver.load()) observer(work);
}
}  // namespace

void SetDecoderWorkObserver(void (*observer)(DecoderWork work)) { gObserver.store(observer); }

VorbisStream::VorbisStream() : mImpl(new Impl) {}

VorbisStream::~VorbisStream() {
  if (!mImpl->open) return;
  Observe(DecoderWork::kClear);
  ov_clear(&mImpl->file);
}

bool VorbisStream::Open(std::string bytes) {
  return Open(std::make_shared<const std::string>(std::move(bytes)));
}

bool VorbisStream::Open(std::shared_ptr<const std::string> bytes) {
  if (mImpl->open) {
    Observe(DecoderWork::kClear);
    ov_clear(&mImpl->file);
    mImpl->open = false;
    mImpl->info = nullptr;
  }
  mImpl->prepared = false;
  // A null pointer becomes an empty string so the callbacks always have data to read; that empty
  // data does not open.
  mImpl->bytes = bytes ? std::move(bytes) : std::make_shared<const std::string>();
  mImpl->position = 0;
  Observe(DecoderWork::kOpen);
  // There is no close callback, so the decoder never frees the bytes; the shared pointer keeps
  // them.
  ov_callbacks callbacks = {&Impl::ReadBytes, &Impl::SeekBytes, nullptr, &Impl::TellBytes};
  if (ov_open_callbacks(mImpl.get(), &mImpl->file, nullptr, 0, callbacks) < 0) {
    // On failure the stream stays closed and lets go of the bytes.
    mImpl->bytes.reset();
    return false;
  }
  mImpl->open = true;
  mImpl->info = ov_info(&mImpl->file, -1);
  // A stream the decoder cannot describe cannot be played either.
  if (mImpl->info && (mImpl->info->channels < 1 || mImpl->info->rate < 1)) mImpl->info = nullptr;
  return true;
}

bool VorbisStream::HasInfo() const { return mImpl->info != nullptr; }

int VorbisStream::GetChannels() const { return mImpl->info ? mImpl->info->channels : 0; }

long VorbisStream::GetRate() const { return mImpl->info ? mImpl->info->rate : 0; }

int VorbisStream::GetLinks() const { return mImpl->open ? static_cast<int>(ov_streams(&mImpl->file)) : 0; }

long long VorbisStream::GetHeaderBytes() const {
  // The decoder notes where each logical stream begins and where its audio begins.
  const OggVorbis_File& file = mImpl->file;
  if (!mImpl->open || file.links < 1 || !file.offsets || !file.dataoffsets) return 0;
  // The bytes between the start of the first logical stream and the start of its audio, for
  // example 0 and 4000 give 4000.
  return static_cast<long long>(file.dataoffsets[0] - file.offsets[0]);
}

bool VorbisStream::Rewind() { return mImpl->open && ov_raw_seek(&mImpl->file, 0) == 0; }

bool VorbisStream::Prepare() {
  // Set even when no stream is open, so IsPrepared answers true after a Prepare that returned
  // false.
  mImpl->prepared = true;
  if (!mImpl->open) return false;
  Observe(DecoderWork::kPrepare);
  // The decoder builds its tables when it decodes the first audio packet; a few samples are
  // enough. A fault in the data is left for the Read that plays it, which logs it.
  char samples[64];
  int section = 0;
  if (Rewind())
    ov_read(&mImpl->file, samples, sizeof samples, 0 /* little-endian */, 2 /* 16-bit */, 1 /* signed */,
            &section);
  // The answer depends only on this second rewind, so a fault in the first packet still leaves the
  // stream at its start.
  return Rewind();
}

bool VorbisStream::IsPrepared() const { return mImpl->prepared; }

int VorbisStream::Read(char* buffer, int size) {
  if (!mImpl->open || size <= 0) return 0;
  Observe(DecoderWork::kDecode);
  int filled = 0;
  int holes = 0;
  while (filled < size) {
    int section = 0;
    // ov_read may return fewer bytes than asked, so the loop goes on until the buffer is full or
    // the data ends.
    long got = ov_read(&mImpl->file, buffer + filled, size - filled, 0 /* little-endian */, 2 /* 16-bit */,
                       1 /* signed */, &section);
    if (got > 0) {
      filled += static_cast<int>(got);
      holes = 0;
      continue;
    }
    if (got == 0) break;  // end of the data
    GetLog()->Print("Error streaming audio");
    // Gaps in the data are stepped over up to kMaxHolesInARow in a row, the count starting over
    // after any good read; any other error ends the read with what was already filled.
    if (got != OV_HOLE || ++holes >= kMaxHolesInARow) break;
  }
  return filled;
}

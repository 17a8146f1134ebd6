// VorbisStream: one Ogg Vorbis file decoded to 16-bit signed little-endian PCM. This is the
// only file that depends on the Vorbis decoding library.
//
// The file's bytes are read once through the file layer and decoded from memory, so a sound
// keeps no file open while it waits to be played (every sound of "sounds.xml" stays open for
// the whole run) and its name goes through the same checks as every other data file. The bytes
// are only read: decoders of one file share one copy, each with its own place in it.
//
// The dear steps are opening (the headers of every logical stream of the file are parsed and
// kept) and the first decoding of a logical stream (its decoding tables are built, and kept while
// the decoder lives); rewinding a decoder that has decoded is cheap. Clearing one frees all that.
#pragma once

#include <memory>
#include <string>

// The dear steps of a decoder, as a test may watch them: opening it, readying it, clearing it,
// and each Read that decodes.
enum class DecoderWork { kOpen, kPrepare, kClear, kDecode };
// Called on the thread that does the step, before it (null: nobody watches).
void SetDecoderWorkObserver(void (*observer)(DecoderWork work));

class VorbisStream {
 public:
  VorbisStream();
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  // Takes the file's bytes and opens the decoder on them; false when they are not Ogg Vorbis.
  bool Open(std::string bytes);
  // The same on bytes shared with other decoders (null reads as no bytes).
  bool Open(std::shared_ptr<const std::string> bytes);
  // Whether the decoder found the stream information of the current logical stream, and
  // its channel count and sample rate.
  bool HasInfo() const;
  int GetChannels() const;
  long GetRate() const;
  // The number of logical streams the file chains one after another (1 for most files; 0 when
  // not open). The decoder keeps the headers of every one of them.
  int GetLinks() const;
  // The bytes of the first logical stream's headers (its pages before the first audio page; 0
  // when not open): the decoder keeps them, unpacked, from opening to clearing. An encoder's
  // come to a few KB; comments (a picture, say) can make them any size.
  long long GetHeaderBytes() const;

  // Back to the first byte of the stream.
  bool Rewind();
  // Builds what decoding the first logical stream needs (its decoding tables) by decoding its
  // first samples, then rewinds: the first Read after it costs what any later one does.
  bool Prepare();
  // Whether Prepare was called (successful or not).
  bool IsPrepared() const;

  // Decodes into buffer until it is full or the data ends; returns the number of bytes
  // written. A hole in the data is skipped, but only a few times in a row, and any other
  // decoder error ends the chunk: a damaged file can never keep the caller decoding the same
  // spot for ever. Every error is logged as "Error streaming audio".
  int Read(char* buffer, int size);

  // Holes in a row after which a chunk is given up.
  static const int kMaxHolesInARow = 8;

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

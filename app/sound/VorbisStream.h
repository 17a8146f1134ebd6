// VorbisStream: one Ogg Vorbis file decoded to 16-bit signed little-endian PCM. This is the
// only file that depends on the Vorbis decoding library.
//
// The file's bytes are read once through the file layer and decoded from memory, so a sound
// keeps no file open while it waits to be played (every sound of "sounds.xml" stays open for
// the whole run) and its name goes through the same checks as every other data file. The bytes
// are only read: decoders of one file share one copy, each with its own place in it.
#pragma once

#include <memory>
#include <string>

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

  // Back to the first byte of the stream.
  bool Rewind();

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

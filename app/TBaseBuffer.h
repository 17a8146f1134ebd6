// TBaseBuffer: a growable byte buffer written and read front to back; wider values are
// little-endian. TBufferBin adds saving to and loading from a file, optionally behind a
// 4-byte CRC-32 of the data. Every saved file of the program is one TBufferBin:
//
//   [CRC-32 of the data, little-endian; only "with check value"] [the data bytes]
//
// Value encodings: bool = 1 byte; int32 = 4 bytes; float = int32 thousandths of the value
// (FloatToThousandths);
// string = 16-bit length + bytes; byte vector = 32-bit length + bytes; nested buffer = its
// data as a byte vector followed by its CRC-32 (skipped on reading).
//
// Positions are kept in bits, as the format defines them, but every operation moves whole
// bytes. The bit counters are 64-bit: a buffer as large as memory allows keeps its size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// CRC-32, polynomial 0x04C11DB7, most significant bit first, no reflection, no final XOR.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t size);

// The thousandths a float is saved as: value x 1000 computed in single precision, truncated
// toward zero. The one exception is a float that ReadFloat gives for some v thousandths while
// the truncation does not load back as that float: it saves as v (the v nearest value x 1000),
// so saving what was loaded never moves it. NaN gives 0; values beyond the int32 range
// saturate. Every writer of thousandths goes through this.
int32_t FloatToThousandths(float value);

// While one of these lives, WriteFloat and ReadFloat carry a float's own bits instead of its
// thousandths (the same four bytes, so every layout and length stays as it is). Only for
// in-memory copies that must put a state back exactly as it was, such as the copy a room
// keeps while it tries a saved state; never for anything written to a file.
class TExactFloatsScope {
 public:
  TExactFloatsScope();
  ~TExactFloatsScope();
  TExactFloatsScope(const TExactFloatsScope&) = delete;
  TExactFloatsScope& operator=(const TExactFloatsScope&) = delete;
};

class TBaseBuffer {
 public:
  // The most bytes a saved text holds: its length field is 16 bits, read back signed.
  static constexpr size_t kMaxStringBytes = 32767;
  // The most data bytes a saved file holds after its check value: the file layer sizes a file
  // in an int. A buffer holding more is not saved (and no file holds more to load).
  static constexpr size_t kMaxDataBytes = 2147483647 - 4;

  TBaseBuffer() = default;
  virtual ~TBaseBuffer() = default;

  virtual bool SaveToFile(const std::string& path, bool withCheck, uint32_t start);
  virtual bool LoadFromFile(const std::string& path, bool withCheck, uint32_t start);
  // Savers and loaders name their sections; the keys are not written.
  virtual void BeginWriteSection(const char* key) { (void)key; }
  virtual void BeginReadSection(const char* key) { (void)key; }
  virtual void EmptyHook() {}
  virtual void Clear();
  virtual void WriteByte(uint8_t value);
  virtual void WriteBuffer(const TBaseBuffer& other);
  virtual uint8_t ReadByte();
  virtual void ReadBuffer(TBaseBuffer& other);
  virtual uint32_t Crc32(uint32_t start) const;

  void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
  void WriteUInt16(uint16_t value);
  void WriteInt32(int32_t value);
  // Stored as the int32 FloatToThousandths(value).
  void WriteFloat(float value);
  // At most kMaxStringBytes are stored.
  void WriteString(const std::string& text);
  void WriteBytes(const std::vector<uint8_t>& bytes);

  bool ReadBool() { return ReadByte() != 0; }
  uint16_t ReadUInt16();
  int32_t ReadInt32();
  float ReadFloat();
  std::string ReadString();
  // A length that runs past the end reads nothing (and leaves the vector empty).
  void ReadBytes(std::vector<uint8_t>& bytes);

  // Bytes left to read.
  size_t Remaining() const;
  // Whether the buffer can be saved as a file: its size is at most kMaxDataBytes.
  bool FitsFile() const;
  // Whether a read ran past the end since the last Clear (the read gave zeros).
  bool ReadPastEnd() const { return mReadPastEnd; }

  const std::vector<uint8_t>& Data() const { return mData; }
  int64_t SizeInBits() const { return mSizeBits; }
  int64_t ReadPosBits() const { return mReadBits; }
  int64_t WritePosBits() const { return mWriteBits; }

 protected:
  std::vector<uint8_t> mData;
  int64_t mSizeBits = 0;
  int64_t mReadBits = 0;
  int64_t mWriteBits = 0;
  bool mReadPastEnd = false;
};

class TBufferBin : public TBaseBuffer {
 public:
  // Saves through one atomic writer (SaveFile, app/TFile.h): a failed save returns false, is
  // logged and leaves the old file whole; so is a buffer that does not fit a file (FitsFile),
  // which could not load back. A link in the file's place is written through only to a file of
  // this kind: here, one whose check value holds.
  bool SaveToFile(const std::string& path, bool withCheck, uint32_t start) override;
  // The same, for a format whose kind its caller reads (the list of players, a profile, a
  // picture's progress): `isOfKind` says whether the bytes a link leads to are a whole such file.
  bool SaveToFile(const std::string& path, bool withCheck, uint32_t start,
                  const std::function<bool(const std::vector<uint8_t>&)>& isOfKind);
  // A missing, short or damaged file loads as an empty buffer and returns false.
  bool LoadFromFile(const std::string& path, bool withCheck, uint32_t start) override;
  // The bytes such a file holds, and the buffer read back from them (false, and an empty
  // buffer, when they are short, too large or fail the check value): for files placed by their
  // caller, such as a tool writing where its user asks.
  std::vector<uint8_t> FileBytes(bool withCheck, uint32_t start) const;
  bool FromFileBytes(const std::vector<uint8_t>& bytes, bool withCheck, uint32_t start);
};

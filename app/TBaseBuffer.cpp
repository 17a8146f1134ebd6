#include "app/TBaseBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/TFile.h"
#include "app/platform/TLog.h"

namespace {

const uint32_t* CrcTable() {
  static uint32_t table[256];
  static bool built = false;
  if (!built) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t entry = i << 24;
      for (int bit = 0; bit < 8; ++bit)
        entry = (entry & 0x80000000u) ? (entry << 1) ^ 0x04C11DB7u : entry << 1;
      table[i] = entry;
    }
    built = true;
  }
  return table;
}

// How many TExactFloatsScope are alive (the buffers are used on the main thread only).
int gExactFloats = 0;

int64_t BitsOf(size_t bytes) { return static_cast<int64_t>(bytes) * 8; }

// What ReadFloat gives for v thousandths.
float ThousandthsReadBack(int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); }

bool FitsInt32(double value) { return value >= -2147483648.0 && value <= 2147483647.0; }

}  // namespace

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t size) {
  const uint32_t* table = CrcTable();
  for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFFu];
  return crc;
}

bool TBaseBuffer::SaveToFile(const std::string&, bool, uint32_t) { return false; }
bool TBaseBuffer::LoadFromFile(const std::string&, bool, uint32_t) { return false; }

int32_t FloatToThousandths(float value) {
  if (std::isnan(value)) return 0;
  const float truncated = std::trunc(value * 1000.0f);
  // Converting a float past the int32 range is undefined: those ends hold.
  if (truncated >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (truncated <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  const int32_t saved = static_cast<int32_t>(truncated);
  if (ThousandthsReadBack(saved) == value) return saved;
  // A value loaded from v thousandths may lie a hair off v / 1000 and truncate to v - 1 (or, where
  // one float stands for several thousandths, to one that loads as another float): every save
  // would move it again. Such a float saves as a v it loads from. The thousandths that load as one
  // float are a run of whole numbers around value x 1000 (exact in double): if any does, the
  // whole number just below or just above it does, and the nearer of those is the nearest.
  const double exact = static_cast<double>(value) * 1000.0;
  const double below = std::floor(exact);
  const double above = std::ceil(exact);
  const bool belowLoads = FitsInt32(below) && ThousandthsReadBack(static_cast<int32_t>(below)) == value;
  const bool aboveLoads = FitsInt32(above) && ThousandthsReadBack(static_cast<int32_t>(above)) == value;
  if (belowLoads && aboveLoads) {
    // Halfway between them, the one toward zero, as truncation would.
    const double belowGap = exact - below;
    const double aboveGap = above - exact;
    const bool takeAbove = aboveGap < belowGap || (aboveGap == belowGap && value < 0.0f);
    return static_cast<int32_t>(takeAbove ? above : below);
  }
  if (belowLoads) return static_cast<int32_t>(below);
  if (aboveLoads) return static_cast<int32_t>(above);
  return saved;
}

TExactFloatsScope::TExactFloatsScope() { ++gExactFloats; }
TExactFloatsScope::~TExactFloatsScope() { --gExactFloats; }

void TBaseBuffer::Clear() {
  mData.clear();
  mSizeBits = 0;
  mReadBits = 0;
  mWriteBits = 0;
  mReadPastEnd = false;
}

void TBaseBuffer::WriteByte(uint8_t value) {
  size_t index = static_cast<size_t>(mWriteBits / 8);
  if (index < mData.size())
    mData[index] = value;
  else
    mData.push_back(value);
  mWriteBits += 8;
  if (mWriteBits > mSizeBits) mSizeBits = mWriteBits;
}

uint8_t TBaseBuffer::ReadByte() {
  size_t index = static_cast<size_t>(mReadBits / 8);
  if (index >= mData.size()) {
    mReadPastEnd = true;
    return 0;
  }
  mReadBits += 8;
  return mData[index];
}

size_t TBaseBuffer::Remaining() const {
  size_t index = static_cast<size_t>(mReadBits / 8);
  return index < mData.size() ? mData.size() - index : 0;
}

void TBaseBuffer::WriteUInt16(uint16_t value) {
  WriteByte(static_cast<uint8_t>(value & 0xFF));
  WriteByte(static_cast<uint8_t>(value >> 8));
}

void TBaseBuffer::WriteInt32(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(v >> (8 * i)));
}

void TBaseBuffer::WriteFloat(float value) {
  if (gExactFloats > 0) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteInt32(static_cast<int32_t>(bits));
    return;
  }
  WriteInt32(FloatToThousandths(value));
}

void TBaseBuffer::WriteString(const std::string& text) {
  size_t length = text.size();
  if (length > kMaxStringBytes) {
    GetLog()->Print("string of %d bytes cut to %d in a save", static_cast<int>(length),
                    static_cast<int>(kMaxStringBytes));
    length = kMaxStringBytes;
  }
  WriteUInt16(static_cast<uint16_t>(length));
  for (size_t i = 0; i < length; ++i) WriteByte(static_cast<uint8_t>(text[i]));
}

void TBaseBuffer::WriteBytes(const std::vector<uint8_t>& bytes) {
  WriteInt32(static_cast<int32_t>(bytes.size()));
  // What WriteByte does for each byte, in one copy: nested blocks (a room's pockets inside
  // pockets) copy their inner blocks once per level.
  const size_t index = static_cast<size_t>(mWriteBits / 8);
  const size_t over = index < mData.size() ? std::min(bytes.size(), mData.size() - index) : 0;
  std::copy(bytes.begin(), bytes.begin() + static_cast<long>(over), mData.begin() + static_cast<long>(index));
  mData.insert(mData.end(), bytes.begin() + static_cast<long>(over), bytes.end());
  mWriteBits += BitsOf(bytes.size());
  if (mWriteBits > mSizeBits) mSizeBits = mWriteBits;
}

void TBaseBuffer::WriteBuffer(const TBaseBuffer& other) {
  WriteBytes(other.mData);
  WriteInt32(static_cast<int32_t>(other.Crc32(0)));
}

uint16_t TBaseBuffer::ReadUInt16() {
  uint16_t low = ReadByte();
  uint16_t high = ReadByte();
  return static_cast<uint16_t>(low | (high << 8));
}

int32_t TBaseBuffer::ReadInt32() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(ReadByte()) << (8 * i);
  return static_cast<int32_t>(v);
}

float TBaseBuffer::ReadFloat() {
  const int32_t stored = ReadInt32();
  if (gExactFloats > 0) {
    const uint32_t bits = static_cast<uint32_t>(stored);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  return ThousandthsReadBack(stored);
}

std::string TBaseBuffer::ReadString() {
  int16_t length = static_cast<int16_t>(ReadUInt16());
  std::string text;
  if (length <= 0) return text;
  text.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(ReadByte()));
  return text;
}

void TBaseBuffer::ReadBytes(std::vector<uint8_t>& bytes) {
  bytes.clear();
  int32_t length = ReadInt32();
  // A damaged length must not size an allocation: it can claim at most what is left.
  if (length <= 0 || static_cast<size_t>(length) > Remaining()) {
    if (length != 0) mReadPastEnd = true;
    return;
  }
  size_t start = static_cast<size_t>(mReadBits / 8);
  bytes.assign(mData.begin() + static_cast<long>(start), mData.begin() + static_cast<long>(start + length));
  mReadBits += BitsOf(static_cast<size_t>(length));
}

void TBaseBuffer::ReadBuffer(TBaseBuffer& other) {
  ReadBytes(other.mData);
  ReadInt32();  // the nested check value is not compared
}

// Over every data byte: a nested buffer read back holds data beyond its (unchanged) size, and
// writing it on again must carry the check value of the bytes it writes.
uint32_t TBaseBuffer::Crc32(uint32_t start) const {
  if (mData.empty()) return 0;
  return Crc32Update(start, mData.data(), mData.size());
}

bool TBaseBuffer::FitsFile() const {
  return static_cast<uint64_t>((mSizeBits + 7) / 8) <= kMaxDataBytes;
}

std::vector<uint8_t> TBufferBin::FileBytes(bool withCheck, uint32_t start) const {
  size_t dataSize = static_cast<size_t>((mSizeBits + 7) / 8);
  if (dataSize > mData.size()) dataSize = mData.size();
  std::vector<uint8_t> bytes;
  bytes.reserve(dataSize + 4);
  if (withCheck) {
    uint32_t crc = Crc32(start);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  }
  bytes.insert(bytes.end(), mData.begin(), mData.begin() + static_cast<long>(dataSize));
  return bytes;
}

bool TBufferBin::FromFileBytes(const std::vector<uint8_t>& bytes, bool withCheck, uint32_t start) {
  Clear();
  if (withCheck && bytes.size() < 4) return false;
  const size_t head = withCheck ? 4 : 0;
  if (bytes.size() - head > kMaxDataBytes) return false;
  uint32_t stored = 0;
  for (size_t i = 0; i < head; ++i) stored |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  mData.assign(bytes.begin() + static_cast<long>(head), bytes.end());
  mSizeBits = mWriteBits = BitsOf(mData.size());
  if (withCheck && stored != Crc32(start)) {
    Clear();
    return false;
  }
  return true;
}

bool TBufferBin::SaveToFile(const std::string& path, bool withCheck, uint32_t start) {
  // A file of this kind is one whose check value holds; without one, only the caller could tell.
  return SaveToFile(path, withCheck, start, [withCheck, start](const std::vector<uint8_t>& bytes) {
    TBufferBin read;
    return withCheck && read.FromFileBytes(bytes, true, start);
  });
}

bool TBufferBin::SaveToFile(const std::string& path, bool withCheck, uint32_t start,
                            const std::function<bool(const std::vector<uint8_t>&)>& isOfKind) {
  if (!FitsFile()) {
    // Cut short, the file could not load back: the old one stays.
    GetLog()->Print("save failed %s: data too large", path.c_str());
    return false;
  }
  return SaveFile(path, FileBytes(withCheck, start), isOfKind);
}

bool TBufferBin::LoadFromFile(const std::string& path, bool withCheck, uint32_t start) {
  Clear();
  TFile file;
  if (!file.Open(path, 0)) return false;
  int size = file.GetSize();
  if (size < 0 || (withCheck && size < 4)) return false;
  if (static_cast<size_t>(size) - (withCheck ? 4 : 0) > kMaxDataBytes) {
    GetLog()->Print("load failed %s: file too large", path.c_str());
    return false;
  }
  uint32_t stored = 0;
  if (withCheck) {
    uint8_t head[4];
    if (file.Read(head, 4) != 1) return false;
    stored = static_cast<uint32_t>(head[0]) | (static_cast<uint32_t>(head[1]) << 8) |
             (static_cast<uint32_t>(head[2]) << 16) | (static_cast<uint32_t>(head[3]) << 24);
    size -= 4;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && file.Read(bytes.data(), size) != 1) {
    GetLog()->Print("load failed %s: file shorter than it said", path.c_str());
    return false;
  }
  file.Close();
  mData = std::move(bytes);
  mSizeBits = mWriteBits = BitsOf(mData.size());
  if (withCheck && stored != Crc32(start)) {
    GetLog()->Print("load failed %s: check value does not match", path.c_str());
    Clear();
    return false;
  }
  return true;
}

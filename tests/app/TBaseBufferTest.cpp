#include "app/TBaseBuffer.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/platform/TLog.h"
#include "support/MemoryLimit.h"
#include "support/TestFolders.h"

namespace {

std::string Bytes(const TBaseBuffer& buffer) {
  return std::string(buffer.Data().begin(), buffer.Data().end());
}

uint32_t CrcOf(const std::string& text) {
  return Crc32Update(0, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(Crc32, KnownCheckValues) {
  EXPECT_EQ(CrcOf("123456789"), 0x89A1897Fu);
  EXPECT_EQ(CrcOf("abc"), 0x2C17398Cu);
  EXPECT_EQ(CrcOf(std::string("\x01", 1)), 0x04C11DB7u);
  TBaseBuffer empty;
  EXPECT_EQ(empty.Crc32(0), 0u);
  EXPECT_EQ(empty.Crc32(0x12345678u), 0u);
}

TEST(TBaseBuffer, ValueEncodingsAreLittleEndian) {
  TBaseBuffer buffer;
  buffer.WriteInt32(1000);
  buffer.WriteString("ab");
  buffer.WriteString("");
  buffer.WriteBool(true);
  buffer.WriteFloat(0.0015f);
  buffer.WriteFloat(-0.0015f);
  EXPECT_EQ(Bytes(buffer), std::string("\xE8\x03\x00\x00\x02\x00"
                                       "ab"
                                       "\x00\x00\x01"
                                       "\x01\x00\x00\x00\xFF\xFF\xFF\xFF",
                                       19));
  EXPECT_EQ(buffer.ReadInt32(), 1000);
  EXPECT_EQ(buffer.ReadString(), "ab");
  EXPECT_EQ(buffer.ReadString(), "");
  EXPECT_TRUE(buffer.ReadBool());
  EXPECT_FLOAT_EQ(buffer.ReadFloat(), 0.001f);
  EXPECT_FLOAT_EQ(buffer.ReadFloat(), -0.001f);
  EXPECT_FALSE(buffer.ReadPastEnd());
  // Past the end: zeros, and the position stays.
  EXPECT_EQ(buffer.ReadByte(), 0);
  EXPECT_TRUE(buffer.ReadPastEnd());
  EXPECT_EQ(buffer.ReadPosBits(), 19 * 8);
}

TEST(TBaseBuffer, NestedBufferCarriesItsCrcWhichReadingSkips) {
  TBaseBuffer inner;
  inner.WriteByte(0xAA);
  inner.WriteByte(0xBB);
  TBaseBuffer outer;
  outer.WriteBuffer(inner);
  outer.WriteByte(0x42);
  EXPECT_EQ(Bytes(outer), std::string("\x02\x00\x00\x00\xAA\xBB\xFC\x75\xE0\x1E\x42", 11));

  TBaseBuffer back;
  outer.ReadBuffer(back);
  EXPECT_EQ(Bytes(back), "\xAA\xBB");
  EXPECT_EQ(back.ReadByte(), 0xAA);
  EXPECT_EQ(outer.ReadByte(), 0x42);
  // The buffer read back checks as its bytes, and writing it on gives the same record.
  EXPECT_EQ(back.Crc32(0), 0x1EE075FCu);
  TBaseBuffer again;
  again.WriteBuffer(back);
  EXPECT_EQ(Bytes(again), std::string("\x02\x00\x00\x00\xAA\xBB\xFC\x75\xE0\x1E", 10));
}

TEST(TBaseBuffer, OverlongStringIsCutToWhatTheLengthFieldHolds) {
  TBaseBuffer buffer;
  buffer.WriteString(std::string(40000, 'x'));
  buffer.WriteInt32(7);
  EXPECT_EQ(buffer.ReadString().size(), 32767u);
  EXPECT_EQ(buffer.ReadInt32(), 7);  // the rest of the stream is still in step
}

TEST(TBaseBuffer, CorruptLengthsNeverSizeAnAllocation) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"vector length far past the end", std::string("\xFF\xFF\xFF\x7F\x01\x02", 6)},
      {"negative vector length", std::string("\x00\x00\x00\x80\x01", 5)},
      {"length one past the end", std::string("\x03\x00\x00\x00\x01\x02", 6)},
  };
  for (const Case& c : cases) {
    TBaseBuffer buffer;
    for (char ch : c.bytes) buffer.WriteByte(static_cast<uint8_t>(ch));
    std::vector<uint8_t> out = {9, 9};
    buffer.ReadBytes(out);
    EXPECT_TRUE(out.empty()) << c.name;
    EXPECT_TRUE(buffer.ReadPastEnd()) << c.name;
  }
  // A negative string length reads as empty and consumes nothing more.
  TBaseBuffer strings;
  strings.WriteByte(0xFF);
  strings.WriteByte(0xFF);
  strings.WriteByte('z');
  EXPECT_EQ(strings.ReadString(), "");
  EXPECT_EQ(strings.ReadByte(), 'z');
}

TEST(TBaseBuffer, FloatsOutsideTheIntRangeSaturate) {
  TBaseBuffer buffer;
  buffer.WriteFloat(1e12f);
  buffer.WriteFloat(-1e12f);
  EXPECT_EQ(buffer.ReadInt32(), 2147483647);
  EXPECT_EQ(buffer.ReadInt32(), -2147483647 - 1);
}

// A value read back from v thousandths is the float nearest to v / 1000, which may lie a hair
// below it: it saves as v again, for every v a float tells apart (below 16384 a float's spacing
// is finer than a thousandth). Past that several thousandths load as one value, and the value
// saves as thousandths that load as it again: no save moves it. A value between two
// thousandths still saves truncated toward zero.
TEST(TBaseBuffer, ThousandthsReadBackSaveAsThemselves) {
  // Every thousandth up to 2000 either way (523.061 among them), then a sample up to 16384.
  std::vector<int32_t> values;
  for (int32_t v = -2000000; v <= 2000000; ++v) values.push_back(v);
  for (int32_t v = 2000000; v < 16384000; v += 997) values.push_back(v), values.push_back(-v);
  TBaseBuffer saved;
  for (int32_t v : values) saved.WriteInt32(v);
  TBaseBuffer again;
  for (size_t i = 0; i < values.size(); ++i) again.WriteFloat(saved.ReadFloat());
  ASSERT_EQ(again.Data().size(), saved.Data().size());
  int wrong = 0;
  for (int32_t v : values) {
    const int32_t back = again.ReadInt32();
    if (back != v && ++wrong <= 5) ADD_FAILURE() << v << " saved back as " << back;
  }
  EXPECT_EQ(wrong, 0);

  // Up to the int32 ends, where a float holds a quarter of a unit or more.
  std::vector<int32_t> wide = {2147483647, -2147483647 - 1};
  for (int32_t v = 16384000; v < 2147383647; v += 9973) wide.push_back(v), wide.push_back(-v);
  for (int32_t v = 2147383647; v < 2147483647; ++v) wide.push_back(v), wide.push_back(-v);
  for (int32_t v : wide) {
    TBaseBuffer loaded;
    loaded.WriteInt32(v);
    const float value = loaded.ReadFloat();
    TBaseBuffer resaved;
    resaved.WriteFloat(value);
    const int32_t back = resaved.ReadInt32();
    TBaseBuffer reloaded;
    reloaded.WriteInt32(back);
    if (reloaded.ReadFloat() != value && ++wrong <= 5)
      ADD_FAILURE() << v << " loads as " << value << ", saves as " << back << " which loads as another value";
    if ((v == 2147483647 || v == -2147483647 - 1) && back != v)
      ADD_FAILURE() << v << " saved back as " << back;
  }
  EXPECT_EQ(wrong, 0);
}

// A float is saved as value x 1000 computed in single precision and truncated toward zero. The
// only floats that save otherwise are those a load of v thousandths gives where the truncation
// would load as another value: they save as v.
TEST(TBaseBuffer, SavedThousandthsAreTheSinglePrecisionTruncation) {
  const struct {
    float value;
    int32_t saved;
  } table[] = {
      {0.0015f, 1},
      {-0.0015f, -1},
      {12.3456f, 12345},
      {-12.3456f, -12345},
      {0.0009f, 0},
      {-0.0009f, 0},
      {523.0614f, 523061},
      {1.9999f, 1999},
      {0.0f, 0},
      // 1000042.96875 exactly, 1000043 in single precision: no load gives this float.
      {0x1.f4058p+9f, 1000043},
      {-0x1.f4058p+9f, -1000043},
      {0x1.f4072ap+9f, 1000056},
      {std::nanf(""), 0},
      {3e9f, 2147483647},
      {-3e9f, -2147483647 - 1},
      {std::numeric_limits<float>::infinity(), 2147483647},
      {-std::numeric_limits<float>::infinity(), -2147483647 - 1},
  };
  for (const auto& c : table) {
    TBaseBuffer buffer;
    buffer.WriteFloat(c.value);
    EXPECT_EQ(buffer.ReadInt32(), c.saved) << c.value;
  }

  // Values loaded from v whose truncation would save as another: 8388.01074 x 1000 is
  // 8388010.74, and -2097149.375 truncates (single precision) to thousandths that load as
  // -2097149.25.
  const struct {
    int32_t loadedFrom;
    int32_t saved;
  } loads[] = {{8388011, 8388011},
               {-8388011, -8388011},
               {-2097149437, -2097149375},
               {2097149437, 2097149375},
               {2147483647, 2147483647}};
  for (const auto& c : loads) {
    TBaseBuffer buffer;
    buffer.WriteInt32(c.loadedFrom);
    TBaseBuffer resaved;
    resaved.WriteFloat(buffer.ReadFloat());
    EXPECT_EQ(resaved.ReadInt32(), c.saved) << c.loadedFrom;
  }

  // Every float in [1000, 1010) and [8380, 8400), either sign.
  const struct {
    float from, to;
  } ranges[] = {{1000.0f, 1010.0f}, {8380.0f, 8400.0f}, {-1010.0f, -1000.0f}, {-8400.0f, -8380.0f}};
  int departures = 0;
  int wrong = 0;
  for (const auto& range : ranges) {
    // What a load gives for every thousandth in the range.
    const int32_t first = static_cast<int32_t>(range.from * 1000.0f) - 1;
    const int32_t last = static_cast<int32_t>(range.to * 1000.0f) + 1;
    TBaseBuffer stored;
    for (int32_t v = first; v <= last; ++v) stored.WriteInt32(v);
    std::map<float, int32_t> loadedFrom;
    for (int32_t v = first; v <= last; ++v) loadedFrom[stored.ReadFloat()] = v;

    std::vector<float> floats;
    for (float f = range.from; f < range.to; f = std::nextafter(f, range.to)) floats.push_back(f);
    TBaseBuffer saved;
    for (float f : floats) saved.WriteFloat(f);
    for (float f : floats) {
      const int32_t truncated = static_cast<int32_t>(std::trunc(f * 1000.0f));
      auto load = loadedFrom.find(f);
      const int32_t expected = load != loadedFrom.end() ? load->second : truncated;
      if (expected != truncated) ++departures;
      const int32_t got = saved.ReadInt32();
      if (got != expected && ++wrong <= 5) ADD_FAILURE() << f << " saved as " << got << ", not " << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(departures, 0);  // the sweep holds floats where a load and the truncation part
}

// While a TExactFloatsScope lives, a float takes the same four bytes but comes back bit for bit;
// outside it the same buffer code writes thousandths again.
TEST(TBaseBuffer, ExactFloatsScopeKeepsEveryBit) {
  const float values[] = {523.0613f, -0.37012345f, 1e-7f, 3e9f};
  TBaseBuffer exact;
  {
    TExactFloatsScope scope;
    for (float v : values) exact.WriteFloat(v);
    EXPECT_EQ(exact.Data().size(), 16u);
    for (float v : values) EXPECT_EQ(exact.ReadFloat(), v);
  }
  TBaseBuffer plain;
  plain.WriteFloat(523.0613f);
  EXPECT_EQ(plain.ReadInt32(), 523061);
}

class TBufferBinFiles : public TestFolders {};

TEST_F(TBufferBinFiles, SavedFileHasTheCheckValueThenTheData) {
  TBufferBin buffer;
  buffer.WriteInt32(1000);
  buffer.WriteString("ab");
  ASSERT_TRUE(buffer.SaveToFile("user:save.dat", true, 0));
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/save.dat"), std::string("\xCB\x88\x24\x37\xE8\x03\x00\x00\x02\x00"
                                                                   "ab",
                                                                   12));

  TBufferBin loaded;
  ASSERT_TRUE(loaded.LoadFromFile("user:save.dat", true, 0));
  EXPECT_EQ(loaded.ReadInt32(), 1000);
  EXPECT_EQ(loaded.ReadString(), "ab");

  // Loaded without the check value, the check value is the first four data bytes.
  TBufferBin raw;
  ASSERT_TRUE(raw.LoadFromFile("user:save.dat", false, 0));
  EXPECT_EQ(raw.Data().size(), 12u);
  EXPECT_EQ(static_cast<uint32_t>(raw.ReadInt32()), 0x372488CBu);

  // The same bytes for a file placed by its caller, and the same check on reading them back.
  const std::string file = ReadFileBytes(UserFolder() + "/save.dat");
  const std::vector<uint8_t> bytes = buffer.FileBytes(true, 0);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file);
  TBufferBin fromBytes;
  ASSERT_TRUE(fromBytes.FromFileBytes(bytes, true, 0));
  EXPECT_EQ(fromBytes.ReadInt32(), 1000);
  EXPECT_EQ(fromBytes.ReadString(), "ab");
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> bad = bytes;
    bad[i] ^= 0x01;
    EXPECT_FALSE(fromBytes.FromFileBytes(bad, true, 0)) << i;
    EXPECT_TRUE(fromBytes.Data().empty());
  }
  EXPECT_FALSE(fromBytes.FromFileBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3), true, 0));
}

TEST_F(TBufferBinFiles, EmptyBufferSavesFourZeroBytesAndLoadsBack) {
  TBufferBin buffer;
  ASSERT_TRUE(buffer.SaveToFile("user:empty.dat", true, 0));
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/empty.dat"), std::string(4, '\0'));
  TBufferBin loaded;
  EXPECT_TRUE(loaded.LoadFromFile("user:empty.dat", true, 0));
  EXPECT_TRUE(loaded.Data().empty());
}

TEST_F(TBufferBinFiles, DamagedFilesLoadEmptyAndFail) {
  TBufferBin buffer;
  for (int i = 0; i < 16; ++i) buffer.WriteInt32(i * 7919);
  ASSERT_TRUE(buffer.SaveToFile("user:good.dat", true, 0));
  const std::string good = ReadFileBytes(UserFolder() + "/good.dat");

  // Every single flipped byte, every truncation below the check value, and a missing file.
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0x10);
    WriteFileBytes(UserFolder() + "/bad.dat", bad);
    TBufferBin loaded;
    EXPECT_FALSE(loaded.LoadFromFile("user:bad.dat", true, 0)) << "flipped byte " << i;
    EXPECT_TRUE(loaded.Data().empty());
  }
  for (size_t length = 0; length < 4; ++length) {
    WriteFileBytes(UserFolder() + "/short.dat", good.substr(0, length));
    TBufferBin loaded;
    EXPECT_FALSE(loaded.LoadFromFile("user:short.dat", true, 0)) << length;
    EXPECT_TRUE(loaded.Data().empty());
  }
  TBufferBin missing;
  EXPECT_FALSE(missing.LoadFromFile("user:nothing.dat", true, 0));
}

// A file of any size the bit counters can hold loads, and a save goes through a link to one
// (here past 64 MB, where an earlier bound stopped both).
TEST_F(TBufferBinFiles, LargeFilesLoadAndSaveThroughALink) {
  namespace fs = std::filesystem;
  {
    const size_t size = (size_t{64} << 20) + 1;
    std::vector<uint8_t> block(size, 0x5A);
    block.back() = 0x7E;
    TBufferBin buffer;
    buffer.WriteBytes(block);
    const std::string target = mWork.string() + "/synced.dat";
    const std::string link = UserFolder() + "/big.dat";
    fs::remove(link);
    ASSERT_TRUE(buffer.SaveToFile("user:big.dat", true, 0));
    fs::rename(link, target);
    fs::create_symlink(target, link);

    TBufferBin loaded;
    ASSERT_TRUE(loaded.LoadFromFile("user:big.dat", true, 0));
    EXPECT_EQ(loaded.ReadInt32(), static_cast<int32_t>(size));
    EXPECT_EQ(loaded.Data().back(), 0x7E);

    TBufferBin smaller;
    smaller.WriteString("saved");
    ASSERT_TRUE(smaller.SaveToFile("user:big.dat", true, 0));
    EXPECT_TRUE(fs::is_symlink(link));
    const std::string written = ReadFileBytes(target);
    TBufferBin reread;
    ASSERT_TRUE(reread.FromFileBytes(std::vector<uint8_t>(written.begin(), written.end()), true, 0));
    EXPECT_EQ(reread.ReadString(), "saved");
    fs::remove(link);
    fs::remove(target);
  }
}

// A buffer standing at a given bit, as one that holds that many bytes would: its data before
// that point are left out, so the counters can be driven past 2^31 and 2^32 bits in a small test.
class TBufferAtBit : public TBufferBin {
 public:
  explicit TBufferAtBit(int64_t bits) {
    mSizeBits = mWriteBits = mReadBits = static_cast<decltype(mWriteBits)>(bits);
  }
};

// Every write moves the size and write position on by its bytes, wherever they stand: below, at
// and across 2^31 and 2^32 bits (256 and 512 MB of data), and the bytes land as they would at 0.
TEST(TBaseBuffer, BitCountersHoldPastTheInt32Range) {
  const int64_t k31 = int64_t{1} << 31;
  const int64_t k32 = int64_t{1} << 32;
  TBaseBuffer inner;
  inner.WriteByte(0xAA);
  inner.WriteByte(0xBB);
  struct TWrite {
    const char* name;
    std::function<void(TBaseBuffer&)> write;
    std::string bytes;
  };
  const std::vector<TWrite> writes = {
      {"byte", [](TBaseBuffer& b) { b.WriteByte(0x42); }, std::string("\x42", 1)},
      {"int32", [](TBaseBuffer& b) { b.WriteInt32(-2); }, std::string("\xFE\xFF\xFF\xFF", 4)},
      {"string", [](TBaseBuffer& b) { b.WriteString("ab"); }, std::string("\x02\x00" "ab", 4)},
      {"bytes", [](TBaseBuffer& b) { b.WriteBytes({1, 2, 3}); }, std::string("\x03\x00\x00\x00\x01\x02\x03", 7)},
      {"nested", [&inner](TBaseBuffer& b) { b.WriteBuffer(inner); },
       std::string("\x02\x00\x00\x00\xAA\xBB\xFC\x75\xE0\x1E", 10)},
  };
  for (const int64_t at : {k31 - 64, k31 - 8, k31 - 2 * 8, k31, k32 - 8, k32 - 3 * 8, k32, k32 + k31}) {
    for (const TWrite& w : writes) {
      SCOPED_TRACE(std::to_string(at) + " " + w.name);
      TBufferAtBit buffer(at);
      w.write(buffer);
      w.write(buffer);
      const int64_t end = at + 2 * 8 * static_cast<int64_t>(w.bytes.size());
      EXPECT_EQ(buffer.WritePosBits(), end);
      EXPECT_EQ(buffer.SizeInBits(), end);
      EXPECT_EQ(buffer.ReadPosBits(), at);
      EXPECT_EQ(Bytes(buffer), w.bytes + w.bytes);
    }
  }
}

// Data past 2^31 bits (256 MB) are saved whole and read back across that point, as written.
// Run in a child: it holds the data twice.
TEST(TBaseBuffer, DataPastTwoToTheThirtyOneBitsSaveWholeAndReadBack) {
  const size_t kBlock = size_t{1} << 28;  // its bits alone reach 2^31
  const bool ok = memorylimit::RunInChild(
      [&] {
        bool good = true;
        auto check = [&good](bool holds, const char* what) {
          if (!holds) std::fprintf(stderr, "does not hold: %s\n", what);
          good = good && holds;
        };
        TBufferBin buffer;
        buffer.WriteInt32(7);
        {
          std::vector<uint8_t> block(kBlock, 0x5A);
          block.front() = 0x11;
          block.back() = 0x7E;
          buffer.WriteBytes(block);
        }
        const int64_t sizeBits = buffer.SizeInBits();
        check(sizeBits == static_cast<int64_t>(8 * (kBlock + 8)), "size in bits");
        check(buffer.FileBytes(false, 0).size() == kBlock + 8, "saved size");
        check(buffer.ReadInt32() == 7, "value before");
        std::vector<uint8_t> back;
        buffer.ReadBytes(back);
        check(back.size() == kBlock && back.front() == 0x11 && back[kBlock / 2] == 0x5A && back.back() == 0x7E,
              "bytes across");
        check(buffer.ReadPosBits() == buffer.SizeInBits() && buffer.Remaining() == 0, "read to its end");
        check(buffer.ReadByte() == 0 && buffer.ReadPastEnd() && buffer.ReadPosBits() == buffer.SizeInBits(),
              "nothing past it");
        return good;
      },
      size_t{3} << 30, memorylimit::CpuSeconds(300));
  EXPECT_TRUE(ok);
}

// A buffer larger than a file can hold (the file layer sizes a file in an int) is not saved: cut
// short it could not load back. The save says so and the file in its place stays as it was; one
// that just fits is saved: 2^31 - 5 bytes of data, which its 4-byte check value brings to
// 2^31 - 1 bytes of file.
TEST_F(TBufferBinFiles, ABufferTooLargeForAFileIsNotSavedAndTheOldFileStays) {
  const int64_t limit = 8 * (int64_t{2147483647} - 4);  // in bits
  struct TCase {
    int64_t at;
    int bytes;
    bool saved;
  };
  for (const TCase& c : {TCase{limit - 16, 1, true}, TCase{limit - 8, 1, true}, TCase{limit - 16, 2, true},
                         TCase{limit - 8, 2, false}, TCase{limit - 16, 4, false}, TCase{limit, 1, false},
                         TCase{int64_t{1} << 40, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.at) + " + " + std::to_string(c.bytes));
    WriteFileBytes(UserFolder() + "/big.dat", "kept");
    const size_t logged = ReadFileBytes(UserFolder() + "/log.txt").size();
    TBufferAtBit buffer(c.at);
    for (int i = 0; i < c.bytes; ++i) buffer.WriteByte(0x42);
    EXPECT_EQ(buffer.SaveToFile("user:big.dat", true, 0), c.saved);
    const std::string log = ReadFileBytes(UserFolder() + "/log.txt").substr(logged);
    if (c.saved) {
      EXPECT_NE(ReadFileBytes(UserFolder() + "/big.dat"), "kept");
      EXPECT_EQ(log.find("data too large"), std::string::npos);
    } else {
      EXPECT_EQ(ReadFileBytes(UserFolder() + "/big.dat"), "kept");
      EXPECT_NE(log.find("save failed user:big.dat: data too large"), std::string::npos) << log;
    }
  }
}

TEST_F(TBufferBinFiles, FailedSaveReturnsFalseAndLeavesNoTrace) {
  // The target cannot be written (a file of the player's stands where its folder should be):
  // the save must fail, say so, leave what is there untouched and leave no temporary file.
  WriteFileBytes(UserFolder() + "/saves", "kept");
  TBufferBin buffer;
  buffer.WriteString("new progress");
  EXPECT_FALSE(buffer.SaveToFile("user:saves/progress.dat", true, 0));
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/saves"), "kept");
  for (const auto& entry : std::filesystem::directory_iterator(UserFolder()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  EXPECT_NE(ReadFileBytes(UserFolder() + "/log.txt").find("save failed user:saves/progress.dat"),
            std::string::npos);
}

// What stands in the file's place and is not a regular file (a folder holding the player's
// things, a link to a folder, a link into a folder that is not there, a pipe) would fail every
// save or take the bytes elsewhere: it goes aside whole, renamed, never entered, followed or
// removed, and the save lands.
// A damaged file kept aside before is not replaced: the next free name is taken.
TEST_F(TBufferBinFiles, AFolderPipeOrLinkToNeitherInTheFilesPlaceGoesAsideAndTheSaveLands) {
  namespace fs = std::filesystem;
  const std::string user = UserFolder();
  const std::string outside = mWork.string() + "/outside";
  const struct {
    const char* what;
    bool olderAside;
    const char* aside;
  } cases[] = {
      {"folder", false, "progress.dat.damaged"},        {"link to a folder", false, "progress.dat.damaged"},
      {"dangling link", false, "progress.dat.damaged"}, {"pipe", false, "progress.dat.damaged"},
      {"folder", true, "progress.dat.damaged2"},        {"link to a folder", true, "progress.dat.damaged2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.olderAside ? ", older copy aside" : ""));
    for (const auto& entry : fs::directory_iterator(user))
      if (entry.path().filename() != "log.txt") fs::remove_all(entry.path());
    fs::remove_all(outside);
    fs::create_directory(outside);
    WriteFileBytes(outside + "/keep", "someone else's");
    const std::string target = user + "/progress.dat";
    const std::string what = c.what;
    if (what == "folder") {
      fs::create_directory(target);
      WriteFileBytes(target + "/keep", "kept");
    } else if (what == "link to a folder") {
      fs::create_symlink(outside, target);
    } else if (what == "dangling link") {
      fs::create_symlink(mWork.string() + "/nowhere/x", target);
    } else {
      ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
    }
    if (c.olderAside) WriteFileBytes(target + ".damaged", "older");

    TBufferBin buffer;
    buffer.WriteString("new progress");
    ASSERT_TRUE(buffer.SaveToFile("user:progress.dat", true, 0));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    TBufferBin loaded;
    EXPECT_TRUE(loaded.LoadFromFile("user:progress.dat", true, 0));
    EXPECT_EQ(loaded.Data(), buffer.Data());

    const std::string aside = user + "/" + c.aside;
    const fs::file_status kept = fs::symlink_status(aside);
    if (what == "folder") {
      EXPECT_EQ(ReadFileBytes(aside + "/keep"), "kept");
    } else if (what == "pipe") {
      EXPECT_TRUE(fs::is_fifo(kept));
    } else {
      EXPECT_TRUE(fs::is_symlink(kept));
    }
    EXPECT_EQ(ReadFileBytes(outside + "/keep"), "someone else's");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    if (c.olderAside) {
      EXPECT_EQ(ReadFileBytes(target + ".damaged"), "older");
    }
    EXPECT_NE(
        ReadFileBytes(user + "/log.txt")
            .find(std::string("user:progress.dat is not a regular file; moved aside as user:") + c.aside),
        std::string::npos);
  }
}

// A link to a regular file (settings kept in a synced folder) is the player's own arrangement:
// the file it leads to is read and replaced, as safely as any file (a temporary file beside the
// target, renamed over it), and the link stays a link. Links of links and relative links alike.
TEST_F(TBufferBinFiles, ALinkToAFileIsReadAndSavedThroughAndStaysALink) {
  namespace fs = std::filesystem;
  const std::string link = UserFolder() + "/progress.dat";
  const std::string synced = mWork.string() + "/synced";
  const std::string target = synced + "/kept.bin";
  const struct {
    const char* what;
    std::string pointsAt;  // what the link at the save path holds
  } cases[] = {
      {"link", target},
      {"link to a link", synced + "/second"},
      {"relative link", fs::relative(target, UserFolder()).string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(synced);
    fs::remove(link);
    fs::create_directory(synced);
    TBufferBin old;
    old.WriteString("old progress");
    ASSERT_TRUE(old.SaveToFile("user:kept.bin", true, 0));
    fs::rename(UserFolder() + "/kept.bin", target);
    fs::create_symlink(target, synced + "/second");
    fs::create_symlink(c.pointsAt, link);
    ASSERT_TRUE(fs::is_regular_file(link)) << "the link leads to the file";

    TBufferBin loaded;
    ASSERT_TRUE(loaded.LoadFromFile("user:progress.dat", true, 0));
    EXPECT_EQ(loaded.ReadString(), "old progress");
    TBufferBin buffer;
    buffer.WriteString("new progress");
    ASSERT_TRUE(buffer.SaveToFile("user:progress.dat", true, 0));

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link).string(), c.pointsAt);
    EXPECT_TRUE(fs::is_symlink(synced + "/second"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    const std::string saved = ReadFileBytes(target);
    TBufferBin reread;
    ASSERT_TRUE(reread.FromFileBytes(std::vector<uint8_t>(saved.begin(), saved.end()), true, 0));
    EXPECT_EQ(reread.Data(), buffer.Data());
    // Nothing was moved aside, and no temporary file is left in either folder.
    for (const std::string& folder : {UserFolder(), synced})
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << entry.path();
        EXPECT_EQ(name.find(".damaged"), std::string::npos) << entry.path();
      }
  }
}

// With every name aside taken the save is refused, logged, and nothing changes: a folder stays
// whole, and a link to a folder stays the link it was (a rename would replace the link itself).
TEST_F(TBufferBinFiles, WhatCannotBeMovedAsideRefusesTheSaveAndChangesNothing) {
  namespace fs = std::filesystem;
  const std::string target = UserFolder() + "/progress.dat";
  const std::string outside = mWork.string() + "/outside";
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "link to a folder" : "folder");
    fs::remove_all(target);
    fs::remove_all(outside);
    const std::string folder = link ? outside : target;
    fs::create_directory(folder);
    WriteFileBytes(folder + "/keep", "kept");
    if (link) fs::create_symlink(outside, target);
    WriteFileBytes(target + ".damaged", "older 1");
    for (int n = 2; n <= 100; ++n) WriteFileBytes(target + ".damaged" + std::to_string(n), "older");
    TBufferBin buffer;
    buffer.WriteString("new progress");
    EXPECT_FALSE(buffer.SaveToFile("user:progress.dat", true, 0));
    EXPECT_EQ(fs::is_symlink(target), link);
    if (link) {
      std::error_code error;
      EXPECT_EQ(fs::read_symlink(target, error).string(), outside);
    }
    EXPECT_EQ(ReadFileBytes(folder + "/keep"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadFileBytes(target + ".damaged"), "older 1");
    EXPECT_FALSE(fs::exists(target + ".damaged101"));
    const std::string log = ReadFileBytes(UserFolder() + "/log.txt");
    EXPECT_NE(log.find("user:progress.dat is not a regular file and could not be moved aside"),
              std::string::npos);
    EXPECT_NE(log.find("save failed user:progress.dat"), std::string::npos);
  }
}

// A write that fails part-way (here the file-size limit, as a full disk would): the old file
// stays whole and no temporary file is left behind.
TEST_F(TBufferBinFiles, WriteFailingPartWayKeepsTheOldFileWhole) {
  const std::string old(1000, 'o');
  WriteFileBytes(UserFolder() + "/big.dat", old);
  TBufferBin buffer;
  for (int i = 0; i < 64 * 1024; ++i) buffer.WriteInt32(i);  // 256 KiB

  struct FileSizeLimit {
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes) {
      getrlimit(RLIMIT_FSIZE, &saved);
      oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
      rlimit limit = saved;
      limit.rlim_cur = bytes;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
      setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, oldHandler);
    }
  };
  bool saved = true;
  {
    FileSizeLimit limit(64 * 1024);
    saved = buffer.SaveToFile("user:big.dat", true, 0);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/big.dat"), old);
  for (const auto& entry : std::filesystem::directory_iterator(UserFolder()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  EXPECT_NE(ReadFileBytes(UserFolder() + "/log.txt").find("save failed user:big.dat: write failed"),
            std::string::npos);
}

// Where no temporary file can be made beside a file (a folder the player may not write), a save
// writes the file where it stands. One that makes it longer and meets a full disk (here the
// file-size limit, which refuses room as a full disk does) leaves the file as it was, every byte
// and its length, and fails, also where it grows within the block its old end is in (which it
// needs no new room for); one that fits is written.
TEST_F(TBufferBinFiles, AnInPlaceSaveThatMeetsAFullDiskLeavesTheFileAsItWas) {
  // Run as the superuser, the save runs as a player whom the read-only folder stops.
  const bool superuser = geteuid() == 0;
  const uid_t player = 54321;
  const struct {
    const char* what;
    int oldRuns;  // the old file: this many runs of four bytes
    int values;
    bool inItsLastBlock;  // the new end is in the block the old end is in
    bool saved;
  } cases[] = {
      {"grows past the room there is", 16 * 1024, 32 * 1024, false, false},
      {"grows within the room there is", 16 * 1024, 16 * 1024 + 8, false, true},
      {"grows past the room there is within its last block", 14860, 14900, true, false},
  };
  const std::string folder = UserFolder() + "/saves";
  const std::string file = folder + "/grow.dat";
  GetLog();  // opened here: the player may not make it in the read-only folder
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string old;
    for (int i = 0; i < c.oldRuns; ++i) old += "old" + std::string(1, static_cast<char>('a' + i % 26));
    const rlim_t limit = old.size() + 100;
    std::filesystem::create_directories(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    WriteFileBytes(file, old);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    if (superuser) {
      ASSERT_EQ(lchown(mRoot.c_str(), player, player), 0);
      for (const auto& entry : std::filesystem::recursive_directory_iterator(mRoot))
        ASSERT_EQ(lchown(entry.path().c_str(), player, player), 0) << entry.path();
    }
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    TBufferBin buffer;
    for (int i = 0; i < c.values; ++i) buffer.WriteInt32(i);
    const std::vector<uint8_t> saves = buffer.FileBytes(true, 0);
    ASSERT_LT(old.size(), saves.size());
    ASSERT_EQ(saves.size() > limit, !c.saved);
    ASSERT_EQ((saves.size() - 1) / 4096 == (old.size() - 1) / 4096, c.inItsLastBlock);

    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (superuser && (setgroups(0, nullptr) != 0 || setgid(player) != 0 || setuid(player) != 0)) _exit(2);
      std::signal(SIGXFSZ, SIG_IGN);  // a write or reservation past the limit then fails with EFBIG
      rlimit room{};
      getrlimit(RLIMIT_FSIZE, &room);
      room.rlim_cur = limit;
      if (setrlimit(RLIMIT_FSIZE, &room) != 0) _exit(2);
      _exit(buffer.SaveToFile("user:saves/grow.dat", true, 0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "the player's ids or the file-size limit could not be taken";
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(WEXITSTATUS(status) == 0, c.saved);
    const std::string now = ReadFileBytes(file);
    const std::string expected = c.saved ? std::string(saves.begin(), saves.end()) : old;
    EXPECT_EQ(now.size(), expected.size());
    EXPECT_TRUE(now == expected) << "the file holds other bytes";
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written where it stands";
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "nothing left beside it";
  }
  const std::string log = ReadFileBytes(UserFolder() + "/log.txt");
  EXPECT_NE(
      log.find("save failed user:saves/grow.dat: cannot create temporary file; writing in place failed: "
               "File too large"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("saved user:saves/grow.dat in place"), std::string::npos) << log;
}

// Another program holding a lock on a file saved in place (a backup or sync tool reading it,
// which may hold it for minutes) holds the save up a few seconds at most: the save is then
// refused and logged, the file left as it was, and the game goes on. A read lock on part of the
// file, as a write lock to its end, each held for longer than the save waits.
TEST_F(TBufferBinFiles, AnInPlaceSaveOfAFileAnotherProgramHoldsIsRefusedWithinSeconds) {
  const bool superuser = geteuid() == 0;
  const uid_t player = 54321;
  const struct {
    const char* what;
    bool lockf;  // a write lock from lockf, else a read lock from fcntl
  } cases[] = {{"a read lock on its first bytes", false}, {"a write lock to its end", true}};
  const std::string folder = UserFolder() + "/saves";
  const std::string file = folder + "/held.dat";
  const std::string old = "the old bytes of a file another program reads";
  GetLog();  // opened here: the player may not make it in the read-only folder
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    WriteFileBytes(file, old);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    if (superuser) {
      ASSERT_EQ(lchown(mRoot.c_str(), player, player), 0);
      for (const auto& entry : std::filesystem::recursive_directory_iterator(mRoot))
        ASSERT_EQ(lchown(entry.path().c_str(), player, player), 0) << entry.path();
    }
    // The other program: it takes its lock, says so, and holds it until it is ended.
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    std::fflush(nullptr);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
      struct flock lock {};
      lock.l_type = F_RDLCK;
      lock.l_whence = SEEK_SET;
      lock.l_len = 10;
      const bool locked = fd >= 0 && (c.lockf ? lockf(fd, F_LOCK, 0) == 0 : fcntl(fd, F_SETLK, &lock) == 0);
      const char word = locked ? 1 : 0;
      if (write(told[1], &word, 1) != 1 || !locked) _exit(1);
      for (;;) pause();
    }
    close(told[1]);
    char word = 0;
    const bool locked = read(told[0], &word, 1) == 1 && word == 1;
    close(told[0]);
    const bool refused =
        locked &&
        memorylimit::RunChild(
            [&] {
              if (superuser && (setgroups(0, nullptr) != 0 || setgid(player) != 0 || setuid(player) != 0))
                return false;
              TBufferBin buffer;
              buffer.WriteString("new bytes");
              return !buffer.SaveToFile("user:saves/held.dat", false, 0);
            },
            size_t{256} << 20, memorylimit::CpuSeconds(0), 60.0) == memorylimit::ChildEnd::kPassed;
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    ASSERT_TRUE(locked) << "the other program could not take its lock";
    EXPECT_TRUE(refused) << "the save was not refused, or waited on";
    EXPECT_EQ(ReadFileBytes(file), old);
  }
  const std::string log = ReadFileBytes(UserFolder() + "/log.txt");
  const std::string line =
      "save failed user:saves/held.dat: cannot create temporary file; writing in place failed: Resource "
      "temporarily unavailable\n";
  size_t lines = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
  EXPECT_EQ(lines, std::size(cases)) << log;
}

TEST_F(TBufferBinFiles, SaveReplacesTheFileAtomically) {
  TBufferBin first;
  first.WriteString("one");
  ASSERT_TRUE(first.SaveToFile("user:a.dat", false, 0));
  TBufferBin second;
  second.WriteString("two two");
  ASSERT_TRUE(second.SaveToFile("user:a.dat", false, 0));
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/a.dat"), std::string("\x07\x00two two", 9));
}

}  // namespace

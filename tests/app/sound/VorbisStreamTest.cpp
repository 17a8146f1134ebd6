/*
 * Tests VorbisStream, which decodes Ogg Vorbis bytes held in memory into 16-bit PCM. Open reads
 * the headers and the format, Read fills a caller's buffer up to the size asked for and returns 0
 * at the end, and Rewind starts over from the first sample. Helpers split a real file into its Ogg
 * pages so that tests can build streams with a page missing or a page body scrambled. These tests
 * check that decoding goes on past a hole and that a read returns rather than looping on damaged
 * audio.
 */
#include "app/sound/VorbisStream.h"

#include <gtest/gtest.h>

#include <vector>

#include "SoundTestSupport.h"

namespace {

class VorbisStreamTest : public SoundFolders {};

// The Ogg pages of a file, in order.
std::vector<std::string> SplitPages(const std::string& bytes) {
  std::vector<std::string> pages;
  size_t at = 0;
  // A page has a 27-byte header whose byte 26 counts its segments, followed by one length byte per
  // segment. For example, two segments of 255 and 10 bytes give 27 + 2 + 265 = 294 bytes.
  // Splitting stops at a short tail or at bytes that do not start with "OggS".
  while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
    size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(bytes[at + 27 + i]);
    pages.push_back(bytes.substr(at, size));
    at += size;
  }
  return pages;
}

// Decodes the whole stream in chunks of the engine's size.
std::string DecodeAll(VorbisStream& stream) {
  std::string pcm;
  std::vector<char> chunk(49152);
  // The guard caps the loop at 1000 reads, so a stream that never returns 0 ends the test instead
  // of hanging it.
  for (int guard = 0; guard < 1000; ++guard) {
    int got = stream.Read(chunk.data(), static_cast<int>(chunk.size()));
    if (got <= 0) break;
    pcm.append(chunk.data(), got);
  }
  return pcm;
}

TEST_F(VorbisStreamTest, DecodesWholeClipsToSixteenBitPcm) {
  struct Case {
    const char* clip;
    int channels;
    long rate;
    size_t bytes;  // samples x channels x 2
  } cases[] = {{"short_mono.ogg", 1, 22050, 6616}, {"two_chunks_stereo.ogg", 2, 44100, 70560}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    VorbisStream stream;
    ASSERT_TRUE(stream.Open(ClipBytes(c.clip)));
    ASSERT_TRUE(stream.HasInfo());
    EXPECT_EQ(c.channels, stream.GetChannels());
    EXPECT_EQ(c.rate, stream.GetRate());
    std::string first = DecodeAll(stream);
    EXPECT_EQ(c.bytes, first.size());
    // Rewinding gives the same samples again, from the first.
    ASSERT_TRUE(stream.Rewind());
    EXPECT_EQ(first, DecodeAll(stream));
  }
}

TEST_F(VorbisStreamTest, ChunkStopsAtTheRequestedSize) {
  VorbisStream stream;
  ASSERT_TRUE(stream.Open(ClipBytes("two_chunks_stereo.ogg")));
  std::vector<char> chunk(49152);
  EXPECT_EQ(49152, stream.Read(chunk.data(), 49152));
  // 70560 − 49152 = 21408, so the second read returns the remainder and the third read returns
  // nothing.
  EXPECT_EQ(70560 - 49152, stream.Read(chunk.data(), 49152));
  EXPECT_EQ(0, stream.Read(chunk.data(), 49152));
}

TEST_F(VorbisStreamTest, RefusesWhatIsNotOggVorbis) {
  std::string ogg = ClipBytes("short_mono.ogg");
  // The cases are empty input, plain text and two cut-down copies of a valid clip. After each
  // fails Open, Read must give 0 and Rewind must fail.
  const std::string cases[] = {"", "not an ogg file at all", ogg.substr(0, 40), ogg.substr(0, 200)};
  for (const std::string& bytes : cases) {
    VorbisStream stream;
    EXPECT_FALSE(stream.Open(bytes)) << bytes.size();
    std::vector<char> chunk(64);
    EXPECT_EQ(0, stream.Read(chunk.data(), 64));
    EXPECT_FALSE(stream.Rewind());
  }
}

TEST_F(VorbisStreamTest, MissingPageIsSkippedAndDecodingGoesOn) {
  std::string ogg = ReadFileBytes(SourceRoot() + "/assets/music/game1.ogg");
  std::vector<std::string> pages = SplitPages(ogg);
  ASSERT_GE(pages.size(), 5u);
  std::string holed;
  // Page 3 is left out, which puts a hole inside the audio.
  for (size_t i = 0; i < pages.size(); ++i)
    if (i != 3) holed += pages[i];
  VorbisStream full;
  ASSERT_TRUE(full.Open(ogg));
  size_t fullBytes = DecodeAll(full).size();
  VorbisStream stream;
  ASSERT_TRUE(stream.Open(holed));
  size_t bytes = DecodeAll(stream).size();
  EXPECT_LT(bytes, fullBytes);
  // Pages after the hole were decoded too: more than the two audio pages before it hold.
  EXPECT_GT(bytes, fullBytes / 2);
  // The hole is reported once in the log, not once per read.
  EXPECT_EQ(1, CountInLog("Error streaming audio"));
}

TEST_F(VorbisStreamTest, DamagedAudioEndsTheChunkInsteadOfSpinning) {
  std::string ogg = ReadFileBytes(SourceRoot() + "/assets/music/game1.ogg");
  std::vector<std::string> pages = SplitPages(ogg);
  ASSERT_GE(pages.size(), 4u);
  // Every audio page keeps its header but has its body scrambled.
  std::string damaged = pages[0] + pages[1];
  for (size_t i = 2; i < pages.size(); ++i) {
    std::string page = pages[i];
    // Only the bytes after the header and segment table are XORed, so the page sizes and the
    // capture pattern survive.
    for (size_t b = 27 + static_cast<unsigned char>(page[26]); b < page.size(); ++b) page[b] ^= 0x5A;
    damaged += page;
  }
  VorbisStream stream;
  ASSERT_TRUE(stream.Open(damaged));
  std::vector<char> chunk(49152);
  // The only thing checked is that each of the twenty reads returns.
  for (int i = 0; i < 20; ++i) stream.Read(chunk.data(), 49152);  // returns each time
  SUCCEED();
}

}  // namespace

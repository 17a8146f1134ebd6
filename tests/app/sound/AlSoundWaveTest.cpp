// The engine's output itself, through OpenAL Soft's wave back end: the mix is written to a WAV
// file, which the test reads back. OpenAL Soft chooses its back end once per process, so this
// case only means something in a process of its own (as ctest runs every case); run among
// others it skips, so that the cases after it keep the null back end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "SoundTestSupport.h"
#include "app/sound/TAlSoundEngine.h"

namespace {

uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
int Le16(const std::string& b, size_t at) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8));
}

struct WaveData {
  int formatTag = 0;  // 1 PCM, 0xFFFE extensible
  int channels = 0;
  uint32_t rate = 0;
  int bits = 0;
  std::string samples;
};

// Walks the RIFF chunks for "fmt " and "data": the wave writer uses the extensible header,
// which readers of plain WAV files refuse.
bool ReadWave(const std::string& bytes, WaveData& wave) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
  size_t at = 12;
  bool haveFormat = false, haveData = false;
  while (at + 8 <= bytes.size()) {
    std::string id = bytes.substr(at, 4);
    uint32_t size = Le32(bytes, at + 4);
    size_t body = at + 8;
    if (size > bytes.size() - body) size = static_cast<uint32_t>(bytes.size() - body);
    if (id == "fmt " && size >= 16) {
      wave.formatTag = Le16(bytes, body) & 0xFFFF;
      wave.channels = Le16(bytes, body + 2);
      wave.rate = Le32(bytes, body + 4);
      wave.bits = Le16(bytes, body + 14);
      haveFormat = true;
    } else if (id == "data") {
      wave.samples = bytes.substr(body, size);
      haveData = true;
    }
    at = body + size + (size & 1);
  }
  return haveFormat && haveData;
}

class AlSoundWaveTest : public SoundFolders {};

TEST_F(AlSoundWaveTest, PlayedClipIsWrittenWithItsLengthAndPitch) {
  if (!RunsAlone()) GTEST_SKIP() << "needs a process of its own; run this case alone";
  std::string wavPath = (mRoot / "out.wav").string();
  std::string confPath = (mRoot / "alsoft.conf").string();
  WriteFileBytes(confPath, "[general]\ndrivers=wave\nsample-type=int16\n[wave]\nfile=" + wavPath + "\n");
  setenv("ALSOFT_CONF", confPath.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);

  std::unique_ptr<TAlSoundEngine> engine(new TAlSoundEngine());
  // The wave writer makes its file when the device opens.
  if (!engine->IsSoundOn() || !std::filesystem::exists(wavPath))
    GTEST_SKIP() << "OpenAL was set up earlier in this process; run this case alone";

  // 0.4 s of stereo: 440 Hz on the left, 550 Hz on the right, two chunks of PCM.
  uint32_t handle = engine->Open(CopyClip("two_chunks_stereo.ogg"));
  ASSERT_NE(0u, handle);
  ASSERT_NE(0u, engine->Play(handle, false, 1.0f));
  ASSERT_TRUE(WaitFor([&] { return !engine->IsPlaying(handle); }, kHangMs, [&] { engine->UpdateStreams(); }));
  SleepMs(100);
  engine.reset();  // closing the device completes the file

  WaveData wave;
  ASSERT_TRUE(ReadWave(ReadFileBytes(wavPath), wave));
  EXPECT_TRUE(wave.formatTag == 1 || wave.formatTag == 0xFFFE) << wave.formatTag;
  ASSERT_EQ(16, wave.bits);
  ASSERT_EQ(2, wave.channels);
  ASSERT_GT(wave.rate, 8000u);
  size_t frames = wave.samples.size() / 4;
  ASSERT_GT(frames, 0u);

  // The span between the first and the last loud sample is the clip's length.
  const int kLoud = 1000;
  long first = -1, last = -1;
  int peak = 0;
  for (size_t f = 0; f < frames; ++f) {
    int left = Le16(wave.samples, f * 4), right = Le16(wave.samples, f * 4 + 2);
    int level = std::max(std::abs(left), std::abs(right));
    peak = std::max(peak, level);
    if (level > kLoud) {
      if (first < 0) first = static_cast<long>(f);
      last = static_cast<long>(f);
    }
  }
  ASSERT_GE(first, 0) << "the output is silent";
  EXPECT_GT(peak, 8000);
  double seconds = static_cast<double>(last - first) / wave.rate;
  EXPECT_NEAR(0.4, seconds, 0.03);

  // Each side keeps its own tone: count rising zero crossings over the loud span.
  for (int side = 0; side < 2; ++side) {
    int crossings = 0;
    int previous = Le16(wave.samples, first * 4 + side * 2);
    for (long f = first + 1; f <= last; ++f) {
      int value = Le16(wave.samples, f * 4 + side * 2);
      if (previous < 0 && value >= 0) ++crossings;
      previous = value;
    }
    double hz = crossings / seconds;
    EXPECT_NEAR(side == 0 ? 440.0 : 550.0, hz, 15.0) << (side == 0 ? "left" : "right");
  }
}

}  // namespace

#include "SoundTestSupport.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
// tests/app/sound/ of the source folder the shipped data is read from (not this file's own
// path: a compiler cache may have made that relative, and the tests change folder).
std::string HereFolder() { return SourceRoot() + "/tests/app/sound/"; }
}  // namespace

std::string SourceRoot() { return TestSourceDir(); }

void SoundFolders::SetUp() {
  setenv("ALSOFT_DRIVERS", "null", 0);
  TestFolders::SetUp();
}

std::string SoundFolders::ClipBytes(const std::string& name) const {
  return ReadFileBytes(HereFolder() + "data/" + name);
}

std::string SoundFolders::CopyClip(const std::string& name) {
  std::string bytes = ClipBytes(name);
  EXPECT_FALSE(bytes.empty()) << "missing test clip " << name;
  WriteText("assets/" + name, bytes);
  return "assets/" + name;
}

std::string SoundFolders::LogText() const { return ReadFileBytes(UserFolder() + "/log.txt"); }

int SoundFolders::CountInLog(const std::string& text) const {
  std::string log = LogText();
  int count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
  return count;
}

bool WaitFor(const std::function<bool()>& done, int deadlineMs, const std::function<void()>& step) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  while (true) {
    if (step) step();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    SleepMs(10);
  }
}

namespace {

uint32_t OggCrc(const std::string& page) {
  static uint32_t table[256];
  if (table[1] == 0) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      table[i] = r;
    }
  }
  uint32_t crc = 0;
  for (char c : page) crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<unsigned char>(c)) & 0xFF];
  return crc;
}

void PutLe32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string ChainedOgg(const std::string& clip, int links) {
  // The clip's pages: "OggS", 22 more header bytes, the segment count, the segment table, the body.
  std::vector<std::string> pages;
  for (size_t at = 0; at + 27 <= clip.size() && clip.compare(at, 4, "OggS") == 0;) {
    const size_t segments = static_cast<unsigned char>(clip[at + 26]);
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(clip[at + 27 + i]);
    pages.push_back(clip.substr(at, size));
    at += size;
  }
  std::string chained;
  for (int link = 0; link < links; ++link) {
    for (std::string page : pages) {
      PutLe32(page, 14, 0x5EA10000u + static_cast<uint32_t>(link));
      PutLe32(page, 22, 0);
      PutLe32(page, 22, OggCrc(page));
      chained += page;
    }
  }
  return chained;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool RunsAlone() { return ::testing::UnitTest::GetInstance()->test_to_run_count() == 1; }

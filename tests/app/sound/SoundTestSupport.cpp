#include "SoundTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <thread>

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

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool RunsAlone() { return ::testing::UnitTest::GetInstance()->test_to_run_count() == 1; }

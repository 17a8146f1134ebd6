#include "app/platform/TLog.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/TPlatform.h"
#include "support/MemoryLimit.h"
#include "support/TestFolders.h"

namespace {

class TLogTest : public TestFolders {};

TEST_F(TLogTest, WritesEachLineWithOneLineFeedToTheUserFolder) {
  GetLog()->Print("int start");
  GetLog()->Print("renderer driver %s", "software");
  GetLog()->Print("%s", "100% done");  // a '%' inside an argument is written as it is
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/log.txt"), "int start\nrenderer driver software\n100% done\n");
}

TEST_F(TLogTest, EachRunStartsTheFileAfresh) {
  GetLog()->Print("first run");
  DeleteLog(false);
  GetLog()->Print("second run");
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/log.txt"), "second run\n");
}

TEST_F(TLogTest, ALinkPlantedAsTheLogIsReplacedNotFollowed) {
  DeleteLog(false);
  const std::string target = (mWork / "precious.txt").string();
  WriteFileBytes(target, "keep me");
  std::filesystem::create_symlink(target, UserFolder() + "/log.txt");
  GetLog()->Print("a line");
  EXPECT_EQ(ReadFileBytes(target), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(UserFolder() + "/log.txt"));
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/log.txt"), "a line\n");
}

TEST_F(TLogTest, OverlongLineIsCutNotOverflowed) {
  std::string huge(20000, 'x');
  GetLog()->Print("%s", huge.c_str());
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/log.txt"), std::string(TLog::kLineBufferSize - 1, 'x') + "\n");
}

TEST_F(TLogTest, LinesFromTwoThreadsNeverInterleave) {
  auto writer = [](char mark) {
    std::string line(200, mark);
    for (int i = 0; i < 200; ++i) GetLog()->Print("%s", line.c_str());
  };
  GetLog();
  std::thread a(writer, 'a');
  std::thread b(writer, 'b');
  a.join();
  b.join();
  std::string text = ReadFileBytes(UserFolder() + "/log.txt");
  size_t lines = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    std::string line = text.substr(start, end - start);
    EXPECT_TRUE(line == std::string(200, 'a') || line == std::string(200, 'b'));
    ++lines;
    start = end + 1;
  }
  EXPECT_EQ(lines, 400u);
}

TEST_F(TLogTest, AfterShutdownALateLineNeverWipesTheLog) {
  GetLog()->Print("last line of the run");
  DeleteLog();
  GetLog()->Print("a late line");
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/log.txt"), "last line of the run\n");
}

// A file-size limit (ulimit -f) never ends the program: from the platform's start on, what the
// limit refuses of the log is dropped, nothing written past it, and the log goes on: the program
// runs to its end.
TEST_F(TLogTest, TheLogGoesOnPastTheFileSizeLimit) {
  const std::string line(99, 'x');
  EXPECT_TRUE(memorylimit::RunInChild([&] {
    // As a program starts: the signal as the system leaves it, then the platform made.
    std::signal(SIGXFSZ, SIG_DFL);
    DeleteLog(false);
    DeletePlatform(false);
    GetPlatform()->mGameName = "Vendira2";
    GetPlatform()->mMakerName = "Norwend";
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    for (int i = 0; i < 20; ++i) GetLog()->Print("%s", line.c_str());
    DeleteLog(false);
    return true;
  }));
  // Ten lines of 100 bytes fit under 1,024; the eleventh would pass it and is dropped whole.
  const std::string log = ReadFileBytes(UserFolder() + "/log.txt");
  std::string lines;
  for (int i = 0; i < 10; ++i) lines += line + "\n";
  EXPECT_EQ(log, lines) << "the lines within the limit, whole, and no part of the next";
}

TEST(TLogNoDataRoot, WithoutADataRootNothingIsWrittenAtTheFileSystemRoot) {
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_EQ(GetPlatform()->GetUserFolder(), "");
  GetLog()->Print("no user folder");
  EXPECT_FALSE(GetLog()->HasFile());
}

}  // namespace

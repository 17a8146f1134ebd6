#include "app/TFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/CallWatch.h"
#include "support/LeasedFile.h"
#include "support/MemoryLimit.h"
#include "support/TestFolders.h"

namespace {

class TFileTest : public TestFolders {};

TEST_F(TFileTest, ResolvePathRules) {
  struct Case {
    const char* name;
    std::string expected;
  };
  const Case cases[] = {
      {"textures/x", "assets/textures/x"},
      {"data/assets/x.png", "data/assets/x.png"},
      {"assets/x.png", "assets/x.png"},
      {"a/user:b", "assets/a/user:b"},
      {"user:settings.dat", UserFolder() + "/settings.dat"},
      {"user:", UserFolder() + "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.name), c.expected) << c.name;
}

TEST_F(TFileTest, UserFolderSitsUnderTheDataRoot) {
  EXPECT_EQ(UserFolder(), (mRoot / "data" / "Norwend" / "Vendira2").string());
  EXPECT_TRUE(std::filesystem::is_directory(UserFolder()));
}

TEST_F(TFileTest, ReadReportsWholeBlocksOnly) {
  WriteText("assets/five.bin", "12345");
  TFile file;
  ASSERT_TRUE(file.Open("five.bin", 0));
  EXPECT_EQ(file.GetSize(), 5);
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 3), 1);
  EXPECT_EQ(std::string(buffer, 3), "123");
  EXPECT_EQ(file.Read(buffer, 3), 0);  // only two bytes remain
  EXPECT_EQ(file.Read(buffer, 0), 0);  // no block at all, as fread counts it
  file.Close();
  file.Close();  // closing twice only clears what is already clear
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Read(buffer, 1), -1);
  EXPECT_EQ(file.GetSize(), -1);
}

TEST_F(TFileTest, CopiesShareTheStreamUntilTheLastCloses) {
  WriteText("assets/two.bin", "ab");
  TFile first;
  ASSERT_TRUE(first.Open("two.bin", 0));
  {
    TFile second(first);
    char c = 0;
    EXPECT_EQ(second.Read(&c, 1), 1);
    EXPECT_EQ(c, 'a');
  }
  char c = 0;
  EXPECT_EQ(first.Read(&c, 1), 1);  // still open after the copy went away
  EXPECT_EQ(c, 'b');
}

TEST_F(TFileTest, MissingFilesAndFoldersAreNotFiles) {
  std::filesystem::create_directories(mWork / "assets" / "folder");
  TFile file;
  EXPECT_FALSE(file.Open("missing.png", 0));
  EXPECT_EQ(file.GetPath(), "assets/missing.png");  // the resolved path is kept after a failure
  EXPECT_FALSE(file.Open("folder", 0));
  EXPECT_FALSE(FileExists("folder"));
  EXPECT_FALSE(FileExists("missing.png"));
  WriteText("assets/here.png", "x");
  EXPECT_TRUE(FileExists("here.png"));
}

TEST_F(TFileTest, NamesFromDataThatLeaveTheDataFolderAreRefused) {
  WriteText("secret.txt", "outside assets");
  const char* refused[] = {"../secret.txt", "/etc/passwd", "a/../../secret.txt", "..\\secret.txt",
                           "C:/x.png"};
  for (const char* name : refused) {
    EXPECT_FALSE(IsSafeDataName(name)) << name;
    TFile file;
    EXPECT_FALSE(file.Open(name, 0)) << name;
    EXPECT_FALSE(FileExists(name)) << name;
  }
  const char* allowed[] = {"textures/a.png", "a..b.png", "user:settings.dat", "fonts/.hidden"};
  for (const char* name : allowed) EXPECT_TRUE(IsSafeDataName(name)) << name;
  EXPECT_NE(ReadFileBytes(UserFolder() + "/log.txt").find("refused file name ../secret.txt"),
            std::string::npos);
}

TEST_F(TFileTest, RemoveFileSaysWhetherTheFileIsGone) {
  WriteFileBytes(UserFolder() + "/user0", "profile");
  EXPECT_TRUE(RemoveFile("user:user0"));
  EXPECT_FALSE(std::filesystem::exists(UserFolder() + "/user0"));
  EXPECT_TRUE(RemoveFile("user:user0"));  // already absent counts as gone
  std::filesystem::create_directories(UserFolder() + "/full/inside");
  EXPECT_FALSE(RemoveFile("user:full"));  // a non-empty folder stays, and we say so
}

TEST_F(TFileTest, WritingModeStartsTheFileAfresh) {
  WriteFileBytes(UserFolder() + "/w.txt", "old contents");
  TFile file;
  ASSERT_TRUE(file.Open("user:w.txt", 1));
  ASSERT_TRUE(file.Write("new", 3));
  file.Close();
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/w.txt"), "new");
}

TEST_F(TFileTest, ReadWholeFileRefusesOversizedFiles) {
  WriteText("assets/big.bin", std::string(100, 'x'));
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile("big.bin", bytes));
  EXPECT_EQ(bytes.size(), 100u);
  EXPECT_FALSE(ReadWholeFile("big.bin", bytes, 99));
  EXPECT_TRUE(bytes.empty());
}

// Runs the body in a child process that may not hang: one that waits (on a pipe, say) is
// stopped within seconds, and the answer is false, as it is when the body answers false.
bool RunsWithoutWaiting(const std::function<bool()>& body) {
  return memorylimit::RunChild(body, size_t{256} << 20, memorylimit::CpuSeconds(30), 5.0) ==
         memorylimit::ChildEnd::kPassed;
}

// Whether a child here may read without /proc (only the superuser may unmount it, in a copy of
// the machine's mounts of the child's own); why not, where it may not.
std::string WhyProcCannotBeHidden() {
  const bool hidden =
      memorylimit::RunChild(
          [] {
            const std::string why = HideProc();
            if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
            return why.empty();
          },
          size_t{256} << 20, memorylimit::CpuSeconds(30), 5.0) == memorylimit::ChildEnd::kPassed;
  return hidden ? std::string() : "/proc cannot be hidden here (see the line above)";
}

// A pipe, or anything else that is not a regular file, in a data file's place is no file: it is
// refused at once as a missing file is, and never waited on nor read, even when a writer holds it
// open (and never writes); also where /proc is not there.
TEST_F(TFileTest, APipeInAFilesPlaceIsRefusedAsAMissingFileWithoutWaiting) {
  namespace fs = std::filesystem;
  const fs::path assets = mWork / "assets";
  ASSERT_EQ(mkfifo((assets / "pipe.ogv").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((assets / "held.ogv").c_str(), 0644), 0);
  fs::create_symlink("pipe.ogv", assets / "link-to-pipe.ogv");
  fs::create_symlink("/dev/null", assets / "device.ogv");
  fs::create_directories(assets / "folder.ogv");
  ASSERT_EQ(mkfifo((UserFolder() + "/settings.dat").c_str(), 0644), 0);
  // A writer that never writes: a reader that opened the pipe would wait for bytes for ever.
  const int writer = open((assets / "held.ogv").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const char* names[] = {"pipe.ogv",   "held.ogv",    "link-to-pipe.ogv", "device.ogv",
                         "folder.ogv", "missing.ogv", "user:settings.dat"};
  const auto readEach = [&] {
    bool refused = true;
    for (const char* name : names) {
      std::fprintf(stderr, "reading %s\n", name);
      TFile file;
      std::string bytes = "left over";
      const bool opened = file.Open(name, 0);
      const bool read = ReadWholeFile(name, bytes);
      const bool ok = !opened && !file.IsOpen() && file.GetPath() == ResolvePath(name) && !read &&
                      bytes.empty() && !FileExists(name);
      if (!ok) std::fprintf(stderr, "%s was not refused as a missing file is\n", name);
      refused = refused && ok;
    }
    return refused;
  };
  EXPECT_TRUE(RunsWithoutWaiting(readEach));
  // Where /proc is not there (a bare container) as well.
  const std::string whyProcStays = WhyProcCannotBeHidden();
  if (whyProcStays.empty())
    EXPECT_TRUE(RunsWithoutWaiting([&] { return HideProc().empty() && readEach(); }));
  else
    std::fprintf(stderr, "not tried without /proc: %s\n", whyProcStays.c_str());
  close(writer);
}

// The size of an open file is the file's, never what stands at its name afterwards: the name
// given to a pipe, to another file or to nothing while the file is open.
TEST_F(TFileTest, TheSizeIsTheOpenFilesWhateverTakesItsName) {
  namespace fs = std::filesystem;
  const fs::path path = mWork / "assets" / "five.bin";
  struct Case {
    const char* what;
    std::function<void()> take;
  };
  const Case cases[] = {
      {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
      {"another file", [&] { WriteText("assets/five.bin", "a longer file"); }},
      {"nothing", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("assets/five.bin", "12345");
    const auto readAfterTheSwap = [&] {
      TFile file;
      if (!file.Open("five.bin", 0)) return false;
      fs::remove(path);
      c.take();
      char bytes[8] = {};
      return file.GetSize() == 5 && file.Read(bytes, 5) == 1 && std::string(bytes, 5) == "12345";
    };
    EXPECT_TRUE(RunsWithoutWaiting(readAfterTheSwap));
    fs::remove(path);
  }
}

// A name swapped back and forth with a pipe while it is read, as a program that replaces data
// files would: every read gets the file whole or is refused as for a missing file, and none waits.
TEST_F(TFileTest, ANameSwappedWithAPipeIsReadWholeOrRefused) {
  namespace fs = std::filesystem;
  const std::string bytes(10000, 'm');
  WriteText("assets/clip.ogv", bytes);
  const fs::path name = mWork / "assets" / "clip.ogv", other = mWork / "assets" / "other";
  ASSERT_EQ(mkfifo(other.c_str(), 0644), 0);
  const auto readWhileSwapped = [&] {
    std::atomic<bool> done{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
      // A bounded number: a reader stuck on the pipe is then left alone, and seen to be stuck.
      while (!done && swaps < 100000)
        if (renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
    });
    int whole = 0, refused = 0, wrong = 0;
    // Until both have been met often (the swapper taking turns with this thread).
    int reads = 0;
    for (; (swaps < 20000 || std::min(whole, refused) < 100) && reads < 2000000; ++reads) {
      std::string read;
      if (!ReadWholeFile("clip.ogv", read))
        refused += read.empty() ? 1 : 0;
      else
        (read == bytes ? whole : wrong) += 1;
    }
    done = true;
    swapper.join();
    std::fprintf(stderr, "%d swaps, %d read whole, %d refused, %d wrong\n", swaps.load(), whole, refused,
                 wrong);
    return wrong == 0 && whole + refused == reads && whole >= 100 && refused >= 100;
  };
  EXPECT_TRUE(RunsWithoutWaiting(readWhileSwapped));
}

// A file another program holds under a lease (a file server sharing it) is read as a plain open
// reads it: once that program lets go, with what it wrote before it did; never refused as a
// missing file, nor read as it stood. By a data name, through a link, by a player's name, and
// where /proc is not there (a bare container).
TEST_F(TFileTest, AFileAnotherProgramHoldsIsReadOnceItLetsGo) {
  namespace fs = std::filesystem;
  const std::string held = "written by the holder";
  const std::string before = "the file as it stood before the holder let go";
  fs::create_symlink("clip.ogv", mWork / "assets" / "link.ogv");
  struct Case {
    const char* name;
    std::string file;  // what is held
    bool withoutProc;
  };
  const Case cases[] = {
      {"clip.ogv", (mWork / "assets" / "clip.ogv").string(), false},
      {"link.ogv", (mWork / "assets" / "clip.ogv").string(), false},
      {"user:settings.dat", UserFolder() + "/settings.dat", false},
      {"user:user1", UserFolder() + "/user1", false},
      {"clip.ogv", (mWork / "assets" / "clip.ogv").string(), true},
      {"user:settings.dat", UserFolder() + "/settings.dat", true},
  };
  const std::string whyProcStays = WhyProcCannotBeHidden();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.withoutProc ? ", without /proc" : ""));
    if (c.withoutProc && !whyProcStays.empty()) {
      std::fprintf(stderr, "not tried without /proc: %s\n", whyProcStays.c_str());
      continue;
    }
    WriteFileBytes(c.file, before);
    const LeasedFile lease(c.file, held);
    if (!lease.Why().empty()) GTEST_SKIP() << lease.Why();
    const auto read = [&] {
      if (c.withoutProc && !HideProc().empty()) return false;
      TFile file;
      if (!file.Open(c.name, 0)) {
        std::fprintf(stderr, "%s was refused\n", c.name);
        return false;
      }
      std::string bytes(static_cast<size_t>(std::max(file.GetSize(), 0)), '\0');
      const bool whole = !bytes.empty() && file.Read(&bytes[0], static_cast<int>(bytes.size())) == 1;
      std::fprintf(stderr, "%s read as \"%s\" (%s)\n", c.name, bytes.c_str(), whole ? "whole" : "cut short");
      return whole && bytes == held;
    };
    EXPECT_TRUE(RunsWithoutWaiting(read));
  }
}

// Runs the body in a child process that must end within a minute of its own CPU time, and is
// stopped as hung where its own thread spends none for a minute.
bool RunsToItsEnd(const std::function<bool()>& body) {
  return memorylimit::RunChild(body, size_t{256} << 20, memorylimit::CpuSeconds(60), 60.0) ==
         memorylimit::ChildEnd::kPassed;
}

// Where /proc is not there (a bare container), a data file is opened again by its name once it is
// judged, and what that opened is judged again: whatever took the name between the two opens is
// judged afresh, as a plain open of the name would find it. Another whole file renamed over the
// name is read whole; a pipe put there (a writer holding it open, never writing) is refused as a
// missing file, never waited on; a name that another file takes again at every look is given up
// on after a few looks, as missing.
TEST_F(TFileTest, WithoutProcWhatTakesTheNameBetweenTheTwoOpensIsJudgedAfresh) {
  const std::string whyProcStays = WhyProcCannotBeHidden();
  if (!whyProcStays.empty()) GTEST_SKIP() << whyProcStays;
  const struct {
    const char* what;
    bool pipe;
    bool everyLook;
    bool read;
  } cases[] = {
      {"another whole file", false, false, true},
      {"a pipe a writer holds", true, false, false},
      {"another file at every look", false, true, false},
  };
  const std::string name = "assets/clip.ogv";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(mWork / name);  // a pipe left by the case before
    WriteText(name, "the file as it stood");
    const auto read = [&] {
      int takes = 0;
      const bool watched =
          HideProc().empty() && callwatch::Watch([&](const callwatch::Call& call) {
            // The name opened again, by the name, without waiting: another program takes it first.
            const bool again = !call.pause && call.path == name && (call.flags & O_NONBLOCK) != 0;
            if (!again || (takes > 0 && !c.everyLook)) return callwatch::Answer::Run();
            ++takes;
            if (c.pipe) {
              if (mkfifo("assets/pipe", 0644) != 0 || open("assets/pipe", O_RDWR | O_CLOEXEC) < 0)
                return callwatch::Answer::Run();
              rename("assets/pipe", name.c_str());
            } else {
              WriteFileBytes("assets/other", "another file, number " + std::to_string(takes));
              rename("assets/other", name.c_str());
            }
            return callwatch::Answer::Run();
          });
      if (!watched) return false;
      std::string bytes = "left over";
      const bool whole = ReadWholeFile("clip.ogv", bytes);
      std::fprintf(stderr, "taken %d times; read: %d, \"%s\"\n", takes, whole, bytes.c_str());
      return takes > 0 && whole == c.read && bytes == (c.read ? "another file, number 1" : "");
    };
    EXPECT_TRUE(RunsToItsEnd(read));
  }
}

// Where /proc is not there, a file another program holds under a lease is asked for again and
// again, as its holder is to let go, for longer than the system lets a holder take
// (lease-break-time), and then given up: a holder that never lets go (nor has the lease taken from
// it) has the file refused as missing, the read never waiting for ever.
TEST_F(TFileTest, WithoutProcAFileHeldForEverIsGivenUpOnceTheSystemWouldHaveTakenIt) {
  const std::string whyProcStays = WhyProcCannotBeHidden();
  if (!whyProcStays.empty()) GTEST_SKIP() << whyProcStays;
  double breakTime = 45;
  std::ifstream("/proc/sys/fs/lease-break-time") >> breakTime;
  WriteText("assets/clip.ogv", "a file held for ever");
  const auto read = [&] {
    int asked = 0;
    double paused = 0;
    const bool watched = HideProc().empty() && callwatch::Watch([&](const callwatch::Call& call) {
                           if (call.pause) {
                             paused += call.seconds;
                             return callwatch::Answer::Done();  // as long as it was asked, at once
                           }
                           if (call.path != "assets/clip.ogv" || (call.flags & O_NONBLOCK) == 0)
                             return callwatch::Answer::Run();
                           ++asked;
                           return callwatch::Answer::Fail(EWOULDBLOCK);
                         });
    if (!watched) return false;
    std::string bytes = "left over";
    const bool whole = ReadWholeFile("clip.ogv", bytes);
    std::fprintf(stderr, "asked %d times, paused %.1f s; read: %d\n", asked, paused, whole);
    return !whole && bytes.empty() && asked > 1 && paused >= breakTime;
  };
  EXPECT_TRUE(RunsToItsEnd(read));
}

// A saved file that is a link to a file another program holds: what the link leads to is judged
// once that program lets go, by what it wrote, and the save goes through the link as to any file
// of its kind; the link is never moved aside as leading to a file of another kind.
TEST_F(TFileTest, ASaveThroughALinkJudgesTheHeldFileOnceItIsLetGo) {
  namespace fs = std::filesystem;
  const std::string target = (mWork / "synced-settings").string();
  const std::string link = UserFolder() + "/settings.dat";
  const std::string held = "LIST written by the holder";
  WriteFileBytes(target, "LIST as it stood");
  fs::create_symlink(target, link);
  const LeasedFile lease(target, held);
  if (!lease.Why().empty()) GTEST_SKIP() << lease.Why();
  const std::string saved = "LIST saved";
  const auto save = [&] {
    std::string judged;
    const auto isList = [&judged](const std::vector<uint8_t>& bytes) {
      judged.assign(bytes.begin(), bytes.end());
      return judged.compare(0, 4, "LIST") == 0;
    };
    const bool ok = SaveFile("user:settings.dat", std::vector<uint8_t>(saved.begin(), saved.end()), isList);
    std::fprintf(stderr, "judged \"%s\", saved: %d\n", judged.c_str(), ok);
    return ok && judged == held;
  };
  EXPECT_TRUE(RunsWithoutWaiting(save));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(target), saved);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link + ".damaged")));
  EXPECT_EQ(ReadFileBytes(UserFolder() + "/log.txt").find("not one of its kind"), std::string::npos);
}

}  // namespace

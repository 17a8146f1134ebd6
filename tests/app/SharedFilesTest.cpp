#include "app/SharedFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;

class SharedFilesTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    WriteText("assets/a.bin", "the first file");
    WriteText("assets/copy.bin", "the first file");  // the same bytes, another file
    WriteText("assets/b.bin", "another file");
    fs::create_directories(mWork / "assets" / "dir");
    fs::create_symlink("a.bin", mWork / "assets" / "link.bin");
    fs::create_symlink("../a.bin", mWork / "assets" / "dir" / "a.bin");
    fs::create_hard_link(mWork / "assets" / "a.bin", mWork / "assets" / "hard.bin");
  }
};

TEST_F(SharedFilesTest, EveryNameOfOneFileHasItsKeyAndNoOtherFileHasIt) {
  const std::string key = DataFileKey("a.bin");
  ASSERT_FALSE(key.empty());
  struct Case {
    const char* name;
    enum { kSame, kOther, kNone } answer;
  };
  const Case cases[] = {
      {"a.bin", Case::kSame},
      {"./a.bin", Case::kSame},
      {"dir/../a.bin", Case::kNone},
      {"dir//a.bin", Case::kSame},
      {"assets/a.bin", Case::kSame},
      {"link.bin", Case::kSame},
      {"hard.bin", Case::kSame},
      {"dir/a.bin", Case::kSame},
      {"copy.bin", Case::kOther},
      {"b.bin", Case::kOther},
      {"missing.bin", Case::kNone},
      {"dir", Case::kNone},
      {"../run/assets/a.bin", Case::kNone},
      {"", Case::kNone},
  };
  for (const Case& c : cases) {
    const std::string found = DataFileKey(c.name);
    switch (c.answer) {
      case Case::kSame:
        EXPECT_EQ(found, key) << c.name;
        break;
      case Case::kOther:
        EXPECT_TRUE(!found.empty() && found != key) << c.name;
        break;
      case Case::kNone:
        EXPECT_EQ(found, "") << c.name;
        break;
    }
  }
  EXPECT_NE(DataFileKey("copy.bin"), DataFileKey("b.bin"));
}

// The change time of the file at the path, in nanoseconds.
long long ChangeTime(const fs::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

// Writes the bytes over the start of the file, in place (the same file, not a new one).
void WriteInPlace(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path.string(), std::ios::binary | std::ios::in);
  file << bytes;
}

// A file changed on disk gets a new key, whatever name it is asked for by: rewritten in place at
// its old size (its change time later), at another size, or replaced by another file of the same
// bytes; and every name of it gets the new key.
TEST_F(SharedFilesTest, AFileChangedOnDiskGetsANewKey) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
  };
  const Case cases[] = {
      {"rewritten in place at its old size",
       [](const fs::path& path) {
         // As often as it takes the file system's clock to move on (at once on a disk that
         // stamps the exact time a file was changed at).
         const long long before = ChangeTime(path);
         for (int i = 0; i < 1000000 && ChangeTime(path) == before; ++i)
           WriteInPlace(path, i % 2 ? "THE FIRST FILE" : "the first file");
         WriteInPlace(path, "THE FIRST FILE");
         ASSERT_GT(ChangeTime(path), before);
       }},
      {"rewritten at another size",
       [](const fs::path& path) { WriteFileBytes(path.string(), "the first file!"); }},
      {"replaced by another file of its bytes",
       [](const fs::path& path) {
         WriteFileBytes(path.string() + ".new", "the first file");
         fs::rename(path.string() + ".new", path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("assets/changed.bin", "the first file");
    fs::remove(mWork / "assets" / "changed-link.bin");
    fs::create_symlink("changed.bin", mWork / "assets" / "changed-link.bin");
    const std::string key = DataFileKey("changed.bin");
    ASSERT_FALSE(key.empty());
    ASSERT_EQ(DataFileKey("changed-link.bin"), key);
    c.change(mWork / "assets" / "changed.bin");
    const std::string changed = DataFileKey("changed.bin");
    EXPECT_FALSE(changed.empty());
    EXPECT_NE(changed, key);
    EXPECT_EQ(DataFileKey("changed-link.bin"), changed);
    EXPECT_EQ(DataFileKey("./changed.bin"), changed);
  }
}

TEST_F(SharedFilesTest, NamesOfOneFileReadOneCopyWhileItIsHeld) {
  std::vector<std::shared_ptr<const std::string>> held;
  for (const char* name : {"a.bin", "link.bin", "hard.bin", "dir/a.bin", "./a.bin"})
    held.push_back(ReadSharedFile(name));
  for (const auto& bytes : held) {
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes.get(), held.front().get());
  }
  EXPECT_EQ(*held.front(), "the first file");
  const auto copy = ReadSharedFile("copy.bin");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), held.front().get());
  EXPECT_EQ(*copy, "the first file");
  EXPECT_EQ(*ReadSharedFile("b.bin"), "another file");  // let go of at once
  EXPECT_EQ(ReadSharedFile("missing.bin"), nullptr);
  EXPECT_EQ(CountSharedFiles(), 2u);

  // When the last holder lets go, the bytes go, and the file is read again as it is then.
  held.clear();
  EXPECT_EQ(CountSharedFiles(), 1u);
  WriteText("assets/a.bin", "the first file, written again");
  const auto again = ReadSharedFile("link.bin");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(*again, "the first file, written again");
}

}  // namespace

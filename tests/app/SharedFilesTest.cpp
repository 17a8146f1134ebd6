#include "app/SharedFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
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

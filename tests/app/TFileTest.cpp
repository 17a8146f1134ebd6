#include "app/TFile.h"

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace

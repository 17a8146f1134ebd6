// A private world for one test: a fresh working folder with an "assets/" folder, and a
// per-user data root inside it, so no test touches a real user folder or another test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TestFolders : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file relative to the working folder, making its folders.
  void WriteText(const std::string& relativePath, const std::string& bytes);
  std::string ReadText(const std::string& path) const;

  // Copies the game's shipped assets/ into the working folder, from VENDIRA_SOURCE_DIR when it
  // is set, else from the source folder the tests were built from; false (and a test failure
  // saying what to set) when that folder holds no assets/.
  bool CopySampleAssets();

  // The per-user folder ("user:") of the game.
  std::string UserFolder() const;

  std::filesystem::path mRoot;
  std::filesystem::path mWork;
  std::filesystem::path mOldCwd;
};

// Reads a whole file; empty when missing.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

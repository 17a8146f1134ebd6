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

  // Copies the game's shipped assets/ into the working folder. The source folder is
  // VENDIRA_SOURCE_DIR (ctest sets it; a program started by hand falls back to the folder the
  // build was configured from). False, with a failure that says what to set, when there is no
  // assets/ folder there.
  bool CopySampleAssets();

  // The per-user folder ("user:") of the game.
  std::string UserFolder() const;

  std::filesystem::path mRoot;
  std::filesystem::path mWork;
  std::filesystem::path mOldCwd;
};

// The source folder holding the shipped assets/ and the test fixtures (VENDIRA_SOURCE_DIR, or
// the folder the build was configured from); empty when neither is known.
std::string TestSourceDir();

// Reads a whole file; empty when missing.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

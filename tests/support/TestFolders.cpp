/*
 * Gives each test case its own temporary root. SetUp makes a uniquely named folder under the
 * system temp folder, containing a "run" working folder with assets/ and a "data" folder that
 * XDG_DATA_HOME points at. It then changes into the working folder and has the platform create its
 * user folders. TearDown clears the log, returns to the old folder and removes the whole root, so
 * cases share nothing on disk.
 */
#include "support/TestFolders.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "app/platform/TLog.h"
#include "app/platform/TPlatform.h"

namespace fs = std::filesystem;

void TestFolders::SetUp() {
  std::random_device rd;
  fs::path base = fs::temp_directory_path();
  // Up to 100 random names are tried; create_directory returns false when the name already exists,
  // so a clash just moves on to the next draw.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / ("vendira-test-" + std::to_string(rd()));
    if (fs::create_directory(candidate)) {
      mRoot = candidate;
      break;
    }
  }
  // If every attempt clashed, mRoot stays empty and SetUp stops here; TearDown then finds mOldCwd
  // and mRoot both empty and touches nothing.
  ASSERT_FALSE(mRoot.empty());
  mWork = mRoot / "run";
  fs::create_directories(mWork / "assets");
  fs::create_directories(mRoot / "data");
  setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
  mOldCwd = fs::current_path();
  fs::current_path(mWork);
  TPlatform* platform = GetPlatform();
  // These two names must match the path UserFolder builds under data/.
  platform->mGameName = "Vendira2";
  platform->mMakerName = "Norwend";
  platform->CreateUserFolders();
  // A case without these folders may have logged before this one: the log starts afresh here.
  DeleteLog(false);
}

void TestFolders::TearDown() {
  DeleteLog(false);
  if (!mOldCwd.empty()) fs::current_path(mOldCwd);
  std::error_code ec;
  // The error_code overload makes a failed removal set ec rather than throw during teardown.
  if (!mRoot.empty()) fs::remove_all(mRoot, ec);
}

void TestFolders::WriteText(const std::string& relativePath, const std::string& bytes) {
  fs::path path = mWork / relativePath;
  fs::create_directories(path.parent_path());
  WriteFileBytes(path.string(), bytes);
}

std::string TestFolders::ReadText(const std::string& path) const { return ReadFileBytes(path); }

bool TestFolders::CopySampleAssets() {
  const std::string source = TestSourceDir();
  std::error_code ec;
  if (source.empty() || !fs::is_directory(fs::path(source) / "assets", ec)) {
    ADD_FAILURE() << "The shipped assets/ folder was not found"
                  << (source.empty() ? std::string() : " in " + source)
                  << ": set VENDIRA_SOURCE_DIR to the source folder (the one holding assets/).";
    return false;
  }
  fs::copy(fs::path(source) / "assets", mWork / "assets",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) ADD_FAILURE() << "Copying " << source << "/assets failed: " << ec.message();
  return !ec;
}

std::string TestFolders::UserFolder() const { return (mRoot / "data" / "Norwend" / "Vendira2").string(); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file leaves the stream failed, so the iterator pair reads nothing and the result is
  // empty.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

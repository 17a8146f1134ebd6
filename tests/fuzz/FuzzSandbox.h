// A private working folder for the fuzz programs whose readers go through the file layer: an
// "assets/" folder to write each input into and a user folder, removed at exit. Kept in memory
// (/dev/shm) where there is one: every run rewrites a file, which on a busy disk can take
// milliseconds.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/platform/TPlatform.h"

inline std::filesystem::path& FuzzSandboxRoot() {
  static std::filesystem::path root;
  return root;
}

inline void RemoveFuzzSandbox() {
  std::error_code ec;
  if (!FuzzSandboxRoot().empty()) std::filesystem::remove_all(FuzzSandboxRoot(), ec);
}

// Changes the working folder: give libFuzzer absolute corpus and artifact paths.
inline void MakeFuzzSandbox() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::random_device rd;
  fs::path& root = FuzzSandboxRoot();
  for (int attempt = 0; attempt < 100 && root.empty(); ++attempt) {
    fs::path candidate = base / ("vendira-fuzz-" + std::to_string(rd()));
    if (fs::create_directory(candidate, ec)) root = candidate;
  }
  if (root.empty()) std::abort();
  std::atexit(RemoveFuzzSandbox);
  fs::create_directories(root / "run" / "assets");
  fs::create_directories(root / "data");
  fs::current_path(root / "run");
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  TPlatform* platform = GetPlatform();
  platform->mGameName = "Vendira2";
  platform->mMakerName = "Norwend";
  platform->CreateUserFolders();
}

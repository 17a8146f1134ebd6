// Test programs read the shipped data (assets/, fixtures) from the source folder named by
// VENDIRA_SOURCE_DIR. ctest sets it; a test program started by hand gets the folder this build
// was configured from, unless the variable names another one.
#include <cstdlib>
#include <filesystem>

#include "support/TestFolders.h"

namespace {

bool UseBuildSourceDir() {
#ifdef VENDIRA_BUILD_SOURCE_DIR
  std::error_code ec;
  if (!std::getenv("VENDIRA_SOURCE_DIR") &&
      std::filesystem::is_directory(std::filesystem::path(VENDIRA_BUILD_SOURCE_DIR) / "assets", ec))
    setenv("VENDIRA_SOURCE_DIR", VENDIRA_BUILD_SOURCE_DIR, 0);
#endif
  return std::getenv("VENDIRA_SOURCE_DIR") != nullptr;
}

const bool kSourceDirKnown = UseBuildSourceDir();

}  // namespace

extern "C" bool VendiraTestSourceDirKnown() { return kSourceDirKnown; }

std::string TestSourceDir() {
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  return source ? std::string(source) : std::string();
}

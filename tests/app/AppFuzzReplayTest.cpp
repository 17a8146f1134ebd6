// Runs the fuzz entry points of the XML layer, INI files and the term table on their seed
// corpus and on damaged copies of it. Every run must end without a crash, a sanitizer report,
// a hang or a broken property (the XML guard against what TinyXML actually builds).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/AppFuzzEntries.h"
#include "support/FuzzVariants.h"
#include "support/TestFolders.h"

namespace {

std::string SourceDir() {
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  return source ? source : "";
}

// The seed files of a corpus folder, and extra files of the source tree.
std::vector<std::string> Seeds(const std::string& corpus, std::vector<std::string> extra = {}) {
  std::vector<std::string> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(SourceDir() + "/tests/fuzz/corpus/" + corpus))
    if (entry.is_regular_file()) seeds.push_back(ReadFileBytes(entry.path().string()));
  for (const std::string& file : extra) seeds.push_back(ReadFileBytes(SourceDir() + "/" + file));
  return seeds;
}

void Replay(const std::vector<std::string>& seeds, const std::function<void(const uint8_t*, size_t)>& entry) {
  ASSERT_FALSE(seeds.empty());
  for (const std::string& seed : seeds) {
    ASSERT_FALSE(seed.empty());
    for (const std::string& bytes : FuzzVariants(seed, 48))
      entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  entry(nullptr, 0);
}

class AppFuzzReplay : public TestFolders {};

TEST_F(AppFuzzReplay, XmlFiles) { Replay(Seeds("xml", {"assets/fonts.xml"}), FuzzXmlFile); }

TEST_F(AppFuzzReplay, IniFiles) { Replay(Seeds("ini"), FuzzIniFile); }

TEST_F(AppFuzzReplay, TermTableFiles) { Replay(Seeds("terms", {"assets/termins.xml"}), FuzzTermTableFile); }

}  // namespace

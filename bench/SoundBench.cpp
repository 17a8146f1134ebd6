// What a sound's play costs the main thread, through the game's own path (the sound manager's
// PlaySound, the audio thread running), in the main thread's own CPU time:
//   BM_PlaySound/effect     the shipped "fillcell" effect of the game's sounds.xml
//   BM_PlaySound/chained    a chained file of 2,000 links of a short clip
// Each iteration plays the sound and then stops it (the stop is not counted): a stopped sound
// played again, as an effect is played again and again. The time shown is the mean of the plays;
// the counters give the first play after loading (first_ms) and the median of the others
// (median_ms).
//
//   ALSOFT_DRIVERS=null sound_bench
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/platform/TPlatform.h"
#include "app/sound/TSoundManager.h"
#include "tests/app/sound/ChainedOgg.h"

namespace {

namespace fs = std::filesystem;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A private copy of the game's assets, a chained file beside them, and the sound manager with
// the game's sounds.xml loaded and its audio thread running.
class SoundWorld {
 public:
  SoundWorld() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::random_device random;
    mRoot = fs::temp_directory_path() / ("vendira-bench-" + std::to_string(random()));
    fs::create_directories(mRoot / "run");
    fs::create_directories(mRoot / "data");
    fs::copy(fs::path(VENDIRA_SOURCE_DIR) / "assets", mRoot / "run/assets", fs::copy_options::recursive);
    const std::string clip = ReadBytes(fs::path(VENDIRA_SOURCE_DIR) / "tests/app/sound/data/short_mono.ogg");
    std::ofstream(mRoot / "run/assets/sounds/chained.ogg", std::ios::binary) << ChainedOgg(clip, 2000);
    setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
    mOldCwd = fs::current_path();
    fs::current_path(mRoot / "run");
    TPlatform* platform = GetPlatform();
    platform->mGameName = "Vendira2";
    platform->mMakerName = "Norwend";
    platform->CreateUserFolders();
    TSoundManager* manager = GetSoundManager();
    manager->LoadFromXml("sounds.xml");
    TiXmlDocument chained;
    chained.Parse("<sounds><sound id='chained' name='sounds/chained'/></sounds>");
    manager->AddSoundPlayList("chained", chained.RootElement(), "sound", true, 0);
  }
  ~SoundWorld() {
    DeleteSoundManager();
    fs::current_path(mOldCwd);
    std::error_code ec;
    fs::remove_all(mRoot, ec);
  }

 private:
  fs::path mRoot;
  fs::path mOldCwd;
};

void BM_PlaySound(benchmark::State& state, const char* id) {
  SoundWorld world;
  TSoundManager* manager = GetSoundManager();
  std::vector<double> plays;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    manager->PlaySound(id);
    const double spent = ThreadCpuSeconds() - start;
    state.SetIterationTime(spent);
    plays.push_back(spent);
    manager->StopSound(id);
  }
  if (plays.empty()) return;
  state.counters["first_ms"] = plays[0] * 1e3;
  std::vector<double> rest(plays.begin() + 1, plays.end());
  if (rest.empty()) return;
  std::nth_element(rest.begin(), rest.begin() + rest.size() / 2, rest.end());
  state.counters["median_ms"] = rest[rest.size() / 2] * 1e3;
}
BENCHMARK_CAPTURE(BM_PlaySound, effect, "fillcell")
    ->Iterations(41)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaySound, chained, "chained")
    ->Iterations(11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

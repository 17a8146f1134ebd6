// A pipe in a data file's place, through what reads it (a room in the room runner, the sound
// engine): the room or the sound gets what a missing file gives, the same lines in the runner's
// output and in the log, the same picture, and nothing waits on the pipe.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/TLog.h"
#include "app/sound/TAlSoundEngine.h"
#include "roomrunner/RoomRunner.h"
#include "scene/SceneServices.h"
#include "support/MemoryLimit.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;

class PipedDataFilesTest : public TestFolders {
 protected:
  // What the reader gives, in a child process that may not hang (one that waits is stopped once
  // its own thread spends no CPU time for seconds, whatever the sound engine's thread does
  // meanwhile): its printed lines, its log lines and whatever else it tells, one a line. Empty,
  // with a failure, when the child did not end well.
  std::string WhatItGives(const std::function<std::vector<std::string>()>& read) {
    const fs::path told = mWork / "told.txt";
    fs::remove(told);
    const auto run = [&] {
      std::vector<std::string> lines;
      {
        const TLogRecorder log;
        SetSceneLogHook([&lines](const std::string& line) { lines.push_back("debug " + line); });
        for (const std::string& line : read()) lines.push_back(line);
        SetSceneLogHook(nullptr);
        for (const std::string& line : log.GetLines()) lines.push_back("log " + line);
      }
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      WriteFileBytes(told.string(), text);
      return true;
    };
    const memorylimit::ChildEnd end =
        memorylimit::RunChild(run, size_t{1} << 30, memorylimit::CpuSeconds(60), 5.0);
    EXPECT_EQ(end, memorylimit::ChildEnd::kPassed) << "the read waited, or failed";
    return end == memorylimit::ChildEnd::kPassed ? ReadFileBytes(told.string()) : std::string();
  }
};

// The runner's lines and the picture it shows once the room has run a little.
std::vector<std::string> RunRoom(const std::function<int(TRoomRunner&)>& load) {
  TRoomRunner runner;
  std::vector<std::string> lines = {"loaded " + std::to_string(load(runner))};
  std::string error;
  lines.push_back("ran " + std::to_string(runner.RunScript("wait 0.5\n", &error)) + " " + error);
  for (const std::string& line : runner.GetLines()) lines.push_back(line);
  std::string pixels;
  if (SDL_Surface* shot = runner.Capture()) {
    for (int y = 0; y < shot->h; ++y)
      pixels.append(static_cast<const char*>(shot->pixels) + y * shot->pitch,
                    static_cast<size_t>(shot->w) * 4);
    SDL_FreeSurface(shot);
  }
  lines.push_back("picture " + std::to_string(pixels.size()) + " " +
                  std::to_string(std::hash<std::string>()(pixels)));
  return lines;
}

std::function<std::vector<std::string>()> Room(const std::string& objects, const std::string& common = "",
                                               const std::string& effectors = "") {
  const std::string xml = R"(<room><Common name="hall" StopPrevMusic="0" )" + common + "/><Objects>" +
                          objects + "</Objects>" + effectors + "</room>";
  return
      [xml] { return RunRoom([&xml](TRoomRunner& runner) { return runner.LoadRoomText(xml, "room.xml"); }); };
}

TEST_F(PipedDataFilesTest, APipeInADataFilesPlaceGivesWhatAMissingFileGives) {
  setenv("ALSOFT_DRIVERS", "null", 0);  // a sound engine with a device, which reads its files
  ASSERT_TRUE(CopySampleAssets());
  struct Case {
    const char* file;  // under assets/
    std::function<std::vector<std::string>()> read;
    const char* told;  // what the reader tells of a missing file
  };
  const Case cases[] = {
      {"textures/video/clip.ogv",
       Room(R"(<object type="video" id="v" name="video/clip.ogv" x="10" y="10" active="1"/>)"),
       "Failed to initialize movie: textures/video/clip.ogv"},
      {"textures/picture.png", Room(R"(<object id="pic" name="picture" x="200" y="200"/>)"),
       "texture textures/picture not loaded"},
      {"anim/more.xml", Room("", R"(animfiles="anim/more.xml")"), "File not found anim/more.xml"},
      {"paths/walk.dat",
       Room(R"(<object id="walker" name="picture" x="300" y="300" effector="walk"/>)", "",
            R"(<effector type="trajectory" name="walk" trajfile="paths/walk.dat" time="1"/>)"),
       "trajectory file paths/walk.dat gave no trajectories"},
      {"fonts/sansbold32.txt",
       Room(R"(<object type="text_obj" id="label"><object name="text" type="imagetext" font="big" )"
            R"(rect="100.100.400.60" color="255.255.255.255" text="Hello"/></object>)"),
       "error load font file fonts/sansbold32.txt"},
      {"rooms/other.xml",
       [] { return RunRoom([](TRoomRunner& runner) { return runner.LoadRoomAsset("rooms/other.xml"); }); },
       "File not found rooms/other.xml"},
      {"sounds/clip.ogg",
       [] {
         TAlSoundEngine engine;
         return std::vector<std::string>{"sound " + std::to_string(engine.Open("sounds/clip.ogg"))};
       },
       "Could not find file named \"sounds/clip.ogg\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = mWork / "assets" / c.file;
    fs::create_directories(path.parent_path());
    fs::remove(path);
    const std::string missing = WhatItGives(c.read);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    const std::string pipe = WhatItGives(c.read);
    fs::remove(path);
    EXPECT_NE(missing.find(c.told), std::string::npos) << missing;
    EXPECT_EQ(pipe, missing);
  }
}

}  // namespace

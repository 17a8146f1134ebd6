/*
 * Drives the engine's start-up, frame loop and shutdown through the EngineTest fixture, whose
 * recording services log every engine call. The tests check the exact start-up log lines and the
 * order of service calls, and which first window opens. They also check the window title from the
 * terms table and where the random generator stands after start-up. Start must come before frames
 * are run and Stop after them. The later tests swap in their own services and settings factory and
 * restore the environment and SDL log output they change.
 */
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "app/platform/TLog.h"
#include "app/TRenderer.h"
#include "app/TTermTable.h"
#include "app/platform/TPlatform.h"
#include "app/platform/KeepAwake.h"
#include "support/ClassicRandom.h"

namespace {

class StartupTest : public EngineTest {};

// The start-up lines on the dummy video driver: one 1024 x 768 mode, no accelerated renderer,
// the plain settings (full screen) and no data files.
std::vector<std::string> ExpectedStartLog(const std::string& firstWindow) {
  // Only the final line differs between callers: it names the first window Start opens, mainmenu
  // or logos.
  return {
      "mWidthBeforeStart =  1024  mHeightBeforeStart = 768",
      "screen resolution 1024 768",
      "mRealResolutionWidth =  1366  mRealResolutionHeight = 768",
      // The resolutions for a window, set without touching it: the window is made, shown and
      // maximised, before the settings file is read with the data.
      "screen resolution 1024 768",
      "mRealResolutionWidth =  1366  mRealResolutionHeight = 768",
      "mWidthBeforeStart 1024  mHeightBeforeStart 768",
      "update display fullscreen = 0 mRealResolutionWidth =  1024  mRealResolutionHeight = 600  "
      "mWindowedResolutionWidth =  800  mWindowedResolutionHeight = 600 offsetx = 0  offsety = 0",
      "scalex=1.000000 scaley=1.000000",
      "mRealResolutionWidth =  1024  mRealResolutionHeight = 600",
      "create window mRealResolutionWidth =  800  mRealResolutionHeight = 600",
      // Only the renderer made: how it was chosen is not the game's log's.
      "renderer driver software",
      "int start",
      "load ui/interface.xml complete",
      "load settings complete",
      "load stages complete",
      "load fonts complete",
      "load sounds complete",
      "load settings complete",
      "load userinfo complete",
      "screen resolution 1024 768",
      "mRealResolutionWidth =  1366  mRealResolutionHeight = 768",
      "mWidthBeforeStart 1024  mHeightBeforeStart 768",
      "set window size: w=1024 h=768  neww=1024 newh=768",
      "update display fullscreen = 1 mRealResolutionWidth =  1024  mRealResolutionHeight = 768  "
      "mWindowedResolutionWidth =  800  mWindowedResolutionHeight = 600 offsetx = 0  offsety = 0",
      // The design stretched over the 1024 x 768 screen: each axis its own scale.
      "scalex=0.749634 scaley=1.000000",
      "InitGameToSettings complete",
      "load rewards complete",
      "load tilesets complete",
      "LayoutsInit complete",
      "int complete",
      firstWindow,
  };
}

// The service calls Start makes, in this order, before the first window. "LoadCursors custom"
// shows Start passes true. Each test appends the OpenFirstWindow entry it expects.
const std::vector<std::string> kStartCalls = {
    "LoadInterfaceDescriptions",
    "CreateFader",
    "LoadDifficultyAndColorSets",
    "LoadStages",
    "LoadFonts",
    "LoadTrajectories",
    "CreateSceneFactories",
    "LoadSounds",
    "LoadCursors custom",
    "LoadResources",
    "LoadRewards",
    "LoadTilesets",
    "SelectFirstTileset",
    "ResetBoardStatistics",
};

}  // namespace

TEST_F(StartupTest, LogsOnlyTheStartUpLinesInOrderAndOpensTheMainMenuWithoutSplash) {
  // The terms file is written before LoadTerms and Start so the main window takes its title from
  // the GameName term.
  WriteText("assets/termins.xml",
            "<Workbook><Worksheet><Table><Row><Cell><Data>GameName</Data></Cell>"
            "<Cell><Data>Vendira Test</Data></Cell></Row></Table></Worksheet></Workbook>");
  LoadTerms();
  Start();
  EXPECT_EQ(LogLines(), ExpectedStartLog("run mainmenu window"));
  std::vector<std::string> calls = kStartCalls;
  calls.push_back("OpenFirstWindow mainmenu");
  EXPECT_EQ(mServices.calls, calls);
  EXPECT_EQ(SDL_GetWindowTitle(GetMainWindow()), std::string("Vendira Test"));
}

// The particles' random table takes the generator's first 65536 values before anything else
// draws: the table holds them, and the first draw after start-up is the 65537th.
TEST_F(StartupTest, TheRandomTableTakesTheGeneratorsFirstValues) {
  // 65538 values: 65536 for the table and two for the draws that follow it.
  const std::vector<int> sequence = ClassicRandSequence(65536 + 2);
  SeedRand(1);  // where a new process starts it
  Start();
  EXPECT_EQ(RandomTableDifferences(sequence, 0), 0);
  EXPECT_EQ(Rand(), sequence[65536]);
  EXPECT_EQ(Rand(), sequence[65537]);
}

TEST_F(StartupTest, PngSplashOpensTheLogosWindow) {
  // The file's contents are never looked at. Its presence alone turns the last log line into "run
  // logos window" and the last call into "OpenFirstWindow logos".
  WriteText("assets/branding/splash1.png", "any bytes: only its presence counts");
  Start();
  EXPECT_EQ(LogLines(), ExpectedStartLog("run logos window"));
  EXPECT_EQ(mServices.calls.back(), "OpenFirstWindow logos");
}

TEST_F(StartupTest, RunsFramesUntilAQuitRequestThenShutsDown) {
  Start();
  for (int i = 0; i < 5; ++i) {
    // Each frame moves the manual clock on 16 ticks before it runs, and each drawn frame adds one
    // to draws, giving 5 after the loop.
    AdvanceManualTicks(16);
    RunFrameLoop();
  }
  EXPECT_EQ(mServices.draws, 5);
  SDL_Event quit;
  SDL_zero(quit);
  quit.type = SDL_QUIT;
  // The quit event is queued first so RunUntilQuit meets it on its first frame.
  Push(quit);
  RunUntilQuit();
  EXPECT_TRUE(IsQuitRequested());
  EXPECT_EQ(mServices.draws, 5);  // the quitting frame neither updates nor draws
  // Stop destroys the window and the renderer and shuts down SDL's video subsystem, as the three
  // checks below confirm.
  Stop();
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_EQ(GetRenderer(), nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

namespace {
// RecordingSettings is built by a factory that receives only a path, so it reaches the recorder
// through this global. The global must be set before Start and cleared after Stop.
RecordingServices* gRecorder = nullptr;
class RecordingSettings : public TSettings {
 public:
  ~RecordingSettings() override { gRecorder->Note("settings deleted"); }
  bool SaveSettingsFile() override {
    gRecorder->Note("SaveSettingsFile");
    return true;
  }
};
// The path argument is ignored. Each call makes a new RecordingSettings.
TSettings* MakeRecordingSettings(const std::string&) { return new RecordingSettings(); }

class ShutdownRecorder : public RecordingServices {
 public:
  // After the normal note it tries to post a message and fetch the message manager. Both fields
  // start true, so the test passes only if each attempt fails during shutdown.
  void DeleteResources() override {
    RecordingServices::DeleteResources();
    // A destructor reaching for a service already released must not bring it back to life.
    postedDuringShutdown = PostMessage("late", 0.0f);
    messageManagerDuringShutdown = GetMessageManager() != nullptr;
  }
  bool postedDuringShutdown = true;
  bool messageManagerDuringShutdown = true;
};
}  // namespace

TEST_F(StartupTest, ShutdownReleasesInTheSettledOrder) {
  ShutdownRecorder recorder;
  gRecorder = &recorder;
  // Installed before Start so both start-up and Stop go through this recorder.
  SetEngineServices(&recorder);
  SetSettingsFactory(&MakeRecordingSettings);
  Start();
  PostMessage("pending", 5.0f);  // the message manager exists
  // Clearing here leaves only the entries Stop makes.
  recorder.calls.clear();
  Stop();
  gRecorder = nullptr;
  // Settings are saved and deleted first, so no later entry lists settings. Messages are listed
  // only at DeleteWindowManager. The app is still reachable until DeleteSoundManager, whose entry
  // lists nothing.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{
                                "SaveSettingsFile",
                                "settings deleted",
                                "DeleteWindowManager | messages app",
                                "DeleteResources | app",
                                "DeleteCursors | app",
                                "ClearRewards | app",
                                "DeleteBoard | app",
                                "DeleteSceneFactories | app",
                                "DeleteGameStores | app",
                                "DeleteFonts | app",
                                "DeleteSoundManager",
                            }));
  EXPECT_FALSE(recorder.postedDuringShutdown);
  EXPECT_FALSE(recorder.messageManagerDuringShutdown);
  // Stop also releases the keep-awake request that start-up holds.
  EXPECT_FALSE(IsKeepingAwake());
}

TEST_F(StartupTest, MissingTermsFileIsLoggedInsideTheUserFolder) {
  GetPlatform()->mGameName.clear();
  GetPlatform()->mMakerName.clear();
  DeleteLog(false);
  PrepareFolders();  // the program's folder holds no "assets/termins.xml"
  LoadTerms();
  // The missing-file line lands in the user folder's log and none under the data folder. A missing
  // term reads back as its own key.
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("File not found termins.xml"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(mRoot / "data" / "log.txt"));
  EXPECT_EQ(GetTermTable()->GetTermNarrow("GameName"), "GameName");
}

TEST_F(StartupTest, WithoutADataRootTheStartSaysOnceThatNothingWillBeKept) {
  // Collects every SDL log message through the output callback. Count returns how many collected
  // lines contain the text.
  struct Capture {
    std::vector<std::string> lines;
    static void Collect(void* self, int, SDL_LogPriority, const char* message) {
      static_cast<Capture*>(self)->lines.push_back(message);
    }
    int Count(const std::string& text) const {
      int n = 0;
      for (const std::string& line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
      return n;
    }
  } capture;
  SDL_LogOutputFunction oldOutput = nullptr;
  void* oldData = nullptr;
  // The previous output function and its data are kept and put back at the end, so later tests log
  // as before.
  SDL_LogGetOutputFunction(&oldOutput, &oldData);
  SDL_LogSetOutputFunction(&Capture::Collect, &capture);
  // Saved before unsetting. XDG_DATA_HOME is always set back, to an empty string if it was absent,
  // while HOME is set back only if it was non-empty.
  const std::string dataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* kLine = "settings and progress will not be kept";

  PrepareFolders();  // with a data root: nothing to say
  LoadTerms();
  EXPECT_EQ(capture.Count(kLine), 0);

  // With neither variable set there is no data root. The warning must appear exactly once across
  // LoadTerms and a later Print, and the log gets no file.
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  DeleteLog(false);
  PrepareFolders();
  LoadTerms();
  GetLog()->Print("a later line");
  EXPECT_EQ(capture.Count(kLine), 1);
  EXPECT_FALSE(GetLog()->HasFile());

  SDL_LogSetOutputFunction(oldOutput, oldData);
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  if (!home.empty()) setenv("HOME", home.c_str(), 1);
  DeleteLog(false);
}

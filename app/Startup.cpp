#include "app/Startup.h"

#include <SDL.h>
#include <SDL_image.h>

#include <new>

#include "app/DisplayState.h"
#include "app/EngineServices.h"
#include "app/FrameLoop.h"
#include "app/Random.h"
#include "app/TFile.h"
#include "app/TGameApp.h"
#include "app/platform/TLog.h"
#include "app/TMyMessage.h"
#include "app/TRenderer.h"
#include "app/TSettings.h"
#include "app/TTermTable.h"
#include "app/platform/Clock.h"
#include "app/platform/KeepAwake.h"
#include "app/platform/TPlatform.h"

namespace {

// Undoes what StartEngine made before a failure it cannot run on from.
void AbandonStart(SDL_Window* window) {
  if (window) SDL_DestroyWindow(window);
  SetMainWindow(nullptr);
  if (TPlatform* platform = GetPlatform()) platform->mWindow = nullptr;
  DeleteSettings();
  DeleteGameApp();
  IMG_Quit();
  SDL_Quit();
}

}  // namespace

void PrepareFolders() {
  TPlatform* platform = GetPlatform();
  platform->SetCurrentDirToExe();
  platform->mGameName = "Vendira2";
  platform->mMakerName = "Norwend";
  platform->CreateUserFolders();
  if (platform->GetUserFolder().empty())
    GetLog()->Print(
        "no user folder (neither XDG_DATA_HOME nor HOME is set): settings and progress will not be kept");
}

void LoadTerms() { GetTermTable()->Load("termins.xml"); }

int StartEngine() {
  // The particles' random table takes the generator's first values, before anything draws.
  InitRandomTable();
  if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint("SDL_RENDER_SCALE_QUALITY", "2");
  SDL_SetHint("SDL_FRAMEBUFFER_ACCELERATION", "1");
  // The click that brings the focus back is the player's first move in the game; SDL would drop
  // it on some window systems.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);

  CreateGameApp();
  TDisplayState& d = GetDisplayState();
  d.mFocus = true;
  d.mDesignWidth = 1366;
  d.mDesignHeight = 768;
  ChooseScreenResolution();
  // The settings set the real and windowed resolutions, without touching the window; the
  // player's own settings are read with the rest of the data, once the window shows.
  TSettings* settings = CreateSettings("mysettings");
  // Files of saves cut short go before the player's files are read.
  ClearLeftoverTempFiles();
  settings->UpdateDisplay(false, false);
  GetLog()->Print("mRealResolutionWidth =  %d  mRealResolutionHeight = %d", d.mRealResolutionWidth,
                  d.mRealResolutionHeight);
  d.mScaleX = static_cast<float>(d.mRealResolutionWidth) / static_cast<float>(d.mDesignWidth);
  d.mScaleY = static_cast<float>(d.mRealResolutionHeight) / static_cast<float>(d.mDesignHeight);

  const std::string title = GetTermTable()->GetTermNarrow("GameName");
  // Shown and maximised while the data loads; the player's display mode (full screen or a
  // window) is applied once the settings are read.
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, d.mRealResolutionWidth,
                       d.mRealResolutionHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_MAXIMIZED);
  GetLog()->Print("create window mRealResolutionWidth =  %d  mRealResolutionHeight = %d", GetScreenWidth(),
                  GetScreenHeight());
  if (!window) return 1;
  SetMainWindow(window);

  if (!CreateRenderer(window)) {
    AbandonStart(window);
    return 1;
  }
  GetPlatform()->mWindow = window;
  PresentFirstFrame();

  InitApplication();
  SyncPointerToWindow();
  return 0;
}

bool InitApplication() {
  TEngineServices* services = GetEngineServices();
  TSettings* settings = GetSettings();
  TLog* log = GetLog();

  log->Print("int start");
  services->LoadInterfaceDescriptions();
  log->Print("load ui/interface.xml complete");
  services->CreateFader();
  services->LoadDifficultyAndColorSets();
  log->Print("load settings complete");
  services->LoadStages();
  log->Print("load stages complete");
  services->LoadFonts();
  log->Print("load fonts complete");
  services->LoadTrajectories();
  services->CreateSceneFactories();
  services->LoadSounds();
  log->Print("load sounds complete");
  if (settings) settings->LoadSettingsFile();
  log->Print("load settings complete");
  if (settings) settings->LoadCurrentUserInfo();
  log->Print("load userinfo complete");
  if (settings) settings->InitGameToSettings();
  log->Print("InitGameToSettings complete");
  services->LoadCursors(settings ? settings->IsCustomCursor() : true);
  services->LoadResources();
  services->LoadRewards();
  log->Print("load rewards complete");
  services->LoadTilesets();
  log->Print("load tilesets complete");
  services->SelectFirstTileset();
  log->Print("LayoutsInit complete");
  services->ResetBoardStatistics();
  log->Print("int complete");

  const bool logos = FileExists("branding/splash1.jpg") || FileExists("branding/splash1.png");
  log->Print(logos ? "run logos window" : "run mainmenu window");
  services->OpenFirstWindow(logos);
  return true;
}

void RunUntilQuit() {
  SetLastTick(GetTicks());
  while (!IsQuitRequested()) RunFrameLoop();
}

void ReleaseServices(bool permanently) {
  TEngineServices* services = GetEngineServices();
  SetShuttingDown(true);
  if (TSettings* settings = GetSettings()) {
    // The player's profile holds what was under way (the time of a level in progress).
    settings->SaveCurrentUserInfo();
    settings->SaveSettingsFile();
  }
  DeleteSettings();
  // The windows go before the services they draw and listen with.
  services->DeleteWindowManager();
  DeleteMessageManager();
  services->DeleteResources();
  services->DeleteCursors();
  DeleteTermTable(permanently);
  services->ClearRewards();
  services->DeleteBoard();
  services->DeleteSceneFactories();
  services->DeleteGameStores();
  services->DeleteFonts();
  services->DeleteInterfaceDescriptions();
  DeleteMessageManager();
  ReleaseKeepAwake();
  DeleteGameApp();
  services->DeleteSoundManager();
  DeletePlatform(permanently);
  DeleteLog(permanently);
  if (!permanently) SetShuttingDown(false);
}

void ShutdownApplication(bool permanently) {
  ReleaseServices(permanently);
  DestroyRenderer();
  if (SDL_Window* window = GetMainWindow()) SDL_DestroyWindow(window);
  SetMainWindow(nullptr);
  IMG_Quit();
  SDL_Quit();
}

int RunProgram() {
  PrepareFolders();
  LoadTerms();
  const int failed = StartEngine();
  if (failed) return failed;
  try {
    RunUntilQuit();
  } catch (const std::bad_alloc&) {
    // Out of memory: the game ends, but through its own shutdown, so what it saves stays whole.
    GetLog()->Print("out of memory; the game ends");
    ShutdownApplication();
    return 1;
  }
  ShutdownApplication();
  return 0;
}

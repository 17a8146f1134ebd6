// TEngineServices: every call the engine's start-up, frame loop and shutdown make into the
// subsystems above it (windows, UI descriptions, fonts, cursors, sound, game data, screens,
// scene factories). The engine library cannot link to those subsystems, so it calls them
// through this one interface. Each operation does nothing by default, and start-up writes
// its log lines whether an operation did anything or not, exactly as it does when a data
// file is missing.
//
// The game's implementation is TGameServices (game/screens/GameServices.cpp); the program's
// main registers it before start-up. Which subsystem fills which operation:
//   fonts and resource registries (graphics/fonts/, graphics/):
//            LoadFonts, LoadResources, DeleteResources, DeleteFonts
//   window manager and faders (widgets/):
//            CreateFader, UpdateWindows, DrawWindows, HandleEvent, PauseWindows, IsWindowOpen,
//            CloseAndDeleteWindow, OnRenderTargetsReset, DeleteWindowManager
//   UI descriptions (widgets/):  LoadInterfaceDescriptions
//   cursors (graphics/):         LoadCursors, UpdateCursors, DrawCursor, SetPointerInside,
//            SetPointerPosition, IsCustomCursorMode, DeleteCursors
//   trajectories (graphics/):    LoadTrajectories
//   sound (app/sound/):          LoadSounds, UpdateSound, PauseSound, PlaySound, DeleteSoundManager
//   game data and settings (game/):
//            LoadDifficultyAndColorSets, LoadStages, LoadRewards, LoadTilesets, SelectFirstTileset,
//            ClearRewards, DeleteGameStores; and the settings factory (SetSettingsFactory,
//            app/TSettings.h)
//   game board (game/):          ResetBoardStatistics, DeleteBoard
//   screens (game/screens/):     OpenFirstWindow, OpenPauseWindow, OpenUserNameWindow (shown
//            through the window manager)
//   scene layer (scene/):        CreateSceneFactories, DeleteSceneFactories (the three factory
//            singletons live with the scene layer)
// The shutdown operations are called in their declared order, right after the settings are
// saved and deleted; the message manager, the term table, keep-awake, the application object,
// the platform object and the log are released by the engine itself between them.
#pragma once

#include <string>

struct TInputEvent;
class TFlyWindowListener;

class TEngineServices {
 public:
  virtual ~TEngineServices() = default;

  // ---- start-up, in start-up order ----
  // "ui/interface.xml" and "buy.xml" into the global UI description holder.
  virtual void LoadInterfaceDescriptions() {}
  // The shadow fader, registered with the window manager as fader number 1.
  virtual void CreateFader() {}
  // "settings.xml" into the difficulty store, then into the colour sets.
  virtual void LoadDifficultyAndColorSets() {}
  // The star rules, then "stages.xml".
  virtual void LoadStages() {}
  // "fonts.xml" into the font registry.
  virtual void LoadFonts() {}
  // "trajectories.dat".
  virtual void LoadTrajectories() {}
  // The object, room and effector factories, each only if it does not exist yet.
  virtual void CreateSceneFactories() {}
  // Creates the sound manager (which starts the audio thread) and loads "sounds.xml".
  virtual void LoadSounds() {}
  // "cursors.xml", then the custom-cursor choice of the settings.
  virtual void LoadCursors(bool customCursor) { (void)customCursor; }
  // "resources.xml" into a new resource registry, and its images.
  virtual void LoadResources() {}
  virtual void LoadRewards() {}
  // "tilesets/tilesets.xml".
  virtual void LoadTilesets() {}
  virtual void SelectFirstTileset() {}
  // The game board's four per-run statistics counters back to 0.
  virtual void ResetBoardStatistics() {}
  // The logos window when a splash image exists, else the main menu, shown on the window
  // manager's main stack without a fader.
  virtual void OpenFirstWindow(bool logos) { (void)logos; }

  // ---- frame ----
  virtual void UpdateSound(float dt) { (void)dt; }
  virtual void UpdateCursors(float dt) { (void)dt; }
  // The window manager's update (run by the application task every 16 ms at most).
  virtual void UpdateWindows(float dt) { (void)dt; }
  virtual void DrawWindows() {}
  // The software cursor, when the pointer is inside the window and a cursor is chosen.
  virtual void DrawCursor() {}
  // An input event in design coordinates, after the engine's own handling.
  virtual void HandleEvent(const TInputEvent& event) { (void)event; }
  virtual void PauseSound(bool pause) { (void)pause; }
  virtual void PauseWindows(bool pause) { (void)pause; }
  // Whether the window manager holds a window with this id.
  virtual bool IsWindowOpen(int id) {
    (void)id;
    return false;
  }
  // Creates the pause window and shows it as a modal window without delay.
  virtual void OpenPauseWindow() {}
  // Creates the player name dialog for the listener (may be null), which hears of its close
  // with the dialog's id and result, and shows it as a modal window without delay.
  virtual void OpenUserNameWindow(TFlyWindowListener* listener) { (void)listener; }
  // Closes the window with this id and deletes it, if there is one.
  virtual void CloseAndDeleteWindow(int id) { (void)id; }
  virtual void OnRenderTargetsReset() {}
  virtual void SetPointerInside(bool inside) { (void)inside; }
  virtual void SetPointerPosition(int x, int y) {
    (void)x;
    (void)y;
  }
  // Whether the cursor set draws its own cursor.
  virtual bool IsCustomCursorMode() { return false; }
  virtual void PlaySound(const std::string& name) { (void)name; }

  // ---- shutdown, in shutdown order ----
  // Deletes the window manager and every window it holds.
  virtual void DeleteWindowManager() {}
  virtual void DeleteResources() {}
  virtual void DeleteCursors() {}
  virtual void ClearRewards() {}
  virtual void DeleteBoard() {}
  virtual void DeleteSceneFactories() {}
  // The difficulty store, then the colour sets.
  virtual void DeleteGameStores() {}
  virtual void DeleteFonts() {}
  // Empties the shared UI descriptions, so that a start after this one reads them afresh.
  virtual void DeleteInterfaceDescriptions() {}
  // Stops the audio thread, frees the playlists and closes the sound device.
  virtual void DeleteSoundManager() {}
};

// The registered services, or a do-nothing instance when none is registered. Never null.
TEngineServices* GetEngineServices();
// Registers the services (not owned; null goes back to the do-nothing instance).
void SetEngineServices(TEngineServices* services);

// The player name dialog, opened through the registered services (the main menu and the
// player selection window share it).
void OpenUserNameWindow(TFlyWindowListener* listener);

// Set when shutdown begins: from then on the global getters create nothing, so a window's
// destructor can neither re-create a service nor reach one already freed. Tests clear it.
bool IsShuttingDown();
void SetShuttingDown(bool shuttingDown);

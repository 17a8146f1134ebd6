// Engine services that write down every call the engine makes, with a stand-in for the window
// manager's list of open windows, so tests can check order and routing.
#pragma once

#include <string>
#include <vector>

#include "app/EngineServices.h"
#include "app/TInputEvent.h"
#include "app/TGameApp.h"
#include "app/TMyMessage.h"
#include "app/TSettings.h"

// Each override either appends a text entry to calls or stores its argument in a field of its own.
// Per-frame calls (UpdateSound, UpdateWindows, DrawWindows, HandleEvent) and the pointer calls
// never touch calls. A test can therefore compare calls against one fixed list of start-up or
// shutdown steps.
class RecordingServices : public TEngineServices {
 public:
  void LoadInterfaceDescriptions() override { Note("LoadInterfaceDescriptions"); }
  void CreateFader() override { Note("CreateFader"); }
  void LoadDifficultyAndColorSets() override { Note("LoadDifficultyAndColorSets"); }
  void LoadStages() override { Note("LoadStages"); }
  void LoadFonts() override { Note("LoadFonts"); }
  void LoadTrajectories() override { Note("LoadTrajectories"); }
  void CreateSceneFactories() override { Note("CreateSceneFactories"); }
  void LoadSounds() override { Note("LoadSounds"); }
  // The entry ends in "custom" when the flag is true and "system" otherwise, so the expected lists
  // show which cursor set was asked for.
  void LoadCursors(bool custom) override {
    Note(std::string("LoadCursors ") + (custom ? "custom" : "system"));
  }
  void LoadResources() override { Note("LoadResources"); }
  void LoadRewards() override { Note("LoadRewards"); }
  void LoadTilesets() override { Note("LoadTilesets"); }
  void SelectFirstTileset() override { Note("SelectFirstTileset"); }
  void ResetBoardStatistics() override { Note("ResetBoardStatistics"); }
  void OpenFirstWindow(bool logos) override {
    Note(logos ? "OpenFirstWindow logos" : "OpenFirstWindow mainmenu");
  }

  void UpdateSound(float dt) override { soundDts.push_back(dt); }
  void UpdateWindows(float dt) override { windowDts.push_back(dt); }
  void DrawWindows() override { ++draws; }
  void HandleEvent(const TInputEvent& event) override { events.push_back(event); }
  void PauseSound(bool pause) override { Note(pause ? "PauseSound on" : "PauseSound off"); }
  void PauseWindows(bool pause) override { Note(pause ? "PauseWindows on" : "PauseWindows off"); }
  // Linear scan of openWindows. It answers true only for ids that OpenPauseWindow pushed or a test
  // put there itself.
  bool IsWindowOpen(int id) override {
    for (int open : openWindows)
      if (open == id) return true;
    return false;
  }
  void OpenPauseWindow() override {
    Note("OpenPauseWindow");
    // Each call pushes another 304, so IsWindowOpen(304) stays true until
    // CloseAndDeleteWindow(304) has run once per open.
    openWindows.push_back(304);
  }
  // Only the first matching id is erased and noted. Closing an id that is not open leaves both
  // openWindows and calls unchanged.
  void CloseAndDeleteWindow(int id) override {
    for (size_t i = 0; i < openWindows.size(); ++i) {
      if (openWindows[i] == id) {
        openWindows.erase(openWindows.begin() + static_cast<long>(i));
        Note("CloseAndDeleteWindow " + std::to_string(id));
        return;
      }
    }
  }
  void SetPointerInside(bool inside) override { pointerInside = inside; }
  void SetPointerPosition(int x, int y) override {
    pointerX = x;
    pointerY = y;
  }
  // Returns customCursor, which is false unless a test sets it.
  bool IsCustomCursorMode() override { return customCursor; }

  // Shutdown calls note what else is still alive.
  void DeleteWindowManager() override { NoteShutdown("DeleteWindowManager"); }
  void DeleteResources() override { NoteShutdown("DeleteResources"); }
  void DeleteCursors() override { NoteShutdown("DeleteCursors"); }
  void ClearRewards() override { NoteShutdown("ClearRewards"); }
  void DeleteBoard() override { NoteShutdown("DeleteBoard"); }
  void DeleteSceneFactories() override { NoteShutdown("DeleteSceneFactories"); }
  void DeleteGameStores() override { NoteShutdown("DeleteGameStores"); }
  void DeleteFonts() override { NoteShutdown("DeleteFonts"); }
  void DeleteSoundManager() override { NoteShutdown("DeleteSoundManager"); }

  void Note(const std::string& call) { calls.push_back(call); }
  // Appends " |" followed by the name of each global still reachable, in the order settings,
  // messages, app. With the message manager and app alive, for example, this gives
  // "DeleteWindowManager | messages app"; with none alive it gives the bare call name.
  void NoteShutdown(const std::string& call) {
    std::string alive;
    if (GetSettings()) alive += " settings";
    if (FindMessageManager()) alive += " messages";
    if (GetGameApp()) alive += " app";
    calls.push_back(call + (alive.empty() ? "" : " |" + alive));
  }

  std::vector<std::string> calls;
  std::vector<TInputEvent> events;
  std::vector<float> soundDts;
  std::vector<float> windowDts;
  std::vector<int> openWindows;
  int draws = 0;
  bool pointerInside = false;
  // Both coordinates stay at -1 until SetPointerPosition is called.
  int pointerX = -1;
  int pointerY = -1;
  bool customCursor = false;
};

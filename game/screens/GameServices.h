// TGameServices: the game's side of the engine's start-up, frame and shutdown calls (see
// app/EngineServices.h for which work fills which operation). Registered by the program's
// main before start-up, together with the game's settings factory.
#pragma once

#include "app/EngineServices.h"

class TGameServices : public TEngineServices {
 public:
  void LoadInterfaceDescriptions() override;
  void CreateFader() override;
  void LoadDifficultyAndColorSets() override;
  void LoadStages() override;
  void LoadFonts() override;
  void LoadTrajectories() override;
  void CreateSceneFactories() override;
  void LoadSounds() override;
  void LoadCursors(bool customCursor) override;
  void LoadResources() override;
  void LoadRewards() override;
  void LoadTilesets() override;
  void SelectFirstTileset() override;
  void ResetBoardStatistics() override;
  void OpenFirstWindow(bool logos) override;

  void UpdateSound(float dt) override;
  void UpdateCursors(float dt) override;
  void UpdateWindows(float dt) override;
  void DrawWindows() override;
  void DrawCursor() override;
  void HandleEvent(const TInputEvent& event) override;
  void PauseSound(bool pause) override;
  void PauseWindows(bool pause) override;
  bool IsWindowOpen(int id) override;
  void OpenPauseWindow() override;
  void OpenUserNameWindow(TFlyWindowListener* listener) override;
  void CloseAndDeleteWindow(int id) override;
  void OnRenderTargetsReset() override;
  void SetPointerInside(bool inside) override;
  void SetPointerPosition(int x, int y) override;
  bool IsCustomCursorMode() override;
  void PlaySound(const std::string& name) override;

  void DeleteWindowManager() override;
  void DeleteResources() override;
  void DeleteCursors() override;
  void ClearRewards() override;
  void DeleteBoard() override;
  void DeleteSceneFactories() override;
  void DeleteGameStores() override;
  void DeleteFonts() override;
  void DeleteInterfaceDescriptions() override;
  void DeleteSoundManager() override;
};

// Installs the game's services and its settings factory into the engine.
void RegisterGameServices();

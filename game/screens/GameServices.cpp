// The bodies below are filled in by the work that builds each service (see
// app/EngineServices.h); until then each does nothing, as start-up does for a missing file.
#include "game/screens/GameServices.h"

#include "app/TFile.h"
#include "app/TInputEvent.h"
#include "app/TSettings.h"
#include "app/XmlHelpers.h"
#include "app/sound/TSoundManager.h"
#include "game/EffectHint.h"
#include "game/TColorSets.h"
#include "game/TBoardMahjong.h"
#include "game/TDifficultySettings.h"
#include "game/TMosaicStar.h"
#include "game/TMySettings.h"
#include "game/TReward.h"
#include "game/TStageInfo.h"
#include "game/TTileset.h"
#include "game/TUserInfo.h"
#include "game/screens/GameScreens.h"
#include "game/screens/GameTutorialProfile.h"
#include "game/screens/TLogosWindow.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TMoreGamesWindow.h"
#include "game/screens/TPauseWindow.h"
#include "game/screens/TUserNameWindow.h"
#include "graphics/TGameCursors.h"
#include "graphics/TResourceRegistry.h"
#include "graphics/TTrajectory.h"
#include "graphics/fonts/TFontRegistry.h"
#include "scene/SceneServices.h"
#include "scene/TActionLists.h"
#include "scene/TEffector.h"
#include "scene/TExecuter.h"
#include "scene/TGameEvent.h"
#include "scene/TObjectFactory.h"
#include "scene/TRoom.h"
#include "scene/TRoomHints.h"
#include "scene/TTool.h"
#include "scene/kinds/SceneKinds.h"
#include "widgets/TFaderShadow.h"
#include "widgets/TMyWindow.h"
#include "widgets/TMyTutorialWindow.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"

namespace {
// Adapter with the signature SetSettingsFactory expects (see RegisterGameServices).
TSettings* MakeGameSettings(const std::string& name) { return CreateGameSettings(name); }

// The current player's profile as the scene layer sees it: its flags and its collected points.
class TGameSceneProfile : public TSceneProfile {
 public:
  // The profile is made at start-up; the scene never makes one.
  void AddFlag(const std::string& category, const std::string& name) override {
    // PeekUserInfo never makes a profile, so a flag added before one exists is dropped.
    if (TUserInfo* profile = PeekUserInfo()) profile->AddFlag(category, name);
  }
  bool HasFlag(const std::string& category, const std::string& name) override {
    TUserInfo* profile = PeekUserInfo();
    // False when there is no profile yet.
    return profile && profile->HasFlagValue(category, name);
  }
  void AddScore(int points) override {
    // Without a profile the points are lost.
    if (TUserInfo* profile = PeekUserInfo()) profile->AddCollected(points);
  }
};
// Its address goes to SetSceneProfile in CreateSceneFactories and is taken back in
// DeleteSceneFactories.
TGameSceneProfile gSceneProfile;
}  // namespace

// ---- start-up ----
void TGameServices::LoadInterfaceDescriptions() { LoadInterfaceUIInfo(); }
void TGameServices::CreateFader() {
  // Fader number 1: every screen switch of the game goes through it.
  if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->AddFader(new TFaderShadow());
}
void TGameServices::LoadDifficultyAndColorSets() {
  // Two reading steps of the same file, as the start-up order has them.
  LoadDifficultyRanges(LoadXmlDocument("settings.xml"));
  LoadColorSets(LoadXmlDocument("settings.xml"));
  // Runs once, after both readers.
  ReleaseXmlDocument();
}
// The star rules are registered before the stage tables are read.
void TGameServices::LoadStages() {
  RegisterStarRules();
  ::LoadStages();
}
void TGameServices::LoadFonts() { LoadFontRegistry("fonts.xml"); }
void TGameServices::LoadTrajectories() { GetTrajectoryStore().Load("trajectories.dat"); }
void TGameServices::CreateSceneFactories() {
  // Each only when it does not exist yet: a Create before start-up made its own.
  CreateObjectFactory();
  // The kinds are registered after the object factory is created.
  RegisterSceneKinds();
  // The rooms' hint highlight is the game's own effect.
  SetHintEffectMaker(
      [](int32_t x, int32_t y, TObject* target) -> DrawObject* { return new EffectHint(x, y, target); });
  CreateRoomFactory();
  CreateEffectorsFactory();
  // The scene profile is handed over last, after every factory exists.
  SetSceneProfile(&gSceneProfile);
}
void TGameServices::LoadSounds() {
  // Making the manager starts the audio thread.
  if (TSoundManager* sound = GetSoundManager()) sound->LoadFromXml("sounds.xml");
}
void TGameServices::LoadCursors(bool customCursor) {
  TGameCursors* cursors = GetGameCursors();
  // Without a cursor object, neither the file is read nor the cursor mode set.
  if (!cursors) return;
  cursors->Load("cursors.xml");
  cursors->SetCustomCursor(customCursor);
}
// The registry is built from resources.xml and its images are loaded at once.
void TGameServices::LoadResources() { CreateResourceRegistry("resources.xml")->LoadImages(); }
void TGameServices::LoadRewards() { ::LoadRewards("rewards.xml"); }
void TGameServices::LoadTilesets() { LoadTilesetList("tilesets/tilesets.xml"); }
// Per SelectTilesetByIndex, an empty list only sets index 0 as current, and no textures are
// loaded.
void TGameServices::SelectFirstTileset() { SelectTilesetByIndex(0); }
void TGameServices::ResetBoardStatistics() {
  // The play statistics of a run start from nothing; they are never saved.
  *GetRewardConnector() = TRewardConnector();
}
void TGameServices::OpenFirstWindow(bool logos) {
  TMyWindowManager* windows = TMyWindowManager::Instance();
  if (!windows) return;
  // The cast gives both branches of the conditional the common type TMyWindow*; two unrelated
  // derived pointers would not compile.
  TMyWindow* first = logos ? static_cast<TMyWindow*>(new TLogosWindow()) : new TMainMenu();
  windows->ShowWindow(first, false, 0);
}

// ---- frame ----
void TGameServices::UpdateSound(float dt) {
  if (TSoundManager* sound = GetSoundManager()) sound->Update(dt);
}
void TGameServices::UpdateCursors(float dt) {
  if (TGameCursors* cursors = GetGameCursors()) cursors->Update(dt);
}
void TGameServices::UpdateWindows(float dt) {
  if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->Update(dt);
}
void TGameServices::DrawWindows() {
  if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->Draw();
}
void TGameServices::DrawCursor() {
  if (TGameCursors* cursors = GetGameCursors()) cursors->Draw();
}
void TGameServices::HandleEvent(const TInputEvent& event) {
  // The manager's HandleEvent takes a non-const pointer, so it gets a copy, and the caller's const
  // event stays unchanged.
  TInputEvent copy = event;
  if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->HandleEvent(&copy);
}
void TGameServices::PauseSound(bool pause) {
  if (TSoundManager* sound = GetSoundManager()) sound->PauseAll(pause);
}
void TGameServices::PauseWindows(bool pause) {
  // This and the other InstanceIfExists calls do nothing when there is no manager, unlike the
  // calls that go through Instance.
  if (TMyWindowManager* windows = TMyWindowManager::InstanceIfExists()) windows->PauseAll(pause);
}
bool TGameServices::IsWindowOpen(int id) {
  TMyWindowManager* windows = TMyWindowManager::InstanceIfExists();
  // False when there is no manager or no window with that id.
  return windows && windows->FindWindowById(id);
}
void TGameServices::OpenPauseWindow() {
  // Shown as a modal window, as is the user name window below.
  if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->ShowModal(new TPauseWindow(), 0.0f);
}
void TGameServices::OpenUserNameWindow(TFlyWindowListener* listener) {
  if (TMyWindowManager* windows = TMyWindowManager::Instance())
    windows->ShowModal(new TUserNameWindow(listener), 0.0f);
}
void TGameServices::CloseAndDeleteWindow(int id) {
  // The window that CloseWindowById returns is deleted here; deleting a null result does nothing.
  if (TMyWindowManager* windows = TMyWindowManager::InstanceIfExists()) delete windows->CloseWindowById(id);
}
void TGameServices::OnRenderTargetsReset() {
  if (TMyWindowManager* windows = TMyWindowManager::InstanceIfExists()) windows->OnRenderTargetsReset();
}
void TGameServices::SetPointerInside(bool inside) {
  // Written straight into the cursor object, which reads it on its next Update or Draw.
  if (TGameCursors* cursors = GetGameCursors()) cursors->mInside = inside;
}
void TGameServices::SetPointerPosition(int x, int y) {
  if (TGameCursors* cursors = GetGameCursors()) {
    cursors->mPointerX = x;
    cursors->mPointerY = y;
  }
}
bool TGameServices::IsCustomCursorMode() {
  TGameCursors* cursors = GetGameCursors();
  return cursors && cursors->mCustom;
}
void TGameServices::PlaySound(const std::string& name) {
  if (TSoundManager* sound = GetSoundManager()) sound->PlaySound(name);
}

// ---- shutdown ----
void TGameServices::DeleteWindowManager() {
  // Only an existing manager is deleted; a shutdown without one skips to the tutorial window.
  delete TMyWindowManager::InstanceIfExists();
  // The tutorial pop-up outlives its steps; the manager deleted it only while one was up.
  DeleteTutorialWindow();
}
void TGameServices::DeleteResources() { DeleteResourceRegistry(); }
void TGameServices::DeleteCursors() { DeleteGameCursors(); }
void TGameServices::ClearRewards() { ::ClearRewards(); }
void TGameServices::DeleteBoard() { ::DeleteBoard(); }
void TGameServices::DeleteSceneFactories() {
  // The effectors go first and the room factory last; after that the scene profile pointer is
  // cleared, so the scene layer holds no address of gSceneProfile.
  DeleteEffectorsFactory();
  DeleteObjectFactory();
  DeleteExecuters();
  DeleteRoomFactory();
  SetSceneProfile(nullptr);
  // The scene layer's process-wide lists go with it.
  ClearGlobalTools();
  ClearGameEvents();
  ClearUsedToolsEntries();
}
void TGameServices::DeleteGameStores() {
  // Frees the stores that start-up loaded: difficulty, colour sets, level tables and the tileset
  // list.
  DeleteDifficultySettings();
  DeleteColorSets();
  ClearLevelTables();
  DestroyTilesetList();
}
void TGameServices::DeleteFonts() { DeleteFontRegistry(); }
void TGameServices::DeleteInterfaceDescriptions() { InterfaceUIInfo.Clear(); }
void TGameServices::DeleteSoundManager() { ::DeleteSoundManager(); }

void RegisterGameServices() {
  // A function-local static, so the address given to SetEngineServices outlives this call.
  static TGameServices sServices;
  SetEngineServices(&sServices);
  // Registering the services also registers the screen table and the finished-picture source.
  RegisterGameScreens();
  SetSettingsFactory(&MakeGameSettings);
  // Four predicates tell which user-folder, save-folder and player files count as saved files, and
  // whether saving may go through a link.
  TSavedFileNames saved;
  saved.isUserFolderFile = &IsSavedUserFolderFile;
  saved.isSaveFolder = &IsPlayerFolderName;
  saved.isSaveFolderFile = &IsSavedPlayerFile;
  saved.couldSaveThrough = &CouldSaveThroughLink;
  SetSavedFileNames(saved);
  SetTutorialProfile(GetGameTutorialProfile());
  // Each call of the maker builds a new TMainMenu for the more-games window.
  TMoreGamesWindow::SetMainMenuMaker([] { return new TMainMenu(); });
}

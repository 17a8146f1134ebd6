/*
 * Runs the home screen. The constructor loads the current user's info, finds the buttons and
 * labels, and loads the room and both mosaics. OnShow clears leftover modals, starts the music,
 * and shows the room and the mosaics again. Update refreshes the name label every frame and
 * carries out work deferred by two flags. Dialogs report back through OnFlyWindowClosed, which
 * quits, switches user, or adds a first user and starts a fresh game. Their showing and hiding
 * drives the shadow drawn in DrawOverlay.
 */
#include "game/screens/TMainMenu.h"

#include <SDL.h>

#include "app/EngineServices.h"
#include "app/platform/TLog.h"
#include "app/TSettings.h"
#include "app/Utf16.h"
#include "app/XmlHelpers.h"
#include "app/sound/TSoundManager.h"
#include "game/TDifficultySettings.h"
#include "game/TUserInfo.h"
#include "game/screens/THelpWindow.h"
#include "game/screens/GameScreens.h"
#include "game/screens/TOptionsWindow.h"
#include "game/screens/TSelectUserWindow.h"
#include "game/screens/TUserNameWindow.h"
#include "graphics/TTexture.h"
#include "widgets/TMessageBox.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TShadow.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWindowBoxes.h"

bool gMainMenuFirstShow = true;

namespace {
const float kShadowAlpha = 0.6f;

// Both helpers do nothing when the window manager instance is null; the window passed is then not
// shown.
void ShowModal(TMyWindow* window) {
  if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->ShowModal(window, 0.0f);
}

void ReplaceScreen(TMyWindow* window) {
  if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->ShowWindow(window, true, 1);
}
}  // namespace

TMainMenu::TMainMenu() : TClassicWindow("ui/mainmenu.xml", true) {
  mId = kId;
  mDeleteOnClose = true;
  GetLog()->Print("mainmenu start constructor");
  if (TSettings* settings = GetSettings()) settings->LoadCurrentUserInfo();
  FindWidgets();
  LoadScene();
  GetLog()->Print("mainmenu end constructor");
}

TMainMenu::~TMainMenu() = default;

void TMainMenu::FindWidgets() {
  mPlay = FindChildAs<TMyButton>("main_play");
  mOptions = FindChildAs<TMyButton>("main_options");
  mHelp = FindChildAs<TMyButton>("main_help");
  mProfiles = FindChildAs<TMyButton>("main_profiles");
  mExit = FindChildAs<TMyButton>("main_exit");
  mMoreGames = FindChildAs<TMyButton>("main_moregames");
  mNameLabel = FindChildAs<TSimpleTextImage>("namelbl");
  mNotYouLabel = FindChildAs<TSimpleTextImage>("notyoulbl");
  // A missing name label is only logged; Update and every other use check it for null.
  if (mNameLabel)
    mNameLabel->ClearTextKey();
  else
    GetLog()->Print("mainmenu: no namelbl label");
  // The menu listens to the not-you label, so a mouse-up on it opens the player selection through
  // OnWindowMouseUp.
  if (mNotYouLabel) mNotYouLabel->SetWindowListener(this);
}

void TMainMenu::LoadScene() {
  mRoom.LoadFile("mainmenu.xml");
  mRoom.LoadObjectsResources(0);
  // Pairs each mosaic with its file. A file that fails to load leaves that mosaic unloaded, and
  // the document is released only after a successful load.
  struct {
    const char* file;
    EffectVendiraPaint* mosaic;
  } mosaics[] = {{"mainleft.xml", &mLeftMosaic}, {"mainright.xml", &mRightMosaic}};
  for (auto& entry : mosaics) {
    if (TiXmlElement* root = LoadXmlDocument(entry.file)) {
      entry.mosaic->Load(root);
      ReleaseXmlDocument();
    }
  }
}

void TMainMenu::OnShow() {
  TClassicWindow::OnShow();
  // Opening the menu removes any modal windows left from the screen it replaces.
  if (TMyWindowManager* windows = TMyWindowManager::InstanceIfExists()) windows->DeleteModalWindows();
  TSoundManager* sound = GetSoundManager();
  // Each opener makes a new menu, so the game-name sound is tied to this global rather than to the
  // instance; it plays once per run.
  if (gMainMenuFirstShow) {
    if (sound) sound->PlaySound("gamename");
    gMainMenuFirstShow = false;
  }
  // The theme is started only when it isn't already playing, so coming back from the map, which
  // plays the same theme, doesn't restart it.
  if (sound && !sound->IsMusicPlaying("mainmenu")) sound->PlayMusic("mainmenu");
  mRoom.mOpen = true;
  mRoom.Show();
  mLeftMosaic.Restart(EffectVendiraPaint::kBackwards);
  mRightMosaic.Restart(EffectVendiraPaint::kBackwards);
}

bool TMainMenu::Update(float seconds) {
  TClassicWindow::Update(seconds);
  // When the shadow's Update returns true the shadow is destroyed, and DrawOverlay draws nothing
  // until a dialog shows again.
  if (mShadow && mShadow->Update(seconds)) mShadow.reset();
  mRoom.Update(seconds);
  // The name is set again each frame, so a user added or selected in a dialog appears with no
  // further call.
  if (mNameLabel) {
    TSettings* settings = GetSettings();
    if (settings && settings->GetUserCount() > 0)
      // Names are UTF-8 (a Cyrillic name is two bytes a letter): decoded, not widened byte-wise.
      mNameLabel->mText = Utf8ToUtf16(settings->GetUserName(settings->GetCurrentUserIndex()));
    else
      mNameLabel->ClearTextKey();
  }
  mLeftMosaic.Update(seconds);
  mRightMosaic.Update(seconds);
  // Requested by StartPlaying, so the background loads one update after the name dialog opens.
  if (mMapBackgroundWanted) {
    mMapBackgroundWanted = false;
    LoadMapBackgroundAhead();
  }
  if (mMapDue) {
    mMapDue = false;
    ReplaceScreen(CreateScreen("map"));
  }
  return false;
}

// Reads the map's description only to find the image of its "window" box; without that file, box
// or image nothing is loaded.
void TMainMenu::LoadMapBackgroundAhead() {
  TUIInfoHolder map;
  if (!map.LoadFile("ui/map.xml")) return;
  TUIClassicWindow* window = FindBoxAs<TUIClassicWindow>(map, "window", "window");
  if (!window || window->mImage.empty()) return;
  // Backgrounds carry no alpha mask; the texture cache hands the map this very texture.
  const bool masks = gTextureAlphaMasks;
  // The global flag is switched off just for this load and then restored, so other loads keep
  // their setting.
  gTextureAlphaMasks = false;
  mMapBackground.Load(window->mImage);
  gTextureAlphaMasks = masks;
}

void TMainMenu::DrawContent() {
  TClassicWindow::DrawContent();
  mRoom.DrawBackLayer();
  mLeftMosaic.Draw(1.0f);
  mRightMosaic.Draw(1.0f);
}

void TMainMenu::DrawOverlay() {
  if (mShadow) mShadow->Draw();
}

void TMainMenu::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) {
  (void)parentId, (void)parent, (void)buttonId;
  TMyWindowManager* windows = TMyWindowManager::Instance();
  if (!windows || !button) return;
  // Clicks are dropped while a fader runs, a modal is open or a fresh game's map is pending, so a
  // quick second click can't open a second dialog or map.
  if (windows->GetRunningFader() || !windows->GetModalList().empty() || mMapDue) return;
  if (button == mPlay) {
    StartPlaying();
  } else if (button == mOptions) {
    ShowModal(new TOptionsWindow("ui/options.xml", nullptr));
  } else if (button == mHelp) {
    ShowModal(new THelpWindow(this));
  } else if (button == mProfiles) {
    OpenSelectUser();
  } else if (button == mExit) {
    // The answer returns to OnFlyWindowClosed under kExitConfirmId.
    ShowModal(new TMessageBoxOkCancelWindow(this, "quit", "sureexit", kExitConfirmId));
  } else if (button == mMoreGames) {
    ReplaceScreen(CreateScreen("moregames"));
  }
}

void TMainMenu::StartPlaying() {
  TSettings* settings = GetSettings();
  // Without a player the name dialog opens; its OK reaches OnFlyWindowClosed, which adds the user
  // and starts a fresh game.
  if (!settings || settings->GetUserCount() == 0) {
    OpenUserNameWindow(this);
    mMapBackgroundWanted = true;
    return;
  }
  TUserInfo* profile = GetUserInfo();
  // The mode is read before anything changes it. An unstarted mode is passed on as freshMode, so
  // the other mode's record survives the reset.
  const int mode = profile->mPlayMode;
  if (!profile->GetCurrentModeRecord().mModeStarted) {
    profile->mPlayMode = 0;
    StartFreshGame(mode);
    return;
  }
  ReplaceScreen(CreateScreen("map"));
}

void TMainMenu::StartFreshGame(int freshMode) {
  TUserInfo* profile = GetUserInfo();
  TSettings* settings = GetSettings();
  profile->mPlayMode = 0;
  // The player's progress is reset: the profile returns to its defaults (volumes, recorded
  // tips, difficulty, shade and the fresh mode's record), as a new player's. Only the other
  // mode's record stays: its levels were played, and their progress would be lost. One save
  // writes the outcome, so that no file on disk ever lacks that record.
  const int keptMode = freshMode == 1 ? 0 : 1;
  const TModeProgress kept = profile->mModes[keptMode];
  if (settings) settings->mStoredMode = 3;
  profile->Reset();
  profile->mModes[keptMode] = kept;
  if (profile->mDifficultyMode == TUserInfo::kNoDifficultyMode) {
    // A new player plays casual, with casual's values rather than a previous player's.
    profile->mDifficultyMode = 0;
    // A missing difficulty object is created before the casual preset is copied into it.
    if (!profile->mDifficulty) profile->mDifficulty = std::make_unique<TBasePaintByNumberSettings>();
    *profile->mDifficulty = GetDifficultySettings()->GetPreset(0);
  }
  if (settings) settings->SaveCurrentUserInfo();
  // The save above waits for the disk; the map opens on the next update, not in the same frame.
  mMapDue = true;
}

void TMainMenu::OpenSelectUser() { ShowModal(new TSelectUserWindow(this)); }

void TMainMenu::OnFlyWindowClosed(TFlyWindow* window, int id, int result) {
  TSettings* settings = GetSettings();
  // A result of 1 confirms. The quit is requested by pushing an SDL_QUIT event to the event queue
  // rather than by ending anything here.
  if (id == kExitConfirmId) {
    if (result == 1) {
      SDL_Event quit;
      SDL_zero(quit);
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  } else if (id == TSelectUserWindow::kId) {
    TSelectUserWindow* select = dynamic_cast<TSelectUserWindow*>(window);
    // The selection is applied only when the dialog reports a change.
    if (select && select->mChanged && settings) settings->SelectUser(select->mSelected);
  } else if (id == TUserNameWindow::kId) {
    TUserNameWindow* names = dynamic_cast<TUserNameWindow*>(window);
    // A user is added only for result 1 with a window of the expected type. The new user's info is
    // loaded before StartFreshGame resets and saves it.
    if (result == 1 && names && settings) {
      settings->AddUser(names->GetEnteredName());
      settings->LoadCurrentUserInfo();
      StartFreshGame(0);
    }
  }
}

void TMainMenu::OnFlyWindowShow(TFlyWindow* window, int id) {
  (void)window, (void)id;
  // Each dialog that shows makes a new shadow, replacing one that may still be fading out, with a
  // target alpha of 0.6.
  mShadow = std::make_unique<TShadow>();
  mShadow->mTargetAlpha = kShadowAlpha;
  mShadow->Show();
}

void TMainMenu::OnFlyWindowHide(TFlyWindow* window, int id) {
  (void)window, (void)id;
  // The shadow only starts hiding here; Update destroys it once its Update returns true.
  if (mShadow) mShadow->Hide();
}

void TMainMenu::OnWindowMouseUp(TMyWindow* window, TMouseEvent* event) {
  (void)event;
  if (window && window == mNotYouLabel) OpenSelectUser();
}

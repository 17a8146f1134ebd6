// TMainMenu: the game's home screen, built from "ui/mainmenu.xml". It shows the current
// player's name, the two self-painting mosaics ("mainleft.xml", "mainright.xml") and the
// buttons that start playing, open the options, the help, the player selection, the
// more-games screen, or leave the game after a confirmation. "Play" asks for a first player's
// name when there is none, starts the current mode afresh when it was never played, and
// otherwise opens the level map. While a dialog that reports to the menu is up, the menu is
// darkened by a shadow.
//
// Under the buttons and the mosaics runs the menu's room ("mainmenu.xml", scene/TRoom.h): loaded
// and prepared with the menu, shown at each opening, updated and drawn every frame. The menu sends
// it no input. A missing or damaged file leaves the room empty and the menu as it is without it.
//
// Every opener makes a new menu and shows it with ShowWindow(menu, true, 1); it is deleted when
// another screen replaces it.
#pragma once

#include <memory>

#include "game/screens/EffectVendiraPaint.h"
#include "scene/TEffector.h"
#include "scene/TRoom.h"
#include "widgets/Listeners.h"
#include "widgets/TClassicWindow.h"

class TMyButton;
class TShadow;
class TSimpleTextImage;

class TMainMenu : public TClassicWindow,
                  public TFlyWindowListener,
                  public TMyWindowListener,
                  public TEffectorListener {
 public:
  static constexpr int kId = 5;
  static constexpr int kExitConfirmId = 20;

  TMainMenu();
  ~TMainMenu() override;

  bool Update(float seconds) override;
  void DrawContent() override;
  void DrawOverlay() override;
  void OnShow() override;
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;
  void OnFlyWindowClosed(TFlyWindow* window, int id, int result) override;
  void OnFlyWindowShow(TFlyWindow* window, int id) override;
  void OnFlyWindowHide(TFlyWindow* window, int id) override;
  void OnWindowMouseUp(TMyWindow* window, TMouseEvent* event) override;

  void FindWidgets();
  void LoadScene();
  // Starts the current player's game afresh in the first mode and opens the level map on the
  // next update. The profile goes back to its defaults and is saved (volumes, recorded tips,
  // difficulty and shade with the mode that was never started, freshMode); only the other
  // mode's record stays. A difficulty not yet chosen becomes casual.
  void StartFreshGame(int freshMode);

  TRoom mRoom;
  TMyButton* mPlay = nullptr;
  TMyButton* mOptions = nullptr;
  TMyButton* mHelp = nullptr;
  TMyButton* mProfiles = nullptr;
  TMyButton* mExit = nullptr;
  TMyButton* mMoreGames = nullptr;
  TSimpleTextImage* mNameLabel = nullptr;    // a child; required, logged when missing
  TSimpleTextImage* mNotYouLabel = nullptr;  // a child, or null
  std::unique_ptr<TShadow> mShadow;
  EffectVendiraPaint mLeftMosaic;
  EffectVendiraPaint mRightMosaic;

 private:
  void StartPlaying();
  void OpenSelectUser();
  // Loads the background of the map that a first player's name leads to, as the map loads it.
  void LoadMapBackgroundAhead();

  // Set when the name dialog opens; the next update loads the map's background, so that the
  // map opens without decoding a screen-sized picture in the frame it appears in.
  bool mMapBackgroundWanted = false;
  StaticImage mMapBackground;
  // Set by StartFreshGame: the next update opens the map.
  bool mMapDue = false;
};

// True until the first main menu of the run has been shown (tests reset it).
extern bool gMainMenuFirstShow;

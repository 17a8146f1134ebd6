// TGameMenuWindow: the pop-up menu of the game screen, opened by the board's menu button with
// the board as its listener. It decides nothing about the game: continue (4), replay (5),
// select level (9) and a confirmed quit (3) close it with that result for the board; options,
// help, the quit confirmation and the difficulty window open over it and report back to it.
// For levels whose game type has a tileset rule that allows changing, it browses the tilesets
// with "prev" and "next" and shows the browsed one's preview (making it the board's current
// tileset).
//
// Description "ui/gamemenu.xml": the box "gamemenu_box" in which the buttons are laid out, the
// box "preview" (the preview's centre), and the buttons by name and id:
//   gamemenu_options 1, gamemenu_help 2, gamemenu_quit 3, gamemenu_continue 4,
//   gamemenu_replay 5, prev 6, next 7, gamemenu_changedifficulty 8, gamemenu_selectlevel 9.
#pragma once

#include <string>

#include "widgets/Listeners.h"
#include "widgets/TFlyWindow.h"

class TMyButton;
struct TTilesetRule;

class TGameMenuWindow : public TFlyWindow, public TFlyWindowListener {
 public:
  static constexpr int kId = 10;
  static constexpr int kQuitConfirmId = 44;
  enum {
    kOptions = 1,
    kHelp = 2,
    kQuit = 3,
    kContinue = 4,
    kReplay = 5,
    kPrevTileset = 6,
    kNextTileset = 7,
    kDifficulty = 8,
    kSelectLevel = 9,
  };

  // layType is the game type of the board's current level: it picks the tileset rule.
  TGameMenuWindow(const std::string& path, TFlyWindowListener* listener, int layType);
  ~TGameMenuWindow() override;

  // The background; then, while browsing is allowed, the browsed tileset's preview.
  void DrawContent() override;
  // Stores the result and flies out; the board hears of it when the menu has flown out.
  void Close(int result) override;
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;
  // The quit confirmation closed with 1: the menu closes with its stored result (3). Any
  // other window or answer shows the menu again.
  void OnFlyWindowClosed(TFlyWindow* window, int id, int result) override;

  // The browsed index moves by step within the rule's names.
  void StepTileset(int step);
  // Whether the rule exists, names at least two tilesets and allows changing.
  bool CanBrowse() const;

  TMyButton* mNextButton = nullptr;
  TMyButton* mPrevButton = nullptr;
  const TTilesetRule* mRule = nullptr;  // in the level tables
  int mBrowsed = 0;
  bool mChanged = false;
  int mPreviewX = 0;
  int mPreviewY = 0;

 private:
  void LayOutButtons();
  void SetUpTilesetButtons();
  void UpdateTilesetButtons();
  // Hides the menu while a window it opened is up; it stays in the modal list.
  void HideMenu();
  void OpenOver(TMyWindow* window);
};

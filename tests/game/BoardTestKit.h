// The game board's test world: private folders and a software renderer, a small catalogue of
// tiny pictures, the game screen's boxes, a player, a plain window standing in for the game
// screen, recorded sounds and a screens table that records what the board asks of it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/TLog.h"
#include "app/TSettings.h"
#include "game/BoardSounds.h"
#include "game/TBoardMahjong.h"
#include "game/TGameScreens.h"
#include "game/TLevelResult.h"
#include "game/TMosaicStar.h"
#include "game/TMySettings.h"
#include "game/TPaintByNumberItem.h"
#include "game/TReward.h"
#include "game/TStageInfo.h"
#include "game/TTileset.h"
#include "game/TUserInfo.h"
#include "support/GraphicsTest.h"
#include "support/PalettedPng.h"
#include "widgets/TFlyWindow.h"
#include "widgets/TMyImage.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TMyWindow.h"
#include "widgets/TMyTutorialWindow.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/WidgetServices.h"

// Remembers what the board asked for; makes no windows.
class RecordingScreens : public TGameScreens {
 public:
  TMyWindow* CreateMainMenu() override {
    mAsked.push_back("mainmenu");
    return nullptr;
  }
  TMyWindow* CreateLevelMap() override {
    mAsked.push_back("map");
    return nullptr;
  }
  TFlyWindow* CreateGameMenu(TFlyWindowListener* listener) override {
    (void)listener;
    mAsked.push_back("gamemenu");
    return nullptr;
  }
  TFlyWindow* CreateLevelComplete(const TLevelResult& result, const TLevelInfoMosaic* level,
                                  const StarContext& context, TFlyWindowListener* listener,
                                  bool nextLevelEnabled) override {
    (void)level;
    mAsked.push_back("levelcomplete");
    mResult = result;
    mContext = context;
    mNextLevelEnabled = nextLevelEnabled;
    return mMakeWindows ? new TFlyWindow(listener, false, "") : nullptr;
  }
  std::vector<std::string> mAsked;
  TLevelResult mResult;
  StarContext mContext;
  bool mNextLevelEnabled = false;
  // Whether the level complete window is a real (empty) fly window, which waits for the player
  // as the game's does, or missing.
  bool mMakeWindows = true;
};

inline TModeProgress& Mode() { return GetUserInfo()->GetCurrentModeRecord(); }

inline TMouseEvent MouseAt(int x, int y, int buttons) {
  TMouseEvent event;
  event.x = event.screenX = x;
  event.y = event.screenY = y;
  event.buttons = buttons;
  return event;
}

class BoardTest : public GraphicsTest {
 protected:
  // Every picture of the catalogue: 3 columns, 2 rows, colours 0 (red) and 1 (blue):
  //   0 0 1
  //   0 1 1
  static constexpr int kColumns = 3;
  static constexpr int kRows = 2;

  void SetUp() override {
    GraphicsTest::SetUp();
    SetBoardSoundHook([this](const std::string& name) { mSounds.push_back(name); });
    SetWidgetSoundHook([](const std::string&) {});
    SetWidgetCursorHook([](const std::string&) {});
    WriteInterface();
    WriteCatalogue(kDefaultStars);
    RegisterStarRules();
    LoadStages();
    ASSERT_TRUE(InterfaceUIInfo.LoadFile("ui/interface.xml"));
    SetSettingsFactory(&CreateGameSettings);
    CreateSettings("mysettings")->AddUser("tester");
    TUserInfo* profile = GetUserInfo();
    profile->mDifficultyMode = 0;
    *profile->mDifficulty = TBasePaintByNumberSettings();
    profile->mDifficulty->usetimer = 0;
    profile->mDifficulty->secsperonecell = 2.0f;
    profile->mDifficulty->fillcolorrecharge = 30;
    profile->mDifficulty->maxerrorscount = 5;
    SetGameScreens(&mScreens);
    if (!mWithoutScreen) {
      mScreen = new TMyWindow();
      mScreen->mId = TBoardMahjong::kGameScreenId;
      mScreen->SetRect(0, 0, 1366, 768);
      TMyWindowManager::Instance()->ShowWindow(mScreen, false, 0);
    }
  }

  void TearDown() override {
    DeleteBoard();
    delete TMyWindowManager::InstanceIfExists();
    // The tutorial pop-up outlives the manager (the game deletes both at shutdown); one left
    // here would come up in the next test with pictures of a renderer that is gone.
    DeleteTutorialWindow();
    SetGameScreens(nullptr);
    ClearLevelTables();
    DestroyTilesetList();
    InterfaceUIInfo.Clear();
    DeleteSettings();
    GetUserInfo()->Reset();
    GetUserInfo()->mListener = nullptr;
    *GetRewardConnector() = TRewardConnector();
    SetBoardSoundHook(nullptr);
    SetWidgetSoundHook(nullptr);
    SetWidgetCursorHook(nullptr);
    GraphicsTest::TearDown();
  }

  static constexpr const char* kDefaultStars =
      "complete,0error;complete,0error;complete,0error;complete,0error";

  // Stage 0: levels a0, a1, a2; stage 1: level b0. Every level uses the same picture.
  void WriteCatalogue(const std::string& stars, int layType = 0, int maxErrors = 3) {
    std::filesystem::create_directories(mWork / "assets/textures/pics");
    const std::vector<PngColor> palette = {{255, 0, 0}, {0, 0, 255}};
    const std::vector<uint8_t> indices = {0, 0, 1, 0, 1, 1};
    std::string levels[2];
    const char* names[2][3] = {{"a0", "a1", "a2"}, {"b0", nullptr, nullptr}};
    for (int stage = 0; stage < 2; ++stage)
      for (const char* name : names[stage]) {
        if (!name) continue;
        ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures/pics" / (std::string(name) + ".png")).string(),
                                     kColumns, kRows, palette, indices));
        levels[stage] += std::string("<level filename='") + name + ".png' laytype='" +
                         std::to_string(layType) + "' maxerrors='" + std::to_string(maxErrors) + "' stars='" +
                         stars + "' sound='won'/>";
      }
    WriteText("assets/stages.xml", "<root><stages folder='pics/'><stage>" + levels[0] + "</stage><stage>" +
                                       levels[1] + "</stage></stages></root>");
  }

  void WriteInterface() {
    WriteText("assets/ui/interface.xml",
              "<ui>"
              "<object name='paintview' type='rect' rect='0.0.520.520'/>"
              "<object name='colortable' type='rect' rect='600.100.166.252'/>"
              "<object name='offsettable' type='rect' rect='600.400.0.0'/>"
              "<object name='imageback' type='image' rect='560.0.400.768' allowmousereaction='0'/>"
              "<object name='menubtn' type='button' rect='600.10.100.40'/>"
              "<object name='rescalebtn' type='button' rect='720.10.40.40'/>"
              "<object name='colorupbtn' type='button' rect='780.100.40.40'/>"
              "<object name='colordownbtn' type='button' rect='780.312.40.40'/>"
              "<object name='fillrechargebtn' type='button' rect='600.600.120.60'/>"
              "<object name='scalesld' type='slider' rect='600.500.300.30'/>"
              "<object name='fillcolorsld' type='slider' rect='600.550.300.30'/>"
              "<object name='GameTypeLbl' type='imagetext' rect='600.60.200.20'/>"
              "<object name='TimerValueLbl' type='imagetext' rect='820.60.200.20'/>"
              "<object name='imageerror1' type='image' rect='600.700.30.30'/>"
              "<object name='imageerror2' type='image' rect='640.700.30.30'/>"
              "<object name='imageerror3' type='image' rect='680.700.30.30'/>"
              "<object name='imageerror4' type='image' rect='720.700.30.30'/>"
              "<object name='TipMoveToPaint' type='tutorial' statestr='TipMoveToPaint'/>"
              "<object name='TipChangeScale' type='tutorial' statestr='TipChangeScale'/>"
              "</ui>");
  }

  // The board, its view built and the profile's level started.
  TBoardMahjong* Open() {
    TBoardMahjong* board = GetBoard();
    board->mActive = true;
    board->Show();
    board->BuildView();
    return board;
  }

  // The centre of a cell on the screen, at the picture's zoom and pan.
  static TMouseEvent CellEvent(const TPaintByNumber& picture, int row, int column, int buttons = 1) {
    const float unit = picture.mZoom;
    const float cell = static_cast<float>(picture.mCellSize);
    int x = picture.mOriginX + static_cast<int>(std::floor(((column + 0.5f) * cell + picture.mPanX) * unit));
    int y = picture.mOriginY + static_cast<int>(std::floor(((row + 0.5f) * cell + picture.mPanY) * unit));
    return MouseAt(x, y, buttons);
  }

  // A click (press and release) on a cell with the colour selected first.
  void Paint(TBoardMahjong* board, int row, int column, int colour) {
    board->OnColourSelected(colour);
    TMouseEvent at = CellEvent(board->mPicture, row, column);
    board->OnMouseDown(at);
    board->OnMouseUp(at);
  }

  // Paints every cell in its right colour.
  void PaintAll(TBoardMahjong* board) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) Paint(board, r, c, board->mPicture.GetCell(r, c)->mRightColour);
  }

  // Frames of dt seconds for the given time.
  static void Run(TBoardMahjong* board, float seconds, float dt = 0.05f) {
    for (float t = 0.0f; t < seconds; t += dt) board->Update(dt);
  }

  std::string LogText() { return ReadText(UserFolder() + "/log.txt"); }
  std::string ProgressFile(const std::string& title) {
    return ReadText(UserFolder() + "/1/" + title + ".dat");
  }
  int CountSound(const std::string& name) const {
    int n = 0;
    for (const std::string& s : mSounds) n += s == name ? 1 : 0;
    return n;
  }

  RecordingScreens mScreens;
  // A fixture that puts the real game screen up itself sets this before SetUp.
  bool mWithoutScreen = false;
  TMyWindow* mScreen = nullptr;  // owned by the window manager
  std::vector<std::string> mSounds;
};

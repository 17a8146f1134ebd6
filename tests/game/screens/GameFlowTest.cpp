// The way a player first meets the game, walked for real: start-up on the sample data, the
// logos, the main menu, a first player's name, the level map, level 1, one painted cell, the game
// menu, back to the map, whose thumbnail of level 1 now shows the painted cell. Everything goes
// through SDL events, the frame loop and the window manager.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/sound/TAlSoundEngine.h"
#include "app/sound/TSoundEngine.h"
#include "app/sound/TSoundManager.h"
#include "game/TBoardMahjong.h"
#include "game/TMySettings.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "game/TUserInfo.h"
#include "game/screens/ScreensTestKit.h"
#include "game/screens/TGameMenuWindow.h"
#include "game/screens/TLogosWindow.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TMapWindow.h"
#include "game/screens/TRoomWindow.h"
#include "game/screens/TUserNameWindow.h"
#include "graphics/RenderContext.h"
#include "support/ClassicRandom.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyEditWindow.h"
#include "widgets/TMyTutorialWindow.h"

namespace {

class GameFlowTest : public ScreensTest {
 protected:
  template <class T>
  T* Top() {
    const auto& stack = Windows()->GetMainStack();
    return stack.empty() ? nullptr : dynamic_cast<T*>(stack.back());
  }
  template <class T>
  T* TopDialog() {
    const auto& modal = Windows()->GetModalList();
    return modal.empty() ? nullptr : dynamic_cast<T*>(modal.back());
  }
  // Runs frames until the condition holds (at most about ten seconds of play).
  template <class F>
  bool FramesUntil(F condition) {
    for (int i = 0; i < 600 && !condition(); ++i) Frames(1);
    return condition();
  }
  // A tip of the tutorial takes the pointer while it is up: the player reads each tip and clicks
  // it away (beside the picture) before going on.
  void DismissTips() {
    for (int round = 0; round < 10; ++round) {
      Settle();
      TMyTutorialWindow* tip = TMyTutorialWindow::InstanceIfExists();
      if (!tip || !IsOpen(tip)) return;
      if (!tip->mDone) ClickAt(5, 5);
      FramesUntil([tip] { return !IsOpen(tip); });
    }
  }
  // A pixel of a render-target texture, read back through the program's renderer.
  static SDL_Color TexturePixel(const RefPtr<TTexture>& texture, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    SDL_Renderer* renderer = GetSdlRenderer();
    if (!texture || !texture->GetSdlTexture() || !renderer) return c;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, texture->GetSdlTexture());
    SDL_Rect rect{x, y, 1, 1};
    uint8_t bytes[4] = {0, 0, 0, 0};
    SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_RGBA32, bytes, 4);
    SDL_SetRenderTarget(renderer, previous);
    return SDL_Color{bytes[0], bytes[1], bytes[2], bytes[3]};
  }
  // The middle of a cell of a w x h picture on a 200 x 200 thumbnail.
  static void ThumbnailPoint(const TPaintByNumber& picture, const TPaintByNumberItem& cell, int* x, int* y) {
    const int columns = picture.GetColumnCount();
    const int rows = picture.GetRowCount();
    const float s = std::min(200.0f / static_cast<float>(columns), 200.0f / static_cast<float>(rows));
    const float left = (200.0f - s * static_cast<float>(columns)) * 0.5f;
    const float top = (200.0f - s * static_cast<float>(rows)) * 0.5f;
    *x = static_cast<int>(left + s * (static_cast<float>(cell.mColumn) + 0.5f));
    *y = static_cast<int>(top + s * (static_cast<float>(cell.mRow) + 0.5f));
  }
};

TEST_F(GameFlowTest, FromTheLogosToAPaintedCellOnTheMapThumbnail) {
  Start(true);
  ASSERT_NE(Top<TLogosWindow>(), nullptr);
  EXPECT_NE(ReadFileBytes(UserFile("log.txt")).find("run logos window"), std::string::npos);

  // The logos: a click skips the splash, the main menu follows.
  Frames(10);
  ClickAt(683, 384);
  ASSERT_TRUE(FramesUntil([this] { return Top<TMainMenu>() && !Windows()->GetRunningFader(); }));
  TMainMenu* menu = Top<TMainMenu>();

  // "Play" without a player: the name dialog.
  Click(menu->mPlay);
  Settle();
  TUserNameWindow* names = TopDialog<TUserNameWindow>();
  ASSERT_NE(names, nullptr);
  ASSERT_NE(names->mEdit, nullptr);
  for (int i = 0; i < 6; ++i) PushKey(SDLK_BACKSPACE);
  PushText("Ann");
  Frames(2);
  EXPECT_EQ(names->GetEnteredName(), "Ann");
  Click(names->FindChildById(1));

  // The first player starts afresh on the map.
  ASSERT_TRUE(FramesUntil([this] { return Top<TMapWindow>() && !Windows()->GetRunningFader(); }));
  TMySettings* settings = static_cast<TMySettings*>(GetSettings());
  ASSERT_EQ(settings->GetUserCount(), 1);
  EXPECT_EQ(settings->GetUserName(0), "Ann");
  EXPECT_EQ(GetUserInfo()->mDifficultyMode, 0);
  TMapWindow* map = Top<TMapWindow>();
  TMapGroup* boxes = map->mPageSet.CurrentGroup();
  ASSERT_NE(boxes, nullptr);
  ASSERT_FALSE(boxes->empty());
  Settle();
  DismissTips();

  // Level 1 opens on the game screen.
  TMapBoard& first = *(*boxes)[0];
  ClickAt(first.x + first.w / 2, first.y + first.h / 2);
  ASSERT_TRUE(FramesUntil([this] { return Top<TRoomWindow>() && !Windows()->GetRunningFader(); }));
  Settle();
  DismissTips();
  TBoardMahjong* board = GetBoard();
  TPaintByNumber& picture = board->mPicture;
  ASSERT_TRUE(picture.HasCells());

  // One cell of the selected colour, found where the board shows it, and painted with a click.
  const int colour = picture.mSelectedColour;
  TPaintByNumberItem* target = nullptr;
  int clickX = 0, clickY = 0;
  const TPaintRect view = picture.mViewRect;
  for (int y = view.y + 2; y < view.y + view.h && !target; y += 3)
    for (int x = view.x + 2; x < view.x + view.w && !target; x += 3) {
      TPaintByNumberItem* cell = picture.CellAt(x, y);
      TPaintByNumberItem* around[] = {picture.CellAt(x - 2, y - 2), picture.CellAt(x + 2, y + 2)};
      if (cell && cell->IsVisible() && cell->mRightColour == colour && cell->IsUnpainted() &&
          around[0] == cell && around[1] == cell) {
        target = cell;
        clickX = x;
        clickY = y;
      }
    }
  ASSERT_NE(target, nullptr);
  const int row = target->mRow;
  const int column = target->mColumn;
  ClickAt(clickX, clickY);
  Frames(5);
  ASSERT_TRUE(picture.GetCell(row, column)->IsCorrect());

  // The game menu's "select level" leads back to the map.
  Click(board->mMenuButton);
  Settle();
  TGameMenuWindow* gameMenu = TopDialog<TGameMenuWindow>();
  ASSERT_NE(gameMenu, nullptr);
  Click(gameMenu->FindChildById(9));
  ASSERT_TRUE(FramesUntil([this] { return Top<TMapWindow>() && !Windows()->GetRunningFader(); }));

  // The thumbnail of level 1 shows the painted cell in its colour.
  map = Top<TMapWindow>();
  boxes = map->mPageSet.CurrentGroup();
  ASSERT_NE(boxes, nullptr);
  TPaintByNumber saved;
  saved.Build(1, (*boxes)[0]->mPath, settings->GetCurrentUserKey());
  ASSERT_TRUE(saved.GetCell(row, column)->IsCorrect());
  int tx = 0, ty = 0;
  ThumbnailPoint(saved, *saved.GetCell(row, column), &tx, &ty);
  const SDL_Color shown = TexturePixel((*boxes)[0]->mThumbnail.GetTexture(), tx, ty);
  const TRgbaF& expected = saved.mPalette[static_cast<size_t>(colour)];
  EXPECT_NEAR(shown.r, expected.r * 255.0f, 2.0f);
  EXPECT_NEAR(shown.g, expected.g * 255.0f, 2.0f);
  EXPECT_NEAR(shown.b, expected.b * 255.0f, 2.0f);
  EXPECT_EQ(shown.a, 255);
  // A cell of the same colour that nobody painted still shows its pale shade.
  for (auto& line : saved.mRows)
    for (TPaintByNumberItem* other : line)
      if (other->IsVisible() && other->mRightColour == colour && other->IsUnpainted()) {
        ThumbnailPoint(saved, *other, &tx, &ty);
        const SDL_Color pale = TexturePixel((*boxes)[0]->mThumbnail.GetTexture(), tx, ty);
        EXPECT_FALSE(pale.r == shown.r && pale.g == shown.g && pale.b == shown.b);
        return;
      }
}

// A machine whose sound driver does not exist: the game starts and plays silent, and its log
// says nothing of sound beyond start-up's own step. OpenAL Soft picks its driver once per
// process, so this only means something in a process of its own (as ctest runs every case).
TEST_F(GameFlowTest, ASoundDriverThatDoesNotExistLeavesTheGameSilentAndTheLogQuiet) {
  if (::testing::UnitTest::GetInstance()->test_to_run_count() != 1)
    GTEST_SKIP() << "needs a process of its own; run this case alone";
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  unsetenv("ALSOFT_CONF");
  Start(true);
  TAlSoundEngine* engine = dynamic_cast<TAlSoundEngine*>(GetSoundEngine());
  ASSERT_NE(engine, nullptr);
  if (engine->IsSoundOn()) GTEST_SKIP() << "OpenAL was set up earlier in this process; run this case alone";
  TSoundManager* sounds = GetSoundManager();
  ASSERT_NE(sounds, nullptr);
  EXPECT_FALSE(sounds->GetMusicPlayLists().empty());  // the sound lists were read all the same
  // The logos skipped by a click, then the main menu with its music, and "Play" clicked.
  Frames(10);
  ClickAt(683, 384);
  ASSERT_TRUE(FramesUntil([this] { return Top<TMainMenu>() && !Windows()->GetRunningFader(); }));
  Click(Top<TMainMenu>()->mPlay);
  Settle();
  ASSERT_NE(TopDialog<TUserNameWindow>(), nullptr);
  EXPECT_FALSE(sounds->IsAnyMusicPlaying());
  std::istringstream log(ReadText(UserFolder() + "/log.txt"));
  int lines = 0;
  for (std::string line; std::getline(log, line); ++lines) {
    std::string lower = line;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool aboutSound = lower.find("sound") != std::string::npos || lower.find("audio") != std::string::npos ||
                            lower.find("openal") != std::string::npos || lower.find("ogg") != std::string::npos;
    if (aboutSound) {
      EXPECT_EQ(line, "load sounds complete");
    }
  }
  EXPECT_GT(lines, 10);  // the start-up was logged
}

// Start-up on the shipped data: the particles' random table takes the generator's first 65536
// values before anything else draws, so every draw of the game itself (the menu room's effects,
// hints, the first music track) comes after them in the sequence.
TEST_F(GameFlowTest, TheGamesOwnDrawsComeAfterTheRandomTable) {
  const std::vector<int> sequence = ClassicRandSequence(65536 + 200000);
  SeedRand(1);  // where a new process starts it
  Start(true);
  Frames(30);
  EXPECT_EQ(RandomTableDifferences(sequence, 0), 0);
  const int draws[3] = {Rand(), Rand(), Rand()};
  long at = -1;
  for (size_t i = 0; at < 0 && i + 3 <= sequence.size(); ++i)
    if (sequence[i] == draws[0] && sequence[i + 1] == draws[1] && sequence[i + 2] == draws[2])
      at = static_cast<long>(i);
  EXPECT_GE(at, 65536) << "the generator stands where start-up found it, not after the table";
}

}  // namespace

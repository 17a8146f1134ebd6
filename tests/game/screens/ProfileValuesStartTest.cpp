// A profile's values as the game reads them, across real starts of the game on the shipped data:
// a difficulty mode outside the four, volumes and a shade beyond 0..1, a fill recharge below zero,
// many seconds a cell and a mistake limit far below zero are kept as stored. The profile is not
// taken for a damaged one; each value is brought into range only where the game applies it (the
// sound lists' volumes, the board's background, the fill's recharge, the difficulty window's
// labels), and the quit's save writes every value back as it was read.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/TRenderer.h"
#include "app/sound/TPlayList.h"
#include "app/sound/TSoundManager.h"
#include "game/TBoardMahjong.h"
#include "game/TStageInfo.h"
#include "game/TStandartRegenerateButton.h"
#include "game/TUserInfo.h"
#include "game/screens/BoardPlaces.h"
#include "game/screens/ScreensTestKit.h"
#include "game/screens/TGameMenuWindow.h"
#include "game/screens/TRoomWindow.h"
#include "game/screens/TSelectDifficultyModeWindow.h"
#include "tests/game/GameTestData.h"
#include "widgets/TSimpleTextImage.h"

namespace {

namespace fs = std::filesystem;

class ProfileValuesStartTest : public ScreensTest {
 protected:
  void StartAgain() {
    BecomeNewProcess();
    Start();
  }
  std::string Log() const { return ReadFileBytes(UserFile("log.txt")); }
  template <class T>
  T* TopDialog() {
    const auto& modal = Windows()->GetModalList();
    return modal.empty() ? nullptr : dynamic_cast<T*>(modal.back());
  }
  // The window's pixel at a design point, as the player sees it.
  static SDL_Color PixelAt(int x, int y) {
    SDL_Renderer* renderer = GetRenderer()->mRenderer;
    SDL_Rect at = {PixelX(x), PixelY(y), 1, 1};
    uint32_t argb = 0;
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0);
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     255};
  }
  static void DoubleClickAt(int x, int y) {
    PushMotion(x, y);
    PushButton(SDL_MOUSEBUTTONDOWN, x, y);
    PushButton(SDL_MOUSEBUTTONUP, x, y);
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = PixelX(x);
    e.button.y = PixelY(y);
    e.button.clicks = 2;
    Push(e);
    e.type = SDL_MOUSEBUTTONUP;
    Push(e);
  }
};

}  // namespace

TEST_F(ProfileValuesStartTest, StoredValuesPlayAsReadAndAreSavedBackAsRead) {
  const struct {
    const char* what;
    uint8_t mode;
    int32_t music, voice, sound, shade;  // thousandths
    int32_t fill, errors, seconds;       // seconds as thousandths
    float musicHeard, voiceHeard, soundHeard;
    Uint8 background;
  } cases[] = {
      {"mode 7, all loud, a white shade beyond white", 7, 5000, 1500, 2000, 5000, -3, INT32_MIN, 900000, 1.0f,
       1.0f, 1.0f, 255},
      {"mode 255, all below silence, a black shade below black", 255, -2000, -1, INT32_MIN, -3000, -3,
       2000000000, 900000, 0.0f, 0.0f, 0.0f, 0},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (first)
      Start();
    else
      StartAgain();
    first = false;
    // A player of her own for each case.
    GetSettings()->AddUser(c.what);
    const std::string name = "user" + GetSettings()->GetCurrentUserKey();
    Quit();

    Bytes profile;
    profile.I32(1000).I32(c.music).I32(c.voice).I32(c.sound).I32(0).U8(0).U8(0).U16(
        static_cast<int>(std::size(kAllTips)));
    for (const char* tip : kAllTips) profile.Str("IHelpShown").Str(tip);
    profile.U8(c.mode).U8(0).I32(0).I32(c.shade);
    // Mode 0 at the first level, played before; mode 1 as new.
    profile.I32(0).I32(0).I32(0).I32(0).I32(0).U8(0).U8(0).U8(1).U8(1).U8(1).I32(0);
    profile.I32(0).I32(-1).I32(0).I32(0).I32(0).U8(0).U8(0).U8(0).U8(0).U8(1).I32(0);
    Bytes difficulty;
    difficulty.I32(c.fill).I32(1).I32(c.errors).I32(c.seconds);  // the timer on
    profile.data.insert(profile.data.end(), difficulty.data.begin(), difficulty.data.end());
    WriteFileBytes(UserFile(name), profile.WithCheck());

    StartAgain();
    TUserInfo* info = GetUserInfo();
    EXPECT_EQ(info->mDifficultyMode, c.mode);
    EXPECT_FALSE(fs::exists(UserFile(name + ".damaged")));
    EXPECT_EQ(Log().find("is damaged"), std::string::npos);
    // The sound lists play within silence and full volume.
    TSoundManager* sound = GetSoundManager();
    ASSERT_NE(sound, nullptr);
    ASSERT_FALSE(sound->GetMusicPlayLists().empty());
    ASSERT_FALSE(sound->GetSoundPlayLists().empty());
    for (const auto& list : sound->GetMusicPlayLists())
      EXPECT_FLOAT_EQ(list.second->mVolume, c.musicHeard) << list.first;
    for (const auto& list : sound->GetSoundPlayLists())
      EXPECT_FLOAT_EQ(list.second->mVolume,
                      list.second->mGroup == TSoundPlayList::kGroupVoices ? c.voiceHeard : c.soundHeard)
          << list.first;

    Windows()->ShowWindow(new TRoomWindow(), true, 1);
    Settle();
    Frames(30);
    TBoardMahjong* board = PeekBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->mState, TBoardMahjong::kStatePlaying);
    TPaintByNumber& picture = board->mPicture;
    // The background behind the picture: the view's left edge, clear of the centred picture.
    ASSERT_GT(picture.ColumnEdgeOnScreen(0), static_cast<float>(picture.mViewRect.x + 8));
    const SDL_Color back = PixelAt(picture.mViewRect.x + 4, picture.mViewRect.y + picture.mViewRect.h / 2);
    EXPECT_EQ(back.r, c.background);
    EXPECT_EQ(back.g, c.background);
    EXPECT_EQ(back.b, c.background);
    // 80 cells of 900 seconds: the countdown starts at 20 hours.
    EXPECT_FLOAT_EQ(board->TimeLimit(), 72000.0f);
    ASSERT_NE(board->mTimerLabel, nullptr);
    EXPECT_EQ(board->mTimerLabel->mText.substr(0, 10), L"19 : 59 : ");

    // A fill: the paint bucket recharges over the stored time's length, 3 seconds.
    TStandartRegenerateButton* fill = board->mFillButton;
    ASSERT_NE(fill, nullptr);
    TPaintByNumberItem* start = nullptr;
    for (int row = 0; row < picture.GetRowCount() && !start; ++row)
      for (int column = 0; column + 1 < picture.GetColumnCount() && !start; ++column) {
        TPaintByNumberItem* cell = picture.GetCell(row, column);
        TPaintByNumberItem* right = picture.GetCell(row, column + 1);
        if (cell->IsVisible() && right->IsVisible() && cell->mRightColour == right->mRightColour)
          start = cell;
      }
    ASSERT_NE(start, nullptr);
    const boardplaces::Point at = boardplaces::CellCentre(picture, start);
    DoubleClickAt(at.x, at.y);
    Frames(2);
    ASSERT_TRUE(start->mShownColour != TPaintByNumberItem::kUnpainted) << "the fill did not run";
    Frames(150);  // 2.4 s
    EXPECT_TRUE(fill->mDisabled);
    Frames(50);  // 3.2 s
    EXPECT_FALSE(fill->mDisabled);

    // The difficulty window shows the stored values on its custom controls.
    Click(board->mMenuButton);
    Settle();
    TGameMenuWindow* menu = TopDialog<TGameMenuWindow>();
    ASSERT_NE(menu, nullptr);
    Click(menu->FindChildById(8));
    Settle();
    TSelectDifficultyModeWindow* window = TopDialog<TSelectDifficultyModeWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->mFill.label, nullptr);
    ASSERT_NE(window->mErrors.label, nullptr);
    EXPECT_EQ(window->mFill.label->mText, L"-3");
    EXPECT_EQ(window->mErrors.label->mText, std::to_wstring(c.errors));
    EXPECT_EQ(window->mTimer.label->mText, L"900");
    // Cancel: nothing changes.
    Click(window->FindChildById(-2));
    Settle();

    Quit();
    // Saved as read: the volumes, the mode byte and the shade, and the difficulty record.
    const std::string saved = ReadFileBytes(UserFile(name));
    ASSERT_GT(saved.size(), 24u + 16u);
    EXPECT_EQ(saved.substr(8, 12), profile.WithCheck().substr(8, 12));
    TUserInfo reread;
    ASSERT_TRUE(reread.IsProfileFile(std::vector<uint8_t>(saved.begin(), saved.end())));
    ASSERT_TRUE(reread.ReadWhole(std::vector<uint8_t>(saved.begin(), saved.end())));
    EXPECT_EQ(reread.mDifficultyMode, c.mode);
    EXPECT_FLOAT_EQ(reread.mBackShade, static_cast<float>(c.shade / 1000.0));
    EXPECT_EQ(saved.substr(saved.size() - 16), difficulty.Plain());
  }
}

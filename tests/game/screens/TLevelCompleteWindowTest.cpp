// The level complete window on the shipped description, through the real frame loop: the
// picture's size class, the star rules of the player's difficulty, and the stars revealed one
// by one after the fly-in, each with its sound and two bursts, and every shipped star text drawn
// inside its box.
#include "game/screens/TLevelCompleteWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ScreensTestKit.h"
#include "app/DisplayState.h"
#include "app/TextUtils.h"
#include "app/TSettings.h"
#include "game/TBoardMahjong.h"
#include "game/TDifficultySettings.h"
#include "game/TLevelInfo.h"
#include "game/TPaintByNumber.h"
#include "game/TStageInfo.h"
#include "game/TUserInfo.h"
#include "game/screens/TRoomWindow.h"
#include "graphics/RenderContext.h"
#include "widgets/Listeners.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyImage.h"
#include "widgets/TSimpleTextImage.h"

namespace {

// Records the tick of every "gotstar" sound and still passes each sound on to the base services.
// The tests use the timings to measure when stars are revealed.
class SoundRecorder : public TGameServices {
 public:
  void PlaySound(const std::string& name) override {
    // Only the star sound is timed. Its tick at play time is what the reveal gaps are compared
    // against.
    if (name == "gotstar") mStarTicks.push_back(GetTicks());
    TGameServices::PlaySound(name);
  }
  std::vector<uint32_t> mStarTicks;
};

// Appends "id:result " for every closed window, so a whole sequence of closes can be checked as
// one string, e.g. "314:1 " after the repeat button.
class Closed : public TFlyWindowListener {
 public:
  void OnFlyWindowClosed(TFlyWindow* window, int id, int result) override {
    (void)window;
    mLog += std::to_string(id) + ":" + std::to_string(result) + " ";
  }
  std::string mLog;
};

// Picture handed to the window through BoardPicture. It is null unless a test points it at its own
// picture, and TearDown clears it along with the source.
TPaintByNumber* gPicture = nullptr;
TPaintByNumber* BoardPicture() { return gPicture; }

class LevelCompleteWindowTest : public ScreensTest {
 protected:
  // The recorder is installed before Start, so any sound the engine plays from then on reaches it.
  void SetUp() override {
    ScreensTest::SetUp();
    SetEngineServices(&mServices);
    Start();
    GetUserInfo()->mDifficultyMode = 0;
    // Only the first level's entry has three rules. One mistake meets "2error", and 100 s is the
    // time the time star names, shown as "1 : 40".
    mLevel.mStars = {{"complete", "2error", "90time"}, {"complete"}, {"complete"}, {"complete"}};
    mContext.mMistakes = 1;
    mContext.mTotalTime = 100.0f;
  }
  // Clearing the picture source first keeps later tests from calling back into a picture that
  // lived on an earlier test's stack.
  void TearDown() override {
    SetFinishedPictureSource(nullptr);
    gPicture = nullptr;
    // The profile outlives the test: no difficulty, play mode or timer carries over.
    GetUserInfo()->Reset();
    ScreensTest::TearDown();
  }

  // Shows the window modally at once. Tests end it either by clicking a button and settling, or by
  // deleting what CloseWindowById returns.
  TLevelCompleteWindow* OpenWindow(bool won, int stars, int previewType = 0) {
    TLevelResult result;
    result.mWon = won;
    result.mStarsEarned = stars;
    result.mPreviewType = previewType;
    auto* window = new TLevelCompleteWindow(result, &mLevel, mContext, &mClosed);
    Windows()->ShowModal(window, 0.0f);
    return window;
  }
  // Narrows by truncating each wide character, which is only faithful for the ASCII texts these
  // tests compare.
  static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
  // False both when the child is hidden and when no child has that name.
  static bool Shown(TMyWindow* window, const char* name) {
    TMyWindow* child = window->FindChildByName(name);
    return child && child->mShown;
  }
  // The colour drawn at a design point of the screen after one full draw of the window.
  static SDL_Color ScreenPixel(TMyWindow* window, int x, int y) {
    // Clearing to opaque black before the draw means the pixel read back comes from this draw
    // alone.
    SDL_Renderer* renderer = GetSdlRenderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    window->Draw();
    uint32_t pixel = 0;
    // The design point is scaled to screen pixels, and a single 1x1 pixel is read.
    SDL_Rect rect = {PixelX(x), PixelY(y), 1, 1};
    SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    // ARGB8888 packs alpha in bits 24-31, red in 16-23, green in 8-15 and blue in 0-7.
    return SDL_Color{static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8),
                     static_cast<Uint8>(pixel), static_cast<Uint8>(pixel >> 24)};
  }

  // Per star text, the design rectangle [x0, x1) x [y0, y1) of the pixels that differ between
  // two draws of the window at one pixel per design unit: one with every star text hidden and
  // one with only that text shown. Empty (x0 >= x1) for a text that draws nothing.
  struct Box {
    int x0, y0, x1, y1;
  };
  // Draws into an offscreen target of design size with render scale 1, so one pixel is one design
  // unit. The earlier target and scale are saved and restored afterwards, and every star text is
  // left shown.
  static std::vector<Box> StarTextPixels(TLevelCompleteWindow* window) {
    const int width = GetDesignWidth(), height = GetDesignHeight();
    SDL_Renderer* renderer = GetSdlRenderer();
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    EXPECT_NE(target, nullptr) << SDL_GetError();
    SDL_Texture* screen = SDL_GetRenderTarget(renderer);
    float scaleX = 1.0f, scaleY = 1.0f;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    auto draw = [&](const TSimpleTextImage* shown) {
      // Passing nullptr hides all star texts; passing a text shows only that one.
      for (TSimpleTextImage* each : window->mStarTexts) each->mShown = each == shown;
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      window->Draw();
      std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
      return pixels;
    };
    // The reference image with no star text, against which each text's own draw is diffed.
    const std::vector<uint32_t> without = draw(nullptr);
    std::vector<Box> boxes;
    for (TSimpleTextImage* text : window->mStarTexts) {
      const std::vector<uint32_t> with = draw(text);
      // Starts inverted as {width, height, 0, 0}, so the first differing pixel sets both corners.
      // If no pixel differs, x0 = width stays at or above x1 = 0 and the box is empty.
      Box box{width, height, 0, 0};
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
          if (with[at] == without[at]) continue;
          box.x0 = std::min(box.x0, x);
          box.y0 = std::min(box.y0, y);
          // x1 and y1 are one past the last differing pixel, keeping the box half-open.
          box.x1 = std::max(box.x1, x + 1);
          box.y1 = std::max(box.y1, y + 1);
        }
      boxes.push_back(box);
    }
    for (TSimpleTextImage* each : window->mStarTexts) each->mShown = true;
    SDL_SetRenderTarget(renderer, screen);
    SDL_RenderSetScale(renderer, scaleX, scaleY);
    SDL_DestroyTexture(target);
    return boxes;
  }

  SoundRecorder mServices;
  TLevelInfoMosaic mLevel;
  StarContext mContext;
  Closed mClosed;
};

TEST_F(LevelCompleteWindowTest, ThreeStarsRevealHalfASecondApartAfterTheFlyIn) {
  TLevelCompleteWindow* window = OpenWindow(true, 3);
  // 314 is the window's id, which also appears in the close log and in every CloseWindowById call
  // below.
  EXPECT_EQ(window->mId, 314);
  ASSERT_EQ(window->GetStarCount(), 3u);
  EXPECT_EQ(Narrow(window->mStarTexts[0]->mText), "Finish the picture");
  EXPECT_EQ(Narrow(window->mStarTexts[1]->mText), "At most 2 mistakes");
  // The time star names the 100 seconds allowed.
  EXPECT_EQ(Narrow(window->mStarTexts[2]->mText), "Finish well inside the\n1 : 40 allowed");
  EXPECT_FALSE(Shown(window, "startext4"));

  // Tick of the first frame on which the window has left kWaitingForFlyIn. The first star sound
  // must carry exactly this tick.
  uint32_t arrived = 0;
  // Steps one frame at a time, for at most 200 frames, so each reveal's tick is known to within a
  // frame.
  for (int frame = 0; frame < 200 && window->GetRevealState() != TLevelCompleteWindow::kAllRevealed;
       ++frame) {
    Frames(1);
    if (!arrived && window->GetRevealState() != TLevelCompleteWindow::kWaitingForFlyIn) arrived = GetTicks();
  }
  ASSERT_NE(arrived, 0u);
  ASSERT_EQ(mServices.mStarTicks.size(), 3u);
  EXPECT_EQ(mServices.mStarTicks[0], arrived);  // the first star comes with the arrival
  for (int i = 1; i < 3; ++i) {
    const uint32_t gap =
        mServices.mStarTicks[static_cast<size_t>(i)] - mServices.mStarTicks[static_cast<size_t>(i) - 1];
    // Consecutive reveals are at least 500 ms apart, with up to 32 ms allowed for the reveal
    // landing on a later frame.
    EXPECT_GE(gap, 500u);
    EXPECT_LE(gap, 500u + 32u);
  }
  EXPECT_EQ(window->GetShownStars(), 3);
  // Two bursts for each of the three stars gives 6.
  EXPECT_EQ(window->GetBurstCount(), 6u);
  Frames(200);  // the bursts pulse on
  // After 200 more frames there are still 6 bursts and no further star sound, so a reveal never
  // repeats.
  EXPECT_EQ(window->GetBurstCount(), 6u);
  EXPECT_EQ(mServices.mStarTicks.size(), 3u);

  // The earned star is drawn over its slot, centred on the slot's point.
  int x = 0, y = 0;
  window->GetAbsolutePosition(&x, &y);
  // (450, 150) from the window's corner is the first slot's point. The star's colour there is 255,
  // 210, 60.
  SDL_Color star = ScreenPixel(window, x + 450, y + 150);
  EXPECT_EQ(star.r, 255);
  EXPECT_EQ(star.g, 210);
  EXPECT_EQ(star.b, 60);

  // The repeat button closes with result 1 and clears the bursts as soon as the fly-out begins.
  Click(window->mRepeatButton);
  EXPECT_EQ(window->GetBurstCount(), 0u);  // the fly-out has started
  Settle();
  EXPECT_EQ(mClosed.mLog, "314:1 ");
  EXPECT_TRUE(WindowsWithId(314).empty());
}

// Every star text of the shipped catalogue, for every level of both play modes and every
// difficulty, with the time that the real board allows for the level (the custom timer at the
// longest its slider sets), drawn in the real window: each text's pixels lie inside its own box,
// and so inside the window, and a time star keeps its time whole on one line, hours and all.
TEST_F(LevelCompleteWindowTest, ShippedStarTextsStayInsideTheirBoxesInTheWindow) {
  TSettings* settings = GetSettings();
  ASSERT_NE(settings, nullptr);
  // A user and the room window are needed before PeekBoard returns a board that can start levels.
  settings->AddUser("Tester");
  Windows()->ShowWindow(new TRoomWindow(), true, 1);
  Settle();
  TBoardMahjong* board = PeekBoard();
  ASSERT_NE(board, nullptr);
  TUserInfo* profile = GetUserInfo();
  const TDifficultySettings* difficulty = GetDifficultySettings();
  ASSERT_NE(difficulty, nullptr);

  // Sets of star texts already checked. A level whose texts match an earlier one is skipped, so
  // each distinct set is drawn once.
  std::set<std::vector<std::wstring>> seen;
  int levels = 0;
  std::string longestTime;  // the longest time a time star named
  for (int table = 0; table < 2; ++table) {
    const std::vector<TStageInfo*>& stages = GetStageTable(table);
    for (size_t stage = 0; stage < stages.size(); ++stage) {
      for (size_t level = 0; level < stages[stage]->mLevels.size(); ++level) {
        ++levels;
        // Modes 0 to 2 use their presets. Mode 3 is the custom timer, set to the slider's largest
        // per-cell time.
        for (int mode = 0; mode < 4; ++mode) {
          SCOPED_TRACE("table " + std::to_string(table) + " stage " + std::to_string(stage) + " level " +
                       std::to_string(level) + " mode " + std::to_string(mode));
          profile->mPlayMode = table;
          profile->mDifficultyMode = mode;
          *profile->mDifficulty = difficulty->GetPreset(mode);
          if (mode == 3) {
            profile->mDifficulty->usetimer = difficulty->secsperonecellmax;
            profile->mDifficulty->secsperonecell = static_cast<float>(difficulty->secsperonecellmax);
          }
          board->StartLevel(static_cast<int>(stage), static_cast<int>(level));
          ASSERT_EQ(board->mLevel, GetMosaicLevel(static_cast<int>(stage), static_cast<int>(level), table));
          const StarContext context = board->mStarContext;
          // The time is formatted the same way as in a time star, so a text that names it can be
          // searched for it.
          const std::wstring time(StringToWide(FormatStarTime(context.mTotalTime)));

          TLevelResult result;
          result.mWon = true;
          result.mPreviewType = board->mLevel->mPreviewType;
          auto* window = new TLevelCompleteWindow(result, board->mLevel, context, &mClosed);
          std::vector<std::wstring> texts;
          for (TSimpleTextImage* text : window->mStarTexts) texts.push_back(text->mText);
          // insert reports false for a duplicate. That window is deleted without ever being shown.
          if (!seen.insert(texts).second) {
            delete window;
            continue;
          }
          Windows()->ShowModal(window, 0.0f);
          Settle();
          // The window must have fully flown in so that absolute positions are final before pixels
          // are compared.
          ASSERT_EQ(window->mState, TFlyWindow::kStaying);
          int wx = 0, wy = 0;
          window->GetAbsolutePosition(&wx, &wy);
          const std::vector<Box> boxes = StarTextPixels(window);
          for (size_t i = 0; i < boxes.size(); ++i) {
            TSimpleTextImage* text = window->mStarTexts[i];
            SCOPED_TRACE(Narrow(text->mText));
            int x = 0, y = 0;
            text->GetAbsolutePosition(&x, &y);
            const Box& drawn = boxes[i];
            ASSERT_LT(drawn.x0, drawn.x1) << "the text draws nothing";
            EXPECT_GE(drawn.x0, x);
            EXPECT_LE(drawn.x1, x + text->GetWidth());
            EXPECT_GE(drawn.y0, y);
            EXPECT_LE(drawn.y1, y + text->GetHeight());
            EXPECT_GE(drawn.x0, wx);
            EXPECT_LE(drawn.x1, wx + window->GetWidth());
            EXPECT_GE(drawn.y0, wy);
            EXPECT_LE(drawn.y1, wy + window->GetHeight());
            // Only texts that contain the allowed time go on to the one-line check.
            if (text->mText.find(time) == std::wstring::npos) continue;
            bool whole = false;
            // The time counts as whole if any single wrapped line's substring contains all of it.
            for (const TTextLine& line : text->WrappedLines())
              whole = whole || text->mText.substr(line.start, line.length).find(time) != std::wstring::npos;
            EXPECT_TRUE(whole) << "the time is split over two lines";
            if (time.size() > longestTime.size()) longestTime = Narrow(time);
          }
          // CloseWindowById hands the window back to the caller, which deletes it.
          delete Windows()->CloseWindowById(TLevelCompleteWindow::kWindowId);
        }
      }
    }
  }
  // Counts levels over both tables. Each level is counted once, however many modes are tried.
  EXPECT_EQ(levels, 10);
  // The largest picture in casual: 40 x 40 cells at 4 seconds each.
  EXPECT_EQ(longestTime, "1 : 46 : 40");
}

// A lost level reaches kNothingToReveal. A won level with no stars stays in kRevealing with
// nothing to show. In both cases the picture and the next-level button are shown.
TEST_F(LevelCompleteWindowTest, LostOrStarlessLevelsRevealNothing) {
  struct Case {
    bool won;
    int stars;
  };
  for (Case c : {Case{false, 3}, Case{true, 0}}) {
    TLevelCompleteWindow* window = OpenWindow(c.won, c.stars);
    Settle();
    EXPECT_EQ(window->GetShownStars(), 0) << c.won;
    EXPECT_EQ(window->GetBurstCount(), 0u) << c.won;
    EXPECT_EQ(window->GetRevealState(),
              c.won ? TLevelCompleteWindow::kRevealing : TLevelCompleteWindow::kNothingToReveal);
    EXPECT_TRUE(Shown(window, "image")) << c.won;
    EXPECT_TRUE(window->mNextLevelButton && window->mNextLevelButton->mShown) << c.won;
    // The main menu button closes with result 2, so both cases log "314:2 ".
    Click(window->mMainMenuButton);
    Settle();
  }
  EXPECT_TRUE(mServices.mStarTicks.empty());
  EXPECT_EQ(mClosed.mLog, "314:2 314:2 ");
}

TEST_F(LevelCompleteWindowTest, PreviewTypeShowsOnlyItsSizeClass) {
  struct Case {
    int previewType;
    const char* shown;  // the picture child; its back and frame follow its name
  };
  const char* const pictures[3] = {"image", "imagebig", "imagebig15"};
  const char* const backs[3] = {"imageback", "imagebackbig", "imagebackbig15"};
  const char* const frames[3] = {"imageframe", "imageframebig", "imageframebig15"};
  // Preview types 0, 1 and 2 select the normal, big and big15 sets. The picture, back and frame of
  // a set are shown together, and the other sets are hidden.
  for (Case c : {Case{0, "image"}, Case{1, "imagebig"}, Case{2, "imagebig15"}}) {
    TLevelCompleteWindow* window = OpenWindow(true, 0, c.previewType);
    for (int i = 0; i < 3; ++i) {
      const bool expected = std::string(pictures[i]) == c.shown;
      EXPECT_EQ(Shown(window, pictures[i]), expected) << c.previewType << " " << pictures[i];
      EXPECT_EQ(Shown(window, backs[i]), expected) << c.previewType << " " << backs[i];
      EXPECT_EQ(Shown(window, frames[i]), expected) << c.previewType << " " << frames[i];
    }
    auto* back =
        dynamic_cast<TMyImage*>(window->FindChildByName(backs[c.previewType == 7 ? 0 : c.previewType]));
    ASSERT_NE(back, nullptr);
    // Every back is checked to draw the frameback texture, whichever size class it belongs to.
    EXPECT_NE(back->mImage.GetTextureName().find("textures/gui/levelcomplete/frameback"), std::string::npos);
    delete Windows()->CloseWindowById(314);
  }
}

TEST_F(LevelCompleteWindowTest, UnknownPreviewTypeShowsTheNormalSize) {
  // -1, 3 and 7 each fall back to the normal-size picture and frame.
  for (int previewType : {-1, 3, 7}) {
    TLevelCompleteWindow* window = OpenWindow(true, 0, previewType);
    EXPECT_TRUE(Shown(window, "image")) << previewType;
    EXPECT_TRUE(Shown(window, "imageframe")) << previewType;
    EXPECT_FALSE(Shown(window, "imagebig")) << previewType;
    EXPECT_FALSE(Shown(window, "imagebig15")) << previewType;
    delete Windows()->CloseWindowById(314);
  }
}

TEST_F(LevelCompleteWindowTest, FinishedPictureIsRenderedIntoThePictureChild) {
  // A 2x2 picture in two colours. The window fetches it through BoardPicture when it is built.
  TPaintByNumber picture;
  picture.BuildFromPixels(26, "textures/pics/test.png", "0", 2, 2, {TRgbaF{1, 0, 0, 1}, TRgbaF{0, 0, 1, 1}},
                          {0, 1, 1, 0});
  gPicture = &picture;
  SetFinishedPictureSource(&BoardPicture);
  TLevelCompleteWindow* window = OpenWindow(true, 1);
  ASSERT_NE(window->mPictureChild, nullptr);
  // The finished picture is drawn into the child in draw mode 1. Its texture is as wide as the
  // child and is the same texture the window holds.
  EXPECT_EQ(window->mPictureChild->mDrawMode, 1);
  RefPtr<TTexture> texture = window->mPictureChild->mImage.GetTexture();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetWidth(), static_cast<uint32_t>(window->mPictureChild->mWidth));
  EXPECT_EQ(texture.Get(), window->mPictureTexture.GetTexture().Get());
  Settle();
  // The window is closed and deleted here, before the picture on this test's stack is destroyed.
  delete Windows()->CloseWindowById(314);
  EXPECT_TRUE(WindowsWithId(314).empty());
}

// The stars light the slots of the rules met, not the first slots: with many mistakes the
// mistakes rule stays grey while the picture and time rules light.
TEST_F(LevelCompleteWindowTest, StarsLightTheSlotsOfTheRulesMet) {
  // 44 mistakes fail "0error", so the two stars earned light slots 0 and 2, and slot 1 stays grey.
  mLevel.mStars[0] = {"complete", "0error", "90time"};
  mContext.mMistakes = 44;
  TLevelCompleteWindow* window = OpenWindow(true, 2);
  ASSERT_EQ(window->GetStarCount(), 3u);
  Settle();
  Frames(120);
  EXPECT_EQ(window->GetShownStars(), 2);
  EXPECT_EQ(window->GetRevealState(), TLevelCompleteWindow::kAllRevealed);
  EXPECT_TRUE(window->mStars[0].IsVisible());
  EXPECT_FALSE(window->mStars[1].IsVisible());
  EXPECT_TRUE(window->mStars[2].IsVisible());
  EXPECT_EQ(mServices.mStarTicks.size(), 2u);
}

TEST_F(LevelCompleteWindowTest, StarsOfNoDifficultyModeShowNothing) {
  // With no difficulty mode there are no star rules, so the two stars earned show nothing and play
  // no sound.
  GetUserInfo()->mDifficultyMode = TUserInfo::kNoDifficultyMode;
  TLevelCompleteWindow* window = OpenWindow(true, 2);
  EXPECT_EQ(window->GetStarCount(), 0u);
  EXPECT_FALSE(Shown(window, "startext1"));
  Settle();
  EXPECT_EQ(window->GetShownStars(), 0);
  EXPECT_TRUE(mServices.mStarTicks.empty());
}

TEST_F(LevelCompleteWindowTest, MoreStarsThanRulesRevealsTheRulesOnly) {
  // Nine stars earned against three rules reveal three stars and play three sounds.
  TLevelCompleteWindow* window = OpenWindow(true, 9);
  Settle();
  Frames(120);
  EXPECT_EQ(window->GetShownStars(), 3);
  EXPECT_EQ(window->GetRevealState(), TLevelCompleteWindow::kAllRevealed);
  EXPECT_EQ(mServices.mStarTicks.size(), 3u);
}

TEST_F(LevelCompleteWindowTest, StarKeyWithoutRuleHasAnEmptyText) {
  // An unknown key leaves its own slot's text empty and writes a log line. The rule after it still
  // gets its text in slot 2.
  mLevel.mStars[0] = {"complete", "nosuchrule", "0error"};
  TLevelCompleteWindow* window = OpenWindow(true, 3);
  ASSERT_EQ(window->GetStarCount(), 3u);
  EXPECT_EQ(Narrow(window->mStarTexts[0]->mText), "Finish the picture");
  EXPECT_TRUE(window->mStarTexts[1]->mText.empty());
  EXPECT_EQ(Narrow(window->mStarTexts[2]->mText), "No mistakes");
  EXPECT_NE(ReadText(UserFile("log.txt")).find("no star rule nosuchrule"), std::string::npos);
}

TEST_F(LevelCompleteWindowTest, DescriptionWithoutFlyInRevealsNothing) {
  const std::string path = (mWork / "assets/ui/levelcomplete.xml").string();
  std::string xml = ReadText(path);
  // Changes the description's fly-in time from 0.8 to 0. Ten characters are replaced, the length
  // of time="0.8".
  const size_t at = xml.find("time=\"0.8\"");
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, 10, "time=\"0\"");
  WriteText("assets/ui/levelcomplete.xml", xml);
  TLevelCompleteWindow* window = OpenWindow(true, 3);
  Settle();
  // Even after settling, the window never leaves kWaitingForFlyIn, so no star is revealed or
  // heard.
  EXPECT_EQ(window->GetRevealState(), TLevelCompleteWindow::kWaitingForFlyIn);
  EXPECT_TRUE(mServices.mStarTicks.empty());
}

}  // namespace

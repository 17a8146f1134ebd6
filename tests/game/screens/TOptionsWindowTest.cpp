// The options dialog on the sample description, driven by clicks through the frame loop: the
// controls start from the settings and the profile, change the display, the cursor kind and
// the volumes, and "ok" writes them to the settings file and the profile.
#include "game/screens/TOptionsWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ScreensTestKit.h"
#include "app/TBaseBuffer.h"
#include "app/sound/TSoundManager.h"
#include "game/TMySettings.h"
#include "game/TUserInfo.h"
#include "graphics/TGameCursors.h"
#include "widgets/Listeners.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMessageBox.h"
#include "widgets/TMyButton.h"
#include "widgets/TSimpleTextImage.h"

namespace {

int32_t Int32At(const std::string& bytes, size_t offset) {
  if (bytes.size() < offset + 4) return -1;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
  return static_cast<int32_t>(v);
}

class OptionsWindowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Start();
    GetSettings()->AddUser("Ann");
  }
  TOptionsWindow* OpenOptions() { return Open(new TOptionsWindow("ui/options.xml", nullptr)); }
  TMySettings* Settings() { return dynamic_cast<TMySettings*>(GetSettings()); }
  // A click at that share of a slider's track, which puts the thumb there.
  void ClickSliderAt(TBaseSlider* slider, float share) {
    ASSERT_NE(slider, nullptr);
    int x = 0;
    int y = 0;
    slider->GetAbsolutePosition(&x, &y);
    ClickAt(x + slider->mInset + static_cast<int>(share * static_cast<float>(slider->GetTrackLength())),
            y + slider->GetHeight() / 2);
  }
};

TEST_F(OptionsWindowTest, ControlsStartFromTheSettingsAndTheProfile) {
  GetUserInfo()->mMusicVolume = 0.2f;
  GetUserInfo()->mSoundVolume = 0.7f;
  GetUserInfo()->mVoiceVolume = 0.9f;
  Settings()->mFullscreen = false;
  GetGameCursors()->SetCustomCursor(true);
  TOptionsWindow* options = OpenOptions();
  ASSERT_NE(options->mFullscreen, nullptr);
  ASSERT_NE(options->mCustomCursor, nullptr);
  ASSERT_NE(options->mMusicSlider, nullptr);
  ASSERT_NE(options->mSoundSlider, nullptr);
  ASSERT_NE(options->mVoiceSlider, nullptr);
  EXPECT_EQ(options->mThirdSlider, nullptr);  // the sample leaves the third group out
  EXPECT_FALSE(options->mFullscreen->mToggled);
  EXPECT_TRUE(options->mCustomCursor->mToggled);
  EXPECT_FLOAT_EQ(options->mMusicSlider->mPosition, 0.2f);
  EXPECT_FLOAT_EQ(options->mSoundSlider->mPosition, 0.7f);
  EXPECT_FLOAT_EQ(options->mVoiceSlider->mPosition, 0.9f);
}

TEST_F(OptionsWindowTest, ToggledOptionsAreSavedToTheSettingsFileAndTheProfileByOk) {
  TOptionsWindow* options = OpenOptions();
  const bool fullscreenBefore = Settings()->IsFullscreen();
  EXPECT_EQ(options->mFullscreen->mToggled, fullscreenBefore);

  Click(options->mFullscreen);
  EXPECT_NE(Settings()->IsFullscreen(), fullscreenBefore);
  Frames(2);
  EXPECT_EQ(options->mFullscreen->mToggled, Settings()->IsFullscreen()) << "the box follows the display";

  Click(options->mCustomCursor);
  EXPECT_FALSE(GetGameCursors()->mCustom);
  EXPECT_FALSE(Settings()->IsCustomCursor());

  ClickSliderAt(options->mMusicSlider, 0.8f);
  ClickSliderAt(options->mSoundSlider, 0.25f);
  ClickSliderAt(options->mVoiceSlider, 0.5f);
  EXPECT_NEAR(GetUserInfo()->mMusicVolume, 0.8f, 0.01f);
  EXPECT_NEAR(GetUserInfo()->mSoundVolume, 0.25f, 0.01f);
  EXPECT_NEAR(GetUserInfo()->mVoiceVolume, 0.5f, 0.01f);
  TSoundManager* sound = GetSoundManager();
  EXPECT_NEAR(sound->mMusicVolume, 0.8f, 0.01f);
  EXPECT_NEAR(sound->mSoundVolume, 0.25f, 0.01f);
  EXPECT_NEAR(sound->mVoiceVolume, 0.5f, 0.01f);

  Click(options->mOk);
  Settle();
  EXPECT_FALSE(IsOpen(options));

  // Settings file: check value, 1000, two flags, stored mode, then full screen and the cursor.
  const std::string settings = ReadFileBytes(UserFile("settings.dat"));
  ASSERT_GT(settings.size(), 16u);
  EXPECT_EQ(settings[14] != 0, !fullscreenBefore);
  EXPECT_EQ(settings[16], 0) << "custom cursor";
  // Profile: check value, 1000, then the music, voice and sound volumes in thousandths.
  const std::string profile = ReadFileBytes(UserFile("user1"));
  EXPECT_NEAR(Int32At(profile, 8), 800, 10);
  EXPECT_NEAR(Int32At(profile, 12), 500, 10);
  EXPECT_NEAR(Int32At(profile, 16), 250, 10);

  TMySettings reread;
  ASSERT_TRUE(reread.LoadSettingsFile());
  EXPECT_EQ(reread.mFullscreen, !fullscreenBefore);
  EXPECT_FALSE(reread.mCustomCursor);
}

TEST_F(OptionsWindowTest, MenuKeepsTheVolumesForTheRunWithoutWritingTheProfile) {
  ASSERT_TRUE(Settings()->SaveCurrentUserInfo());
  const std::string before = ReadFileBytes(UserFile("user1"));
  TOptionsWindow* options = OpenOptions();
  ClickSliderAt(options->mSoundSlider, 0.9f);
  Click(options->mMenu);
  Settle();
  EXPECT_FALSE(IsOpen(options));
  EXPECT_NEAR(GetUserInfo()->mSoundVolume, 0.9f, 0.01f);
  EXPECT_EQ(ReadFileBytes(UserFile("user1")), before);
}

TEST_F(OptionsWindowTest, LeavingFullScreenIsRefusedOnASmallScreen) {
  Settings()->mFullscreen = true;
  GetDisplayState().mHeightBeforeStart = 600;
  TOptionsWindow* options = OpenOptions();
  ASSERT_TRUE(options->mFullscreen->mToggled);
  Click(options->mFullscreen);
  EXPECT_TRUE(Settings()->IsFullscreen());
  EXPECT_TRUE(options->mFullscreen->mToggled);
  const std::vector<TMyWindow*>& modal = Windows()->GetModalList();
  ASSERT_FALSE(modal.empty());
  TMessageBoxOkWindow* box = dynamic_cast<TMessageBoxOkWindow*>(modal.back());
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->mMessageLabel, nullptr);
  EXPECT_EQ(box->mMessageLabel->mTextKey, "wrongresolution");
}

TEST_F(OptionsWindowTest, MusicSliderStartsTheMenuMusicWhenSilentAndClosingStopsIt) {
  TSoundManager* sound = GetSoundManager();
  sound->StopAllMusic();
  TOptionsWindow* options = OpenOptions();
  ClickSliderAt(options->mMusicSlider, 0.6f);
  EXPECT_TRUE(options->mMusicStarted);
  EXPECT_TRUE(sound->IsMusicPlaying("mainmenu"));
  Click(options->mMenu);
  Settle();
  EXPECT_FALSE(IsOpen(options));
  Frames(60);  // stopped music fades out
  EXPECT_FALSE(sound->IsAnyMusicPlaying());
}

// Records the answer the dialog gives its owner.
class ClosedListener : public TFlyWindowListener {
 public:
  void OnFlyWindowClosed(TFlyWindow*, int id, int result) override { closed.push_back({id, result}); }
  std::vector<std::pair<int, int>> closed;
};

// While the dialog flies out with its answer, its check boxes still work, and what a box shows
// is what the cursor set and the settings hold; a second answer (ok after menu, menu after ok)
// changes neither the answer nor the profile.
TEST_F(OptionsWindowTest, CheckBoxesWorkInFlightAndTheFirstAnswerStands) {
  const struct Row {
    const char* what;
    bool okFirst;
  } rows[] = {{"ok, then menu", true}, {"menu, then ok", false}};
  for (const Row& row : rows) {
    GetUserInfo()->mSoundVolume = 0.5f;
    ASSERT_TRUE(Settings()->SaveCurrentUserInfo());
    const std::string before = ReadFileBytes(UserFile("user1"));
    ClosedListener listener;
    TOptionsWindow* options = Open(new TOptionsWindow("ui/options.xml", &listener));
    ClickSliderAt(options->mSoundSlider, 0.9f);
    TMyButton* first = row.okFirst ? options->mOk : options->mMenu;
    TMyButton* second = row.okFirst ? options->mMenu : options->mOk;
    TMyButton* box = options->mCustomCursor;
    ASSERT_NE(box, nullptr);
    // The dialog and its buttons are gone once it has flown out.
    const int answer = first->mId;
    QuickClick(first);
    ASSERT_EQ(options->mState, TFlyWindow::kFlyingOut) << row.what;
    for (int click = 0; click < 2; ++click) {
      const bool shown = box->mToggled;
      QuickClick(box);
      EXPECT_NE(box->mToggled, shown) << row.what << ": the click reached the box";
      EXPECT_EQ(GetGameCursors()->mCustom, box->mToggled) << row.what;
      EXPECT_EQ(Settings()->IsCustomCursor(), box->mToggled) << row.what;
    }
    QuickClick(second);
    EXPECT_EQ(options->mResultCode, answer) << row.what;
    Settle();
    EXPECT_FALSE(IsOpen(options)) << row.what;
    ASSERT_EQ(listener.closed.size(), 1u) << row.what;
    EXPECT_EQ(listener.closed[0].second, answer) << row.what;
    const std::string after = ReadFileBytes(UserFile("user1"));
    if (row.okFirst) {
      EXPECT_NEAR(Int32At(after, 16), 900, 10) << row.what << ": ok saved the sound volume";
    } else {
      EXPECT_EQ(after, before) << row.what << ": the ok after menu saved nothing";
    }
  }
}

TEST_F(OptionsWindowTest, MusicAlreadyPlayingIsLeftAlone) {
  TSoundManager* sound = GetSoundManager();
  sound->PlayMusic("mainmenu");
  ASSERT_TRUE(sound->IsAnyMusicPlaying());
  TOptionsWindow* options = OpenOptions();
  ClickSliderAt(options->mMusicSlider, 0.3f);
  EXPECT_FALSE(options->mMusicStarted);
  Click(options->mMenu);
  Settle();
  EXPECT_TRUE(sound->IsMusicPlaying("mainmenu"));
}

}  // namespace

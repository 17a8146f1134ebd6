/*
 * Drives the difficulty mode dialog through the screen test harness: it opens the dialog as a
 * modal, presses its named controls, and checks the mode check boxes, the preset description
 * labels and the three toggle/slider/label rows (fill recharge, mistakes, timer) against the
 * current player's stored profile. Modes 0 to 2 pick a preset while the rows stay hidden. Mode 3
 * reveals the rows, which start from the custom preset. OK copies the chosen values into the
 * profile and rewrites the player's file, and cancel leaves both alone. Once the window is flying
 * out, only the first answer counts.
 */
#include "game/screens/TSelectDifficultyModeWindow.h"

#include <gtest/gtest.h>

#include "app/TTermTable.h"
#include "game/TDifficultySettings.h"
#include "game/TUserInfo.h"
#include "game/screens/ScreenUnitKit.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMyButton.h"
#include "widgets/TSimpleTextImage.h"

namespace {

// Each test starts with one player, whose profile file is the user1 file under the user folder
// that ProfileBytes reads.
class TSelectDifficultyModeWindowTest : public ScreenUnitTest {
 protected:
  void SetUp() override {
    ScreenUnitTest::SetUp();
    Settings()->AddUser("Ann");
  }
  // The window is shown with no listener, and one simulated second of frames runs so the window is
  // in place before any control is pressed.
  TSelectDifficultyModeWindow* Open() {
    auto* window = new TSelectDifficultyModeWindow(nullptr);
    Windows()->ShowModal(window, 0.0f);
    Run(1.0f);
    return window;
  }
  // An ASSERT inside a void helper only returns from the helper, so a missing control fails the
  // test while the caller carries on.
  void Press(TSelectDifficultyModeWindow* window, const char* name) {
    TMyWindow* button = window->FindChildByName(name);
    ASSERT_NE(button, nullptr) << name;
    ClickWindow(button);
  }
  std::string ProfileBytes() { return ReadText(UserFolder() + "/user1"); }
  // A null box counts as unticked, so a missing entry fails the EXPECT checks instead of crashing.
  static bool Ticked(TMyButton* box) { return box && box->mToggled; }
};

TEST_F(TSelectDifficultyModeWindowTest, NewPlayerSeesCasualAndTheHiddenCustomControlsHoldTheCustomPreset) {
  TSelectDifficultyModeWindow* w = Open();
  ASSERT_EQ(w->mModeBoxes.size(), 4u);
  EXPECT_EQ(w->mMode, 0);
  EXPECT_TRUE(Ticked(w->mModeBoxes[0]));
  EXPECT_FALSE(Ticked(w->mModeBoxes[3]));
  ASSERT_EQ(w->mPresetLabels.size(), 3u);
  EXPECT_TRUE(w->mPresetLabels[0]->mShown);
  EXPECT_EQ(w->mPresetLabels[1]->mTextKey, "dif_casual2");
  // Preset 3: refill 60 within 30..120, 5 mistakes, no timer.
  EXPECT_FALSE(w->mFill.toggle->mShown);
  EXPECT_TRUE(Ticked(w->mFill.toggle));
  // The thumb sits at (value - min) / (max - min): (60 - 30) / (120 - 30) = 30 / 90, about 0.333.
  EXPECT_FLOAT_EQ(w->mFill.slider->mPosition, 30.0f / 90.0f);
  EXPECT_EQ(w->mFill.label->mText, L"60");
  EXPECT_TRUE(Ticked(w->mErrors.toggle));
  EXPECT_FALSE(Ticked(w->mTimer.toggle));
  // A row that is switched off shows "Off" in place of a number.
  EXPECT_EQ(w->mTimer.label->mText, L"Off");
}

TEST_F(TSelectDifficultyModeWindowTest, ExpertAndOkCopyTheExpertPresetAndSaveTheProfile) {
  TSelectDifficultyModeWindow* w = Open();
  const std::string before = ProfileBytes();
  // The mode boxes act as one group: ticking expert unticks casual and switches the preset labels
  // to the expert keys.
  Press(w, "expertcb");
  EXPECT_EQ(w->mMode, 2);
  EXPECT_TRUE(Ticked(w->mModeBoxes[2]));
  EXPECT_FALSE(Ticked(w->mModeBoxes[0]));
  EXPECT_EQ(w->mPresetLabels[0]->mTextKey, "dif_expert1");
  // After OK and a second of frames, the profile holds the whole expert preset, its file bytes
  // have changed, and no modal is left open.
  Press(w, "ok");
  Run(1.0f);
  TUserInfo* profile = GetUserInfo();
  EXPECT_EQ(profile->mDifficultyMode, 2);
  EXPECT_EQ(profile->mDifficulty->usetimer, 1);
  EXPECT_EQ(profile->mDifficulty->fillcolorrecharge, 90);
  EXPECT_EQ(profile->mDifficulty->maxerrorscount, 3);
  EXPECT_FLOAT_EQ(profile->mDifficulty->secsperonecell, 2.0f);
  EXPECT_NE(ProfileBytes(), before);
  EXPECT_EQ(TopModal(), nullptr);
}

TEST_F(TSelectDifficultyModeWindowTest, CustomWithMistakesSwitchedOffStoresZero) {
  TSelectDifficultyModeWindow* w = Open();
  Press(w, "customcb");
  // Custom mode shows the editable rows and hides the preset text; the timer slider stays hidden
  // because the custom preset's timer is off.
  EXPECT_TRUE(w->mErrors.toggle->mShown);
  EXPECT_TRUE(w->mErrors.slider->mShown);
  EXPECT_FALSE(w->mPresetLabels[0]->mShown);
  EXPECT_FALSE(w->mTimer.slider->mShown);
  // Switching mistakes off hides that slider and shows "Off", so OK stores 0 as the mistake count.
  Press(w, "errorsbtn");
  EXPECT_FALSE(w->mErrors.slider->mShown);
  EXPECT_EQ(w->mErrors.label->mText, L"Off");
  // With the timer off, saving custom mode leaves the profile's seconds per cell as they were.
  const float secsBefore = GetUserInfo()->mDifficulty->secsperonecell;
  Press(w, "ok");
  Run(1.0f);
  TUserInfo* profile = GetUserInfo();
  EXPECT_EQ(profile->mDifficultyMode, 3);
  EXPECT_EQ(profile->mDifficulty->maxerrorscount, 0);
  EXPECT_EQ(profile->mDifficulty->fillcolorrecharge, 60);
  EXPECT_EQ(profile->mDifficulty->usetimer, 0);
  EXPECT_FLOAT_EQ(profile->mDifficulty->secsperonecell, secsBefore);
}

TEST_F(TSelectDifficultyModeWindowTest, SliderMovesShowTheirValue) {
  TSelectDifficultyModeWindow* w = Open();
  Press(w, "customcb");
  // A slider value of 77.6 is shown as 77: the label truncates rather than rounds.
  w->OnSliderChange(0, 77.6f, w->mFill.slider);
  EXPECT_EQ(w->mFill.label->mText, L"77");
}

TEST_F(TSelectDifficultyModeWindowTest, CancelLeavesTheProfileAlone) {
  TSelectDifficultyModeWindow* w = Open();
  const std::string before = ProfileBytes();
  // Normal is ticked before cancel, yet the mode stays unset and the file is byte for byte the
  // same.
  Press(w, "normalcb");
  Press(w, "cancel");
  Run(1.0f);
  EXPECT_EQ(GetUserInfo()->mDifficultyMode, TUserInfo::kNoDifficultyMode);
  EXPECT_EQ(ProfileBytes(), before);
  EXPECT_EQ(TopModal(), nullptr);
}

// While the dialog flies out with its answer the mode boxes still work; the other answer, given
// second, neither applies nor cancels anything: the profile holds what the first answer made.
TEST_F(TSelectDifficultyModeWindowTest, ModeBoxesWorkInFlightAndTheFirstAnswerStands) {
  // Row one: cancel, then OK during the fly-out, saves nothing. Row two: OK, then cancel, saves
  // mode 1, the normal pick made before the answer, not the expert pick made in flight.
  const struct Row {
    const char* first;
    const char* second;
    int savedMode;
  } rows[] = {{"cancel", "ok", TUserInfo::kNoDifficultyMode}, {"ok", "cancel", 1}};
  for (const Row& row : rows) {
    // Reset each pass so that the second row cannot see what the first row saved.
    GetUserInfo()->mDifficultyMode = TUserInfo::kNoDifficultyMode;
    TSelectDifficultyModeWindow* w = Open();
    Press(w, "normalcb");
    Press(w, row.first);
    ASSERT_EQ(w->mState, TFlyWindow::kFlyingOut) << row.first;
    Press(w, "expertcb");
    EXPECT_EQ(w->mMode, 2) << row.first;
    EXPECT_TRUE(Ticked(w->mModeBoxes[2])) << row.first;
    EXPECT_FALSE(Ticked(w->mModeBoxes[1])) << row.first;
    Press(w, row.second);
    Run(1.0f);
    EXPECT_EQ(TopModal(), nullptr) << row.first;
    EXPECT_EQ(GetUserInfo()->mDifficultyMode, row.savedMode) << row.first;
  }
}

TEST_F(TSelectDifficultyModeWindowTest, RangeWithoutWidthPutsTheThumbAtTheStart) {
  // Setting min equal to max gives the mistakes range zero width; mode 3 makes the dialog open on
  // custom with the profile's values.
  GetDifficultySettings()->errorsmin = 4;
  GetDifficultySettings()->errorsmax = 4;
  GetUserInfo()->mDifficultyMode = 3;
  GetUserInfo()->mDifficulty->maxerrorscount = 9;
  TSelectDifficultyModeWindow* w = Open();
  // The thumb falls back to 0 rather than dividing by the zero width, while the label still shows
  // the stored 9 even though it lies outside 4..4.
  EXPECT_FLOAT_EQ(w->mErrors.slider->mPosition, 0.0f);
  EXPECT_EQ(w->mErrors.label->mText, L"9");
}

TEST_F(TSelectDifficultyModeWindowTest, MissingControlsAreLoggedAndTheDialogStillWorks) {
  // This description holds only the window and the OK button, so every other control is missing.
  WriteText(
      "assets/ui/selectdifficultymode.xml",
      "<ui><object name=\"window\" type=\"flywindow\" rect=\"683.384.500.300\" time=\"0.2\" stay=\"-1\"/>"
      "<object name=\"ok\" type=\"button\" id=\"-1\" rect=\"10.10.100.40\"/></ui>");
  TSelectDifficultyModeWindow* w = Open();
  // Each missing control is logged by its name, yet OK still closes the dialog and saves the
  // casual mode 0 it opened on.
  EXPECT_NE(Log().find("difficulty: no casualcb control"), std::string::npos);
  Press(w, "ok");
  Run(1.0f);
  EXPECT_EQ(GetUserInfo()->mDifficultyMode, 0);
}

}  // namespace

namespace {

// The shipped dialog: every check box's caption stands to the right of its box, not under it,
// and each preset's first line says whether a clock runs as the preset does.
TEST_F(TSelectDifficultyModeWindowTest, CaptionsStandBesideTheirBoxesAndPresetsTellTheirClock) {
  TSelectDifficultyModeWindow* w = Open();
  for (const char* name :
       {"casualcb", "normalcb", "expertcb", "customcb", "usetimerbtn", "colorfillrechargebtn", "errorsbtn"}) {
    auto* box = dynamic_cast<TMyButton*>(w->FindChildByName(name));
    ASSERT_NE(box, nullptr) << name;
    // A caption rectangle that starts at or past the box's width means the caption stands to the
    // right of the box.
    EXPECT_GE(box->mTextRect.x, box->GetWidth()) << name;
    EXPECT_GT(box->mTextRect.w, 0) << name;
  }
  const char* const presets[3] = {"dif_casual1", "dif_normal1", "dif_expert1"};
  for (int mode = 0; mode < 3; ++mode) {
    const bool clock = GetDifficultySettings()->GetPreset(mode).usetimer != 0;
    const std::string text = GetTermTable()->GetTermNarrow(presets[mode]);
    // The first preset line contains "No timer" exactly when that preset's usetimer is 0.
    EXPECT_EQ(text.find("No timer") == std::string::npos, clock) << presets[mode] << ": " << text;
  }
}

}  // namespace

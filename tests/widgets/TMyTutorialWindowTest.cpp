#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "WidgetTestKit.h"
#include "app/EngineServices.h"
#include "app/platform/TLog.h"
#include "app/TTermTable.h"
#include "app/TextUtils.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/TFontRegistry.h"
#include "widgets/Listeners.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyTutorialWindow.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIMyButton.h"

namespace {

class TestProfile : public TTutorialProfile {
 public:
  bool HasFlag(const std::string& category, const std::string& name) override {
    return flags.count({category, name}) > 0;
  }
  void AddFlag(const std::string& category, const std::string& name) override {
    flags.insert({category, name});
  }
  std::set<std::pair<std::string, std::string>> flags;
};

class EndListener : public TMyTutorialWindowListener {
 public:
  void OnTutorialEnd(const std::string& stepName) override { ends.push_back(stepName); }
  std::vector<std::string> ends;
};

// Clicks of the target screen's button, with whether the step had ended when the click came.
class TargetButtonListener : public TMyButtonListener {
 public:
  void OnButtonClick(int, TMyWindowContainer*, int id, TMyButton*) override {
    TMyTutorialWindow* popUp = TMyTutorialWindow::InstanceIfExists();
    clicks.push_back("click" + std::to_string(id) +
                     (popUp && popUp->mDone ? " after the step" : " during it"));
  }
  std::vector<std::string> clicks;
};

// What the target screen itself hears of the pointer, with whether the step had ended then.
class ScreenListener : public TMyWindowListener {
 public:
  void OnWindowMouseDown(TMyWindow*, TMouseEvent*) override { Note("press"); }
  void OnWindowMouseMove(TMyWindow*, TMouseEvent*) override { Note("move"); }
  void OnWindowMouseUp(TMyWindow*, TMouseEvent* event) override {
    Note("release at " + std::to_string(event->x) + "," + std::to_string(event->y));
  }
  void Note(const std::string& what) {
    TMyTutorialWindow* popUp = TMyTutorialWindow::InstanceIfExists();
    heard.push_back(what + (popUp && popUp->mDone ? " after the step" : " during it"));
  }
  std::vector<std::string> heard;
};

// The pop-up: 120 x 60, resting with its centre at (300, 250), so its top-left corner is at
// (240, 220). The first text spans its top half, the second text the left of its bottom half,
// the skip button the right of its bottom half: (300, 250) to (359, 279) on the screen.
const char* kPopUpFile =
    "<ui>"
    "<object name='window' type='flywindow' rect='300.250.120.60' x1='300' y1='250' x='300' y='250'"
    " x2='300' y2='400' time='0' stay='-1'/>"
    "<object name='tutorialtext1' type='imagetext' rect='0.0.120.30'/>"
    "<object name='tutorialtext2' type='imagetext' rect='0.30.60.30'/>"
    "<object name='skiptutorial' type='button' rect='60.30.60.30' image='gui/skip' states='1'"
    " soundmouseleave='skipleave'/>"
    "</ui>";

const char* kSteps =
    "<interface>"
    "<object name='TipChangeScale' type='tutorial' statestr='TipChangeScale' text1='t1' text2='t2' x='300' "
    "y='250'>"
    "<arrow x='10' y='20' image='gui/arrow' alphamin='0.5' alphamax='1' alphatime='0.2' scalemin='-1'"
    " scale='2'/>"
    "<arrow x='100' y='100' cx='8' cy='2' a='90' image='gui/arrow'/>"
    "</object>"
    "<object name='TipFinal' type='tutorial' statestr='TipFinal' text1='f1' finalize='1' showskipbtn='0'"
    " x='300' y='250'/>"
    "<object name='TipFast' type='tutorial' statestr='TipFast' hide_fast='1' clicktocontinue='0'"
    " x='300' y='250'/>"
    "<object name='TipFinalSkip' type='tutorial' statestr='TipFinalSkip' finalize='1' x='300' y='250'/>"
    "<object name='TipNoName' type='tutorial' text1='n1' x='300' y='250'/>"
    "<object name='NotATip' type='button'/>"
    "</interface>";

class TMyTutorialWindowTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    WriteSolidImage("gui/skip.png", 60, 30, TestRgba{0, 255, 0, 255});
    WriteSolidImage("gui/arrow.png", 16, 4, TestRgba{255, 0, 0, 255});
    WriteText("assets/ui/tutorial.xml", kPopUpFile);
    TiXmlDocument steps;
    steps.Parse(kSteps);
    InterfaceUIInfo.Load(steps.RootElement());
    SetTutorialProfile(&mProfile);
    mScreen->mId = 4;  // the game screen, the default target
    TUIMyButton box;
    box.mId = 8;
    box.mX = 20;
    box.mY = 20;
    box.mW = 60;
    box.mH = 40;
    mTargetButton = CreateMyButton(&box, mScreen);
    mTargetButton->mListener = &mButtonListener;
    mScreen->SetWindowListener(&mScreenListener);
  }
  void TearDown() override {
    delete TMyWindowManager::InstanceIfExists();
    DeleteTutorialWindow();
    SetTutorialProfile(nullptr);
    InterfaceUIInfo.Clear();
    WidgetTest::TearDown();
  }

  TMyTutorialWindow* Show(const std::string& name, bool record = true) {
    ShowTutorial(name, record, -1, "showtutorial");
    mManager->Update(0.016f);
    return TMyTutorialWindow::InstanceIfExists();
  }
  bool IsModal(TMyWindow* window) const {
    for (TMyWindow* w : mManager->GetModalList())
      if (w == window) return true;
    return false;
  }
  int LogCount(const std::string& line) const {
    const std::string log = ReadText(UserFolder() + "/log.txt");
    int count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
  }

  TestProfile mProfile;
  EndListener mEnds;
  TargetButtonListener mButtonListener;
  ScreenListener mScreenListener;
  TMyButton* mTargetButton = nullptr;
};

TEST_F(TMyTutorialWindowTest, RecordedStepShowsOncePerPlayer) {
  SetTutorialListener(&mEnds);
  TMyTutorialWindow* popUp = Show("TipChangeScale");
  ASSERT_NE(popUp, nullptr);
  EXPECT_EQ(popUp->mId, 26);
  EXPECT_FALSE(popUp->mDeleteOnClose);
  EXPECT_TRUE(IsModal(popUp));
  EXPECT_EQ(mManager->GetTopModalWindow(), popUp);
  EXPECT_EQ(popUp->GetX(), 240);
  EXPECT_EQ(popUp->GetY(), 220);
  EXPECT_EQ(popUp->mStepName, "TipChangeScale");
  ASSERT_NE(popUp->mFirstText, nullptr);
  EXPECT_EQ(popUp->mFirstText->mText, L"t1");
  EXPECT_EQ(popUp->mSecondText->mText, L"t2");
  EXPECT_EQ(popUp->mArrows.size(), 2u);
  EXPECT_EQ(LogCount("show tutorial TipChangeScale"), 1);
  // The pop-up's own fly-in sound comes once, when it is made; the step's sound with the step.
  EXPECT_EQ(Sounds(), "flywindow showtutorial");

  // A request while the step is up is dropped entirely.
  ShowTutorial("TipFast", true, -1, "showtutorial");
  EXPECT_EQ(popUp->mStepName, "TipChangeScale");
  EXPECT_EQ(LogCount("show tutorial"), 1);
  EXPECT_EQ(Sounds(), "flywindow showtutorial");

  // A release on the first text ends the step and records it.
  Click(250, 225);
  EXPECT_TRUE(popUp->mDone);
  EXPECT_EQ(mProfile.flags.count({"IHelpShown", "TipChangeScale"}), 1u);
  mManager->Update(0.016f);
  EXPECT_FALSE(IsModal(popUp));
  EXPECT_EQ(mEnds.ends, (std::vector<std::string>{"TipChangeScale"}));

  // The player has seen it: asking again does nothing at all.
  ShowTutorial("TipChangeScale", true, -1, "showtutorial");
  mManager->Update(0.016f);
  EXPECT_FALSE(IsModal(popUp));
  EXPECT_EQ(LogCount("show tutorial"), 1);

  // A step shown without recording is not remembered; one recorded is remembered under the name
  // its data gives, the empty one included.
  struct Case {
    const char* step;
    bool record;
    const char* recordedName;  // null: nothing recorded
  };
  const Case cases[] = {{"TipFast", false, nullptr}, {"TipNoName", true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    mProfile.flags.clear();
    Show(c.step, c.record);
    ASSERT_EQ(mManager->GetTopModalWindow(), popUp);
    Click(250, 225);
    const std::set<std::pair<std::string, std::string>> expected =
        c.recordedName ? std::set<std::pair<std::string, std::string>>{{"IHelpShown", c.recordedName}}
                       : std::set<std::pair<std::string, std::string>>{};
    EXPECT_EQ(mProfile.flags, expected);
    mManager->Update(0.016f);
  }
}

TEST_F(TMyTutorialWindowTest, ArrowsPulseTheirAlphaAndKeepAFixedScale) {
  TMyTutorialWindow* popUp = Show("TipChangeScale");
  ASSERT_EQ(popUp->mArrows.size(), 2u);
  TTutorialArrow* pulsing = popUp->mArrows[0];
  EXPECT_FLOAT_EQ(pulsing->mScaleMin, 2.0f);  // no scale range: both ends are the scale
  EXPECT_FLOAT_EQ(pulsing->mScaleMax, 2.0f);
  // The first update (0.016 s) already ran; step to the phase ends from there.
  std::vector<float> alphas;
  mManager->Update(0.184f);
  alphas.push_back(pulsing->mAlphaPulse.GetValue());
  for (int i = 0; i < 4; ++i) {
    mManager->Update(0.2f);
    alphas.push_back(pulsing->mAlphaPulse.GetValue());
    EXPECT_FLOAT_EQ(pulsing->mScalePulse.GetValue(), 2.0f);
  }
  const std::vector<float> expected = {0.75f, 1.0f, 0.75f, 0.5f, 0.75f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(alphas[i], expected[i], 1e-4) << i;

  // The second arrow has no pulse ranges (alpha 1) and turns a quarter turn about its centre.
  TTutorialArrow* turned = popUp->mArrows[1];
  EXPECT_FLOAT_EQ(turned->mAlphaPulse.GetValue(), 1.0f);
  EXPECT_NEAR(turned->mImage.GetAngle(), 1.5707963f, 1e-6);
  EXPECT_TRUE(turned->mImage.mExplicitCentre);
  EXPECT_FLOAT_EQ(turned->mImage.mRenderParams.mCentreX, 8.0f);

  // Arrows stand at their own screen places, whatever the pop-up's position.
  DrawAll();
  EXPECT_EQ(Pixel(12, 21), (TestRgba{191, 0, 0, 255}));  // red at the pulse's alpha of 0.75
}

// The pop-up takes the pointer everywhere and hands it on: the target screen's button under the
// pointer gets the press, the moves and, once the step has ended, the release; the screen itself
// gets the moves beside the pop-up's box and the release before the step ends, never the press.
// Every move off the skip button is a leave for it, entered or not: its leave sound and the
// default cursor, which the target's button, entered already, does not take back.
TEST_F(TMyTutorialWindowTest, TargetButtonIsClickedThroughThePopUpAndEveryMoveOffSkipIsItsLeave) {
  TMyTutorialWindow* popUp = Show("TipChangeScale");
  mSounds.clear();
  mCursors.clear();
  Move(40, 40);  // over the screen's button, beside the pop-up that covers everything
  EXPECT_EQ(mManager->GetHoveredWindow(), popUp);
  EXPECT_TRUE(mTargetButton->mHovered);
  EXPECT_EQ(Cursors(), "default handspot");
  EXPECT_EQ(Sounds(), "skipleave");
  Move(41, 41);
  EXPECT_TRUE(mTargetButton->mHovered);
  EXPECT_EQ(Cursors(), "default handspot default");
  EXPECT_EQ(Sounds(), "skipleave skipleave");
  Down(41, 41);
  EXPECT_TRUE(mTargetButton->mPressed);
  Up(41, 41);
  EXPECT_EQ(mButtonListener.clicks, (std::vector<std::string>{"click8 after the step"}));
  EXPECT_EQ(mScreenListener.heard,
            (std::vector<std::string>{"move during it", "move during it", "release at 41,41 during it"}));
  mManager->Update(0.016f);
  EXPECT_FALSE(IsModal(popUp));

  // Moves on the pop-up's box are the pop-up's: the default cursor, nothing for the screen.
  // Moving off the button takes its hover away.
  Show("TipFast");
  mScreenListener.heard.clear();
  Move(40, 41);
  Move(250, 225);
  EXPECT_FALSE(mTargetButton->mHovered);
  EXPECT_EQ(mCursors.back(), "default");
  EXPECT_EQ(mScreenListener.heard, (std::vector<std::string>{"move during it"}));
  // A click on nothing but the screen ends the step too.
  Click(200, 150);
  EXPECT_EQ(popUp->mAlpha, 0.0f);
  EXPECT_EQ(mButtonListener.clicks.size(), 1u);
}

// Over the skip button the cursor is "active"; the button gets its press and release from the
// pop-up, and its click ends the step without reaching the screen's widgets.
TEST_F(TMyTutorialWindowTest, SkipButtonShowsTheActiveCursor) {
  TMyTutorialWindow* popUp = Show("TipChangeScale");
  ASSERT_TRUE(popUp->mSkipButton->mShown);
  Move(330, 265);
  EXPECT_EQ(mManager->GetHoveredWindow(), popUp);
  EXPECT_TRUE(popUp->mSkipButton->mHovered);
  EXPECT_EQ(mCursors.back(), "active");
  Move(331, 266);
  EXPECT_EQ(mCursors.back(), "active");
  // Off the button, on the pop-up's box: the default cursor and the button's hover gone.
  Move(250, 225);
  EXPECT_FALSE(popUp->mSkipButton->mHovered);
  EXPECT_EQ(mCursors.back(), "default");
  Click(330, 265);
  EXPECT_TRUE(popUp->mDone);
  EXPECT_EQ(popUp->mState, TFlyWindow::kFlyingOut);
  EXPECT_TRUE(mButtonListener.clicks.empty());
}

// The skip button's click ends the step and its release, passing through the pop-up, records it
// and ends the step once more as the step's data says: a plain step is removed at the next
// update, a "hide_fast" step vanishes at once, a "finalize" step is closed again; the listener
// hears every end.
TEST_F(TMyTutorialWindowTest, SkippedStepIsRecordedAndItsReleaseEndsItAsItsDataSays) {
  SetTutorialListener(&mEnds);
  TMyTutorialWindow* popUp = Show("TipChangeScale");
  ASSERT_NE(popUp->mSkipButton, nullptr);
  EXPECT_TRUE(popUp->mSkipButton->mShown);
  Click(330, 265);
  EXPECT_TRUE(popUp->mDone);
  EXPECT_EQ(mProfile.flags.count({"IHelpShown", "TipChangeScale"}), 1u);
  EXPECT_TRUE(mButtonListener.clicks.empty());
  EXPECT_EQ(mEnds.ends, (std::vector<std::string>{"TipChangeScale"}));
  mManager->Update(0.016f);
  EXPECT_FALSE(IsModal(popUp));
  // The close tells the listener, and so does the hide that follows it.
  EXPECT_EQ(mEnds.ends, (std::vector<std::string>{"TipChangeScale", "TipChangeScale"}));
  // Asked for again, the skipped step does not come back.
  ShowTutorial("TipChangeScale", true, -1, "showtutorial");
  mManager->Update(0.016f);
  EXPECT_FALSE(IsModal(popUp));
  EXPECT_EQ(LogCount("show tutorial TipChangeScale"), 1);

  // Steps shown without recording are not remembered when skipped either. The click closes the
  // step; the release ends it again: "hide_fast" makes it vanish, "finalize" closes it once more.
  struct Case {
    const char* step;
    bool vanished;  // invisible at once (else flying out)
  };
  const Case cases[] = {{"TipFast", true}, {"TipFinalSkip", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Show(c.step, false);
    ASSERT_EQ(mManager->GetTopModalWindow(), popUp);
    ASSERT_TRUE(popUp->mSkipButton->mShown);
    EXPECT_GT(popUp->mAlpha, 0.0f);
    mEnds.ends.clear();
    Click(330, 265);
    EXPECT_EQ(mProfile.flags.count({"IHelpShown", c.step}), 0u);
    EXPECT_TRUE(popUp->mDone);
    EXPECT_EQ(popUp->mState, TFlyWindow::kFlyingOut);
    EXPECT_EQ(popUp->mAlpha == 0.0f, c.vanished);
    EXPECT_EQ(mEnds.ends, (std::vector<std::string>{c.step, c.step}));
    // Vanished, nothing of the pop-up is drawn over the screen.
    DrawAll();
    EXPECT_EQ(Pixel(330, 265) == (TestRgba{0, 255, 0, 255}), !c.vanished);
    mManager->Update(0.016f);
    EXPECT_FALSE(IsModal(popUp));
    EXPECT_TRUE(mButtonListener.clicks.empty());
  }
}

// A screen that closes the step before any release (the level's end, the map going away)
// records nothing: asked for again, the step shows again, until a release records it.
TEST_F(TMyTutorialWindowTest, StepClosedByAScreenComesBackUntilAReleaseRecordsIt) {
  SetTutorialListener(&mEnds);
  TMyTutorialWindow* popUp = Show("TipChangeScale");
  ASSERT_TRUE(IsModal(popUp));
  popUp->Close(0);
  EXPECT_EQ(mEnds.ends, (std::vector<std::string>{"TipChangeScale"}));
  for (int i = 0; i < 120; ++i) mManager->Update(0.016f);
  EXPECT_FALSE(IsModal(popUp));
  EXPECT_EQ(mProfile.flags.count({"IHelpShown", "TipChangeScale"}), 0u);

  ShowTutorial("TipChangeScale", true, -1, "showtutorial");
  mManager->Update(0.016f);
  EXPECT_EQ(mManager->GetTopModalWindow(), popUp);
  EXPECT_GT(popUp->mAlpha, 0.0f);
  EXPECT_FALSE(popUp->mDone);
  EXPECT_EQ(LogCount("show tutorial TipChangeScale"), 2);

  // This time the player clicks it away: it is recorded and stays away.
  Click(250, 225);
  EXPECT_EQ(mProfile.flags.count({"IHelpShown", "TipChangeScale"}), 1u);
  mManager->Update(0.016f);
  EXPECT_FALSE(IsModal(popUp));
  ShowTutorial("TipChangeScale", true, -1, "showtutorial");
  mManager->Update(0.016f);
  EXPECT_FALSE(IsModal(popUp));
  EXPECT_EQ(LogCount("show tutorial TipChangeScale"), 2);
}

TEST_F(TMyTutorialWindowTest, EveryStepStartsCleanWhateverThePreviousOneDid) {
  // "finalize": the release flies the pop-up out; the next step still shows.
  TMyTutorialWindow* popUp = Show("TipFinal");
  EXPECT_FALSE(popUp->mSkipButton->mShown);
  Click(250, 225);
  EXPECT_EQ(popUp->mState, TFlyWindow::kFlyingOut);
  mManager->Update(0.016f);
  EXPECT_FALSE(IsModal(popUp));
  Show("TipChangeScale");
  mManager->Update(0.016f);
  EXPECT_TRUE(IsModal(popUp));
  EXPECT_EQ(mManager->GetTopModalWindow(), popUp);
  EXPECT_FALSE(popUp->mFinalize);
  EXPECT_TRUE(popUp->mSkipButton->mShown);
  Click(250, 225);
  mManager->Update(0.016f);
  mProfile.flags.clear();

  // "hide_fast": the pop-up vanishes at once but stays in the modal list; clicks reach the
  // screen again, and the next step shows.
  Show("TipFast");
  EXPECT_FALSE(popUp->mSecondText->mShown);
  Click(250, 225);
  EXPECT_EQ(popUp->mAlpha, 0.0f);
  mManager->Update(0.016f);
  EXPECT_TRUE(IsModal(popUp));
  EXPECT_EQ(mManager->GetTopModalWindow(), nullptr);
  Click(40, 40);
  EXPECT_EQ(mButtonListener.clicks.size(), 1u);
  Show("TipChangeScale", false);
  EXPECT_EQ(mManager->GetTopModalWindow(), popUp);
  EXPECT_GT(popUp->mAlpha, 0.0f);
  EXPECT_FALSE(popUp->mHideFast);
  Click(250, 225);
  EXPECT_TRUE(popUp->mDone);
  mManager->Update(0.016f);

  // A name without a tutorial description (or with one of another kind): the pop-up shows with
  // the previous texts, no arrows, and no skip button or second text.
  for (const char* name : {"NoSuchTip", "NotATip"}) {
    SCOPED_TRACE(name);
    Show(name);
    EXPECT_EQ(mManager->GetTopModalWindow(), popUp);
    EXPECT_TRUE(popUp->mArrows.empty());
    EXPECT_FALSE(popUp->mSkipButton->mShown);
    EXPECT_FALSE(popUp->mSecondText->mShown);
    EXPECT_EQ(popUp->mStepName, "TipChangeScale");
    Click(250, 225);
    mManager->Update(0.016f);
  }
}

// The target is looked up by its id at every step. A target gone during the step, or an id no
// window has, leaves the pointer to the pop-up alone: the screen below gets nothing, and the
// release still ends the step.
TEST_F(TMyTutorialWindowTest, TargetGoneDuringAStepIsNotCalled) {
  TMyWindow* other = new TMyWindow();
  other->mId = 7;
  other->SetRect(0, 0, kWidth, kHeight);
  mManager->ShowWindow(other, false, 0);
  ShowTutorial("TipChangeScale", true, 7, "");
  mManager->Update(0.016f);
  TMyTutorialWindow* popUp = TMyTutorialWindow::InstanceIfExists();
  EXPECT_EQ(popUp->mTarget, other);
  mManager->CloseWindow(other);
  delete other;
  Move(40, 40);
  Down(40, 40);
  Up(40, 40);  // the sanitizer build catches any use of the deleted screen
  EXPECT_TRUE(popUp->mDone);
  EXPECT_EQ(popUp->mTarget, nullptr);
  EXPECT_TRUE(mButtonListener.clicks.empty());
  mManager->Update(0.016f);

  for (int id : {99, 7}) {
    SCOPED_TRACE(id);
    ShowTutorial("TipFast", false, id, "");
    mManager->Update(0.016f);
    ASSERT_EQ(mManager->GetTopModalWindow(), popUp);
    EXPECT_EQ(popUp->mTarget, nullptr);
    Click(40, 40);
    EXPECT_EQ(popUp->mAlpha, 0.0f);
    EXPECT_TRUE(mButtonListener.clicks.empty());
    EXPECT_TRUE(mScreenListener.heard.empty());
  }
  // -1 names the game screen (4) again.
  Show("TipFinal", false);
  EXPECT_EQ(popUp->mTarget, mScreen);
}

TEST_F(TMyTutorialWindowTest, AfterShutdownBeganNoPopUpIsMadeAndNoneIsShown) {
  struct ShutdownFlag {
    ShutdownFlag() { SetShuttingDown(true); }
    ~ShutdownFlag() { SetShuttingDown(false); }
  };
  // The pop-up exists, the windows are already gone: a late request shows nothing, makes no
  // window manager and touches none.
  Show("TipChangeScale");
  mProfile.flags.clear();
  TMyTutorialWindow::InstanceIfExists()->Close(0);
  mManager->Update(0.016f);
  {
    ShutdownFlag shutdown;
    delete TMyWindowManager::InstanceIfExists();
    mManager = nullptr;
    ShowTutorial("TipFinal", true, -1, "");
    EXPECT_EQ(TMyWindowManager::InstanceIfExists(), nullptr);

    // Without a pop-up, the requests make none.
    DeleteTutorialWindow();
    SetTutorialListener(&mEnds);
    ShowTutorial("TipChangeScale", true, -1, "");
    EXPECT_EQ(TMyTutorialWindow::InstanceIfExists(), nullptr);
    EXPECT_EQ(TMyTutorialWindow::Instance(), nullptr);
  }
  EXPECT_EQ(LogCount("show tutorial TipChangeScale"), 1);
}

TEST_F(TMyTutorialWindowTest, PopUpWithoutItsTextsOrFileStillWorks) {
  WriteText("assets/ui/tutorial.xml",
            "<ui><object name='window' type='flywindow' rect='300.250.120.60'"
            " x1='300' y1='250' x='300' y='250' time='0' stay='-1'/></ui>");
  TMyTutorialWindow* popUp = Show("TipChangeScale");
  EXPECT_EQ(popUp->mFirstText, nullptr);
  EXPECT_EQ(popUp->mSkipButton, nullptr);
  EXPECT_EQ(mManager->GetTopModalWindow(), popUp);
  Click(250, 225);
  EXPECT_TRUE(popUp->mDone);
  mProfile.flags.clear();
  DeleteTutorialWindow();
  EXPECT_EQ(TMyTutorialWindow::InstanceIfExists(), nullptr);
  EXPECT_FALSE(IsModal(popUp));

  std::filesystem::remove(mWork / "assets" / "ui" / "tutorial.xml");
  popUp = Show("TipChangeScale");
  EXPECT_EQ(mManager->GetTopModalWindow(), popUp);
  Click(250, 225);
  EXPECT_TRUE(popUp->mDone);
}

}  // namespace

namespace {

TEST_F(TMyTutorialWindowTest, ShippedPopUpHasItsTextsAndSkipButton) {
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path assets = std::filesystem::path(source) / "assets";
  std::filesystem::copy_file(assets / "ui" / "tutorial.xml", mWork / "assets" / "ui" / "tutorial.xml",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy(assets / "textures", mWork / "assets" / "textures",
                        std::filesystem::copy_options::recursive);
  TMyTutorialWindow* popUp = Show("TipChangeScale");
  ASSERT_NE(popUp->mFirstText, nullptr);
  ASSERT_NE(popUp->mSecondText, nullptr);
  ASSERT_NE(popUp->mSkipButton, nullptr);
  EXPECT_EQ(popUp->GetWidth(), 420);
  EXPECT_EQ(popUp->GetHeight(), 160);
  EXPECT_EQ(popUp->mSecondText->mTextKey, "t2");
  // The skip button is a row of the button sheet drawn at 0.6 of its size.
  EXPECT_EQ(popUp->mSkipButton->GetWidth(), 200);
  EXPECT_EQ(popUp->mSkipButton->GetHeight(), 60);
  EXPECT_TRUE(popUp->mSkipButton->IsInsideRect(276 + 119, 110 + 35));
  EXPECT_FALSE(popUp->mSkipButton->IsInsideRect(276 + 120, 110 + 35));
}

// Every tip the game ships rests wholly on the screen, with its texts inside the pop-up.
TEST_F(TMyTutorialWindowTest, EveryShippedTipRestsInsideTheDesignSpace) {
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path assets = std::filesystem::path(source) / "assets";
  ASSERT_TRUE(CopySampleAssets());
  LoadFontRegistry("fonts.xml");
  TiXmlDocument shipped((assets / "ui" / "interface.xml").string().c_str());
  ASSERT_TRUE(shipped.LoadFile());
  InterfaceUIInfo.Clear();
  InterfaceUIInfo.Load(shipped.RootElement());
  std::vector<std::string> tips;
  for (const TiXmlElement* e = shipped.RootElement()->FirstChildElement("object"); e;
       e = e->NextSiblingElement("object"))
    if (e->Attribute("type") && std::string(e->Attribute("type")) == "tutorial")
      tips.push_back(e->Attribute("name"));
  ASSERT_GE(tips.size(), 10u);
  ASSERT_TRUE(GetTermTable()->Load("termins.xml"));
  for (const std::string& tip : tips) {
    TMyTutorialWindow* popUp = Show(tip, false);
    ASSERT_NE(popUp, nullptr);
    for (int frame = 0; frame < 120; ++frame) mManager->Update(0.016f);
    EXPECT_EQ(popUp->mStepName, tip);
    EXPECT_GE(popUp->GetX(), 0) << tip;
    EXPECT_GE(popUp->GetY(), 0) << tip;
    EXPECT_LE(popUp->GetX() + popUp->GetWidth(), GetDesignWidth()) << tip;
    EXPECT_LE(popUp->GetY() + popUp->GetHeight(), GetDesignHeight()) << tip;
    // The second text is one short line: its box neither wraps nor breaks lines.
    ASSERT_NE(popUp->mSecondText, nullptr);
    EXPECT_EQ(popUp->mSecondText->mText.find(L'\n'), std::wstring::npos) << tip;
    // The first text, wrapped, fits its box.
    TSimpleTextImage* text = popUp->mFirstText;
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->mFont, nullptr) << tip;
    const std::vector<TTextLine> drawn = text->WrappedLines();
    const size_t lines = drawn.size();
    EXPECT_LE(GetWrappedTextHeight(*text->mFont, lines), text->mHeight) << tip << ": " << lines << " lines";
    // Each line takes as many words as fit, as in every other label: the same lines, word for
    // word, as the plain wrap at the box's width.
    const std::vector<TTextLine> greedy = WrapTextLines(*text->mFont, text->mText, text->mWidth);
    ASSERT_EQ(lines, greedy.size()) << tip;
    for (size_t i = 0; i < lines; ++i) {
      EXPECT_LE(drawn[i].width, text->mWidth) << tip;
      EXPECT_EQ(WideToUtf8(text->mText.substr(drawn[i].start, drawn[i].length)),
                WideToUtf8(text->mText.substr(greedy[i].start, greedy[i].length)))
          << tip << ", line " << i;
    }
    popUp->Reset(0.0f);
    mManager->Update(0.016f);
  }
}

}  // namespace

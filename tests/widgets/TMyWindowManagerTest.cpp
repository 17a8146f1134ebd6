/*
 * Tests for the window manager singleton. They cover how pointer, wheel and key input reach
 * windows through hover and capture, how modal dialogs take input ahead of the screens, and how
 * delayed dialogs wait for Update. They also cover how the main stack switches screens behind a
 * fader, the order of Update and Draw, which windows are deleted on close or on destruction, and
 * what happens when a window is deleted while the manager still points at it. Each test drives the
 * manager through mManager, clears mJournal, and compares the joined journal with the expected run
 * of window and listener entries.
 */
#include <gtest/gtest.h>

#include "WindowTestKit.h"
#include "app/EngineServices.h"
#include "app/TInputEvent.h"
#include "app/platform/TLog.h"
#include "app/TRenderer.h"

namespace {

// A screen (0, 0, 1366, 768) with a button (100, 100, 50, 20).
class ScreenTest : public WindowManagerTest {
 protected:
  // The base SetUp runs first so mManager and mJournal exist. The journal is cleared last, so the
  // show entries from building the screen never reach a test's expected string.
  void SetUp() override {
    WindowManagerTest::SetUp();
    screen = new TestWindow(&mJournal, "screen", 0, 0, 1366, 768);
    button = new TestWindow(&mJournal, "button", 100, 100, 50, 20);
    screen->AddChild(button);
    // With the flag false and number 0 the screen is pushed onto the main stack without replacing
    // anything.
    mManager->ShowWindow(screen, false, 0);
    mJournal.Clear();
  }
  // A dialog (500, 300, 200, 100) with a button (10, 10, 50, 20), opened at once.
  void OpenDialog() {
    // The dialog's rectangle is in screen space and the button's is relative to the dialog. So
    // "ok" covers screen x 510..560, y 310..330, and a press at (515, 315) reaches it as (5, 5).
    dialog = new TestWindow(&mJournal, "dialog", 500, 300, 200, 100);
    okButton = new TestWindow(&mJournal, "ok", 10, 10, 50, 20);
    dialog->AddChild(okButton);
    // A delay of 0 opens the dialog at once rather than putting it in the delayed list.
    mManager->ShowModal(dialog, 0.0f);
    mJournal.Clear();
  }

  // These point into windows the manager shows; the fixture never deletes them itself. They stay
  // null until SetUp or OpenDialog sets them.
  TestWindow* screen = nullptr;
  TestWindow* button = nullptr;
  TestWindow* dialog = nullptr;
  TestWindow* okButton = nullptr;
};

// All coordinates a window receives are local: the button sits at (100, 100), so (110, 105)
// becomes (10, 5) and (400, 400) becomes (300, 300).
TEST_F(ScreenTest, PressCapturesTheDeepestWindowAndReleaseFollowsItAcrossADrag) {
  Move(110, 105);
  EXPECT_EQ(mJournal.Joined(), "button.enter button.move(10,5)");
  mJournal.Clear();
  Down(110, 105);
  EXPECT_EQ(mManager->GetCapturedWindow(), button);
  // Off the button: it loses the hover and keeps the capture; the screen under the pointer
  // gets the hover from the hover update and loses it again in the drag step.
  Move(300, 300);
  Move(120, 110);  // back: the hover returns
  Up(400, 400);    // released elsewhere, still delivered to the button in its coordinates
  EXPECT_EQ(mJournal.Joined(),
            "button.down(10,5) "
            "button.leave screen.enter screen.move(300,300) screen.leave button.drag(200,200) "
            "button.enter button.move(20,10) button.drag(20,10) "
            "button.up(300,300)");
  // The release clears both the capture and the mask. The hover stays on the button because the
  // last move, at (120, 110), was over it.
  EXPECT_EQ(mManager->GetCapturedWindow(), nullptr);
  EXPECT_EQ(mManager->GetPressedMask(), 0);
  EXPECT_EQ(mManager->GetHoveredWindow(), button);
}

// A move to the same point as the last one produces no event. Leaving the button sends its leave
// before the screen's enter.
TEST_F(ScreenTest, HoverMovesOnlyWhenThePointerDoes) {
  Move(110, 105);
  Move(110, 105);  // same place: no second move
  Move(111, 105);
  Move(5, 5);
  EXPECT_EQ(mJournal.Joined(),
            "button.enter button.move(10,5) button.move(11,5) button.leave screen.enter "
            "screen.move(5,5)");
}

// The second press sets the mask to 2 rather than 1|2 = 3. A release of button 1 then matches
// nothing, so it delivers no event and the capture stays until button 2 is released.
TEST_F(ScreenTest, RightPressReplacesTheMaskSoTheLeftReleaseReleasesNothing) {
  Down(110, 105, 1);
  Down(110, 105, 2);
  EXPECT_EQ(mManager->GetPressedMask(), 2);
  mJournal.Clear();
  Up(110, 105, 1);
  EXPECT_EQ(mJournal.Joined(), "");
  EXPECT_EQ(mManager->GetCapturedWindow(), button);
  Up(110, 105, 2);
  EXPECT_EQ(mJournal.Joined(), "button.up(10,5)");
}

// The presses here never update the hover, which is why the later move still produces an enter.
TEST_F(ScreenTest, RightDoubleClickReleasesTheRightButton) {
  Down(110, 105, 2);
  Up(110, 105, 2);
  Down(110, 105, 2);
  TMouseEvent dbl = At(110, 105, 0);  // a right double click carries 0
  mManager->OnDoubleClick(&dbl);
  EXPECT_EQ(mManager->GetPressedMask(), 0);
  mJournal.Clear();
  // With the mask cleared, this move produces no drag entry.
  Move(120, 105);  // a plain move, not a drag with no button held
  EXPECT_EQ(mJournal.Joined(), "button.enter button.move(20,5)");
}

// The double click is delivered to the window under the pointer, at its own position (12, 6), not
// at the press point, and it clears the mask.
TEST_F(ScreenTest, LeftDoubleClickGoesToTheWindowUnderThePointerAndEndsThePress) {
  Down(110, 105, 1);
  TMouseEvent dbl = At(112, 106, 1);
  mManager->OnDoubleClick(&dbl);
  EXPECT_EQ(mManager->GetPressedMask(), 0);
  EXPECT_EQ(mJournal.Joined(), "button.down(10,5) button.dbl(12,6)");
}

// "other" covers x 300..350, so the move reaches it as (10, 5). The drag step then takes its hover
// away and drags the captured button to 310-100 = 210. Because the pointer is not over the button,
// no window is left hovered.
TEST_F(ScreenTest, DragOverAnotherWindowGivesAndTakesItsHover) {
  TestWindow* other = new TestWindow(&mJournal, "other", 300, 100, 50, 20);
  screen->AddChild(other);
  Down(110, 105);
  mJournal.Clear();
  Move(310, 105);
  EXPECT_EQ(mJournal.Joined(), "other.enter other.move(10,5) other.leave button.drag(210,5)");
  EXPECT_EQ(mManager->GetHoveredWindow(), nullptr);
}

// While a dialog is open, a press outside it reaches no window and captures nothing. Key down, key
// up and text go to the dialog and then to its child, whatever lies under the pointer.
TEST_F(ScreenTest, FrontDialogTakesThePointerAndTheKeys) {
  OpenDialog();
  Down(110, 105);  // on the screen's button, outside the dialog
  EXPECT_EQ(mManager->GetCapturedWindow(), nullptr);
  EXPECT_EQ(mJournal.Joined(), "");
  Down(515, 315);
  EXPECT_EQ(mJournal.Joined(), "ok.down(5,5)");
  Up(515, 315);
  mJournal.Clear();
  Move(110, 105);  // the pointer over the screen does not steer the keys
  TKeyEvent key{13, 0};
  mManager->OnKeyDown(&key);
  mManager->OnKeyUp(&key);
  mManager->OnTextInput(97);
  EXPECT_EQ(mJournal.Joined(), "dialog.key13 ok.key13 dialog.keyup13 ok.keyup13 dialog.text97 ok.text97");
}

// Every pass restores all three flags before applying one, so each makes the dialog inert on its
// own. Each one must stop GetTopModalWindow from returning it.
TEST_F(ScreenTest, HiddenDisabledOrInvisibleDialogLetsClicksThrough) {
  OpenDialog();
  const std::function<void(TMyWindow*)> makeInert[] = {
      [](TMyWindow* w) { w->mShown = false; },
      [](TMyWindow* w) { w->mDisabled = true; },
      [](TMyWindow* w) { w->mAlpha = 0.0f; },
  };
  for (const auto& apply : makeInert) {
    dialog->mShown = true;
    dialog->mDisabled = false;
    dialog->mAlpha = 1.0f;
    apply(dialog);
    EXPECT_EQ(mManager->GetTopModalWindow(), nullptr);
    mJournal.Clear();
    Down(110, 105);
    EXPECT_EQ(mJournal.Joined(), "button.down(10,5)");
    Up(110, 105);
  }
  // Keys go to the top screen when no dialog qualifies.
  mJournal.Clear();
  TKeyEvent key{1, 0};
  // The screen and its button still receive the key, and the call reports false.
  EXPECT_FALSE(mManager->OnKeyDown(&key));
  EXPECT_EQ(mJournal.Joined(), "screen.key1 button.key1");
}

// The hidden screen stays on the stack above the first screen, yet the press at the same spot
// reaches the lower screen's button.
TEST_F(ScreenTest, HiddenScreenOnTheStackTakesNoClicks) {
  TestWindow* top = new TestWindow(&mJournal, "top", 0, 0, 1366, 768);
  top->AddChild(new TestWindow(&mJournal, "topButton", 100, 100, 50, 20));
  mManager->ShowWindow(top, false, 0);
  top->Hide();  // hidden in place, as a screen does while another layer shows
  mJournal.Clear();
  Down(110, 105);
  EXPECT_EQ(mJournal.Joined(), "button.down(10,5)");
}

// "top" has no children and covers x 600..800, so (650, 50) reaches it as (50, 50).
TEST_F(ScreenTest, ClickFallsThroughToTheScreenBelow) {
  TestWindow* top = new TestWindow(&mJournal, "top", 600, 0, 200, 200);
  mManager->ShowWindow(top, false, 0);
  mJournal.Clear();
  Down(110, 105);
  Down(650, 50);
  EXPECT_EQ(mJournal.Joined(), "button.down(10,5) top.down(50,50)");
  RecordingWindowListener veto(&mJournal);
  veto.mAllowHit = false;
  top->SetWindowListener(&veto);
  mJournal.Clear();
  Down(650, 50);
  // Once the listener refuses the hit, the press goes to the screen below at screen coordinates
  // (650, 50). It reaches the screen itself because the button covers only x 100..150.
  EXPECT_EQ(mJournal.Joined(), "L.allow:top(50,50) screen.down(650,50)");
}

// All three windows share id 9, which exercises the search order of FindWindowById and
// CloseWindowById. None is flagged mDeleteOnClose, so the test deletes them itself.
TEST_F(WindowManagerTest, ListsOpenCloseAndFindWindows) {
  RecordingWindowListener listener(&mJournal);
  TestWindow* s1 = new TestWindow(&mJournal, "s1");
  TestWindow* s2 = new TestWindow(&mJournal, "s2");
  TestWindow* d1 = new TestWindow(&mJournal, "d1");
  s1->SetWindowListener(&listener);
  d1->SetWindowListener(&listener);
  s1->mId = s2->mId = d1->mId = 9;
  mManager->ShowWindow(s1, false, 0);
  mManager->ShowWindow(s1, false, 0);  // already there
  mManager->ShowModal(d1, 0.0f);
  mManager->ShowModal(d1, 0.0f);
  // Repeated shows add nothing. For a screen the listener hears before the show entry; for a
  // dialog it hears after.
  EXPECT_EQ(mJournal.Joined(), "L.shown:s1 s1.show d1.show L.shown:d1");
  EXPECT_EQ(mManager->FindWindowById(9), s1);  // main stack first
  EXPECT_EQ(mManager->GetModalList().size(), 1u);
  // Replacing without a fader closes the old top but neither hides nor deletes it.
  mJournal.Clear();
  mManager->ShowWindow(s2, true, 0);
  EXPECT_EQ(mJournal.Joined(), "L.closed:s1 s2.show");
  EXPECT_EQ(mManager->GetMainStack(), std::vector<TMyWindow*>{s2});
  EXPECT_TRUE(s1->mShown);
  mJournal.Clear();
  // Each call closes the first window with id 9 and returns it. s2 has no listener, so closing it
  // adds no entry, and once none is left the call returns nullptr.
  EXPECT_EQ(mManager->CloseWindowById(9), s2);
  EXPECT_EQ(mManager->CloseWindow(s1), s1);  // in no list: no call
  EXPECT_EQ(mManager->CloseWindowById(9), d1);
  EXPECT_EQ(mManager->CloseWindowById(9), nullptr);
  EXPECT_EQ(mJournal.Joined(), "L.closed:d1");
  delete s1;
  delete s2;
  delete d1;
}

// Delays add up across updates: 0.25 + 0.25 reaches the 0.5 delay on the second Update, which
// opens the dialog and updates it in the same call. The repeated ShowModal adds no second entry to
// the delayed list.
TEST_F(WindowManagerTest, DelayedDialogOpensOnTheUpdateThatEndsItsDelay) {
  RecordingWindowListener listener(&mJournal);
  TestWindow* d = new TestWindow(&mJournal, "d");
  d->SetWindowListener(&listener);
  mManager->ShowModal(d, 0.5f);
  mManager->ShowModal(d, 0.5f);
  EXPECT_EQ(mManager->GetDelayedList().size(), 1u);
  // FindWindowById also searches the delayed list, where ContainsWindow does not.
  EXPECT_EQ(mManager->FindWindowById(-1), d);
  EXPECT_FALSE(mManager->ContainsWindow(d));  // delayed windows do not count
  mManager->Update(0.25f);
  EXPECT_EQ(mJournal.Joined(), "");
  mManager->Update(0.25f);
  EXPECT_EQ(mJournal.Joined(), "d.show L.shown:d d.update");
  EXPECT_TRUE(mManager->GetDelayedList().empty());
  EXPECT_EQ(mManager->GetModalList(), std::vector<TMyWindow*>{d});
}

// s3 is shown through fader 1, so it waits outside the stack until the fader's middle.
TEST_F(WindowManagerTest, UpdateOrderAndPause) {
  TestWindow* s1 = new TestWindow(&mJournal, "s1");
  TestWindow* s2 = new TestWindow(&mJournal, "s2");
  TestWindow* m1 = new TestWindow(&mJournal, "m1");
  TestWindow* m2 = new TestWindow(&mJournal, "m2");
  ManualFader* fader = new ManualFader(&mJournal);
  mManager->AddFader(fader);
  mManager->ShowWindow(s1, false, 0);
  mManager->ShowWindow(s2, false, 0);
  mManager->ShowModal(m1, 0.0f);
  mManager->ShowModal(m2, 0.0f);
  TestWindow* s3 = new TestWindow(&mJournal, "s3");
  mManager->ShowWindow(s3, true, 1);
  mJournal.Clear();
  mManager->Update(0.1f);
  // Update runs the main stack from top to bottom, then the dialogs from bottom to top, then the
  // fader.
  EXPECT_EQ(mJournal.Joined(), "s2.update s1.update m1.update m2.update fader.update");
  mJournal.Clear();
  mManager->Draw();
  // Draw runs the other way for screens, bottom to top, so higher screens paint over lower ones.
  // Dialogs follow and the fader comes last.
  EXPECT_EQ(mJournal.Joined(), "s1.draw(0,0) s2.draw(0,0) m1.draw(0,0) m2.draw(0,0) fader.draw");
  mManager->PauseAll(true);
  mJournal.Clear();
  mManager->Update(0.1f);
  // Pausing stops the window updates but not the fader's.
  EXPECT_EQ(mJournal.Joined(), "fader.update");
  mManager->PauseAll(false);
  m1->mDrawnByParent = false;
  fader->Done();
  mJournal.Clear();
  mManager->Draw();
  // m1 is skipped once its mDrawnByParent is cleared, and the finished fader is no longer drawn.
  EXPECT_EQ(mJournal.Joined(), "s1.draw(0,0) s2.draw(0,0) m2.draw(0,0)");
  fader->Middle();  // the switch still happens; the pending screen is s3
  EXPECT_EQ(mManager->GetMainStack(), (std::vector<TMyWindow*>{s1, s3}));
  delete s2;  // replaced, and not marked to be deleted
}

// A dialog that finishes inside its own handler stays in the list until the next Update. That
// Update first updates it, then tells the listener it closed, then hides it.
TEST_F(WindowManagerTest, FinishedDialogLeavesAtTheNextUpdate) {
  RecordingWindowListener listener(&mJournal);
  TestWindow* kept = new TestWindow(&mJournal, "kept", 0, 0, 100, 100);
  TestWindow* doomed = new TestWindow(&mJournal, "doomed", 0, 0, 100, 100);
  doomed->mDeleteOnClose = true;
  kept->SetWindowListener(&listener);
  doomed->SetWindowListener(&listener);
  mManager->ShowModal(kept, 0.0f);
  kept->mHook = [&](const std::string& what) {
    if (what == "down") kept->mFinished = true;  // closes itself from its own handler
  };
  Down(10, 10);
  Up(10, 10);
  EXPECT_EQ(mManager->GetModalList().size(), 1u);  // not in the middle of the handler
  mJournal.Clear();
  mManager->Update(0.1f);
  EXPECT_EQ(mJournal.Joined(), "kept.update L.closed:kept kept.hide");
  EXPECT_TRUE(mManager->GetModalList().empty());
  EXPECT_FALSE(kept->mShown);

  mManager->ShowModal(doomed, 0.0f);
  doomed->mFinished = true;
  mJournal.Clear();
  mManager->Update(0.1f);
  // With mDeleteOnClose set, the same steps end by deleting the window.
  EXPECT_EQ(mJournal.Joined(), "doomed.update L.closed:doomed doomed.hide doomed.dtor");
  delete kept;
}

// After BringModalToFront(a) the modal list is b then a. "a" is also put back in the delayed list
// with a 2.0 delay.
TEST_F(WindowManagerTest, ModalListHelpers) {
  TestWindow* a = new TestWindow(&mJournal, "a", 0, 0, 10, 10);
  TestWindow* b = new TestWindow(&mJournal, "b", 0, 0, 10, 10);
  TestWindow* late = new TestWindow(&mJournal, "late");
  mManager->ShowModal(a, 0.0f);
  mManager->ShowModal(b, 0.0f);
  EXPECT_EQ(mManager->GetTopModalWindow(), b);
  mManager->BringModalToFront(a);
  EXPECT_EQ(mManager->GetTopModalWindow(), a);
  // A null window leaves the list as it is.
  mManager->BringModalToFront(nullptr);
  mManager->ShowModal(late, 1.0f);
  mManager->ShowModal(a, 2.0f);  // in the modal list and now waiting again as well
  TestWindow* child = new TestWindow(&mJournal, "child");
  b->AddChild(child);
  // ContainsWindow also finds children of open dialogs.
  EXPECT_TRUE(mManager->ContainsWindow(child));
  mJournal.Clear();
  mManager->DeleteModalWindows();
  // Open dialogs go first, in list order, and each parent's entry is followed by its child's; the
  // delayed list follows. "a" sits in both lists yet is deleted once.
  EXPECT_EQ(mJournal.Joined(), "b.dtor child.dtor a.dtor late.dtor");  // each once
  EXPECT_TRUE(mManager->GetModalList().empty());
  EXPECT_TRUE(mManager->GetDelayedList().empty());
}

// Destroying the manager deletes the stack screen, the open dialog and the fader. Of the delayed
// dialogs it deletes only the one flagged mDeleteOnClose, so the test frees waitingKept.
TEST_F(WindowManagerTest, DestructionDeletesWhatTheManagerOwns) {
  TestWindow* screen = new TestWindow(&mJournal, "screen");
  TestWindow* dialog = new TestWindow(&mJournal, "dialog");
  TestWindow* waitingKept = new TestWindow(&mJournal, "waitingKept");
  TestWindow* waitingDoomed = new TestWindow(&mJournal, "waitingDoomed");
  waitingDoomed->mDeleteOnClose = true;
  mManager->ShowWindow(screen, false, 0);
  mManager->ShowModal(dialog, 0.0f);
  mManager->ShowModal(waitingKept, 1.0f);
  mManager->ShowModal(waitingDoomed, 1.0f);
  mManager->AddFader(new ManualFader(&mJournal));
  mJournal.Clear();
  delete mManager;
  EXPECT_EQ(TMyWindowManager::InstanceIfExists(), nullptr);
  EXPECT_EQ(mJournal.Joined(), "screen.dtor dialog.dtor waitingDoomed.dtor fader.dtor");
  delete waitingKept;
}

// ---- screen switches behind a fader ----

class FaderSwitchTest : public ScreenTest {
 protected:
  // The starting screen gets the listener and the delete flag, so a switch through the fader
  // closes and deletes it.
  void SetUp() override {
    ScreenTest::SetUp();
    fader = new ManualFader(&mJournal);
    mManager->AddFader(fader);
    screen->SetWindowListener(&listener);
    screen->mDeleteOnClose = true;
  }
  // Builds a full-screen window with the shared listener and the delete flag, so each switch tests
  // the deleting path.
  TestWindow* NewScreen(const std::string& name) {
    TestWindow* w = new TestWindow(&mJournal, name, 0, 0, 1366, 768);
    w->SetWindowListener(&listener);
    w->mDeleteOnClose = true;
    return w;
  }

  // Owned by the manager once AddFader has taken it; the tests only drive it with Middle and Done.
  ManualFader* fader = nullptr;
  RecordingWindowListener listener{&mJournal};
};

// Until the fader reaches its middle, the old screen still takes presses and captures.
TEST_F(FaderSwitchTest, OldScreenKeepsInputUntilTheScreenIsCovered) {
  TestWindow* next = NewScreen("next");
  mManager->ShowWindow(next, true, 1);
  EXPECT_EQ(mJournal.Joined(), "fader.start");
  EXPECT_EQ(mManager->GetRunningFader(), fader);
  Down(110, 105);
  EXPECT_EQ(mManager->GetCapturedWindow(), button);
  Up(110, 105);
  Move(110, 105);
  mJournal.Clear();
  fader->Middle();
  // No OnWindowShown in this path; the old screen is hidden, closed and deleted.
  EXPECT_EQ(mJournal.Joined(), "screen.hide button.hide next.show L.closed:screen screen.dtor button.dtor");
  // At the middle the old screen and its button are hidden and the new screen is shown. The old
  // one is then closed and deleted, and the hover that pointed into it is cleared.
  EXPECT_EQ(mManager->GetMainStack(), std::vector<TMyWindow*>{next});
  EXPECT_EQ(mManager->GetHoveredWindow(), nullptr);
  // The switch does not end the fader; only Done clears the running fader.
  EXPECT_EQ(mManager->GetRunningFader(), fader);
  fader->Done();
  EXPECT_EQ(mManager->GetRunningFader(), nullptr);
}

// A second switch during a running fade deletes the flagged pending screen and starts the fader
// again. At the middle only the newer screen lands.
TEST_F(FaderSwitchTest, SecondSwitchReplacesThePendingScreen) {
  TestWindow* first = NewScreen("first");
  TestWindow* second = NewScreen("second");
  mManager->ShowWindow(first, true, 1);
  mJournal.Clear();
  mManager->ShowWindow(second, true, 1);
  // The overtaken screen never reaches the stack, and is not left behind.
  EXPECT_EQ(mJournal.Joined(), "first.dtor fader.start");
  fader->Middle();
  EXPECT_EQ(mManager->GetMainStack(), std::vector<TMyWindow*>{second});
}

// Once the screen has finished, Update closes and deletes it before the middle. At the middle only
// the new screen is shown.
TEST_F(FaderSwitchTest, ScreenThatFinishedBeforeTheMiddleIsNotTouchedAgain) {
  TestWindow* next = NewScreen("next");
  mManager->ShowWindow(next, true, 1);
  screen->mFinished = true;
  mManager->Update(0.1f);  // closes and deletes the screen the fader was to replace
  mJournal.Clear();
  fader->Middle();  // the sanitizer build catches any use of the deleted screen
  EXPECT_EQ(mJournal.Joined(), "next.show");
  EXPECT_EQ(mManager->GetMainStack(), std::vector<TMyWindow*>{next});
}

// Deleting the pending screen cancels the switch: the middle does nothing and the old screen
// stays.
TEST_F(FaderSwitchTest, PendingScreenDeletedBeforeTheMiddleLeavesTheOldScreen) {
  TestWindow* next = NewScreen("next");
  mManager->ShowWindow(next, true, 1);
  delete next;
  mJournal.Clear();
  fader->Middle();
  EXPECT_EQ(mJournal.Joined(), "");
  EXPECT_EQ(mManager->GetMainStack(), std::vector<TMyWindow*>{screen});
}

// "kept" is overtaken as the pending screen but is not deleted, since it lacks the flag.
// Destroying the manager then deletes the stack screen and its child, the flagged pending screen
// and the fader.
TEST_F(FaderSwitchTest, DestructionMidSwitchDeletesTheIncomingScreen) {
  TestWindow* kept = new TestWindow(&mJournal, "kept");
  mManager->ShowWindow(kept, true, 1);  // not flagged: its creator still owns it
  TestWindow* next = NewScreen("next");
  mManager->ShowWindow(next, true, 1);
  mJournal.Clear();
  delete mManager;
  EXPECT_EQ(mJournal.Joined(), "screen.dtor button.dtor next.dtor fader.dtor");
  delete kept;
}

// Numbers 2 and -1 name no fader, so each switch happens at once and leaves no running fader. The
// replaced screens are not deleted even though the starting one carries the delete flag.
TEST_F(FaderSwitchTest, UnknownFaderNumberSwitchesAtOnce) {
  std::vector<TMyWindow*> replaced;
  for (int number : {2, -1}) {
    replaced.push_back(mManager->GetMainStack().back());
    TestWindow* next = NewScreen("next" + std::to_string(number));
    mManager->ShowWindow(next, true, number);
    EXPECT_EQ(mManager->GetMainStack(), std::vector<TMyWindow*>{next});
    EXPECT_EQ(mManager->GetRunningFader(), nullptr);
  }
  for (TMyWindow* w : replaced) delete w;  // replacing without a fader leaves them to their owner
  // Only the message for number 2 is looked for in the log file.
  DeleteLog(false);
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("ShowWindow: no fader 2, switching without one"),
            std::string::npos);
}

// ---- windows deleted while the manager points at them ----

TEST_F(ScreenTest, HoveredWindowDeletedByItsOwnerIsForgotten) {
  // The button is removed from the screen's children before being deleted, so the screen keeps no
  // pointer to freed memory. The manager must then drop its hover.
  Move(110, 105);
  ASSERT_EQ(mManager->GetHoveredWindow(), button);
  screen->mChildren.clear();
  delete button;
  EXPECT_EQ(mManager->GetHoveredWindow(), nullptr);
  mJournal.Clear();
  Move(112, 105);
  EXPECT_EQ(mJournal.Joined(), "screen.enter screen.move(112,105)");
}

// Deleting the captured button inside its own down handler clears the capture but not the mask.
TEST_F(ScreenTest, CapturedWindowDeletedInItsOwnPressIsNotReleased) {
  button->mHook = [&](const std::string& what) {
    if (what != "down") return;
    screen->mChildren.clear();
    delete button;
  };
  Down(110, 105);
  EXPECT_EQ(mManager->GetCapturedWindow(), nullptr);
  mJournal.Clear();
  // The held button makes the next move a drag. The hover step lights the screen and the drag step
  // takes the hover away again; the release then only clears the mask.
  Move(120, 105);  // still a drag, with nothing captured
  Up(120, 105);
  EXPECT_EQ(mJournal.Joined(), "screen.enter screen.move(120,105) screen.leave");
  EXPECT_EQ(mManager->GetPressedMask(), 0);
}

// The listener deletes every dialog while okButton is both hovered and captured. The manager must
// drop both pointers, leaving the next move and release to reach the screen.
TEST_F(ScreenTest, DialogDeletedWhileItsButtonIsHoveredAndCaptured) {
  OpenDialog();
  RecordingWindowListener listener(&mJournal);
  okButton->SetWindowListener(&listener);
  listener.mOnDown = [&](TMyWindow*) { mManager->DeleteModalWindows(); };
  Move(515, 315);
  Down(515, 315);
  EXPECT_EQ(mManager->GetHoveredWindow(), nullptr);
  EXPECT_EQ(mManager->GetCapturedWindow(), nullptr);
  mJournal.Clear();
  Move(516, 315);
  Up(516, 315);
  EXPECT_EQ(mJournal.Joined(), "screen.enter screen.move(516,315) screen.leave");
}

// The button is deleted inside its enter handler, so no move entry follows and nothing is left
// hovered.
TEST_F(ScreenTest, HoverEnterThatDeletesTheWindow) {
  button->mHook = [&](const std::string& what) {
    if (what != "enter") return;
    screen->mChildren.clear();
    delete button;
  };
  Move(110, 105);
  EXPECT_EQ(mManager->GetHoveredWindow(), nullptr);
  EXPECT_EQ(mJournal.Joined(), "button.enter button.dtor");
}

// The listener deletes d and closes "other" from inside the close callback. Update must then skip
// d's hide and stop updating "other", which is not flagged and so is freed by the test.
TEST_F(WindowManagerTest, ListenerThatDeletesAClosedWindowDuringUpdate) {
  RecordingWindowListener listener(&mJournal);
  TestWindow* d = new TestWindow(&mJournal, "d");
  TestWindow* other = new TestWindow(&mJournal, "other");
  d->SetWindowListener(&listener);
  mManager->ShowModal(d, 0.0f);
  mManager->ShowModal(other, 0.0f);
  // The owner deletes the dialog as soon as it hears it closed, and closes the other one too.
  listener.mOnClosed = [&](TMyWindow* w) {
    delete w;
    mManager->CloseWindow(other);
  };
  d->mFinished = true;
  mJournal.Clear();
  mManager->Update(0.1f);
  EXPECT_EQ(mJournal.Joined(), "d.update L.closed:d d.dtor");  // other is no longer updated
  EXPECT_TRUE(mManager->GetModalList().empty());
  delete other;
}

// Each 16x16 window fills its rectangle with its color on a 32x32 software surface. (1,1) is
// covered only by "below", (5,5) also by "above", (10,10) by all three, and (30,30) by none.
// "waiting" would cover (1,1) in white if it were drawn.
TEST_F(WindowManagerTest, DrawOrderReadBackFromPixels) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  auto make = [&](const char* name, int x, int y, Uint8 r, Uint8 g, Uint8 b) {
    TestWindow* w = new TestWindow(&mJournal, name, x, y, 16, 16);
    w->mRenderer = renderer;
    w->mColor = SDL_Color{r, g, b, 255};
    return w;
  };
  TestWindow* dialog = make("dialog", 8, 8, 0, 0, 255);
  mManager->ShowModal(dialog, 0.0f);  // opened first, still drawn over the screens
  mManager->ShowWindow(make("below", 0, 0, 255, 0, 0), false, 0);
  mManager->ShowWindow(make("above", 4, 4, 0, 255, 0), false, 0);
  TestWindow* waiting = make("waiting", 0, 0, 255, 255, 255);
  waiting->mDeleteOnClose = true;
  mManager->ShowModal(waiting, 3.0f);  // delayed: not drawn
  mManager->Draw();
  SDL_RenderPresent(renderer);
  auto pixel = [&](int x, int y) {
    // pitch is in bytes, so pitch / 4 gives pixels per row. The mask drops the alpha byte of the
    // ARGB8888 pixel.
    return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(1, 1), 0xFF0000u);
  EXPECT_EQ(pixel(5, 5), 0x00FF00u);
  // Blue here shows the dialog painted over both screens although it was opened first.
  EXPECT_EQ(pixel(10, 10), 0x0000FFu);
  EXPECT_EQ(pixel(30, 30), 0x000000u);
  delete TMyWindowManager::InstanceIfExists();  // before the renderer goes
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace

namespace {

// Builds a raw input event for HandleEvent. Fields the caller does not pass stay 0.
TInputEvent Input(int type, int p1 = 0, int x = 0, int y = 0, int mod = 0) {
  TInputEvent e;
  e.type = type;
  e.p1 = p1;
  e.x = x;
  e.y = y;
  e.mod = mod;
  return e;
}

// "corner" spans (-10,-10) to (10,10), so it covers (-1,-1), which it receives as (9,9). Each step
// checks the journal entries and the pressed mask after its one event.
TEST_F(ScreenTest, InputEventsReachTheHandlersTheirTypeNames) {
  TestWindow* corner = new TestWindow(&mJournal, "corner", -10, -10, 20, 20);
  screen->AddChild(corner);
  struct Step {
    TInputEvent input;
    const char* expected;
    int mask;
  };
  const Step steps[] = {
      // Before any move the wheel aims at (-1, -1).
      {Input(kInputWheel, 1), "corner.wheel1(9,9)", 0},
      {Input(kInputMouseMove, 0, 110, 105), "button.enter button.move(10,5)", 0},
      {Input(kInputWheel, -1), "button.wheel-1(10,5)", 0},
      {Input(kInputLeftDown, 1, 110, 105), "button.down(10,5)", 1},
      {Input(kInputMouseMove, 1, 112, 106), "button.move(12,6) button.drag(12,6)", 1},
      {Input(kInputWheel, 1), "button.wheel1(12,6)", 1},  // the drag moved the last pointer
      {Input(kInputLeftUp, 1, 112, 106), "button.up(12,6)", 0},
      {Input(kInputRightButton, 1, 111, 105), "button.down(11,5)", 2},
      {Input(kInputRightButton, 0, 111, 105), "button.up(11,5)", 0},
      {Input(kInputDoubleClick, 1, 111, 105), "button.dbl(11,5)", 0},
      {Input(kInputKeyDown, 65, 0, 0, 1), "screen.key65 button.key65 corner.key65", 0},
      {Input(kInputKeyUp, 65, 0, 0, 1), "screen.keyup65 button.keyup65 corner.keyup65", 0},
      {Input(kInputTextInput, -48), "screen.text-48 button.text-48 corner.text-48", 0},
      {Input(kInputMouseLeftWindow), "", 0},  // no window hears of it: the button stays lit
      {Input(kInputFocus, 0), "", 0},
      {Input(kInputClose), "", 0},
      {Input(kInputToggleFullscreen), "", 0},
  };
  int n = 0;
  // Each step is copied, because HandleEvent takes a non-const pointer.
  for (Step step : steps) {
    mJournal.Clear();
    mManager->HandleEvent(&step.input);
    EXPECT_EQ(mJournal.Joined(), step.expected) << "step " << n;
    EXPECT_EQ(mManager->GetPressedMask(), step.mask) << "step " << n;
    ++n;
  }
}

// The pointer leaving the window reaches no window: the lit button stays lit, and so it does when
// a dialog opens where the pointer was; the next move inside the window is an ordinary move and
// takes the hover away.
TEST_F(ScreenTest, APointerLeavingTheWindowChangesNoHover) {
  // The key point is that neither the leave event nor a full-size dialog opening under the pointer
  // takes the hover from the button.
  Move(110, 105);
  mJournal.Clear();
  TInputEvent left = Input(kInputMouseLeftWindow);
  mManager->HandleEvent(&left);
  EXPECT_EQ(mJournal.Joined(), "");
  EXPECT_TRUE(button->mHovered);
  EXPECT_EQ(mManager->GetHoveredWindow(), button);
  TestWindow* cover = new TestWindow(&mJournal, "cover", 0, 0, 1366, 768);
  mManager->ShowModal(cover, 0.0f);
  mJournal.Clear();
  mManager->Update(0.02f);
  EXPECT_EQ(mJournal.Joined(), "screen.update button.update cover.update");
  EXPECT_TRUE(button->mHovered);
  // Closing returns the dialog, and the test deletes it.
  delete mManager->CloseWindow(cover);
  mJournal.Clear();
  Move(300, 300);
  // The first move after the pointer left is treated as an ordinary move: the hover passes from
  // the button to the screen.
  EXPECT_EQ(mJournal.Joined(), "button.leave screen.enter screen.move(300,300)");
  EXPECT_FALSE(button->mHovered);
}

// Records the key modifiers each pointer handler was given.
class ModifierWindow : public TMyWindow {
 public:
  // Each pointer handler appends its name and the modifiers it got, so one string shows the whole
  // sequence.
  void OnMouseDown(TMouseEvent* e) override { Note("down", e); }
  void OnMouseUp(TMouseEvent* e) override { Note("up", e); }
  void OnMouseMove(TMouseEvent* e) override { Note("move", e); }
  void OnMouseDrag(TMouseEvent* e) override { Note("drag", e); }
  void OnMouseWheel(TMouseEvent* e) override { Note("wheel", e); }
  void OnDoubleClick(TMouseEvent* e) override { Note("dbl", e); }
  void Note(const char* what, const TMouseEvent* e) {
    mSeen += (mSeen.empty() ? "" : " ") + std::string(what) + std::to_string(e->modifiers);
  }
  std::string mSeen;
};

// Every event carries left control. Move, press and release pass it on, but the drag, the wheel
// and the double click report 0.
TEST_F(WindowManagerTest, DragsWheelStepsAndDoubleClicksCarryNoKeyModifiers) {
  ModifierWindow* window = new ModifierWindow();
  window->SetRect(0, 0, 200, 200);
  mManager->ShowWindow(window, false, 0);
  const int ctrl = KMOD_LCTRL;
  TInputEvent steps[] = {Input(kInputMouseMove, 0, 10, 10, ctrl), Input(kInputLeftDown, 1, 10, 10, ctrl),
                         Input(kInputMouseMove, 1, 20, 20, ctrl), Input(kInputLeftUp, 1, 20, 20, ctrl),
                         Input(kInputWheel, 1, 0, 0, ctrl),       Input(kInputDoubleClick, 1, 20, 20, ctrl)};
  for (TInputEvent& step : steps) mManager->HandleEvent(&step);
  const std::string c = std::to_string(ctrl);
  EXPECT_EQ(window->mSeen, "move" + c + " down" + c + " move" + c + " drag0 up" + c + " wheel0 dbl0");
}

TEST_F(ScreenTest, RenderTargetResetReachesWindowsOnlyOnDirect3D) {
  // Counts render-target resets and ignores every other event.
  struct ResetCounter : TestWindow {
    using TestWindow::TestWindow;
    void OnRenderTargetsReset() override { ++resets; }
    int resets = 0;
  };
  ResetCounter* counter = new ResetCounter(&mJournal, "counter");
  screen->AddChild(counter);
  // With no renderer set, the call must reach no window.
  mManager->OnRenderTargetsReset();  // no renderer record
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SetRenderer(new TRenderer(SDL_CreateSoftwareRenderer(surface)));
  mManager->OnRenderTargetsReset();
  EXPECT_EQ(counter->resets, 0);
  GetRenderer()->mIsDirect3D = true;
  // Only once the renderer is marked Direct3D does the reset reach the window in the screen's
  // children.
  mManager->OnRenderTargetsReset();
  EXPECT_EQ(counter->resets, 1);
  // Clearing the renderer at the end keeps later tests from seeing this one.
  SetRenderer(nullptr);
  SDL_FreeSurface(surface);
}

// While shutdown is flagged Instance returns nullptr, and a window can be created and deleted
// without any manager. Once the flag is cleared, Instance again returns a manager.
TEST_F(WindowManagerTest, NothingIsCreatedOnceShutdownHasBegun) {
  delete mManager;
  SetShuttingDown(true);
  EXPECT_EQ(TMyWindowManager::Instance(), nullptr);
  TMyWindow* orphan = new TMyWindow;
  delete orphan;  // tells no manager
  SetShuttingDown(false);
  EXPECT_NE(TMyWindowManager::Instance(), nullptr);
}

}  // namespace

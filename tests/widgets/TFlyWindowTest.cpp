/*
 * Tests the fly window, which flies from a start point (x1, y1) to a resting point, stays there,
 * then flies to an exit point (x2, y2) and reports its close. Construction plays the fly-in sound
 * and sends the start notice. The manager's updates drive the states start, flying in, staying,
 * flying out and done. A listener writes every notice to a journal so whole sequences can be
 * compared, and the first answer given is the one the listener is told.
 */
#include "widgets/TFlyWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "UITestKit.h"
#include "WindowTestKit.h"
#include "widgets/Listeners.h"
#include "widgets/TMyButton.h"
#include "widgets/TUIWindowBoxes.h"

namespace {

class RecordingFlyListener : public TFlyWindowListener {
 public:
  explicit RecordingFlyListener(Journal* journal) : mJournal(journal) {}
  void OnFlyWindowStartShow(TFlyWindow*, int id) override { Add("startshow", id); }
  void OnFlyWindowArrived(TFlyWindow*, int id) override { Add("arrived", id); }
  void OnFlyWindowClosed(TFlyWindow*, int id, int result) override {
    Add("closed", id, result);
    ++mClosed;
    mResult = result;
  }
  void OnFlyWindowButtonClick(int, TMyWindowContainer*, int buttonId, TMyButton*) override {
    Add("click", buttonId);
  }
  void OnFlyWindowStartClose(TFlyWindow*, int id) override { Add("startclose", id); }
  void OnFlyWindowShow(TFlyWindow*, int id) override { Add("show", id); }
  void OnFlyWindowHide(TFlyWindow*, int id) override { Add("hide", id); }

  void Add(const std::string& what, int a, int b = -100) {
    mJournal->Add(what + "(" + std::to_string(a) + (b == -100 ? "" : "," + std::to_string(b)) + ")");
  }
  Journal* mJournal;
  int mClosed = 0;
  int mResult = -100;
};

class FlyWindow : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    mManager = TMyWindowManager::Instance();
  }
  // A fly window file with the given "window" attributes and a button with id 2.
  void WriteFly(const std::string& attributes) {
    WriteText("assets/ui/f.xml", "<ui><object name='window' type='flywindow' " + attributes +
                                     "/><object name='b' type='button' id='2' rect='0.0.50.50'/></ui>");
  }
  void Run(float seconds) {
    // The 0.001 margin keeps float drift in the repeated 0.1 additions from adding an extra
    // update.
    for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f) mManager->Update(0.1f);
  }
  // A move comes before the press and the release, so the pointer is already over the target when
  // the button goes down.
  void Click(int x, int y) {
    TMouseEvent e;
    e.x = e.screenX = x;
    e.y = e.screenY = y;
    e.buttons = 1;
    mManager->OnMouseMove(&e);
    mManager->OnMouseDown(&e);
    mManager->OnMouseUp(&e);
  }

  Journal mJournal;
  RecordingFlyListener mListener{&mJournal};
  TMyWindowManager* mManager = nullptr;
};

TEST_F(FlyWindow, FliesInRestsAndFliesOutOnAButtonClick) {
  UseFixture("fly.xml");
  auto* window = new TFlyWindow(&mListener, true, "ui/fly.xml");
  // The fly-in sound and the start notice come with the construction.
  EXPECT_EQ(mJournal.Joined(), "startshow(0)");
  ASSERT_EQ(mSounds.size(), 1u);
  EXPECT_EQ(mSounds[0], "flywindow");
  EXPECT_EQ(window->mState, TFlyWindow::kStart);
  EXPECT_EQ(window->mResultCode, 0);

  mManager->ShowModal(window, 0.0f);
  mManager->Update(0.1f);  // start -> flying in
  EXPECT_EQ(window->mState, TFlyWindow::kFlyingIn);
  // The window is 200 high, so centring it on a start y of -100 puts its top at -200.
  EXPECT_EQ(window->mY, -100 - 100);  // centred on the start point
  EXPECT_FALSE(window->IsInteractive());
  Run(0.4f);
  EXPECT_EQ(window->mState, TFlyWindow::kFlyingIn);
  Run(0.1f);  // half of "time" after the start: arrived
  EXPECT_EQ(window->mState, TFlyWindow::kStaying);
  EXPECT_EQ(window->mX, 683 - 200);  // x -1 rests in the middle
  EXPECT_EQ(window->mY, 384 - 100);
  EXPECT_TRUE(window->IsInteractive());
  Run(5.0f);  // "stay" -1: it waits for a button
  EXPECT_EQ(window->mState, TFlyWindow::kStaying);

  // 483, 284 is the resting window's top-left; the button "no" lies 300, 150 inside it.
  Click(483 + 300, 284 + 150);  // the button "no", id 2
  EXPECT_EQ(window->mState, TFlyWindow::kFlyingOut);
  EXPECT_EQ(mSounds.back(), "flyaway");
  TWindowGuard guard(window);
  Run(0.4f);
  EXPECT_EQ(mListener.mClosed, 0);
  // The fly-out ends between 0.4 and 0.6 s of updates, after which the manager removes the window
  // and deletes it.
  Run(0.2f);
  EXPECT_FALSE(guard.IsAlive());  // flown out, removed and deleted by the manager
  EXPECT_EQ(mJournal.Joined(), "startshow(0) show(0) arrived(0) click(2) startclose(0) closed(0,2) hide(0)");
}

TEST_F(FlyWindow, ClicksDuringTheFlyOutDoNotChangeTheAnswer) {
  UseFixture("fly.xml");
  auto* window = new TFlyWindow(&mListener, true, "ui/fly.xml");
  mManager->ShowModal(window, 0.0f);
  Run(0.6f);
  // The second click lands where "no" is and the direct OnButtonClick asks for 2, yet the answer 1
  // already given stays.
  Click(483 + 50, 284 + 150);   // "yes", id 1
  Click(483 + 300, 284 + 150);  // still under the pointer while it starts to fly
  window->OnButtonClick(-1, nullptr, 2, nullptr);
  EXPECT_EQ(window->mResultCode, 1);
  Run(1.0f);
  EXPECT_EQ(mListener.mClosed, 1);
  EXPECT_EQ(mListener.mResult, 1);
  EXPECT_EQ(mJournal.Joined(), "startshow(0) show(0) arrived(0) click(1) startclose(0) closed(0,1) hide(0)");
}

TEST_F(FlyWindow, StayTimeClosesWithResultZero) {
  // Start, rest and exit all sit at 683, 384, so there is no distance to fly.
  WriteFly("rect='683.384.100.100' x1='683' y1='384' x='-1' y='-1' x2='683' y2='384' time='1' stay='3'");
  auto* window = new TFlyWindow(&mListener, true, "ui/f.xml");
  mManager->ShowModal(window, 0.0f);
  // Steps of a quarter second add up exactly.
  mManager->Update(0.25f);  // start
  mManager->Update(0.25f);  // no distance to fly: arrived at the first flying update
  EXPECT_EQ(window->mState, TFlyWindow::kStaying);
  // Arrival came at 0.5 s; 11 more quarter steps make 2.75 s of staying, and the next update
  // reaches the 3 s stay.
  for (int i = 0; i < 11; ++i) mManager->Update(0.25f);
  EXPECT_EQ(window->mState, TFlyWindow::kStaying);
  mManager->Update(0.25f);  // 3 s after the arrival
  EXPECT_EQ(window->mState, TFlyWindow::kFlyingOut);
  Run(0.2f);
  EXPECT_EQ(mListener.mClosed, 1);
  EXPECT_EQ(mListener.mResult, 0);
}

TEST_F(FlyWindow, FadeHoldsTheWindowAtItsExitUntilTransparent) {
  WriteFly(
      "rect='683.384.100.100' x1='683' y1='0' x='-1' y='-1' x2='683' y2='900' time='0.2' stay='-1' "
      "fade='1' alphatime='2'");
  auto* window = new TFlyWindow(&mListener, true, "ui/f.xml");
  mManager->ShowModal(window, 0.0f);
  // The flight takes 0.2 s, but the fade-in over alphatime 2 needs most of the 2.5 s.
  Run(2.5f);  // flown in and faded in
  EXPECT_FLOAT_EQ(window->mAlpha, 1.0f);
  window->Close(5);
  Run(0.2f);
  // 900 minus half of the 100 height: the window waits at the exit while it fades out.
  EXPECT_EQ(window->mY, 900 - 50);  // at the exit point
  EXPECT_EQ(window->mState, TFlyWindow::kFlyingOut);
  EXPECT_GT(window->mAlpha, 0.0f);
  // The fade-out from alpha 1 takes 2 s, so 0.2 + 1.9 = 2.1 s of updates passes its end.
  Run(1.9f);
  EXPECT_EQ(mListener.mClosed, 1);
  EXPECT_EQ(mListener.mResult, 5);
}

TEST_F(FlyWindow, WithoutFlightTimeItRestsAtTheStartPoint) {
  // With no time attribute the window starts already staying, centred on x1, y1: 100 - 50 and 200
  // - 50.
  WriteFly("rect='683.384.100.100' x1='100' y1='200' x='-1' y='-1' x2='683' y2='900' stay='-1'");
  auto* window = new TFlyWindow(&mListener, true, "ui/f.xml");
  EXPECT_EQ(window->mState, TFlyWindow::kStaying);
  mManager->ShowModal(window, 0.0f);
  Run(0.3f);
  EXPECT_EQ(window->mX, 50);
  EXPECT_EQ(window->mY, 150);
  EXPECT_TRUE(window->IsInteractive());
}

TEST_F(FlyWindow, FlyWindowWithoutItsFlyDescriptionClosesAtOnce) {
  // The empty string writes no file and opens a path that does not exist; the other two have a
  // "window" box, but not of the fly type.
  for (const char* xml : {"", "<ui><object name='window' type='window' rect='683.384.100.100'/></ui>",
                          "<ui><object name='window' type='imagetext'/></ui>"}) {
    SCOPED_TRACE(xml);
    mJournal.Clear();
    mListener.mClosed = 0;
    if (*xml) WriteText("assets/ui/n.xml", xml);
    auto* window = new TFlyWindow(&mListener, true, *xml ? "ui/n.xml" : "ui/none.xml");
    EXPECT_EQ(window->mFlyDescription, nullptr);
    EXPECT_EQ(window->mState, TFlyWindow::kStaying);
    mManager->ShowModal(window, 0.0f);
    const int x = window->mX;
    const int y = window->mY;
    Run(0.3f);
    EXPECT_EQ(window->mX, x);  // it stays where its description, or the design, puts it
    EXPECT_EQ(window->mY, y);
    TWindowGuard guard(window);
    // Without a fly description there is no flight: Close reports within this call, and the next
    // update removes and deletes the window.
    window->Close(7);
    EXPECT_EQ(mListener.mClosed, 1);
    EXPECT_EQ(mListener.mResult, 7);
    mManager->Update(0.1f);
    EXPECT_FALSE(guard.IsAlive());
    EXPECT_EQ(mJournal.Joined(), "startshow(0) show(0) startclose(0) closed(0,7) hide(0)");
  }
}

TEST_F(FlyWindow, ClosedIsReportedOnceEvenWhenClosedAgainAfterwards) {
  WriteFly("rect='683.384.100.100' x1='683' y1='384' x='-1' y='-1' x2='683' y2='384' time='0.2' stay='-1'");
  auto* window = new TFlyWindow(&mListener, true, "ui/f.xml");
  // The window is kept past done so Close can be called again; the test deletes it itself.
  window->mDeleteOnClose = false;
  mManager->ShowModal(window, 0.0f);
  Run(0.3f);
  window->Close(1);
  Run(0.2f);
  EXPECT_EQ(window->mState, TFlyWindow::kDone);
  // A second Close after done only overwrites mResultCode; the listener was told once, with 1.
  window->Close(2);
  window->Update(0.1f);
  EXPECT_EQ(mListener.mClosed, 1);
  EXPECT_EQ(mListener.mResult, 1);
  EXPECT_EQ(window->mResultCode, 2);
  delete window;
}

TEST_F(FlyWindow, ANullListenerIsNeverCalled) {
  UseFixture("fly.xml");
  // With no listener the whole cycle runs without any notices, and the manager still deletes the
  // window once it has flown out.
  auto* window = new TFlyWindow(nullptr, true, "ui/fly.xml");
  TWindowGuard guard(window);
  mManager->ShowModal(window, 0.0f);
  Run(0.7f);
  window->OnButtonClick(-1, nullptr, 1, nullptr);
  Run(1.0f);
  EXPECT_FALSE(guard.IsAlive());
}

}  // namespace

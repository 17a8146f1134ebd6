/*
 * Tests the OK and OK/Cancel message boxes against the game's sample interface, font and term
 * files. The fixture loads those files and the window manager. Each test builds a box, shows it
 * modally, lets it fly in by stepping the manager, clicks at screen points and checks what the
 * listener heard. CountingListener counts closes and button clicks and keeps the last close's
 * window, id and result.
 */
#include "widgets/TMessageBox.h"

#include <gtest/gtest.h>

#include <string>

#include "UITestKit.h"
#include "app/TFile.h"
#include "widgets/Listeners.h"
#include "widgets/TMyButton.h"
#include "widgets/TSimpleTextImage.h"

namespace {

// Records what a box reports. The tests expect only closes, never button clicks.
class CountingListener : public TFlyWindowListener {
 public:
  void OnFlyWindowClosed(TFlyWindow* window, int id, int result) override {
    ++mClosed;
    mWindow = window;
    mId = id;
    mResult = result;
  }
  void OnFlyWindowButtonClick(int, TMyWindowContainer*, int, TMyButton*) override { ++mButtonClicks; }
  int mClosed = 0;
  int mButtonClicks = 0;
  TFlyWindow* mWindow = nullptr;
  int mId = -1;
  int mResult = -1;
};

class MessageBox : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // The game's own sample files: the shared styles, the two boxes, fonts and terms.
    for (const char* f :
         {"ui/interface.xml", "buy.xml", "ui/mbok.xml", "ui/mbokcancel.xml", "textures/gui/dialog.png",
          "textures/gui/button.png", "fonts.xml", "fonts/sans20.txt", "fonts/sans20.png",
          "fonts/sansbold32.txt", "fonts/sansbold32.png", "termins.xml"})
      UseAsset(f);
    LoadInterfaceUIInfo();
    LoadFontRegistry("fonts.xml");
    GetTermTable()->Load("termins.xml");
    mManager = TMyWindowManager::Instance();
  }
  // Steps in updates of 0.1 seconds. The 0.001 margin absorbs float drift: Run(0.4f) updates at t
  // = 0, 0.1, 0.2 and 0.3, then stops once t reaches about 0.4, which is not below 0.399.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f) mManager->Update(0.1f);
  }
  // Moves the pointer first so the button under it is hovered before the press and release.
  void Click(int x, int y) {
    TMouseEvent e;
    e.x = e.screenX = x;
    e.y = e.screenY = y;
    e.buttons = 1;
    mManager->OnMouseMove(&e);
    mManager->OnMouseDown(&e);
    mManager->OnMouseUp(&e);
  }

  CountingListener mListener;
  TMyWindowManager* mManager = nullptr;
};

TEST_F(MessageBox, SampleBoxesShowTheirTextsAndButtons) {
  // The key "no_such_message" is missing from the term table, so the key itself is shown, while
  // "ok" becomes "OK".
  TMessageBoxOkCancelWindow box(&mListener, "ok", "no_such_message", 12);
  EXPECT_EQ(box.mId, 12);
  ASSERT_NE(box.mFlyDescription, nullptr);
  ASSERT_NE(box.mCaptionLabel, nullptr);
  ASSERT_NE(box.mMessageLabel, nullptr);
  EXPECT_EQ(box.mCaptionLabel->mText, L"OK");
  EXPECT_EQ(box.mMessageLabel->mText, L"no_such_message");
  EXPECT_NE(box.mCaptionLabel->mFont, nullptr);
  EXPECT_TRUE(box.mMessageLabel->mWrapped);  // from the shared text style
  EXPECT_EQ(box.mWidth, 500);
  ASSERT_NE(box.FindChildById(1), nullptr);
  ASSERT_NE(box.FindChildById(2), nullptr);
  EXPECT_EQ(box.FindChildById(2)->GetType(), kWindowButton);
  EXPECT_NE(box.mBackground.GetTexture().Get(), nullptr);

  // With an empty caption key the caption stays empty. An OK box has a child with id 1 but none
  // with id 2.
  TMessageBoxOkWindow ok(nullptr, "", "cancel", 1);
  EXPECT_TRUE(ok.mCaptionLabel->mText.empty());
  EXPECT_EQ(ok.mMessageLabel->mText, L"Cancel");
  EXPECT_NE(ok.FindChildById(1), nullptr);
  EXPECT_EQ(ok.FindChildById(2), nullptr);
}

TEST_F(MessageBox, EachButtonAnswersItsIdExactlyOnce) {
  struct Case {
    bool twoButtons;
    int clickX;
    int result;
  };
  // The dialog rests at (433, 234); the buttons' rows are 216..275 inside it.
  const Case cases[] = {{false, 683, 1}, {true, 573, 1}, {true, 793, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clickX);
    CountingListener listener;
    TFlyWindow* box =
        c.twoButtons
            ? static_cast<TFlyWindow*>(new TMessageBoxOkCancelWindow(&listener, "quit", "sureexit", 5))
            : new TMessageBoxOkWindow(&listener, "", "wrongresolution", 5);
    TWindowGuard guard(box);
    mManager->ShowModal(box, 0.0f);
    Run(0.4f);  // flown in
    ASSERT_EQ(box->mState, TFlyWindow::kStaying);
    EXPECT_EQ(box->mX, 433);
    EXPECT_EQ(box->mY, 234);
    mManager->Draw();

    // The repeated click, the click on the other button and the direct OnButtonClick all come
    // after the first answer and must change neither the result nor the close count.
    Click(c.clickX, 480);
    Click(c.clickX, 480);         // a second click while it flies out
    Click(1366 - c.clickX, 480);  // and the other button
    box->OnButtonClick(-1, nullptr, 9, nullptr);
    EXPECT_EQ(box->mState, TFlyWindow::kFlyingOut);
    Run(1.0f);
    // After flying out the box has been deleted, which the guard observes, and the modal list is
    // empty.
    EXPECT_FALSE(guard.IsAlive());
    EXPECT_EQ(listener.mClosed, 1);
    EXPECT_EQ(listener.mId, 5);
    EXPECT_EQ(listener.mResult, c.result);
    EXPECT_EQ(listener.mButtonClicks, 0);  // a box tells only of its close
    EXPECT_TRUE(mManager->GetModalList().empty());
  }
}

TEST_F(MessageBox, ANullListenerWorks) {
  auto* box = new TMessageBoxOkWindow(nullptr, "quit", "sureexit", 1);
  TWindowGuard guard(box);
  mManager->ShowModal(box, 0.0f);
  Run(0.4f);
  Click(683, 480);
  Run(1.0f);
  EXPECT_FALSE(guard.IsAlive());
}

TEST_F(MessageBox, AFileWithoutALabelSetsTheOther) {
  // The caption object here has type 'text', so it yields no caption label, while the 'imagetext'
  // object still becomes the message label.
  WriteText("assets/ui/mbok.xml",
            "<ui><object name='window' type='flywindow' rect='683.384.500.300' x='-1' y='-1' stay='-1'/>"
            "<object name='mess' type='imagetext' font='default'/>"
            "<object name='caption' type='text' text='not a label'/></ui>");
  TMessageBoxOkWindow box(&mListener, "ok", "cancel", 3);
  EXPECT_EQ(box.mCaptionLabel, nullptr);
  ASSERT_NE(box.mMessageLabel, nullptr);
  EXPECT_EQ(box.mMessageLabel->mText, L"Cancel");

  // Without any file at all the box is empty but closes when asked.
  RemoveFile("ui/mbok.xml");
  TMessageBoxOkWindow empty(&mListener, "ok", "cancel", 4);
  EXPECT_EQ(empty.mCaptionLabel, nullptr);
  EXPECT_EQ(empty.mMessageLabel, nullptr);
  // Close works on a box with no labels and still reports the box's id.
  empty.Close(1);
  EXPECT_EQ(mListener.mClosed, 1);
  EXPECT_EQ(mListener.mId, 4);
}

}  // namespace

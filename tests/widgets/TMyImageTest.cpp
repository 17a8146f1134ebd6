#include <string>

#include "WidgetTestKit.h"
#include "graphics/TGameCursor.h"
#include "widgets/Listeners.h"
#include "widgets/TMyImage.h"
#include "widgets/TShadow.h"
#include "widgets/TUIWidgetBoxes.h"
#include "widgets/WindowEvents.h"

namespace {

class ClickListener : public TMyWindowListener {
 public:
  void OnWindowMouseDown(TMyWindow* w, TMouseEvent* e) override {
    calls += "down:" + w->mName + "(" + std::to_string(e->x) + "," + std::to_string(e->y) + ") ";
  }
  void OnWindowMouseUp(TMyWindow* w, TMouseEvent*) override { calls += "up:" + w->mName + " "; }
  std::string calls;
};

class TMyImageTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    mBox.mName = "picture";
    mBox.mId = 3;
    mBox.mX = 20;
    mBox.mY = 30;
    mBox.mCursorOver = "handspot";
  }
  TUIMyImage mBox;
};

const TestRgba kBlack{0, 0, 0, 255};
const TestRgba kRed{255, 0, 0, 255};
const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};

TEST_F(TMyImageTest, FitModeScalesThePictureIntoTheWidgetAndCentresIt) {
  WriteSolidImage("p/wide.png", 200, 100, kRed);
  WriteSolidImage("p/mark.png", 10, 10, kGreen);
  mBox.mImage = "p/wide";
  mBox.mImageChecked = "p/mark";
  mBox.mW = 100;
  mBox.mH = 100;
  mBox.mDrawMode = 1;
  mBox.mCheckedX = 4;
  mBox.mCheckedY = 2;
  TMyImage* image = CreateMyImage(&mBox, mScreen);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetType(), kWindowImage);
  DrawAll();
  EXPECT_FLOAT_EQ(image->mImage.GetScaleX(), 0.5f);
  EXPECT_EQ(image->mFitOffsetX, 0);
  EXPECT_EQ(image->mFitOffsetY, 25);
  // The picture covers (20, 55) to (119, 104).
  EXPECT_EQ(Pixel(20, 55), kRed);
  EXPECT_EQ(Pixel(119, 104), kRed);
  EXPECT_EQ(Pixel(20, 54), kBlack);
  EXPECT_EQ(Pixel(20, 105), kBlack);
  EXPECT_EQ(Pixel(120, 60), kBlack);

  // The checked overlay takes the fit's scale and offsets on top of its own offset.
  image->mChecked = true;
  DrawAll();
  EXPECT_FLOAT_EQ(image->mCheckedImage.GetScaleX(), 0.5f);
  EXPECT_EQ(Pixel(24, 57), kGreen);
  EXPECT_EQ(Pixel(28, 61), kGreen);
  EXPECT_EQ(Pixel(29, 62), kRed);
}

TEST_F(TMyImageTest, ExtraRectangleEnlargesTheWidgetNotThePicture) {
  WriteSolidImage("p/square.png", 50, 50, kBlue);
  WriteSolidImage("p/second.png", 4, 4, kGreen);
  mBox.mImage = "p/square";
  mBox.mImage2 = "p/second";
  mBox.mExtraRect = TUIRect{7, 8, 10, 20};
  mBox.mDraw2X = 46;
  mBox.mDraw2Y = 0;
  TMyImage* image = CreateMyImage(&mBox, mScreen);
  EXPECT_EQ(image->GetWidth(), 60);
  EXPECT_EQ(image->GetHeight(), 70);
  DrawAll();
  EXPECT_EQ(Pixel(20, 30), kBlue);
  EXPECT_EQ(Pixel(69, 79), kBlue);
  EXPECT_EQ(Pixel(70, 79), kBlack);
  EXPECT_EQ(Pixel(69, 80), kBlack);
  EXPECT_EQ(Pixel(66, 30), kBlue);  // the second picture is drawn only while asked for
  image->mDraw2 = true;
  DrawAll();
  EXPECT_EQ(Pixel(66, 30), kGreen);

  // Draw mode 1 with a missing picture: nothing to fit and nothing to divide by.
  mBox.mImage = "p/missing";
  mBox.mDrawMode = 1;
  TMyImage* empty = CreateMyImage(&mBox, mScreen);
  EXPECT_EQ(empty->GetWidth(), 10);  // only the extra rectangle
  DrawAll();
  EXPECT_EQ(empty->mFitOffsetX, 0);
  EXPECT_FLOAT_EQ(empty->mImage.GetScaleX(), 1.0f);
  EXPECT_EQ(CreateMyImage(nullptr, mScreen), nullptr);
}

TEST_F(TMyImageTest, HoverShowsItsCursorAndClicksReachTheWindowListener) {
  WriteSolidImage("p/square.png", 50, 50, kBlue);
  mBox.mImage = "p/square";
  mBox.mDoFinger = true;
  TMyImage* image = CreateMyImage(&mBox, mScreen);
  ClickListener listener;
  image->SetWindowListener(&listener);
  Move(30, 40);
  // Its own cursor, then the manager's finger cursor for a window that asks for the finger.
  EXPECT_EQ(Cursors(), "handspot hand");
  Down(30, 40);
  Up(30, 40);
  EXPECT_EQ(listener.calls, "down:picture(10,10) up:picture ");
  mCursors.clear();
  Move(300, 200);
  EXPECT_EQ(Cursors(), "default default");

  // Mouse reactions switched off in the description win over "dofinger".
  mBox.mAllowMouseReaction = false;
  mBox.mX = 200;
  TMyImage* deaf = CreateMyImage(&mBox, mScreen);
  EXPECT_TRUE(deaf->mFingerCursor);
  deaf->SetWindowListener(&listener);
  mCursors.clear();
  listener.calls.clear();
  Move(210, 40);
  Down(210, 40);
  Up(210, 40);
  EXPECT_EQ(Cursors(), "");
  EXPECT_EQ(listener.calls, "");
  EXPECT_FALSE(deaf->mHovered);
}

// Hovered, an image that asks for the finger selects the cursor its description names in the
// real cursor set: an empty name is the name of a cursor written without one, and a name the set
// lacks leaves the cursor as it was.
TEST_F(TMyImageTest, HoverSelectsTheCursorOfExactlyTheNameGiven) {
  SetWidgetCursorHook(nullptr);
  WriteSolidImage("c/arrow.png", 8, 8, kRed);
  WriteSolidImage("c/spot.png", 8, 8, kGreen);
  WriteSolidImage("c/plain.png", 8, 8, kBlue);
  WriteSolidImage("p/square.png", 50, 50, kBlue);
  const struct Row {
    const char* cursorOver;
    bool unnamedCursor;
    const char* current;
  } rows[] = {
      {"handspot", true, "handspot"},
      {"", true, ""},
      {"", false, "default"},
      {"nosuchcursor", true, "default"},
  };
  for (const Row& row : rows) {
    WriteText("assets/cursors.xml",
              std::string("<root><cursors><cursor name='default' filename='c/arrow' rect='0,0,8,8'/>"
                          "<cursor name='handspot' filename='c/spot' rect='0,0,8,8'/>") +
                  (row.unnamedCursor ? "<cursor filename='c/plain' rect='0,0,8,8'/>" : "") +
                  "</cursors></root>");
    TGameCursors* cursors = GetGameCursors();
    cursors->Load("cursors.xml");
    ASSERT_NE(cursors->GetCurrent(), nullptr);
    ASSERT_EQ(cursors->GetCurrent()->mName, "default");
    mBox.mImage = "p/square";
    mBox.mDoFinger = true;
    mBox.mCursorOver = row.cursorOver;
    TMyImage* image = CreateMyImage(&mBox, mScreen);
    Move(30, 40);
    ASSERT_TRUE(image->mHovered) << row.cursorOver;
    ASSERT_NE(cursors->GetCurrent(), nullptr);
    EXPECT_EQ(cursors->GetCurrent()->mName, row.current) << "cursorover '" << row.cursorOver << "'";
    Move(300, 200);
    mScreen->RemoveAllChildren(true, false);
  }
}

TEST_F(TMyImageTest, ShadowFadesInToItsTargetAndOutFromWhereItStood) {
  WriteSolidImage("textures/gui/sh1.png", 8, 8, TestRgba{0, 0, 0, 255});
  TShadow shadow;
  shadow.mTargetAlpha = 0.6f;
  shadow.Show();
  EXPECT_FALSE(shadow.Update(0.5f));
  EXPECT_NEAR(shadow.mAlpha, 0.3f, 1e-5);
  EXPECT_FALSE(shadow.Update(0.5f));
  EXPECT_NEAR(shadow.mAlpha, 0.6f, 1e-5);
  EXPECT_FALSE(shadow.Update(0.1f));
  EXPECT_EQ(shadow.mState, TShadow::kResting);

  mTarget->Clear(255, 255, 255, 255);
  shadow.Draw();
  EXPECT_NEAR(Pixel(3, 3).r, 102, 2);  // white darkened by 0.6

  // A second shadow hidden halfway through its fade-in fades out from the alpha it reached.
  TShadow early;
  early.Show();
  early.Update(0.25f);
  EXPECT_NEAR(early.mAlpha, 0.25f, 1e-5);
  early.Hide();
  EXPECT_EQ(early.mState, TShadow::kFadingOut);
  EXPECT_FALSE(early.Update(0.5f));
  EXPECT_NEAR(early.mAlpha, 0.125f, 1e-5);
  EXPECT_FALSE(early.Update(0.5f));
  EXPECT_NEAR(early.mAlpha, 0.0f, 1e-5);
  EXPECT_FALSE(early.mFinished);
  EXPECT_TRUE(early.Update(0.1f));
  EXPECT_TRUE(early.mFinished);
  EXPECT_EQ(early.mState, TShadow::kResting);
}

}  // namespace

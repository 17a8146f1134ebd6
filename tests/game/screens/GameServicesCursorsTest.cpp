/*
 * Checks the cursor step of the game's start-up and its frame work: the cursor list read from
 * assets/cursors.xml, the switch between system and custom cursors, and the drawing of the current
 * cursor where the pointer is. The test writes its own 2x2 white image and list, so every drawn
 * pixel can be counted.
 */
#include <gtest/gtest.h>

#include "game/screens/GameServices.h"
#include "graphics/TGameCursor.h"
#include "graphics/TGameCursors.h"
#include "support/GraphicsTest.h"

class GameServicesCursorsTest : public GraphicsTest {
 protected:
  // The cursors are global, so they are deleted here even when an assertion ended the test early.
  void TearDown() override {
    DeleteGameCursors();
    GraphicsTest::TearDown();
  }
};

TEST_F(GameServicesCursorsTest, StartUpLoadsTheCursorsAndTheFrameDrawsTheCurrentOneAtThePointer) {
  WriteSolidImage("c/arrow.png", 2, 2, TestRgba{255, 255, 255, 255});
  WriteText("assets/cursors.xml",
            "<root><cursors><cursor name='default' filename='c/arrow'/>"
            "<cursor name='default' filename='c/arrow' system='true'/></cursors></root>");
  TGameServices services;
  services.LoadCursors(false);  // the player chose the system cursors
  ASSERT_NE(FindGameCursors(), nullptr);
  EXPECT_FALSE(services.IsCustomCursorMode());
  ASSERT_NE(FindGameCursors()->GetCurrent(), nullptr);
  EXPECT_TRUE(FindGameCursors()->GetCurrent()->mSystem);

  FindGameCursors()->SetCustomCursor(true);
  EXPECT_TRUE(services.IsCustomCursorMode());
  services.SetPointerPosition(10, 12);
  services.UpdateCursors(0.016f);
  mTarget->Clear(0, 0, 0, 255);
  services.DrawCursor();
  EXPECT_EQ(Pixel(10, 12), (TestRgba{255, 255, 255, 255}));
  // The 2x2 image makes exactly 4 pixels differ from the black clear, one of them the pixel under
  // the pointer.
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 4);

  // A pointer outside the window leaves the frame untouched.
  services.SetPointerInside(false);
  mTarget->Clear(0, 0, 0, 255);
  services.DrawCursor();
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);

  services.DeleteCursors();
  EXPECT_EQ(FindGameCursors(), nullptr);
}

/*
 * Checks the classic window built from a UI description file: which children it builds and in what
 * order, and how its rectangle falls back from the description to the background image to the 1366
 * x 768 design size. It also covers its fade in and out, closing through the window manager, and
 * the screen-sized form that takes its box from the interface description. Cases write their XML
 * and images under assets/ and read pixels back from the software target.
 */
#include "widgets/TClassicWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestKit.h"
#include "widgets/TBaseSlider.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyEditWindow.h"
#include "widgets/TMyImage.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWindowBoxes.h"

namespace {

class ClassicWindow : public UITest {
 protected:
  // Updates in steps of 0.1 s.
  void Run(TMyWindow* window, float seconds) {
    // The 0.001 margin keeps float drift in the repeated 0.1 additions from adding a step: a
    // request for 0.2 s runs t = 0 and 0.1, two updates.
    for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f) window->Update(0.1f);
  }
};

TEST_F(ClassicWindow, BuildsOneWidgetPerBuildableDescriptionInFileOrder) {
  UseFixture("classic.xml");
  TClassicWindow window("ui/classic.xml", true);

  struct Expected {
    const char* name;
    int type;
  };
  // Listed in file order; the "hidden" box, checked below, gets no entry because it is not
  // created.
  const std::vector<Expected> expected = {
      {"ok", kWindowButton},  {"title", kWindowTextLabel}, {"volume", kWindowPlain},
      {"name", kWindowPlain}, {"picture", kWindowImage},   {"video", kWindowButton},
  };
  ASSERT_EQ(window.mChildren.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(window.mChildren[i]->mName, expected[i].name);
    EXPECT_EQ(window.mChildren[i]->GetType(), expected[i].type);
    EXPECT_EQ(window.mChildren[i]->mParent, &window);
  }
  // The window listens to what it built.
  EXPECT_EQ(dynamic_cast<TMyButton*>(window.mChildren[0])->mListener, &window);
  // The casts rely on the order checked above: child 2 is "volume", reported as plain but built as
  // a TBaseSlider, and child 3 the edit window.
  EXPECT_EQ(dynamic_cast<TBaseSlider*>(window.mChildren[2])->mListener, &window);
  EXPECT_EQ(dynamic_cast<TMyEditWindow*>(window.mChildren[3])->mListener, &window);
  // "create" false: loaded and found, but no widget.
  ASSERT_NE(window.mUIInfoHolder->FindBox("hidden"), nullptr);
  EXPECT_EQ(window.FindChildByName("hidden"), nullptr);
  // The description's centre and size: 683 - 200, 384 - 150.
  EXPECT_EQ(window.mX, 483);
  EXPECT_EQ(window.mY, 234);
  EXPECT_EQ(window.mWidth, 400);
  EXPECT_EQ(window.mHeight, 300);
  EXPECT_EQ(window.GetType(), kWindowClassic);
  EXPECT_TRUE(window.mDeleteOnClose);
  EXPECT_EQ(window.mResultCode, -1);
  // The label is anchored by its alignment: centred on x 200.
  EXPECT_EQ(window.mChildren[1]->mX, 150);
}

TEST_F(ClassicWindow, SizeFallsBackToTheBackgroundThenTheDesign) {
  WriteSolidImage("textures/back.png", 200, 100, TestRgba{255, 0, 0, 255});
  struct Case {
    const char* xml;
    int x, y, w, h;
  };
  // Case 1 takes the 200 x 100 background's size, centred at 683 - 100 and 384 - 50. In case 2, w
  // 300 replaces only the width: 683 - 150 = 533. Case 3 has neither and gets the design size.
  // Case 4's non-positive sizes also fall back, yet 10 and 20 still act as the centre. Case 5's
  // rect reads centre x, centre y, w, h: 100 - 25 = 75, 100 - 30 = 70.
  const Case cases[] = {
      {"<ui><object name='window' type='window' x='683' y='384' image='textures/back'/></ui>", 583, 334, 200,
       100},
      {"<ui><object name='window' type='window' x='683' y='384' w='300' image='textures/back'/></ui>", 533,
       334, 300, 100},
      {"<ui><object name='window' type='window' x='683' y='384'/></ui>", 0, 0, 1366, 768},
      {"<ui><object name='window' type='window' x='10' y='20' w='-5' h='0'/></ui>", 10 - 683, 20 - 384, 1366,
       768},
      // A fly window's description serves a classic window as well.
      {"<ui><object name='window' type='flywindow' rect='100.100.50.60'/></ui>", 75, 70, 50, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    WriteText("assets/ui/w.xml", c.xml);
    // Every pass rewrites the same file, so each window reads only its own case's XML.
    TClassicWindow window("ui/w.xml", true);
    EXPECT_EQ(window.mX, c.x);
    EXPECT_EQ(window.mY, c.y);
    EXPECT_EQ(window.mWidth, c.w);
    EXPECT_EQ(window.mHeight, c.h);
  }
}

TEST_F(ClassicWindow, MissingFileGivesAnEmptyWindowOfTheDesignSize) {
  TClassicWindow window("ui/nothing.xml", true);
  EXPECT_TRUE(window.mChildren.empty());
  EXPECT_EQ(window.mWindowDescription, nullptr);
  EXPECT_EQ(window.mX, 0);
  EXPECT_EQ(window.mY, 0);
  EXPECT_EQ(window.mWidth, 1366);
  EXPECT_EQ(window.mHeight, 768);
  EXPECT_NE(LogText().find("ui/nothing.xml"), std::string::npos);
  // Show, Update and Draw must cope with no description; without a fade time, one update already
  // leaves the alpha at 1.
  window.Show();
  window.Update(0.1f);
  window.Draw();
  EXPECT_FLOAT_EQ(window.mAlpha, 1.0f);
}

TEST_F(ClassicWindow, WindowBoxOfAnotherKindCountsAsNone) {
  WriteText("assets/ui/w.xml",
            "<ui><object name='window' type='text' rect='683.384.400.300' text='x'/>"
            "<object name='ok' type='button' rect='1.2.3.4'/></ui>");
  TClassicWindow window("ui/w.xml", true);
  EXPECT_EQ(window.mWindowDescription, nullptr);
  EXPECT_EQ(window.mWidth, 1366);
  EXPECT_EQ(window.mX, 0);
  // Only "ok" is built: the mistyped window box does not become a child either.
  ASSERT_EQ(window.mChildren.size(), 1u);  // the other widgets are still built
  EXPECT_NE(LogText().find("wrong kind of description window"), std::string::npos);
}

TEST_F(ClassicWindow, FadesInOverItsFadeTimeAndSelectsTheDefaultCursor) {
  UseFixture("classic.xml");
  TClassicWindow window("ui/classic.xml", true);
  EXPECT_FLOAT_EQ(window.mAlpha, 1.0f);  // at rest before it is shown
  window.Show();
  EXPECT_FLOAT_EQ(window.mAlpha, 0.0f);
  ASSERT_FALSE(mCursors.empty());
  EXPECT_EQ(mCursors.back(), "default");
  // Reaching 0.4 after 0.2 s means this description fades over 0.5 s; 0.3 s more passes 1 and
  // clamps there.
  Run(&window, 0.2f);
  EXPECT_NEAR(window.mAlpha, 0.4f, 1e-4);
  Run(&window, 0.3f);
  EXPECT_FLOAT_EQ(window.mAlpha, 1.0f);

  // Hiding fades out from the current alpha over that share of the fade time.
  window.Hide();
  EXPECT_FLOAT_EQ(window.mAlpha, 1.0f);
  // Hiding from alpha 1 runs the whole 0.5 s, so after 0.3 s the alpha is 1 - 0.6 = 0.4.
  Run(&window, 0.3f);
  EXPECT_NEAR(window.mAlpha, 0.4f, 1e-4);

  WriteText("assets/ui/quick.xml", "<ui><object name='window' type='window'/></ui>");
  TClassicWindow quick("ui/quick.xml", true);
  quick.Show();
  EXPECT_FLOAT_EQ(quick.mAlpha, 1.0f);  // no fade time: at once
  quick.Hide();
  EXPECT_FLOAT_EQ(quick.mAlpha, 0.0f);
}

TEST_F(ClassicWindow, CloseMarksFinishedAndTheManagerRemovesAtItsNextUpdate) {
  UseFixture("classic.xml");
  TMyWindowManager* manager = TMyWindowManager::Instance();
  auto* window = new TClassicWindow("ui/classic.xml", true);
  manager->ShowWindow(window, false, 0);
  // Close only records the result and flags the window; the manager removes it later.
  window->Close(3);
  EXPECT_EQ(window->mResultCode, 3);
  EXPECT_TRUE(window->mFinished);
  ASSERT_EQ(manager->GetMainStack().size(), 1u);  // still listed and drawn until the update
  manager->Draw();
  // The guard is taken before the update that deletes the window, so IsAlive can report the
  // deletion afterwards.
  TWindowGuard guard(window);
  manager->Update(0.1f);
  EXPECT_TRUE(manager->GetMainStack().empty());
  EXPECT_FALSE(guard.IsAlive());  // deleted: the delete-on-close flag starts set
}

TEST_F(ClassicWindow, SetButtonsListenerReachesDirectButtonsOnly) {
  UseFixture("classic.xml");
  TClassicWindow window("ui/classic.xml", true);
  auto* inner = new TMyWindow();
  window.AddChild(inner);
  // nested has inner as its parent, so it is a grandchild of the window and out of
  // SetButtonsListener's reach.
  auto* nested = new TMyButton(inner);
  struct Other : TMyButtonListener {
  } other;
  window.SetButtonsListener(&other);
  EXPECT_EQ(dynamic_cast<TMyButton*>(window.FindChildByName("ok"))->mListener, &other);
  EXPECT_EQ(dynamic_cast<TMyButton*>(window.FindChildByName("video"))->mListener, &other);
  EXPECT_EQ(nested->mListener, nullptr);
}

TEST_F(ClassicWindow, ScreenSizedWindowTakesItsDescriptionFromTheInterface) {
  WriteText("assets/ui/interface.xml",
            "<ui><object name='gamewindow' type='window' rect='683.384.1366.768'/>"
            "<object name='notawindow' type='imagetext'/></ui>");
  LoadInterfaceUIInfo();
  // No file is loaded here: the box comes from the already loaded InterfaceUIInfo, mUIInfoHolder
  // stays null, and delete-on-close starts cleared.
  TClassicWindow screen(TScreenSizedWindow{"gamewindow"});
  EXPECT_EQ(screen.mWindowDescription, InterfaceUIInfo.FindBox("gamewindow"));
  EXPECT_EQ(screen.mUIInfoHolder, nullptr);
  EXPECT_EQ(screen.mId, 4);
  EXPECT_FALSE(screen.mDeleteOnClose);
  EXPECT_EQ(screen.mX, 0);
  EXPECT_EQ(screen.mWidth, 1366);

  // A box of another type and an unknown name both leave no description, and the size falls back
  // to the design's.
  TClassicWindow wrong(TScreenSizedWindow{"notawindow"});
  EXPECT_EQ(wrong.mWindowDescription, nullptr);
  TClassicWindow missing(TScreenSizedWindow{"nowhere"});
  EXPECT_EQ(missing.mWindowDescription, nullptr);
  EXPECT_EQ(missing.mWidth, 1366);
}

TEST_F(ClassicWindow, DrawsItsBackgroundAtTheScreenOriginWithTheFade) {
  WriteSolidImage("textures/back.png", 20, 20, TestRgba{255, 0, 0, 255});
  WriteText("assets/ui/w.xml",
            "<ui><object name='window' type='window' rect='683.384.20.20' image='textures/back' "
            "alphatime='1'/></ui>");
  {
    TClassicWindow window("ui/w.xml", true);
    mTarget->Clear(0, 0, 0, 255);
    // Before Show the alpha rests at 1, so full red shows at the screen origin even though mX is
    // 683 - 10 = 673.
    window.Draw();
    EXPECT_EQ(Pixel(5, 5), (TestRgba{255, 0, 0, 255}));  // not at the window's place
    EXPECT_EQ(Pixel(30, 30), (TestRgba{0, 0, 0, 255}));

    window.Show();
    // Half of alphatime 1 gives an alpha near 0.5, so red over black reads about 128.
    window.Update(0.5f);
    mTarget->Clear(0, 0, 0, 255);
    window.Draw();
    EXPECT_NEAR(Pixel(5, 5).r, 128, 2);

    // SetCenter(40, 40) gives 40 - 10 = 30, and the background now covers 30 to 49. The next 0.5 s
    // completes the fade, so the red is full.
    window.SetCenter(40, 40);  // centres the background too
    EXPECT_EQ(window.mX, 30);
    mTarget->Clear(0, 0, 0, 255);
    window.Update(0.5f);
    window.Draw();
    EXPECT_EQ(Pixel(5, 5), (TestRgba{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(40, 40), (TestRgba{255, 0, 0, 255}));
  }
}

}  // namespace

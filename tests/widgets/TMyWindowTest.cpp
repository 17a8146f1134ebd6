/*
 * Exercises TMyWindow geometry, hit testing, tree ownership, event forwarding, drawing, and its
 * sound and cursor services through gtest cases. Most cases build small trees of TestWindow
 * objects that write each callback into a shared Journal. They then compare the joined journal
 * against the expected call order. A window tree owns its children, so tests delete only the root
 * or let a stack root go out of scope. The drawing fixture renders into an SDL software renderer
 * on a memory surface and reads the pixels back, and the hook fixture installs its sound and
 * cursor hooks in SetUp and removes them in TearDown.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "WindowTestKit.h"
#include "widgets/TMyButton.h"
#include "widgets/WidgetServices.h"

namespace {

// The alignment pair picks which edge the given x and y name; expectX and expectY are the
// resulting top-left corner, while width and height pass through unchanged.
struct AlignCase {
  int hAlign, vAlign, x, y, w, h;
  int expectX, expectY;
};

TEST(TMyWindowTest, SetRectPlacesTheAnchor) {
  // Traced: centre with x 100 and w 40 gives 100 - 40/2 = 80, bottom with y 50 and h 20 gives 50 -
  // 20 = 30, right gives 100 - 40 = 60, and the last row gives -10 - 5/2 = -12 because integer
  // division truncates 5/2 to 2.
  const AlignCase cases[] = {
      {0, 1, 100, 50, 40, 20, 80, 30},     // centre / bottom
      {0, 1, 100, 50, 41, 20, 80, 30},     // 41 / 2 = 20
      {1, 0, 100, 50, 40, 21, 60, 40},     // right / centre
      {-1, -1, 100, 50, 40, 20, 100, 50},  // left / top
      {5, 7, 100, 50, 40, 20, 100, 50},    // any other value is left / top
      {0, 0, -10, -10, 5, 5, -12, -12},    // rounds toward zero
  };
  // A fresh window for each row keeps the alignment of one case from leaking into the next.
  for (const AlignCase& c : cases) {
    TMyWindow w;
    w.mHAlign = c.hAlign;
    w.mVAlign = c.vAlign;
    w.SetRect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(w.GetX(), c.expectX) << c.hAlign << "," << c.vAlign << " w " << c.w;
    EXPECT_EQ(w.GetY(), c.expectY) << c.hAlign << "," << c.vAlign << " h " << c.h;
    EXPECT_EQ(w.GetWidth(), c.w);
    EXPECT_EQ(w.GetHeight(), c.h);
  }
  TMyWindow w;
  w.mHAlign = 0;
  w.mVAlign = 0;
  w.SetRect(100, 100, 40, 20);
  // SetPosition applies the centre anchor again: 200 - 40/2 = 180 and 200 - 20/2 = 190.
  w.SetPosition(200, 200);  // anchored again
  EXPECT_EQ(w.GetX(), 180);
  EXPECT_EQ(w.GetY(), 190);
  w.MoveBy(5, -5);  // not anchored
  EXPECT_EQ(w.GetX(), 185);
  EXPECT_EQ(w.GetY(), 185);
  // The array is x, y, w, h and is anchored like SetRect: 10 - 20/2 = 0 and 10 - 10/2 = 5, so the
  // centre lands back on (10, 10).
  const int rect[4] = {10, 10, 20, 10};
  w.SetRectFrom(rect);
  EXPECT_EQ(w.GetX(), 0);
  EXPECT_EQ(w.GetY(), 5);
  EXPECT_EQ(w.GetCenterX(), 10);
  EXPECT_EQ(w.GetCenterY(), 10);
}

TEST(TMyWindowTest, ParentAlphaAndShowDelay) {
  // AddChild hands ownership to the parent, so deleting root at the end frees mid and leaf as
  // well.
  TMyWindow* root = new TMyWindow;
  TMyWindow* mid = new TMyWindow;
  TMyWindow* leaf = new TMyWindow;
  root->AddChild(mid);
  mid->AddChild(leaf);
  // The parent alpha is the product of the ancestors' alphas: 0.5 x 0.5 = 0.25 for the leaf, and 1
  // for a window with no parent.
  root->SetAlpha(0.5f);
  mid->SetAlpha(0.5f);
  leaf->SetAlpha(0.1f);
  EXPECT_FLOAT_EQ(leaf->GetParentAlpha(), 0.25f);  // the leaf's own alpha is not included
  EXPECT_FLOAT_EQ(root->GetParentAlpha(), 1.0f);

  // UpdateDelay subtracts the elapsed time, clamps the delay at zero and returns true once nothing
  // remains: 0.1 - 0.25 becomes 0, while 0.5 - 0.25 leaves 0.25 and returns false.
  leaf->mShowDelay = 0.1f;
  EXPECT_TRUE(leaf->UpdateDelay(0.25f));
  EXPECT_EQ(leaf->mShowDelay, 0.0f);
  EXPECT_TRUE(leaf->UpdateDelay(0.25f));
  leaf->mShowDelay = 0.5f;
  EXPECT_FALSE(leaf->UpdateDelay(0.25f));
  EXPECT_FLOAT_EQ(leaf->mShowDelay, 0.25f);
  delete root;
}

// A screen at (100, 100) 300 x 200 with children as each case sets them up.
class HitTestTest : public ::testing::Test {
 protected:
  // In screen coordinates a spans 110..210, b spans 150..250 and inner spans 115..135, so (170,
  // 170) lies in both a and b.
  void SetUp() override {
    screen = new TestWindow(&journal, "screen", 100, 100, 300, 200);
    a = new TestWindow(&journal, "a", 10, 10, 100, 100);
    b = new TestWindow(&journal, "b", 50, 50, 100, 100);  // overlaps a, later in the list
    inner = new TestWindow(&journal, "inner", 5, 5, 20, 20);
    screen->AddChild(a);
    screen->AddChild(b);
    a->AddChild(inner);
  }
  void TearDown() override { delete screen; }

  // Checks on every query that the hit flag agrees with the returned pointer, then reports the
  // found window's name or "none".
  std::string Find(int x, int y, int* outX = nullptr, int* outY = nullptr) {
    bool hit = false;
    TMyWindow* w = screen->FindWindowAt(x, y, &hit, outX, outY);
    EXPECT_EQ(hit, w != nullptr);
    return w ? w->mName : "none";
  }

  Journal journal;
  TestWindow* screen;
  TestWindow* a;
  TestWindow* b;
  TestWindow* inner;
};

TEST_F(HitTestTest, DeepestAndLastSiblingWins) {
  int ox = 0, oy = 0;
  // 116 - 100 - 10 - 5 = 1 and 117 - 115 = 2 give the point inside inner.
  EXPECT_EQ(Find(116, 117, &ox, &oy), "inner");
  EXPECT_EQ(Pt(ox, oy), Pt(1, 2));  // the point in the found window's coordinates
  // b comes later in the screen's list than a, so it wins the overlap at (170, 170).
  EXPECT_EQ(Find(170, 170, &ox, &oy), "b");
  EXPECT_EQ(Pt(ox, oy), Pt(20, 20));
  EXPECT_EQ(Find(120, 150), "a");
  EXPECT_EQ(Find(390, 290, &ox, &oy), "screen");
  EXPECT_EQ(Pt(ox, oy), Pt(290, 190));
  // Bounds are half-open: 100 + 300 = 400 is already outside, as is 99 on the left.
  EXPECT_EQ(Find(400, 150), "none");  // right edge is outside
  EXPECT_EQ(Find(99, 150), "none");
}

TEST_F(HitTestTest, ChildOutsideItsParentIsStillFound) {
  // b now spans 380..480 by 280..380 in screen coordinates, so the point (470, 370) lies outside
  // the screen yet still finds b; children are tested without clipping to their parent.
  b->SetPosition(280, 180);  // sticks out of the screen to (430, 380)
  EXPECT_EQ(Find(100 + 280 + 90, 100 + 180 + 90), "b");
}

TEST_F(HitTestTest, HiddenTransparentAndDeafWindowsArePassedOver) {
  struct Case {
    const char* what;
    std::function<void(TMyWindow*)> apply;
    bool found;
  };
  // An alpha of zero or below hides a from hits, while a tiny positive alpha and a disabled window
  // are still hit.
  const Case cases[] = {
      {"hidden", [](TMyWindow* w) { w->mShown = false; }, false},
      {"alpha 0", [](TMyWindow* w) { w->mAlpha = 0.0f; }, false},
      {"negative alpha", [](TMyWindow* w) { w->mAlpha = -0.5f; }, false},
      {"no mouse reactions", [](TMyWindow* w) { w->mMouseReactions = false; }, false},
      {"alpha 0.001", [](TMyWindow* w) { w->mAlpha = 0.001f; }, true},
      {"disabled", [](TMyWindow* w) { w->mDisabled = true; }, true},
  };
  // Each case changes the same window a, so all four fields are restored before the next change is
  // applied.
  for (const Case& c : cases) {
    a->mShown = true;
    a->mAlpha = 1.0f;
    a->mMouseReactions = true;
    a->mDisabled = false;
    c.apply(a);
    // Neither a nor anything inside it; the point falls through to the screen.
    EXPECT_EQ(Find(116, 117), c.found ? "inner" : "screen") << c.what;
    EXPECT_EQ(Find(120, 150), c.found ? "a" : "screen") << c.what;
  }
}

TEST_F(HitTestTest, ListenerVetoPassesThroughWindowAndChildrenWithOwnCoordinates) {
  RecordingWindowListener listener(&journal);
  // With the veto set, a is skipped and the point goes to the screen; the journal holds one
  // listener question, with the point in a's coordinates: 120 - 110 = 10 and 150 - 110 = 40.
  listener.mAllowHit = false;
  a->SetWindowListener(&listener);
  EXPECT_EQ(Find(120, 150), "screen");
  EXPECT_EQ(journal.Joined(), "L.allow:a(10,40)");  // a's own coordinates
  listener.mAllowHit = true;
  // The veto is asked of the window itself; its children answer for themselves.
  EXPECT_EQ(Find(116, 117), "inner");
  EXPECT_EQ(Find(120, 150), "a");
}

TEST_F(HitTestTest, HiddenWindowIsNotHitEvenWhenItsListenerAllows) {
  RecordingWindowListener listener(&journal);
  // This listener keeps its default answer, which allows the hit, as the final query shows; it
  // cannot bring back a hidden or fully transparent window.
  screen->SetWindowListener(&listener);
  screen->mShown = false;
  EXPECT_EQ(Find(390, 290), "none");
  screen->mShown = true;
  screen->mAlpha = 0.0f;
  EXPECT_EQ(Find(390, 290), "none");
  screen->mAlpha = 1.0f;
  EXPECT_EQ(Find(390, 290), "screen");
}

TEST(TMyWindowTest, TreeQueries) {
  Journal journal;
  TestWindow* root = new TestWindow(&journal, "root", 10, 20, 500, 500);
  TestWindow* c1 = new TestWindow(&journal, "c1", 1, 2, 50, 50);
  TestWindow* c2 = new TestWindow(&journal, "c2", 3, 4, 50, 50);
  TestWindow* g = new TestWindow(&journal, "g", 5, 6, 10, 10);
  root->AddChild(c1);
  root->AddChild(c2);
  // AddChild ignores a window that is already a child, so the list stays at two entries.
  root->AddChild(c1);  // not twice
  c2->AddChild(g);
  c2->mId = 7;
  g->mId = 8;
  ASSERT_EQ(root->mChildren.size(), 2u);
  EXPECT_EQ(root->FindChildById(7), c2);
  // The ID and name lookups search only the direct children, and the name match is case-sensitive.
  EXPECT_EQ(root->FindChildById(8), nullptr);  // grandchildren are not searched
  EXPECT_EQ(root->FindChildByName("c1"), c1);
  EXPECT_EQ(root->FindChildByName("C1"), nullptr);
  // The typed lookup: the child when it has the type asked for, else null.
  EXPECT_EQ(root->FindChildAs<TestWindow>("c1"), c1);
  EXPECT_EQ(root->FindChildAs<TMyButton>("c1"), nullptr);
  EXPECT_EQ(root->FindChildAs<TestWindow>("g"), nullptr);  // a grandchild
  EXPECT_TRUE(root->IsAncestorOf(g));
  EXPECT_FALSE(c1->IsAncestorOf(g));
  EXPECT_FALSE(g->IsAncestorOf(root));
  int ax = 0, ay = 0;
  // The absolute position sums every ancestor's offset: 10 + 3 + 5 = 18 and 20 + 4 + 6 = 30.
  g->GetAbsolutePosition(&ax, &ay);
  EXPECT_EQ(Pt(ax, ay), Pt(18, 30));

  // Disabling descendants covers the whole subtree but leaves the window it is called on enabled.
  root->SetDescendantsDisabled(true);
  EXPECT_FALSE(root->mDisabled);
  EXPECT_TRUE(c1->mDisabled && c2->mDisabled && g->mDisabled);

  c1->mHovered = true;
  // Hiding a child through ShowChild also drops its hover, and an unknown name is ignored.
  root->ShowChild("c1", false);
  EXPECT_FALSE(c1->mShown);
  EXPECT_FALSE(c1->mHovered);
  root->ShowChild("nobody", false);
  root->ShowChild("c1", true);
  EXPECT_TRUE(c1->mShown);

  // BringToFront moves c1 to the end of root's list, so the order becomes c2, c1; the key and text
  // traces below depend on that order.
  c1->BringToFront();
  EXPECT_EQ(root->mChildren.back(), c1);

  // Keys stop at the first child that takes them; text reaches every child.
  c2->mAnswerKeys = true;
  TKeyEvent key{65, 0};
  journal.Clear();
  // root logs first, then c2 answers and stops the search, so c1 never sees the key.
  EXPECT_TRUE(root->OnKeyDown(&key));
  EXPECT_EQ(journal.Joined(), "root.key65 c2.key65");
  journal.Clear();
  // Text goes depth-first through the whole tree in list order: c2, then its child g, then c1.
  root->OnTextInput(66);
  EXPECT_EQ(journal.Joined(), "root.text66 c2.text66 g.text66 c1.text66");

  // Without deleting: children keep living, parents are cleared, the lists are empty.
  root->RemoveAllChildren(false, true);
  EXPECT_TRUE(root->mChildren.empty());
  EXPECT_TRUE(c2->mChildren.empty());
  EXPECT_EQ(g->mParent, nullptr);
  EXPECT_EQ(c1->mParent, nullptr);
  // The tree is rebuilt so the destructor trace below starts from a known shape.
  root->AddChild(c1);
  root->AddChild(c2);
  c2->AddChild(g);
  journal.Clear();
  delete root;  // deletes the whole tree, children in list order
  EXPECT_EQ(journal.Joined(), "root.dtor c1.dtor c2.dtor g.dtor");
}

TEST(TMyWindowTest, RemoveAllChildrenDeletes) {
  Journal journal;
  // root has no journal, so only the deleted windows are traced, and the deeper window g is
  // destroyed before its parent c.
  TestWindow root(nullptr, "root");
  TestWindow* c = new TestWindow(&journal, "c");
  c->AddChild(new TestWindow(&journal, "g"));
  root.AddChild(c);
  root.RemoveAllChildren(true, true);
  EXPECT_EQ(journal.Joined(), "g.dtor c.dtor");
  EXPECT_TRUE(root.mChildren.empty());
}

TEST(TMyWindowTest, PropagationForwardsTheSameRecordToTheParent) {
  Journal journal;
  RecordingWindowListener listener(&journal);
  TestWindow parent(&journal, "parent", 0, 0, 100, 100);
  TestWindow* child = new TestWindow(&journal, "child", 10, 10, 10, 10);
  parent.AddChild(child);
  child->SetWindowListener(&listener);
  // The same event record, with its (3, 4) unchanged, reaches the window, then its listener, then
  // the parent when forwarding is on.
  TMouseEvent e;
  e.x = 3;
  e.y = 4;
  child->OnMouseDown(&e);
  child->OnMouseUp(&e);
  child->OnMouseMove(&e);
  EXPECT_EQ(journal.Joined(),
            "child.down(3,4) L.down:child(3,4) child.up(3,4) L.up:child(3,4) "
            "child.move(3,4) L.move:child(3,4)");
  journal.Clear();
  // With the press and release flags set, the parent also receives down and up after the listener,
  // but moves stay with the child.
  child->mPropagation = kPropagatePress | kPropagateRelease;
  child->OnMouseDown(&e);
  child->OnMouseUp(&e);
  child->OnMouseMove(&e);
  EXPECT_EQ(journal.Joined(),
            "child.down(3,4) L.down:child(3,4) parent.down(3,4) child.up(3,4) "
            "L.up:child(3,4) parent.up(3,4) child.move(3,4) L.move:child(3,4)");
}

TEST(TMyWindowTest, WindowDeletedByItsListenerIsNotTouchedAgain) {
  Journal journal;
  RecordingWindowListener listener(&journal);
  TestWindow parent(&journal, "parent", 0, 0, 100, 100);
  TMyWindow* child = new TMyWindow;
  child->mName = "child";
  child->mPressSound = "click";
  // With press propagation set, a parent.down entry would show if the child kept working after its
  // listener returned.
  child->mPropagation = kPropagatePress;
  parent.AddChild(child);
  child->SetWindowListener(&listener);
  // The listener removes the child from the parent's list before deleting it, so the parent's
  // destructor does not delete it a second time.
  listener.mOnDown = [&](TMyWindow* w) {
    parent.mChildren.clear();
    delete w;
  };
  TMouseEvent e;
  child->OnMouseDown(&e);                            // the sanitizer build catches any use after the delete
  EXPECT_EQ(journal.Joined(), "L.down:child(0,0)");  // no parent.down, no crash
}

TEST(TMyWindowTest, HideClearsHoverAndTellsTheSubtree) {
  Journal journal;
  TestWindow root(&journal, "root");
  TestWindow* c = new TestWindow(&journal, "c");
  root.AddChild(c);
  root.mHovered = true;
  // Hide and Show each notify the window first and then its subtree, and Hide also clears the
  // hover flag.
  root.Hide();
  EXPECT_FALSE(root.mShown);
  EXPECT_FALSE(root.mHovered);
  root.Show();
  EXPECT_TRUE(root.mShown);
  EXPECT_EQ(journal.Joined(), "root.hide c.hide root.show c.show");
}

TEST(TMyWindowTest, ClearChildHoverLeavesOnlyMissedChildren) {
  Journal journal;
  TestWindow root(&journal, "root", 100, 100, 200, 200);
  TestWindow* near = new TestWindow(&journal, "near", 0, 0, 10, 10);
  TestWindow* far = new TestWindow(&journal, "far", 50, 50, 10, 10);
  root.AddChild(near);
  root.AddChild(far);
  near->mHovered = far->mHovered = true;
  // With root at (100, 100), near spans 100..110 and keeps its hover at (105, 105); far spans
  // 150..160, so it loses its hover and is the only one to get a leave call.
  root.ClearChildHover(105, 105);
  EXPECT_TRUE(near->mHovered);
  EXPECT_FALSE(far->mHovered);
  EXPECT_EQ(journal.Joined(), "far.leave");
}

TEST(TMyWindowTest, CopyOfAChildlessWindowLivesOnItsOwn) {
  Journal journal;
  TestWindow parent(&journal, "parent");
  TMyWindow* label = new TMyWindow;
  label->mName = "label";
  parent.AddChild(label);
  // The three copies share label's name and parent pointer but are not in the parent's list;
  // pop_back and clear destroy only copies, and the guard confirms that the original survives.
  std::vector<TMyWindow> copies(3, *label);
  copies.pop_back();
  EXPECT_EQ(copies[0].mParent, &parent);
  EXPECT_EQ(copies[0].mName, "label");
  TWindowGuard guard(label);
  copies.clear();
  EXPECT_TRUE(guard.IsAlive());
}

// Draws into a software renderer on a surface and reads pixels back.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 64 x 64 32-bit surface cleared to opaque black, so any coloured pixel comes from a window.
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  uint32_t Pixel(int x, int y) {
    SDL_RenderPresent(renderer);
    // Presenting first puts the renderer's drawing on the surface; pitch is in bytes, so dividing
    // by 4 gives pixels per row for this format, and the mask drops the alpha byte.
    return static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
  }
  // The new window draws with the fixture's renderer in a solid colour; the caller puts it in a
  // tree or a unique_ptr for cleanup.
  TestWindow* Make(const std::string& name, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    TestWindow* win = new TestWindow(&journal, name, x, y, w, h);
    win->mRenderer = renderer;
    win->mColor = SDL_Color{r, g, b, 255};
    return win;
  }

  Journal journal;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(DrawTest, ChildrenDrawInListOrderWithAOneLevelOrigin) {
  std::unique_ptr<TestWindow> top(Make("top", 10, 10, 40, 40, 255, 0, 0));
  TestWindow* first = Make("first", 0, 0, 20, 20, 0, 255, 0);
  TestWindow* second = Make("second", 10, 10, 20, 20, 0, 0, 255);
  TestWindow* grand = Make("grand", 2, 2, 4, 4, 255, 255, 0);
  TestWindow* own = Make("own", 0, 0, 40, 40, 255, 255, 255);
  // own is not drawn by its parent: it leaves no journal entry, and its white would otherwise
  // cover (45, 45).
  own->mDrawnByParent = false;
  top->AddChild(first);
  top->AddChild(second);
  top->AddChild(own);
  first->AddChild(grand);
  top->Draw();
  // Traced: first draws at 10 + 0 and second at 10 + 10, while grand adds only first's (0, 0) to
  // its own (2, 2), without top's offset.
  EXPECT_EQ(journal.Joined(), "top.draw(10,10) first.draw(10,10) grand.draw(2,2) second.draw(20,20)");
  EXPECT_EQ(Pixel(8, 8), 0x000000u);    // outside
  EXPECT_EQ(Pixel(45, 45), 0xFF0000u);  // the top window only
  EXPECT_EQ(Pixel(12, 12), 0x00FF00u);  // first
  EXPECT_EQ(Pixel(25, 25), 0x0000FFu);  // second drawn over first
  EXPECT_EQ(Pixel(3, 3), 0xFFFF00u);    // the grandchild adds its parent's position only
  EXPECT_EQ(first->mDrawOriginX, 0);    // origins are reset after the draw
  journal.Clear();
  // A hidden child is skipped together with its subtree, so grand drops out of the trace too.
  first->mShown = false;
  top->Draw();
  EXPECT_EQ(journal.Joined(), "top.draw(10,10) second.draw(20,20)");
}

}  // namespace

namespace {

// Sounds and cursors recorded through the widget services' test hooks.
class WindowServicesHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hooks capture this and append to calls; TearDown removes them so that no later test
    // writes into a destroyed fixture.
    SetWidgetSoundHook([this](const std::string& name) { calls += "sound:" + name + " "; });
    SetWidgetCursorHook([this](const std::string& name) { calls += "cursor:" + name + " "; });
  }
  void TearDown() override {
    SetWidgetSoundHook(nullptr);
    SetWidgetCursorHook(nullptr);
  }
  std::string calls;
};

TEST_F(WindowServicesHooks, MouseSoundsAndTheDisabledMute) {
  TMyWindow w;
  w.mEnterSound = "in";
  w.mLeaveSound = "out";
  w.mPressSound = "press";
  TMouseEvent e;
  w.OnMouseEnter();
  w.OnMouseDown(&e);
  w.OnMouseLeave();
  w.mDisabled = true;
  w.OnMouseEnter();   // muted
  w.OnMouseDown(&e);  // a press sounds even on a disabled window
  w.OnMouseLeave();   // muted
  // The first three calls sound normally, and while the window is disabled only the press sounds.
  EXPECT_EQ(calls, "sound:in sound:press sound:out sound:press ");
  w.mEnterSound.clear();
  w.mDisabled = false;
  calls.clear();
  w.OnMouseEnter();  // an empty name plays nothing
  EXPECT_EQ(calls, "");
}

TEST_F(WindowServicesHooks, FingerCursorFollowsTheHoverAndADeletedHoveredWindow) {
  // The manager comes from its singleton accessor, and showing screen through it lets its mouse
  // moves drive hover and cursor changes.
  TMyWindowManager* manager = TMyWindowManager::Instance();
  TMyWindow* screen = new TMyWindow;
  screen->SetRect(0, 0, 100, 100);
  TMyWindow* link = new TMyWindow;
  link->SetRect(10, 10, 10, 10);
  link->mFingerCursor = true;
  screen->AddChild(link);
  manager->ShowWindow(screen, false, 0);
  TMouseEvent e;
  e.x = e.screenX = 15;
  e.y = e.screenY = 15;
  // At (15, 15) the pointer is inside link (10..20), which asks for the finger cursor, so the hook
  // receives "hand".
  manager->OnMouseMove(&e);
  e.x = e.screenX = 50;
  manager->OnMouseMove(&e);  // the screen asks for no finger: nothing selected for it
  e.x = e.screenX = 15;
  manager->OnMouseMove(&e);
  // Moving from link onto the screen calls the hook with an empty name, and returning to link asks
  // for "hand" again.
  EXPECT_EQ(calls, "cursor:hand cursor: cursor:hand ");
  calls.clear();
  // The link leaves the screen's list before its delete, so the screen keeps no pointer to the
  // freed window.
  screen->mChildren.clear();
  delete link;  // deleted while hovered: the default cursor comes back
  EXPECT_EQ(calls, "cursor: ");
  delete manager;
}

}  // namespace

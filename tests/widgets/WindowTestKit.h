// Windows and listeners that write what happens to them into one shared journal, so a test can
// read the order of calls across windows, listeners and the manager.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TestFolders.h"
#include "widgets/Listeners.h"
#include "widgets/TMyWindow.h"
#include "widgets/TFader.h"
#include "widgets/TMyWindowManager.h"

// One flat list of entries shared by windows, listeners and the fader, so the order of calls
// across all of them can be compared as a single string.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
  // Puts one space between entries; for example {"a.show", "b.show"} gives "a.show b.show", and an
  // empty journal gives an empty string.
  std::string Joined() const {
    std::string all;
    for (const std::string& l : lines) all += (all.empty() ? "" : " ") + l;
    return all;
  }
  void Clear() { lines.clear(); }
};

// Formats a point for appending straight after a handler name, so a press at 3,4 on window w is
// journalled as "w.down(3,4)".
inline std::string Pt(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// A window that records its handlers (with the point it was given) and can run a hook inside
// any of them. It draws itself as a filled rectangle when given a renderer and a colour.
class TestWindow : public TMyWindow {
 public:
  // A null journal is allowed; Note and the destructor then record nothing. Width and height
  // default to 0.
  TestWindow(Journal* journal, const std::string& name, int x = 0, int y = 0, int w = 0, int h = 0)
      : mJournal(journal) {
    mName = name;
    SetRect(x, y, w, h);
  }
  // Recording "name.dtor" lets a test see exactly when the manager deletes a window relative to
  // the other calls.
  ~TestWindow() override {
    if (mJournal) mJournal->Add(mName + ".dtor");
  }

  void Note(const std::string& what) {
    if (mJournal) mJournal->Add(mName + "." + what);
  }
  void Run(const std::string& what) {
    if (mHook) mHook(what);
  }

  // The guard is taken before the base call, so if the window is deleted inside it, the hook is
  // skipped rather than run on a destroyed window; the base's finished flag is returned unchanged.
  bool Update(float seconds) override {
    Note("update");
    TWindowGuard guard(this);
    bool finished = TMyWindow::Update(seconds);
    if (guard.IsAlive()) Run("update");
    return finished;
  }
  void OnMouseDown(TMouseEvent* e) override {
    Note("down" + Pt(e->x, e->y));
    TWindowGuard guard(this);
    TMyWindow::OnMouseDown(e);
    if (guard.IsAlive()) Run("down");
  }
  void OnMouseUp(TMouseEvent* e) override {
    Note("up" + Pt(e->x, e->y));
    TWindowGuard guard(this);
    TMyWindow::OnMouseUp(e);
    if (guard.IsAlive()) Run("up");
  }
  void OnMouseMove(TMouseEvent* e) override {
    Note("move" + Pt(e->x, e->y));
    TWindowGuard guard(this);
    TMyWindow::OnMouseMove(e);
    if (guard.IsAlive()) Run("move");
  }
  // Drag, wheel and double click do not call the base handler and need no guard: they only record
  // and then run the hook.
  void OnMouseDrag(TMouseEvent* e) override {
    Note("drag" + Pt(e->x, e->y));
    Run("drag");
  }
  void OnMouseWheel(TMouseEvent* e) override {
    // The button value comes before the point, so buttons 1 at 2,3 is journalled as "wheel1(2,3)".
    Note("wheel" + std::to_string(e->buttons) + Pt(e->x, e->y));
    Run("wheel");
  }
  void OnDoubleClick(TMouseEvent* e) override {
    Note("dbl" + Pt(e->x, e->y));
    Run("dbl");
  }
  void OnMouseEnter() override {
    Note("enter");
    TWindowGuard guard(this);
    TMyWindow::OnMouseEnter();
    if (guard.IsAlive()) Run("enter");
  }
  void OnMouseLeave() override {
    Note("leave");
    TWindowGuard guard(this);
    TMyWindow::OnMouseLeave();
    if (guard.IsAlive()) Run("leave");
  }
  // Show and hide record and then call the base, without running the hook.
  void OnShow() override {
    Note("show");
    TMyWindow::OnShow();
  }
  void OnHide() override {
    Note("hide");
    TMyWindow::OnHide();
  }
  // When mAnswerKeys is set, the || short-circuits, so the key is reported as handled and the base
  // handler is never called; the key is recorded either way.
  bool OnKeyDown(TKeyEvent* e) override {
    Note("key" + std::to_string(e->keyCode));
    return mAnswerKeys || TMyWindow::OnKeyDown(e);
  }
  bool OnKeyUp(TKeyEvent* e) override {
    Note("keyup" + std::to_string(e->keyCode));
    return mAnswerKeys || TMyWindow::OnKeyUp(e);
  }
  void OnTextInput(int c) override {
    Note("text" + std::to_string(c));
    TMyWindow::OnTextInput(c);
  }
  // Records the on-screen position, mX plus the draw origin. Without a renderer it only records.
  // When it draws, it fills at alpha 255 whatever mColor.a holds.
  void DrawContent() override {
    Note("draw" + Pt(mX + mDrawOriginX, mY + mDrawOriginY));
    if (!mRenderer) return;
    SDL_SetRenderDrawColor(mRenderer, mColor.r, mColor.g, mColor.b, 255);
    SDL_Rect r{mX + mDrawOriginX, mY + mDrawOriginY, mWidth, mHeight};
    SDL_RenderFillRect(mRenderer, &r);
  }

  Journal* mJournal;
  std::function<void(const std::string&)> mHook;
  bool mAnswerKeys = false;
  SDL_Renderer* mRenderer = nullptr;
  SDL_Color mColor{0, 0, 0, 255};
};

// Records every listener call as "L.<event>:<window name>". Its optional callbacks run after the
// entry is written, so a test can act inside a press, a release or a close, for example by closing
// a window.
class RecordingWindowListener : public TMyWindowListener {
 public:
  explicit RecordingWindowListener(Journal* journal) : mJournal(journal) {}
  void OnWindowMouseEnter(TMyWindow* w) override { mJournal->Add("L.enter:" + w->mName); }
  void OnWindowMouseLeave(TMyWindow* w) override { mJournal->Add("L.leave:" + w->mName); }
  void OnWindowMouseDown(TMyWindow* w, TMouseEvent* e) override {
    mJournal->Add("L.down:" + w->mName + Pt(e->x, e->y));
    if (mOnDown) mOnDown(w);
  }
  void OnWindowMouseUp(TMyWindow* w, TMouseEvent* e) override {
    mJournal->Add("L.up:" + w->mName + Pt(e->x, e->y));
    if (mOnUp) mOnUp(w);
  }
  void OnWindowMouseMove(TMyWindow* w, TMouseEvent* e) override {
    mJournal->Add("L.move:" + w->mName + Pt(e->x, e->y));
  }
  // Every hit query is recorded with its point, and the answer is mAllowHit, which starts as true,
  // so setting it false makes the manager see hits refused.
  bool AllowWindowHit(TMyWindow* w, int x, int y) override {
    mJournal->Add("L.allow:" + w->mName + Pt(x, y));
    return mAllowHit;
  }
  void OnWindowShown(TMyWindow* w) override { mJournal->Add("L.shown:" + w->mName); }
  void OnWindowClosed(TMyWindow* w) override {
    mJournal->Add("L.closed:" + w->mName);
    if (mOnClosed) mOnClosed(w);
  }

  Journal* mJournal;
  bool mAllowHit = true;
  std::function<void(TMyWindow*)> mOnDown;
  std::function<void(TMyWindow*)> mOnUp;
  std::function<void(TMyWindow*)> mOnClosed;
};

// Each test gets a fresh manager and leaves none behind.
class WindowManagerTest : public TestFolders {
 protected:
  // Instance creates the manager if none exists; tear-down deletes whatever instance exists, so
  // the next test starts fresh.
  void SetUp() override {
    TestFolders::SetUp();
    mManager = TMyWindowManager::Instance();
  }
  void TearDown() override {
    delete TMyWindowManager::InstanceIfExists();
    TestFolders::TearDown();
  }

  // Local and screen coordinates are set to the same point, because these events go to the manager
  // directly rather than through a window's offset.
  TMouseEvent At(int x, int y, int buttons = 0) {
    TMouseEvent e;
    e.x = e.screenX = x;
    e.y = e.screenY = y;
    e.buttons = buttons;
    return e;
  }
  // Press and release default to button 1 and a move carries no buttons. All three call the
  // manager's handlers directly, skipping any input routing.
  void Down(int x, int y, int buttons = 1) {
    TMouseEvent e = At(x, y, buttons);
    mManager->OnMouseDown(&e);
  }
  void Up(int x, int y, int buttons = 1) {
    TMouseEvent e = At(x, y, buttons);
    mManager->OnMouseUp(&e);
  }
  void Move(int x, int y) {
    TMouseEvent e = At(x, y, 0);
    mManager->OnMouseMove(&e);
  }

  Journal mJournal;
  TMyWindowManager* mManager = nullptr;
};

// A fader that the test drives by hand.
class ManualFader : public TFader {
 public:
  explicit ManualFader(Journal* journal) : mJournal(journal) {}
  // The journal is used without a null check, so it must outlive the fader; the destructor entry
  // shows when the fader is deleted.
  ~ManualFader() override { mJournal->Add("fader.dtor"); }
  void Start() override {
    mJournal->Add("fader.start");
    if (mListener) mListener->OnFaderStart(this);
  }
  // Update and Draw only record; nothing advances on its own, so the test decides when the fade
  // reaches its middle and its end.
  void Update(float) override { mJournal->Add("fader.update"); }
  void Draw() override { mJournal->Add("fader.draw"); }
  // Called by hand to fire the listener's midpoint and end callbacks; with no listener set they do
  // nothing.
  void Middle() {
    if (mListener) mListener->OnFaderMiddle(this);
  }
  void Done() {
    if (mListener) mListener->OnFaderDone(this);
  }
  Journal* mJournal;
};

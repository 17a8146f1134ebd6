/*
 * Plays the splash sequence. The constructor collects every consecutive splash image found on
 * disk. Update then drives each image through fade in, show, fade out and pause until Next runs
 * past the last entry and hands the screen to the main menu. DrawContent sets mStarted, so Update
 * does nothing until the first draw, and the first Update after that calls Next to load entry 0.
 * mScale advances every frame whatever the state, which gives the slow grow while an image shows.
 */
#include "game/screens/TLogosWindow.h"

#include "app/DisplayState.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/TextUtils.h"
#include "game/screens/GameScreens.h"
#include "widgets/TMyWindowManager.h"

namespace {
const float kFadeInSeconds = 1.0f;
const float kFadeOutSeconds = 1.0f;
const float kSkipFadeSeconds = 0.5f;
const float kPauseSeconds = 0.5f;
const float kGrownScale = 1.1f;
const float kDisplaySeconds = 2.0f;

// The splash name for a number, or empty when neither form exists.
std::string FindSplash(int number) {
  // The jpg is tried first, so when both forms exist for a number the jpg is used.
  std::string jpg = StringFormat("branding/splash%d.jpg", number);
  if (FileExists(jpg)) return jpg;
  std::string png = StringFormat("branding/splash%d.png", number);
  if (FileExists(png)) return png;
  return std::string();
}
}  // namespace

bool HasSplashImage() { return !FindSplash(1).empty(); }

TLogosWindow::TLogosWindow() : TClassicWindow(std::string(), false) {
  GetLog()->Print("LogosWindow start constructor");
  SetPosition(0, 0);
  SetSize(GetDesignWidth(), GetDesignHeight());
  mScale.SetValue(1.0f);
  // Numbers are probed from 1 upward and the loop stops at the first gap, so splash1, splash2 and
  // splash4 give two entries.
  for (int n = 1;; ++n) {
    std::string name = FindSplash(n);
    if (name.empty()) break;
    mSplashes.push_back(TSplashEntry{name, kDisplaySeconds});
  }
  GetLog()->Print("LogosWindow end constructor");
}

TLogosWindow::~TLogosWindow() = default;

void TLogosWindow::Next() {
  // After the sequence is over, further calls (Update keeps calling in the pause state) do
  // nothing, so the main menu is opened once.
  if (mIndex == kSequenceOver) return;
  GetLog()->Print("logos next %d", mIndex);
  // mIndex starts at -1, so the first call moves to entry 0; with no entries it goes straight to
  // the main menu.
  ++mIndex;
  if (mIndex >= 0 && static_cast<size_t>(mIndex) < mSplashes.size()) {
    mImage.Load(mSplashes[static_cast<size_t>(mIndex)].mName);
    mImage.SetPosition(GetDesignWidth() * 0.5f, GetDesignHeight() * 0.5f, true);
    mImage.FadeAlpha(0.0f, 1.0f, kFadeInSeconds);
    mScale.SetValue(1.0f);
    mState = kFadingIn;
    return;
  }
  // Past the last entry: the sentinel marks the end, the image is released and the main menu
  // replaces this window.
  mIndex = kSequenceOver;
  mImage.Unload();
  GetLog()->Print("add mainmenu");
  if (TMyWindowManager* windows = TMyWindowManager::Instance())
    windows->ShowWindow(CreateScreen("mainmenu"), true, 1);
}

bool TLogosWindow::Update(float seconds) {
  mScale.Update(seconds);
  mImage.SetScale(mScale.GetValue());
  if (!mStarted) return false;
  if (mState == kBeforeFirst) Next();

  mImage.Update(seconds);
  if (mImage.IsFadeDone()) {
    if (mState == kFadingIn) {
      mState = kShowing;
      mTimer = 0.0f;
    } else if (mState == kFadingOut) {
      mState = kPause;
      mTimer = 0.0f;
    }
  }
  const bool inList = mIndex >= 0 && static_cast<size_t>(mIndex) < mSplashes.size();
  // When the index is out of range, the default display time is used.
  const float shown = inList ? mSplashes[static_cast<size_t>(mIndex)].mTime : kDisplaySeconds;
  if (mState == kShowing) {
    mTimer += seconds;
    // Halfway through the display time the grow to 110 % starts and runs for the full display
    // time. With 2 s it starts at 1 s and is still running when the fade-out begins at 2 s.
    if (mTimer >= shown * 0.5f && !mScale.IsRunning()) mScale.Start(1.0f, kGrownScale, shown, true);
    if (mTimer >= shown) {
      mImage.FadeAlpha(1.0f, 0.0f, kFadeOutSeconds);
      mState = kFadingOut;
    }
  } else if (mState == kPause) {
    mTimer += seconds;
    // After the last image the pause is skipped, so the main menu follows its fade-out directly.
    const bool last = inList && static_cast<size_t>(mIndex) + 1 == mSplashes.size();
    if (mTimer >= kPauseSeconds || last) Next();
  }
  return false;
}

void TLogosWindow::DrawContent() {
  mStarted = true;
  mImage.Draw(1.0f);
}

void TLogosWindow::OnMouseDown(TMouseEvent* event) {
  (void)event;
  // Clicks during fade-out or pause are ignored; the skip fade takes 0.5 s instead of 1 s.
  if (mState != kFadingIn && mState != kShowing) return;
  mImage.FadeAlpha(1.0f, 0.0f, kSkipFadeSeconds);
  mState = kFadingOut;
}

/*
 * Holds the one application object in a file-local pointer that is made on demand and deleted
 * along with its task. Each Update polls a TMyAppTask, made on the first call, that updates the
 * windows. The sound calls pass a non-empty name on to the engine services.
 */
#include "app/TGameApp.h"

#include "app/DisplayState.h"
#include "app/EngineServices.h"
#include "app/platform/TLog.h"
#include "app/TMyTask.h"
#include "app/platform/Clock.h"

namespace {
TGameApp* gGameApp = nullptr;
}  // namespace

TGameAppBase::TGameAppBase() {
  TDisplayState& d = GetDisplayState();
  d.mScaleX = 1.0f;
  d.mScaleY = 1.0f;
  d.mFocus = true;
  MeasureScreenBeforeStart();
  GetLog()->Print("mWidthBeforeStart =  %d  mHeightBeforeStart = %d", d.mWidthBeforeStart,
                  d.mHeightBeforeStart);
  // The real resolution and the largest mode both start at the design size; the size measured
  // before start is only logged here.
  d.mRealResolutionWidth = d.mLargestModeWidth = d.mDesignWidth;
  d.mRealResolutionHeight = d.mLargestModeHeight = d.mDesignHeight;
}

TGameAppBase::~TGameAppBase() { delete mTask; }

void TGameAppBase::Update(float dt) {
  (void)dt;
  if (!mTask) {
    // Mode 1 sets each next due tick 16 ms after the tick of the run itself, so a late frame moves
    // the schedule later instead of stacking up runs.
    mTask = new TMyAppTask();
    mTask->mPeriod = 16;
    mTask->mMode = 1;
    mTask->mNextDue = GetTicks() + 16;
  }
  if (mTask->IsDue()) mTask->Run();
}

TGameApp* GetGameApp() { return gGameApp; }

TGameApp* CreateGameApp() {
  if (!gGameApp) gGameApp = new TGameApp();
  return gGameApp;
}

void DeleteGameApp() {
  // Resetting the pointer makes GetGameApp answer null and lets CreateGameApp build a fresh
  // object.
  delete gGameApp;
  gGameApp = nullptr;
}

void PlaySoundByName(const char* name) {
  if (name) GetEngineServices()->PlaySound(name);
}

void PlaySoundByNameStr(const std::string& name) {
  if (!name.empty()) GetEngineServices()->PlaySound(name);
}

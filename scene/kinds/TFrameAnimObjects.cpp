/*
 * Plays frame animations and child-by-child shows from each frame's Update. TCadrObject keeps a
 * frame sheet placed on its object, restarts it on activation and saves its state with the object.
 * TDoubleHOCadrObject adds a countdown during which the sheet shows and a ticking sound is
 * restarted whenever it stops. TCadrItemsObject and TShowSequenceObject step through their
 * children on a timer, showing at most one at a time and counting passes against "count", with -1
 * running forever. Timers are not saved, so a restored active items object restarts its current
 * child once the state is taken.
 */
#include "scene/kinds/TFrameAnimObjects.h"

#include <cmath>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/TGameSpace.h"

// ---------------------------------------------------------------------------------------------
// Frame sheet object

TCadrObject::TCadrObject() { mActive = true; }

void TCadrObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  bool useFolder = XmlGetBool(element, "udf", true);
  std::string name = XmlGetString(element, "anim", "");
  int32_t frames = XmlGetInt(element, "frames", -1);
  int32_t sheetW = XmlGetInt(element, "tw", 0);
  int32_t sheetH = XmlGetInt(element, "th", 0);
  float speed = XmlGetFloat(element, "speed", 0.0f);
  mAnimSound = XmlGetString(element, "anim_sound", "");
  bool timed = XmlGetBool(element, "timed", false);
  bool stayOnLast = XmlGetBool(element, "stayonlastcadr", false);
  // With no loop key the pass count is -1, not the member's default of 1.
  mLoops = XmlGetInt(element, "loop", -1);

  mAnim.Create(timed, element);
  mAnim.SetStayOnLast(stayOnLast);
  mAnim.SetSheetSize(sheetW, sheetH);
  // udf, true by default, prefixes the room folder to the sheet name; an empty name stays empty.
  mAnim.SetFileName(name.empty() ? name : (useFolder ? folder + name : name));
  // The sheet's frames take the object's size, and the sheet is placed at its truncated position
  // and scaled by its x scale only.
  mAnim.SetFrames(frames, GetWidth(), GetHeight(), speed);
  mAnim.PlaceAt(TruncCoord(GetX()), TruncCoord(GetY()));
  mAnim.SetScale(GetScaleX());
}

void TCadrObject::LoadResources() {
  TObject::LoadResources();
  mAnim.Load(!mCheckOnlyBounds);
}

void TCadrObject::FreeResources() {
  TObject::FreeResources();
  mAnim.Unload();
}

bool TCadrObject::Update(float seconds) {
  TObject::Update(seconds);
  // The sheet is re-placed after the base update so it follows the object's current position, and
  // takes the object's angle after its own update.
  mAnim.PlaceAt(TruncCoord(GetX()), TruncCoord(GetY()));
  mAnim.Update(seconds);
  mAnim.SetAngle(mAngle);
  return false;
}

void TCadrObject::Draw(float parentAlpha) {
  if (!mVisible) return;
  TObject::Draw(parentAlpha);
  // The sheet is drawn after the object, at the object's alpha times the parent's.
  mAnim.Draw(mAlpha * parentAlpha);
}

void TCadrObject::SetPosition(float x, float y, bool moveChildren) {
  mAnim.PlaceAt(TruncCoord(x), TruncCoord(y));
  TObject::SetPosition(x, y, moveChildren);
}

void TCadrObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  mActive = true;
  // Restarts the sheet for mLoops passes and starts anim_sound, which Deactivate stops.
  mAnim.Restart(mLoops);
  if (!mAnimSound.empty()) ScenePlaySound(mAnimSound);
}

void TCadrObject::Deactivate(int32_t number, int32_t x, int32_t y) {
  TObject::Deactivate(number, x, y);
  mActive = false;
  mAnim.Stop();
  if (!mAnimSound.empty()) SceneStopSound(mAnimSound);
}

void TCadrObject::ResetPlacement() {
  // Only an active object restarts; an inactive one keeps its sheet as it is.
  if (IsActive()) Activate(0, 0, 0);
}

void TCadrObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  mAnim.SaveState(buffer);
}

bool TCadrObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // The sheet's state follows the common block, in the order SaveState writes them.
  if (!mAnim.LoadState(buffer)) {
    SceneDebugLog("object %s: frame animation state damaged", mName.c_str());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Countdown clock

void TDoubleHOCadrObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TCadrObject::LoadFromXml(element, folder);
  mTime = XmlGetFloat(element, "time", 0.0f);
}

void TDoubleHOCadrObject::Activate(int32_t number, int32_t x, int32_t y) {
  TCadrObject::Activate(number, x, y);
  // The countdown starts at "time"; a negative time gives a negative remainder that Update does
  // not count down.
  mRemaining = mTime;
}

void TDoubleHOCadrObject::Deactivate(int32_t number, int32_t x, int32_t y) {
  TCadrObject::Deactivate(number, x, y);
  mRemaining = 0.0f;  // the ticking ends by itself
}

bool TDoubleHOCadrObject::Update(float seconds) {
  // At zero the object neither animates nor ticks, and Draw hides it.
  if (mRemaining == 0.0f) return false;
  TCadrObject::Update(seconds);
  // A positive remainder counts down and clamps at 0: 0.01 left with a 0.016 step becomes 0, and
  // the next call returns early. A negative one stays as it is.
  if (mRemaining >= 0.0f) {
    mRemaining -= seconds;
    if (mRemaining < 0.0f) mRemaining = 0.0f;
  }
  // Restarted whenever it is not playing, so the tick sounds on every running update, including
  // the one that reaches 0.
  if (!SceneIsSoundPlaying("clockticking")) ScenePlaySound("clockticking");
  return false;
}

void TDoubleHOCadrObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  // Hidden while no time remains; otherwise drawn at the object's own alpha, ignoring the
  // parent's.
  if (mRemaining == 0.0f || !mVisible) return;
  TObject::Draw(1.0f);
  mAnim.Draw(mAlpha);
}

void TDoubleHOCadrObject::SaveState(TBaseBuffer& buffer) {
  TCadrObject::SaveState(buffer);
  buffer.WriteFloat(mRemaining);
}

bool TDoubleHOCadrObject::RestoreState(TBaseBuffer& buffer) {
  if (!TCadrObject::RestoreState(buffer)) return false;
  // Any time left is kept: a negative one (a countdown of negative "time") no longer counts
  // down, and the clock keeps ticking until it is stopped.
  float remaining = buffer.ReadFloat();
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("object %s: countdown state cut short", mName.c_str());
    return false;
  }
  mRemaining = remaining;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Children as frames

TCadrItemsObject::TCadrItemsObject() { mTimer.mFinishWhenEqual = true; }

void TCadrItemsObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mSpeed = XmlGetFloat(element, "speed", 0.0f);
  mCount = XmlGetInt(element, "count", 1);
  mShowOnFirstEnter = XmlGetBool(element, "dovisibleonfirstenter", true);
  // Each load begins at the first child.
  mIndex = 0;
}

void TCadrItemsObject::ShowOnlyChild(int32_t index) {
  // A negative or too-large index hides every child.
  for (size_t i = 0; i < mChildren.size(); ++i)
    mChildren[i]->SetVisible(index >= 0 && static_cast<size_t>(index) == i);
}

void TCadrItemsObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  mActive = true;
  mLoopsDone = 0;
  // The frame timer gets |speed|, and the current child, kept across activations, is shown at
  // once.
  mTimer.StartUnit(std::fabs(mSpeed));
  ShowOnlyChild(mIndex);
}

void TCadrItemsObject::Deactivate(int32_t number, int32_t x, int32_t y) {
  TObject::Deactivate(number, x, y);
  mActive = false;
}

bool TCadrItemsObject::Update(float seconds) {
  if (!mActive) return false;
  TObject::Update(seconds);
  mTimer.Update(seconds);
  if (!mTimer.IsFinished()) return false;
  // Stepped in 64 bits: a restored index may stand anywhere, the largest included, and any
  // step past the children starts the next pass.
  const int64_t next = static_cast<int64_t>(mIndex) + 1;
  mIndex = next < static_cast<int64_t>(mChildren.size()) ? static_cast<int32_t>(next) : 0;
  // Wrapping counts a pass. With 3 children and count 2 the index goes 1, 2, 0 (pass 1), 1, 2, 0
  // (pass 2) and stops; mIndex is then 0 but the last child stays shown, since ShowOnlyChild is
  // skipped. Count -1, or any count below 1, does not match and runs on. With no children each
  // tick counts a pass.
  if (next >= static_cast<int64_t>(mChildren.size())) {
    ++mLoopsDone;
    if (mLoopsDone == mCount && mCount != -1) {
      mTimer.SetValue(0.0f);
      mActive = false;
      RunAfterEventActions(0);
      return false;
    }
  }
  mTimer.StartUnit(std::fabs(mSpeed));
  ShowOnlyChild(mIndex);
  return false;
}

void TCadrItemsObject::ResetPlacement() {
  // An inactive object with dovisibleonfirstenter shows its current child without starting the
  // timer.
  if (IsActive())
    Activate(0, 0, 0);
  else if (mShowOnFirstEnter)
    ShowOnlyChild(mIndex);
}

void TCadrItemsObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  // Only the index is saved; the pass count and timer are not.
  buffer.WriteInt32(mIndex);
}

bool TCadrItemsObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // Any index is kept: one outside the children shows none, and the steps count on from it.
  int32_t index = buffer.ReadInt32();
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("object %s: saved child index cut short", mName.c_str());
    return false;
  }
  mIndex = index;
  // The frame timer is not saved: an active object starts its frame again once the state is taken.
  SceneWhenStateTaken([this]() {
    if (IsActive()) Activate(0, 0, 0);
  });
  return true;
}

// ---------------------------------------------------------------------------------------------
// Show sequence

void TShowSequenceObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mShowTime = XmlGetFloat(element, "showtime", 1.0f);
  mDelayTime = XmlGetFloat(element, "delaytime", 0.5f);
  mCount = XmlGetInt(element, "count", 1);
  mStartActive = XmlGetBool(element, "active", false);
  // With "active" set the sequence starts during loading.
  if (mStartActive) ActivateDefault();
}

void TShowSequenceObject::ShowOnlyChild(int32_t index) {
  // The sounds play only for a real child, not for the pause (-1) or for a step past the last
  // child.
  if (index >= 0 && static_cast<size_t>(index) < mChildren.size())
    for (const std::string& sound : mSoundsA) PlaySoundThroughSpace(sound);
  for (size_t i = 0; i < mChildren.size(); ++i)
    mChildren[i]->SetVisible(index >= 0 && static_cast<size_t>(index) == i);
}

void TShowSequenceObject::StartSequence() {
  mIndex = 0;
  mPhase = 1;
  mTimer.StartUnit(std::fabs(mShowTime));
  ShowOnlyChild(0);
}

void TShowSequenceObject::ActivateDefault() {
  // A locked object ignores the call; otherwise the pass count restarts from zero.
  if (mLocked) return;
  mLoopsDone = 0;
  StartSequence();
}

bool TShowSequenceObject::Update(float seconds) {
  // A show that ends switches to the pause in the same call, and the pause timer is then advanced
  // by this same step in the block below.
  if (mPhase == 1 && mTimer.IsRunning() && mTimer.Update(seconds)) {
    ShowOnlyChild(-1);
    mTimer.StartUnit(std::fabs(mDelayTime));
    mPhase = 2;
  }
  if (mPhase == 2 && mTimer.IsRunning() && mTimer.Update(seconds)) {
    ++mIndex;
    ShowOnlyChild(mIndex);
    bool ended = false;
    // Past the last child: with 2 children and count 1 the order is child 0, pause, child 1,
    // pause, then pass 1 reaches the count and the object goes idle with no child shown. Any count
    // below 1 other than -1 also stops after one pass.
    if (mIndex >= static_cast<int32_t>(mChildren.size())) {
      ++mLoopsDone;
      mIndex = 0;
      if (mLoopsDone >= mCount && mCount != -1) {
        mPhase = 0;
        ended = true;
      } else {
        ShowOnlyChild(0);
      }
    }
    if (!ended) {
      mPhase = 1;
      mTimer.StartUnit(mShowTime);
    }
  }
  // The base update runs last, after the children have been switched.
  return TObject::Update(seconds);
}

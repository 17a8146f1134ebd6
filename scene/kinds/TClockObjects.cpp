#include "scene/kinds/TClockObjects.h"

#include <tinyxml.h>

#include <cmath>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "graphics/StaticImage.h"
#include "graphics/TGameCursors.h"
#include "scene/SceneServices.h"
#include "scene/TExecuter.h"
#include "scene/TObjectListener.h"
#include "scene/TTool.h"

namespace {
const float kRadiansPerDegree = 0.017453292f;
const float kDegreesPerRadian = 57.295776f;

// Whether an angle's thousandths fit the 32 bits a saved float has.
bool FitsThousandths(float radians) {
  return std::fabs(static_cast<double>(radians) * 1000.0) < 2147483647.0;
}

// The tick animator as the moving hand saves it. A hand started far outside its dial turns
// through angles whose thousandths do not fit 32 bits, and would be read back elsewhere: its
// from, to and current are then brought round by the same whole turns, so the saved move runs
// between the same angles. Angles that fit are saved as they are.
TValueAnimator TickToSave(const TValueAnimator& tick) {
  TValueAnimator saved = tick;
  if (FitsThousandths(tick.mFrom) && FitsThousandths(tick.mTo) && FitsThousandths(tick.mCurrent))
    return saved;
  const double turn = 6.283185307179586;
  const double turns = std::floor(static_cast<double>(tick.mFrom) / turn) * turn;
  saved.mFrom = static_cast<float>(static_cast<double>(tick.mFrom) - turns);
  saved.mTo = static_cast<float>(static_cast<double>(tick.mTo) - turns);
  saved.mCurrent = static_cast<float>(static_cast<double>(tick.mCurrent) - turns);
  return saved;
}

// Whole degrees of an angle, truncated; angles no hand can hold give 0.
int32_t WholeDegrees(float radians) {
  double d = static_cast<double>(radians) * kDegreesPerRadian;
  if (!(d > -2147483648.0 && d < 2147483648.0)) return 0;
  return static_cast<int32_t>(d);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Moving hand

TMovingClockArrowObject::TMovingClockArrowObject() { mTickAnimator.mFinishWhenEqual = true; }

void TMovingClockArrowObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mStartDivision = XmlGetInt(element, "start_count", 0);
  mDivisions = XmlGetInt(element, "div_num", 60);
  mDivisionTime = XmlGetFloat(element, "time_per_div", 1.0f);
  mTickTime = XmlGetFloat(element, "time_tick", 0.0f);
  mTackTime = XmlGetFloat(element, "time_tack", 0.0f);
  mTickSound = XmlGetString(element, "tick_sound", "");
  if (mDivisions < 1) {
    SceneDebugLog("moving_clock_arrow %s: %d divisions taken as 1", mName.c_str(), mDivisions);
    mDivisions = 1;
  }
  // A start outside the dial is kept as written: its angle is the start times the step, so on
  // a dial whose step does not divide a turn 8 of 7 stands elsewhere than 1.
  mDivision = mStartDivision;
  if (mTickTime != 0.0f) {
    mTackTime = mDivisionTime - mTickTime;
  } else if (mTackTime != 0.0f) {
    mTickTime = mDivisionTime - mTackTime;
  } else {
    mTickTime = mDivisionTime / 3.0f;
    mTackTime = mDivisionTime - mDivisionTime / 3.0f;
  }
  mStepAngle = static_cast<float>(360 / mDivisions) * kRadiansPerDegree;
}

void TMovingClockArrowObject::SetHandAngle(float radians) {
  mAngle = radians;
  if (mImage) mImage->SetAngle(radians);
}

void TMovingClockArrowObject::Tick() {
  if (!mTickSound.empty()) ScenePlaySound(mTickSound);
  float from = static_cast<float>(mDivision) * mStepAngle;
  mTickAnimator.Start(from, from + mStepAngle, std::fabs(mTickTime), true);
  mPhase = 1;
  // Widened for the one start whose next division is past the int32 range.
  mDivision = static_cast<int32_t>((static_cast<int64_t>(mDivision) + 1) % mDivisions);
}

void TMovingClockArrowObject::StartRest() {
  if (mTackTime > 0.0f) mRestTimer.Start(mTackTime);
  mPhase = 2;
}

bool TMovingClockArrowObject::Update(float seconds) {
  if (mLocked) return false;
  if (mPhase == 1) {
    mTickAnimator.Update(seconds);
    SetHandAngle(mTickAnimator.GetValue());
    if (mTickAnimator.IsFinished()) StartRest();
  } else if (mPhase == 2) {
    mRestTimer.Update(seconds);
    if (mRestTimer.mElapsed >= mRestTimer.mDuration) Tick();
  }
  return false;
}

void TMovingClockArrowObject::Reset() {
  mPhase = 0;
  mDivision = mStartDivision;
  SetHandAngle(static_cast<float>(mDivision) * mStepAngle);
}

void TMovingClockArrowObject::Restart() { Tick(); }

void TMovingClockArrowObject::LoadResources() {
  TObject::LoadResources();
  SetHandAngle(static_cast<float>(mDivision) * mStepAngle);
  Restart();
}

void TMovingClockArrowObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteByte(static_cast<uint8_t>(mPhase));
  buffer.WriteInt32(mDivision);
  TickToSave(mTickAnimator).SaveState(buffer);
  mRestTimer.Save(buffer);
}

bool TMovingClockArrowObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  if (buffer.Remaining() < 1 + 4 + 24 + 5) {
    SceneDebugLog("moving_clock_arrow %s: saved state cut short", mName.c_str());
    return false;
  }
  uint8_t phase = buffer.ReadByte();
  int32_t division = buffer.ReadInt32();
  // Any division may be saved: a start outside the dial is kept until the first tick, and a
  // negative one counts up to 0 tick by tick. Any phase too: only 1 and 2 move the hand.
  TValueAnimator tick = mTickAnimator;
  tick.LoadState(buffer);
  TTimer rest = mRestTimer;
  rest.Load(buffer);
  if (buffer.ReadPastEnd()) return false;
  mPhase = phase;
  mDivision = division;
  mTickAnimator = tick;
  mRestTimer = rest;
  // The angle is not saved: it is where the saved move or rest puts it.
  SetHandAngle(mPhase == 1 ? mTickAnimator.GetValue() : static_cast<float>(mDivision) * mStepAngle);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Hand

void TClockArrowObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  if (element && element->Attribute("rightangle")) {
    mRightAngle = XmlGetFloat(element, "rightangle", 0.0f) * kRadiansPerDegree;
  } else {
    float rx = XmlGetFloat(element, "rx", 0.0f);
    float ry = XmlGetFloat(element, "ry", 0.0f);
    // Aimed from the hand's position moved by its texture offset ("tcx", "tcy"): the point
    // the author measured the aim from.
    double cx = static_cast<double>(TruncCoord(mX)) + mTcx;
    double cy = static_cast<double>(TruncCoord(mY)) + mTcy;
    mRightAngle = static_cast<float>(std::atan2(ry - cy, rx - cx));
  }
  mSlideSound = XmlGetString(element, "slide_sound", "");
}

void TClockArrowObject::SetHandAngle(float radians) {
  mAngle = radians;
  if (mImage) mImage->SetAngle(radians);
}

void TClockArrowObject::BeginDrag(int32_t x, int32_t y) {
  mPressAngle = mAngle;
  mPressX = x;
  mPressY = y;
}

int32_t TClockArrowObject::DragDegrees(int32_t x, int32_t y) {
  // The pivot is where the picture turns: the object's drawn position.
  double cx = TruncCoord(GetX());
  double cy = TruncCoord(GetY());
  double a0 = std::atan2(mPressY - cy, mPressX - cx);
  double a1 = std::atan2(y - cy, x - cx);
  // In single precision, as the hand keeps its angle: a quarter turn gives 90, not 89.
  float d = (mPressAngle - static_cast<float>(a0 - a1)) * kDegreesPerRadian;
  if (!std::isfinite(d)) return WholeDegrees(mAngle);
  if (d < 0.0f) return 360 - static_cast<int32_t>(std::fmod(std::trunc(-static_cast<double>(d)), 360.0));
  return static_cast<int32_t>(std::fmod(std::trunc(static_cast<double>(d)), 360.0));
}

void TClockArrowObject::DragTo(int32_t x, int32_t y) {
  SetHandAngle(static_cast<float>(DragDegrees(x, y)) * kRadiansPerDegree);
}

bool TClockArrowObject::IsNearRightAngle() const {
  return std::fabs(mAngle - mRightAngle) * kDegreesPerRadian <= 15.0f;
}

void TClockArrowObject::MarkSolved() {
  SetHandAngle(mRightAngle);
  mDone = true;
  RunAfterEventActions(0);
}

bool TClockArrowObject::HitTest(int32_t x, int32_t y, bool respectLock) {
  if (mDragging) return true;
  return TObject::HitTest(x, y, respectLock);
}

bool TClockArrowObject::OnClick(const TObjectMouseEvent& event) {
  mWrongTool = false;
  TTool* tool = event.mTool;
  if (mDragging) {
    if (tool) {
      if (!HasToolRules() || !CanApplyTool(tool)) return true;
      mDragging = false;
      if (IsNearRightAngle()) {
        MarkSolved();
        ApplyTool(event);
      }
      return true;
    }
    mDragging = false;
    if (IsNearRightAngle()) {
      MarkSolved();
      ApplyClick(event);
    }
    return HitTest(event.mX, event.mY, true);
  }
  bool r = mDone;
  if (!tool || !mDone) r = HitTest(event.mX, event.mY, false);
  if (mExecuter) {
    if (!r) return false;
    r = mExecuter->CanClick(this, event);
  }
  if (!r) return false;
  if (mClickDelayRemaining > 0.0f) return false;
  bool counted = false;
  if (tool) {
    if (!HasToolRules()) return r;
    if (!CanApplyTool(tool)) {
      mWrongTool = true;
      return r;
    }
    if (!mToolToOpenPocket.empty()) {
      if (mListener) mListener->OnObjectClick(this);
      return true;
    }
    counted = IncrementIfBelowLimit(mToolClickCounter, mMaxClicksTool);
  } else {
    counted = IncrementIfBelowLimit(mClickCounter, mMaxClicks);
  }
  if (counted && !mDragging && !mDone) {
    mDragging = true;
    BeginDrag(event.mX, event.mY);
  }
  return r;
}

bool TClockArrowObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  if (!mDragging) return TObject::OnMouseMove(event, handled);
  if (!mSlideSound.empty() && !SceneIsSoundPlaying(mSlideSound)) ScenePlaySound(mSlideSound);
  DragTo(event.mX, event.mY);
  handled = true;
  return true;
}

bool TClockArrowObject::OnMouseUp(const TObjectMouseEvent& event) {
  (void)event;
  return false;
}

void TClockArrowObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteFloat(mAngle);
  buffer.WriteFloat(mRightAngle);
}

bool TClockArrowObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  float angle = buffer.ReadFloat();
  float right = buffer.ReadFloat();
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("clock hand %s: saved state cut short", mName.c_str());
    return false;
  }
  SetHandAngle(angle);
  mRightAngle = right;
  mDragging = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Dragged and limited hands

bool TDragClockArrowObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  return TObject::OnMouseMove(event, handled);
}

bool TDragClockArrowObject::OnMouseDrag(const TObjectMouseEvent& event) {
  bool handled = false;
  return TClockArrowObject::OnMouseMove(event, handled);
}

bool TDragClockArrowObject::OnMouseUp(const TObjectMouseEvent& event) {
  (void)event;
  mDragging = false;
  return false;
}

void TLimitedArrowObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TDragClockArrowObject::LoadFromXml(element, folder);
  mLowerBound = XmlGetInt(element, "lbound", 0);
  mUpperBound = XmlGetInt(element, "ubound", 359);
}

void TLimitedArrowObject::DragTo(int32_t x, int32_t y) {
  int64_t d = DragDegrees(x, y);
  int64_t lo = mLowerBound;
  int64_t hi = mUpperBound;
  bool accepted = false;
  if (lo < hi)
    accepted = lo <= d && d <= hi;
  else if (lo > hi)
    accepted = (lo <= d && d < 360) || (0 <= d && d <= hi);
  if (!accepted) {
    int64_t c = WholeDegrees(mAngle);
    d = (c - lo < hi - c) ? lo : hi;
  }
  SetHandAngle(static_cast<float>(d) * kRadiansPerDegree);
}

// ---------------------------------------------------------------------------------------------
// Clock

void TClockObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mKeepOrder = XmlGetBool(element, "keeporder", false);
  mOnClick = XmlGetBool(element, "onclick", true);
}

TClockArrowObject* TClockObject::AsHand(TObject* child) {
  if (!child || child->GetType() != 20) return nullptr;
  return dynamic_cast<TClockArrowObject*>(child);
}

bool TClockObject::AllHandsComplete() {
  for (TObject* child : mChildren)
    if (TClockArrowObject* hand = AsHand(child))
      if (!hand->IsDone()) return false;
  return true;
}

bool TClockObject::AllChildrenToolUsed() {
  for (TObject* child : mChildren)
    if (!child->mToolUsed) return false;
  return true;
}

bool TClockObject::HitTest(int32_t x, int32_t y, bool respectLock) {
  if (TObject::HitTest(x, y, respectLock)) return true;
  for (TObject* child : mChildren)
    if (child->HitTest(x, y, respectLock)) return true;
  return false;
}

bool TClockObject::HasToolRules() {
  for (TObject* child : mChildren)
    if (child->HasToolRules()) return true;
  return false;
}

bool TClockObject::CanApplyTool(TTool* tool) {
  bool ok = true;
  for (TObject* child : mChildren) {
    bool accepts = child->CanApplyTool(tool);
    if (mKeepOrder && child->HasToolRules() && !child->mToolUsed) ok = ok && accepts;
    if (accepts) return ok;
  }
  return false;
}

bool TClockObject::FinishAfterClicks(const TObjectMouseEvent& event) {
  RunAfterEventActions(0);
  ApplyClick(event);
  if (mClickCounter >= 0 && static_cast<size_t>(mClickCounter) < mToolsEntries.size()) {
    // The clock's own step hands on an entry whose mode is not 0 ("gift,false"). An entry of mode
    // 0 ("gift", "gift,true") is the executer's: the click step above told it (a clock with a
    // tools list and no "exe" has the executer "tool"), which hands on mode 0 only. The two rules
    // never hand the same entry, so an entry is handed on once whichever completed it first.
    // This step leaves the entry's done flag as it is: only the executer's completion sets it.
    HandOnToolsEntry(mClickCounter, mToolsEntries);
    mLocked = true;
    if (mHideOnClick) mVisible = false;
    return true;
  }
  if (mListener) mListener->OnObjectClick(this);
  return true;
}

bool TClockObject::OnClick(const TObjectMouseEvent& event) {
  TTool* tool = event.mTool;
  if (mLocked) return tool ? false : HitTest(event.mX, event.mY, true);
  bool r = HitTest(event.mX, event.mY, false);
  if (!r || mDone) return false;
  if (TGameCursors* cursors = FindGameCursors()) {
    TGameCursor* active = cursors->Find("active");
    if (active && cursors->GetCurrent() != active) cursors->SelectCursor("active");
  }
  if (tool) {
    if (!HasToolRules()) return r;
    if (!CanApplyTool(tool)) {
      mWrongTool = true;
      int64_t index = static_cast<int64_t>(mToolClickCounter) + 1;
      if (mListener && index >= 0 && index < static_cast<int64_t>(mToolUseTexts.size()))
        mListener->OnObjectNotice(mToolUseTexts[static_cast<size_t>(index)], 0);
      return r;
    }
    for (TObject* child : mChildren) {
      if (!child->CanApplyTool(tool)) continue;
      TClockArrowObject* hand = AsHand(child);
      if (child->OnClick(event) && hand && hand->IsDone()) {
        mDone = AllChildrenToolUsed();
        if (mDone) {
          RunAfterEventActions(0);
          ApplyTool(event);
        }
      }
      break;
    }
    return r;
  }
  if (!mOnClick) return false;
  if (!IncrementIfBelowLimit(mClickCounter, mMaxClicks)) return r;
  bool grabbedBefore = false;
  for (TObject* child : mChildren)
    if (TClockArrowObject* hand = AsHand(child))
      if (hand->IsGrabbed()) grabbedBefore = true;
  bool oneGrabbed = false;
  // The list may not change under the loop: children are taken by index.
  for (size_t i = 0; i < mChildren.size(); ++i) {
    TObject* child = mChildren[i];
    child->OnClick(event);
    TClockArrowObject* hand = AsHand(child);
    if (hand) {
      if (grabbedBefore) {
        hand->Release();
      } else if (hand->IsGrabbed()) {
        if (oneGrabbed)
          hand->Release();
        else
          oneGrabbed = true;
      }
      if (hand->IsDone()) {
        mDone = AllHandsComplete();
        if (mDone) return FinishAfterClicks(event);
      }
    }
  }
  return r;
}

bool TClockObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  bool r = false;
  for (TObject* child : mChildren) {
    TClockArrowObject* hand = AsHand(child);
    if (hand && hand->IsGrabbed()) r = child->OnMouseMove(event, handled);
  }
  for (TObject* child : mChildren) {
    if (r) break;
    TClockArrowObject* hand = AsHand(child);
    if (hand && hand->IsGrabbed()) continue;
    if (child->OnMouseMove(event, handled)) r = true;
  }
  return r;
}

bool TClockObject::OnMouseUp(const TObjectMouseEvent& event) {
  bool any = false;
  for (TObject* child : mChildren)
    if (child->OnMouseUp(event)) any = true;
  return any;
}

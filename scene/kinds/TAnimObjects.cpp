#include "scene/kinds/TAnimObjects.h"

#include <tinyxml.h>

#include <cmath>

#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"

namespace {
// The saved state holds the phase index in 16 signed bits (-1 before the first phase): a phase
// past index 32,767 could be played but not saved, and the room's state would not read back.
const size_t kMaxPhases = 32768;
}  // namespace

void TAnimObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mPlay = XmlGetBool(element, "play", false);
  std::string name = XmlGetString(element, "filename", "");
  int32_t frameW = XmlGetInt(element, "cadr_width", -1);
  int32_t frameH = XmlGetInt(element, "cadr_height", -1);
  int32_t frames = XmlGetInt(element, "frames", -1);
  float speed = XmlGetFloat(element, "speed", 0.0f);
  int32_t sheetW = XmlGetInt(element, "tw", 0);
  int32_t sheetH = XmlGetInt(element, "th", 0);
  bool test = XmlGetBool(element, "test", false);

  mFrames.Create(false, element);
  mFrames.SetSheetSize(sheetW, sheetH);
  mFrames.SetFileName(name.empty() ? name : folder + name);
  mFrames.SetFrames(frames, frameW, frameH, speed);
  mFrames.PlaceAt(TruncCoord(GetX()), TruncCoord(GetY()));
  mFrames.SetScale(GetScaleX());
  mFrames.SetVisible(mVisible);
  if (test) {
    mPlay = false;
    mActive = true;
  } else {
    bool play = mPlay;
    Restart();
    if (!play) StopAnimation();
  }
  LoadPhases(element);
  StartPhases();
}

void TAnimObject::LoadPhases(const TiXmlElement* element) {
  if (!element) return;
  for (const TiXmlElement* e = element->FirstChildElement("movedat"); e;
       e = e->NextSiblingElement("movedat")) {
    if (mPhases.size() >= kMaxPhases) {
      SceneDebugLog("object %s: more than %u phases (what a saved state can hold), the rest dropped",
                    mName.c_str(), static_cast<unsigned>(kMaxPhases));
      break;
    }
    std::unique_ptr<TAnimPhase> phase(new TAnimPhase());
    phase->mPause = XmlGetFloat(e, "pause", 0.0f);
    phase->mDiff = XmlGetFloat(e, "diff", 0.0f);
    if (XmlGetBool(e, "sflp", false)) {
      if (mPhases.empty()) {
        phase->mStartX = TruncCoord(mFrames.GetX());
        phase->mStartY = TruncCoord(mFrames.GetY());
      } else {
        phase->mStartX = mPhases.back()->mEndX;
        phase->mStartY = mPhases.back()->mEndY;
      }
    } else {
      phase->mStartX = XmlGetInt(e, "startX", 0);
      phase->mStartY = XmlGetInt(e, "startY", 0);
    }
    phase->mEndX = XmlGetInt(e, "endX", 0);
    phase->mEndY = XmlGetInt(e, "endY", 0);
    phase->mMoveTime = XmlGetFloat(e, "time", 0.0f);
    phase->mDontMove = XmlGetBool(e, "dont_move", true);
    mPhases.push_back(std::move(phase));
  }
}

void TAnimObject::SetAnimation(const std::string& fileName, int32_t frames, float frameTime,
                               int32_t frameWidth, int32_t frameHeight) {
  FreeResources();
  mFrames.SetFileName(fileName);
  mFrames.SetFrames(frames, frameWidth, frameHeight, frameTime);
}

void TAnimObject::StopAnimation() {
  mPlay = false;
  mFrames.Stop();
}

void TAnimObject::Restart() {
  mPlay = true;
  mFrames.Restart(-1);
}

void TAnimObject::StartMove(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float seconds) {
  (void)x0;
  (void)y0;
  (void)x1;
  (void)y1;
  (void)seconds;
}

void TAnimObject::StartPhases() {
  if (mPhases.empty() || mMoving || mPausing) return;
  mIndex = -1;
  NextPhase();
}

void TAnimObject::NextPhase() {
  if (mPhases.empty()) return;
  mPausing = true;
  mIndex = mIndex + 1 < static_cast<int32_t>(mPhases.size()) ? mIndex + 1 : 0;
  const TAnimPhase& phase = *mPhases[static_cast<size_t>(mIndex)];
  float r = static_cast<float>(Rand() % 32767) / 32767.0f;
  float pause = std::fabs(r * 2.0f * phase.mDiff + (phase.mPause - phase.mDiff));
  mPauseTimer.StartUnit(pause);
  if (phase.mDontMove) StopAnimation();
}

void TAnimObject::ClearPhaseFlags() { mMoving = mPausing = false; }

bool TAnimObject::UpdateMove(float seconds) {
  (void)seconds;
  return false;
}

bool TAnimObject::Update(float seconds) {
  if (!mActive) return false;
  bool phaseOk = mIndex >= 0 && static_cast<size_t>(mIndex) < mPhases.size();
  if (mPausing && phaseOk) {
    mPauseTimer.Update(seconds);
    if (mPauseTimer.IsFinished()) {
      mMoving = true;
      mPausing = false;
      const TAnimPhase& phase = *mPhases[static_cast<size_t>(mIndex)];
      if (phase.mDontMove) Restart();
      StartMove(phase.mStartX, phase.mStartY, phase.mEndX, phase.mEndY, phase.mMoveTime);
    }
  }
  if (mMoving) mMoving = UpdateMove(seconds);
  mFrames.Update(seconds);
  return false;
}

void TAnimObject::Activate(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  mActive = true;
  Restart();
}

void TAnimObject::SetVisible(bool visible) {
  TObject::SetVisible(visible);
  mFrames.SetVisible(visible);
}

void TAnimObject::LoadResources() { mFrames.Load(!mCheckOnlyBounds); }

void TAnimObject::FreeResources() { mFrames.Unload(); }

void TAnimObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  if (!mActive || !mVisible) return;
  mFrames.Draw(1.0f);
}

void TAnimObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteUInt16(static_cast<uint16_t>(mIndex & 0xFFFF));
  buffer.WriteBool(mPlay);
  buffer.WriteBool(mMoving);
  buffer.WriteBool(mPausing);
  buffer.WriteBool(mActive);
}

bool TAnimObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  int32_t index = static_cast<int16_t>(buffer.ReadUInt16());
  bool play = buffer.ReadBool();
  bool moving = buffer.ReadBool();
  bool pausing = buffer.ReadBool();
  bool active = buffer.ReadBool();
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("object %s: phase state cut short", mName.c_str());
    return false;
  }
  // A running phase must be one the description has.
  if ((moving || pausing) && (index < 0 || static_cast<size_t>(index) >= mPhases.size())) {
    SceneDebugLog("object %s: saved phase %d of %u", mName.c_str(), index,
                  static_cast<unsigned>(mPhases.size()));
    return false;
  }
  mIndex = index;
  mPlay = play;
  mMoving = moving;
  mPausing = pausing;
  mActive = active;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Line-moving anim

void TLineMovingAnimObject::StartMove(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float seconds) {
  mMover.Start(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1),
               seconds, 0.0f, 0, false);
}

bool TLineMovingAnimObject::UpdateMove(float seconds) {
  bool ended = mMover.Update(seconds) || !mMover.mRunning;
  mFrames.PlaceAt(TruncCoord(mMover.mCurrentX), TruncCoord(mMover.mCurrentY));
  if (ended) {
    NextPhase();
    return false;
  }
  return true;
}

void TLineMovingAnimObject::SaveState(TBaseBuffer& buffer) {
  TAnimObject::SaveState(buffer);
  mMover.SaveState(buffer);
}

bool TLineMovingAnimObject::RestoreState(TBaseBuffer& buffer) {
  if (!TAnimObject::RestoreState(buffer)) return false;
  TLineMover mover = mMover;
  mover.LoadState(buffer);
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("object %s: line mover state cut short", mName.c_str());
    return false;
  }
  mMover = mover;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Anim file container

bool TAnimFileObject::OnClick(const TObjectMouseEvent& event) {
  for (TObject* child : mChildren)
    if (child->OnClick(event)) return true;
  return false;
}

bool TAnimFileObject::OnMouseMove(const TObjectMouseEvent& event, bool& handled) {
  for (TObject* child : mChildren)
    if (child->OnMouseMove(event, handled)) return true;
  return false;
}

bool TAnimFileObject::OnMouseUp(const TObjectMouseEvent& event) {
  for (TObject* child : mChildren)
    if (child->OnMouseUp(event)) return true;
  return false;
}

bool TAnimFileObject::OnMouseDrag(const TObjectMouseEvent& event) {
  for (TObject* child : mChildren)
    if (child->OnMouseDrag(event)) return true;
  return false;
}

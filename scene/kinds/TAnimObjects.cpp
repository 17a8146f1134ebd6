/*
 * Implements the sprite kinds that cycle through phases. TAnimObject reads a frame sheet and a
 * list of "movedat" phases from its element, then loops through them: NextPhase starts a random
 * pause, and Update, when that pause ends, restarts frozen frames and calls StartMove.
 * TLineMovingAnimObject overrides StartMove and UpdateMove to run a TLineMover, and steps to the
 * next phase when each line ends. Both kinds save the phase index and flags after the common
 * block, and restore them all or not at all. TAnimFileObject passes pointer events to its children
 * in order.
 */
#include "scene/kinds/TAnimObjects.h"

#include <tinyxml.h>

#include <cmath>

#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"

namespace {
// The saved state holds the phase index in 16 bits, read back signed so that -1 (before the
// first phase) survives. An object of more than 32,768 phases has indices past 32,767: a
// reading below 0 whose 16 bits taken unsigned name a phase is that phase, so every index
// comes back exactly up to 65,536 phases (there, -1 reads as the last phase, which goes on to
// the first just as -1 does).
int32_t SavedPhaseIndex(uint16_t bits, size_t phases) {
  // Sign-extends the 16 bits, so 0xFFFF reads back as -1.
  const int32_t index = static_cast<int16_t>(bits);
  // Example: with 50,000 phases, bits 40,000 read as -25,536, but 40,000 is below the phase count,
  // so index 40,000 is returned. With 3 phases, 0xFFFF stays -1.
  return index < 0 && bits < phases ? static_cast<int32_t>(bits) : index;
}
}  // namespace

// The base load runs first so that GetX, GetY, the scale and mVisible are set before the sheet is
// placed.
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
  // An empty filename stays empty rather than becoming the bare folder.
  mFrames.SetFileName(name.empty() ? name : folder + name);
  mFrames.SetFrames(frames, frameW, frameH, speed);
  mFrames.PlaceAt(TruncCoord(GetX()), TruncCoord(GetY()));
  mFrames.SetScale(GetScaleX());
  mFrames.SetVisible(mVisible);
  // Test mode leaves the object active but marked not playing, and skips the Restart.
  if (test) {
    mPlay = false;
    mActive = true;
  } else {
    // Restart forces mPlay to true, so the described value is kept here and the frames are stopped
    // again when the object is not meant to play.
    bool play = mPlay;
    Restart();
    if (!play) StopAnimation();
  }
  // Phases are read after the sheet is placed, because a first "sflp" phase takes the sheet's
  // position as its start.
  LoadPhases(element);
  StartPhases();
}

void TAnimObject::LoadPhases(const TiXmlElement* element) {
  if (!element) return;
  for (const TiXmlElement* e = element->FirstChildElement("movedat"); e;
       e = e->NextSiblingElement("movedat")) {
    std::unique_ptr<TAnimPhase> phase(new TAnimPhase());
    phase->mPause = XmlGetFloat(e, "pause", 0.0f);
    phase->mDiff = XmlGetFloat(e, "diff", 0.0f);
    // With "sflp", a phase starts where the previous phase ended; the first phase starts at the
    // sheet's position.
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
  // Does nothing while a move or pause is under way, so a second call never resets a running
  // cycle.
  if (mPhases.empty() || mMoving || mPausing) return;
  mIndex = -1;
  NextPhase();
}

void TAnimObject::NextPhase() {
  if (mPhases.empty()) return;
  mPausing = true;
  // A restored index below -1 would step to no phase: it starts from the first as well.
  const int64_t next = static_cast<int64_t>(mIndex) + 1;
  // Wraps to the first phase after the last one. Example: with 3 phases, index 2 gives next 3,
  // which becomes 0.
  mIndex = next >= 0 && next < static_cast<int64_t>(mPhases.size()) ? static_cast<int32_t>(next) : 0;
  const TAnimPhase& phase = *mPhases[static_cast<size_t>(mIndex)];
  // r lies in [0, 1), so the pause is spread over mPause ± mDiff; fabs keeps it non-negative.
  // Example: pause 2, diff 0.5 gives a pause between 1.5 and 2.5 seconds.
  float r = static_cast<float>(Rand() % 32767) / 32767.0f;
  float pause = std::fabs(r * 2.0f * phase.mDiff + (phase.mPause - phase.mDiff));
  mPauseTimer.StartUnit(pause);
  // A "dont_move" phase freezes the frames during its pause, and Update restarts them when the
  // pause ends.
  if (phase.mDontMove) StopAnimation();
}

void TAnimObject::ClearPhaseFlags() { mMoving = mPausing = false; }

bool TAnimObject::UpdateMove(float seconds) {
  (void)seconds;
  return false;
}

bool TAnimObject::Update(float seconds) {
  if (!mActive) return false;
  // Guards against index -1 or a restored out-of-range index before the phase is read.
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
  // UpdateMove answers whether the move goes on, so mMoving drops as soon as it reports false.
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
  // The parent alpha is ignored, and the sheet is always drawn at full alpha.
  if (!mActive || !mVisible) return;
  mFrames.Draw(1.0f);
}

void TAnimObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  // Only the low 16 bits are kept; -1 is written as 0xFFFF.
  buffer.WriteUInt16(static_cast<uint16_t>(mIndex & 0xFFFF));
  buffer.WriteBool(mPlay);
  buffer.WriteBool(mMoving);
  buffer.WriteBool(mPausing);
  buffer.WriteBool(mActive);
}

bool TAnimObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  // All fields are read before the single ReadPastEnd check, and nothing is assigned until the
  // checks pass, so a failed restore leaves the object unchanged.
  int32_t index = SavedPhaseIndex(buffer.ReadUInt16(), mPhases.size());
  bool play = buffer.ReadBool();
  bool moving = buffer.ReadBool();
  bool pausing = buffer.ReadBool();
  bool active = buffer.ReadBool();
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("object %s: phase state cut short", mName.c_str());
    return false;
  }
  // A pause reads its phase when it ends, so it must be one the description has; a move reads
  // none (the next phase is counted from any index).
  if (pausing && (index < 0 || static_cast<size_t>(index) >= mPhases.size())) {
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
  // A mover that is no longer running, for example one restored as stopped, also counts as ended.
  bool ended = mMover.Update(seconds) || !mMover.mRunning;
  // The sheet follows the mover every update, including the final one.
  mFrames.PlaceAt(TruncCoord(mMover.mCurrentX), TruncCoord(mMover.mCurrentY));
  if (ended) {
    // NextPhase starts the next pause, and returning false clears mMoving in Update.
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
  // The mover state is loaded into a copy, so truncated data leaves mMover as it was.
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
  // Children are asked in order, and the first one that handles the event ends the search.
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

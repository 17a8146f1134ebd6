/*
 * Scene objects that move themselves: point-to-point movers, a wobbling target, a finder that
 * carries a counter text, an arc mover and a wrapper for a trajectory animation. A mover's
 * description fills its points and step times through SetPoints. Each activation or counted click
 * calls StartStep, which picks the next point with AdvanceTarget and either starts the line mover
 * or jumps. Update then follows the line mover; on arrival it snaps to the point, runs after-event
 * actions and may chain another step. Each RestoreState reads into locals first and changes the
 * object's own fields only after every read has succeeded.
 */
#include "scene/kinds/TMoverObjects.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/kinds/TTextObjects.h"

namespace {
// The kind number of the scene's text object.
const int32_t kTextObjectKind = 68;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Mover

void TMoverObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  std::vector<std::pair<int, int>> points;
  XmlGetPointList(element, "poss", points);
  std::vector<float> times;
  XmlGetFloatList(element, "time", times);
  std::vector<std::pair<int32_t, int32_t>> positions(points.begin(), points.end());
  SetPoints(std::move(positions), std::move(times));
  std::string animType = XmlGetAttribute(element, "animtype", "");
  // Any animtype other than empty or "looped" gives 0, the kind that stops at its last point;
  // AdvanceTarget does nothing for values other than 0 and 1.
  mAnimType = (animType.empty() || animType == "looped") ? 1 : 0;
  mOnClick = XmlGetBool(element, "onclick", true);
  mContinueSteps = XmlGetBool(element, "continuesteps", false);
  // A mover described active starts its first step while it is being read, using the points just
  // set; ResetPlacement later keeps that step from being doubled.
  if (mActive) Activate(0, 0, 0);
}

// mCount and the start position come from the points, and mLastWholeX/Y keep the first point as
// the home that TTargetObject::IsDone measures from. An empty list leaves position and home as
// they were.
void TMoverObject::SetPoints(std::vector<std::pair<int32_t, int32_t>> points, std::vector<float> times) {
  mPositions = std::move(points);
  mCount = static_cast<int32_t>(mPositions.size());
  if (!mPositions.empty()) {
    mX = static_cast<float>(mPositions[0].first);
    mY = static_cast<float>(mPositions[0].second);
    mLastWholeX = mPositions[0].first;
    mLastWholeY = mPositions[0].second;
  }
  // mTimes gets one entry per point even when fewer times are given, and it keeps any extra times.
  // A zero after the first entry takes the first entry's time. Example: 3 points with times {2, 0}
  // give {2, 2, 2}; with times {0, 3} they give {0, 3, 0}, so leaving point 0 or point 2 is a
  // jump.
  mTimes.assign(std::max(mPositions.size(), times.size()), 0.0f);
  for (size_t i = 0; i < times.size(); ++i) mTimes[i] = times[i];
  for (size_t i = 1; i < mTimes.size(); ++i)
    if (mTimes[i] == 0.0f) mTimes[i] = mTimes[0];
}

// Example with 3 points and mTarget 2: kind 1 wraps to 0, while kind 0 stays at 2. StartStep then
// finds mTarget equal to mCurrent and starts nothing.
void TMoverObject::AdvanceTarget() {
  if (mAnimType == 0) {
    // Widened: a restored count may be the smallest int32.
    if (mTarget < static_cast<int64_t>(mCount) - 1) ++mTarget;
  } else if (mAnimType == 1) {
    ++mTarget;
    if (mTarget >= mCount) mTarget = 0;
  }
}

void TMoverObject::MoveToPoint(int32_t index) {
  if (!HasPoint(index)) return;
  const std::pair<int32_t, int32_t>& p = mPositions[static_cast<size_t>(index)];
  SetPos(static_cast<float>(p.first), static_cast<float>(p.second), true);
}

// Moves from mCurrent toward the next point. When the current point has a nonzero time, it starts
// a timed line. When that time is 0, or mCurrent names no time, it jumps at once. Either way,
// mActive ends up showing whether a step is running.
void TMoverObject::StartStep() {
  // A mover without points has nowhere to go.
  if (mPositions.empty()) {
    mActive = mMoving == 1;
    return;
  }
  if (mCurrent >= 0 && static_cast<size_t>(mCurrent) < mTimes.size() &&
      mTimes[static_cast<size_t>(mCurrent)] != 0.0f) {
    AdvanceTarget();
    if (mTarget != mCurrent && HasPoint(mCurrent) && HasPoint(mTarget)) {
      const std::pair<int32_t, int32_t>& from = mPositions[static_cast<size_t>(mCurrent)];
      const std::pair<int32_t, int32_t>& to = mPositions[static_cast<size_t>(mTarget)];
      mLineMover.Start(static_cast<float>(from.first), static_cast<float>(from.second),
                       static_cast<float>(to.first), static_cast<float>(to.second),
                       mTimes[static_cast<size_t>(mCurrent)], 0.0f, 0, false);
      mMoving = 1;
    }
  } else {
    mMoving = 0;
    // A jump moves mCurrent too, so the next step starts from the point jumped to. No after-event
    // actions run, since those run only in Update on arrival.
    AdvanceTarget();
    mCurrent = mTarget;
    MoveToPoint(mTarget);
  }
  mActive = mMoving == 1;
}

void TMoverObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  if (!mKeepRunningStep) StartStep();
}

void TMoverObject::ResetPlacement() {
  // The flag is raised only around the base ResetPlacement, so an Activate made there while a step
  // runs skips StartStep; later activations step as usual.
  mKeepRunningStep = mMoving == 1;
  TObject::ResetPlacement();
  mKeepRunningStep = false;
}

void TMoverObject::OnClicked(int32_t number, int32_t x, int32_t y) {
  TObject::OnClicked(number, x, y);
  // With onclick off (always the case for the finder), a click still does the common click work
  // but starts no step.
  if (mOnClick) StartStep();
  // The click's sound: here, and once more by the common click step after this hook.
  PlaySoundThroughSpace(mSound);
}

void TMoverObject::MoveBy(int32_t dx, int32_t dy) {
  TObject::MoveBy(dx, dy);
  for (std::pair<int32_t, int32_t>& p : mPositions) {
    // The points move with the object, so later steps keep their offsets from it; each sum is
    // formed in 64 bits before the cast back to int32.
    p.first = static_cast<int32_t>(static_cast<int64_t>(p.first) + dx);
    p.second = static_cast<int32_t>(static_cast<int64_t>(p.second) + dy);
  }
}

bool TMoverObject::Update(float seconds) {
  if (mMoving == 1) {
    // Arrival is either the line mover reporting its end or a line mover that is no longer
    // running, so a line stopped elsewhere still settles here.
    bool arrived = mLineMover.Update(seconds) || !mLineMover.mRunning;
    if (arrived) {
      mCurrent = mTarget;
      mActive = false;
      mMoving = 0;
      // Snapping puts the object exactly on the target point rather than at the line's last
      // interpolated position. Actions 1 run on top of actions 0 only at the last index of
      // mPositions (index 2 of 3 points), whatever the looping kind.
      MoveToPoint(mTarget);
      RunAfterEventActions(0);
      if (mCurrent == static_cast<int32_t>(mPositions.size()) - 1) RunAfterEventActions(1);
      // Continuous movers chain the next step straight from arrival; for a stopping mover at its
      // last point, this StartStep starts nothing and leaves it inactive.
      if (mContinueSteps) StartStep();
    } else {
      SetPos(mLineMover.mCurrentX, mLineMover.mCurrentY, true);
    }
  }
  TObject::Update(seconds);
  return false;
}

// The order here must match RestoreState exactly: 17 header bytes (three int32, one byte, the
// point count), 8 bytes per point, then the line mover.
void TMoverObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteInt32(mCurrent);
  buffer.WriteInt32(mTarget);
  buffer.WriteInt32(mCount);
  buffer.WriteByte(static_cast<uint8_t>(mMoving));
  buffer.WriteInt32(static_cast<int32_t>(mPositions.size()));
  for (const std::pair<int32_t, int32_t>& p : mPositions) {
    buffer.WriteInt32(p.first);
    buffer.WriteInt32(p.second);
  }
  mLineMover.SaveState(buffer);
}

bool TMoverObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  const size_t kLineMoverBytes = 54;
  // 17 is the fixed header: current, target and count, the moving byte and the point count.
  if (buffer.Remaining() < 17) {
    SceneDebugLog("mover %s: saved state cut short", mName.c_str());
    return false;
  }
  int32_t current = buffer.ReadInt32();
  int32_t target = buffer.ReadInt32();
  int32_t count = buffer.ReadInt32();
  uint8_t moving = buffer.ReadByte();
  // A count of 0 or below reads no points. The points must fit in the bytes left, and the
  // indices must name points. Any moving byte is kept: only 1 is a step under way.
  int32_t n = std::max(buffer.ReadInt32(), 0);
  // The product is formed in 64 bits so a huge n cannot wrap. Example: n = 3 needs 3 * 8 + 54 = 78
  // bytes left. With n = 0 the indices are not checked, and the saved count is never compared with
  // n.
  if (static_cast<uint64_t>(n) * 8u + kLineMoverBytes > buffer.Remaining() ||
      (n > 0 && (current < 0 || current >= n || target < 0 || target >= n))) {
    SceneDebugLog("mover %s: saved points or indices damaged", mName.c_str());
    return false;
  }
  std::vector<std::pair<int32_t, int32_t>> points(static_cast<size_t>(n));
  for (std::pair<int32_t, int32_t>& p : points) {
    p.first = buffer.ReadInt32();
    p.second = buffer.ReadInt32();
  }
  // The line mover is loaded into a copy, so a read past the end leaves every mover field as it
  // was; only the common block, restored above, has changed.
  TLineMover mover = mLineMover;
  mover.LoadState(buffer);
  if (buffer.ReadPastEnd()) return false;
  mCurrent = current;
  mTarget = target;
  mCount = count;
  mMoving = moving;
  mPositions = std::move(points);
  mLineMover = mover;
  // A step under way goes on from where it was saved; an active mover at rest starts one.
  if (mActive && mMoving != 1) StartStep();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Target

void TTargetObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TMoverObject::LoadFromXml(element, folder);
  // Read after the mover load: maxradius sets how far the wobble reaches, and targetradius sets
  // the distance that counts as done.
  mTargetRadius = XmlGetInt(element, "targetradius", 25);
  mMaxRadius = XmlGetInt(element, "maxradius", 45);
  // The target's "time" is one number for all of its steps.
  float time = XmlGetFloat(element, "time", 0.0f);
  // The centre is the position after the mover load, which is the first "poss" point when one is
  // given, truncated to whole units. Each arm is clamped into int32. Example: centre (100, 50)
  // with radius 45 gives (100,50), (145,50), (100,50), (55,50), (100,50), (100,95), (100,50),
  // (100,5).
  int64_t x0 = TruncCoord(mX);
  int64_t y0 = TruncCoord(mY);
  int64_t r = mMaxRadius;
  auto at = [](int64_t v) {
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
  };
  std::vector<std::pair<int32_t, int32_t>> points = {
      {at(x0), at(y0)}, {at(x0 + r), at(y0)}, {at(x0), at(y0)}, {at(x0 - r), at(y0)},
      {at(x0), at(y0)}, {at(x0), at(y0 + r)}, {at(x0), at(y0)}, {at(x0), at(y0 - r)}};
  mPositions = points;
  mCount = 8;
  // These eight points and the single time replace what the mover load set; a time of 0 makes
  // every step a jump.
  mTimes.assign(8, time);
}

bool TTargetObject::IsDone() {
  // Measures the distance from the truncated position to the home kept by SetPoints. Example: home
  // (100, 50) and now at (118, 74) give dx 18, dy 24 and a distance of 30, which is not done with
  // radius 25.
  double dx = static_cast<double>(TruncCoord(mX)) - mLastWholeX;
  double dy = static_cast<double>(TruncCoord(mY)) - mLastWholeY;
  mDone = std::sqrt(dx * dx + dy * dy) <= static_cast<double>(mTargetRadius);
  return mDone;
}

// ---------------------------------------------------------------------------------------------
// Finder mover

void TFinderMoverObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TMoverObject::LoadFromXml(element, folder);
  mTextX = XmlGetInt(element, "textx", 0);
  mTextY = XmlGetInt(element, "texty", 0);
  mTotal = XmlGetInt(element, "count", 0);
  mFound = XmlGetInt(element, "curcount", 0);
  mMoveWhenComplete = XmlGetBool(element, "movewhencomplete", true);
  mAwayTime = XmlGetFloat(element, "awaytime", 1.0f);
  // Set after the mover load, so clicks never step a finder whatever the description says; its
  // steps come from activations such as the away timer.
  mOnClick = false;
}

std::string TFinderMoverObject::CounterText() const {
  // Example: found 3 and total 10 give "3/10".
  return std::to_string(mFound) + "/" + std::to_string(mTotal);
}

void TFinderMoverObject::PlaceText() {
  if (!mText) return;
  // The offsets are added to the object's current position on every update, so the text follows
  // the moving object.
  mText->SetPos(GetX() + static_cast<float>(mTextX), GetY() + static_cast<float>(mTextY), true);
}

bool TFinderMoverObject::Update(float seconds) {
  TMoverObject::Update(seconds);
  // Without children there is no text to keep (a child taken away is not kept on).
  mText = nullptr;
  // Only the first child is checked here, while RefreshText takes the first text child anywhere in
  // the list.
  if (!mChildren.empty() && mChildren[0]->GetType() == kTextObjectKind) mText = mChildren[0];
  PlaceText();
  if (mMoveWhenComplete && mAwayTimer.IsRunning()) {
    mAwayTimer.Update(seconds);
    // A finished away timer activates the finder, which starts its next step.
    if (mAwayTimer.IsFinished()) Activate(0, 0, 0);
  }
  return false;
}

void TFinderMoverObject::RefreshText() {
  mText = nullptr;
  for (TObject* child : mChildren) {
    if (child->GetType() == kTextObjectKind) {
      mText = child;
      break;
    }
  }
  if (!mText) return;
  // The counter is written only when the child really is a TTextObject; a kind-68 child that is
  // not one is still placed.
  if (auto* text = dynamic_cast<TTextObject*>(mText)) text->SetText(CounterText());
  PlaceText();
}

void TFinderMoverObject::ResetPlacement() {
  TMoverObject::ResetPlacement();
  RefreshText();
}

void TFinderMoverObject::SaveState(TBaseBuffer& buffer) {
  // Saves only the common block and the found count; the mover's points and step are not saved,
  // matching RestoreState.
  TObject::SaveState(buffer);
  buffer.WriteInt32(mFound);
}

bool TFinderMoverObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  int32_t found = buffer.ReadInt32();
  // The count is committed only when the buffer held it, and RefreshText then shows it.
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("finder_mover %s: saved state cut short", mName.c_str());
    return false;
  }
  mFound = found;
  RefreshText();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Arc mover

void TArcMoverObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  int32_t x = XmlGetInt(element, "rectX", 0);
  int32_t y = XmlGetInt(element, "rectY", 0);
  int32_t w = XmlGetInt(element, "rectW", 0);
  int32_t h = XmlGetInt(element, "rectH", 0);
  float start = XmlGetFloat(element, "startAngle", 0.0f);
  float sweep = XmlGetFloat(element, "sweepAngle", 0.0f);
  float time = XmlGetFloat(element, "time", 0.0f);
  bool clockwise = XmlGetBool(element, "clockwise", true);
  bool play = XmlGetBool(element, "play", false);
  mPlaySound = XmlGetString(element, "play_sound", "");
  int32_t loop = XmlGetInt(element, "loop", 1);
  // Angles past a turn are kept as written: the sweep between them is taken as written too, and
  // the motion brings its angle into the turn at every step.
  mArc.Init(x, y, w, h, time, clockwise, play, loop, start, sweep);
  // With play on, the run starts at once through Activate, which also plays the sound.
  if (play) Activate(0, 0, 0);
}

void TArcMoverObject::Activate(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  // Restarts the run from its beginning: passes and elapsed time go back to 0 and the sound plays
  // again. The common Activate is not called.
  mArc.mRunning = true;
  mArc.mFinished = false;
  mArc.mPasses = 0;
  mArc.mElapsed = 0.0f;
  PlaySoundThroughSpace(mPlaySound);
}

void TArcMoverObject::Deactivate(int32_t number, int32_t x, int32_t y) {
  TObject::Deactivate(number, x, y);
  // The sound is stopped by name, and only when one was given.
  if (!mPlaySound.empty()) SceneStopSound(mPlaySound);
}

bool TArcMoverObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mArc.mRunning) {
    // A run whose time is over (one of no time at its first update) ends before it reaches any
    // point: the object stays where it is. Any other step reaches one, a time of no number too.
    bool moves = !(mArc.mElapsed >= mArc.mTime);
    mArc.Update(seconds);
    if (moves) SetPos(static_cast<float>(mArc.mPointX), static_cast<float>(mArc.mPointY), true);
    // The arc's end runs after-event actions 0; the arc's own update decides when mFinished is
    // set.
    if (mArc.mFinished) RunAfterEventActions(0);
  }
  return false;
}

void TArcMoverObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  mArc.SaveState(buffer);
}

bool TArcMoverObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  if (!mArc.RestoreState(buffer)) {
    SceneDebugLog("arc_mover %s: saved state cut short", mName.c_str());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Trajectory wrapper

void TrajectoryMoverCadrImage2Object::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TrajectoryMoverCadrImage2::LoadFromXml(element, folder);
}

bool TrajectoryMoverCadrImage2Object::Update(float seconds) {
  // The animation advances first, then the common update runs and its result is returned, unlike
  // the other movers, which return false.
  TrajectoryMoverCadrImage2::Update(seconds);
  return TObject::Update(seconds);
}

void TrajectoryMoverCadrImage2Object::Draw(float parentAlpha) {
  // Only the animation draws; the common object drawing is not called.
  TrajectoryMoverCadrImage2::Draw(parentAlpha);
}

#include "graphics/TrajectoryMoverCadrImage2.h"

#include <cmath>
#include <utility>
#include <vector>

#include "app/XmlHelpers.h"
#include "graphics/TTrajectory.h"

namespace {
const float kDegrees = 0.017453292f;

// A position truncated toward zero to a whole number. Whole numbers as large as an int32 holds
// are whole in a float already, as are the infinities, so nothing is converted through int32
// (a path of a damaged file may place the picture beyond that range, or nowhere at all).
float TruncatedToWhole(float v) { return std::trunc(v); }
}  // namespace

TrajectoryMoverCadrImage2::~TrajectoryMoverCadrImage2() = default;

void TrajectoryMoverCadrImage2::Draw(float parentAlpha) {
  mParticles.DrawLayer(-1, parentAlpha);
  if (mUsesSheet)
    mSheetPicture.Draw(parentAlpha);
  else
    mItemPicture.Draw(parentAlpha);
  mParticles.DrawLayer(0, parentAlpha);
}

bool TrajectoryMoverCadrImage2::Update(float seconds) {
  float x = static_cast<float>(mOffsetX);
  float y = static_cast<float>(mOffsetY);
  float pathAngle = 0.0f;
  bool result = true;
  if (mMode == 0) {
    result = mFollower.Update(seconds);
    x += mFollower.GetX();
    y += mFollower.GetY();
    pathAngle = mFollower.GetAngle();
  } else if (mMode == 1) {
    result = mLineMover.Update(seconds);
    x += mLineMover.mCurrentX;
    y += mLineMover.mCurrentY;
  }
  mParticles.Update(seconds);
  mParticles.SetPosition(x, y, true);
  if (mUsesSheet) {
    mSheetPicture.Update(seconds);
    mSheetPicture.mImage.SetPosition(TruncatedToWhole(x), TruncatedToWhole(y), true);
    mSheetPicture.SetScale(mPictureScale);
    mSheetPicture.SetAngle(mAddAngle - pathAngle);
  } else {
    mItemPicture.Update(seconds);
    mItemPicture.SetPosition(x, y, true);
    mItemPicture.SetScaleXY(mPictureScale, mPictureScale);
    mItemPicture.SetAngle(mAddAngle - pathAngle);
  }
  if (mStartAgainTimer.IsRunning()) mStartAgainTimer.Update(seconds);
  return result;
}

void TrajectoryMoverCadrImage2::SetPosition(float x, float y, bool posIsCenter) {
  (void)posIsCenter;
  if (mUsesSheet)
    mSheetPicture.mImage.SetPosition(TruncatedToWhole(x), TruncatedToWhole(y), false);
  else
    mItemPicture.SetPosition(x, y, false);
}

void TrajectoryMoverCadrImage2::Restart() {
  if (mUsesSheet)
    mSheetPicture.Restart(-1);
  else
    mItemPicture.Restart();
  if (mMode == 0)
    mFollower.Restart();
  else if (mMode == 1)
    mLineMover.Restart();
}

void TrajectoryMoverCadrImage2::LoadImages() {
  if (mUsesSheet)
    mSheetPicture.mImage.Load(mSheetPicture.mFileName);
  else
    mItemPicture.LoadImages();
}

void TrajectoryMoverCadrImage2::UnloadImages() {
  if (mUsesSheet)
    mSheetPicture.mImage.Unload();
  else
    mItemPicture.UnloadImages();
}

void TrajectoryMoverCadrImage2::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  std::vector<const TiXmlElement*> items;
  XmlGetChildren(element, "item", items);
  mUsesSheet = items.empty();
  (void)folder;  // the sheet is read with an empty folder
  if (mUsesSheet)
    mSheetPicture.LoadFromXml(element, true, std::string());
  else
    mItemPicture.LoadFromXml(element, true);
  mOffsetY = XmlGetInt(element, "offy", mOffsetY);
  mOffsetX = XmlGetInt(element, "offx", mOffsetX);
  mPictureScale = XmlGetFloat(element, "scale", mPictureScale);
  mKind = XmlGetInt(element, "id", mKind);
  float moveTime = XmlGetFloat(element, "movetime", 0.0f);
  mAddAngle = XmlGetFloat(element, "addangle", mAddAngle / kDegrees) * kDegrees;
  mStartAgainTime = XmlGetFloat(element, "startagaintime", mStartAgainTime);
  mMode = XmlGetInt(element, "trtype", mMode);

  if (mMode == 0) {
    // A name the store does not hold leaves the follower without a path: the mover rests at
    // its offset and its path never ends.
    TTrajectory* trajectory = FindTrajectory(XmlGetString(element, "tr", ""));
    if (trajectory) {
      // Every follower of the path walks the one spline worked out for it.
      mFollower.SetTrajectory(trajectory, GetTrajectoryStore().SharedSpline(*trajectory));
      mFollower.mSpeed = moveTime;  // design units per second
    }
    if (XmlGetBool(element, "enablerotate", true)) mFollower.mKeepAngle = false;
    mFollower.mListener = this;
  } else if (mMode == 1) {
    std::vector<std::pair<int, int>> points;
    std::vector<float> times, delays;
    XmlGetPointList(element, "points", points);
    XmlGetFloatList(element, "movetime", times);
    XmlGetFloatList(element, "delayafter", delays);
    std::vector<TLineMoverSegment> segments;
    for (size_t i = 0; 2 * i + 1 < points.size(); ++i) {
      TLineMoverSegment s;
      s.mStartX = static_cast<float>(points[2 * i].first);
      s.mStartY = static_cast<float>(points[2 * i].second);
      s.mEndX = static_cast<float>(points[2 * i + 1].first);
      s.mEndY = static_cast<float>(points[2 * i + 1].second);
      s.mTime = i < times.size() ? times[i] : 0.0f;
      s.mDelay = i < delays.size() ? delays[i] : 0.0f;
      segments.push_back(s);
    }
    mLineMover.StartPath(segments, 0.0f);
    mLineMover.mListener = this;
  }
  mParticles.LoadFromXml(element);
  if (XmlGetBool(element, "active", true)) Restart();
}

void TrajectoryMoverCadrImage2::OnIncValueDone(TValueAnimator* animator) {
  (void)animator;
  mStartAgainTimer.SetValue(0.0f);
  Restart();
}

void TrajectoryMoverCadrImage2::PathEnded() {
  // The follower reports its end at every later step; only the first starts the pause.
  if (mStartAgainTime > 0.0f && !mStartAgainTimer.IsRunning()) {
    mStartAgainTimer.mListener = this;
    mStartAgainTimer.Start(0.0f, 1.0f, std::fabs(mStartAgainTime), true);
  }
}

void TrajectoryMoverCadrImage2::OnMoveObjDone(MoveObj_t* mover) {
  (void)mover;
  PathEnded();
}

void TrajectoryMoverCadrImage2::OnLineMoverDone(TLineMover* mover) {
  (void)mover;
  PathEnded();
}

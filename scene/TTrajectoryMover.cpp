#include "scene/TTrajectoryMover.h"

#include <utility>

#include "app/SharedFiles.h"
#include "app/TFile.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"

namespace {

TTrajectoryFilesScope* gFilesScope = nullptr;

}  // namespace

TTrajectoryFilesScope::TTrajectoryFilesScope() : mOuter(gFilesScope) { gFilesScope = this; }

TTrajectoryFilesScope::~TTrajectoryFilesScope() { gFilesScope = mOuter; }

TTrajectoryStore& TTrajectoryMover::OwnStore() {
  if (mPaths.use_count() > 1) {
    auto own = std::make_shared<TTrajectoryPaths>();
    for (uint32_t i = 0; i < mPaths->mStore.GetCount(); ++i) own->mStore.Add(*mPaths->mStore.Get(i));
    mPaths = std::move(own);
  }
  mPaths->mSplines.clear();
  return mPaths->mStore;
}

void TTrajectoryMover::LoadFromXml(const TiXmlElement* element) {
  if (!element) return;
  mTrajFile = XmlGetString(element, "trajfile");
  mCalcAngle = XmlGetBool(element, "calc_angle", true);
  mTrajIndex = XmlGetInt(element, "trajindex", 0);
  const bool normalize = XmlGetBool(element, "normalize", false);
  const int x = normalize ? XmlGetInt(element, "x", 0) : 0;
  const int y = normalize ? XmlGetInt(element, "y", 0) : 0;
  // A mover without paths of its own reading a file gets what another mover read from it.
  const bool fromFile = mTrajFile != "ellipse" && !mTrajFile.empty();
  // The file is known by its key, so every name of it (another spelling, a link) shares it.
  std::string key = gFilesScope && fromFile && mPaths->mStore.GetCount() == 0 && IsSafeDataName(mTrajFile)
                        ? DataFileKey(mTrajFile)
                        : std::string();
  const bool shareable = !key.empty();
  std::shared_ptr<TTrajectoryPaths> read;
  if (shareable) {
    if (normalize) key += "\n" + std::to_string(x) + "," + std::to_string(y);
    auto found = gFilesScope->mRead.find(key);
    if (found != gFilesScope->mRead.end()) read = found->second;
  }
  if (read) {
    mPaths = std::move(read);
  } else {
    TTrajectoryStore& store = OwnStore();
    bool whole = false;
    if (mTrajFile == "ellipse") {
      const int x1 = XmlGetInt(element, "elipsex1", 0);
      const int y1 = XmlGetInt(element, "elipsey1", 0);
      const int w = XmlGetInt(element, "elipsew", 0);
      const int h = XmlGetInt(element, "elipseh", 0);
      const int bend = XmlGetInt(element, "amplituda", 0);
      MakeArcTrajectory(store, x1, y1, w, h, static_cast<float>(bend));
    } else if (!mTrajFile.empty()) {
      if (!IsSafeDataName(mTrajFile)) {
        SceneDebugLog("trajectory file %s refused: not a name inside the data folder", mTrajFile.c_str());
      } else if (!store.Load(mTrajFile)) {
        SceneDebugLog("trajectory file %s gave no trajectories", mTrajFile.c_str());
      } else {
        // A path without points is logged as the file is read: such a file is read each time.
        whole = true;
        for (uint32_t i = 0; i < store.GetCount(); ++i) whole = whole && !store.Get(i)->mPoints.empty();
      }
    }
    if (normalize) {
      for (uint32_t i = 0; i < store.GetCount(); ++i) store.Get(i)->PlaceAt(x, y);
    }
    if (shareable && whole) gFilesScope->mRead.emplace(key, mPaths);
  }
  const TTrajectoryStore& store = mPaths->mStore;
  std::vector<float> texts;
  XmlGetFloatPieces(element, "time", texts);
  mTimes.assign(store.GetCount(), 0.0f);
  for (size_t i = 0; i < mTimes.size() && i < texts.size(); ++i) mTimes[i] = texts[i];
  for (size_t i = 1; i < mTimes.size(); ++i) {
    if (mTimes[i] == 0.0f) mTimes[i] = mTimes[0];
  }
}

void TTrajectoryMover::Update(float dt) {
  if (!mRunning || !mMove) return;
  mMove->Update(dt);
  if (!mMove->IsFinished()) return;
  mRunning = false;
  // The walker measures its way in float steps and may stop a rounding error short of the
  // last point without placing itself there: a finished run rests on the path's end.
  const TTrajectory* trajectory = mMove->mTrajectory;
  if (trajectory && !trajectory->mPoints.empty()) {
    mMove->mX = static_cast<float>(trajectory->mPoints.back().x);
    mMove->mY = static_cast<float>(trajectory->mPoints.back().y);
  }
}

void TTrajectoryMover::Start() {
  if (mRunning) return;
  // An index outside the store, or a path without a positive time, has no finite speed: the
  // mover stays idle.
  if (mTrajIndex < 0 || static_cast<uint32_t>(mTrajIndex) >= mPaths->mStore.GetCount()) return;
  const size_t index = static_cast<size_t>(mTrajIndex);
  if (index >= mTimes.size() || !(mTimes[index] > 0.0f)) return;
  TTrajectory* trajectory = mPaths->mStore.Get(static_cast<uint32_t>(mTrajIndex));
  // A path without points (a damaged record kept in its place) has nowhere to put the walker:
  // the mover stays idle rather than carry its object to the origin.
  if (!trajectory || trajectory->mPoints.empty()) return;
  mRunning = true;
  std::vector<std::shared_ptr<const TTrajectorySpline>>& splines = mPaths->mSplines;
  if (splines.size() <= index) splines.resize(index + 1);
  if (!splines[index]) splines[index] = MakeTrajectorySpline(*trajectory);
  mWalkedPaths = mPaths;
  mMove.reset(new MoveObj_t());
  mMove->mSpeed = trajectory->mLength;
  mMove->SetTrajectory(trajectory, splines[index]);
  mMove->mSpeed = trajectory->mLength / mTimes[index];
  mMove->mKeepAngle = !mCalcAngle;
  mMove->Restart();
}

float TTrajectoryMover::GetX() { return mMove ? mMove->GetX() : 0.0f; }
float TTrajectoryMover::GetY() { return mMove ? mMove->GetY() : 0.0f; }
float TTrajectoryMover::GetAngle() { return mMove ? -mMove->GetAngle() : 0.0f; }

void TTrajectoryMover::Stop() {
  mMove.reset();
  mWalkedPaths.reset();
  mRunning = false;
}

void TTrajectoryMover::Clear() {
  Stop();
  mPaths = std::make_shared<TTrajectoryPaths>();
}

void TTrajectoryMover::CopyFrom(const TTrajectoryMover& other) {
  Clear();
  mPaths = other.mPaths;
  mTrajIndex = other.mTrajIndex;
  mTrajFile = other.mTrajFile;
  mTimes = other.mTimes;
  mCalcAngle = other.mCalcAngle;
}

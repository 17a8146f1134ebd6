/*
 * Balance-scale puzzle objects and linked sliding weights. A plate lays its child weights in a row
 * resting on its plate line and weighs them by the tags of the visible ones. The scale finds its
 * plates by child name and tilts a beam animator by the plates' weight difference whenever the
 * balance message arrives; on each Update it hangs the plates at the ends of its arm. A weight
 * tool dropped on a plate moves the matching object onto it. Conjunct weights step back and forth
 * along tracks of points, and their parent locks all of them once they stand at one position.
 */
#include "scene/kinds/TWeightObjects.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>

#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/TGameSpace.h"
#include "scene/TTool.h"
#include "scene/kinds/TMultyToolObject.h"

namespace {

const float kDegToRad = 0.017453292f;
const float kPi = 3.14159265f;

// Splits on every separator and keeps empty pieces: "1,,2" gives "1", "", "2", and an empty text
// gives one empty piece.
std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string piece;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  parts.push_back(piece);
  return parts;
}

// Reads a leading base-10 integer, 0 when there is none, and saturates at the int32 limits.
int32_t ToInt(const std::string& text) {
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Plate

void TWeightPartObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  // Kept as written: only 0 sets no limit, and a plate of a negative limit is always full.
  mMaxObj = XmlGetInt(element, "maxobj", 2);
  mPlateX = static_cast<float>(XmlGetInt(element, "platex", 0));
  mPlateY = static_cast<float>(XmlGetInt(element, "platey", 0));
  mPlateW = static_cast<float>(XmlGetInt(element, "platew", 0));
}

void TWeightPartObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
}

// Sums the tags of the visible children only: visible tags 5 and 10 with a hidden 20 weigh 15.
float TWeightPartObject::ComputeWeight() {
  mWeight = 0.0f;
  for (TObject* child : mChildren)
    if (child->IsVisible()) mWeight += static_cast<float>(child->mTag);
  return mWeight;
}

// Centres the row on the plate. With platew 100, platex 10 and widths 30 and 20, the row starts at
// 10 + 25 = 35 and the children sit at 35 and 65, each with its bottom on platey. The sums run in
// 64 bits and each x is clamped to int32.
void TWeightPartObject::ArrangeWeights() {
  int64_t widths = 0;
  for (TObject* child : mChildren) widths += child->GetWidth();
  int64_t start =
      static_cast<int64_t>(TruncCoord((mPlateW - static_cast<float>(widths)) * 0.5f)) + TruncCoord(mPlateX);
  int64_t x = start;
  mRow.clear();
  for (TObject* child : mChildren) {
    int32_t rowX = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, x)));
    mRow[child] = std::make_pair(rowX, TruncCoord(mPlateY - static_cast<float>(child->GetHeight())));
    x += child->GetWidth();
  }
}

void TWeightPartObject::PlaceWeights() {
  // Offsets are applied from the plate's position less its tc x, so the row follows the plate as
  // the scale moves it. A child missing from mRow goes to the corner.
  float left = GetX() - static_cast<float>(mTcx);
  float top = GetY();
  for (TObject* child : mChildren) {
    auto it = mRow.find(child);
    std::pair<int32_t, int32_t> place = it != mRow.end() ? it->second : std::make_pair(0, 0);
    child->mX = left + static_cast<float>(place.first);
    child->mY = top + static_cast<float>(place.second);
  }
}

void TWeightPartObject::AddChild(TObject* child) {
  if (!child || child == this || ContainsChild(child)) return;
  TObject::AddChild(child);
  ArrangeWeights();
  PlaceWeights();
}

bool TWeightPartObject::RemoveChild(TObject* child) {
  TObject::RemoveChild(child);
  return true;
}

void TWeightPartObject::SetPosition(float x, float y, bool moveChildren) {
  TObject::SetPosition(x, y, moveChildren);
  PlaceWeights();
  if (mCover) {
    mCover->SetPos(static_cast<float>(mTcx) + x - static_cast<float>(mCover->mTcx),
                   static_cast<float>(mTcy) + y - static_cast<float>(mCover->mTcy), true);
  }
}

void TWeightPartObject::OnShow() {
  TObject::ResetPlacement();
  ArrangeWeights();
}

bool TWeightPartObject::InsideRect(int32_t x, int32_t y) {
  float fx = static_cast<float>(x);
  float fy = static_cast<float>(y);
  float left = GetX();
  float top = GetY();
  return left <= fx && fx < left + mWidth && top <= fy && fy < top + mHeight;
}

bool TWeightPartObject::ContainsPoint(int32_t x, int32_t y) {
  if (!mVisible || !(mAlpha > 0.0f)) return false;
  return InsideRect(x, y);
}

bool TWeightPartObject::HitTest(int32_t x, int32_t y, bool respectLock) {
  mHitChild = nullptr;
  for (size_t i = mChildren.size(); i-- > 0;) {
    if (mChildren[i]->HitTest(x, y, respectLock)) {
      mHitChild = mChildren[i];
      return true;
    }
  }
  return InsideRect(x, y);
}

bool TWeightPartObject::CanApplyTool(TTool* tool) { return multytool::CanApplyTool(*this, tool, false); }

TObjectRect TWeightPartObject::GetRect() { return multytool::GetBounds(*this); }

// ---------------------------------------------------------------------------------------------
// Scale

const char* const TWeightSystemObject::kBalanceMessage = "WeightNeedBalance";

TWeightSystemObject::TWeightSystemObject() {
  mBeam.mFinishWhenEqual = true;
  if (TMyMessageManager* manager = GetMessageManager()) manager->AddListener(this, kBalanceMessage);
}

TWeightSystemObject::~TWeightSystemObject() {
  if (TMyMessageManager* manager = FindMessageManager()) manager->RemoveListener(this);
}

void TWeightSystemObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mKeepOrder = XmlGetBool(element, "keeporder", false);
  mCheckCoords = XmlGetBool(element, "checkcoords", true);
  mGroup = XmlGetBool(element, "group", mGroup);
  mMaxAngle = XmlGetFloat(element, "maxangle", 45.0f) * kDegToRad;
  mMaxWeightDif = XmlGetFloat(element, "maxweightdif", 45.0f);
  mSholder = static_cast<float>(XmlGetInt(element, "sholder", 45));
  mCompleteValue = XmlGetFloat(element, "completevalue", 0.0f);
  mHasOwner = XmlGetBool(element, "hasowner", mHasOwner);
}

void TWeightSystemObject::FindParts() {
  // Only plates count as plates: an "arrow" or a cover named "left" is not used as one.
  mArrow = FindChild("arrow");
  mLeft = dynamic_cast<TWeightPartObject*>(FindChild("left"));
  if (mLeft) mLeft->mCover = FindChild("coverleft");
  mRight = dynamic_cast<TWeightPartObject*>(FindChild("right"));
  if (mRight) mRight->mCover = FindChild("coverright");
  mCoverObject = FindChild("cover");
  if (!mLeft || !mRight)
    SceneDebugLog("weight system %s: plate \"left\" or \"right\" missing", mName.c_str());
}

void TWeightSystemObject::LoadResources() {
  TObject::LoadResources();
  // Parts are found after the children load, and the beam then starts toward what the plates
  // already hold.
  FindParts();
  Rebalance();
}

void TWeightSystemObject::OnMessage(SharedPtr<TMyMessage> message) {
  if (message && message->GetName() == kBalanceMessage) Rebalance();
}

float TWeightSystemObject::TotalWeight() {
  if (!mLeft) mLeft = dynamic_cast<TWeightPartObject*>(FindChild("left"));
  if (!mRight) mRight = dynamic_cast<TWeightPartObject*>(FindChild("right"));
  float total = 0.0f;
  if (mLeft) total += mLeft->ComputeWeight();
  if (mRight) total += mRight->ComputeWeight();
  return total;
}

void TWeightSystemObject::Rebalance() {
  float wl = mLeft ? mLeft->ComputeWeight() : 0.0f;
  float wr = mRight ? mRight->ComputeWeight() : 0.0f;
  float current = mBeam.GetValue();
  // One empty plate against a loaded one tilts fully toward the loaded side in 0.3 s. Two empty
  // plates fall through with a difference of 0 and level out.
  if (wl == 0.0f && wr != 0.0f) {
    mBeam.Start(current, mMaxAngle, 0.3f, true);
    return;
  }
  if (wr == 0.0f && wl != 0.0f) {
    mBeam.Start(current, -mMaxAngle, 0.3f, true);
    return;
  }
  // With maxweightdif 45 and maxangle 45 degrees, left 30 and right 15 give d = 15 and a target of
  // -15 degrees (about -0.262 rad). A difference of 60 clamps to 45 and gives the full tilt.
  float d = wl - wr;
  float target = 0.0f;
  if (mMaxWeightDif > 0.0f) {
    if (d > mMaxWeightDif) d = mMaxWeightDif;
    if (d < -mMaxWeightDif) d = -mMaxWeightDif;
    target = -(d / mMaxWeightDif) * mMaxAngle;
  } else if (d != 0.0f) {
    // No difference range: any difference tilts fully (no division by zero).
    target = d > 0.0f ? -mMaxAngle : mMaxAngle;
  }
  if (current == target) return;
  // The swing time is proportional to its size, one full maxangle per second: 0 to -15 degrees
  // with a 45-degree limit takes 1/3 s. A zero or non-finite time sets the angle at once.
  float duration = mMaxAngle > 0.0f ? std::fabs(current - target) / mMaxAngle : 0.0f;
  if (duration > 0.0f && std::isfinite(duration))
    mBeam.Start(current, target, duration, true);
  else
    mBeam.SetValue(target);
}

void TWeightSystemObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
}

bool TWeightSystemObject::Update(float seconds) {
  // The beam angle is read first and every part is placed from it before the common update. The
  // arrow's and cover's tc points go on the scale's position, and the right plate's tc point goes
  // at mAngle and distance "sholder". The left plate is placed opposite, so with y growing
  // downward a positive angle lowers the right plate.
  mBeam.Update(seconds);
  mAngle = mBeam.GetValue();
  float px = GetX();
  float py = GetY();
  if (mArrow)
    mArrow->SetPos(px - static_cast<float>(mArrow->mTcx), py - static_cast<float>(mArrow->mTcy), true);
  if (mCoverObject)
    mCoverObject->SetPos(px - static_cast<float>(mCoverObject->mTcx),
                         py - static_cast<float>(mCoverObject->mTcy), true);
  if (mRight) {
    float hx = px + std::cos(mAngle) * mSholder;
    float hy = py + std::sin(mAngle) * mSholder;
    mRight->SetPos(hx - static_cast<float>(mRight->mTcx), hy - static_cast<float>(mRight->mTcy), true);
  }
  if (mLeft) {
    float hx = px + std::cos(mAngle + kPi) * mSholder;
    float hy = py + std::sin(mAngle + kPi) * mSholder;
    mLeft->SetPos(hx - static_cast<float>(mLeft->mTcx), hy - static_cast<float>(mLeft->mTcy), true);
  }
  TObject::Update(seconds);
  // Completion is checked once, only after the beam stops and only for a nonzero "completevalue",
  // which must equal the plates' total weight exactly.
  if (!mDone && mBeam.IsFinished() && mCompleteValue != 0.0f && TotalWeight() == mCompleteValue) {
    mDone = true;
    IncrementIfBelowLimit(mToolClickCounter, mMaxClicksTool);
    ApplyTool(TObjectMouseEvent());
  }
  return true;
}

bool TWeightSystemObject::HitTest(int32_t x, int32_t y, bool respectLock) {
  mHitChild = nullptr;
  if (TObject::HitTest(x, y, respectLock)) return true;
  mHitChild = nullptr;
  for (size_t i = mChildren.size(); i-- > 0;) {
    if (mChildren[i]->HitTest(x, y, respectLock)) {
      mHitChild = mChildren[i];
      return true;
    }
  }
  return false;
}

bool TWeightSystemObject::HasToolRules() { return multytool::HasToolRules(*this); }

bool TWeightSystemObject::CanApplyTool(TTool* tool) {
  return multytool::CanApplyTool(*this, tool, mKeepOrder);
}

TObjectRect TWeightSystemObject::GetRect() { return multytool::GetBounds(*this); }

TWeightPartObject* TWeightSystemObject::FindPlateForTool(const std::string& toolName, int32_t x, int32_t y) {
  (void)toolName;
  for (TObject* child : mChildren) {
    TWeightPartObject* plate = dynamic_cast<TWeightPartObject*>(child);
    if (!plate) continue;
    // Without "checkcoords" the first plate among the children takes any drop, whatever the point;
    // the tool name plays no part.
    if (!mCheckCoords || plate->ContainsPoint(x, y)) return plate;
  }
  return nullptr;
}

bool TWeightSystemObject::OnClick(const TObjectMouseEvent& event) {
  TTool* tool = event.mTool;
  for (TWeightPartObject* plate : {mLeft, mRight})
    if (plate) plate->mCheckOnlyBounds = tool != nullptr;
  int32_t x = event.mX;
  int32_t y = event.mY;
  bool hit = HitTest(x, y, true);
  if (!hit) return false;
  if (!tool) {
    TObject* target = FindHitChild(x, y, true);
    if (!target) target = this;
    // A plain click goes to the child under the point, or else to the scale, and counts only below
    // the click limit, compared in 64 bits.
    if (static_cast<int64_t>(target->mClickCounter) < static_cast<int64_t>(target->mMaxClicks) - 1) {
      ++target->mClickCounter;
      target->ApplyClick(event);
    }
  } else if (HasToolRules()) {
    if (!CanApplyTool(tool) || !tool->IsComplete()) {
      mWrongTool = true;
    } else {
      TWeightPartObject* plate = FindPlateForTool(tool->CurrentPartName(), x, y);
      if (!plate) return false;
      // The plate's tool count is raised before the weight is looked up, so a full plate or a
      // missing weight still uses one count.
      if (IncrementIfBelowLimit(plate->mToolClickCounter, plate->mMaxClicksTool)) {
        TGameSpace* space = GetOwnerSpace();
        TObject* weight = space ? space->FindObject(tool->GetId()) : nullptr;
        if (plate->IsFull()) return false;
        TGameSpace* root = GetRootSpace();
        TObject* holder = weight && root ? root->HolderOf(weight) : nullptr;
        // A weight that is the plate or holds it would make a cycle of children.
        if (!weight || !holder || weight == plate || weight->ContainsChild(plate)) {
          // Nothing of the room to move: the tool ends like one over a full plate.
          SceneDebugLog("weight system %s: no weight \"%s\" held by an object", mName.c_str(),
                        tool->GetId().c_str());
          return false;
        }
        PlaySoundThroughSpace(mSoundTool);
        // The weight is moved before the message is posted, so Rebalance, run when the message
        // arrives, weighs it on its new plate.
        holder->RemoveChild(weight);
        plate->AddChild(weight);
        PostMessage(kBalanceMessage, 0.0f);
      }
    }
  }
  // In a group the click is also offered to the children, last first, until one takes it; the
  // result stays the scale's own hit.
  if (mGroup) {
    for (size_t i = mChildren.size(); i-- > 0;)
      if (mChildren[i]->OnClick(event)) break;
  }
  return hit;
}

// ---------------------------------------------------------------------------------------------
// Conjunct weights

void TConjunctWeightObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mMoveTime = XmlGetFloat(element, "mov_time", 0.2f);
  mInc = XmlGetBool(element, "inc", true);
  mPoints.clear();
  std::string ppos = XmlGetString(element, "ppos", "");
  // A point with fewer than two parts is skipped and extra parts are ignored: "10,20;5;30,40,7"
  // gives (10,20) and (30,40).
  if (!ppos.empty()) {
    for (const std::string& point : SplitText(ppos, ';')) {
      std::vector<std::string> xy = SplitText(point, ',');
      if (xy.size() < 2) continue;
      mPoints.emplace_back(ToInt(xy[0]), ToInt(xy[1]));
    }
  }
  mObjs.clear();
  std::string objs = XmlGetString(element, "objs", "");
  // An empty name among others is a name too: the first object without an id.
  if (!objs.empty()) mObjs = SplitText(objs, ',');
  int32_t cpos = XmlGetInt(element, "cpos", 0);
  // With three points, cpos 5 becomes 2 and -1 becomes 0; with no points the position becomes 0.
  int32_t last = mPoints.empty() ? 0 : static_cast<int32_t>(mPoints.size()) - 1;
  if (cpos < 0 || cpos > last) {
    SceneDebugLog("conjunct weight %s: cpos %d outside its track", mName.c_str(), cpos);
    cpos = cpos < 0 ? 0 : last;
  }
  mCurrent = cpos;
}

void TConjunctWeightObject::LoadResources() {
  TObject::LoadResources();
  if (!mPoints.empty()) {
    const std::pair<int32_t, int32_t>& p = mPoints[static_cast<size_t>(mCurrent)];
    SetPos(static_cast<float>(p.first), static_cast<float>(p.second), true);
  }
}

void TConjunctWeightObject::OnShow() {
  // Links are looked up by name in the root space on every show. A name that finds nothing, or
  // finds another kind of object, is logged and dropped.
  mLinked.clear();
  TGameSpace* root = GetRootSpace();
  if (!root) return;
  for (const std::string& name : mObjs) {
    TConjunctWeightObject* piece = dynamic_cast<TConjunctWeightObject*>(root->FindObject(name));
    if (piece)
      mLinked.push_back(piece);
    else
      SceneDebugLog("conjunct weight %s: no piece \"%s\"", mName.c_str(), name.c_str());
  }
}

void TConjunctWeightObject::Step() {
  // A moving piece, or one on a track of fewer than two points, does not step. Otherwise the piece
  // runs the track back and forth: with points 0, 1 and 2, starting at 0 going up, steps visit 1,
  // 2, 1, 0, 1.
  if (mMover.mRunning || mPoints.size() < 2) return;
  int32_t from = mCurrent;
  int32_t last = static_cast<int32_t>(mPoints.size()) - 1;
  if (mInc) {
    mCurrent = from + 1;
    if (mCurrent > last) {
      mCurrent = last - 1;
      mInc = false;
    }
  } else if (from == 0) {
    mCurrent = 1;
    mInc = true;
  } else {
    mCurrent = from - 1;
  }
  const std::pair<int32_t, int32_t>& a = mPoints[static_cast<size_t>(from)];
  const std::pair<int32_t, int32_t>& b = mPoints[static_cast<size_t>(mCurrent)];
  mMover.Start(static_cast<float>(a.first), static_cast<float>(a.second), static_cast<float>(b.first),
               static_cast<float>(b.second), mMoveTime, 0.0f, 0, false);
}

bool TConjunctWeightObject::OnClick(const TObjectMouseEvent& event) {
  // Only a click the base accepts steps this piece and each linked piece; a piece listed as linked
  // to itself is not stepped twice.
  if (!TObject::OnClick(event)) return false;
  Step();
  for (TConjunctWeightObject* piece : mLinked)
    if (piece != this) piece->Step();
  return true;
}

bool TConjunctWeightObject::ContainsPoint(int32_t x, int32_t y) {
  return TObject::ContainsPoint(x, y) && !mMover.mRunning;
}

bool TConjunctWeightObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mMover.mRunning) {
    mMover.Update(seconds);
    SetPos(mMover.mCurrentX, mMover.mCurrentY, true);
  }
  return false;
}

void TConjunctWeightParentObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mCorPos = XmlGetInt(element, "cor_pos", 0);
}

void TConjunctWeightParentObject::OnLoaded() {
  TObject::OnLoaded();
  mPieces.clear();
  for (TObject* child : mChildren)
    if (TConjunctWeightObject* piece = dynamic_cast<TConjunctWeightObject*>(child)) mPieces.push_back(piece);
}

bool TConjunctWeightParentObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mLocked) return false;
  // When every piece stands at "cor_pos", the after-event actions run once and the parent and each
  // piece lock, which stops further checks. With no pieces this happens on the first unlocked
  // update.
  for (TConjunctWeightObject* piece : mPieces)
    if (piece->mCurrent != mCorPos) return false;
  RunAfterEventActions(0);
  Lock();
  for (TConjunctWeightObject* piece : mPieces) piece->Lock();
  return false;
}

#include "scene/kinds/TUVObjects.h"

#include <cmath>

#include "app/XmlHelpers.h"
#include "graphics/StaticImage.h"

namespace {
const float kEdgeEpsilon = 0.000001f;

// a, every whole number strictly between a and b, b; at most kMaxCellsPerAxis + 1 edges.
std::vector<float> Edges(float a, float b) {
  std::vector<float> edges;
  edges.push_back(a);
  float t = std::ceil(a);
  if (std::fabs(t - a) < kEdgeEpsilon) t = a + 1.0f;
  while (std::fabs(t - b) >= kEdgeEpsilon && t <= b &&
         edges.size() < static_cast<size_t>(TUVObject::kMaxCellsPerAxis)) {
    edges.push_back(t);
    t += 1.0f;
  }
  // A window wider than the cap ends at the last whole edge instead of at b.
  if (edges.size() < static_cast<size_t>(TUVObject::kMaxCellsPerAxis) || !(t <= b) ||
      std::fabs(t - b) < kEdgeEpsilon)
    edges.push_back(b);
  else
    edges.push_back(t);
  return edges;
}
}  // namespace

void TUVObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mU1 = XmlGetFloat(element, "u1", mU1);
  mV1 = XmlGetFloat(element, "v1", mV1);
  mU2 = XmlGetFloat(element, "u2", mU2);
  mV2 = XmlGetFloat(element, "v2", mV2);
}

std::vector<UVCell> TUVObject::CutCells() const {
  std::vector<UVCell> cells;
  if (!(mU1 < mU2) || !(mV1 < mV2)) return cells;
  std::vector<float> columns = Edges(mU1, mU2);
  std::vector<float> rows = Edges(mV1, mV2);
  for (size_t c = 0; c + 1 < columns.size(); ++c)
    for (size_t r = 0; r + 1 < rows.size(); ++r)
      cells.push_back(UVCell{columns[c], rows[r], columns[c + 1], rows[r + 1]});
  return cells;
}

std::vector<UVPiece> TUVObject::PlaceCells(const std::vector<UVCell>& cells, float w, float h, float x0,
                                           float y0, float angle) const {
  std::vector<UVPiece> pieces;
  float cs = std::cos(angle);
  float sn = std::sin(angle);
  for (const UVCell& c : cells) {
    UVPiece p;
    p.mSrcX = (c.mUa - std::floor(c.mUa)) * w;
    p.mSrcY = (c.mVa - std::floor(c.mVa)) * h;
    p.mSrcW = (c.mUb - c.mUa) * w;
    p.mSrcH = (c.mVb - c.mVa) * h;
    float dx = (c.mUa - mU1) * w;
    float dy = (c.mVa - mV1) * h;
    p.mX = dx * cs + x0 - dy * sn;
    p.mY = dy * cs + y0 + dx * sn;
    pieces.push_back(p);
  }
  return pieces;
}

void TUVObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  if (!mVisible || !mImage || !mImage->GetTexture()) return;
  StaticImage& image = *mImage;
  // The whole texture's size: any earlier source rectangle is set aside first.
  const TRenderParams saved = image.mRenderParams;
  image.ClearSourceRect();
  image.mRenderParams.mSourceW = image.mRenderParams.mSourceH = 0.0f;
  float w = static_cast<float>(image.GetWidth());
  float h = static_cast<float>(image.GetHeight());
  float x0 = static_cast<float>(TruncCoord(image.GetX()));
  float y0 = static_cast<float>(TruncCoord(image.GetY()));
  bool wasCentred = image.mPosIsCenter;
  for (const UVPiece& p : PlaceCells(CutCells(), w, h, x0, y0, mAngle)) {
    image.SetSourceRect(p.mSrcX, p.mSrcY, p.mSrcW, p.mSrcH);
    image.SetPosition(p.mX, p.mY, false);
    image.Draw(1.0f);
  }
  image.mRenderParams = saved;
  image.SetPosition(x0, y0, wasCentred);
}

// ---------------------------------------------------------------------------------------------

TUVSpinObject::TUVSpinObject() { mScroll.mFinishWhenEqual = true; }

void TUVSpinObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TUVObject::LoadFromXml(element, folder);
  mCycleTime = XmlGetFloat(element, "time", mCycleTime);
  mStartDelay = XmlGetFloat(element, "stime", mStartDelay);
  mAscending = XmlGetBool(element, "asc", mAscending);
  mBaseV1 = mV1;
  mBaseV2 = mV2;
  if (mStartDelay > 0.0f) mDelay.Start(mStartDelay);
}

void TUVSpinObject::StartCycle() {
  mScroll.Start(0.0f, mAscending ? 1.0f : -1.0f, std::fabs(mCycleTime), true);
}

bool TUVSpinObject::Update(float seconds) {
  TObject::Update(seconds);
  if (mDelay.mRunning) {
    mDelay.Update(seconds);
    if (!mDelay.mRunning) StartCycle();
    return false;
  }
  mScroll.Update(seconds);
  mV1 = mBaseV1 + mScroll.GetValue();
  mV2 = mBaseV2 + mScroll.GetValue();
  if (mScroll.IsFinished()) StartCycle();
  return false;
}

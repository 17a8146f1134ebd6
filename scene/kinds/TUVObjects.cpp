#include "scene/kinds/TUVObjects.h"

#include <algorithm>
#include <cmath>

#include "app/DisplayState.h"
#include "app/XmlHelpers.h"
#include "graphics/RenderContext.h"
#include "graphics/StaticImage.h"
#include "graphics/TTexture.h"

namespace {
const float kEdgeEpsilon = 0.000001f;
// From here on adding 1 to a float changes nothing; below it every whole number is exact.
const double kWholeFloatEnd = 16777216.0;
// The most the drawing of one window may cost: cells, in target units of area, and pixels
// drawn over, in whole targets.
const double kCellsPerTargetUnit = 2.0;
const double kTargetsDrawnOver = 64.0;

struct AxisCell {
  float mFrom, mTo;
};

// Whether a cell [from, to] along an axis, drawn over its size times grow, reaches [lo, hi].
bool Reaches(float from, float to, double lo, double hi, double grow) {
  const double start = from;
  const double end = start + (static_cast<double>(to) - start) * grow;
  return start <= hi && end >= lo;  // false for NaN
}

// The cells of [a, b] (a < b) along one axis, as the window's edges cut it (a, every whole
// number strictly between a and b, and b), that reach [lo, hi]; at most maxCells of them.
std::vector<AxisCell> AxisCells(float a, float b, double lo, double hi, double grow, size_t maxCells) {
  std::vector<AxisCell> cells;
  float from = a;
  auto add = [&](float to) {
    if (Reaches(from, to, lo, hi, grow)) cells.push_back(AxisCell{from, to});
    from = to;
  };
  float t = std::ceil(a);
  if (std::fabs(t - a) < kEdgeEpsilon) t = a + 1.0f;
  while (std::fabs(t - b) >= kEdgeEpsilon && t <= b) {
    if (t > from) {  // t stays at a only where adding 1 to a changes nothing
      add(t);
      // Every later cell starts past hi.
      if (cells.size() >= maxCells || static_cast<double>(from) > hi) return cells;
    }
    float next = t + 1.0f;
    // Past 2^24 the walk would never end: the last cell runs on to b.
    if (next == t) break;
    // The cells that end before the reach are passed over in one step, to where the walk would
    // come (whole numbers below 2^24 are exact in a float, so the step lands on its edge).
    if (t == std::floor(t) && std::fabs(static_cast<double>(t)) < kWholeFloatEnd) {
      const double target =
          std::min({std::floor(lo - grow) - 1.0, std::floor(static_cast<double>(b)) - 2.0, kWholeFloatEnd});
      if (target > static_cast<double>(next)) {
        next = static_cast<float>(target);
        from = next;
      }
    }
    t = next;
  }
  if (cells.size() < maxCells) add(b);
  return cells;
}

// The window's cells along both axes that the reach wants; the columns cut so that columns x
// rows stays within its bound.
void CutAxes(const TUVObject& uv, const UVReach& reach, std::vector<AxisCell>& columns, std::vector<AxisCell>& rows) {
  columns.clear();
  rows.clear();
  if (!(uv.mU1 < uv.mU2) || !(uv.mV1 < uv.mV2) || reach.mMaxCells == 0) return;
  rows = AxisCells(uv.mV1, uv.mV2, reach.mVLo, reach.mVHi, reach.mGrowV, reach.mMaxCells);
  if (rows.empty()) return;
  columns = AxisCells(uv.mU1, uv.mU2, reach.mULo, reach.mUHi, reach.mGrowU, reach.mMaxCells / rows.size());
}
}  // namespace

void TUVObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mU1 = XmlGetFloat(element, "u1", mU1);
  mV1 = XmlGetFloat(element, "v1", mV1);
  mU2 = XmlGetFloat(element, "u2", mU2);
  mV2 = XmlGetFloat(element, "v2", mV2);
}

std::vector<UVCell> TUVObject::CutCells(const UVReach& reach) const {
  std::vector<AxisCell> columns, rows;
  CutAxes(*this, reach, columns, rows);
  std::vector<UVCell> cells;
  cells.reserve(columns.size() * rows.size());
  for (const AxisCell& c : columns)
    for (const AxisCell& r : rows) cells.push_back(UVCell{c.mFrom, r.mFrom, c.mTo, r.mTo});
  return cells;
}

UVReach TUVObject::ReachOnTarget(const StaticImage& image, float w, float h, float x0, float y0) const {
  UVReach reach;
  reach.mMaxCells = 0;
  if (!(w > 0.0f) || !(h > 0.0f)) return reach;
  double left = 0.0, top = 0.0, right = GetDesignWidth(), bottom = GetDesignHeight();
  SDL_Renderer* renderer = GetSdlRenderer();
  if (renderer) ReachableArea(renderer, left, top, right, bottom);
  // Into the units the pieces are placed in: images add the draw offsets as they place themselves.
  const double offsetX = static_cast<double>(image.mDrawOffsetX) + GetGlobalDrawOffsetX();
  const double offsetY = static_cast<double>(image.mDrawOffsetY) + GetGlobalDrawOffsetY();
  // The target turned back about the window's corner: its extent along the window's own axes.
  const double c = std::cos(static_cast<double>(mAngle)), s = std::sin(static_cast<double>(mAngle));
  double xLo = HUGE_VAL, xHi = -HUGE_VAL, yLo = HUGE_VAL, yHi = -HUGE_VAL;
  const double xs[2] = {left - offsetX - x0, right - offsetX - x0};
  const double ys[2] = {top - offsetY - y0, bottom - offsetY - y0};
  for (double x : xs)
    for (double y : ys) {
      const double dx = c * x + s * y, dy = -s * x + c * y;
      xLo = std::min(xLo, dx);
      xHi = std::max(xHi, dx);
      yLo = std::min(yLo, dy);
      yHi = std::max(yHi, dy);
    }
  // Every piece is drawn at the picture's own scale, however large: the reach is worked out with
  // it (in double, where even the largest float scale times a window's size stays finite). A
  // scale that is not a number gives a piece no size: nothing of it shows.
  const double sx = std::fabs(static_cast<double>(image.mScaleX)), sy = std::fabs(static_cast<double>(image.mScaleY));
  if (std::isnan(sx) || std::isnan(sy)) return reach;
  // A piece lies from its point along the window's axes, over its size times the scale, when it
  // turns as the window does about its own corner; otherwise anywhere within its reach around
  // its point.
  double margin = 2.0;
  if (image.mExplicitCentre || image.mAngle != mAngle) {
    const double cx = std::fabs(static_cast<double>(image.mRenderParams.mCentreX));
    const double cy = std::fabs(static_cast<double>(image.mRenderParams.mCentreY));
    margin += 4.0 * std::max(sx, sy) * (std::min(cx + cy, 1e9) + 2.0 * (w + h));
  }
  reach.mULo = mU1 + (xLo - margin) / w;
  reach.mUHi = mU1 + (xHi + margin) / w;
  reach.mVLo = mV1 + (yLo - margin) / h;
  reach.mVHi = mV1 + (yHi + margin) / h;
  reach.mGrowU = reach.mGrowV = std::max(sx, sy);
  // A turn that is not a number places nothing anywhere.
  if (!(reach.mULo <= reach.mUHi) || !(reach.mVLo <= reach.mVHi)) return reach;
  // The work: at most a few cells per unit of the target, and pixels drawn over a bounded number
  // of whole targets (a cell larger than the target counts as the target).
  const double area = std::max(1.0, (right - left) * (bottom - top));
  const double cellArea = std::max(1.0, std::min(area, w * sx * h * sy));
  const double cells = std::min(kCellsPerTargetUnit * area, kTargetsDrawnOver * area / cellArea);
  reach.mMaxCells = cells >= 1.0 && cells < 1e12 ? static_cast<size_t>(cells) : 1;
  return reach;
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
  // Only the cells that can show are cut, a column at a time, in cell order.
  std::vector<AxisCell> columns, rows;
  CutAxes(*this, ReachOnTarget(image, w, h, x0, y0), columns, rows);
  std::vector<UVCell> column(rows.size());
  for (const AxisCell& c : columns) {
    for (size_t r = 0; r < rows.size(); ++r) column[r] = UVCell{c.mFrom, rows[r].mFrom, c.mTo, rows[r].mTo};
    for (const UVPiece& p : PlaceCells(column, w, h, x0, y0, mAngle)) {
      image.SetSourceRect(p.mSrcX, p.mSrcY, p.mSrcW, p.mSrcH);
      image.SetPosition(p.mX, p.mY, false);
      image.Draw(1.0f);
    }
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

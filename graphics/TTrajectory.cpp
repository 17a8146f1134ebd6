/*
 * Builds, measures, loads, stores and writes named paths through integer points. CalcNaturalCubic
 * fits one axis of a natural cubic spline, and ComputeSegmentLengths and MakeTrajectorySpline call
 * it once per axis with count - 1 segments. TTrajectoryStore owns its trajectories through
 * unique_ptr, keeps the first of each name in mByName, and caches splines per trajectory address
 * as weak_ptr, so a spline lives only while some follower holds it. LoadFromBytes builds a local
 * list and installs it only after every record has passed its checks. SerializeTrajectories writes
 * the same little-endian layout that LoadFromBytes reads.
 */
#include "graphics/TTrajectory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/NumberText.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "graphics/TCheckedArray.h"

// Solves the spline's tridiagonal system for the slopes D by forward elimination (gamma, delta)
// and back substitution; x must hold n + 1 values, since x[n] is read. Example: n = 1, x = {0, 3}:
// gamma = {0.5, 2/3}, delta = {4.5, 3}, D = {3, 3}, giving a = 0, b = 3, c = 0, d = 0, a straight
// line.
std::vector<TCubic> CalcNaturalCubic(int32_t n, const int32_t* x) {
  std::vector<TCubic> result;
  // n below 1 means fewer than two values, so there is no segment to fit.
  if (n < 1 || x == nullptr) return result;
  // One slope per value, hence n + 1 entries in each working array.
  TCheckedArray<float> gamma(n + 1);
  TCheckedArray<float> delta(n + 1);
  TCheckedArray<float> D(n + 1);

  // The end rows have 2 on the diagonal (the natural end condition) and the inner rows have 4,
  // which gives 0.5 here and 1 / (2 - gamma) on the last row.
  gamma[0] = 0.5f;
  for (int32_t i = 1; i < n; ++i) gamma[i] = 1.0f / (4.0f - gamma[i - 1]);
  gamma[n] = 1.0f / (2.0f - gamma[n - 1]);

  // The differences (and their triples) are whole numbers, as the values are; they are taken
  // 64 bits wide so that no coordinate a file can hold overflows them.
  auto diff3 = [x](int32_t hi, int32_t lo) {
    return static_cast<float>(3 * (static_cast<int64_t>(x[hi]) - static_cast<int64_t>(x[lo])));
  };
  delta[0] = diff3(1, 0) * gamma[0];
  for (int32_t i = 1; i < n; ++i) delta[i] = (diff3(i + 1, i - 1) - delta[i - 1]) * gamma[i];
  delta[n] = (diff3(n, n - 1) - delta[n - 1]) * gamma[n];

  D[n] = delta[n];
  // Back substitution from the last slope down to the first.
  for (int32_t i = n - 1; i >= 0; --i) D[i] = delta[i] - gamma[i] * D[i + 1];

  result.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    TCubic& c = result[static_cast<size_t>(i)];
    c.a = static_cast<float>(x[i]);
    c.b = D[i];
    int64_t step = static_cast<int64_t>(x[i + 1]) - static_cast<int64_t>(x[i]);
    // c and d make segment i run from x[i] at t = 0 to x[i + 1] at t = 1 with slopes D[i] and D[i
    // + 1]: a + b + c + d sums to x[i] + step.
    c.c = static_cast<float>(3 * step) - 2.0f * D[i] - D[i + 1];
    c.d = static_cast<float>(-2 * step) + D[i] + D[i + 1];
  }
  return result;
}

// Shifts every point by the same (x - minX, y - minY), so the shape is kept; a path without points
// is left as it is.
void TTrajectory::PlaceAt(int32_t x, int32_t y) {
  int32_t minX = 1000000;
  int32_t minY = 1000000;
  for (const TTrajectoryPoint& p : mPoints) {
    if (p.x < minX) minX = p.x;
    if (p.y < minY) minY = p.y;
  }
  for (TTrajectoryPoint& p : mPoints) {
    // The sum is taken 64 bits wide so that the subtraction and addition themselves cannot
    // overflow before the result is narrowed.
    p.x = static_cast<int32_t>(static_cast<int64_t>(p.x) - minX + x);
    p.y = static_cast<int32_t>(static_cast<int64_t>(p.y) - minY + y);
  }
}

void TTrajectory::ComputeLength() {
  mLength = 0.0f;
  // Writing i + 1 < size keeps an empty vector from wrapping size() - 1; the last point's length
  // is left out because it starts no segment.
  for (size_t i = 0; i + 1 < mPoints.size(); ++i) mLength += mPoints[i].length;
}

void TTrajectory::ComputeSegmentLengths() {
  size_t count = mPoints.size();
  // Fewer than two points give no segment, so every stored length is zeroed.
  if (count < 2) {
    for (TTrajectoryPoint& p : mPoints) p.length = 0.0f;
    return;
  }
  std::vector<int32_t> xs(count), ys(count);
  for (size_t i = 0; i < count; ++i) {
    xs[i] = mPoints[i].x;
    ys[i] = mPoints[i].y;
  }
  // count points make count - 1 segments, which is the n the spline expects.
  int32_t n = static_cast<int32_t>(count - 1);
  std::vector<TCubic> cx = CalcNaturalCubic(n, xs.data());
  std::vector<TCubic> cy = CalcNaturalCubic(n, ys.data());
  const float kStep = 0.002f;
  for (int32_t i = 0; i < n; ++i) {
    const TCubic& X = cx[static_cast<size_t>(i)];
    const TCubic& Y = cy[static_cast<size_t>(i)];
    float length = 0.0f;
    float t = 0.0f;
    // 500 chords of t-step 0.002 cover each segment's parameter range 0..1.
    for (int k = 0; k < 500; ++k) {
      float dx = X.Eval(t + kStep) - X.Eval(t);
      float dy = Y.Eval(t + kStep) - Y.Eval(t);
      length += std::sqrt(dx * dx + dy * dy);
      t += kStep;
    }
    mPoints[static_cast<size_t>(i)].length = length;
  }
  // The last point starts no segment, so its length is 0.
  mPoints[count - 1].length = 0.0f;
}

namespace {

// Assembles the value low byte first, so the result does not depend on the host's byte order.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// memcpy reinterprets the bits as a float without breaking aliasing rules.
float ReadF32(const uint8_t* p) {
  uint32_t bits = ReadU32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Low byte first; the mirror of ReadU32.
void WriteU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void WriteF32(std::string& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteU32(out, bits);
}

}  // namespace

// Below two points both axis vectors stay empty; the spline reflects the points at the time of the
// call.
std::shared_ptr<const TTrajectorySpline> MakeTrajectorySpline(const TTrajectory& trajectory) {
  auto spline = std::make_shared<TTrajectorySpline>();
  const std::vector<TTrajectoryPoint>& points = trajectory.mPoints;
  if (points.size() >= 2) {
    std::vector<int32_t> xs, ys;
    xs.reserve(points.size());
    ys.reserve(points.size());
    for (const TTrajectoryPoint& p : points) {
      xs.push_back(p.x);
      ys.push_back(p.y);
    }
    spline->x = CalcNaturalCubic(static_cast<int32_t>(points.size() - 1), xs.data());
    spline->y = CalcNaturalCubic(static_cast<int32_t>(points.size() - 1), ys.data());
  }
  return spline;
}

bool TTrajectoryStore::Load(const std::string& path) {
  std::string bytes;
  // A read failure returns before LoadFromBytes runs, so Clear is never called and the store keeps
  // what it had.
  if (!ReadWholeFile(path, bytes)) return false;
  return LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path);
}

bool TTrajectoryStore::LoadFromBytes(const uint8_t* data, size_t size, const std::string& nameForLog) {
  // Clearing first means that every failure below leaves the store empty.
  Clear();
  if (size < 4) {
    GetLog()->Print("error load trajectories %s: no count", nameForLog.c_str());
    return false;
  }
  uint32_t total = ReadU32(data);
  size_t pos = 4;
  // Every record takes at least its header, so a count the file cannot hold is refused
  // before anything is allocated for it.
  if (total > (size - pos) / kRecordHeaderSize) {
    GetLog()->Print("error load trajectories %s: %u trajectories do not fit", nameForLog.c_str(), total);
    return false;
  }
  std::vector<std::unique_ptr<TTrajectory>> loaded;
  // The reserve is bounded because total was checked against the remaining bytes.
  loaded.reserve(total);
  for (uint32_t r = 0; r < total; ++r) {
    if (size - pos < kRecordHeaderSize) {
      GetLog()->Print("error load trajectories %s: record %u is cut short", nameForLog.c_str(), r);
      return false;
    }
    uint32_t n = ReadU32(data + pos);
    // The name field is scanned up to its first NUL or all 20 bytes, so a name that fills the
    // field without a NUL is still read from inside the field.
    const char* nameField = reinterpret_cast<const char*>(data + pos + 4);
    size_t nameLength = 0;
    while (nameLength < kNameSize && nameField[nameLength] != '\0') ++nameLength;
    pos += kRecordHeaderSize;
    // Dividing instead of multiplying n by kPointSize avoids overflow; for example, 100 remaining
    // bytes admit at most 3 points of 28 bytes.
    if (n > (size - pos) / kPointSize) {
      GetLog()->Print("error load trajectories %s: record %u has %u points past the end", nameForLog.c_str(),
                      r, n);
      return false;
    }
    std::string name(nameField, nameLength);
    // A path needs at least one point. One without any keeps its place in the store, so the
    // records after it keep their indexes, as a path with nothing to walk.
    if (n == 0) GetLog()->Print("trajectory %s has no points, skipped", name.c_str());
    std::unique_ptr<TTrajectory> t(new TTrajectory());
    t->mName = name;
    t->mCount = n;
    t->mPoints.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* p = data + pos + static_cast<size_t>(i) * kPointSize;
      TTrajectoryPoint& point = t->mPoints[i];
      point.x = static_cast<int32_t>(ReadU32(p));
      point.y = static_cast<int32_t>(ReadU32(p + 4));
      point.scale = ReadF32(p + 8);
      point.angle = ReadF32(p + 12);
      point.angleFactor = ReadF32(p + 16);
      point.scaleFactor = ReadF32(p + 20);
      // Segment lengths are taken from the file as stored, not recomputed; ComputeLength then sums
      // them.
      point.length = ReadF32(p + 24);
    }
    pos += static_cast<size_t>(n) * kPointSize;
    t->ComputeLength();
    loaded.push_back(std::move(t));
  }
  mTrajectories = std::move(loaded);
  // The index is built only after the whole file has loaded; emplace keeps the first trajectory of
  // a duplicated name.
  for (const std::unique_ptr<TTrajectory>& t : mTrajectories) mByName.emplace(t->mName, t.get());
  return true;
}

void TTrajectoryStore::Clear() {
  // Splines are keyed by trajectory address, so dropping them keeps a later trajectory that reuses
  // a freed address from finding a spline still held by a follower.
  mSplines.clear();
  mByName.clear();
  mTrajectories.clear();
}

std::shared_ptr<const TTrajectorySpline> TTrajectoryStore::SharedSpline(const TTrajectory& trajectory) {
  // operator[] creates an empty slot on first use; lock then returns null both for a new slot and
  // for one whose spline every follower has released, and the spline is made again. Slots stay in
  // the map until Clear.
  std::weak_ptr<const TTrajectorySpline>& slot = mSplines[&trajectory];
  std::shared_ptr<const TTrajectorySpline> spline = slot.lock();
  if (!spline) {
    spline = MakeTrajectorySpline(trajectory);
    slot = spline;
  }
  return spline;
}

TTrajectory* TTrajectoryStore::Add(std::unique_ptr<TTrajectory> trajectory) {
  // A null pointer adds nothing and returns null.
  if (!trajectory) return nullptr;
  mTrajectories.push_back(std::move(trajectory));
  // The object lives on the heap behind unique_ptr, so this address survives later growth of the
  // vector.
  TTrajectory* added = mTrajectories.back().get();
  // An earlier trajectory of the name keeps answering for it.
  mByName.emplace(added->mName, added);
  return added;
}

TTrajectory* TTrajectoryStore::Add(const TTrajectory& trajectory) {
  // Copies the argument into a new heap object, so the stored trajectory has its own address.
  return Add(std::unique_ptr<TTrajectory>(new TTrajectory(trajectory)));
}

TTrajectory* TTrajectoryStore::Get(uint32_t index) const {
  return index < mTrajectories.size() ? mTrajectories[index].get() : nullptr;
}

TTrajectory* TTrajectoryStore::Find(const std::string& name) const {
  auto found = mByName.find(name);
  return found != mByName.end() ? found->second : nullptr;
}

TTrajectoryStore& GetTrajectoryStore() {
  // A function-local static, built on its first call.
  static TTrajectoryStore store;
  return store;
}

TTrajectory* FindTrajectory(const std::string& name) { return GetTrajectoryStore().Find(name); }

namespace {

TTrajectoryPoint PointAt(int32_t x, int32_t y) {
  TTrajectoryPoint p;
  p.x = x;
  p.y = y;
  return p;
}

// The unit normal (-uy, ux) of the direction from the first point to the second; (0, 0)
// when the points coincide.
void UnitNormal(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float& nx, float& ny) {
  // Taken 64 bits wide: ends at the two ends of the int32 range are further apart than it.
  float dx = static_cast<float>(static_cast<int64_t>(x2) - x1);
  float dy = static_cast<float>(static_cast<int64_t>(y2) - y1);
  float len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0f) {
    nx = ny = 0.0f;
    return;
  }
  // Rotates the unit direction by 90 degrees; for example, (0,0) to (10,0) gives the normal (0,
  // 1).
  nx = -dy / len;
  ny = dx / len;
}

void FinishMadeTrajectory(TTrajectory& t) {
  t.mCount = static_cast<uint32_t>(t.mPoints.size());
  // Segment lengths must come first, because ComputeLength sums them.
  t.ComputeSegmentLengths();
  t.ComputeLength();
}

}  // namespace

// The middle points are truncated to whole coordinates; one that a bend of a damaged file
// carries past the int32 range is held at the range's end.
std::unique_ptr<TTrajectory> MakeLineTrajectory(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float bend) {
  // Example: (0,0) to (10,0) with bend 5 gives the normal (0,1) and the middle point (5,5).
  float nx, ny;
  UnitNormal(x1, y1, x2, y2, nx, ny);
  float mx = (static_cast<float>(x1) + static_cast<float>(x2)) / 2.0f;
  float my = (static_cast<float>(y1) + static_cast<float>(y2)) / 2.0f;
  std::unique_ptr<TTrajectory> t(new TTrajectory());
  t->mPoints.push_back(PointAt(x1, y1));
  t->mPoints.push_back(PointAt(TruncateToInt32(mx + nx * bend), TruncateToInt32(my + ny * bend)));
  t->mPoints.push_back(PointAt(x2, y2));
  FinishMadeTrajectory(*t);
  return t;
}

// Points go start, midpoint + bend, end, midpoint - bend, start again; with the numbers above:
// (0,0), (5,5), (10,0), (5,-5), (0,0). The first and last points coincide, which closes the loop.
TTrajectory* MakeArcTrajectory(TTrajectoryStore& store, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               float bend) {
  float nx, ny;
  UnitNormal(x1, y1, x2, y2, nx, ny);
  float mx = (static_cast<float>(x1) + static_cast<float>(x2)) / 2.0f;
  float my = (static_cast<float>(y1) + static_cast<float>(y2)) / 2.0f;
  std::unique_ptr<TTrajectory> t(new TTrajectory());
  t->mPoints.push_back(PointAt(x1, y1));
  t->mPoints.push_back(PointAt(TruncateToInt32(mx + nx * bend), TruncateToInt32(my + ny * bend)));
  t->mPoints.push_back(PointAt(x2, y2));
  t->mPoints.push_back(PointAt(TruncateToInt32(mx - nx * bend), TruncateToInt32(my - ny * bend)));
  t->mPoints.push_back(PointAt(x1, y1));
  FinishMadeTrajectory(*t);
  return store.Add(std::move(t));
}

std::string SerializeTrajectories(const std::vector<const TTrajectory*>& trajectories) {
  std::string out;
  WriteU32(out, static_cast<uint32_t>(trajectories.size()));
  for (const TTrajectory* t : trajectories) {
    // The count written is the actual number of points, not mCount.
    WriteU32(out, static_cast<uint32_t>(t->mPoints.size()));
    char name[TTrajectoryStore::kNameSize] = {};
    // At most 19 name bytes are copied into the zeroed field, so the written name always ends in a
    // NUL within its 20 bytes.
    std::memcpy(name, t->mName.data(), std::min(t->mName.size(), TTrajectoryStore::kNameSize - 1));
    out.append(name, sizeof name);
    for (const TTrajectoryPoint& p : t->mPoints) {
      WriteU32(out, static_cast<uint32_t>(p.x));
      WriteU32(out, static_cast<uint32_t>(p.y));
      WriteF32(out, p.scale);
      WriteF32(out, p.angle);
      WriteF32(out, p.angleFactor);
      WriteF32(out, p.scaleFactor);
      WriteF32(out, p.length);
    }
  }
  return out;
}

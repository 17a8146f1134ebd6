// Trajectories: named paths through integer points, each point with a scale, an angle and
// the length of the curve segment that starts at it. Paths are drawn as natural cubic
// splines through their points. The game's named paths come from "trajectories.dat"
// (little-endian, no padding):
//
//   u32 T, then T records of: u32 n, char name[20] (NUL-ended), n points of 28 bytes
//   (i32 x, i32 y, f32 scale, f32 angle, f32 angleFactor, f32 scaleFactor, f32 length).
//
// The reader checks every count against the bytes that remain: a damaged file is logged and
// loads nothing. A record without points is logged and kept as an empty path: every user of a
// path copes with one of no points. Trajectories live in their store behind stable addresses,
// so a pointer from FindTrajectory or MakeArcTrajectory stays valid while the store grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct TTrajectoryPoint {
  int32_t x = 0;
  int32_t y = 0;
  float scale = 1.0f;
  float angle = 0.0f;  // radians, added to a follower's direction
  float angleFactor = 1.0f;
  float scaleFactor = 1.0f;
  float length = 0.0f;  // of the segment from this point to the next; 0 on the last point
};

// One segment of a natural cubic spline: a + b t + c t^2 + d t^3 for t in 0..1.
struct TCubic {
  float a = 0, b = 0, c = 0, d = 0;
  float Eval(float t) const { return ((d * t + c) * t + b) * t + a; }
};

// The natural cubic spline through n + 1 equally spaced values (n segments). Fewer than two
// values have no spline: the result is then empty.
std::vector<TCubic> CalcNaturalCubic(int32_t n, const int32_t* values);

class TTrajectory;

// The spline a follower walks along a path: one cubic per segment on each axis (none below two
// points). Made once for a path that several followers walk, and shared by them.
struct TTrajectorySpline {
  std::vector<TCubic> x;
  std::vector<TCubic> y;
};
// The spline through the path's points as they are now.
std::shared_ptr<const TTrajectorySpline> MakeTrajectorySpline(const TTrajectory& trajectory);

class TTrajectory {
 public:
  // Moves the path so that its bounding box's top-left corner lands on (x, y).
  void PlaceAt(int32_t x, int32_t y);
  // Total length = the sum of the segment lengths (points 0 .. count - 2).
  void ComputeLength();
  // Each segment's length from the spline, as the sum of 500 chords.
  void ComputeSegmentLengths();

  std::vector<TTrajectoryPoint> mPoints;
  uint32_t mCount = 0;
  std::string mName;
  float mLength = 0.0f;
};

class TTrajectoryStore {
 public:
  static constexpr size_t kNameSize = 20;
  static constexpr size_t kPointSize = 28;
  static constexpr size_t kRecordHeaderSize = 4 + kNameSize;

  // False when the file cannot be read (the store is unchanged) or is damaged (logged; the
  // store is left empty). On success the file's trajectories replace the store's.
  bool Load(const std::string& path);
  // The same reader on bytes in memory; what the file loader and the fuzz target use.
  bool LoadFromBytes(const uint8_t* data, size_t size, const std::string& nameForLog);
  void Clear();
  // Appends the trajectory and answers its address in the store.
  TTrajectory* Add(std::unique_ptr<TTrajectory> trajectory);
  TTrajectory* Add(const TTrajectory& trajectory);

  uint32_t GetCount() const { return static_cast<uint32_t>(mTrajectories.size()); }
  // Null outside 0 .. count - 1.
  TTrajectory* Get(uint32_t index) const;
  // The first trajectory of exactly this name (same length, same bytes), or null. Looked up
  // by name, not walked: a trajectory's name must not change while the store holds it.
  TTrajectory* Find(const std::string& name) const;
  // The spline of one of the store's trajectories as its points are now, made when a follower
  // first takes the trajectory and shared by every follower that takes it while one holds it: a
  // path named by forty followers is worked out once. The points of a trajectory must not change
  // while its spline is held; Clear and Load forget every spline made.
  std::shared_ptr<const TTrajectorySpline> SharedSpline(const TTrajectory& trajectory);

 private:
  std::vector<std::unique_ptr<TTrajectory>> mTrajectories;
  // The first trajectory of each name in store order.
  std::unordered_map<std::string, TTrajectory*> mByName;
  std::map<const TTrajectory*, std::weak_ptr<const TTrajectorySpline>> mSplines;
};

// The paths of "trajectories.dat", loaded once at start-up and cleared at exit.
TTrajectoryStore& GetTrajectoryStore();
TTrajectory* FindTrajectory(const std::string& name);

// A new three-point path from (x1, y1) through the midpoint moved sideways by bend to
// (x2, y2), with its lengths; the caller owns it.
std::unique_ptr<TTrajectory> MakeLineTrajectory(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float bend);
// A closed five-point loop between the two points, bulging by bend on either side, added to
// the store; the store owns it.
TTrajectory* MakeArcTrajectory(TTrajectoryStore& store, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               float bend);

// Writes the file layout above (used by the data tool and the tests).
std::string SerializeTrajectories(const std::vector<const TTrajectory*>& trajectories);

// Raising a face off the sphere: rim duplicates, wall triangles and the lift of its points.
#include "surface/raise_face.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/rounding.h"
#include "model/tiling_document.h"

namespace orvalis {

namespace {

// Answers FindLine for two different ends without scanning the table each time: the lines
// sorted by their unordered pair of ends, then by index, so the first match is the first
// line in table order, as FindLine gives it.
class LineLookup {
 public:
  explicit LineLookup(const TilingDocument& document) : document_(document) {
    entries_.reserve(std::size_t(document.lineCount()));
    for (std::int32_t l = 0; l < document.lineCount(); ++l) {
      entries_.push_back({Key(document.lines()[l].end0, document.lines()[l].end1), l});
    }
    std::sort(entries_.begin(), entries_.end());
  }

  std::int32_t Find(std::int32_t a, std::int32_t b) const {
    if (a == b) return document_.FindLine(a, b);  // any line touching a: rare, scan
    const std::uint64_t key = Key(a, b);
    auto it = std::lower_bound(entries_.begin(), entries_.end(),
                               std::pair<std::uint64_t, std::int32_t>{key, NoIndex});
    return it != entries_.end() && it->first == key ? it->second : NoIndex;
  }

 private:
  static std::uint64_t Key(std::int32_t a, std::int32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
  }

  const TilingDocument& document_;
  std::vector<std::pair<std::uint64_t, std::int32_t>> entries_;
};

// One raise, in the steps of RaiseFace. Counts are taken before anything is added, so the
// steps after the checks see the tables as they were plus what earlier steps appended.
struct Raise {
  TilingDocument& d;
  std::int32_t face;
  std::int32_t newFace;
  std::int32_t triangleCount0;
  std::int32_t pointCount0;
  std::int32_t meshCount;
  double factor;  // lift + 1, in double
  // Per line: the last triangle of the face found on it as a side.
  std::vector<std::int32_t> sideTriangle;
  // The rim lines in table order, and how many distinct points their ends are.
  std::vector<std::int32_t> rims;
  std::int32_t duplicates = 0;

  std::size_t Slot(std::int32_t point) const { return std::size_t(point + meshCount); }
  bool IsFaceTriangle(const TileTriangle& t) const {
    return t.face == face && d.IsPointIndex(t.corner0) && d.IsPointIndex(t.corner1) &&
           d.IsPointIndex(t.corner2);
  }
};

// Rim sides: the lines with exactly one triangle of the face on them (ends naming stored
// points), with that triangle and the number of distinct rim points.
void FindRims(Raise& r) {
  const TilingDocument& d = r.d;
  std::vector<std::int32_t> useCount(std::size_t(d.lineCount()), 0);
  r.sideTriangle.assign(std::size_t(d.lineCount()), NoIndex);
  const LineLookup lookup(d);
  for (std::int32_t t = 0; t < r.triangleCount0; ++t) {
    const TileTriangle& tri = d.triangles()[t];
    if (!r.IsFaceTriangle(tri)) continue;
    const std::int32_t sides[3][2] = {
        {tri.corner0, tri.corner1}, {tri.corner1, tri.corner2}, {tri.corner2, tri.corner0}};
    for (const auto& side : sides) {
      const std::int32_t l = lookup.Find(side[0], side[1]);
      if (l == NoIndex) continue;
      ++useCount[std::size_t(l)];
      r.sideTriangle[std::size_t(l)] = t;
    }
  }
  std::vector<char> duplicated(r.Slot(r.pointCount0), 0);
  for (std::int32_t l = 0; l < d.lineCount(); ++l) {
    if (useCount[std::size_t(l)] != 1) continue;
    if (!d.IsPointIndex(d.lines()[l].end0) || !d.IsPointIndex(d.lines()[l].end1)) continue;
    r.rims.push_back(l);
    for (std::int32_t end : {d.lines()[l].end0, d.lines()[l].end1}) {
      if (!duplicated[r.Slot(end)]) {
        duplicated[r.Slot(end)] = 1;
        ++r.duplicates;
      }
    }
  }
}

// The duplicates and the two walls per rim side fit their tables.
bool WallsFit(const Raise& r) {
  const std::int32_t walls = 2 * std::int32_t(r.rims.size());
  return r.pointCount0 + r.duplicates <= kMaxUserPoints &&
         r.triangleCount0 + walls <= kMaxTriangles;
}

// No weight or drawn position may come out infinite or not a number (a huge weight read
// from a file, a lift that is not a number): such a tiling could be saved but never loaded
// again. Every position is recomputed by Lift, the duplicates' too.
bool LiftStaysFinite(const Raise& r) {
  const TilingDocument& d = r.d;
  std::vector<char> lifted(r.Slot(r.pointCount0), 0);
  for (std::int32_t k = 0; k < r.triangleCount0; ++k) {
    const TileTriangle& t = d.triangles()[k];
    if (!r.IsFaceTriangle(t)) continue;
    for (std::int32_t corner : {t.corner0, t.corner1, t.corner2})
      lifted[r.Slot(corner)] = 1;
  }
  const auto finiteAt = [](const Vector3& base, float weight) {
    return std::isfinite(weight) && IsFinite(ScaleInFloat(base, weight));
  };
  for (std::int32_t p = -r.meshCount; p < r.pointCount0; ++p) {
    const TilePoint& point = d.Point(p);
    if (!finiteAt(point.base, point.weight)) return false;
    if (lifted[r.Slot(p)] && !finiteAt(point.base, float(double(point.weight) * r.factor))) {
      return false;
    }
  }
  return true;
}

// Duplicates the rim points in rim-line order (end0 before end1) and joins each rim side to
// its duplicates, against the sense of the face's own triangle on that side. Returns, per
// point slot, the duplicate of the point or NoIndex.
std::vector<std::int32_t> BuildWalls(Raise& r) {
  TilingDocument& d = r.d;
  std::vector<std::int32_t> copy(r.Slot(r.pointCount0), NoIndex);
  const auto duplicate = [&](std::int32_t p) {
    std::int32_t& c = copy[r.Slot(p)];
    if (c == NoIndex) {
      const TilePoint original = d.Point(p);
      c = d.AppendPoint(original.base, original.weight);
    }
    return c;
  };
  for (std::int32_t l : r.rims) {
    const std::int32_t a = d.lines()[l].end0;
    const std::int32_t b = d.lines()[l].end1;
    const std::int32_t a2 = duplicate(a);
    const std::int32_t b2 = duplicate(b);
    const TileTriangle& t = d.triangles()[r.sideTriangle[std::size_t(l)]];
    const bool runsFromAToB = (t.corner0 == a && t.corner1 == b) ||
                              (t.corner1 == a && t.corner2 == b) ||
                              (t.corner2 == a && t.corner0 == b);
    if (runsFromAToB) {
      d.AppendTriangle(b, a, b2, r.newFace);
      d.AppendTriangle(b2, a, a2, r.newFace);
    } else {
      d.AppendTriangle(a, b, b2, r.newFace);
      d.AppendTriangle(a, b2, a2, r.newFace);
    }
  }
  return copy;
}

// The triangles around the face (not the walls, not the face) move to the duplicates. Each
// point has one duplicate, so doing this once after all rim sides gives what doing it side
// by side would.
void HandOverNeighbours(Raise& r, const std::vector<std::int32_t>& copy) {
  r.d.RedirectTriangleCorners(r.triangleCount0, r.face, -r.meshCount, copy);
}

// Every point of the face is set (not multiplied again) to its weight before the raise
// times (lift + 1), the factor in double; then every drawn position is recomputed.
void Lift(Raise& r) {
  TilingDocument& d = r.d;
  std::vector<float> savedWeight(r.Slot(r.pointCount0));
  for (std::int32_t p = -r.meshCount; p < r.pointCount0; ++p)
    savedWeight[r.Slot(p)] = d.Point(p).weight;
  for (std::int32_t k = 0; k < r.triangleCount0; ++k) {
    const TileTriangle& t = d.triangles()[k];
    if (!r.IsFaceTriangle(t)) continue;
    for (std::int32_t corner : {t.corner0, t.corner1, t.corner2}) {
      d.SetPointWeight(corner, float(double(savedWeight[r.Slot(corner)]) * r.factor));
    }
  }
  // Also the points off the face: a position read from a file may not be base × weight.
  d.RecomputePositions(r.pointCount0);
}

}  // namespace

bool RaiseFace(TilingDocument& document, std::int32_t face, std::int32_t newFace, float lift) {
  if (!document.IsFaceIndex(face) || !document.IsFaceIndex(newFace) || face == newFace) {
    return false;
  }
  Raise r{document,
          face,
          newFace,
          document.triangleCount(),
          document.pointCount(),
          document.meshPointCount(),
          double(lift) + 1.0,
          {},
          {},
          0};
  FindRims(r);
  if (!WallsFit(r) || !LiftStaysFinite(r)) return false;
  const std::vector<std::int32_t> copy = BuildWalls(r);
  HandOverNeighbours(r, copy);
  Lift(r);
  return true;
}

std::int32_t RaiseCurrentFace(TilingDocument& document, std::int32_t face) {
  if (!document.IsFaceIndex(face)) return NoIndex;
  const std::int32_t newFace = document.AppendFaceColor(0, 0, 128, 255);
  if (newFace == NoIndex) return NoIndex;
  if (!RaiseFace(document, face, newFace, 0.1f)) {
    document.DeleteFace(newFace);  // the raise did not fit: take the new (last) colour back
    return NoIndex;
  }
  return newFace;
}

}  // namespace orvalis

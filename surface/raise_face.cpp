// Raising a face off the sphere: rim duplicates, wall triangles and the lift of its points.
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
    entries_.reserve(std::size_t(document.lineCount));
    for (std::int32_t l = 0; l < document.lineCount; ++l) {
      entries_.push_back({Key(document.lines[l].end0, document.lines[l].end1), l});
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

}  // namespace

bool TilingDocument::RaiseFace(std::int32_t face, std::int32_t newFace, float lift) {
  if (!IsFaceIndex(face) || !IsFaceIndex(newFace) || face == newFace) return false;
  const std::int32_t triangleCount0 = triangleCount;
  const std::int32_t pointCount0 = pointCount;
  const std::int32_t meshCount = meshPointCount;
  const auto slot = [&](std::int32_t point) { return std::size_t(point + meshCount); };
  const auto isFaceTriangle = [&](const TileTriangle& t) {
    return t.face == face && IsPointIndex(t.corner0) && IsPointIndex(t.corner1) &&
           IsPointIndex(t.corner2);
  };

  // Sides: how many triangles of the face lie on each line, and the last one found.
  std::vector<std::int32_t> useCount(std::size_t(lineCount), 0);
  std::vector<std::int32_t> sideTriangle(std::size_t(lineCount), NoIndex);
  const LineLookup lookup(*this);
  for (std::int32_t t = 0; t < triangleCount0; ++t) {
    const TileTriangle& tri = triangles[t];
    if (!isFaceTriangle(tri)) continue;
    const std::int32_t sides[3][2] = {
        {tri.corner0, tri.corner1}, {tri.corner1, tri.corner2}, {tri.corner2, tri.corner0}};
    for (const auto& side : sides) {
      const std::int32_t l = lookup.Find(side[0], side[1]);
      if (l == NoIndex) continue;
      ++useCount[std::size_t(l)];
      sideTriangle[std::size_t(l)] = t;
    }
  }

  // Rim sides: lines with exactly one triangle of the face on them. All or nothing: count
  // the duplicates and walls before anything is added.
  std::vector<std::int32_t> rims;
  std::vector<char> duplicated(slot(pointCount0), 0);
  std::int32_t duplicates = 0;
  for (std::int32_t l = 0; l < lineCount; ++l) {
    if (useCount[std::size_t(l)] != 1) continue;
    if (!IsPointIndex(lines[l].end0) || !IsPointIndex(lines[l].end1)) continue;
    rims.push_back(l);
    for (std::int32_t end : {lines[l].end0, lines[l].end1}) {
      if (!duplicated[slot(end)]) {
        duplicated[slot(end)] = 1;
        ++duplicates;
      }
    }
  }
  const std::int32_t walls = 2 * std::int32_t(rims.size());
  if (pointCount0 + duplicates > kMaxUserPoints || triangleCount0 + walls > kMaxTriangles) {
    return false;
  }
  // Nor may any weight or drawn position come out infinite or not a number (a huge weight
  // read from a file, a lift that is not a number): such a tiling could be saved but never
  // loaded again. Every position is recomputed below, the duplicates' too.
  const double factor = double(lift) + 1.0;
  std::vector<char> lifted(slot(pointCount0), 0);
  for (std::int32_t k = 0; k < triangleCount0; ++k) {
    const TileTriangle& t = triangles[k];
    if (!isFaceTriangle(t)) continue;
    for (std::int32_t corner : {t.corner0, t.corner1, t.corner2})
      lifted[slot(corner)] = 1;
  }
  const auto finiteAt = [](const Vector3& base, float weight) {
    return std::isfinite(weight) && IsFinite(ScaleInFloat(base, weight));
  };
  for (std::int32_t p = -meshCount; p < pointCount0; ++p) {
    const TilePoint& point = Point(p);
    if (!finiteAt(point.base, point.weight)) return false;
    if (lifted[slot(p)] && !finiteAt(point.base, float(double(point.weight) * factor))) {
      return false;
    }
  }

  // Walls: duplicate the rim points in rim-line order (end0 before end1) and join each rim
  // side to its duplicates, against the sense of the face's own triangle on that side.
  std::vector<std::int32_t> copy(slot(pointCount0), NoIndex);
  const auto duplicate = [&](std::int32_t p) {
    std::int32_t& c = copy[slot(p)];
    if (c == NoIndex) {
      const TilePoint original = Point(p);
      c = AppendPoint(original.base, original.weight);
    }
    return c;
  };
  for (std::int32_t l : rims) {
    const std::int32_t a = lines[l].end0;
    const std::int32_t b = lines[l].end1;
    const std::int32_t a2 = duplicate(a);
    const std::int32_t b2 = duplicate(b);
    const TileTriangle& t = triangles[sideTriangle[std::size_t(l)]];
    const bool runsFromAToB = (t.corner0 == a && t.corner1 == b) ||
                              (t.corner1 == a && t.corner2 == b) ||
                              (t.corner2 == a && t.corner0 == b);
    if (runsFromAToB) {
      AppendTriangle(b, a, b2, newFace);
      AppendTriangle(b2, a, a2, newFace);
    } else {
      AppendTriangle(a, b, b2, newFace);
      AppendTriangle(a, b2, a2, newFace);
    }
  }

  // Hand the neighbours over: the triangles around the face (not the walls, not the face)
  // move to the duplicates. Each point has one duplicate, so doing this once after all rim
  // sides gives what doing it side by side would.
  for (std::int32_t k = 0; k < triangleCount0; ++k) {
    TileTriangle& t = triangles[k];
    if (t.face == face) continue;
    for (std::int32_t* corner : {&t.corner0, &t.corner1, &t.corner2}) {
      if (*corner >= -meshCount && *corner < pointCount0 && copy[slot(*corner)] != NoIndex) {
        *corner = copy[slot(*corner)];
      }
    }
  }

  // Lift: every point of the face is set (not multiplied again) to its weight before this
  // call times (lift + 1), the factor in double.
  std::vector<float> savedWeight(slot(pointCount0));
  for (std::int32_t p = -meshCount; p < pointCount0; ++p)
    savedWeight[slot(p)] = Point(p).weight;
  for (std::int32_t k = 0; k < triangleCount0; ++k) {
    const TileTriangle& t = triangles[k];
    if (!isFaceTriangle(t)) continue;
    for (std::int32_t corner : {t.corner0, t.corner1, t.corner2}) {
      Point(corner).weight = float(double(savedWeight[slot(corner)]) * factor);
    }
  }
  for (std::int32_t p = -meshCount; p < pointCount0; ++p) {
    TilePoint& point = Point(p);
    point.position = ScaleInFloat(point.base, point.weight);
  }
  return true;
}

std::int32_t TilingDocument::RaiseCurrentFace(std::int32_t face) {
  if (!IsFaceIndex(face)) return NoIndex;
  const std::int32_t newFace = AppendFaceColor(0, 0, 128, 255);
  if (newFace == NoIndex) return NoIndex;
  if (!RaiseFace(face, newFace, 0.1f)) {
    --faceCount;  // the raise did not fit: take the new colour back
    return NoIndex;
  }
  return newFace;
}

}  // namespace orvalis

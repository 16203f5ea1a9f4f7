// Raising a face off the sphere: rim duplicates, wall triangles, corners of their own and the
// lift of its points.
#include "surface/raise_face.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/grid_cell.h"
#include "geometry/rounding.h"
#include "model/tiling_document.h"

namespace orvalis {

namespace {

// How far a corner of its own is parted from the point its fan met the face's other fans at,
// into its fan: 1 µm on a sphere 100 mm across, far below what a printer resolves and some
// 170 float steps at radius 1, so every reader keeps the corners apart. Never more than a
// hundredth of the fan's shortest side at the point.
constexpr double kCornerParting = 2e-5;
constexpr double kPartingPerSide = 0.01;
// A single point stands for a line end whose base lies this near (see StandIns): a parted
// corner, with room for rounding.
constexpr double kStandInDistance = 3 * kCornerParting;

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

// A rim side: a line with exactly one triangle of the face on it, that triangle, and the
// face's corners on the side (a where the line has end0, b where it has end1; they differ
// from the ends when a corner of its own stands for an end, see StandIns).
struct RimSide {
  std::int32_t line;
  std::int32_t triangle;
  std::int32_t a;
  std::int32_t b;
};

// A point that needs corners of its own: a reserved mesh point of the face (the file does not
// keep its weight), or a rim point where the face's triangles meet only at corners (each fan
// of them gets a corner of its own, parted a hair into the fan). Per fan: its triangles and
// the base of its corner.
struct OwnCorners {
  std::int32_t point;
  std::vector<std::vector<std::int32_t>> fanTriangles;
  std::vector<Vector3> fanBase;
  std::vector<std::int32_t> fanPoint;  // the appended points, once appended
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
  double factor;              // lift + 1, in double
  std::vector<RimSide> rims;  // in line order
  std::int32_t duplicates = 0;
  std::vector<OwnCorners> own;  // in order of first use by the face's triangles
  std::int32_t ownPoints = 0;

  std::size_t Slot(std::int32_t point) const { return std::size_t(point + meshCount); }
  bool IsFaceTriangle(const TileTriangle& t) const {
    return t.face == face && d.IsPointIndex(t.corner0) && d.IsPointIndex(t.corner1) &&
           d.IsPointIndex(t.corner2);
  }
  float LiftedWeight(float weight) const { return float(double(weight) * factor); }
};

// Which line ends a single user point stands for when a line is looked up for a side of the
// face. A raise moves the triangles of a reserved mesh point, or of a point where its face
// meets itself only at a corner, to single points of their own and leaves the lines where
// they are (line blocks stay whole). A later raise of the face finds its rim lines through
// them: a single point stands for a line end that no triangle uses any more and whose base
// lies within kStandInDistance of its own.
class StandIns {
 public:
  explicit StandIns(const Raise& r) : r_(r) {
    const TilingDocument& d = r.d;
    std::vector<char> cornerOfATriangle(r.Slot(r.pointCount0), 0);
    for (std::int32_t t = 0; t < r.triangleCount0; ++t) {
      const TileTriangle& tri = d.triangles()[t];
      for (std::int32_t c : {tri.corner0, tri.corner1, tri.corner2}) {
        if (d.IsPointIndex(c)) cornerOfATriangle[r.Slot(c)] = 1;
      }
    }
    std::vector<char> seen(r.Slot(r.pointCount0), 0);
    for (std::int32_t l = 0; l < d.lineCount(); ++l) {
      for (std::int32_t end : {d.lines()[l].end0, d.lines()[l].end1}) {
        if (!d.IsPointIndex(end) || seen[r.Slot(end)] || cornerOfATriangle[r.Slot(end)]) continue;
        seen[r.Slot(end)] = 1;
        cells_[CellOf(d.Point(end).base)].push_back(end);
      }
    }
  }

  // The line ends u stands for, nearest first; none unless u is a single user point.
  std::vector<std::int32_t> For(std::int32_t u) const {
    std::vector<std::int32_t> found;
    if (cells_.empty() || u < 0 || r_.d.IsOrbitPoint(u)) return found;
    const Vector3& base = r_.d.Point(u).base;
    const GridCell centre = CellOf(base);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          const auto it = cells_.find({centre.x + dx, centre.y + dy, centre.z + dz});
          if (it == cells_.end()) continue;
          for (std::int32_t e : it->second) {
            if (e != u && Distance(r_.d.Point(e).base, base) <= kStandInDistance) {
              found.push_back(e);
            }
          }
        }
      }
    }
    std::sort(found.begin(), found.end(), [&](std::int32_t p, std::int32_t q) {
      const double dp = Distance(r_.d.Point(p).base, base);
      const double dq = Distance(r_.d.Point(q).base, base);
      return dp != dq ? dp < dq : p < q;
    });
    return found;
  }

 private:
  static GridCell CellOf(const Vector3& v) { return GridCellOf(v.x, v.y, v.z, kStandInDistance); }
  static double Distance(const Vector3& a, const Vector3& b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }

  const Raise& r_;
  std::unordered_map<GridCell, std::vector<std::int32_t>, GridCellHash> cells_;
};

// The line on the side (u, v) of a face triangle: the first line joining u and v, else one
// joining the points they stand for (the nearest first). uEnd receives the line's end at u.
std::int32_t FindSideLine(const LineLookup& lookup, const StandIns& standIns, std::int32_t u,
                          std::int32_t v, std::int32_t& uEnd) {
  uEnd = u;
  const std::int32_t direct = lookup.Find(u, v);
  if (direct != NoIndex) return direct;
  std::vector<std::int32_t> us = standIns.For(u), vs = standIns.For(v);
  if (us.empty() && vs.empty()) return NoIndex;
  us.insert(us.begin(), u);
  vs.insert(vs.begin(), v);
  for (std::size_t i = 0; i < us.size(); ++i) {
    for (std::size_t j = 0; j < vs.size(); ++j) {
      if ((i == 0 && j == 0) || us[i] == vs[j]) continue;
      const std::int32_t l = lookup.Find(us[i], vs[j]);
      if (l != NoIndex) {
        uEnd = us[i];
        return l;
      }
    }
  }
  return NoIndex;
}

// Rim sides: the lines with exactly one triangle of the face on them (ends naming stored
// points), with that triangle, its corners on the side, and the number of distinct rim
// points.
void FindRims(Raise& r) {
  const TilingDocument& d = r.d;
  std::vector<std::int32_t> useCount(std::size_t(d.lineCount()), 0);
  std::vector<RimSide> side(std::size_t(d.lineCount()), RimSide{NoIndex, NoIndex, 0, 0});
  const LineLookup lookup(d);
  const StandIns standIns(r);
  for (std::int32_t t = 0; t < r.triangleCount0; ++t) {
    const TileTriangle& tri = d.triangles()[t];
    if (!r.IsFaceTriangle(tri)) continue;
    const std::int32_t sides[3][2] = {
        {tri.corner0, tri.corner1}, {tri.corner1, tri.corner2}, {tri.corner2, tri.corner0}};
    for (const auto& s : sides) {
      std::int32_t firstEnd = NoIndex;
      const std::int32_t l = FindSideLine(lookup, standIns, s[0], s[1], firstEnd);
      if (l == NoIndex) continue;
      ++useCount[std::size_t(l)];
      // The corner at the line's end0 comes first.
      const bool firstAtEnd0 = firstEnd == d.lines()[l].end0;
      side[std::size_t(l)] = {l, t, firstAtEnd0 ? s[0] : s[1], firstAtEnd0 ? s[1] : s[0]};
    }
  }
  std::vector<char> duplicated(r.Slot(r.pointCount0), 0);
  for (std::int32_t l = 0; l < d.lineCount(); ++l) {
    if (useCount[std::size_t(l)] != 1) continue;
    if (!d.IsPointIndex(d.lines()[l].end0) || !d.IsPointIndex(d.lines()[l].end1)) continue;
    const RimSide& rim = side[std::size_t(l)];
    r.rims.push_back(rim);
    for (std::int32_t corner : {rim.a, rim.b}) {
      if (!duplicated[r.Slot(corner)]) {
        duplicated[r.Slot(corner)] = 1;
        ++r.duplicates;
      }
    }
  }
}

double Length(double x, double y, double z) {
  return std::sqrt(x * x + y * y + z * z);
}

// The fans of the face's triangles at p: triangles joined when they share a side at p (that
// is, a second corner), each fan's triangles in table order, fans in order of their first.
std::vector<std::vector<std::int32_t>> FansAt(const Raise& r, std::int32_t p,
                                              const std::vector<std::int32_t>& triangles) {
  std::vector<std::int32_t> fan(triangles.size());
  for (std::size_t i = 0; i < fan.size(); ++i)
    fan[i] = std::int32_t(i);
  const auto root = [&](std::int32_t i) {
    while (fan[std::size_t(i)] != i)
      i = fan[std::size_t(i)] = fan[std::size_t(fan[std::size_t(i)])];
    return i;
  };
  const auto corners = [&](std::size_t i) {
    const TileTriangle& t = r.d.triangles()[triangles[i]];
    return std::array<std::int32_t, 3>{t.corner0, t.corner1, t.corner2};
  };
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    for (std::size_t j = i + 1; j < triangles.size(); ++j) {
      bool shareSide = false;
      for (std::int32_t a : corners(i)) {
        for (std::int32_t b : corners(j))
          shareSide = shareSide || (a == b && a != p);
      }
      if (shareSide) fan[std::size_t(root(std::int32_t(j)))] = root(std::int32_t(i));
    }
  }
  std::vector<std::vector<std::int32_t>> fans;
  std::vector<std::int32_t> fanOfRoot(triangles.size(), -1);
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    std::int32_t& f = fanOfRoot[std::size_t(root(std::int32_t(i)))];
    if (f < 0) {
      f = std::int32_t(fans.size());
      fans.emplace_back();
    }
    fans[std::size_t(f)].push_back(triangles[i]);
  }
  return fans;
}

// The base of a fan's corner of its own: p's base moved along the bisector of the angle the
// fan's triangles sweep round p (in p's tangent plane), by kCornerParting or a hundredth of
// the fan's shortest side at p, whichever is less, at p's base length. Geometric, so images
// of a fan under the group get images of its corner.
Vector3 PartedBase(const Raise& r, std::int32_t p, const std::vector<std::int32_t>& fan) {
  const TilingDocument& d = r.d;
  const Vector3& b = d.Point(p).base;
  const double length = Length(b.x, b.y, b.z);
  const double nx = b.x / length, ny = b.y / length, nz = b.z / length;
  // Each triangle as (p, x, y) counter-clockwise: the fan sweeps from x to y round p.
  struct Wedge {
    std::int32_t x, y;
  };
  std::vector<Wedge> wedges;
  double sweep = 0.0, shortest = kCornerParting / kPartingPerSide;
  for (std::int32_t t : fan) {
    const TileTriangle& tri = d.triangles()[t];
    const std::int32_t c[3] = {tri.corner0, tri.corner1, tri.corner2};
    const int at = c[0] == p ? 0 : c[1] == p ? 1 : 2;
    const Wedge w{c[(at + 1) % 3], c[(at + 2) % 3]};
    wedges.push_back(w);
    const Vector3 &x = d.Point(w.x).base, &y = d.Point(w.y).base;
    const double ux = double(x.x) - b.x, uy = double(x.y) - b.y, uz = double(x.z) - b.z;
    const double vx = double(y.x) - b.x, vy = double(y.y) - b.y, vz = double(y.z) - b.z;
    const double cross = Length(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
    sweep += std::atan2(cross, ux * vx + uy * vy + uz * vz);
    shortest = std::min({shortest, Length(ux, uy, uz), Length(vx, vy, vz)});
  }
  // The fan starts at the x that is no other wedge's y.
  std::int32_t start = wedges.front().x;
  for (const Wedge& w : wedges) {
    const bool continues =
        std::any_of(wedges.begin(), wedges.end(), [&](const Wedge& v) { return v.y == w.x; });
    if (!continues) {
      start = w.x;
      break;
    }
  }
  const Vector3& s = d.Point(start).base;
  double ux = double(s.x) - b.x, uy = double(s.y) - b.y, uz = double(s.z) - b.z;
  const double radial = ux * nx + uy * ny + uz * nz;
  ux -= radial * nx;
  uy -= radial * ny;
  uz -= radial * nz;
  const double u = Length(ux, uy, uz);
  if (!(u > 0.0)) return b;
  ux /= u;
  uy /= u;
  uz /= u;
  // n × u turns u counter-clockwise seen from outside, the way the fan sweeps.
  const double wx = ny * uz - nz * uy, wy = nz * ux - nx * uz, wz = nx * uy - ny * ux;
  const double c = std::cos(sweep / 2), sn = std::sin(sweep / 2);
  const double h = std::min(kCornerParting, kPartingPerSide * shortest) * length;
  double px = b.x + h * (c * ux + sn * wx), py = b.y + h * (c * uy + sn * wy),
         pz = b.z + h * (c * uz + sn * wz);
  const double back = length / Length(px, py, pz);
  return Vector3{float(px * back), float(py * back), float(pz * back)};
}

// The points that get corners of their own, in order of first use by the face's triangles:
// every reserved mesh point of the face (one corner, at its base), and every rim point where
// the face's triangles form two or more fans (a corner per fan, parted into it). Then a
// closed surface stays one after save and load, and stays a 2-manifold where the face meets
// itself at a corner: the parted corners' walls share no edge.
void PlanOwnCorners(Raise& r) {
  const TilingDocument& d = r.d;
  std::vector<char> rimPoint(r.Slot(r.pointCount0), 0);
  for (const RimSide& rim : r.rims) {
    rimPoint[r.Slot(rim.a)] = 1;
    rimPoint[r.Slot(rim.b)] = 1;
  }
  std::vector<std::int32_t> order;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> trianglesAt;
  for (std::int32_t t = 0; t < r.triangleCount0; ++t) {
    const TileTriangle& tri = d.triangles()[t];
    if (!r.IsFaceTriangle(tri)) continue;
    for (std::int32_t c : {tri.corner0, tri.corner1, tri.corner2}) {
      if (c >= 0 && !rimPoint[r.Slot(c)]) continue;
      auto [at, added] = trianglesAt.try_emplace(c);
      if (added) order.push_back(c);
      if (at->second.empty() || at->second.back() != t) at->second.push_back(t);
    }
  }
  for (std::int32_t p : order) {
    const std::vector<std::int32_t>& triangles = trianglesAt[p];
    std::vector<std::vector<std::int32_t>> fans;
    if (rimPoint[r.Slot(p)]) fans = FansAt(r, p, triangles);
    OwnCorners own{p, {}, {}, {}};
    if (fans.size() >= 2) {
      for (auto& fan : fans) {
        own.fanBase.push_back(PartedBase(r, p, fan));
        own.fanTriangles.push_back(std::move(fan));
      }
    } else if (p < 0) {
      own.fanTriangles.push_back(triangles);
      own.fanBase.push_back(d.Point(p).base);
    } else {
      continue;
    }
    r.ownPoints += std::int32_t(own.fanBase.size());
    r.own.push_back(std::move(own));
  }
}

// The duplicates, the corners of their own and the two walls per rim side fit their tables.
bool WallsFit(const Raise& r) {
  const std::int32_t walls = 2 * std::int32_t(r.rims.size());
  return r.pointCount0 + r.duplicates + r.ownPoints <= kMaxUserPoints &&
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
    if (lifted[r.Slot(p)] && !finiteAt(point.base, r.LiftedWeight(point.weight))) return false;
  }
  for (const OwnCorners& own : r.own) {
    for (const Vector3& base : own.fanBase) {
      if (!finiteAt(base, r.LiftedWeight(d.Point(own.point).weight))) return false;
    }
  }
  return true;
}

// Duplicates the rim points in rim-line order (the corner at end0 before the one at end1)
// and joins each rim side to its duplicates, against the sense of the face's own triangle on
// that side. Returns, per point slot, the duplicate of the point or NoIndex.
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
  for (const RimSide& rim : r.rims) {
    const std::int32_t a = rim.a, b = rim.b;
    const std::int32_t a2 = duplicate(a);
    const std::int32_t b2 = duplicate(b);
    const TileTriangle& t = d.triangles()[rim.triangle];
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

// Appends the corners of their own, lifted, and moves the triangles to them: a parted fan's
// triangles and the walls along its rim sides to the fan's corner; everything still on a
// reserved mesh point with one corner (the face, its walls, a neighbour stretched up to it)
// to that corner. The lines stay where they are.
void GiveCornersTheirOwnPoints(Raise& r) {
  TilingDocument& d = r.d;
  std::vector<std::int32_t> meshTarget(std::size_t(r.meshCount), NoIndex);
  for (OwnCorners& own : r.own) {
    const float weight = r.LiftedWeight(d.Point(own.point).weight);
    for (const Vector3& base : own.fanBase)
      own.fanPoint.push_back(d.AppendPoint(base, weight));
    if (own.fanPoint.size() == 1) {
      meshTarget[std::size_t(own.point + r.meshCount)] = own.fanPoint[0];
      continue;
    }
    for (std::size_t f = 0; f < own.fanPoint.size(); ++f) {
      for (std::int32_t t : own.fanTriangles[f])
        d.RedirectTriangleCorner(t, own.point, own.fanPoint[f]);
    }
    for (std::size_t i = 0; i < r.rims.size(); ++i) {
      const auto fan = std::find_if(
          own.fanTriangles.begin(), own.fanTriangles.end(), [&](const auto& triangles) {
            return std::find(triangles.begin(), triangles.end(), r.rims[i].triangle) !=
                   triangles.end();
          });
      if (fan == own.fanTriangles.end()) continue;
      const std::int32_t to = own.fanPoint[std::size_t(fan - own.fanTriangles.begin())];
      for (std::int32_t wall = 0; wall < 2; ++wall) {
        d.RedirectTriangleCorner(r.triangleCount0 + 2 * std::int32_t(i) + wall, own.point, to);
      }
    }
  }
  d.RedirectTriangleCorners(d.triangleCount(), NoIndex, -r.meshCount, meshTarget);
}

// Every user point of the face is set (not multiplied again) to its weight before the raise
// times (lift + 1), the factor in double; then every drawn position is recomputed. Reserved
// mesh points keep their weight: their corners of their own carry the lift.
void Lift(Raise& r, const std::vector<char>& ofTheFace) {
  TilingDocument& d = r.d;
  for (std::int32_t p = 0; p < r.pointCount0; ++p) {
    if (ofTheFace[r.Slot(p)]) d.SetPointWeight(p, r.LiftedWeight(d.Point(p).weight));
  }
  // Also the points off the face: a position read from a file may not be base × weight.
  d.RecomputePositions(r.pointCount0);
}

// The points that are corners of the face's triangles, before anything moves.
std::vector<char> PointsOfTheFace(const Raise& r) {
  std::vector<char> of(r.Slot(r.pointCount0), 0);
  for (std::int32_t k = 0; k < r.triangleCount0; ++k) {
    const TileTriangle& t = r.d.triangles()[k];
    if (!r.IsFaceTriangle(t)) continue;
    for (std::int32_t corner : {t.corner0, t.corner1, t.corner2})
      of[r.Slot(corner)] = 1;
  }
  return of;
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
          0,
          {},
          0};
  FindRims(r);
  PlanOwnCorners(r);
  if (!WallsFit(r) || !LiftStaysFinite(r)) return false;
  const std::vector<char> ofTheFace = PointsOfTheFace(r);
  const std::vector<std::int32_t> copy = BuildWalls(r);
  HandOverNeighbours(r, copy);
  GiveCornersTheirOwnPoints(r);
  Lift(r, ofTheFace);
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

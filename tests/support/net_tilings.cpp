// Geodesic spheres and their symmetric colourings, for the paper net tests and benchmark.
#include "support/net_tilings.h"

#include "geometry/matrix.h"
#include "geometry/vector3d.h"
#include "support/document_tables.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>

namespace orvalis::testing {
namespace {

// Points in a grid of cells, for finding the point nearest a rotated one.
class NearestPoints {
 public:
  explicit NearestPoints(const std::vector<Vector3d>& points) : points_(points) {
    for (std::size_t i = 0; i < points.size(); ++i)
      cells_[Key(Cell(points[i]))].push_back(std::int32_t(i));
  }
  // Gives the index of the closest point, or -1 when none lies within the tolerance. Cells are ten
  // times wider than that tolerance, so the cell of p and its 26 neighbours hold every possible
  // match, even when rounding has pushed p across a cell border.
  std::int32_t Nearest(const Vector3d& p) const {
    const auto c = Cell(p);
    std::int32_t best = -1;
    // This is a squared distance: a match must lie closer than 1e-4.
    double bestDistance = 1e-8;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dz = -1; dz <= 1; ++dz) {
          const auto it =
              cells_.find(Key({std::get<0>(c) + dx, std::get<1>(c) + dy, std::get<2>(c) + dz}));
          if (it == cells_.end()) continue;
          for (const std::int32_t i : it->second) {
            const Vector3d& q = points_[std::size_t(i)];
            const double d =
                (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) + (q.z - p.z) * (q.z - p.z);
            if (d < bestDistance) {
              bestDistance = d;
              best = i;
            }
          }
        }
      }
    }
    return best;
  }

 private:
  using Cell3 = std::tuple<long, long, long>;
  // Cells are 0.001 wide. Rounding down rather than towards zero keeps them equally wide around
  // the origin: -0.0004 falls in cell -1 and 0.0004 in cell 0.
  static Cell3 Cell(const Vector3d& p) {
    return {std::lround(std::floor(p.x * 1000)), std::lround(std::floor(p.y * 1000)),
            std::lround(std::floor(p.z * 1000))};
  }
  // The shift by 4096 makes coordinates from -4096 to 4095 fit 13 bits each, which covers
  // positions up to about 4 from the origin. Two cells sharing a key would only add candidates,
  // since Nearest still measures each distance.
  static std::uint64_t Key(const Cell3& c) {
    return (std::uint64_t(std::get<0>(c) + 4096) << 26) ^
           (std::uint64_t(std::get<1>(c) + 4096) << 13) ^ std::uint64_t(std::get<2>(c) + 4096);
  }
  // Held by reference, so the vector must outlive this object and stay unchanged: cells_ stores
  // indices into it, sorted into cells once.
  const std::vector<Vector3d>& points_;
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> cells_;
};

// Orbits of points under the group: each point's orbit number, in order of first member.
std::vector<std::int32_t> Orbits(const TilingDocument& d, const std::vector<Vector3d>& points,
                                 std::int32_t& orbitCount) {
  const NearestPoints nearest(points);
  std::vector<std::int32_t> orbit(points.size(), -1);
  orbitCount = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (orbit[i] >= 0) continue;
    // The rotations form a group, so the images of one member are the whole orbit and a single
    // pass labels it, with no need to follow the images further. An image that meets no point is
    // skipped.
    for (const Matrix& r : d.Group().rotations) {
      const std::int32_t image = nearest.Nearest(TransformInDouble(r, points[i]));
      if (image >= 0) orbit[std::size_t(image)] = orbitCount;
    }
    // Labels i itself even if no rotation led back to it, then moves on to the next orbit number.
    orbit[i] = orbitCount++;
  }
  return orbit;
}

Vector3d PositionOf(const TilingDocument& d, std::int32_t point) {
  return InDouble(d.Point(point).position);
}

}  // namespace

// Splits each base triangle into frequency² smaller ones, all on face 0. The base mesh is read
// from the document, so the callers here run an Init function first.
void BuildGeodesicSphere(TilingDocument& d, int frequency) {
  d.ClearTiling();
  const SphereMesh& base = d.baseMesh();
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, std::int32_t> pointAt;
  // Barycentric weights over a base triangle's corners, summed in the order of the base
  // vertices whatever the triangle: a point on a base edge gets the same bits from both of
  // its triangles.
  const auto point = [&](const MeshTriangle& t, int i, int j) {
    // Each weight is a whole number divided once by frequency, so 1/3 has the same bits whether it
    // comes from i, j or the remainder. With frequency 3, i = 1 and j = 1 give the middle of the
    // triangle.
    const std::pair<std::int32_t, double> terms[3] = {
        {t.corner0, double(frequency - i - j) / frequency},
        {t.corner1, double(i) / frequency},
        {t.corner2, double(j) / frequency}};
    double x = 0, y = 0, z = 0;
    for (std::int32_t v = 0; v < base.VertexCount(); ++v) {
      for (const auto& [corner, w] : terms) {
        if (corner != v || w == 0.0) continue;
        const Vector3& p = base.vertices[std::size_t(v)];
        x += w * p.x;
        y += w * p.y;
        z += w * p.z;
      }
    }
    const double length = std::sqrt(x * x + y * y + z * z);
    const Vector3 unit{float(x / length), float(y / length), float(z / length)};
    const auto key =
        std::make_tuple(std::bit_cast<std::uint32_t>(unit.x), std::bit_cast<std::uint32_t>(unit.y),
                        std::bit_cast<std::uint32_t>(unit.z));
    // The 0 only holds the place until AppendPoint returns the real number. Later triangles
    // meeting the same bits reuse that number, which is what makes neighbours share points.
    const auto [it, added] = pointAt.try_emplace(key, 0);
    if (added) it->second = d.AppendPoint(unit, 1.0f);
    return it->second;
  };
  for (const MeshTriangle& t : base.triangles) {
    for (int i = 0; i < frequency; ++i) {
      for (int j = 0; i + j < frequency; ++j) {
        d.AppendTriangle(point(t, i, j), point(t, i + 1, j), point(t, i, j + 1), 0);
        // The inverted triangle exists only where its far corner (i + 1, j + 1) is still inside
        // the base triangle. Frequency 3 gives 6 upright and 3 inverted ones, with the same
        // turning direction.
        if (i + j + 2 <= frequency) {
          d.AppendTriangle(point(t, i + 1, j), point(t, i + 1, j + 1), point(t, i, j + 1), 0);
        }
      }
    }
  }
}

// A rotation carries the mean of three corners to the mean of the rotated corners, so matching
// centres matches triangles whatever order their corners are stored in.
std::vector<std::int32_t> TriangleOrbits(const TilingDocument& d, std::int32_t& orbitCount) {
  std::vector<Vector3d> centres;
  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    const TileTriangle& tri = d.triangles()[std::size_t(t)];
    const Vector3d a = PositionOf(d, tri.corner0), b = PositionOf(d, tri.corner1),
                   c = PositionOf(d, tri.corner2);
    centres.push_back({(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3});
  }
  return Orbits(d, centres, orbitCount);
}

std::vector<std::int32_t> PointOrbits(const TilingDocument& d, std::int32_t& orbitCount) {
  std::vector<Vector3d> points;
  for (std::int32_t p = 0; p < d.pointCount(); ++p)
    points.push_back(PositionOf(d, p));
  return Orbits(d, points, orbitCount);
}

void ColourByOrbit(TilingDocument& d, std::int32_t faceCount,
                   const std::function<std::int32_t(std::int32_t)>& faceOfOrbit) {
  static const std::uint8_t kColors[][3] = {
      {230, 120, 30}, {40, 150, 220}, {120, 200, 60}, {200, 60, 160}, {240, 220, 60}};
  while (d.faceCount() < faceCount) {
    // Face 1 takes the first colour, and after five the list repeats: face 6 looks like face 1.
    const auto& c = kColors[std::size_t(d.faceCount() - 1) % std::size(kColors)];
    if (d.AppendFaceColor(c[0], c[1], c[2], 255) == NoIndex) std::abort();
  }
  std::int32_t orbitCount = 0;
  const std::vector<std::int32_t> orbits = TriangleOrbits(d, orbitCount);
  DocumentTables tables = TablesOf(d);
  // faceOfOrbit is called once per triangle, not once per orbit, so it must give the same answer
  // each time for an orbit number or the colouring loses its symmetry.
  for (std::size_t t = 0; t < tables.triangles.size(); ++t)
    tables.triangles[t].face = faceOfOrbit(orbits[t]);
  LoadTables(d, tables);
}

// The order of the draws decides which tiling a seed gives; adding or moving one changes
// everything drawn after it.
void BuildRandomNetTiling(TilingDocument& d, std::mt19937& random) {
  if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
    d.InitIcosahedral();
  } else {
    d.InitOctahedral();
  }
  BuildGeodesicSphere(d, std::uniform_int_distribution<int>(1, 4)(random));
  const std::int32_t faces = std::uniform_int_distribution<std::int32_t>(2, 5)(random);
  std::int32_t orbitCount = 0;
  TriangleOrbits(d, orbitCount);
  // Faces are drawn here, one per orbit, so that the function passed on merely looks them up.
  // ColourByOrbit numbers the orbits again and gets the same numbers, because no point has moved
  // in between.
  std::vector<std::int32_t> faceOf(static_cast<std::size_t>(orbitCount));
  for (std::int32_t& f : faceOf)
    f = std::uniform_int_distribution<std::int32_t>(0, faces - 1)(random);
  ColourByOrbit(d, faces, [&](std::int32_t orbit) { return faceOf[std::size_t(orbit)]; });
  if (std::uniform_int_distribution<int>(0, 1)(random) == 0) return;
  std::int32_t pointOrbitCount = 0;
  const std::vector<std::int32_t> pointOrbit = PointOrbits(d, pointOrbitCount);
  // One radius per point orbit keeps the shape symmetric while the points leave the unit sphere.
  std::vector<float> radius(static_cast<std::size_t>(pointOrbitCount));
  for (float& r : radius)
    r = std::uniform_real_distribution<float>(0.85f, 1.2f)(random);
  DocumentTables tables = TablesOf(d);
  for (std::size_t p = 0; p < tables.points.size(); ++p) {
    TilePoint& point = tables.points[p];
    point.weight = radius[std::size_t(pointOrbit[p])];
    // Position must follow the new weight, keeping it equal to base × weight.
    point.position = {point.base.x * point.weight, point.base.y * point.weight,
                      point.base.z * point.weight};
  }
  LoadTables(d, tables);
}

void BuildStarTiling(TilingDocument& d) {
  d.InitIcosahedral();
  BuildGeodesicSphere(d, 3);
  // The new face has to be number 1, as that number is written into the star's triangles below;
  // the rest stay on face 0.
  if (d.AppendFaceColor(230, 120, 30, 255) != 1) std::abort();
  // The star takes each base corner's triangles and, beside each, the inverted triangle
  // towards its base triangle's middle.
  DocumentTables tables = TablesOf(d);
  const SphereMesh& base = d.baseMesh();
  const auto onCorner = [&](std::int32_t p) {
    for (const Vector3& v : base.vertices) {
      const Vector3& q = tables.points[std::size_t(p)].base;
      if (std::fabs(q.x - v.x) + std::fabs(q.y - v.y) + std::fabs(q.z - v.z) < 1e-6) return true;
    }
    return false;
  };
  // Marks the corner triangles only, and is filled before the next pass reads it, since an
  // inverted triangle can precede its corner triangle: in each base triangle's nine records,
  // number 3 leans on number 4.
  std::vector<bool> star(tables.triangles.size(), false);
  for (std::size_t t = 0; t < tables.triangles.size(); ++t) {
    const TileTriangle& tri = tables.triangles[t];
    if (onCorner(tri.corner0) || onCorner(tri.corner1) || onCorner(tri.corner2)) star[t] = true;
  }
  // The inverted triangles: each shares a side with exactly one corner triangle.
  for (std::size_t t = 0; t < tables.triangles.size(); ++t) {
    if (star[t]) continue;
    const TileTriangle& tri = tables.triangles[t];
    const std::int32_t c[3] = {tri.corner0, tri.corner1, tri.corner2};
    int cornerNeighbours = 0;
    for (std::size_t u = 0; u < tables.triangles.size(); ++u) {
      if (!star[u] || u == t) continue;
      const TileTriangle& o = tables.triangles[u];
      // Counts common point numbers, which works because neighbouring triangles share their
      // points; two in common mean a shared side.
      int shared = 0;
      for (const std::int32_t k : c)
        shared += (k == o.corner0) + (k == o.corner1) + (k == o.corner2);
      if (shared == 2 && (onCorner(o.corner0) || onCorner(o.corner1) || onCorner(o.corner2)))
        ++cornerNeighbours;
    }
    // Upright triangles along a base edge touch two corner triangles at corners only; the
    // inverted one at a base corner shares a side with one.
    if (cornerNeighbours == 1) tables.triangles[t].face = 1;
  }
  // In all, six of the nine triangles in each base triangle end on face 1: three at the corners
  // and three inverted.
  for (std::size_t t = 0; t < tables.triangles.size(); ++t) {
    if (star[t]) tables.triangles[t].face = 1;
  }
  LoadTables(d, tables);
}

}  // namespace orvalis::testing

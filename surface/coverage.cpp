// Orientation, edge-on triangles and the cones of a tiling's triangles.
#include "surface/coverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvalis {
namespace {

double Length(double x, double y, double z) {
  return std::sqrt(x * x + y * y + z * z);
}

// |p × q|, in double.
double CrossLength(const Vector3& p, const Vector3& q) {
  const double x = double(p.y) * q.z - double(p.z) * q.y;
  const double y = double(p.z) * q.x - double(p.x) * q.z;
  const double z = double(p.x) * q.y - double(p.y) * q.x;
  return Length(x, y, z);
}

// A direction's cosine to the unit axis.
double CosineTo(const double axis[3], const Vector3& v) {
  const double length = Length(v.x, v.y, v.z);
  if (!(length > 0.0)) return -1.0;
  return (axis[0] * v.x + axis[1] * v.y + axis[2] * v.z) / length;
}

bool NamesPoints(const TilingDocument& d, const TileTriangle& t) {
  return d.IsPointIndex(t.corner0) && d.IsPointIndex(t.corner1) && d.IsPointIndex(t.corner2);
}

}  // namespace

double Determinant(const Vector3& a, const Vector3& b, const Vector3& c) {
  const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
  const double cx = c.x, cy = c.y, cz = c.z;
  return ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
}

// The determinant is the distance of one corner from the plane of the other two and the
// centre, times the area spanned by those two: divided by the largest such area it is the
// smallest of the three distances, for unit corners the sine of an angle.
bool IsEdgeOn(const Vector3& a, const Vector3& b, const Vector3& c) {
  const double span = std::max({CrossLength(a, b), CrossLength(b, c), CrossLength(c, a)});
  if (!(span > 0.0)) return true;
  return std::fabs(Determinant(a, b, c)) <= kGreatCircleTolerance * span;
}

bool LiesOnArc(const Vector3& a, const Vector3& c, const Vector3& b) {
  if (c == a || c == b || !(CrossLength(a, b) > 0.0)) return false;
  if (!IsEdgeOn(a, c, b)) return false;
  // On the great circle through a and b; between them when it is nearer to each than they
  // are to each other.
  const double ab = a.Dot(b);
  return a.Dot(c) > ab && b.Dot(c) > ab;
}

bool FacesCentre(const TilingDocument& d, const TileTriangle& t) {
  return Determinant(d.Point(t.corner0).base, d.Point(t.corner1).base, d.Point(t.corner2).base) <
         0.0;
}

Vector3 CentreDirection(const TilingDocument& d, const TileTriangle& t) {
  const Vector3& a = d.Point(t.corner0).base;
  const Vector3& b = d.Point(t.corner1).base;
  const Vector3& c = d.Point(t.corner2).base;
  return Vector3{a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
}

TriangleCover::Cap CapOf(std::span<const Vector3> points) {
  TriangleCover::Cap cap;
  double sum[3] = {0.0, 0.0, 0.0};
  for (const Vector3& p : points) {
    const double length = Length(p.x, p.y, p.z);
    if (!(length > 0.0)) return cap;
    sum[0] += p.x / length;
    sum[1] += p.y / length;
    sum[2] += p.z / length;
  }
  const double length = Length(sum[0], sum[1], sum[2]);
  if (!(length > 0.0)) return cap;
  for (int i = 0; i < 3; ++i)
    cap.axis[i] = sum[i] / length;
  double cosine = 1.0;
  for (const Vector3& p : points)
    cosine = std::min(cosine, CosineTo(cap.axis, p));
  // A little wider than the farthest point, against rounding.
  cosine -= 1e-9;
  if (!(cosine >= 0.0)) return cap;
  cap.cosine = cosine;
  cap.sine = std::sqrt(std::max(0.0, 1.0 - cosine * cosine));
  cap.bounded = true;
  return cap;
}

TriangleCover::TriangleCover(const TilingDocument& d, std::int32_t count) {
  count = std::clamp(count, 0, d.triangleCount());
  cones_.reserve(std::size_t(count));
  for (std::int32_t t = 0; t < count; ++t) {
    const TileTriangle& tri = d.triangles()[t];
    if (!NamesPoints(d, tri)) continue;
    if (tri.corner0 == tri.corner1 || tri.corner1 == tri.corner2 || tri.corner2 == tri.corner0) {
      continue;
    }
    Cone cone;
    cone.a = d.Point(tri.corner0).base;
    cone.b = d.Point(tri.corner1).base;
    cone.c = d.Point(tri.corner2).base;
    if (IsEdgeOn(cone.a, cone.b, cone.c)) continue;
    const double volume = Determinant(cone.a, cone.b, cone.c);
    cone.sense = volume > 0.0 ? 1.0 : -1.0;
    // Relative to the size of the cone, so that a centroid on a shared side counts for both.
    cone.slack = -1e-9 * std::fabs(volume);
    cone.face = tri.face;
    const Vector3 corners[3] = {cone.a, cone.b, cone.c};
    cone.cap = CapOf(corners);
    cones_.push_back(cone);
  }
}

bool TriangleCover::Holds(const Cone& k, const Vector3& g, double gLength) const {
  if (k.cap.bounded && gLength > 0.0 &&
      (k.cap.axis[0] * g.x + k.cap.axis[1] * g.y + k.cap.axis[2] * g.z) < k.cap.cosine * gLength) {
    return false;
  }
  return k.sense * Determinant(k.a, k.b, g) >= k.slack &&
         k.sense * Determinant(k.b, k.c, g) >= k.slack &&
         k.sense * Determinant(k.c, k.a, g) >= k.slack &&
         double(g.x) * (k.a.x + k.b.x + k.c.x) + double(g.y) * (k.a.y + k.b.y + k.c.y) +
                 double(g.z) * (k.a.z + k.b.z + k.c.z) >
             0.0;
}

std::int32_t TriangleCover::FaceOver(const Vector3& g) const {
  const double gLength = Length(g.x, g.y, g.z);
  for (const Cone& k : cones_) {
    if (Holds(k, g, gLength)) return k.face;
  }
  return NoIndex;
}

// Two caps meet when the angle between their axes is at most the sum of their radii; both
// radii are at most a right angle, so the sum's cosine decides.
std::vector<std::int32_t> TriangleCover::Near(const Cap& cap) const {
  std::vector<std::int32_t> near;
  for (std::size_t i = 0; i < cones_.size(); ++i) {
    const Cap& k = cones_[i].cap;
    if (cap.bounded && k.bounded) {
      const double cosine =
          cap.axis[0] * k.axis[0] + cap.axis[1] * k.axis[1] + cap.axis[2] * k.axis[2];
      if (cosine < cap.cosine * k.cosine - cap.sine * k.sine - 1e-9) continue;
    }
    near.push_back(std::int32_t(i));
  }
  return near;
}

std::int32_t TriangleCover::FaceOver(const Vector3& g,
                                     const std::vector<std::int32_t>& near) const {
  const double gLength = Length(g.x, g.y, g.z);
  for (std::int32_t i : near) {
    if (Holds(cones_[std::size_t(i)], g, gLength)) return cones_[std::size_t(i)].face;
  }
  return NoIndex;
}

Covering FindCovering(const TilingDocument& d, const TriangleCover& cover,
                      std::span<const TileTriangle> triangles) {
  Covering covering;
  std::vector<Vector3> corners;
  for (const TileTriangle& t : triangles) {
    if (!NamesPoints(d, t)) continue;
    for (std::int32_t p : {t.corner0, t.corner1, t.corner2})
      corners.push_back(d.Point(p).base);
  }
  const std::vector<std::int32_t> near = cover.Near(CapOf(corners));
  bool all = true, any = false;
  for (const TileTriangle& t : triangles) {
    if (!NamesPoints(d, t) ||
        IsEdgeOn(d.Point(t.corner0).base, d.Point(t.corner1).base, d.Point(t.corner2).base)) {
      continue;
    }
    const std::int32_t face = cover.FaceOver(CentreDirection(d, t), near);
    if (face == NoIndex) {
      all = false;
      continue;
    }
    if (!any) covering.face = face;
    any = true;
  }
  covering.whole = any && all;
  return covering;
}

}  // namespace orvalis

// Picking: the mouse ray, ray/sphere and ray/triangle tests, and point, line, triangle picks.
#include "model/picking.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "geometry/rounding.h"

namespace orvalis {
namespace {

// |a − b|² with the difference stored as float and the square rounded to float.
float SquaredDistance(const Vector3& a, const Vector3& b) {
  const Vector3 d = SubtractInFloat(a, b);
  return float(d.Dot(d));
}

// Window y (upwards, as GL counts it) of the client pixel row y (downwards). Worked in
// double so that no pixel value can overflow.
double WindowY(const PickView& view, std::int32_t y) {
  return double(view.viewport[3]) - double(y) - 1.0;
}

// The range of point indices a pick scans, kept inside the point table whatever the counts
// say.
std::int32_t FirstPointIndex(const TilingDocument& document) {
  return -std::clamp(document.meshPointCount(), 0, kReservedPointSlots);
}
std::int32_t PointEnd(const TilingDocument& document) {
  return std::clamp(document.pointCount(), 0, kMaxUserPoints);
}

}  // namespace

PickView MakePickView(const std::array<float, 16>& modelView,
                      const std::array<float, 16>& projection, int width, int height) {
  PickView view;
  for (int i = 0; i < 16; ++i) {
    view.modelView[i] = modelView[i];
    view.projection[i] = projection[i];
  }
  view.viewport[0] = 0;
  view.viewport[1] = 0;
  view.viewport[2] = width;
  view.viewport[3] = height;
  return view;
}

bool MouseRay(const PickView& view, std::int32_t x, std::int32_t y, Vector3& origin,
              Vector3& direction) {
  const double wy = WindowY(view, y);
  GLdouble nearX, nearY, nearZ, farX, farY, farZ;
  if (gluUnProject(x, wy, 0.0, view.modelView, view.projection, view.viewport, &nearX, &nearY,
                   &nearZ) == GL_FALSE ||
      gluUnProject(x, wy, 1.0, view.modelView, view.projection, view.viewport, &farX, &farY,
                   &farZ) == GL_FALSE) {
    return false;
  }
  const Vector3 o{float(nearX), float(nearY), float(nearZ)};
  // The direction starts from the origin as stored (in float), not from the unrounded
  // near point.
  Vector3 d{float(farX - o.x), float(farY - o.y), float(farZ - o.z)};
  if (!IsFinite(o) || !IsFinite(d) || d.Normalize() == 0.0 || !IsFinite(d)) return false;
  origin = o;
  direction = d;
  return true;
}

bool IntersectRaySphere(Vector3 origin, Vector3 direction, Vector3 centre, float radius,
                        Vector3& hit, Vector3& reflected) {
  const Vector3 l = SubtractInFloat(origin, centre);
  const float b = float(2.0 * l.Dot(direction));
  const float disc = float(double(b) * b - 4.0 * (l.Dot(l) - double(radius) * radius));
  // Written so that a discriminant that is not a number misses as well.
  if (!(disc >= 0.0f) || !std::isfinite(disc)) return false;
  const float s = std::sqrt(disc);
  float t = float((-double(b) - s) * 0.5);
  if (t < 0.0f) {
    t = float((double(s) - b) * 0.5);
    if (t < 0.0f) return false;
  }
  const Vector3 n{float(l.x + double(t) * direction.x), float(l.y + double(t) * direction.y),
                  float(l.z + double(t) * direction.z)};
  const Vector3 h{float(double(centre.x) + n.x), float(double(centre.y) + n.y),
                  float(double(centre.z) + n.z)};
  const float k = float(-2.0 * n.Dot(direction) / (double(radius) * radius));
  const Vector3 r{float(direction.x + double(k) * n.x), float(direction.y + double(k) * n.y),
                  float(direction.z + double(k) * n.z)};
  if (!IsFinite(h) || !IsFinite(r)) return false;
  hit = h;
  reflected = r;
  return true;
}

bool IntersectRayTriangle(Vector3 origin, Vector3 direction, Vector3 c0, Vector3 c1, Vector3 c2,
                          double& t, double& u, double& v) {
  const Vector3 e1 = SubtractInFloat(c1, c0);
  const Vector3 e2 = SubtractInFloat(c2, c0);
  Vector3 p = direction;
  p.Cross(e2);
  const double det = e1.Dot(p);
  // Edge-on or seen from behind; the negated form also rejects a determinant that is not a
  // number.
  if (!(det >= kRayTriangleMinDeterminant) || !std::isfinite(det)) return false;
  const Vector3 s = SubtractInFloat(origin, c0);
  const double hitU = s.Dot(p);
  if (!(hitU >= 0.0 && hitU <= det)) return false;
  Vector3 q = s;
  q.Cross(e1);
  const double hitV = direction.Dot(q);
  if (!(hitV >= 0.0 && hitU + hitV <= det)) return false;
  const double inverse = 1.0 / det;
  const double hitT = e2.Dot(q) * inverse;
  if (!std::isfinite(hitT)) return false;
  t = hitT;
  u = hitU * inverse;
  v = hitV * inverse;
  return true;
}

std::int32_t PickPoint(const TilingDocument& document, const PickView& view, std::int32_t x,
                       std::int32_t y) {
  const double wy = WindowY(view, y);
  GLdouble centreX, centreY, centreZ;
  if (gluProject(0.0, 0.0, 0.0, view.modelView, view.projection, view.viewport, &centreX, &centreY,
                 &centreZ) == GL_FALSE) {
    return NoIndex;
  }
  const float centreDepth = float(centreZ);
  double best = kPickPointRadius;
  std::int32_t result = NoIndex;
  const std::int32_t end = PointEnd(document);
  for (std::int32_t j = FirstPointIndex(document); j < end; ++j) {
    const Vector3& p = document.Point(j).position;
    if (!IsFinite(p)) continue;
    GLdouble px, py, pz;
    if (gluProject(p.x, p.y, p.z, view.modelView, view.projection, view.viewport, &px, &py, &pz) ==
        GL_FALSE) {
      continue;
    }
    // Only the half of the sphere that faces the viewer: a point behind the centre is
    // hidden by the sphere even where it lies nearer on the screen.
    if (!(centreDepth > pz)) continue;
    const double d = std::fabs(px - x) + std::fabs(py - wy);
    if (d < best) {
      best = d;
      result = j;
    }
  }
  return result;
}

std::int32_t PickLine(const TilingDocument& document, Vector3 p, std::int32_t* end) {
  float best = kPickLineDistanceSquared;
  std::int32_t result = NoIndex;
  const std::int32_t count = IsFinite(p) ? std::clamp(document.lineCount(), 0, kMaxLines) : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const TileLine& line = document.lines()[i];
    if (!document.IsPointIndex(line.end0) || !document.IsPointIndex(line.end1)) continue;
    const Vector3& a = document.Point(line.end0).base;
    const Vector3& b = document.Point(line.end1).base;
    if (!IsFinite(a) || !IsFinite(b)) continue;
    Vector3 v = SubtractInFloat(p, a);
    Vector3 d = SubtractInFloat(b, a);
    const float length = float(std::sqrt(d.Dot(d)));
    // With both ends at one base there is no chord direction: the distance is to end0.
    if (length > 0.0f) {
      d = Vector3{d.x / length, d.y / length, d.z / length};
      const float t = float(d.Dot(v));
      if (t >= 0.0f) {
        if (length >= t) {
          v = Vector3{float(v.x - double(t) * d.x), float(v.y - double(t) * d.y),
                      float(v.z - double(t) * d.z)};
        } else {
          v = SubtractInFloat(p, b);
        }
      }
    }
    const float q = float(v.Dot(v));
    if (q < best) {
      best = q;
      result = i;
    }
  }
  if (end != nullptr) {
    if (result == NoIndex) {
      *end = NoIndex;
    } else {
      const TileLine& line = document.lines()[result];
      const float toEnd0 = SquaredDistance(p, document.Point(line.end0).base);
      const float toEnd1 = SquaredDistance(p, document.Point(line.end1).base);
      *end = toEnd0 >= toEnd1 ? line.end1 : line.end0;
    }
  }
  return result;
}

std::int32_t PickTriangleOnRay(const TilingDocument& document, Vector3 origin, Vector3 direction) {
  double best = kPickTriangleDepth;
  std::int32_t result = NoIndex;
  if (!IsFinite(origin) || !IsFinite(direction)) return result;
  const std::int32_t count = std::clamp(document.triangleCount(), 0, kMaxTriangles);
  for (std::int32_t i = 0; i < count; ++i) {
    const TileTriangle& triangle = document.triangles()[i];
    if (!document.IsPointIndex(triangle.corner0) || !document.IsPointIndex(triangle.corner1) ||
        !document.IsPointIndex(triangle.corner2)) {
      continue;
    }
    const Vector3& c0 = document.Point(triangle.corner0).position;
    const Vector3& c1 = document.Point(triangle.corner1).position;
    const Vector3& c2 = document.Point(triangle.corner2).position;
    if (!IsFinite(c0) || !IsFinite(c1) || !IsFinite(c2)) continue;
    double t, u, v;
    if (IntersectRayTriangle(origin, direction, c0, c1, c2, t, u, v) && t < best) {
      best = t;
      result = i;
    }
  }
  return result;
}

std::int32_t PickTriangle(const TilingDocument& document, const PickView& view, std::int32_t x,
                          std::int32_t y) {
  Vector3 origin, direction;
  if (!MouseRay(view, x, y, origin, direction)) return NoIndex;
  return PickTriangleOnRay(document, origin, direction);
}

}  // namespace orvalis

// Picking: the mouse ray, ray/sphere and ray/triangle tests, and point, line, triangle picks.
#include "model/picking.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/arc.h"
#include "geometry/matrix.h"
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

// Squared distance below which a rotation is taken to keep a point in place: the rotations
// are stored in float, so a fixed point moves by a few units in the seventh decimal.
constexpr double kFixedPointSlack = 1e-8;

// Projects object points to window coordinates as gluProject does (y upwards), with the two
// matrices multiplied once, and tells which points lie on the side of the sphere about the
// origin that faces the viewer.
class Projector {
 public:
  explicit Projector(const PickView& view) : view_(view) {
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
          sum += view.projection[k * 4 + r] * view.modelView[c * 4 + k];
        m_[c * 4 + r] = sum;
      }
    }
    // The eye in object coordinates: the model view is a rotation and a translation, so
    // its inverse sends the eye-space origin to −Rᵀt. A parallel projection (no w from z)
    // has its eye infinitely far along the rotated +z axis.
    const double* mv = view.modelView;
    const double t[3] = {mv[12], mv[13], mv[14]};
    perspective_ = view.projection[11] != 0.0;
    for (int k = 0; k < 3; ++k) {
      const double column[3] = {mv[k * 4 + 0], mv[k * 4 + 1], mv[k * 4 + 2]};
      eye_[k] =
          perspective_ ? -(column[0] * t[0] + column[1] * t[1] + column[2] * t[2]) : column[2];
    }
  }

  // False when the point does not project (at or behind the eye plane, or not finite).
  bool Project(const Vector3& p, double& wx, double& wy) const {
    double clip[4];
    for (int r = 0; r < 4; ++r)
      clip[r] = m_[r] * p.x + m_[4 + r] * p.y + m_[8 + r] * p.z + m_[12 + r];
    if (!(clip[3] > 0.0) || !std::isfinite(clip[3])) return false;
    wx = view_.viewport[0] + (1.0 + clip[0] / clip[3]) * view_.viewport[2] * 0.5;
    wy = view_.viewport[1] + (1.0 + clip[1] / clip[3]) * view_.viewport[3] * 0.5;
    return std::isfinite(wx) && std::isfinite(wy);
  }

  // A bound on the screen distance (pixels) from the projection of c to that of any point
  // within distance radius of c; infinite when that ball may reach the eye plane. Each clip
  // coordinate changes by at most radius times the length of its row of the matrix, and the
  // division by w by at most that much more.
  double ScreenRadius(const Vector3& c, double radius) const {
    double clip[4], reach[4];
    for (int r = 0; r < 4; ++r) {
      clip[r] = m_[r] * c.x + m_[4 + r] * c.y + m_[8 + r] * c.z + m_[12 + r];
      reach[r] = radius * std::sqrt(m_[r] * m_[r] + m_[4 + r] * m_[4 + r] + m_[8 + r] * m_[8 + r]);
    }
    const double low = clip[3] - reach[3];
    if (!(low > 0.0)) return std::numeric_limits<double>::infinity();
    const double dx = (reach[0] + std::fabs(clip[0] / clip[3]) * reach[3]) / low;
    const double dy = (reach[1] + std::fabs(clip[1] / clip[3]) * reach[3]) / low;
    const double px = dx * view_.viewport[2] * 0.5, py = dy * view_.viewport[3] * 0.5;
    return std::sqrt(px * px + py * py);
  }

  // True when p (on or just above the sphere) lies on its side facing the viewer: its
  // tangent plane has the eye in front.
  bool Faces(const Vector3& p) const {
    if (!perspective_) return eye_[0] * p.x + eye_[1] * p.y + eye_[2] * p.z > 0.0;
    return (eye_[0] - p.x) * p.x + (eye_[1] - p.y) * p.y + (eye_[2] - p.z) * p.z > 0.0;
  }

 private:
  const PickView& view_;
  double m_[16];
  double eye_[3];
  bool perspective_ = true;
};

// Squared distance from (px, py) to the segment (ax, ay)–(bx, by), and the parameter of
// its nearest point (0 at a, 1 at b).
double SegmentDistanceSquared(double px, double py, double ax, double ay, double bx, double by,
                              double& along) {
  const double dx = bx - ax, dy = by - ay;
  const double length = dx * dx + dy * dy;
  along = length > 0.0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0, 1.0) : 0.0;
  const double ex = ax + along * dx - px, ey = ay + along * dy - py;
  return ex * ex + ey * ey;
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

std::int32_t PickMeshPoint(const TilingDocument& document, const PickView& view, std::int32_t x,
                           std::int32_t y, double pixelRatio) {
  const Projector projector(view);
  const double wy = WindowY(view, y);
  const double radius = kSnapRadius * pixelRatio;
  double best = radius * radius;
  std::int32_t result = NoIndex;
  for (std::int32_t j = FirstPointIndex(document); j < 0; ++j) {
    const Vector3& p = document.Point(j).base;
    double px, py;
    if (!IsFinite(p) || !projector.Faces(p) || !projector.Project(p, px, py)) continue;
    const double d = (px - x) * (px - x) + (py - wy) * (py - wy);
    if (d < best) {
      best = d;
      result = j;
    }
  }
  return result;
}

int AxisFold(const TilingDocument& document, std::int32_t j) {
  if (j >= 0 || j < FirstPointIndex(document)) return 0;
  const Vector3& p = document.Point(j).base;
  int fold = 0;
  for (const Matrix& rotation : document.Group().rotations) {
    // Reflections and rotoreflections of a group with mirrors turn no axis.
    if (Determinant(rotation) < 0.0) continue;
    const Vector3 image = Transform(rotation, p);
    const Vector3 moved = SubtractInFloat(image, p);
    if (moved.Dot(moved) < kFixedPointSlack) ++fold;
  }
  return fold;
}

std::int32_t PickLineOnScreen(const TilingDocument& document, const PickView& view, std::int32_t x,
                              std::int32_t y, std::int32_t* end, double pixelRatio) {
  const Projector projector(view);
  const double wy = WindowY(view, y);
  const double radius = kPickLineRadius * pixelRatio;
  double best = radius * radius;
  std::int32_t result = NoIndex;
  double resultAlong = 0.0;
  std::vector<Vector3> arc;
  const std::int32_t count = std::clamp(document.lineCount(), 0, kMaxLines);
  for (std::int32_t i = 0; i < count; ++i) {
    const TileLine& line = document.lines()[i];
    if (!document.IsPointIndex(line.end0) || !document.IsPointIndex(line.end1)) continue;
    const Vector3& a = document.Point(line.end0).position;
    const Vector3& b = document.Point(line.end1).position;
    if (!IsFinite(a) || !IsFinite(b)) continue;
    // Lines far from the click on the screen are passed over without walking their arcs: the
    // arc lies within its ends' distance of its middle.
    const Vector3 middle = ArcPoint(a, b, 0.5);
    const Vector3 toA = SubtractInFloat(a, middle), toB = SubtractInFloat(b, middle);
    const double reach = std::sqrt(std::max(toA.Dot(toA), toB.Dot(toB))) * kArcLift;
    double mx, my;
    if (projector.Project(middle, mx, my)) {
      const double r = projector.ScreenRadius(middle, reach) + radius;
      if ((mx - x) * (mx - x) + (my - wy) * (my - wy) > r * r) continue;
    }
    arc.clear();
    AppendArc(a, b, arc);
    const double pieces = double(arc.size() - 1);
    double ax = 0.0, ay = 0.0;
    bool previous = false;
    for (std::size_t k = 0; k < arc.size(); ++k) {
      double bx = 0.0, by = 0.0;
      const bool shown = projector.Faces(arc[k]) && projector.Project(arc[k], bx, by);
      if (shown && previous) {
        double along;
        const double d = SegmentDistanceSquared(x, wy, ax, ay, bx, by, along);
        if (d < best) {
          best = d;
          result = i;
          resultAlong = (double(k) - 1.0 + along) / pieces;
        }
      }
      previous = shown;
      ax = bx;
      ay = by;
    }
  }
  if (end != nullptr) {
    if (result == NoIndex) {
      *end = NoIndex;
    } else {
      const TileLine& line = document.lines()[result];
      *end = resultAlong >= 0.5 ? line.end1 : line.end0;
    }
  }
  return result;
}

std::int32_t PickLineUnder(const TilingDocument& document, const PickView& view, std::int32_t x,
                           std::int32_t y, std::int32_t* end, double pixelRatio) {
  Vector3 origin, direction, hit, reflected;
  if (MouseRay(view, x, y, origin, direction) &&
      IntersectRaySphere(origin, direction, Vector3{}, 1.0f, hit, reflected)) {
    std::int32_t sphereEnd = NoIndex;
    const std::int32_t line = PickLine(document, hit, &sphereEnd);
    if (line != NoIndex) {
      if (end != nullptr) *end = sphereEnd;
      return line;
    }
  }
  return PickLineOnScreen(document, view, x, y, end, pixelRatio);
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

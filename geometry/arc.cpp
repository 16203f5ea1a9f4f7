// Arcs along the sphere between two points, in pieces of at most kArcPieceAngle.
#include "geometry/arc.h"

#include <algorithm>
#include <cmath>

namespace orvalis {
namespace {

// Ends closer to opposite than this (radians) have no one great circle through them.
constexpr double kOppositeSlack = 1e-6;

struct ArcFrame {
  double ua[3], ub[3];  // unit directions of the ends
  double ra, rb;        // their lengths
  double angle;         // between them
  bool curved;          // false: the straight segment
};

ArcFrame FrameOf(const Vector3& a, const Vector3& b) {
  ArcFrame f{};
  f.ra = std::sqrt(a.Dot(a));
  f.rb = std::sqrt(b.Dot(b));
  f.curved = IsFinite(a) && IsFinite(b) && f.ra > 0.0 && f.rb > 0.0 && std::isfinite(f.ra) &&
             std::isfinite(f.rb);
  if (!f.curved) return f;
  const double av[3] = {a.x, a.y, a.z}, bv[3] = {b.x, b.y, b.z};
  for (int k = 0; k < 3; ++k) {
    f.ua[k] = av[k] / f.ra;
    f.ub[k] = bv[k] / f.rb;
  }
  const double cx = f.ua[1] * f.ub[2] - f.ua[2] * f.ub[1];
  const double cy = f.ua[2] * f.ub[0] - f.ua[0] * f.ub[2];
  const double cz = f.ua[0] * f.ub[1] - f.ua[1] * f.ub[0];
  const double dot = f.ua[0] * f.ub[0] + f.ua[1] * f.ub[1] + f.ua[2] * f.ub[2];
  f.angle = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
  f.curved = f.angle < std::acos(-1.0) - kOppositeSlack;
  return f;
}

int PiecesOf(const ArcFrame& f) {
  if (!f.curved) return 1;
  return std::max(1, int(std::ceil(f.angle / kArcPieceAngle)));
}

Vector3 PointOf(const ArcFrame& f, const Vector3& a, const Vector3& b, double t) {
  if (!f.curved) {
    return Vector3{float((a.x + t * (double(b.x) - a.x)) * kArcLift),
                   float((a.y + t * (double(b.y) - a.y)) * kArcLift),
                   float((a.z + t * (double(b.z) - a.z)) * kArcLift)};
  }
  // Spherical interpolation; for ends in one direction the weights tend to 1 − t and t.
  double wa = 1.0 - t, wb = t;
  const double s = std::sin(f.angle);
  if (s > 1e-12) {
    wa = std::sin((1.0 - t) * f.angle) / s;
    wb = std::sin(t * f.angle) / s;
  }
  double d[3];
  double length = 0.0;
  for (int k = 0; k < 3; ++k) {
    d[k] = wa * f.ua[k] + wb * f.ub[k];
    length += d[k] * d[k];
  }
  length = std::sqrt(length);
  const double radius = (f.ra + t * (f.rb - f.ra)) * kArcLift / length;
  return Vector3{float(d[0] * radius), float(d[1] * radius), float(d[2] * radius)};
}

}  // namespace

int ArcPieces(const Vector3& a, const Vector3& b) {
  return PiecesOf(FrameOf(a, b));
}

Vector3 ArcPoint(const Vector3& a, const Vector3& b, double t) {
  return PointOf(FrameOf(a, b), a, b, t);
}

void AppendArc(const Vector3& a, const Vector3& b, std::vector<Vector3>& out) {
  const ArcFrame f = FrameOf(a, b);
  const int pieces = PiecesOf(f);
  for (int k = 0; k <= pieces; ++k)
    out.push_back(PointOf(f, a, b, double(k) / pieces));
}

}  // namespace orvalis

// Vector3d: a point or direction in double precision, for the solids and nets made from the
// surface and for measuring them.
#pragma once

#include <cmath>

#include "geometry/matrix.h"
#include "geometry/vector3.h"

namespace orvalis {

// Three doubles. Each operation is written out component by component in a fixed order (no
// fused steps), so the same inputs give the same bits in every module that uses it.
struct Vector3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  bool operator==(const Vector3d&) const = default;
};

// The stored float coordinates, exactly.
inline Vector3d InDouble(const Vector3& v) {
  return {v.x, v.y, v.z};
}

inline Vector3d operator+(const Vector3d& a, const Vector3d& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3d operator-(const Vector3d& a, const Vector3d& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3d operator*(double s, const Vector3d& a) {
  return {s * a.x, s * a.y, s * a.z};
}
inline double Dot(const Vector3d& a, const Vector3d& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3d Cross(const Vector3d& a, const Vector3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vector3d& a) {
  return std::sqrt(Dot(a, a));
}
inline double Distance(const Vector3d& a, const Vector3d& b) {
  return Length(a - b);
}
// a scaled to unit length; the zero vector stays zero.
inline Vector3d Unit(const Vector3d& a) {
  const double l = Length(a);
  return l > 0.0 ? (1.0 / l) * a : Vector3d{};
}

// M · p for a 3 × 3 matrix, in double throughout: component r is
// M(r, 0) · x + M(r, 1) · y + M(r, 2) · z, summed in that order.
inline Vector3d TransformInDouble(const Matrix& m, const Vector3d& p) {
  return {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z,
          m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z,
          m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z};
}

}  // namespace orvalis

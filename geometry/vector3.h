// Vector3: a point or direction on or near the unit sphere, stored in single precision.
#pragma once

#include <cmath>

namespace orvalis {

// Three float32 components. Every operation computes in double and rounds to float only
// when it stores a component: that rounding is visible in saved files and exports.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Scales the vector to unit length by 1 / L and returns L, the length before scaling.
  // The zero vector is left as it is (its length 0 is returned).
  double Normalize() {
    double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (length == 0.0) return 0.0;
    double inverse = 1.0 / length;
    x = float(x * inverse);
    y = float(y * inverse);
    z = float(z * inverse);
    return length;
  }

  double Dot(const Vector3& v) const { return double(x) * v.x + double(y) * v.y + double(z) * v.z; }

  // Replaces this vector by this × v, from the old components.
  void Cross(const Vector3& v) {
    double cx = double(y) * v.z - double(z) * v.y;
    double cy = double(z) * v.x - double(x) * v.z;
    double cz = double(x) * v.y - double(y) * v.x;
    x = float(cx);
    y = float(cy);
    z = float(cz);
  }

  bool operator==(const Vector3&) const = default;
};

// True when no component is infinite or NaN.
inline bool IsFinite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace orvalis

// Rounding helpers: the arithmetic steps whose float rounding ends up in files, exports and
// pictures, each defined once and named by how it rounds.
#pragma once

#include "geometry/vector3.h"

namespace orvalis {

// π and 2π as the nearest doubles.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;

// A colour byte c becomes the intensity c · kByteToIntensity (the nearest double to 1/255)
// wherever it is drawn or exported.
inline constexpr double kByteToIntensity = 0.00392156862745098;

// a − b componentwise in float arithmetic: each difference rounded once to float.
inline Vector3 SubtractInFloat(const Vector3& a, const Vector3& b) {
  return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

// a − b componentwise in double, each component then stored as float. For float operands
// this gives the bits of SubtractInFloat (a double holds more than twice a float's digits,
// so the second rounding cannot differ); it is kept apart to say how the caller computes.
inline Vector3 SubtractInDouble(const Vector3& a, const Vector3& b) {
  return Vector3{float(double(a.x) - double(b.x)), float(double(a.y) - double(b.y)),
                 float(double(a.z) - double(b.z))};
}

// a + b componentwise in double, each component then stored as float.
inline Vector3 AddInDouble(const Vector3& a, const Vector3& b) {
  return Vector3{float(double(a.x) + double(b.x)), float(double(a.y) + double(b.y)),
                 float(double(a.z) + double(b.z))};
}

// v × s in float arithmetic: each component times s rounded once to float.
inline Vector3 ScaleInFloat(const Vector3& v, float s) {
  return Vector3{v.x * s, v.y * s, v.z * s};
}

// v × s in double, each component then stored as float.
inline Vector3 ScaleInDouble(const Vector3& v, double s) {
  return Vector3{float(v.x * s), float(v.y * s), float(v.z * s)};
}

}  // namespace orvalis

// Bell's virtual trackball and the quaternion arithmetic of the view rotation.
#include "view/trackball.h"

#include <cmath>

#include "geometry/rounding.h"

namespace orvalis {
namespace {

// The two factors differ by one unit in the last place: the nearest double to √½ decides
// between sphere and sheet, the one below it scales the sheet. Both are kept as they are so
// that a drag turns the view exactly as it always has.
constexpr double kSphereTestFactor = 0.7071067811865476;
constexpr double kSheetFactor = 0.7071067811865475;
// About 1 / (2 · radius): the chord between the lifted points measured in ball diameters.
constexpr double kChordScale = 0.775;

double Length(const Vector3& a) {
  return std::sqrt(a.Dot(a));
}

// a × b, each component formed in double and stored as float.
Vector3 CrossProduct(const Vector3& a, const Vector3& b) {
  Vector3 result = a;
  result.Cross(b);
  return result;
}

}  // namespace

float ProjectToTrackball(float r, float x, float y) {
  double d = std::sqrt(double(x) * x + double(y) * y);
  if (r * kSphereTestFactor > d) return float(std::sqrt(double(r) * r - d * d));
  double t = r * kSheetFactor;
  return float(t * t / d);
}

Quaternion TrackballRotation(float p1x, float p1y, float p2x, float p2y) {
  if (p1x == p2x && p1y == p2y) return Quaternion{};
  Vector3 p1{p1x, p1y, ProjectToTrackball(kTrackballRadius, p1x, p1y)};
  Vector3 p2{p2x, p2y, ProjectToTrackball(kTrackballRadius, p2x, p2y)};
  Vector3 axis = CrossProduct(p2, p1);
  float t = float(Length(SubtractInDouble(p1, p2)) * kChordScale);
  if (t > 1.0f) t = 1.0f;
  if (t < -1.0f) t = -1.0f;
  float angle = float(2.0 * std::asin(double(t)));
  return AxisAngleToQuaternion(axis, angle);
}

Quaternion AxisAngleToQuaternion(Vector3& axis, float angle) {
  axis.Normalize();
  Vector3 v = ScaleInDouble(axis, std::sin(angle * 0.5));
  return Quaternion{v.x, v.y, v.z, float(std::cos(angle * 0.5))};
}

void RenormaliseQuaternion(Quaternion& q) {
  double s = double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
  q.x = float(q.x / s);
  q.y = float(q.y / s);
  q.z = float(q.z / s);
  q.w = float(q.w / s);
}

GlMatrix QuaternionToMatrix(const Quaternion& q) {
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  GlMatrix m{};
  m[0] = float(1.0 - 2.0 * (y * y + z * z));
  m[1] = float(2.0 * (x * y - z * w));
  m[2] = float(2.0 * (z * x + y * w));
  m[4] = float(2.0 * (x * y + z * w));
  m[5] = float(1.0 - 2.0 * (z * z + x * x));
  m[6] = float(2.0 * (y * z - x * w));
  m[8] = float(2.0 * (z * x - y * w));
  m[9] = float(2.0 * (y * z + x * w));
  m[10] = float(1.0 - 2.0 * (y * y + x * x));
  m[15] = 1.0f;
  return m;
}

void Trackball::ComposeRotations(const Quaternion& q1, const Quaternion& q2, Quaternion& dest) {
  const Vector3 u1{q1.x, q1.y, q1.z};
  const Vector3 u2{q2.x, q2.y, q2.z};
  Vector3 t1 = ScaleInDouble(u1, q2.w);
  Vector3 t2 = ScaleInDouble(u2, q1.w);
  Vector3 t3 = CrossProduct(u2, u1);
  Vector3 v = AddInDouble(AddInDouble(t1, t2), t3);
  float w = float(double(q1.w) * q2.w - u1.Dot(u2));
  dest = Quaternion{v.x, v.y, v.z, w};
  if (++compositionCount >= kCompositionsPerRenormalisation) {
    compositionCount = 0;
    RenormaliseQuaternion(dest);
  }
}

}  // namespace orvalis

// Trackball: turns a mouse drag into a view rotation, as unit quaternions in float32.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/vector3.h"

namespace orvalis {

// A rotation as x, y, z (vector part) and w (scalar part). The identity is (0, 0, 0, 1).
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  bool operator==(const Quaternion&) const = default;
};

// Sixteen float32 in the order GL's matrix calls read them: column by column.
using GlMatrix = std::array<float, 16>;

// Radius of the virtual ball in normalised window coordinates (bit pattern 0x3f25294a).
inline constexpr float kTrackballRadius = 0.6451613f;
// Compositions between two renormalisations of the running rotation.
inline constexpr std::int32_t kCompositionsPerRenormalisation = 98;

// Height of the trackball surface above the window point (x, y): a sphere of radius r near
// the centre, the hyperbolic sheet z = t² / d further out (they meet where d = r / √2).
float ProjectToTrackball(float r, float x, float y);

// The rotation of a drag from (p1x, p1y) to (p2x, p2y), in normalised window coordinates
// (each axis spans [−1, 1], y upwards). Equal positions give exactly the identity.
Quaternion TrackballRotation(float p1x, float p1y, float p2x, float p2y);

// The rotation by angle (radians) about axis; axis is normalised in place.
Quaternion AxisAngleToQuaternion(Vector3& axis, float angle);

// Divides every component by the sum of the squares (not by its square root): enough to
// pull a rotation that drifted by rounding back towards unit length.
void RenormaliseQuaternion(Quaternion& q);

// The rotation matrix of a unit quaternion, in GL order.
GlMatrix QuaternionToMatrix(const Quaternion& q);

// The running composition of drag steps. Rounding drift is removed by a renormalisation on
// every 98th composition, counted over the whole run and not per drag.
class Trackball {
 public:
  // Compositions since the last renormalisation.
  std::int32_t compositionCount = 0;

  // dest = q2 · q1 (Hamilton product: q1 applied after q2). dest may be q2.
  void ComposeRotations(const Quaternion& q1, const Quaternion& q2, Quaternion& dest);
};

}  // namespace orvalis

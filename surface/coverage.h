// Which way a triangle faces, triangles seen edge-on from the sphere's centre, and which
// face's triangles already lie over a direction.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/vector3.h"
#include "model/tiling_document.h"

namespace orvalis {

// det(a, b, c) = a · (b × c), in double from the float components: six times the signed
// volume of the tetrahedron of the sphere's centre and the three points, positive when a,
// b, c run counter-clockwise seen from outside.
double Determinant(const Vector3& a, const Vector3& b, const Vector3& c);

// How far (as the sine of an angle) three directions may lie from one plane through the
// centre and still count as lying on one great circle. Points made by rotating or snapping
// lie within a few float steps (about 1e-7) of the great circle they belong on; anything a
// user places by hand lies much farther off.
inline constexpr double kGreatCircleTolerance = 1e-6;

// True when the triangle's corners lie on one great circle (or two of them in one
// direction): seen from the centre it is a line, it covers no part of the sphere.
bool IsEdgeOn(const Vector3& a, const Vector3& b, const Vector3& c);

// True when c lies on the shorter great-circle arc from a to b, strictly between them: a
// walk a → c → b goes straight on at c.
bool LiesOnArc(const Vector3& a, const Vector3& c, const Vector3& b);

// True when the triangle's corners (their bases) run clockwise seen from outside: its front
// faces the sphere's centre.
bool FacesCentre(const TilingDocument& document, const TileTriangle& triangle);

// The triangles of a document, as they stand when it is built, as cones from the sphere's
// centre: which of them lies over a direction. Triangles seen edge-on, with a repeated
// corner or with a corner that names no point cover nothing.
class TriangleCover {
 public:
  // The document's triangles 0 … count − 1.
  TriangleCover(const TilingDocument& document, std::int32_t count);

  // The face of the first triangle (in table order) whose cone holds direction, its sides
  // included up to rounding; NoIndex when none does.
  std::int32_t FaceOver(const Vector3& direction) const;

  // The same among the triangles that may reach into a cap round a unit axis: those listed by
  // Near (in table order), for a set of directions that all lie in the cap.
  struct Cap {
    double axis[3] = {0.0, 0.0, 0.0};
    double cosine = -1.0, sine = 0.0;  // of its angular radius
    bool bounded = false;              // false: the whole sphere
  };
  std::vector<std::int32_t> Near(const Cap& cap) const;
  std::int32_t FaceOver(const Vector3& direction, const std::vector<std::int32_t>& near) const;

 private:
  struct Cone {
    Vector3 a, b, c;
    double sense;  // +1 when a, b, c run counter-clockwise seen from outside, else −1
    double slack;  // what a side test may fall short of zero by, for the cone's size
    Cap cap;       // round the direction of a + b + c, through the farthest corner
    std::int32_t face;
  };
  bool Holds(const Cone& cone, const Vector3& g, double gLength) const;
  std::vector<Cone> cones_;
};

// The smallest cap round the direction of the points' sum that holds them all; unbounded
// when it would be wider than a right angle (it would not bound the cones of triangles on
// the points then) or the sum has no direction.
TriangleCover::Cap CapOf(std::span<const Vector3> points);

// The direction from the centre through the triangle's centroid (a + b + c, not scaled).
Vector3 CentreDirection(const TilingDocument& document, const TileTriangle& triangle);

// What already lies over a set of triangles about to be added: the face of the first
// covering triangle found, and whether every one of them (those not seen edge-on) is
// covered. A triangle counts as covered when the cone of an existing triangle holds its
// centroid.
struct Covering {
  std::int32_t face = NoIndex;  // NoIndex: nothing lies over any of them
  bool whole = false;
};
Covering FindCovering(const TilingDocument& document, const TriangleCover& cover,
                      std::span<const TileTriangle> triangles);

}  // namespace orvalis

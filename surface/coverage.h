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

 private:
  struct Cone {
    Vector3 a, b, c;
    double sense;    // +1 when a, b, c run counter-clockwise seen from outside, else −1
    double slack;    // what a side test may fall short of zero by, for the cone's size
    double axis[3];  // unit direction of a + b + c
    double reach;    // cosine of the widest angle between axis and a corner, less a margin
    std::int32_t face;
  };
  std::vector<Cone> cones_;
};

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

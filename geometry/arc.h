// Arcs along the sphere: the pieces in which a line between two points is drawn and picked.
#pragma once

#include <vector>

#include "geometry/vector3.h"

namespace orvalis {

// A line is drawn a little above the points it joins, so that it lies over the display
// sphere (whose flat pieces run just under the surface) and over the filled triangles (flat,
// inside it): every point of the arc is lifted by this factor.
inline constexpr double kArcLift = 1.003;
// The longest piece of an arc, in radians (3°): its chord dips at most 1 − cos 1.5°, about
// 0.00034 of the radius, below the arc, well inside the lift.
inline constexpr double kArcPieceAngle = 0.05235987755982988;

// The line from a to b as drawn: the great-circle arc between their directions, its radius
// running evenly from |a| to |b| and lifted by kArcLift, in ArcPieces(a, b) pieces of equal
// angle. Where the arc is not defined (an end at the centre or not finite, or the ends
// opposite each other) it is the straight segment between the lifted ends, in one piece.
int ArcPieces(const Vector3& a, const Vector3& b);
// The point at t (0 at a, 1 at b) of that arc.
Vector3 ArcPoint(const Vector3& a, const Vector3& b, double t);
// Appends the ArcPieces(a, b) + 1 corners of the arc, from a to b.
void AppendArc(const Vector3& a, const Vector3& b, std::vector<Vector3>& out);

}  // namespace orvalis

// Raising a face off the sphere as a tile: rim duplicates, wall triangles, the lift.
#pragma once

#include <cstdint>

#include "model/tiling_document.h"

namespace orvalis {

// Lifts face off its neighbours: rim points (the face's corners on the lines that are a side
// of exactly one triangle of face) are duplicated as single points in rim-line order, the
// neighbouring triangles move over to the duplicates, two wall triangles of newFace are
// added along each rim line, and the face's own user points get their weight before the call
// × (lift + 1), once each however many of its triangles share them. The lines are not
// changed.
//
// Corners of their own, single points appended after the duplicates at the lifted weight:
//  - a reserved mesh point of the face keeps its place (the file does not store mesh points,
//    so a lifted one would fall back on loading): one corner at its base takes every
//    triangle that used it;
//  - where the face's triangles meet only at a rim point (fans of them joined by no side, a
//    checkerboard), each fan gets a corner of its own, moved from the point a hair into the
//    fan (2e-5 of the radius, at most a hundredth of the fan's shortest side there), with
//    the walls along its sides: the raised pieces stay a hair apart, their walls share no
//    edge and the surface stays a 2-manifold by position, as every reader joins it.
// The lines stay on the points they had. A later raise finds the rim lines of such a corner
// through the line end it was made from: a single point stands for a line end that no
// triangle uses whose base lies within three partings of its own.
//
// All or nothing: returns false, and changes nothing, when face or newFace is not a face,
// they are equal, the new points or walls would not fit, or a weight or drawn position
// would come out infinite or not a number.
bool RaiseFace(TilingDocument& document, std::int32_t face, std::int32_t newFace, float lift);

// The document side of "Raise Current Face": appends the dark blue face (0, 0, 128, 255)
// and raises face into it with lift 0.1. Returns the new face number, or NoIndex with
// nothing changed when face is not a face, 100 faces exist or the raise would not fit.
std::int32_t RaiseCurrentFace(TilingDocument& document, std::int32_t face);

}  // namespace orvalis

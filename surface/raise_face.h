// Raising a face off the sphere as a tile: rim duplicates, wall triangles, the lift.
#pragma once

#include <cstdint>

#include "model/tiling_document.h"

namespace orvalis {

// Lifts face off its neighbours: rim points (ends of the lines that are a side of exactly
// one triangle of face) are duplicated as single points in rim-line order, the neighbouring
// triangles move over to the duplicates, two wall triangles of newFace are added along each
// rim line, and the face's own points (reserved mesh points among them) get their weight
// before the call × (lift + 1), once each however many of its triangles share them. The
// lines are not changed. All or nothing: returns false, and changes nothing, when face or
// newFace is not a face, they are equal, the duplicates or walls would not fit, or a weight
// or drawn position would come out infinite or not a number.
bool RaiseFace(TilingDocument& document, std::int32_t face, std::int32_t newFace, float lift);

// The document side of "Raise Current Face": appends the dark blue face (0, 0, 128, 255)
// and raises face into it with lift 0.1. Returns the new face number, or NoIndex with
// nothing changed when face is not a face, 100 faces exist or the raise would not fit.
std::int32_t RaiseCurrentFace(TilingDocument& document, std::int32_t face);

}  // namespace orvalis

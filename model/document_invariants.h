// Soundness checks of a tiling document, shared by the tests, the file reader and fuzzing.
#pragma once

#include <string>

#include "model/tiling_document.h"

namespace orvalis {

// "" when the document is sound, else a short description of the first violation found.
// Sound means what every operation may rely on and what every file the reader accepts
// must satisfy:
//  - the group is built (order 60 or 24 with its tables) and meshPointCount matches the
//    sphere mesh and fits the reserved slots;
//  - every count lies between 0 and its table's capacity (faceCount may be 0: the last
//    face can be deleted);
//  - every line end and triangle corner names a stored user point or a reserved mesh point;
//  - every triangle's face number is below kMaxFaces, so drawing or exporting it reads a
//    colour slot (it may run ahead of faceCount: a face number can be in use before New
//    Face creates that face);
//  - every user and reserved point has finite base, weight and position.
// pointCount and lineCount need not be multiples of the group order: a file may hold single
// points and lines, and the editing operations refuse the partial blocks.
std::string CheckDocumentInvariants(const TilingDocument& document);

// "" when the lines form whole blocks as made by AddLineOrbit: lineCount is a multiple of
// the order and the lines of each block join the same two point orbits (or reserved mesh
// points, or single points). Editing that starts from whole blocks keeps them whole;
// files from elsewhere need not, which is why this is separate from the check above.
std::string CheckLineBlocks(const TilingDocument& document);

}  // namespace orvalis

// Soundness checks of a tiling document, shared by the tests, the file reader and fuzzing.
#pragma once

#include <span>
#include <string>

#include "model/tiling_document.h"

namespace orvalis {

// --- The table checker ----------------------------------------------------------------------
// One set of checks for table contents, used on a document by CheckDocumentInvariants and on
// a file's tables by the reader before it loads them. The texts are the reader's refusal
// reasons.

// "" when 0 <= count <= capacity, else "<what> count <count> is out of range (0 to <capacity>)".
std::string CheckCount(const char* what, std::int32_t count, int capacity);
// CheckCount of the point, line, triangle and face counts against their tables, in that
// order; the first problem or "".
std::string CheckCounts(std::int32_t pointCount, std::int32_t lineCount, std::int32_t triangleCount,
                        std::int32_t faceCount);

// Stored records, with the reserved mesh points their indices may name: −meshPointCount …
// −1 name the reserved mesh points, 0 … points.size() − 1 the user points. meshPoints holds
// the reserved records when they exist (a document), or is empty (a file: they are rebuilt
// from its kind).
struct TableRecords {
  std::int32_t meshPointCount = 0;
  std::span<const TilePoint> meshPoints;
  std::span<const TilePoint> points;
  std::span<const TileLine> lines;
  std::span<const TileTriangle> triangles;
};
// "" when every point has finite base, weight and position, every line end and triangle
// corner names a point, and every triangle's face number lies in 0 … kMaxFaces − 1; else the
// first problem found, checking points, then lines, then triangles.
std::string CheckTableRecords(const TableRecords& tables);

// "" when the document is sound, else a short description of the first violation found.
// Sound means what every operation may rely on and what every file the reader accepts
// must satisfy:
//  - the group is built (a known kind, its order and its tables) and meshPointCount matches
//    the sphere mesh and fits the reserved slots;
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

// The .til tiling file: a byte-packed, little-endian image of the document's user tables.
#pragma once

#include <cstdint>
#include <string>

#include "model/tiling_document.h"

namespace orvalis {

// Layout, all integers int32 and all reals float32, little-endian, no padding:
//   "SPHERICALTILING" (15 bytes, no terminating zero), kind, P, L, T,
//   P point records (28 bytes: base, weight, position), L line records (8 bytes: end0,
//   end1), T triangle records (16 bytes: corner0, corner1, corner2, face),
//   F, then F colour records (4 bytes: red, green, blue, spare).
// The face block (F and its records) is optional. Reserved mesh points are not stored:
// loading rebuilds them from the kind, and negative point indices name them again.
inline constexpr char kTilingMagic[] = "SPHERICALTILING";
inline constexpr int kTilingMagicSize = 15;
inline constexpr int kTilingHeaderSize = kTilingMagicSize + 4 * 4;
inline constexpr int kPointRecordSize = 28;
inline constexpr int kLineRecordSize = 8;
inline constexpr int kTriangleRecordSize = 16;
inline constexpr int kFaceRecordSize = 4;

// The number of reserved mesh points that loading a file of this kind rebuilds (the vertex
// count of the kind's sphere mesh): 62 for kinds 1 and 7 (I, Ih), 26 for kinds 2 to 6 (O, T,
// Td, Th, Oh), 0 for a value that names no kind.
int MeshPointCountOfKind(std::int32_t kind);

// Saves the document's kind, user points, lines, triangles and face colours. The file is
// replaced only once it has been written completely (see ReplaceFileContents), so a failed
// save leaves any previous file as it was. Returns 1 on success, 0 on failure; reason, when
// given, receives a short description of a failure.
int WriteTiling(const TilingDocument& document, const std::string& path);
int WriteTiling(const TilingDocument& document, const std::string& path, std::string* reason);

// The bytes WriteTiling would write, into bytes.
void FormatTiling(const TilingDocument& document, std::string& bytes);

// The state of a document an edit can change, as bytes: FormatTiling's bytes followed by the
// records of the reserved mesh points (a file does not hold them, but a raise may lift them).
// Documents that differ in anything an edit or its undo touches give different strings.
std::string DocumentStateBytes(const TilingDocument& document);

// Loads a tiling file into the document. Only a regular file is read: a folder, a named pipe,
// a device or a socket is refused at once ("not a regular file (a named pipe)"), without
// waiting for a pipe's writer. The whole file is checked first: the magic, the
// kind (1 to 7), every count within its table, every promised record present, every line
// end and triangle corner naming a point of the file (−m … P − 1, m from the file's kind),
// every face number in 0 … 99 and every coordinate and weight finite. A file that fails a
// check is refused (0) and the document is left exactly as it was.
//
// A file accepted (1) replaces the user points, lines, triangles and face colours and then
// rebuilds the group, the meshes and the reserved mesh points of its kind. A file that ends
// after its triangles (or has fewer than 4 bytes there) gets the single default face;
// bytes after the last colour record are ignored. reason, when given, receives a short
// English description of why a file was refused.
int ReadTiling(TilingDocument& document, const std::string& path);
int ReadTiling(TilingDocument& document, const std::string& path, std::string* reason);

}  // namespace orvalis

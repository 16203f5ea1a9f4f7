// Tiles and parts: the pieces a tiling is made of, and which of them are the same piece.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tiling_document.h"
#include "surface/surface_mesh.h"

namespace orvalis {

// A tile is a piece of one face's triangles connected through edges: triangles of the face
// that share a side (two welded vertices of the surface mesh, so by drawn position, as the
// solid check and every reader join them). A triangle that stands radially, such as a
// raise's wall, covers nothing of the sphere seen from its centre and belongs to no tile:
// it is the side of a relief, not a piece of the surface (unless TilePartOptions::standing
// asks for its tiles too).
struct Tile {
  std::int32_t face = 0;
  std::vector<std::uint32_t> triangles;  // indices into TileParts::mesh.triangles, ascending
};

// A copy of a part: a tile, and the element of the document's group (an index into
// Group().rotations) that takes the part's first tile onto it, vertex onto vertex and
// triangle onto triangle, within kTileMatchTolerance.
struct PartCopy {
  std::int32_t tile = 0;
  std::int32_t element = 0;
};

// A part: tiles that are images of each other under the group, so one printed piece serves
// them all, once per copy. Only rotations (elements of determinant +1) make two tiles one
// part: a printed piece can be turned but not mirrored, so a tile and its mirror image are
// two parts unless a rotation of the group also takes one onto the other (as it does for a
// tile with a mirror symmetry of its own).
struct TilePart {
  std::int32_t face = 0;
  FaceColor color;
  // The first copy is the part's own tile with the identity; the count is copies.size().
  std::vector<PartCopy> copies;
};

struct TileParts {
  SurfaceMesh mesh;  // the document's surface, on the unit sphere
  // The covering tiles in order of their first triangle, then the standing ones (if asked) so.
  std::vector<Tile> tiles;
  std::vector<TilePart> parts;           // in order of their first tile
  std::vector<std::int32_t> partOfTile;  // per tile, its part
  // Faces that have triangles but no tile, ascending: every triangle of theirs faces the
  // centre (or, without TilePartOptions::standing, stands). Nothing of them is made.
  std::vector<std::int32_t> inwardFaces;
};

// Corners of two tiles closer than this (unit-sphere units) count as the same corner when
// one tile is matched onto the other: far above the rounding of an orbit's images, far
// below anything drawn.
inline constexpr double kTileMatchTolerance = 1e-5;

// A triangle covers part of the sphere when it faces outward: its unit normal (right-handed,
// from its corners in order) makes an angle of less than about 84° with the direction of its
// centre, cos > kMinFacing. A raise's walls stand radially (cos near 0, also where a corner
// of their top was parted a hair), and a triangle that faces the centre covers nothing.
inline constexpr double kMinFacing = 0.1;

// The letters a part is named by where it is printed or drawn, from its index (from 0): "A",
// "B", … "Z", "AA", "AB", …
std::string PartLetters(std::size_t part);

// A sentence naming the faces that are left out of what is made ("Face 3 faces the centre
// everywhere and is left out."); "" when there are none.
std::string InwardFacesNote(const std::vector<std::int32_t>& faces);

// Which triangles FindTileParts makes tiles of.
struct TilePartOptions {
  // Also the standing triangles: those in no tile that do not face the centre either
  // (cos > −kMinFacing), such as a raise's walls, joined through shared sides per face like
  // any tile. Their tiles come after all the covering tiles and their parts after all the
  // covering parts, so the covering tiles and parts keep their indices. A paper model needs
  // its walls; a set of tiles laid on the sphere does not.
  bool standing = false;
};

// Splits the document's surface into tiles and the tiles into parts. Returns the status of
// building the surface mesh; on any other than Built, parts is empty.
SurfaceMeshStatus FindTileParts(const TilingDocument& document, TileParts& parts,
                                const TilePartOptions& options = {});

}  // namespace orvalis

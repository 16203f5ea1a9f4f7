// Paper nets: each part of the tile kit unfolded into the plane as pieces at true size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "make/plane_geometry.h"
#include "model/tiling_document.h"

namespace orvalis {

// One part of the tile kit (FindTileParts) as the net prints it: the part's own tile,
// standing for every tile that is its image under the group's rotations. Part i of the net
// is part i of the kit; the parts of the standing triangles (walls) follow the kit's.
struct NetPart {
  std::vector<std::int32_t> triangles;  // the tile's triangles, indices in the triangle table
  std::int32_t face = 0;
  FaceColor color;
  std::int32_t count = 1;  // how many copies to make: the part's copies in the kit
  std::string name;        // PartLetters of its index: "A", "B", … "Z", "AA", …
};

// How a side of a drawn triangle is made.
enum class NetSideKind : std::uint8_t {
  Mountain,  // folded away from the printed side (the surface is convex there)
  Valley,    // folded towards the printed side
  Cut,       // cut and glued to the side that carries the same label
  Open,      // cut, glued to nothing: the tiling's surface ends there
};

enum class NetTabKind : std::uint8_t {
  None,
  Full,  // a tab along the whole side
  Half,  // a tab along the side's first half: the seam glues the side to another copy of
         // itself, whose tab covers the other half
};

struct NetSide {
  NetSideKind kind = NetSideKind::Open;
  std::int32_t label = 0;  // a cut side's seam label (1, 2, …); 0 on the other kinds
  NetTabKind tab = NetTabKind::None;
  // The tab, a trapezoid outside the triangle: its two corners on the side (the side's
  // start, then its end or, for a half tab, its middle), then the outer corners.
  std::array<Point2, 4> tabCorners{};
  // False on the second side of a fold, whose line the first side draws.
  bool drawsLine = true;
};

struct NetTriangle {
  std::int32_t triangle = 0;  // index in the tiling's triangle table
  // Millimetres, y up; corner i is the triangle's corner i, so they turn counter-clockwise
  // when the triangle's corners do seen from outside: the paper's printed side is the
  // surface's outside.
  std::array<Point2, 3> corners{};
  std::array<NetSide, 3> sides{};  // side i runs from corner i to corner (i + 1) mod 3
};

// One connected piece of paper: triangles joined at their fold sides. The two sides of a
// fold lie on the same points, or within a fifth of a millimetre where a curved surface
// opened flat leaves a sliver between them (too thin to cut or to glue).
struct NetPiece {
  std::int32_t part = 0;  // index in PaperNet::parts
  std::vector<NetTriangle> triangles;
};

struct PaperNet {
  double diameter = 0.0;  // millimetres: the unit sphere is drawn this wide
  std::vector<NetPart> parts;
  std::vector<NetPiece> pieces;           // part by part
  std::int32_t labelCount = 0;            // labels run 1 … labelCount
  std::vector<std::int32_t> inwardFaces;  // faces left out (TileParts::inwardFaces)
};

enum class PaperNetStatus {
  Built,
  NoTriangles,  // the tiling has no triangle to unfold
  NoTiles,      // every triangle faces the centre: no tile to unfold
  NotFinite,    // a triangle's corner lies at no finite position
  BadDiameter,  // a diameter IsValidDiameter refuses (geometry/model_size.h)
};

// The tallest tab, in millimetres; shorter sides get lower tabs.
inline constexpr double kTabHeight = 6.0;
// How far two shapes of one piece may overlap and still count as apart (rounding only).
inline constexpr double kNetOverlapTolerance = 1e-7;

// Unfolds every part of the tiling's tile kit at the given diameter (millimetres), then the
// parts of its standing triangles (a raise's walls, which the kit leaves out), so that a
// raised design closes on paper: a wall is glued to the top it stands under like any other
// seam. Triangles that face the centre are not printed, and a side along one is open. Each
// part becomes as few pieces as the unfolding finds without overlap; every side gets its kind,
// every cut side a label shared with the side it is glued to, and one side of every seam a tab (or,
// on a seam that joins two copies of one side, each copy half a tab). Labels are unique to a seam
// and to every seam of its orbit under the group. On any status but Built the net is empty.
PaperNetStatus BuildPaperNet(const TilingDocument& document, double diameter, PaperNet& net);

// The English reason for a status other than Built.
const char* PaperNetStatusText(PaperNetStatus status);

}  // namespace orvalis

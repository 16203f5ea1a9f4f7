// The tile kit: one printable solid per part of the tiling, and where each copy goes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/model_size.h"
#include "make/tile_parts.h"
#include "model/tiling_document.h"
#include "surface/surface_mesh.h"

namespace orvalis {

inline constexpr double kDefaultKitThicknessMm = 3.0;
inline constexpr double kDefaultKitClearanceMm = 0.2;

// Everything in millimetres. A magnet pocket is made when both of its sizes are above zero;
// both zero means no pockets.
struct TileKitOptions {
  double diameterMm = kDefaultDiameterMm;
  double thicknessMm = kDefaultKitThicknessMm;
  double clearanceMm = kDefaultKitClearanceMm;
  double magnetDiameterMm = 0.0;
  double magnetDepthMm = 0.0;

  bool Magnets() const { return magnetDiameterMm != 0.0 || magnetDepthMm != 0.0; }
  bool operator==(const TileKitOptions&) const = default;
};

// The smallest magnet pocket a printer makes: narrower or shallower, the pocket is a few
// stray lines of plastic, not a hole a magnet sits in.
inline constexpr double kMinMagnetDiameterMm = 1.0;
inline constexpr double kMinMagnetDepthMm = 0.4;

// "" when the options make a kit, else why not: a diameter IsValidDiameter refuses, a
// thickness not above zero or not below the radius, a clearance below zero or not below
// the thickness, a magnet of one size zero, narrower than kMinMagnetDiameterMm, shallower
// than kMinMagnetDepthMm, or deeper than the thickness.
std::string CheckTileKitOptions(const TileKitOptions& options);

// A 4 × 4 affine transform, row-major: a point p of a part's own file goes to M · (p, 1).
using KitTransform = std::array<double, 16>;

// One part of the kit: a closed, outward-facing solid in millimetres, in a frame of its own
// (its inner side down, resting on z = 0, centred over the origin), and per copy the tile
// and the transform (a rotation and a translation) that takes the solid to that tile's place
// in the assembled ball.
struct KitPart {
  std::int32_t face = 0;
  FaceColor color;
  SurfaceMesh solid;  // one face group in the face's colour
  std::vector<std::int32_t> tiles;
  std::vector<KitTransform> placements;
  double volumeMm3 = 0.0;  // of the solid as its float coordinates give it
  bool pocket = false;     // a magnet pocket was made
};

struct TileKit {
  TileKitOptions options;
  TileParts tiling;  // the tiles and parts on the unit sphere
  std::vector<KitPart> parts;
  std::int32_t pieces = 0;                  // copies of all parts
  std::vector<std::int32_t> pocketMisfits;  // parts where a magnet pocket does not fit
  // Part files of an earlier kit that the folder held beyond this kit's parts, removed when
  // the kit was written (io/kit_export.h), in part order.
  std::vector<std::string> removedParts;
};

// Builds the kit of the document's tiles. Each part is a solid shell: the tile's surface at
// its drawn positions times the radius (a raised tile keeps its relief), the tile's base
// (its corners' directions) at the inner radius (the radius less the thickness), and walls
// along the tile's border in planes through the centre, each moved into the tile by half
// the clearance, so neighbours are the clearance apart. A magnet pocket, when asked for, is
// a cylinder of the magnet's size (a polygon round it) opening on the inner side at the
// tile's centre, where it fits with a rim and a skin of kPocketMarginMm round it; the
// parts where it does not are listed. An open tiling makes a kit of the tiles it has.
//
// Returns false, with the kit empty and reason saying why, when the options are refused,
// the surface cannot be built or has no tile, a tile is no simple piece of surface (an
// edge on more than two of its triangles), or the clearance does not fit a tile (a corner
// would move past its neighbours).
bool BuildTileKit(const TilingDocument& document, const TileKitOptions& options, TileKit& kit,
                  std::string* reason = nullptr);

// Material kept round a magnet pocket: between its rim and the tile's walls, and between its
// floor and the tile's outer surface.
inline constexpr double kPocketMarginMm = 0.8;

// Sides of the polygon a magnet pocket is cut as; the polygon lies round the magnet's circle.
inline constexpr int kPocketSides = 32;

}  // namespace orvalis

// Geometry for the kit tests: solids placed by 4 × 4 transforms, distances between them, the
// tiles that border each other, and the kit's files read back (binary STL, the manifest).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geometry/vector3d.h"
#include "make/tile_parts.h"

namespace orvalis::testing {

// A solid placed in the ball: its points through a row-major 4 × 4 transform.
struct Placed {
  std::vector<Vector3d> points;
  std::vector<std::array<std::uint32_t, 3>> triangles;
  Vector3d low, high;  // the bounding box
};
Placed Place(const std::vector<Vector3>& points,
             const std::vector<std::array<std::uint32_t, 3>>& triangles,
             const std::array<double, 16>& transform);

// Six times the volume the triangles enclose (positive when they face outward).
double Volume6(const Placed& solid);
// The least distance from a point of one solid to a triangle of the other, both ways.
double Gap(const Placed& one, const Placed& other);
// The boxes of the two come within margin of each other.
bool BoxesNear(const Placed& a, const Placed& b, double margin);

// Tiles that border each other: a side of one tile's border lies along a side of the
// other's, seen from the centre (on one great circle within 1e-3, the midpoint of one within
// the other), so that a raised tile borders the tiles round it. Pairs (lower, higher).
std::vector<std::pair<std::int32_t, std::int32_t>> NeighbourTiles(const TileParts& tiling);

// A binary STL's triangles as points (three per facet) and corner triples; false when the
// bytes are no binary STL.
bool ReadBinaryStl(const std::string& bytes, std::vector<Vector3>& points,
                   std::vector<std::array<std::uint32_t, 3>>& triangles);

// One part of a kit's manifest.json, read by a scanner that knows its layout.
struct ManifestPart {
  std::string file;
  std::int32_t face = -1;
  std::string color;
  std::int32_t count = -1;
  double volume = 0.0;
  std::vector<std::int32_t> tiles;
  std::vector<std::array<double, 16>> transforms;
};
// The manifest's parts; false when it does not read as the kit's manifest.
bool ReadManifest(const std::string& json, std::vector<ManifestPart>& parts);

}  // namespace orvalis::testing

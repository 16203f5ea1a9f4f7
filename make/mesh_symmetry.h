// MeshSymmetry: the images of a surface mesh's vertices and triangle sides under the group.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "geometry/grid_cell.h"
#include "geometry/rotation_group.h"
#include "surface/surface_mesh.h"

namespace orvalis {

// Distance within which a rotated vertex is taken for the mesh vertex it lands on. Rotations
// are stored as doubles and positions as floats, so an image misses its vertex by a few float
// steps; distinct points of a tiling lie far further apart (kOrbitTolerance is the same bound).
inline constexpr double kImageTolerance = 1e-5;

// A side of a mesh triangle: side s of triangle t runs from corner s to corner (s + 1) mod 3
// and has the number 3t + s.
inline constexpr std::int32_t SideOf(std::int32_t triangle, std::int32_t s) {
  return 3 * triangle + s;
}

// Lookups on a mesh and a group, both kept by reference: they must outlive it.
class MeshSymmetry {
 public:
  MeshSymmetry(const SurfaceMesh& mesh, const RotationGroup& group);

  const SurfaceMesh& Mesh() const { return mesh_; }
  std::int32_t Order() const { return group_.order; }
  // True when element g turns without mirroring (determinant +1): only such elements make
  // two tiles one part, so only they make two sides one seam of the net.
  bool IsRotation(std::int32_t g) const { return rotation_[std::size_t(g)] != 0; }

  // The vertex within kImageTolerance of R_g applied to vertex v (the nearest one), or −1.
  // Found once and then remembered.
  std::int32_t ImageOfVertex(std::int32_t v, std::int32_t g) const;
  // The sides whose two ends are the vertices a and b, in either direction, in side order.
  std::span<const std::int32_t> SidesOn(std::uint32_t a, std::uint32_t b) const;
  // The side that R_g maps side onto: a side of a triangle whose corners are the images of
  // the side's triangle's corners in the same turning order, starting at the image of the
  // side's start. −1 when the mesh has no such triangle.
  std::int32_t ImageOfSide(std::int32_t side, std::int32_t g) const;
  // The one other side on the same two vertices when exactly two sides lie there and they
  // run in opposite directions (the surface goes on across it); else −1.
  std::int32_t PartnerOf(std::int32_t side) const;
  // The ends of a side, as mesh vertices.
  std::pair<std::uint32_t, std::uint32_t> EndsOf(std::int32_t side) const;

 private:
  const SurfaceMesh& mesh_;
  const RotationGroup& group_;
  std::vector<char> rotation_;  // per element: IsRotation
  // Vertices sorted by the grid cell their position falls in, for the image lookups.
  std::vector<std::pair<GridCell, std::int32_t>> vertexCells_;
  static bool CellBefore(const std::pair<GridCell, std::int32_t>& a,
                         const std::pair<GridCell, std::int32_t>& b);
  // Sides sorted by their undirected edge (smaller vertex in the high half).
  std::vector<std::uint64_t> edgeKeys_;
  std::vector<std::int32_t> edgeSides_;
  // The images found so far, vertex by vertex, element by element; kNotLookedUp until then.
  static constexpr std::int32_t kNotLookedUp = -2;
  mutable std::vector<std::int32_t> images_;

  std::int32_t FindImage(std::int32_t v, std::int32_t g) const;
};

}  // namespace orvalis

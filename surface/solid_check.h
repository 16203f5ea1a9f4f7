// The solid check: is a surface mesh a closed, consistently oriented 2-manifold?
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/vector3.h"
#include "surface/surface_mesh.h"

namespace orvalis {

// Why an edge was reported.
enum class SolidEdgeKind : std::uint8_t {
  Open,         // a side of exactly one triangle
  Overshared,   // a side of three or more triangles
  Misoriented,  // a side of two triangles that run along it in the same direction
  Degenerate,   // a side of a degenerate triangle
};

// One reported edge as the segment between its two drawn positions.
struct SolidEdge {
  Vector3 from;
  Vector3 to;
  SolidEdgeKind kind = SolidEdgeKind::Open;
};

struct SolidCheck {
  std::int32_t triangleCount = 0;
  std::int32_t vertexCount = 0;
  std::int32_t edgeCount = 0;        // distinct undirected edges of non-degenerate triangles
  std::int32_t openEdges = 0;        // edges used by one triangle
  std::int32_t oversharedEdges = 0;  // edges used by more than two triangles
  // Triangles that run against their neighbours: across the edges shared by exactly two
  // triangles, each connected patch splits into two classes of mutually consistent
  // triangles; the smaller class counts (on a tie, the class not holding the patch's first
  // triangle in mesh order). One flipped triangle in a closed surface counts 1.
  std::int32_t misorientedTriangles = 0;
  // Triangles with no area: two corners on one vertex, or three corners on one line (the
  // cross product of two sides, in double from the float positions, is exactly zero).
  // Triangles with a repeated corner have no sides and take no part in the edge counts.
  std::int32_t degenerateTriangles = 0;
  // Six times the enclosed volume as the triangles orient it (positive when they face
  // outward), in double. Meaningful only for a closed surface.
  double signedVolume6 = 0.0;
  // The offending edges, for drawing: open, overshared and misoriented edges once each (a
  // misoriented edge is one whose two triangles run the same way), and the sides of every
  // degenerate triangle.
  std::vector<SolidEdge> edges;

  // A closed, consistently oriented 2-manifold with no degenerate triangle. The empty
  // surface is closed.
  bool Closed() const {
    return openEdges == 0 && oversharedEdges == 0 && misorientedTriangles == 0 &&
           degenerateTriangles == 0;
  }
};

// Checks the mesh; a pure function of it.
SolidCheck CheckSolid(const SurfaceMesh& mesh);

// Checks the surface the mesh formats export: BuildSurfaceMesh, then CheckSolid. status
// receives the build's result; when it is not Built the check is that of the empty mesh,
// and says nothing about the document.
SolidCheck CheckSolid(const TilingDocument& document, SurfaceMeshStatus& status);

}  // namespace orvalis

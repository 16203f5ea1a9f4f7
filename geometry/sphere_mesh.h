// SphereMesh: the base icosahedron and octahedron and their subdivided unit-sphere meshes.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/vector3.h"

namespace orvalis {

// Corners run counter-clockwise seen from outside the sphere.
struct MeshTriangle {
  std::int32_t corner0 = 0;
  std::int32_t corner1 = 0;
  std::int32_t corner2 = 0;
  std::uint8_t red = 255;
  std::uint8_t green = 255;
  std::uint8_t blue = 255;

  bool operator==(const MeshTriangle&) const = default;
};

// Vertex and triangle order are fixed: the reserved mesh points of a tiling are the sphere
// mesh's vertices by position, and saved files refer to them by index.
class SphereMesh {
 public:
  std::vector<Vector3> vertices;
  std::vector<MeshTriangle> triangles;

  int VertexCount() const { return int(vertices.size()); }
  int TriangleCount() const { return int(triangles.size()); }

  // Keeps the contents when the count is unchanged; otherwise n zero vertices.
  void ResizeVertices(int n);
  // Keeps the contents when the count is unchanged; otherwise n fresh triangles.
  void ResizeTriangles(int n);
  void Release();

  // One barycentric subdivision of a closed mesh: triangle t becomes triangles 6t … 6t + 5,
  // new vertices are edge midpoints and triangle centres in order of first use.
  void Subdivide();
  // Scales every vertex to unit length (1 / L in double, each component stored as float).
  void NormalizeVertices();
};

void BuildBaseIcosahedron(SphereMesh& mesh);  // 12 vertices, 20 triangles, vertex 0 = (0,1,0)
void BuildBaseOctahedron(SphereMesh& mesh);   // 6 vertices, 8 triangles
// sphere ← base, subdivided once and projected onto the unit sphere (62/120 or 26/48).
void BuildSphereMesh(SphereMesh& sphere, const SphereMesh& base);

// Vertex counts of the two sphere meshes, fixed by their construction: the base corners,
// then one midpoint per base edge and one centre per base triangle (12 + 30 + 20, 6 + 12 + 8).
// Saved tilings name these vertices by negative index.
inline constexpr int kIcosahedralSphereVertices = 62;
inline constexpr int kOctahedralSphereVertices = 26;

}  // namespace orvalis

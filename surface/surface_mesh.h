// SurfaceMesh: the tiling's triangles at their drawn positions, welded into one mesh.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/vector3.h"
#include "model/tiling_document.h"

namespace orvalis {

// One run of triangles of a single face, with the colour the view draws it in.
struct SurfaceFaceGroup {
  std::int32_t face = 0;
  FaceColor color;
  std::uint32_t first = 0;  // index of the run's first triangle in SurfaceMesh::triangles
  std::uint32_t count = 0;
};

// Every drawable triangle of the document (all three corners name a stored point; the view
// leaves the others out too), corners in the document's order, so counter-clockwise seen
// from outside for the triangles the editor makes. Corners are welded by drawn position:
// points whose positions are equal bit for bit (+0 and −0 alike) become one vertex, so
// orbit members that fall together on a rotation axis and a raised tile's rim meet their
// neighbours exactly as they do on screen.
struct SurfaceMesh {
  std::vector<Vector3> vertices;  // drawn positions, in order of first use by triangles
  // Per vertex: the unit direction of the first point welded into it (its base, the normal
  // the view shades with), or of its position when the base has no length; +z when neither has.
  std::vector<Vector3> normals;
  std::vector<std::array<std::uint32_t, 3>> triangles;  // vertex indices, grouped by face
  std::vector<std::int32_t> sourceTriangles;            // the document's index of each triangle
  std::vector<SurfaceFaceGroup> groups;  // ascending face number, triangles in table order

  bool Empty() const { return triangles.empty(); }
};

enum class SurfaceMeshStatus {
  Built,
  NotFinite,  // a corner's drawn position is infinite or not a number
};

// Builds the mesh of the document's triangles. On any status but Built the mesh is empty.
SurfaceMeshStatus BuildSurfaceMesh(const TilingDocument& document, SurfaceMesh& mesh);

// The mesh's vertices times factor (unit-sphere coordinates to millimetres or metres), each
// coordinate computed in double and stored as float (ScaleInDouble); the normals stay. A
// factor of 1 leaves every bit as it is.
void ScaleSurfaceMesh(SurfaceMesh& mesh, double factor);

// Every triangle two of whose corners weld into one vertex (a raise's pinched wall) is left
// out, as 3MF forbids them and slicers would drop or mend them: the runs close up, a run left
// with no triangle goes, and the vertices are numbered again in order of first use (a vertex
// only such triangles used goes too). Every 3-D export writes the mesh this leaves. Returns
// how many triangles were left out; with none the mesh stays as it was.
std::int32_t LeaveOutRepeatedCorners(SurfaceMesh& mesh);

// The colour the view draws face f in: its entry in the colour table, or the colour a new
// face gets when f lies outside the table.
const FaceColor& DrawnFaceColor(const TilingDocument& document, std::int32_t face);

}  // namespace orvalis

// The 3-D mesh formats: Wavefront OBJ with its MTL file, binary STL, glTF binary and 3MF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "surface/surface_mesh.h"

namespace orvalis {

// Every format writes the mesh's triangles in its order (grouped by face), corners as they
// run, and its vertices at their drawn positions; the exports hand them the mesh
// LeaveOutRepeatedCorners leaves, so every format holds the same triangles. Coordinates written as
// text use the shortest decimal that reads back as the same float, so no position moves. Each face
// group becomes one material named "faceNNNNN" (the face number, five digits) with the face's
// colour, c · (1/255) per byte. An empty mesh gives a valid file with no triangles.

// The unit normal of the triangle a, b, c (right-handed), computed in double from the float
// corners and stored as float; zero for a triangle with no area.
Vector3 FlatNormal(const Vector3& a, const Vector3& b, const Vector3& c);

// The flat normals of the mesh's triangles: the distinct normals in order of first use (equal
// bit for bit) and, per triangle, the index of its own. A triangle with no area takes the
// direction of its centre (+z when that has none either).
struct FlatNormals {
  std::vector<Vector3> normals;
  std::vector<std::uint32_t> ofTriangle;
};
FlatNormals FlatNormalsOf(const SurfaceMesh& mesh);

// OBJ text: "mtllib <materialLibrary>", the vertices ("v x y z"), the distinct flat normals
// of the triangles in order of first use ("vn x y z"; a triangle with no area takes the
// direction of its centre), then per face group "g faceNNNNN", "usemtl faceNNNNN" and its
// triangles ("f a//n b//n c//n", 1-based), so each triangle is shaded flat.
std::string FormatObj(const SurfaceMesh& mesh, std::string_view materialLibrary);
// The MTL text of the OBJ export: per face group "newmtl faceNNNNN" with its colour as the
// diffuse colour (Kd) and no ambient colour of its own ("Ka 0 0 0"): viewers that add the
// ambient colour to the lit one would show orange as yellow.
std::string FormatMtl(const SurfaceMesh& mesh);

// Binary STL, little-endian: an 80-byte header that does not start with "solid", the
// triangle count, then per triangle its unit normal (from its corners, right-handed; zero
// for a triangle with no area), its three corners and a zero attribute word.
std::string FormatStl(const SurfaceMesh& mesh);

// glTF 2.0 binary (.glb), written through tinygltf: one mesh with one primitive per face
// group, sharing the POSITION and NORMAL accessors, each with its own index accessor and
// material. Normals are flat: each triangle's own (as OBJ's), a vertex split wherever the
// triangles round it fold, so a faceted ball is shaded as faceted. A material's base colour is the
// face colour taken as sRGB and converted to the linear values glTF asks for; metallic 0,
// roughness 1. Returns false when the library fails.
bool FormatGlb(const SurfaceMesh& mesh, std::string& bytes);

// 3MF (3D Manufacturing Format core with the materials extension), a ZIP package:
// [Content_Types].xml, _rels/.rels, 3D/3dmodel.model and Metadata/Slic3r_PE.config, in
// millimetres. The model has one mesh object (a closed tiling stays one closed solid, as
// slicers judge each object), its faces' colours as one colour group (m:colorgroup, one
// colour per face group, opaque), every triangle carrying its face's colour, and a build item
// for the object. For PrusaSlicer, which reads no colour group, every triangle is also
// painted whole with its colour's extruder (slic3rpe:mmu_segmentation, as its multi-material
// painting stores it), and the config lists the colours as extruder and filament colours
// (ThreemfFilaments). Triangles with a
// repeated vertex are left out (3MF forbids them); with no triangle left the model has no
// object and no build item, as for an empty mesh. The parts are deflated and the package
// carries a fixed date, so the same mesh always gives the same bytes. Returns false when
// compression fails.
bool Format3mf(const SurfaceMesh& mesh, std::string& bytes);

// One object of a 3MF model: its mesh (coloured by its face groups), its name ("" for none)
// and the translation of its build item, in the model's unit.
struct ThreemfObject {
  const SurfaceMesh* mesh = nullptr;
  std::string name;
  double offset[3] = {0.0, 0.0, 0.0};
};
// A 3MF package of several objects, each with its own colour group and one build item (with
// a translation only when its offset is not zero). As Format3mf otherwise, which is this
// with one unnamed object in place.
bool Format3mfObjects(const std::vector<ThreemfObject>& objects, std::string& bytes);

// The filament colours of a package: the distinct face colours of its objects in order of
// first use, at most kMaxPaintedExtruders; a colour beyond them is painted with the extruder
// of the nearest one listed (by the sum of squared byte differences, the first on a tie).
inline constexpr std::size_t kMaxPaintedExtruders = 15;  // PrusaSlicer paints with 15 at most
std::vector<FaceColor> ThreemfFilaments(const std::vector<ThreemfObject>& objects);

// Shared by the text formats: the shortest decimal that reads back as v ("0.5", "1e-05",
// "-0"), and a face group's material name.
void AppendShortestFloat(std::string& out, float v);
std::string FaceMaterialName(std::int32_t face);

}  // namespace orvalis

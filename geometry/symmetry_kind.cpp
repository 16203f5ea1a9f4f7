// The table of symmetry kinds: names, orders, element builds, meshes and fundamental zones.
#include "geometry/symmetry_kind.h"

namespace orvalis {
namespace {

// Zone corners. Every zone has the 2-, 4- or 5-fold point (0, 1, 0) as its first corner. The
// values are those the view has always drawn: edge midpoints and face centres of the base
// polyhedra on the unit sphere, the octahedron's face centre as 1/√3 rounded to float.
constexpr double kThird = 0.5773502588272095;          // float(1/√3)
constexpr double kHalfRoot2Up = 0.7071067811865476;    // cos 45°
constexpr double kHalfRoot2Down = 0.7071067811865475;  // sin 45°
// The icosahedron's edge midpoint next to (0, 1, 0) and the centre of the face between them.
constexpr ZoneCorner kIcosahedralEdge{0.30901699415116024, 0.850650808, -0.42532540388251733};
constexpr ZoneCorner kIcosahedralFace{0.0, 0.794654472, -0.607061998};
constexpr ZoneCorner kIcosahedralOtherEdge{-0.30901699415116024, 0.850650808, -0.42532540388251733};
constexpr ZoneCorner kTop{0.0, 1.0, 0.0};
constexpr ZoneCorner kOctahedralEdge{0.0, kHalfRoot2Up, -kHalfRoot2Down};
constexpr ZoneCorner kOctahedralFace{-kThird, kThird, -kThird};  // a corner of the tetrahedron
constexpr ZoneCorner kOctahedralOtherEdge{-kHalfRoot2Down, kHalfRoot2Up, 0.0};
constexpr ZoneCorner kOtherFace{-kThird, kThird, kThird};  // a face centre of the tetrahedron
constexpr ZoneCorner kMinusX{-1.0, 0.0, 0.0};

std::vector<SymmetryKind> MakeKinds() {
  // The zones: a group of rotations has a kite of two mesh triangles round a vertex of its
  // polyhedron (T: the two triangles of Td's zone, mirrored in their side x + y = 0); a
  // group with mirrors has a triangle whose sides lie in mirror planes (Th: O's kite, whose
  // sides from (0, 1, 0) lie in the planes x = 0 and z = 0 and whose others the 3-fold
  // rotation about its face centre exchanges).
  return {
      {kTetrahedral,
       "T",
       "Tetrahedral",
       "Tetrahedral",
       "the rotations of a tetrahedron",
       12,
       false,
       &RotationGroup::BuildTetrahedral,
       BuildBaseOctahedron,
       kOctahedralSphereVertices,
       {kTop, kOctahedralFace, kMinusX, kOtherFace},
       {},
       0},
      {kFullTetrahedral,
       "Td",
       "Tetrahedral with mirrors",
       "Tetrahedral with Mirrors",
       "a tetrahedron's rotations and its 6 mirror planes",
       24,
       true,
       &RotationGroup::BuildFullTetrahedral,
       BuildBaseOctahedron,
       kOctahedralSphereVertices,
       {kTop, kOctahedralFace, kOtherFace},
       {kTetrahedral},
       kTetrahedral},
      {kPyritohedral,
       "Th",
       "Pyritohedral",
       "Pyritohedral",
       "a tetrahedron's rotations with the centre inversion: mirrors in the 3 coordinate "
       "planes, as on a pyritohedron",
       24,
       true,
       &RotationGroup::BuildPyritohedral,
       BuildBaseOctahedron,
       kOctahedralSphereVertices,
       {kTop, kOctahedralEdge, kOctahedralFace, kOctahedralOtherEdge},
       {kTetrahedral},
       kTetrahedral},
      {kOctahedral,
       "O",
       "Octahedral",
       "Cubic/Octahedral",
       "the rotations of a cube or octahedron",
       24,
       false,
       &RotationGroup::BuildOctahedral,
       BuildBaseOctahedron,
       kOctahedralSphereVertices,
       {kTop, kOctahedralEdge, kOctahedralFace, kOctahedralOtherEdge},
       {kTetrahedral},
       kTetrahedral},
      {kFullOctahedral,
       "Oh",
       "Octahedral with mirrors",
       "Cubic/Octahedral with Mirrors",
       "a cube's rotations and its 9 mirror planes",
       48,
       true,
       &RotationGroup::BuildFullOctahedral,
       BuildBaseOctahedron,
       kOctahedralSphereVertices,
       {kTop, kOctahedralEdge, kOctahedralFace},
       {kOctahedral, kFullTetrahedral, kPyritohedral, kTetrahedral},
       kOctahedral},
      {kIcosahedral,
       "I",
       "Icosahedral",
       "Icosahedral/Dodecahedral",
       "the rotations of an icosahedron or dodecahedron",
       60,
       false,
       &RotationGroup::BuildIcosahedral,
       BuildBaseIcosahedron,
       kIcosahedralSphereVertices,
       {kTop, kIcosahedralEdge, kIcosahedralFace, kIcosahedralOtherEdge},
       {},
       0},
      {kFullIcosahedral,
       "Ih",
       "Icosahedral with mirrors",
       "Icosahedral/Dodecahedral with Mirrors",
       "an icosahedron's rotations and its 15 mirror planes",
       120,
       true,
       &RotationGroup::BuildFullIcosahedral,
       BuildBaseIcosahedron,
       kIcosahedralSphereVertices,
       {kTop, kIcosahedralEdge, kIcosahedralFace},
       {kIcosahedral},
       kIcosahedral},
  };
}

}  // namespace

const std::vector<SymmetryKind>& SymmetryKinds() {
  static const std::vector<SymmetryKind> kinds = MakeKinds();
  return kinds;
}

const SymmetryKind* FindSymmetryKind(std::int32_t value) {
  for (const SymmetryKind& kind : SymmetryKinds()) {
    if (kind.value == value) return &kind;
  }
  return nullptr;
}

const SymmetryKind* FindSymmetryKindBySymbol(std::string_view symbol) {
  for (const SymmetryKind& kind : SymmetryKinds()) {
    if (kind.symbol == symbol) return &kind;
  }
  return nullptr;
}

}  // namespace orvalis

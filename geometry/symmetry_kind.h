// SymmetryKind: one descriptor per symmetry group a tiling can have, read wherever the group
// matters.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/rotation_group.h"
#include "geometry/sphere_mesh.h"

namespace orvalis {

// A corner of the outline of a fundamental zone, on the unit sphere.
using ZoneCorner = SphereDirection;

// Everything that depends on which group a tiling has. A new group is a row of SymmetryKinds()
// and the build of its elements (geometry/rotation_group.*); nothing else asks which group a
// document has.
struct SymmetryKind {
  std::int32_t value;       // the tiling file's kind field (1 … 7)
  const char* symbol;       // Schoenflies symbol: "T", "Td", "Th", "O", "Oh", "I", "Ih"
  const char* name;         // for the status bar: "Icosahedral", "Octahedral with mirrors"
  const char* choice;       // the New dialog's entry
  const char* description;  // one line on what the group is, for the New dialog
  std::int32_t order;       // number of elements
  // The group holds improper elements (determinant −1), among them reflections in mirror
  // planes (MirrorNormals of the built group lists them).
  bool hasMirrors;
  void (RotationGroup::*buildGroup)();      // builds the elements in their fixed order
  void (*buildBaseMesh)(SphereMesh& mesh);  // the polyhedron the sphere mesh is made from
  std::int32_t meshPointCount;              // the sphere mesh's vertices: the reserved points
  // One fundamental region, a spherical polygon whose sides run along great circles between
  // these corners (the last joins the first). Its images under the group tile the sphere.
  std::vector<ZoneCorner> zone;
  // The kinds a tiling of this group can become on the same sphere mesh (Change Symmetry...):
  // subgroups built in the same frame, largest first. I has T as a subgroup too, but T's
  // tilings use another sphere mesh, so it is not offered.
  std::vector<std::int32_t> subgroups;
  // The subgroup of index 2 whose elements keep the colour in a two-colour fill (the rest
  // swap it): the rotations of a group with improper elements, T in O; 0 for T and I, which
  // have none.
  std::int32_t colouringSubgroup = 0;
};

// Every kind, in the order the New dialog offers them: T, Td, Th, O, Oh, I, Ih.
const std::vector<SymmetryKind>& SymmetryKinds();

// The kind with this file value, or null: an unknown value names no group.
const SymmetryKind* FindSymmetryKind(std::int32_t value);
// The kind with this Schoenflies symbol (as written, "Ih"), or null.
const SymmetryKind* FindSymmetryKindBySymbol(std::string_view symbol);

}  // namespace orvalis

// Subgroups of the symmetry groups: where each element of a subgroup lies in its group's
// element order, and which elements keep the colour in a two-colour fill.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/rotation_group.h"

namespace orvalis {

// Two elements are the same matrix when no entry differs by more than this. The builds copy
// shared elements bit for bit; the margin only keeps the match from hanging on that.
inline constexpr double kSameElementTolerance = 1e-9;

// For each element of sub, in sub's order, the index of the same matrix among group's
// elements. Empty when some element of sub is none of group's (sub is not a subgroup of
// group in the frame both are built in) or either group is not built.
std::vector<int> SubgroupElements(const RotationGroup& group, const RotationGroup& sub);

// The subgroup of kind subKind (a SymmetryKind value) built, and its elements' indices in
// group, as SubgroupElements gives them; empty when subKind names no kind or no subgroup.
std::vector<int> SubgroupElementsOfKind(const RotationGroup& group, std::int32_t subKind);

// For each element of group, true when it lies in the colouring subgroup of group's kind
// (SymmetryKind::colouringSubgroup); empty when the kind has none (T and I).
std::vector<bool> ColouringSubgroupMembers(const RotationGroup& group);

}  // namespace orvalis

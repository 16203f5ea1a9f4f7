// A tiling made a tiling of a subgroup of its group, on the same sphere mesh.
#pragma once

#include <cstdint>

#include "model/tiling_document.h"

namespace orvalis {

// Makes the document a tiling of subKind (a SymmetryKind value among the subgroups of its
// kind): every point record (base, weight, position), line, triangle, face colour and
// reserved mesh point record is kept, bytes and all; only their order changes. Each orbit
// of the group splits into orbits of the subgroup, one for each coset of it taken in the
// order the group's elements first reach it: the orbit of the coset of R_x holds, as its
// member j, the old member of index Product(S_j, x), where S_j is the subgroup's element j
// in the group's order. Full line blocks split the same way; line ends and triangle corners
// follow their points. Blocks of single points keep their order. False, and nothing
// changes, when subKind is not a subgroup the kind lists (SymmetryKind::subgroups) or its
// elements are not all the group's.
bool ChangeToSubgroup(TilingDocument& document, std::int32_t subKind);

}  // namespace orvalis

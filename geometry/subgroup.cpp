// Matching a subgroup's elements with its group's, matrix by matrix.
#include "geometry/subgroup.h"

#include <cmath>
#include <cstddef>

#include "geometry/symmetry_kind.h"

namespace orvalis {
namespace {

// Entries are compared one by one, row by row, and the first difference above the tolerance
// settles the answer. A matrix that is not 3 × 3 matches nothing, not even itself.
bool SameElement(const Matrix& a, const Matrix& b) {
  if (!a.IsSquare3() || !b.IsSquare3()) return false;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (std::fabs(a.At(r, c) - b.At(r, c)) > kSameElementTolerance) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<int> SubgroupElements(const RotationGroup& group, const RotationGroup& sub) {
  // The order of a subgroup divides its group's order, so 24 against 60 (60 % 24 = 12) is turned
  // away before any matrix is compared. The tests for 0 come first because they guard the
  // division.
  if (group.order <= 0 || sub.order <= 0 || group.order % sub.order != 0) return {};
  std::vector<int> index;
  index.reserve(std::size_t(sub.order));
  for (int j = 0; j < sub.order; ++j) {
    int found = -1;
    for (int i = 0; i < group.order && found < 0; ++i) {
      if (SameElement(sub.rotations[std::size_t(j)], group.rotations[std::size_t(i)])) found = i;
    }
    // One unmatched element discards the indices found so far: callers get a whole subgroup or
    // nothing.
    if (found < 0) return {};
    index.push_back(found);
  }
  return index;
}

std::vector<int> SubgroupElementsOfKind(const RotationGroup& group, std::int32_t subKind) {
  const SymmetryKind* kind = FindSymmetryKind(subKind);
  if (kind == nullptr) return {};
  RotationGroup sub;
  (sub.*kind->buildGroup)();
  return SubgroupElements(group, sub);
}

std::vector<bool> ColouringSubgroupMembers(const RotationGroup& group) {
  const SymmetryKind* kind = FindSymmetryKind(group.kind);
  if (kind == nullptr || kind->colouringSubgroup == 0) return {};
  const std::vector<int> index = SubgroupElementsOfKind(group, kind->colouringSubgroup);
  // Index 2 means exactly half the elements: for O, 12 indices against order 24.
  if (index.empty() || index.size() * 2 != std::size_t(group.order)) return {};
  std::vector<bool> member(std::size_t(group.order), false);
  for (int i : index)
    member[std::size_t(i)] = true;
  return member;
}

}  // namespace orvalis

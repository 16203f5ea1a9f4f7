// RotationGroup: the elements of a polyhedral symmetry group as 3 × 3 matrices in a fixed order.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/matrix.h"
#include "geometry/rounding.h"

namespace orvalis {

struct RotationPair;

// SymmetryKind values, the first field of every tiling file (geometry/symmetry_kind.h
// describes each): the chiral groups I, O and T and the groups with mirrors Td, Th, Oh, Ih.
enum : std::int32_t {
  kIcosahedral = 1,      // I, 60 rotations
  kOctahedral = 2,       // O, 24 rotations
  kTetrahedral = 3,      // T, 12 rotations
  kFullTetrahedral = 4,  // Td, 24 elements
  kPyritohedral = 5,     // Th, 24 elements
  kFullOctahedral = 6,   // Oh, 48 elements
  kFullIcosahedral = 7,  // Ih, 120 elements
};

// The element order is part of the data model: copy j of an orbit is R_j applied to the
// position the orbit was created from, and saved files store orbits in that order. Element
// 0 is the identity and element 1 the half-turn H = diag(1, −1, −1) in every group.
// Inverses are built in step with the elements, never by transposing.
//
// I and O are built by rotations (see the builds). The other groups take their elements from
// those two, copied bit for bit, and −R (every entry negated, which is exact) for the
// improper ones; their order:
//   T  (12): the elements of O that map the tetrahedron (1,1,1), (1,−1,−1), (−1,1,−1),
//            (−1,−1,1) onto itself, in O's order;
//   Td (24): T's 12, then −R for each element R of O outside T, in O's order (the improper
//            elements of Oh that keep the tetrahedron);
//   Th (24): T's 12, then −R for each of T's 12 in the same order;
//   Oh (48): O's 24, then −R_0 … −R_23;
//   Ih (120): I's 60, then −R_0 … −R_59.
// So element i of T, Td and Th is the same matrix in all three, as is element i < 24 of O
// and Oh and element i < 60 of I and Ih.
class RotationGroup {
 public:
  std::int32_t kind = 0;          // a SymmetryKind value, 0 before the first build
  std::int32_t order = 0;         // 12, 24, 48, 60 or 120, or 0 while no storage is held
  std::vector<Matrix> rotations;  // the elements; for Td, Th, Oh and Ih not all rotations
  std::vector<Matrix> inverses;
  // productTable[i · order + j] = k with R_k = R_i · R_j.
  std::vector<std::uint8_t> productTable;

  void BuildIcosahedral();
  void BuildOctahedral();
  void BuildTetrahedral();
  void BuildFullTetrahedral();
  void BuildPyritohedral();
  void BuildFullOctahedral();
  void BuildFullIcosahedral();
  // Fills productTable by comparing every product R_i · R_j with every element.
  void BuildProductTable();
  // Frees the matrices and the table; order becomes 0, kind is kept.
  void ReleaseStorage();

  // The index of R_i · R_j: applying R_i to member j of an orbit gives this member.
  int Product(int i, int j) const { return productTable[std::size_t(i) * order + j]; }
  // True when element i reverses orientation (determinant −1): a reflection or a
  // rotoreflection. Its image of a triangle runs the other way round.
  bool IsImproper(int i) const { return Determinant(rotations[std::size_t(i)]) < 0.0; }

 private:
  void PrepareStorage(int targetOrder);
  void Store(int& e, const RotationPair& p);
  void StoreWithHalfTurn(int& e, const RotationPair& p);
  void StoreIcosahedralElements();
  void StoreOctahedralElements();
  static RotationGroup IcosahedralElements();
  static RotationGroup OctahedralElements();
  // Builds kind from the elements of source: those with keep(R) as they are, then −R for
  // those with negate(R), each in source's order; then the product table.
  void BuildFrom(std::int32_t newKind, const RotationGroup& source, bool (*keep)(const Matrix&),
                 bool (*negate)(const Matrix&));
};

// A direction in double precision (a plane's normal, a corner of an outline on the sphere).
struct SphereDirection {
  double x, y, z;
};

// The unit normal of the plane of each reflection of the group (an improper element that
// fixes a plane: determinant −1, trace 1), in element order; empty for a group of rotations.
// Distinct reflections have distinct planes: Td has 6, Th 3, Oh 9 and Ih 15.
std::vector<SphereDirection> MirrorNormals(const RotationGroup& group);

// Angles of the builds, as exact doubles. kAdjacentFiveFoldAngle is slightly off atan 2; the
// group closes to within about 1.3e-10 with it, which the nearest-element table tolerates.
inline constexpr double kAdjacentFiveFoldAngle = 1.1071487177430919;
inline constexpr double kPiOver5 = kPi / 5;
inline constexpr double kTwoPiOver5 = kTwoPi / 5;
inline constexpr double kPiOver2 = kPi / 2;
static_assert(kPiOver5 == 0.6283185307179586 && kTwoPiOver5 == 1.2566370614359172 &&
              kPiOver2 == 1.5707963267948966);

}  // namespace orvalis

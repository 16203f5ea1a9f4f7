// RotationGroup: the icosahedral (60) or octahedral (24) rotations in their fixed order.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/matrix.h"
#include "geometry/rounding.h"

namespace orvalis {

struct RotationPair;

// SymmetryKind values, the first field of every tiling file.
enum : std::int32_t { kIcosahedral = 1, kOctahedral = 2 };

// The element order is part of the data model: copy j of an orbit is R_j applied to the
// position the orbit was created from, and saved files store orbits in that order. Element
// 0 is the identity and element 1 the half-turn H = diag(1, −1, −1) in both groups.
// Inverses are built in step with the rotations, never by transposing.
class RotationGroup {
 public:
  std::int32_t kind = 0;   // 1 icosahedral, 2 octahedral, 0 before the first build
  std::int32_t order = 0;  // 60, 24, or 0 while no storage is held
  std::vector<Matrix> rotations;
  std::vector<Matrix> inverses;
  // productTable[i · order + j] = k with R_k = R_i · R_j.
  std::vector<std::uint8_t> productTable;

  void BuildIcosahedral();
  void BuildOctahedral();
  // Fills productTable by comparing every product R_i · R_j with every element.
  void BuildProductTable();
  // Frees the matrices and the table; order becomes 0, kind is kept.
  void ReleaseStorage();

  // The index of R_i · R_j: applying R_i to member j of an orbit gives this member.
  int Product(int i, int j) const { return productTable[std::size_t(i) * order + j]; }

 private:
  void PrepareStorage(int targetOrder);
  void Store(int& e, const RotationPair& p);
  void StoreWithHalfTurn(int& e, const RotationPair& p);
};

// Angles of the builds, as exact doubles. kAdjacentFiveFoldAngle is slightly off atan 2; the
// group closes to within about 1.3e-10 with it, which the nearest-element table tolerates.
inline constexpr double kAdjacentFiveFoldAngle = 1.1071487177430919;
inline constexpr double kPiOver5 = kPi / 5;
inline constexpr double kTwoPiOver5 = kTwoPi / 5;
inline constexpr double kPiOver2 = kPi / 2;
static_assert(kPiOver5 == 0.6283185307179586 && kTwoPiOver5 == 1.2566370614359172 &&
              kPiOver2 == 1.5707963267948966);

}  // namespace orvalis

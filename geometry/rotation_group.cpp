// Builds the two rotation groups in their fixed element order and their product table.
#include "geometry/rotation_group.h"

namespace orvalis {

namespace {

// H · M: the half-turn about x applied on the left negates rows 1 and 2.
Matrix HalfTurnTimes(const Matrix& m) {
  Matrix r = m;
  r.NegateRow1();
  r.NegateRow2();
  return r;
}

// M · H: negates columns 1 and 2; the inverse of H · M is M⁻¹ · H.
Matrix TimesHalfTurn(const Matrix& m) {
  Matrix r = m;
  r.NegateColumn1();
  r.NegateColumn2();
  return r;
}

}  // namespace

void RotationGroup::PrepareStorage(int targetOrder) {
  if (order == targetOrder) return;
  ReleaseStorage();
  order = targetOrder;
  rotations.assign(targetOrder, Matrix());
  inverses.assign(targetOrder, Matrix());
  productTable.assign(std::size_t(targetOrder) * targetOrder, 0);
}

void RotationGroup::ReleaseStorage() {
  rotations = {};
  inverses = {};
  productTable = {};
  order = 0;
}

// Elements 12o + {0, 1} are P^o and H · P^o; elements 12o + 2 + 2n and 12o + 3 + 2n are
// P^n · X(α) · Y(π/5) · P^o and H times it, with P = Y(2π/5), o, n = 0 … 4.
void RotationGroup::BuildIcosahedral() {
  kind = kIcosahedral;
  PrepareStorage(60);
  Matrix a;
  a.MakeIdentity();
  Matrix aInverse = a;
  int e = 0;
  for (int o = 0; o < 5; ++o) {
    inverses[e] = aInverse;
    rotations[e] = a;
    ++e;
    inverses[e] = TimesHalfTurn(aInverse);
    rotations[e] = HalfTurnTimes(a);
    ++e;
    Matrix b = a, bInverse = aInverse;
    bInverse.PostRotateY(-kPiOver5);
    b.PreRotateY(kPiOver5);
    bInverse.PostRotateX(-kAdjacentFiveFoldAngle);
    b.PreRotateX(kAdjacentFiveFoldAngle);
    for (int n = 0; n < 5; ++n) {
      inverses[e] = bInverse;
      rotations[e] = b;
      ++e;
      inverses[e] = TimesHalfTurn(bInverse);
      rotations[e] = HalfTurnTimes(b);
      ++e;
      bInverse.PostRotateY(-kTwoPiOver5);
      b.PreRotateY(kTwoPiOver5);
    }
    aInverse.PostRotateY(-kTwoPiOver5);
    a.PreRotateY(kTwoPiOver5);
  }
  BuildProductTable();
}

// Elements 6o + {0, 1} are Q^o and H · Q^o; elements 6o + 2 + n are Q^n · X(π/2) · Q^o,
// with Q = Y(π/2), o, n = 0 … 3.
void RotationGroup::BuildOctahedral() {
  PrepareStorage(24);
  kind = kOctahedral;
  Matrix a;
  a.MakeIdentity();
  Matrix aInverse = a;
  int e = 0;
  for (int o = 0; o < 4; ++o) {
    inverses[e] = aInverse;
    rotations[e] = a;
    ++e;
    inverses[e] = TimesHalfTurn(aInverse);
    rotations[e] = HalfTurnTimes(a);
    ++e;
    Matrix b = a, bInverse = aInverse;
    bInverse.PostRotateX(-kPiOver2);
    b.PreRotateX(kPiOver2);
    for (int n = 0; n < 4; ++n) {
      inverses[e] = bInverse;
      rotations[e] = b;
      ++e;
      bInverse.PostRotateY(-kPiOver2);
      b.PreRotateY(kPiOver2);
    }
    aInverse.PostRotateY(-kPiOver2);
    a.PreRotateY(kPiOver2);
  }
  BuildProductTable();
}

// Brute force, no threshold: distinct elements differ by at least 0.809 in some entry while
// a product matches its element to about 1e-10, so the nearest element is unambiguous.
void RotationGroup::BuildProductTable() {
  for (int i = 0; i < order; ++i) {
    for (int j = 0; j < order; ++j) {
      Matrix m = rotations[i];
      m.MultiplyBy(rotations[j]);
      int best = 0;
      double bestDistance = MaxAbsDifference(m, rotations[0]);
      for (int k = 1; k < order; ++k) {
        double d = MaxAbsDifference(m, rotations[k]);
        if (d < bestDistance) {
          best = k;
          bestDistance = d;
        }
      }
      productTable[std::size_t(i) * order + j] = std::uint8_t(best);
    }
  }
}

}  // namespace orvalis

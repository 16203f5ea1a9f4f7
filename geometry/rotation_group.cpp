// Builds the two rotation groups in their fixed element order and their product table.
#include "geometry/rotation_group.h"

#include <cmath>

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

// A rotation and its inverse, kept in step: whenever the rotation is pre-rotated by θ, the
// inverse is post-rotated by −θ.
struct RotationPair {
  Matrix forward;
  Matrix inverse;

  void PreRotateX(double theta) {
    inverse.PostRotateX(-theta);
    forward.PreRotateX(theta);
  }
  void PreRotateY(double theta) {
    inverse.PostRotateY(-theta);
    forward.PreRotateY(theta);
  }
};

namespace {

RotationPair IdentityPair() {
  RotationPair p;
  p.forward.MakeIdentity();
  p.inverse = p.forward;
  return p;
}

}  // namespace

void RotationGroup::Store(int& e, const RotationPair& p) {
  inverses[e] = p.inverse;
  rotations[e] = p.forward;
  ++e;
}

// Stores R and then H · R, whose inverse is R⁻¹ · H.
void RotationGroup::StoreWithHalfTurn(int& e, const RotationPair& p) {
  Store(e, p);
  inverses[e] = TimesHalfTurn(p.inverse);
  rotations[e] = HalfTurnTimes(p.forward);
  ++e;
}

// Elements 12o + {0, 1} are P^o and H · P^o; elements 12o + 2 + 2n and 12o + 3 + 2n are
// P^n · X(α) · Y(π/5) · P^o and H times it, with P = Y(2π/5), o, n = 0 … 4.
void RotationGroup::BuildIcosahedral() {
  kind = kIcosahedral;
  PrepareStorage(60);
  RotationPair a = IdentityPair();
  int e = 0;
  for (int o = 0; o < 5; ++o) {
    StoreWithHalfTurn(e, a);
    RotationPair b = a;
    b.PreRotateY(kPiOver5);
    b.PreRotateX(kAdjacentFiveFoldAngle);
    for (int n = 0; n < 5; ++n) {
      StoreWithHalfTurn(e, b);
      b.PreRotateY(kTwoPiOver5);
    }
    a.PreRotateY(kTwoPiOver5);
  }
  BuildProductTable();
}

// Elements 6o + {0, 1} are Q^o and H · Q^o; elements 6o + 2 + n are Q^n · X(π/2) · Q^o,
// with Q = Y(π/2), o, n = 0 … 3.
void RotationGroup::BuildOctahedral() {
  PrepareStorage(24);
  kind = kOctahedral;
  RotationPair a = IdentityPair();
  int e = 0;
  for (int o = 0; o < 4; ++o) {
    StoreWithHalfTurn(e, a);
    RotationPair b = a;
    b.PreRotateX(kPiOver2);
    for (int n = 0; n < 4; ++n) {
      Store(e, b);
      b.PreRotateY(kPiOver2);
    }
    a.PreRotateY(kPiOver2);
  }
  BuildProductTable();
}

// The product goes to its nearest element in the largest-entry distance. Distinct elements
// differ by at least 0.809 in some entry while a product matches its element to about 1e-10,
// so an element whose every entry lies within kSameElement of the product is the nearest one:
// the search takes the first such element and drops a candidate at its first entry that is
// farther off. Only if no element is that near does the full search decide. Either way the
// table is the one the full search gives, without its cost (it is rebuilt on every New and
// every load).
void RotationGroup::BuildProductTable() {
  constexpr double kSameElement = 0.4;  // below half the least distance between two elements
  for (int i = 0; i < order; ++i) {
    for (int j = 0; j < order; ++j) {
      int best = -1;
      if (rotations[i].IsSquare3() && rotations[j].IsSquare3()) {
        // R_i · R_j, summed as Matrix::MultiplyBy sums it.
        const Matrix& a = rotations[i];
        const Matrix& b = rotations[j];
        double x[9];
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
              sum += a.At(r, k) * b.At(k, c);
            x[r * 3 + c] = sum;
          }
        }
        for (int k = 0; k < order && best < 0; ++k) {
          if (!rotations[k].IsSquare3()) continue;
          const double* y = rotations[k].Elements();
          int e = 0;
          while (e < 9 && std::fabs(x[e] - y[e]) < kSameElement)
            ++e;
          if (e == 9) best = k;
        }
      }
      if (best < 0) {
        Matrix m = rotations[i];
        m.MultiplyBy(rotations[j]);
        best = 0;
        double bestDistance = MaxAbsDifference(m, rotations[0]);
        for (int k = 1; k < order; ++k) {
          double d = MaxAbsDifference(m, rotations[k]);
          if (d < bestDistance) {
            best = k;
            bestDistance = d;
          }
        }
      }
      productTable[std::size_t(i) * order + j] = std::uint8_t(best);
    }
  }
}

}  // namespace orvalis

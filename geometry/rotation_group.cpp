// Builds the symmetry groups in their fixed element order and their product table.
#include "geometry/rotation_group.h"

#include <algorithm>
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

void RotationGroup::BuildIcosahedral() {
  kind = kIcosahedral;
  PrepareStorage(60);
  StoreIcosahedralElements();
  BuildProductTable();
}

void RotationGroup::BuildOctahedral() {
  PrepareStorage(24);
  kind = kOctahedral;
  StoreOctahedralElements();
  BuildProductTable();
}

// Elements 12o + {0, 1} are P^o and H · P^o; elements 12o + 2 + 2n and 12o + 3 + 2n are
// P^n · X(α) · Y(π/5) · P^o and H times it, with P = Y(2π/5), o, n = 0 … 4.
void RotationGroup::StoreIcosahedralElements() {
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
}

// Elements 6o + {0, 1} are Q^o and H · Q^o; elements 6o + 2 + n are Q^n · X(π/2) · Q^o,
// with Q = Y(π/2), o, n = 0 … 3.
void RotationGroup::StoreOctahedralElements() {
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
}

namespace {

// −M, entry by entry: exact, so the images under −R are the images under R negated bit for
// bit.
Matrix Negated(const Matrix& m) {
  double entries[9];
  for (int e = 0; e < 9; ++e)
    entries[e] = -m.Elements()[e];
  Matrix r = m;
  r.SetElements(entries);
  return r;
}

// For an element of O (a signed permutation, entries 0 or ±1 up to 1e-16): true when it maps
// the tetrahedron (1,1,1), (1,−1,−1), (−1,1,−1), (−1,−1,1) onto itself, that is when
// R · (1, 1, 1) is one of these corners, the points of the cube whose coordinates multiply
// to +1.
bool KeepsTetrahedron(const Matrix& r) {
  double product = 1.0;
  for (int row = 0; row < 3; ++row)
    product *= r.At(row, 0) + r.At(row, 1) + r.At(row, 2);
  return product > 0.0;
}

bool Always(const Matrix&) {
  return true;
}

bool Never(const Matrix&) {
  return false;
}

bool MovesTetrahedron(const Matrix& r) {
  return !KeepsTetrahedron(r);
}

}  // namespace

void RotationGroup::BuildFrom(std::int32_t newKind, const RotationGroup& source,
                              bool (*keep)(const Matrix&), bool (*negate)(const Matrix&)) {
  int count = 0;
  for (const Matrix& r : source.rotations)
    count += int(keep(r)) + int(negate(r));
  PrepareStorage(count);
  kind = newKind;
  int e = 0;
  for (int i = 0; i < source.order; ++i) {
    if (!keep(source.rotations[i])) continue;
    rotations[e] = source.rotations[i];
    inverses[e] = source.inverses[i];
    ++e;
  }
  // The inverse of −R is −R⁻¹.
  for (int i = 0; i < source.order; ++i) {
    if (!negate(source.rotations[i])) continue;
    rotations[e] = Negated(source.rotations[i]);
    inverses[e] = Negated(source.inverses[i]);
    ++e;
  }
  BuildProductTable();
}

// The elements of I or O without their product table, the source of the other groups.
RotationGroup RotationGroup::IcosahedralElements() {
  RotationGroup g;
  g.PrepareStorage(60);
  g.StoreIcosahedralElements();
  return g;
}

RotationGroup RotationGroup::OctahedralElements() {
  RotationGroup g;
  g.PrepareStorage(24);
  g.StoreOctahedralElements();
  return g;
}

void RotationGroup::BuildTetrahedral() {
  BuildFrom(kTetrahedral, OctahedralElements(), KeepsTetrahedron, Never);
}

void RotationGroup::BuildFullTetrahedral() {
  BuildFrom(kFullTetrahedral, OctahedralElements(), KeepsTetrahedron, MovesTetrahedron);
}

void RotationGroup::BuildPyritohedral() {
  BuildFrom(kPyritohedral, OctahedralElements(), KeepsTetrahedron, KeepsTetrahedron);
}

void RotationGroup::BuildFullOctahedral() {
  BuildFrom(kFullOctahedral, OctahedralElements(), Always, Always);
}

void RotationGroup::BuildFullIcosahedral() {
  BuildFrom(kFullIcosahedral, IcosahedralElements(), Always, Always);
}

// A reflection is I − 2nnᵀ: its trace is 1 (a rotoreflection's is below 1, −I's is −3), and
// every column of I − R is a multiple of n. The longest column gives n best.
std::vector<SphereDirection> MirrorNormals(const RotationGroup& group) {
  std::vector<SphereDirection> normals;
  for (int i = 0; i < group.order; ++i) {
    const Matrix& r = group.rotations[std::size_t(i)];
    if (!r.IsSquare3() || !group.IsImproper(i)) continue;
    const double trace = r.At(0, 0) + r.At(1, 1) + r.At(2, 2);
    if (std::fabs(trace - 1.0) > 1e-6) continue;
    double best[3] = {0.0, 0.0, 0.0};
    double bestLength = 0.0;
    for (int c = 0; c < 3; ++c) {
      const double column[3] = {(c == 0) - r.At(0, c), (c == 1) - r.At(1, c),
                                (c == 2) - r.At(2, c)};
      const double length =
          std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
      if (length > bestLength) {
        bestLength = length;
        std::copy(column, column + 3, best);
      }
    }
    normals.push_back({best[0] / bestLength, best[1] / bestLength, best[2] / bestLength});
  }
  return normals;
}

// The product goes to its nearest element in the largest-entry distance. Distinct elements
// differ by at least 2/3 in some entry (0.809 within I; R and −R′ of Ih differ by at least 2 in
// the Frobenius norm, so by 2/3 in some entry) while a product matches its element to about
// 1e-10, so an element whose every entry lies within kSameElement of the product is the
// nearest one:
// the search takes the first such element and drops a candidate at its first entry that is
// farther off. Only if no element is that near does the full search decide. Either way the
// table is the one the full search gives, without its cost (it is rebuilt on every New and
// every load).
void RotationGroup::BuildProductTable() {
  // Below the least distance between two elements less the product's error: no other
  // element passes.
  constexpr double kSameElement = 0.4;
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

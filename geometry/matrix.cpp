// Matrix arithmetic: shape handling, the fixed-position negations and rotations, products.
#include "geometry/matrix.h"

#include <algorithm>
#include <cmath>

namespace orvalis {

// An empty or negative shape leaves the matrix 0 × 0 and gives nullptr, because the clearing comes
// before the test. The returned pointer stays good until the next Resize or Clear.
double* Matrix::Resize(int rows, int columns) {
  Clear();
  if (rows <= 0 || columns <= 0) return nullptr;
  elements_.assign(std::size_t(rows) * std::size_t(columns), 0.0);
  rows_ = rows;
  columns_ = columns;
  return elements_.data();
}

void Matrix::Clear() {
  elements_.clear();
  elements_.shrink_to_fit();
  rows_ = 0;
  columns_ = 0;
}

// The length comes from the matrix, not from the source, so the shape must be set before the call.
void Matrix::SetElements(const double* source) {
  std::copy(source, source + elements_.size(), elements_.begin());
}

void Matrix::Fill(double value) {
  std::fill(elements_.begin(), elements_.end(), value);
}

void Matrix::MakeIdentity() {
  Resize(3, 3);
  Fill(0.0);
  // A step of columns_ + 1 = 4 visits positions 0, 4 and 8, the diagonal in row-major order.
  for (std::size_t e = 0; e < elements_.size(); e += columns_ + 1)
    elements_[e] = 1.0;
}

// Rows and columns count from 0, so this is the middle row; the effect is that of diag(1, −1, 1)
// applied on the left.
void Matrix::NegateRow1() {
  if (!IsSquare3()) return;
  for (int c = 0; c < 3; ++c)
    At(1, c) = -At(1, c);
}

void Matrix::NegateRow2() {
  if (!IsSquare3()) return;
  for (int c = 0; c < 3; ++c)
    At(2, c) = -At(2, c);
}

void Matrix::NegateColumn1() {
  if (!IsSquare3()) return;
  for (int r = 0; r < 3; ++r)
    At(r, 1) = -At(r, 1);
}

void Matrix::NegateColumn2() {
  if (!IsSquare3()) return;
  for (int r = 0; r < 3; ++r)
    At(r, 2) = -At(r, 2);
}

// Only rows 1 and 2 mix. Both old entries are read before either is written, since each new one
// needs both: a quarter turn takes (a, b) to (−b, a), up to rounding.
void Matrix::PreRotateX(double theta) {
  if (!IsSquare3()) return;
  double co = std::cos(theta), si = std::sin(theta);
  for (int k = 0; k < 3; ++k) {
    double a = At(1, k), b = At(2, k);
    At(1, k) = a * co - b * si;
    At(2, k) = a * si + b * co;
  }
}

void Matrix::PreRotateY(double theta) {
  if (!IsSquare3()) return;
  double co = std::cos(theta), si = std::sin(theta);
  for (int k = 0; k < 3; ++k) {
    double a = At(0, k), b = At(2, k);
    At(0, k) = a * co - b * si;
    At(2, k) = a * si + b * co;
  }
}

// The sine signs are the reverse of PreRotateX because a factor on the right combines columns of M
// with the columns of X(θ): new column 1 is column 1 · co + column 2 · si.
void Matrix::PostRotateX(double theta) {
  if (!IsSquare3()) return;
  double co = std::cos(theta), si = std::sin(theta);
  for (int i = 0; i < 3; ++i) {
    double a = At(i, 1), b = At(i, 2);
    At(i, 1) = a * co + b * si;
    At(i, 2) = b * co - a * si;
  }
}

void Matrix::PostRotateY(double theta) {
  if (!IsSquare3()) return;
  double co = std::cos(theta), si = std::sin(theta);
  for (int i = 0; i < 3; ++i) {
    double a = At(i, 0), b = At(i, 2);
    At(i, 0) = a * co + b * si;
    At(i, 2) = b * co - a * si;
  }
}

void Matrix::MultiplyBy(const Matrix& b) {
  if (columns_ != b.rows_) return;
  // The old values are kept in a copy, as every element of a result row needs the whole old row.
  Matrix t = *this;
  Fill(0.0);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      double sum = 0.0;
      for (int k = 0; k < columns_; ++k)
        sum += t.At(r, k) * b.At(k, c);
      At(r, c) = sum;
    }
  }
}

double Determinant(const Matrix& m) {
  // The zero for other shapes makes RotationGroup::IsImproper answer false for them.
  if (!m.IsSquare3()) return 0.0;
  return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
         m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
         m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

double MaxAbsDifference(const Matrix& a, const Matrix& b) {
  int count = a.Rows() * a.Columns();
  // Empty or differently shaped matrices also give 0, so a zero means equality only when the
  // shapes are known to match. The test also guards the read of element 0 below.
  if (count == 0 || a.Rows() != b.Rows() || a.Columns() != b.Columns()) return 0.0;
  const double* x = a.Elements();
  const double* y = b.Elements();
  double largest = std::fabs(x[0] - y[0]);
  for (int e = 1; e < count; ++e) {
    double d = std::fabs(x[e] - y[e]);
    if (d > largest) largest = d;
  }
  return largest;
}

// The shape is not checked here; m must already be 3 × 3.
Vector3 Transform(const Matrix& m, const Vector3& p) {
  double x = p.x, y = p.y, z = p.z;
  Vector3 q;
  q.x = float(m.At(0, 0) * x + m.At(0, 1) * y + m.At(0, 2) * z);
  q.y = float(m.At(1, 0) * x + m.At(1, 1) * y + m.At(1, 2) * z);
  q.z = float(m.At(2, 0) * x + m.At(2, 1) * y + m.At(2, 2) * z);
  return q;
}

}  // namespace orvalis

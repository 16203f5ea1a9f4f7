// Matrix: a dense row-major matrix of doubles; in practice always a 3 × 3 rotation.
#pragma once

#include <vector>

#include "geometry/vector3.h"

namespace orvalis {

// Element (r, c) is at position r · columns + c. The fixed-position operations (negations,
// rotations) are meant for 3 × 3 matrices and leave any other shape unchanged.
//
// The rotations are X(θ): rows (1,0,0), (0,co,−si), (0,si,co), right-handed about +x, and
// Y(θ): rows (co,0,−si), (0,1,0), (si,0,co), right-handed about −y (it takes +x towards +z).
// Angles are in radians. The group element order depends on these exact signs.
class Matrix {
 public:
  Matrix() = default;

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  bool IsSquare3() const { return rows_ == 3 && columns_ == 3; }
  double& At(int r, int c) { return elements_[r * columns_ + c]; }
  double At(int r, int c) const { return elements_[r * columns_ + c]; }
  const double* Elements() const { return elements_.data(); }

  // Drops the old storage, obtains rows × columns elements (zero) and returns them.
  double* Resize(int rows, int columns);
  void Clear();
  // Copies Rows() × Columns() doubles from source, row-major; the shape is unchanged.
  void SetElements(const double* source);
  void Fill(double value);
  void MakeIdentity();

  void NegateRow1();
  void NegateRow2();
  void NegateColumn1();
  void NegateColumn2();

  void PreRotateX(double theta);   // M ← X(θ) · M
  void PreRotateY(double theta);   // M ← Y(θ) · M
  void PostRotateX(double theta);  // M ← M · X(θ)
  void PostRotateY(double theta);  // M ← M · Y(θ)

  // M ← M · b when Columns() equals b.Rows(); otherwise M is unchanged. Each element is
  // accumulated in order of increasing inner index. The result keeps M's shape.
  void MultiplyBy(const Matrix& b);

 private:
  int rows_ = 0;
  int columns_ = 0;
  std::vector<double> elements_;
};

// The largest |a(e) − b(e)| over all positions of two matrices of equal shape.
double MaxAbsDifference(const Matrix& a, const Matrix& b);

// The determinant of a 3 × 3 matrix (0 for any other shape), in double: +1 for a rotation,
// −1 for a reflection or rotoreflection, up to rounding.
double Determinant(const Matrix& m);

// p′ = M · p for a 3 × 3 matrix, products formed in double from the float coordinates and
// the result stored as float. Copy j of an orbit created from p is Transform(R_j, p).
Vector3 Transform(const Matrix& m, const Vector3& p);

}  // namespace orvalis

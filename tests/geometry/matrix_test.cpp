// Matrix and Vector3: signs, factor order and shape rules of every operation.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/matrix.h"

namespace orvalis {
namespace {

// Pins Matrix and Vector3 arithmetic by applying one operation to a small known matrix and
// comparing it with a result written out by hand. FromRows lists entries row by row and hands
// SetElements a bare pointer, so it needs nine values. ExpectNear compares shapes before entries,
// and a tolerance of 0.0 demands equal values. The rotation test fixes the signs from the identity
// first, then the side of multiplication with a matrix that has no symmetry.
Matrix FromRows(std::initializer_list<double> values) {
  Matrix m;
  m.Resize(3, 3);
  m.SetElements(std::data(values));
  return m;
}

// A shape mismatch returns from this helper before the entries are compared, but the calling test
// carries on.
void ExpectNear(const Matrix& actual, const Matrix& expected, double tolerance) {
  ASSERT_EQ(actual.Rows(), expected.Rows());
  ASSERT_EQ(actual.Columns(), expected.Columns());
  EXPECT_LE(MaxAbsDifference(actual, expected), tolerance);
}

Matrix Identity() {
  Matrix m;
  m.MakeIdentity();
  return m;
}

TEST(MatrixTest, ShapeOperations) {
  Matrix m;
  EXPECT_EQ(m.Rows(), 0);
  EXPECT_EQ(m.Columns(), 0);
  ASSERT_NE(m.Resize(3, 3), nullptr);
  EXPECT_EQ(m.Rows(), 3);
  EXPECT_EQ(m.Columns(), 3);
  // Filling with 7 first makes MakeIdentity prove that it writes the zeros as well as the
  // diagonal.
  m.Fill(7.0);
  m.MakeIdentity();
  ExpectNear(m, FromRows({1, 0, 0, 0, 1, 0, 0, 0, 1}), 0.0);
  m.Clear();
  EXPECT_EQ(m.Rows(), 0);

  // Assignment copies, never shares storage.
  Matrix a = Identity();
  Matrix b;
  b = a;
  b.At(0, 0) = 5.0;
  EXPECT_EQ(a.At(0, 0), 1.0);
}

TEST(MatrixTest, RotationsHaveTheDocumentedSigns) {
  const double theta = 0.3;
  const double co = std::cos(theta), si = std::sin(theta);
  const Matrix x = FromRows({1, 0, 0, 0, co, -si, 0, si, co});
  // With these signs Y takes the x axis towards +z: (1, 0, 0) goes to (co, 0, si).
  const Matrix y = FromRows({co, 0, -si, 0, 1, 0, si, 0, co});

  struct Case {
    const char* name;
    void (Matrix::*rotate)(double);
    double angle;
    Matrix expected;
  };
  const Matrix xT = FromRows({1, 0, 0, 0, co, si, 0, -si, co});
  const Matrix yT = FromRows({co, 0, si, 0, 1, 0, -si, 0, co});
  // From the identity, pre- and post-rotation give the same matrix, so these rows check signs
  // only.
  const Case cases[] = {
      {"PreRotateX", &Matrix::PreRotateX, theta, x},
      {"PreRotateY", &Matrix::PreRotateY, theta, y},
      {"PostRotateX", &Matrix::PostRotateX, theta, x},
      {"PostRotateY", &Matrix::PostRotateY, theta, y},
      {"PostRotateY negative is Y transposed", &Matrix::PostRotateY, -theta, yT},
      {"PreRotateX negative is X transposed", &Matrix::PreRotateX, -theta, xT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix m = Identity();
    (m.*c.rotate)(c.angle);
    ExpectNear(m, c.expected, 1e-16);
  }

  // Pre- and post-rotation multiply on opposite sides.
  Matrix a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 10});
  // viaPre becomes x · a and viaPost becomes a · y, because MultiplyBy puts its argument on the
  // right.
  Matrix pre = a, post = a, viaPre = x, viaPost = a;
  pre.PreRotateX(theta);
  viaPre.MultiplyBy(a);
  ExpectNear(pre, viaPre, 1e-14);
  post.PostRotateY(theta);
  viaPost.MultiplyBy(y);
  ExpectNear(post, viaPost, 1e-14);

  // X(θ) · X(−θ) and Y(θ) · Y(−θ) are the identity.
  Matrix xx = Identity(), yy = Identity();
  xx.PreRotateX(theta);
  xx.PostRotateX(-theta);
  yy.PreRotateY(theta);
  yy.PostRotateY(-theta);
  ExpectNear(xx, Identity(), 1e-15);
  ExpectNear(yy, Identity(), 1e-15);
}

TEST(MatrixTest, QuarterTurnsMoveTheAxes) {
  Matrix y = Identity(), x = Identity();
  y.PreRotateY(M_PI / 2);
  x.PreRotateX(M_PI / 2);
  Vector3 fromX = Transform(y, {1, 0, 0});
  Vector3 fromY = Transform(x, {0, 1, 0});
  EXPECT_NEAR(fromX.x, 0, 1e-7);
  EXPECT_NEAR(fromX.z, 1, 1e-7);
  EXPECT_NEAR(fromY.y, 0, 1e-7);
  EXPECT_NEAR(fromY.z, 1, 1e-7);
}

TEST(MatrixTest, NegationsAndHalfTurn) {
  Matrix m = Identity();
  // Row numbers start at 0, so these two calls negate the second and third rows: a half turn about
  // x.
  m.NegateRow1();
  m.NegateRow2();
  ExpectNear(m, FromRows({1, 0, 0, 0, -1, 0, 0, 0, -1}), 0.0);
  m.NegateRow1();
  m.NegateRow2();
  ExpectNear(m, Identity(), 0.0);

  Matrix a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9});
  a.NegateColumn1();
  a.NegateColumn2();
  ExpectNear(a, FromRows({1, -2, -3, 4, -5, -6, 7, -8, -9}), 0.0);
}

TEST(MatrixTest, MultiplyByAndDifference) {
  Matrix a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9});
  // A permutation as right factor moves columns: row (1, 2, 3) becomes (3, 1, 2). As left factor
  // it would move rows.
  Matrix b = FromRows({0, 1, 0, 0, 0, 1, 1, 0, 0});
  a.MultiplyBy(b);
  ExpectNear(a, FromRows({3, 1, 2, 6, 4, 5, 9, 7, 8}), 0.0);

  Matrix wrong;
  wrong.Resize(2, 3);
  wrong.Fill(1.0);
  Matrix before = a;
  // A 3×3 matrix cannot be multiplied by a 2×3 one, and the call must leave a as it was.
  a.MultiplyBy(wrong);
  EXPECT_EQ(MaxAbsDifference(a, before), 0.0);

  EXPECT_EQ(MaxAbsDifference(a, a), 0.0);
  // Changing one entry at a time shows that no position is skipped; 0.25 is exact in binary, so
  // equality holds.
  for (int e = 0; e < 9; ++e) {
    Matrix changed = a;
    changed.At(e / 3, e % 3) += 0.25;
    EXPECT_EQ(MaxAbsDifference(a, changed), 0.25) << "position " << e;
  }
}

TEST(Vector3Test, NormalizeDotCross) {
  Vector3 v{3, 0, 4};
  // Normalize returns the length from before the scaling, here the 5 of a 3-4-5 triangle.
  EXPECT_EQ(v.Normalize(), 5.0);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);

  EXPECT_EQ((Vector3{1, 2, 3}.Dot({4, 5, 6})), 32.0);

  Vector3 c{1, 0, 0};
  c.Cross({0, 1, 0});
  EXPECT_EQ(c, (Vector3{0, 0, 1}));
}

}  // namespace
}  // namespace orvalis

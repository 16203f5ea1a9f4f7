// Arcs along the sphere: lifted over the surface, pieces of bounded angle, straight where no
// great circle is defined.
#include "geometry/arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/rounding.h"

namespace orvalis {
namespace {

Vector3 OnSphere(double degrees) {
  const double a = degrees * kPi / 180.0;
  return Vector3{float(std::sin(a)), 0.0f, float(std::cos(a))};
}

double Length(const Vector3& v) {
  return std::sqrt(v.Dot(v));
}

TEST(ArcTest, PiecesStayAboveTheSphere) {
  struct Case {
    const char* name;
    Vector3 a, b;
    int pieces;
    double radiusA, radiusB;
  };
  const Case cases[] = {
      {"short", OnSphere(0), OnSphere(2), 1, 1, 1},
      {"55 degrees", OnSphere(-27.5), OnSphere(27.5), 19, 1, 1},
      {"179 degrees", OnSphere(0), OnSphere(179), 60, 1, 1},
      {"raised end", OnSphere(0), Vector3{0.0f, 1.2f, 0.0f}, 30, 1, 1.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vector3> arc;
    AppendArc(c.a, c.b, arc);
    ASSERT_EQ(int(arc.size()), c.pieces + 1);
    EXPECT_EQ(ArcPieces(c.a, c.b), c.pieces);
    EXPECT_NEAR(Length(arc.front()), c.radiusA * kArcLift, 1e-6);
    EXPECT_NEAR(Length(arc.back()), c.radiusB * kArcLift, 1e-6);
    for (std::size_t k = 0; k + 1 < arc.size(); ++k) {
      // Each piece's chord, at its middle, still lies above the sphere the ends lie on.
      const Vector3 mid{(arc[k].x + arc[k + 1].x) / 2, (arc[k].y + arc[k + 1].y) / 2,
                        (arc[k].z + arc[k + 1].z) / 2};
      const double t = (k + 0.5) / double(arc.size() - 1);
      EXPECT_GT(Length(mid), c.radiusA + t * (c.radiusB - c.radiusA));
      // And the corners follow the great circle through the ends (here the plane y = 0 or
      // x = 0).
      EXPECT_NEAR(c.b.y == 0.0f ? arc[k].y : arc[k].x, 0.0, 1e-6);
    }
    const Vector3 middle = ArcPoint(c.a, c.b, 0.5);
    EXPECT_NEAR(Length(middle), (c.radiusA + c.radiusB) / 2 * kArcLift, 1e-6);
  }
}

TEST(ArcTest, StraightWhereNoGreatCircleIsDefined) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    Vector3 a, b;
  } cases[] = {
      {"opposite ends", {0, 0, 1}, {0, 0, -1}},
      {"an end at the centre", {0, 0, 1}, {0, 0, 0}},
      {"an end not a number", {0, 0, 1}, {nan, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ArcPieces(c.a, c.b), 1);
    const Vector3 start = ArcPoint(c.a, c.b, 0.0);
    EXPECT_FLOAT_EQ(start.z, float(kArcLift));
  }
  EXPECT_FLOAT_EQ(ArcPoint({0, 0, 1}, {0, 0, -1}, 0.5).z, 0.0f);
  // Both ends at one place: a piece of no length at that place, lifted.
  EXPECT_EQ(ArcPieces({0, 1, 0}, {0, 1, 0}), 1);
  EXPECT_FLOAT_EQ(ArcPoint({0, 1, 0}, {0, 1, 0}, 0.5).y, float(kArcLift));
}

}  // namespace
}  // namespace orvalis

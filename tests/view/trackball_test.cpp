// The trackball: lifted heights, drag rotations, composition and renormalisation, matrices.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "view/trackball.h"

namespace orvalis {
namespace {

TEST(TrackballTest, RadiusBitPattern) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kTrackballRadius), 0x3f25294au);
}

TEST(TrackballTest, ProjectToTrackball) {
  struct Case {
    const char* name;
    float x, y, z;
  };
  const Case cases[] = {
      {"centre: the radius", 0.0f, 0.0f, kTrackballRadius},
      {"on the sheet", 0.5f, 0.0f, 0.41623306f},
      {"sheet, other axis", 0.0f, -0.5f, 0.41623306f},
      // d = 0.45 < r·√½ = 0.4562: still on the sphere, √(r² − d²).
      {"sphere near the seam", 0.45f, 0.0f,
       float(std::sqrt(0.6451612710952759 * 0.6451612710952759 - double(0.45f) * double(0.45f)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProjectToTrackball(kTrackballRadius, c.x, c.y), c.z);
  }
}

TEST(TrackballTest, DragRotations) {
  struct Case {
    const char* name;
    float p1x, p1y, p2x, p2y;
    Quaternion expected;
  };
  const Case cases[] = {
      {"no movement", 0.3f, -0.2f, 0.3f, -0.2f, {0.0f, 0.0f, 0.0f, 1.0f}},
      {"half right", 0.0f, 0.0f, 0.5f, 0.0f, {0.0f, -0.42618525f, 0.0f, 0.90463591f}},
      {"a little up", 0.0f, 0.0f, 0.0f, 0.1f, {0.07773522f, 0.0f, 0.0f, 0.99697405f}},
      // The chord exceeds a diameter: clamped to a half turn about −y.
      {"across the window",
       -1.0f,
       0.0f,
       1.0f,
       0.0f,
       {0.0f, -1.0f, 0.0f, float(std::cos(double(float(M_PI)) * 0.5))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Quaternion q = TrackballRotation(c.p1x, c.p1y, c.p2x, c.p2y);
    EXPECT_EQ(q, c.expected) << q.x << " " << q.y << " " << q.z << " " << q.w;
  }
}

TEST(TrackballTest, AxisAngleStartsAtTheIdentity) {
  Vector3 axis{1.0f, 0.0f, 0.0f};
  EXPECT_EQ(AxisAngleToQuaternion(axis, 0.0f), Quaternion{});
  Vector3 longAxis{0.0f, 0.0f, 4.0f};
  const Quaternion q = AxisAngleToQuaternion(longAxis, float(M_PI / 2));
  EXPECT_EQ(longAxis, (Vector3{0.0f, 0.0f, 1.0f}));  // normalised in place
  EXPECT_FLOAT_EQ(q.z, float(std::sqrt(0.5)));
  EXPECT_FLOAT_EQ(q.w, float(std::sqrt(0.5)));
}

TEST(TrackballTest, ComposeIsTheHamiltonProductSecondFirst) {
  // A quarter turn about x after a quarter turn about y, both ways round.
  const float h = float(std::sqrt(0.5));
  const Quaternion aboutX{h, 0.0f, 0.0f, h}, aboutY{0.0f, h, 0.0f, h};
  Trackball trackball;
  Quaternion dest;
  trackball.ComposeRotations(aboutX, aboutY, dest);  // aboutY · aboutX
  EXPECT_FLOAT_EQ(dest.x, 0.5f);
  EXPECT_FLOAT_EQ(dest.y, 0.5f);
  EXPECT_FLOAT_EQ(dest.z, -0.5f);
  EXPECT_FLOAT_EQ(dest.w, 0.5f);
  // dest may be the second operand.
  Quaternion running = aboutY;
  trackball.ComposeRotations(aboutX, running, running);
  EXPECT_EQ(running, dest);
  EXPECT_EQ(trackball.compositionCount, 2);
}

TEST(TrackballTest, EveryNinetyEighthCompositionRenormalises) {
  Trackball trackball;
  // Scaled on purpose: an identity step keeps it, a renormalisation divides by the sum of
  // squares (4), not by the length (2).
  Quaternion running{0.0f, 0.0f, 0.0f, 2.0f};
  for (int i = 0; i < 97; ++i)
    trackball.ComposeRotations(Quaternion{}, running, running);
  EXPECT_EQ(trackball.compositionCount, 97);
  EXPECT_EQ(running, (Quaternion{0.0f, 0.0f, 0.0f, 2.0f}));
  trackball.ComposeRotations(Quaternion{}, running, running);
  EXPECT_EQ(trackball.compositionCount, 0);
  EXPECT_EQ(running, (Quaternion{0.0f, 0.0f, 0.0f, 0.5f}));
  // The count runs on over the whole session, not per drag.
  trackball.ComposeRotations(Quaternion{}, running, running);
  EXPECT_EQ(trackball.compositionCount, 1);
}

TEST(TrackballTest, RenormaliseDividesBySumOfSquares) {
  Quaternion q{1.0f, 1.0f, 1.0f, 1.0f};
  RenormaliseQuaternion(q);
  EXPECT_EQ(q, (Quaternion{0.25f, 0.25f, 0.25f, 0.25f}));
}

TEST(TrackballTest, QuaternionToMatrixLayout) {
  struct Case {
    const char* name;
    Quaternion q;
    GlMatrix expected;
  };
  const Case cases[] = {
      {"identity", {0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      // A third of a turn about (1, 1, 1): the axes cycle.
      {"cycle", {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
      // A half turn about z: x and y change sign.
      {"half turn", {0, 0, 1, 0}, {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuaternionToMatrix(c.q), c.expected);
  }
}

}  // namespace
}  // namespace orvalis

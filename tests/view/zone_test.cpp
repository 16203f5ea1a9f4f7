// The corners of the fundamental zone outline: today's values for I and O, the descriptor's
// zone for every kind, none for an unknown kind.
#include <gtest/gtest.h>

#include "view/scene.h"

namespace orvalis {
namespace {

TEST(FundamentalZoneTest, Corners) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::vector<ZoneCorner> expected;
  };
  const double c = 0.5773502588272095;  // 1/√3 as a float
  const Case cases[] = {
      {"icosahedral",
       kIcosahedral,
       {{0, 1, 0},
        {0.30901699415116024, 0.850650808, -0.42532540388251733},
        {0, 0.794654472, -0.607061998},
        {-0.30901699415116024, 0.850650808, -0.42532540388251733}}},
      {"octahedral",
       kOctahedral,
       {{0, 1, 0},
        {0, 0.7071067811865476, -0.7071067811865475},
        {-c, c, -c},
        {-0.7071067811865475, 0.7071067811865476, 0}}},
      {"full icosahedral: half of I's kite",
       kFullIcosahedral,
       {{0, 1, 0},
        {0.30901699415116024, 0.850650808, -0.42532540388251733},
        {0, 0.794654472, -0.607061998}}},
      {"tetrahedral", kTetrahedral, {{0, 1, 0}, {-c, c, -c}, {-1, 0, 0}, {-c, c, c}}},
      {"unknown kind", 8, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::span<const ZoneCorner> corners = FundamentalZoneCorners(k.kind);
    ASSERT_EQ(corners.size(), k.expected.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
      EXPECT_EQ(corners[i].x, k.expected[i].x) << i;
      EXPECT_EQ(corners[i].y, k.expected[i].y) << i;
      EXPECT_EQ(corners[i].z, k.expected[i].z) << i;
    }
    // The drawn outline: each side in kZoneArcPieces pieces, starting at its corner.
    const std::vector<ZoneCorner> outline = ZoneOutline(k.kind);
    ASSERT_EQ(outline.size(), corners.size() * kZoneArcPieces);
    for (std::size_t i = 0; i < corners.size(); ++i)
      EXPECT_EQ(outline[i * kZoneArcPieces].z, corners[i].z) << i;
  }
}

// Every point of a mirror circle lies on the sphere and in the plane.
TEST(FundamentalZoneTest, MirrorCircleLiesInItsPlane) {
  for (const SphereDirection& n : {SphereDirection{1, 0, 0}, SphereDirection{0, 0.6, -0.8},
                                   SphereDirection{0.48, 0.6, 0.64}}) {
    const std::vector<ZoneCorner> loop = MirrorCircle(n);
    ASSERT_EQ(loop.size(), std::size_t(kMirrorCirclePieces));
    for (const ZoneCorner& p : loop) {
      EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0, 1e-12);
      EXPECT_NEAR(p.x * n.x + p.y * n.y + p.z * n.z, 0.0, 1e-12);
    }
  }
}

}  // namespace
}  // namespace orvalis

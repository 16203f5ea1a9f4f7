// The corners of the fundamental zone outline for both kinds of document.
#include <gtest/gtest.h>

#include "view/scene.h"

namespace orvalis {
namespace {

TEST(FundamentalZoneTest, Corners) {
  struct Case {
    const char* name;
    std::int32_t kind;
    ZoneCorner expected[4];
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
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ZoneCorner corners[4];
    FundamentalZoneCorners(k.kind, corners);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(corners[i].x, k.expected[i].x) << i;
      EXPECT_EQ(corners[i].y, k.expected[i].y) << i;
      EXPECT_EQ(corners[i].z, k.expected[i].z) << i;
    }
  }
}

}  // namespace
}  // namespace orvalis

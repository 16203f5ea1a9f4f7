// Tiles, parts and the tile kit: counts, closed solids in their own frames, magnet pockets,
// refusals and open tilings.
#include "make/tile_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "file_fixtures.h"
#include "make/tile_parts.h"
#include "support/test_support.h"
#include "surface/solid_check.h"

namespace orvalis {
namespace {

using testing::ClosedFixtures;
using testing::MakeDocument;

TEST(TilePartsTest, TilesAndPartsOfTheFixtures) {
  struct Case {
    std::size_t fixture;
    std::size_t tiles;
    std::vector<std::size_t> counts;
  };
  // Icosahedral: face 0 is two caps (one turned onto the other by the half-turn), face 1 the
  // band between them. Octants: four of each face, images of each other. Raised face:
  // the raised triangle and the rest of its cap are tiles of their own, the walls none. The
  // raised checkerboard: every triangle a tile, each face one part of 60.
  const Case cases[] = {
      {0, 3, {2, 1}},
      {1, 8, {4, 4}},
      {2, 4, {1, 1, 1, 1}},
      {3, 120, {60, 60}},
  };
  for (const Case& c : cases) {
    const testing::TilingFixture& fixture = ClosedFixtures()[c.fixture];
    SCOPED_TRACE(fixture.name);
    auto d = MakeDocument();
    fixture.build(*d);
    TileParts parts;
    ASSERT_EQ(FindTileParts(*d, parts), SurfaceMeshStatus::Built);
    EXPECT_EQ(parts.tiles.size(), c.tiles);
    std::vector<std::size_t> counts;
    for (const TilePart& part : parts.parts) {
      counts.push_back(part.copies.size());
      // Every copy is a tile of the part's face, and the copies are the tiles of the part.
      for (const PartCopy& copy : part.copies) {
        EXPECT_EQ(parts.tiles[std::size_t(copy.tile)].face, part.face);
        EXPECT_EQ(parts.partOfTile[std::size_t(copy.tile)], &part - parts.parts.data());
      }
      EXPECT_EQ(part.color, DrawnFaceColor(*d, part.face));
    }
    EXPECT_EQ(counts, c.counts);
  }
}

// Every part a closed solid facing outward, in its own frame: resting on z = 0, its inner
// side down (its centre's direction along +z).
TEST(TileKitTest, EveryPartIsAClosedSolidInItsOwnFrame) {
  for (const testing::TilingFixture& fixture : ClosedFixtures()) {
    SCOPED_TRACE(fixture.name);
    auto d = MakeDocument();
    fixture.build(*d);
    TileKit kit;
    std::string reason;
    ASSERT_TRUE(BuildTileKit(*d, TileKitOptions{}, kit, &reason)) << reason;
    ASSERT_EQ(kit.parts.size(), kit.tiling.parts.size());
    std::int32_t pieces = 0;
    for (const KitPart& part : kit.parts) {
      SCOPED_TRACE(&part - kit.parts.data());
      const SolidCheck check = CheckSolid(part.solid);
      EXPECT_TRUE(check.Closed()) << check.openEdges << " open, " << check.oversharedEdges
                                  << " overshared, " << check.misorientedTriangles << " turned, "
                                  << check.degenerateTriangles << " degenerate";
      EXPECT_GT(part.volumeMm3, 0.0);
      EXPECT_NEAR(check.signedVolume6 / 6, part.volumeMm3, 1e-9 * part.volumeMm3);
      float lowest = INFINITY;
      for (const Vector3& v : part.solid.vertices)
        lowest = std::min(lowest, v.z);
      EXPECT_EQ(lowest, 0.0f);
      pieces += std::int32_t(part.placements.size());
    }
    EXPECT_EQ(kit.pieces, pieces);
  }
}

// A pocket goes where the tile is wide and thick enough round its centre; a solid with a
// pocket stays closed and loses about the pocket's volume. Where it does not fit (a ring
// round the pole has its centre outside it) the part is listed and keeps its plain base.
TEST(TileKitTest, MagnetPocketsWhereTheyFit) {
  auto d = MakeDocument();
  testing::BuildClosedTiling(*d, false);  // two caps and the band between them
  TileKitOptions options;
  options.thicknessMm = 6.0;  // the caps' flat triangles leave no room under a thinner shell
  TileKit plain, pocketed;
  ASSERT_TRUE(BuildTileKit(*d, options, plain));
  options.magnetDiameterMm = 6.0;
  options.magnetDepthMm = 2.0;
  std::string reason;
  ASSERT_TRUE(BuildTileKit(*d, options, pocketed, &reason)) << reason;
  ASSERT_EQ(pocketed.parts.size(), 2u);
  EXPECT_TRUE(pocketed.parts[0].pocket);
  EXPECT_FALSE(pocketed.parts[1].pocket);
  EXPECT_EQ(pocketed.pocketMisfits, std::vector<std::int32_t>{1});
  const SolidCheck check = CheckSolid(pocketed.parts[0].solid);
  EXPECT_TRUE(check.Closed()) << check.openEdges << " open, " << check.oversharedEdges
                              << " overshared, " << check.misorientedTriangles << " turned";
  // The magnet (3 mm round, 2 mm deep) fits in the pocket: a 32-sided polygon round its
  // circle, 2 mm deep above the highest point of the inner side under it (here the pole,
  // about half a millimetre above the rim).
  const double magnet = kPi * 3.0 * 3.0 * 2.0;
  const double polygon = 32 * 3.0 * 3.0 * std::tan(kPi / 32);
  const double removed = plain.parts[0].volumeMm3 - pocketed.parts[0].volumeMm3;
  EXPECT_GE(removed, magnet);
  EXPECT_LE(removed, 1.5 * polygon * 2.0);  // and the dome of the inner side under it
  EXPECT_EQ(plain.parts[1].volumeMm3, pocketed.parts[1].volumeMm3);

  // Too wide for any tile of the checkerboard's small triangles.
  auto small = MakeDocument();
  testing::BuildCheckerboard(*small, kIcosahedral, false);
  options.magnetDiameterMm = 20.0;
  ASSERT_TRUE(BuildTileKit(*small, options, pocketed));
  EXPECT_EQ(pocketed.pocketMisfits.size(), pocketed.parts.size());
}

TEST(TileKitTest, RefusesOptionsThatMakeNoKit) {
  struct Case {
    const char* name;
    TileKitOptions options;
    const char* says;
  };
  const Case cases[] = {
      {"no size", {0.0, 3.0, 0.2, 0.0, 0.0}, "diameter"},
      {"negative size", {-100.0, 3.0, 0.2, 0.0, 0.0}, "diameter"},
      {"thickness the radius", {100.0, 50.0, 0.2, 0.0, 0.0}, "thickness"},
      {"no thickness", {100.0, 0.0, 0.0, 0.0, 0.0}, "thickness"},
      {"clearance the thickness", {100.0, 3.0, 3.0, 0.0, 0.0}, "clearance"},
      {"negative clearance", {100.0, 3.0, -0.1, 0.0, 0.0}, "clearance"},
      {"magnet deeper than the thickness", {100.0, 3.0, 0.2, 6.0, 3.5}, "deep"},
      {"magnet as deep as the thickness", {100.0, 3.0, 0.2, 6.0, 3.0}, "deep"},
      {"magnet with no depth", {100.0, 3.0, 0.2, 6.0, 0.0}, "magnet"},
      {"magnet too narrow to print", {100.0, 3.0, 0.2, 0.000001, 1.0}, "smallest pocket"},
      {"magnet too shallow to print", {100.0, 3.0, 0.2, 6.0, 0.39}, "smallest pocket"},
      {"not a number", {100.0, NAN, 0.2, 0.0, 0.0}, "thickness"},
  };
  auto d = MakeDocument();
  testing::BuildClosedTiling(*d, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(CheckTileKitOptions(c.options).find(c.says), std::string::npos)
        << CheckTileKitOptions(c.options);
    TileKit kit;
    std::string reason;
    EXPECT_FALSE(BuildTileKit(*d, c.options, kit, &reason));
    EXPECT_EQ(reason, CheckTileKitOptions(c.options));
    EXPECT_TRUE(kit.parts.empty());
  }
  // A tiling with no triangle has no tiles.
  d->ClearTiling();
  TileKit kit;
  std::string reason;
  EXPECT_FALSE(BuildTileKit(*d, TileKitOptions{}, kit, &reason));
  EXPECT_NE(reason.find("no tiles"), std::string::npos) << reason;
}

// An open tiling makes a kit of the tiles it has.
TEST(TileKitTest, AnOpenTilingMakesAKitOfItsTiles) {
  auto d = MakeDocument();
  testing::BuildOctants(*d);
  for (std::int32_t t = 0; t < 6; ++t)
    d->DeleteTriangle(d->triangleCount() - 1);  // the last octant
  TileKit kit;
  ASSERT_TRUE(BuildTileKit(*d, TileKitOptions{}, kit));
  EXPECT_EQ(kit.tiling.tiles.size(), 7u);
  EXPECT_EQ(kit.pieces, 7);
}

}  // namespace
}  // namespace orvalis

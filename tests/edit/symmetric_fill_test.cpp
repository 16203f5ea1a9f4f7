// Symmetric fills of regions that rotations map onto themselves: the same triangles from
// every start, each image region covered once, and a closed solid once every region is
// filled; the image rule for elements that reverse orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "edit/commands.h"
#include "edit/history.h"
#include "geometry/matrix.h"
#include "support/test_support.h"
#include "surface/coverage.h"
#include "surface/solid_check.h"
#include "surface/symmetric_fill.h"

namespace orvalis {
namespace {

// How many elements map reserved mesh point p onto itself: the order of its axis.
int Fold(const TilingDocument& d, std::int32_t p) {
  int fold = 0;
  for (int i = 0; i < d.Group().order; ++i) {
    if (d.NearestMeshPoint(Transform(d.Group().rotations[std::size_t(i)], d.Point(p).base)) == p) {
      ++fold;
    }
  }
  return fold;
}

// The first mesh point on an axis of fold a, and the mesh point of fold b nearest to it.
std::pair<std::int32_t, std::int32_t> AdjacentAxes(const TilingDocument& d, int a, int b) {
  std::int32_t from = NoIndex, to = NoIndex;
  for (std::int32_t p = -d.meshPointCount(); p < 0 && from == NoIndex; ++p) {
    if (Fold(d, p) == a) from = p;
  }
  double best = 10.0;
  for (std::int32_t p = -d.meshPointCount(); p < 0; ++p) {
    if (p == from || Fold(d, p) != b) continue;
    const Vector3 &u = d.Point(from).base, &v = d.Point(p).base;
    const double distance =
        (u.x - v.x) * (u.x - v.x) + (u.y - v.y) * (u.y - v.y) + (u.z - v.z) * (u.z - v.z);
    if (distance < best) {
      best = distance;
      to = p;
    }
  }
  return {from, to};
}

// A triangle with its corners rotated to start at the lowest: equal keys, the same
// triangle facing the same way.
using TriangleKey = std::array<std::int32_t, 3>;

std::set<TriangleKey> TriangleSet(const TilingDocument& d, std::int32_t first = 0) {
  std::set<TriangleKey> out;
  for (std::int32_t t = first; t < d.triangleCount(); ++t) {
    TriangleKey k{d.triangles()[t].corner0, d.triangles()[t].corner1, d.triangles()[t].corner2};
    std::rotate(k.begin(), std::min_element(k.begin(), k.end()), k.end());
    out.insert(k);
  }
  return out;
}

struct Network {
  const char* name;
  std::int32_t kind;
  std::vector<std::pair<int, int>> lines;  // line orbits between adjacent axes of these folds
  int orbits;                              // orbits of regions
  int regions;                             // image regions in each orbit
  int stabiliser;                          // rotations mapping a region onto itself
  int triangles;                           // of the whole closed surface
};

// Every network cuts the sphere into regions that each walk goes round. Lines between two
// axes of one fold are made twice (the half-turn about their midpoint maps each onto
// itself reversed); lines through a 2-fold point cross it straight on.
const Network kNetworks[] = {
    {"icosahedron: triangles round 3-fold axes", kIcosahedral, {{5, 5}}, 1, 20, 3, 20},
    {"dodecahedron: pentagons round 5-fold axes", kIcosahedral, {{3, 3}}, 1, 12, 5, 36},
    {"rhombic triacontahedron: quadrilaterals round 2-fold axes",
     kIcosahedral,
     {{5, 3}},
     1,
     30,
     2,
     60},
    {"hexagons round 3-fold axes, straight at 2-fold points", kIcosahedral, {{5, 2}}, 1, 20, 3, 80},
    {"decagons round 5-fold axes, straight at 2-fold points", kIcosahedral, {{3, 2}}, 1, 12, 5, 96},
    {"no axis: triangles between the three kinds of axis",
     kIcosahedral,
     {{5, 2}, {3, 2}, {5, 3}},
     2,
     60,
     1,
     120},
    {"octahedron: triangles round 3-fold axes", kOctahedral, {{4, 4}}, 1, 8, 3, 8},
    {"cube: squares round 4-fold axes", kOctahedral, {{3, 3}}, 1, 6, 4, 12},
    {"rhombic dodecahedron: quadrilaterals round 2-fold axes", kOctahedral, {{4, 3}}, 1, 12, 2, 24},
    {"hexagons round 3-fold axes, straight at 2-fold points", kOctahedral, {{4, 2}}, 1, 8, 3, 32},
    {"octagons round 4-fold axes, straight at 2-fold points", kOctahedral, {{3, 2}}, 1, 6, 4, 36},
    {"no axis: triangles between the three kinds of axis",
     kOctahedral,
     {{4, 2}, {3, 2}, {4, 3}},
     2,
     24,
     1,
     48},
};

std::unique_ptr<TilingDocument> Build(const Network& network) {
  auto d = testing::MakeDocument(network.kind);
  for (const auto& [a, b] : network.lines) {
    const auto [from, to] = AdjacentAxes(*d, a, b);
    EXPECT_NE(d->AddLineOrbit(from, to), NoIndex);
  }
  return d;
}

SolidCheck Check(const TilingDocument& d) {
  SurfaceMeshStatus status;
  const SolidCheck check = CheckSolid(d, status);
  EXPECT_EQ(status, SurfaceMeshStatus::Built);
  return check;
}

TEST(SymmetricFillTest, EveryStartFillsEachImageOnceAndTheWholeIsClosed) {
  for (const Network& network : kNetworks) {
    for (FillMethod method : {FillMethod::Tessellation, FillMethod::Hull}) {
      SCOPED_TRACE(::testing::Message()
                   << (network.kind == kIcosahedral ? "I: " : "O: ") << network.name
                   << (method == FillMethod::Hull ? ", hull" : ""));
      const auto built = Build(network);
      const TilingDocument& d = *built;
      auto filled = testing::MakeDocument(network.kind);
      // What each start gives, and one start for each orbit of regions.
      std::set<std::set<TriangleKey>> results;
      std::vector<std::pair<std::int32_t, std::int32_t>> starts;
      for (std::int32_t line = 0; line < d.lineCount(); ++line) {
        for (std::int32_t end : {d.lines()[line].end0, d.lines()[line].end1}) {
          SCOPED_TRACE(::testing::Message() << "line " << line << " from " << end);
          *filled = d;
          Selection s;
          s.selectedLine = line;
          s.selectedPoint = end;
          const FillReport report = FillSelectedRegion(*filled, s, method, true);
          ASSERT_EQ(report.status, FillStatus::Filled);
          EXPECT_FALSE(report.facingAway);
          EXPECT_EQ(report.added, report.region * network.regions);
          // Each image region once: no edge on more than two triangles, every triangle
          // facing outward and none seen edge-on.
          const SolidCheck check = Check(*filled);
          EXPECT_EQ(check.oversharedEdges, 0);
          EXPECT_EQ(check.misorientedTriangles, 0);
          EXPECT_EQ(check.degenerateTriangles, 0);
          for (std::int32_t t = 0; t < filled->triangleCount(); ++t) {
            const TileTriangle& tri = filled->triangles()[t];
            EXPECT_FALSE(IsEdgeOn(filled->Point(tri.corner0).base, filled->Point(tri.corner1).base,
                                  filled->Point(tri.corner2).base));
            EXPECT_FALSE(FacesCentre(*filled, tri));
          }
          if (results.insert(TriangleSet(*filled)).second) starts.emplace_back(line, end);
        }
      }
      // A walk round any image of a region gives that orbit's triangles, whatever the start.
      ASSERT_EQ(int(results.size()), network.orbits);

      // Every region filled, orbit by orbit in one tiling: a closed solid.
      *filled = d;
      for (const auto& [line, end] : starts) {
        Selection s;
        s.selectedLine = line;
        s.selectedPoint = end;
        EXPECT_EQ(FillSelectedRegion(*filled, s, method, true).status, FillStatus::Filled);
      }
      EXPECT_EQ(filled->triangleCount(), network.triangles);
      const SolidCheck check = Check(*filled);
      EXPECT_TRUE(check.Closed()) << check.openEdges << " open, " << check.oversharedEdges
                                  << " overshared, " << check.misorientedTriangles
                                  << " misoriented, " << check.degenerateTriangles << " degenerate";
      EXPECT_GT(check.signedVolume6, 0.0);
    }
  }
}

// The walked region's stabiliser, as the fill finds it from the images of its corners.
TEST(SymmetricFillTest, TheNetworksRegionsHaveTheirAxesStabiliser) {
  for (const Network& network : kNetworks) {
    SCOPED_TRACE(network.name);
    const auto d = Build(network);
    RegionContour contour;
    ASSERT_EQ(WalkRegion(*d, 0, d->lines()[0].end0, kMaxHullFillSteps, contour),
              FillStatus::Filled);
    CornerImages images;
    for (std::int32_t p : contour)
      ASSERT_TRUE(images.Add(*d, p));
    int stabiliser = 0;
    for (int i = 0; i < d->Group().order; ++i)
      stabiliser += images.RegionKey(i) == images.RegionKey(0) ? 1 : 0;
    EXPECT_EQ(stabiliser, network.stabiliser);
    EXPECT_EQ(d->Group().order / stabiliser, network.regions);
  }
}

// A line orbit that a half-turn maps onto itself reversed holds every line twice; the walk
// takes the two as one line and goes round the face. Before, it turned back along the copy
// and the fill added nothing.
TEST(SymmetricFillTest, AWalkTakesCoincidentLinesAsOne) {
  const auto d = Build(kNetworks[0]);
  ASSERT_EQ(d->lineCount(), 60);
  std::int32_t copyLine = NoIndex;
  for (std::int32_t l = 1; l < d->lineCount() && copyLine == NoIndex; ++l) {
    const TileLine& a = d->lines()[0];
    const TileLine& b = d->lines()[l];
    if ((a.end0 == b.end0 && a.end1 == b.end1) || (a.end0 == b.end1 && a.end1 == b.end0)) {
      copyLine = l;
    }
  }
  ASSERT_NE(copyLine, NoIndex);
  // Three steps round a face of the icosahedron, back at the start, from either copy.
  for (std::int32_t start : {std::int32_t(0), copyLine}) {
    SCOPED_TRACE(start);
    std::int32_t line = start, point = d->lines()[0].end0;
    std::set<std::int32_t> corners{point};
    for (int step = 0; step < 3; ++step) {
      WalkNextLine(*d, line, point);
      corners.insert(point);
    }
    EXPECT_EQ(point, d->lines()[0].end0);
    EXPECT_EQ(corners.size(), 3u);
    RegionContour contour;
    ASSERT_EQ(WalkRegion(*d, start, d->lines()[0].end0, kMaxTessellationSteps, contour),
              FillStatus::Filled);
    EXPECT_EQ(contour.size(), 3u);
  }
}

// Reflections and rotoreflections (the groups with mirrors) reverse a triangle's corners, so
// that the image faces outward as the triangle does. Tried with the mirror z → −z, which maps
// the octahedral mesh onto itself.
TEST(SymmetricFillTest, AnImproperElementsImageRunsTheOtherWayRound) {
  Matrix mirror;
  mirror.Resize(3, 3);
  mirror.MakeIdentity();
  mirror.At(2, 2) = -1.0;
  EXPECT_TRUE(IsImproper(mirror));
  auto d = testing::MakeDocument(kOctahedral);
  for (const Matrix& rotation : d->Group().rotations)
    EXPECT_FALSE(IsImproper(rotation));

  // A mesh triangle in the upper half, facing outward, and its mirror image.
  const std::int32_t corners[3] = {d->NearestMeshPoint({0.0f, 0.0f, 1.0f}),
                                   d->NearestMeshPoint({1.0f, 0.0f, 0.0f}),
                                   d->NearestMeshPoint({0.0f, 1.0f, 0.0f})};
  CornerImages images;
  for (std::int32_t p : corners) {
    images.of[p] = {p, d->NearestMeshPoint(Transform(mirror, d->Point(p).base))};
  }
  const TileTriangle t{corners[0], corners[1], corners[2], 3};
  ASSERT_FALSE(FacesCentre(*d, t));
  for (bool improper : {false, true}) {
    const TileTriangle image = ImageTriangle(images, t, 1, improper);
    EXPECT_EQ(image.face, 3);
    EXPECT_EQ(FacesCentre(*d, image), !improper);  // only the reversed image faces outward
  }
  EXPECT_EQ(ImageTriangle(images, t, 0, false).corner1, t.corner1);

  // A contour's image under the mirror is walked the other way round, from its least corner.
  const RegionContour contour{corners[0], corners[1], corners[2]};
  const RegionContour image = ImageContour(images, contour, 1, true);
  const std::int32_t m[3] = {images.of[corners[0]][1], images.of[corners[1]][1],
                             images.of[corners[2]][1]};
  RegionContour expected{m[2], m[1], m[0]};
  std::rotate(expected.begin(), std::min_element(expected.begin(), expected.end()), expected.end());
  EXPECT_EQ(image, expected);
}

}  // namespace
}  // namespace orvalis

// The line walk, the T key's triangle and both region fills on small line networks.
#include "surface/region_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "model/document_invariants.h"
#include "support/test_support.h"
#include "surface/convex_hull.h"

namespace orvalis {
namespace {

using testing::DocumentTables;
using testing::EditTables;

// Networks are drawn in the gnomonic chart around the +z pole: (u, v) is the point
// (u, v, 1) scaled to unit length, so lines are straight in the chart and the chart shows
// the sphere as seen from outside (u to the right, v up).
constexpr double kCell = 0.05;

Vector3 ChartPoint(double u, double v) {
  const double r = std::sqrt(u * u + v * v + 1.0);
  return Vector3{float(u / r), float(v / r), float(1.0 / r)};
}

struct UV {
  double u, v;
};

UV ToChart(const Vector3& p) {
  return {double(p.x) / p.z, double(p.y) / p.z};
}

struct Network {
  std::vector<UV> points;  // in units of kCell
  std::vector<std::pair<int, int>> lines;
};

std::unique_ptr<TilingDocument> Build(const Network& network) {
  auto doc = testing::MakeDocument(kOctahedral);
  for (const UV& p : network.points) {
    EXPECT_NE(doc->AppendPoint(ChartPoint(p.u * kCell, p.v * kCell), 1.0f), NoIndex);
  }
  for (const auto& [a, b] : network.lines) {
    EXPECT_NE(doc->AppendLine(a, b), NoIndex);
  }
  return doc;
}

// A 3 × 3 grid of points; point 3i + j sits at column i, row j. Lines 0 to 5 are the
// columns, 6 to 11 the rows; lines 2 and 8 run backwards.
// The sides bow out and the middle is off the diagonals, so that no three points lie on one
// great circle (they would be coplanar with the centre) and the outline stays convex.
const Network kGrid = {
    {{-1, -1}, {-1.1, 0}, {-1, 1}, {0, -1.1}, {0.05, -0.03}, {0, 1.1}, {1, -1}, {1.1, 0}, {1, 1}},
    {{0, 1},
     {1, 2},
     {4, 3},
     {4, 5},
     {6, 7},
     {7, 8},
     {0, 3},
     {3, 6},
     {4, 1},
     {4, 7},
     {2, 5},
     {5, 8}}};

// A square with a notch cut to near its centre (point 3), and the notch closed by line 5.
const Network kNotched = {{{-2, -2}, {-2, 2}, {2, 2}, {0.5, 0.2}, {2, -2}},
                          {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {2, 4}}};

// A square with a line from corner 0 ending freely inside it, at point 4.
const Network kDeadEnd = {{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-0.2, -0.5}},
                          {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}}};

const Network kLoneLine = {{{0, 0}, {1, 0}}, {{0, 1}}};

// Point 2 sits on the pivot 0: the line to it has no direction.
const Network kFarEndOnPivot = {{{0, 0}, {-1, 0}, {0, 0}, {0, 1}}, {{1, 0}, {0, 2}, {0, 3}}};

// Point 1 sits on point 0, so the way back along line 0 has no direction.
const Network kWayBackOnPivot = {{{0, 0}, {0, 0}, {1, 0}}, {{1, 0}, {0, 2}}};

struct State {
  int line, point;
};

enum class Side { Region, Outside, None };

struct WalkCase {
  const char* name;
  const Network* network;
  State start;
  std::vector<State> states;  // before each step, until the walk is back at the start
  Side side;                  // what lies to the right of the walk
  std::vector<int> extra;     // corners the fills may use besides the walk's own points
};

const WalkCase kWalkCases[] = {
    {"grid cell", &kGrid, {0, 0}, {{0, 0}, {8, 1}, {2, 4}, {6, 3}}, Side::Region, {}},
    {"grid from outside",
     &kGrid,
     {0, 1},
     {{0, 1}, {6, 0}, {7, 3}, {4, 6}, {5, 7}, {11, 8}, {10, 5}, {1, 2}},
     Side::Outside,
     {}},
    {"notched square",
     &kNotched,
     {0, 0},
     {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}},
     Side::Region,
     {}},
    {"the notch", &kNotched, {2, 3}, {{2, 3}, {5, 2}, {3, 4}}, Side::Region, {}},
    {"notched square from outside",
     &kNotched,
     {0, 1},
     {{0, 1}, {4, 0}, {5, 4}, {1, 2}},
     Side::Outside,
     {}},
    {"dead end",
     &kDeadEnd,
     {0, 0},
     {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {4, 4}},
     Side::Region,
     {4}},
    {"lone line", &kLoneLine, {0, 0}, {{0, 0}, {0, 1}}, Side::None, {}},
    {"far end on the pivot",
     &kFarEndOnPivot,
     {0, 1},
     {{0, 1}, {2, 0}, {2, 3}, {0, 0}},
     Side::None,
     {}},
    {"way back on the pivot", &kWayBackOnPivot, {0, 1}, {{0, 1}, {0, 0}}, Side::None, {}},
};

// A walk step scans every line, or only the pivot's lines through an index of the document:
// both must give the same steps.
struct Walker {
  const char* name;
  std::int32_t (*step)(const TilingDocument&, std::int32_t&, std::int32_t&);
};

const Walker kWalkers[] = {
    {"every line", [](const TilingDocument& d, std::int32_t& line,
                      std::int32_t& point) { return WalkNextLine(d, line, point); }},
    {"point index",
     [](const TilingDocument& d, std::int32_t& line, std::int32_t& point) {
       return WalkNextLine(d, PointLines(d), line, point);
     }},
};

TEST(WalkNextLineTest, WalksRoundTheRegionOnItsRight) {
  for (const Walker& walker : kWalkers) {
    for (const WalkCase& c : kWalkCases) {
      SCOPED_TRACE(::testing::Message() << walker.name << ": " << c.name);
      auto doc = Build(*c.network);
      std::int32_t line = c.start.line, point = c.start.point;
      for (size_t i = 0; i < c.states.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(line, c.states[i].line);
        ASSERT_EQ(point, c.states[i].point);
        const std::int32_t before = line;
        const std::int32_t result = walker.step(*doc, line, point);
        // NoIndex at a dead end: the next step goes back along the same line.
        EXPECT_EQ(result == NoIndex ? before : result, line);
      }
      EXPECT_EQ(line, c.start.line);
      EXPECT_EQ(point, c.start.point);
    }
  }
}

TEST(WalkNextLineTest, StatesThatNameNothingAreLeftAlone) {
  auto doc = Build(kGrid);
  const State cases[] = {{NoIndex, 0}, {12, 0}, {-1, 0}, {0, NoIndex}, {0, 9}};
  for (const Walker& walker : kWalkers) {
    for (const State& c : cases) {
      SCOPED_TRACE(::testing::Message() << walker.name << ": " << c.line << " " << c.point);
      std::int32_t line = c.line, point = c.point;
      EXPECT_EQ(walker.step(*doc, line, point), NoIndex);
      EXPECT_EQ(line, c.line);
      EXPECT_EQ(point, c.point);
    }
  }
}

// The index lists each point's lines once, in ascending order; a line to itself once, an
// end that names no point nowhere.
TEST(WalkNextLineTest, PointLinesListEachPointsLinesInOrder) {
  auto doc = Build(kGrid);
  const std::int32_t mesh = -doc->meshPointCount();
  const std::int32_t loop = doc->AppendLine(1, 1);
  const std::int32_t toMesh = doc->AppendLine(mesh, 1);
  // Only a damaged document has it.
  EditTables(*doc, [](DocumentTables& t) { t.lines.push_back({1, NoIndex}); });
  const PointLines index(*doc);
  for (std::int32_t p = mesh; p < doc->pointCount(); ++p) {
    SCOPED_TRACE(p);
    std::vector<std::int32_t> expected;
    for (std::int32_t i = 0; i < doc->lineCount(); ++i) {
      if (doc->lines()[i].end0 == p || doc->lines()[i].end1 == p) expected.push_back(i);
    }
    const auto listed = index.At(p);
    EXPECT_EQ(std::vector<std::int32_t>(listed.begin(), listed.end()), expected);
  }
  const auto at1 = index.At(1);
  EXPECT_EQ(std::count(at1.begin(), at1.end(), loop), 1);
  EXPECT_EQ(std::count(at1.begin(), at1.end(), toMesh), 1);
  EXPECT_TRUE(index.At(NoIndex).empty());
  EXPECT_TRUE(index.At(doc->pointCount()).empty());
}

// Several lines leave the pivot in exactly the same direction: duplicates either way round
// and a line to a second point at the same position. The lowest index wins, whichever way
// the angle rounds to single precision.
TEST(WalkNextLineTest, ExactTiesGoToTheLowerLine) {
  for (int degrees = 5; degrees < 350; degrees += 10) {
    SCOPED_TRACE(degrees);
    // Point 0 is the way back (west of the pivot 1); 2 and 3 lie at the same position at
    // the given counter-clockwise angle from it; line 1 is a decoy at a larger angle.
    const double a = 3.141592653589793 + degrees * 3.141592653589793 / 180.0;
    const UV n{std::cos(a), std::sin(a)};
    const Network tie = {{{-1, 0}, {0, 0}, n, n, {std::cos(a + 0.1), std::sin(a + 0.1)}},
                         {{0, 1}, {1, 4}, {1, 2}, {2, 1}, {1, 3}}};
    auto doc = Build(tie);
    for (const Walker& walker : kWalkers) {
      SCOPED_TRACE(walker.name);
      std::int32_t line = 0, point = 0;
      EXPECT_EQ(walker.step(*doc, line, point), 2);
      EXPECT_EQ(line, 2);
      EXPECT_EQ(point, 1);
    }
  }
}

TEST(WalkTriangleTest, UsesTheFirstThreePointsOfTheWalkInFaceZero) {
  for (const WalkCase& c : kWalkCases) {
    SCOPED_TRACE(c.name);
    auto doc = Build(*c.network);
    std::int32_t line = c.start.line, point = c.start.point;
    const int n = int(c.states.size());
    const std::int32_t t = AppendWalkTriangle(*doc, line, point);
    ASSERT_EQ(t, 0);
    EXPECT_EQ(line, NoIndex);
    EXPECT_EQ(point, NoIndex);
    const TileTriangle& tri = doc->triangles()[t];
    EXPECT_EQ(tri.corner0, c.states[0].point);
    EXPECT_EQ(tri.corner1, c.states[2 % n].point);
    EXPECT_EQ(tri.corner2, c.states[1].point);
    EXPECT_EQ(tri.face, 0);
    if (c.side == Side::Region) {
      Vector3 a = doc->Point(tri.corner0).base, b = doc->Point(tri.corner1).base,
              d = doc->Point(tri.corner2).base;
      Vector3 normal{b.x - a.x, b.y - a.y, b.z - a.z};
      normal.Cross(Vector3{d.x - a.x, d.y - a.y, d.z - a.z});
      EXPECT_GT(normal.Dot(a), 0.0);
    }
  }
  auto doc = Build(kGrid);
  std::int32_t line = 99, point = 0;
  EXPECT_EQ(AppendWalkTriangle(*doc, line, point), NoIndex);
  EXPECT_EQ(doc->triangleCount(), 0);
  EXPECT_EQ(line, NoIndex);
}

double SignedArea(const std::vector<UV>& polygon) {
  double sum = 0.0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const UV& p = polygon[i];
    const UV& q = polygon[(i + 1) % polygon.size()];
    sum += p.u * q.v - q.u * p.v;
  }
  return sum / 2.0;
}

bool Inside(const std::vector<UV>& polygon, UV p) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const UV& a = polygon[i];
    const UV& b = polygon[j];
    if ((a.v > p.v) != (b.v > p.v) && p.u < (b.u - a.u) * (p.v - a.v) / (b.v - a.v) + a.u) {
      inside = !inside;
    }
  }
  return inside;
}

// The triangles from `first` on tile the region exactly: each is counter-clockwise seen from
// outside, uses only the region's own corners (and the allowed extras), lies inside it, and
// together they have the region's area. Triangles with a repeated corner are let through.
void ExpectTilesRegion(const TilingDocument& doc, int first, const WalkCase& c, int face) {
  std::vector<int> corners;
  std::vector<UV> polygon;
  for (const State& s : c.states) {
    corners.push_back(s.point);
    polygon.push_back(ToChart(doc.Point(s.point).base));
  }
  corners.insert(corners.end(), c.extra.begin(), c.extra.end());
  const double area = -SignedArea(polygon);  // the walk runs clockwise
  ASSERT_GT(area, 0.0);
  ASSERT_GT(doc.triangleCount(), first);
  double covered = 0.0;
  for (int t = first; t < doc.triangleCount(); ++t) {
    SCOPED_TRACE(t);
    const TileTriangle& tri = doc.triangles()[t];
    EXPECT_EQ(tri.face, face);
    const int ids[3] = {tri.corner0, tri.corner1, tri.corner2};
    for (int id : ids) {
      EXPECT_NE(std::find(corners.begin(), corners.end(), id), corners.end());
    }
    // The tessellator reports a line walked out and back as triangles with a repeated
    // corner; they cover nothing.
    if (ids[0] == ids[1] || ids[1] == ids[2] || ids[2] == ids[0]) continue;
    const Vector3 a = doc.Point(ids[0]).base, b = doc.Point(ids[1]).base,
                  d = doc.Point(ids[2]).base;
    Vector3 normal{b.x - a.x, b.y - a.y, b.z - a.z};
    normal.Cross(Vector3{d.x - a.x, d.y - a.y, d.z - a.z});
    EXPECT_GT(normal.Dot(Vector3{a.x + b.x + d.x, a.y + b.y + d.y, a.z + b.z + d.z}), 0.0);
    const std::vector<UV> chart = {ToChart(a), ToChart(b), ToChart(d)};
    covered += SignedArea(chart);
    EXPECT_TRUE(Inside(polygon, {(chart[0].u + chart[1].u + chart[2].u) / 3.0,
                                 (chart[0].v + chart[1].v + chart[2].v) / 3.0}));
  }
  EXPECT_NEAR(covered, area, 1e-6 * area);
}

using Fill = FillStatus (*)(TilingDocument&, std::int32_t, std::int32_t, std::int32_t);

struct FillMethod {
  const char* name;
  Fill fill;
};

const FillMethod kFills[] = {{"tessellation", &FillRegionByTessellation},
                             {"hull", &FillRegionByHull}};

TEST(RegionFillTest, FillsCoverTheRegionOnTheRightOfTheWalk) {
  for (const FillMethod& method : kFills) {
    for (const WalkCase& c : kWalkCases) {
      if (c.side == Side::None) continue;
      SCOPED_TRACE(::testing::Message() << method.name << ": " << c.name);
      auto doc = Build(*c.network);
      doc->AppendTriangle(0, 1, 2, 0);  // the fill appends after what is there
      const FillStatus status = method.fill(*doc, c.start.line, c.start.point, 3);
      if (c.side == Side::Region) {
        ASSERT_EQ(status, FillStatus::Filled);
        ExpectTilesRegion(*doc, 1, c, 3);
      } else if (method.fill == &FillRegionByHull) {
        // The region is the sphere outside a small polygon: the hull keeps no face at the
        // centre, and the polygon's own faces run the walk's way round.
        EXPECT_EQ(status, FillStatus::NoArea);
        EXPECT_EQ(doc->triangleCount(), 1);
      } else {
        EXPECT_EQ(status, FillStatus::Filled);
      }
      EXPECT_EQ(CheckDocumentInvariants(*doc), "");
    }
  }
}

// The hull fill drops a line walked out and back from the boundary, but its free end is a
// hull point: every triangle uses it.
TEST(RegionFillTest, HullFillFansRoundADeadEnd) {
  auto doc = Build(kDeadEnd);
  ASSERT_EQ(FillRegionByHull(*doc, 0, 0, 0), FillStatus::Filled);
  ASSERT_EQ(doc->triangleCount(), 4);
  for (int t = 0; t < 4; ++t) {
    const TileTriangle& tri = doc->triangles()[t];
    EXPECT_TRUE(tri.corner0 == 4 || tri.corner1 == 4 || tri.corner2 == 4) << t;
  }
}

TEST(RegionFillTest, ALoneLineFillsNothing) {
  auto doc = Build(kLoneLine);
  EXPECT_EQ(FillRegionByTessellation(*doc, 0, 0, 0), FillStatus::NoArea);
  EXPECT_EQ(FillRegionByHull(*doc, 0, 0, 0), FillStatus::Coplanar);
  EXPECT_STREQ(FillStatusMessage(FillStatus::Coplanar),
               "DoubleTriangle:  All points are coplanar!\n");
  EXPECT_EQ(doc->triangleCount(), 0);
}

// A closed ring of `corners` points and lines, slightly oval so that no four points lie in
// one plane, walked clockwise from (line 0, point 0).
std::unique_ptr<TilingDocument> Ring(int corners) {
  Network ring;
  for (int k = 0; k < corners; ++k) {
    const double angle = -2.0 * 3.141592653589793 * k / corners;
    const double radius = 6.0 * (1.0 + 0.1 * std::cos(2.0 * angle));
    ring.points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    ring.lines.push_back({k, (k + 1) % corners});
  }
  return Build(ring);
}

struct LimitCase {
  int corners;
  Fill fill;
  FillStatus status;
};

TEST(RegionFillTest, StepLimits) {
  const LimitCase cases[] = {
      {3, &FillRegionByTessellation, FillStatus::Filled},
      {100, &FillRegionByTessellation, FillStatus::Filled},
      {101, &FillRegionByTessellation, FillStatus::WalkNotClosed},
      {3, &FillRegionByHull, FillStatus::Filled},
      {300, &FillRegionByHull, FillStatus::Filled},
      {301, &FillRegionByHull, FillStatus::WalkNotClosed},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.corners << (c.fill == &FillRegionByHull ? " hull" : ""));
    auto doc = Ring(c.corners);
    ASSERT_EQ(c.fill(*doc, 0, 0, 1), c.status);
    EXPECT_EQ(doc->triangleCount(), c.status == FillStatus::Filled ? c.corners - 2 : 0);
  }
}

// Every way a fill can fail leaves the document as it was.
TEST(RegionFillTest, FailuresChangeNothing) {
  for (const FillMethod& method : kFills) {
    SCOPED_TRACE(method.name);
    auto doc = Build(kGrid);
    // Room for one triangle only: the cell needs two.
    EditTables(*doc, [](DocumentTables& t) { t.triangles.resize(kMaxTriangles - 1); });
    EXPECT_EQ(method.fill(*doc, 0, 0, 0), FillStatus::TableFull);
    EXPECT_EQ(doc->triangleCount(), kMaxTriangles - 1);
    doc->TruncateTriangles(kMaxTriangles - 2);
    EXPECT_EQ(method.fill(*doc, 0, 0, 0), FillStatus::Filled);
    EXPECT_EQ(doc->triangleCount(), kMaxTriangles);
    doc->TruncateTriangles(0);

    const State bad[] = {{NoIndex, 0}, {12, 0}, {0, 99}};
    for (const State& s : bad) {
      EXPECT_EQ(method.fill(*doc, s.line, s.point, 0), FillStatus::InvalidStart);
    }
    EXPECT_EQ(method.fill(*doc, 0, 0, kMaxFaces), FillStatus::InvalidStart);
    EXPECT_EQ(method.fill(*doc, 0, 0, -1), FillStatus::InvalidStart);
    EXPECT_EQ(doc->triangleCount(), 0);
  }
}

// A base the hull cannot scale, or that is no number at all, ends the fill untouched.
TEST(RegionFillTest, BasesTheFillsCannotUse) {
  struct BadBase {
    const char* name;
    Vector3 base;
    FillStatus tessellation, hull;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const BadBase cases[] = {
      {"beyond hull coordinates", {0.0f, 0.0f, 5000.0f}, FillStatus::Filled, FillStatus::BadPoint},
      {"infinite", {0.0f, 0.0f, inf}, FillStatus::BadPoint, FillStatus::BadPoint},
  };
  for (const BadBase& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = Build(kNotched);
    // Only a damaged document holds such a base.
    EditTables(*doc, [&](DocumentTables& t) { t.points[3].base = c.base; });
    EXPECT_EQ(FillRegionByHull(*doc, 2, 3, 0), c.hull);
    EXPECT_EQ(doc->triangleCount(), 0);
    EXPECT_EQ(FillRegionByTessellation(*doc, 2, 3, 0), c.tessellation);
    if (c.tessellation != FillStatus::Filled) {
      EXPECT_EQ(doc->triangleCount(), 0);
    }
  }
}

TEST(RegionFillTest, HullAllocationFailureChangesNothing) {
  auto doc = Build(kNotched);
  int failures = 0;
  ConvexHull hull;
  for (int limit = 0;; ++limit) {
    SCOPED_TRACE(limit);
    hull.SetAllocationLimit(limit);
    const FillStatus status = FillRegionByHullWith(hull, *doc, 0, 0, 0);
    hull.SetAllocationLimit(-1);
    EXPECT_EQ(hull.Vertices(), nullptr);
    if (status == FillStatus::Filled) break;
    ASSERT_EQ(status, FillStatus::OutOfMemory);
    EXPECT_EQ(doc->triangleCount(), 0);
    ++failures;
  }
  EXPECT_GT(failures, 20);
  EXPECT_EQ(doc->triangleCount(), 3);
  EXPECT_STREQ(FillStatusMessage(FillStatus::OutOfMemory), "Out of Memory!\n");
}

// A symmetric network made by the editing operations: the orbit line joins a point near the
// 3-fold axis (1, 1, 1) to its image under the turn (x, y, z) → (y, z, x), which runs
// clockwise seen from outside; the block closes into eight small triangles, one round each
// 3-fold axis. From member 0 the walk goes round one of them, from the image round its
// large outside.
TEST(RegionFillTest, FillsATriangleOfAnOrbitNetwork) {
  auto doc = testing::MakeDocument(kOctahedral);
  const std::int32_t first = doc->InsertPointOrbit(ChartPoint(0.9, 1.0), 1.0f);
  ASSERT_NE(first, NoIndex);
  const Vector3 p = doc->Point(first).base;
  std::int32_t image = NoIndex;
  for (int k = 0; k < doc->Group().order; ++k) {
    const Vector3 q = doc->Point(first + k).base;
    if (std::fabs(q.x - p.y) + std::fabs(q.y - p.z) + std::fabs(q.z - p.x) < 1e-5f) {
      image = first + k;
    }
  }
  ASSERT_NE(image, NoIndex);
  ASSERT_EQ(doc->AddLineOrbit(first, image), 0);
  ASSERT_EQ(doc->lines()[0].end0, first);

  for (std::int32_t start : {first, image}) {
    std::int32_t line = 0, point = start;
    std::vector<std::int32_t> points;
    do {
      points.push_back(point);
      WalkNextLine(*doc, line, point);
    } while ((line != 0 || point != start) && points.size() < 10);
    ASSERT_EQ(points.size(), 3u) << start;
  }

  for (const FillMethod& method : kFills) {
    SCOPED_TRACE(method.name);
    doc->TruncateTriangles(0);
    ASSERT_EQ(method.fill(*doc, 0, first, 2), FillStatus::Filled);
    ASSERT_EQ(doc->triangleCount(), 1);
    const TileTriangle& t = doc->triangles()[0];
    EXPECT_EQ(t.face, 2);
    const Vector3 a = doc->Point(t.corner0).base, b = doc->Point(t.corner1).base,
                  c = doc->Point(t.corner2).base;
    Vector3 normal{b.x - a.x, b.y - a.y, b.z - a.z};
    normal.Cross(Vector3{c.x - a.x, c.y - a.y, c.z - a.z});
    EXPECT_GT(normal.Dot(a), 0.0);
  }
  doc->TruncateTriangles(0);
  EXPECT_EQ(FillRegionByHull(*doc, 0, image, 2), FillStatus::NoArea);
  EXPECT_EQ(doc->triangleCount(), 0);
}

}  // namespace
}  // namespace orvalis

// The incremental convex hull: start-up, scaling, clean-up, topology and orientation.
#include "surface/convex_hull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace orvalis {
namespace {

struct Point {
  double x, y, z;
};

void AddAll(ConvexHull& hull, const std::vector<Point>& points) {
  for (int i = 0; i < int(points.size()); ++i) {
    ASSERT_EQ(hull.AddPoint(i, points[i].x, points[i].y, points[i].z), HullStatus::Ok);
  }
}

HullStatus Build(ConvexHull& hull, const std::vector<Point>& points) {
  AddAll(hull, points);
  HullStatus status = hull.DoubleTriangle();
  return status == HullStatus::Ok ? hull.ConstructHull() : status;
}

std::vector<int> VertexNumbers(const ConvexHull& hull) {
  std::vector<int> numbers;
  if (HullVertex* v = hull.Vertices()) {
    do {
      numbers.push_back(v->vnum);
      v = v->next;
    } while (v != hull.Vertices());
  }
  return numbers;
}

template <typename T>
int ListLength(T* head) {
  int n = 0;
  if (T* r = head) {
    do {
      ++n;
      r = r->next;
    } while (r != head);
  }
  return n;
}

bool RunsFromTo(const HullFace* f, const HullVertex* u, const HullVertex* v) {
  for (int i = 0; i < 3; ++i) {
    if (f->vert[i] == u && f->vert[(i + 1) % 3] == v) return true;
  }
  return false;
}

// Checks the invariants of a finished hull: a closed, consistently oriented triangulated
// surface with every face counter-clockwise seen from outside and no input point beyond it.
void ExpectValidHull(const ConvexHull& hull, const std::vector<Point>& inputs) {
  const int vertexCount = ListLength(hull.Vertices());
  const int edgeCount = ListLength(hull.Edges());
  const int faceCount = ListLength(hull.Faces());
  EXPECT_EQ(vertexCount - edgeCount + faceCount, 2);
  EXPECT_EQ(faceCount, 2 * vertexCount - 4);
  EXPECT_EQ(2 * edgeCount, 3 * faceCount);

  double cx = 0, cy = 0, cz = 0;
  HullVertex* v = hull.Vertices();
  do {
    EXPECT_EQ(v->dup, nullptr);
    EXPECT_GT(v->edgeCount, 0);
    cx += v->x;
    cy += v->y;
    cz += v->z;
    v = v->next;
  } while (v != hull.Vertices());
  cx /= vertexCount;
  cy /= vertexCount;
  cz /= vertexCount;

  HullEdge* e = hull.Edges();
  do {
    ASSERT_NE(e->adj[0], nullptr);
    ASSERT_NE(e->adj[1], nullptr);
    EXPECT_NE(e->adj[0], e->adj[1]);
    const HullVertex* a = e->endpts[0];
    const HullVertex* b = e->endpts[1];
    EXPECT_TRUE((RunsFromTo(e->adj[0], a, b) && RunsFromTo(e->adj[1], b, a)) ||
                (RunsFromTo(e->adj[0], b, a) && RunsFromTo(e->adj[1], a, b)));
    EXPECT_EQ(e->cone, nullptr);
    e = e->next;
  } while (e != hull.Edges());

  HullFace* f = hull.Faces();
  do {
    const HullVertex* a = f->vert[0];
    const HullVertex* b = f->vert[1];
    const HullVertex* c = f->vert[2];
    const double ux = b->x - a->x, uy = b->y - a->y, uz = b->z - a->z;
    const double wx = c->x - a->x, wy = c->y - a->y, wz = c->z - a->z;
    const double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
    EXPECT_GT(nx * (a->x - cx) + ny * (a->y - cy) + nz * (a->z - cz), 0.0);
    // No input point lies beyond the face, computed exactly in 128 bits (with a loose
    // margin: the check is about points far outside, not about the coplanar ones).
    using Wide = __int128;
    const Wide ex = Wide(b->x - a->x), ey = Wide(b->y - a->y), ez = Wide(b->z - a->z);
    const Wide gx = Wide(c->x - a->x), gy = Wide(c->y - a->y), gz = Wide(c->z - a->z);
    const Wide mx = ey * gz - ez * gy, my = ez * gx - ex * gz, mz = ex * gy - ey * gx;
    for (const Point& p : inputs) {
      const Wide px = std::int32_t(p.x * kHullScale) - a->x,
                 py = std::int32_t(p.y * kHullScale) - a->y,
                 pz = std::int32_t(p.z * kHullScale) - a->z;
      EXPECT_LE(double(mx * px + my * py + mz * pz), 1e6);
    }
    f = f->next;
  } while (f != hull.Faces());
}

std::vector<Point> RandomSpherePoints(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Point> points;
  while (int(points.size()) < count) {
    const double x = random() / 2147483648.0 - 1.0, y = random() / 2147483648.0 - 1.0,
                 z = random() / 2147483648.0 - 1.0;
    const double r = std::sqrt(x * x + y * y + z * z);
    if (r < 0.1 || r > 1.0) continue;
    points.push_back({x / r, y / r, z / r});
  }
  return points;
}

TEST(ConvexHullTest, ScalingTruncatesTowardZero) {
  ConvexHull hull;
  ASSERT_EQ(hull.AddPoint(7, 0.9999999, -0.9999999, 1.0), HullStatus::Ok);
  ASSERT_EQ(hull.AddPoint(8, -1.0, 0.0, 1e-7), HullStatus::Ok);
  ASSERT_NE(hull.Vertices(), nullptr);
  EXPECT_EQ(hull.Vertices()->vnum, 7);
  EXPECT_EQ(hull.Vertices()->x, 499999);
  EXPECT_EQ(hull.Vertices()->y, -499999);
  EXPECT_EQ(hull.Vertices()->z, 500000);
  EXPECT_EQ(hull.Vertices()->next->x, -500000);
  EXPECT_EQ(hull.Vertices()->next->z, 0);
  EXPECT_EQ(hull.Vertices()->next->next, hull.Vertices());
  EXPECT_EQ(hull.Vertices()->prev->vnum, 8);
}

TEST(ConvexHullTest, PointsThatCannotBeScaledAreRefused) {
  ConvexHull hull;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Point bad[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}, {5000.0, 0, 0}, {0, 0, -1e300}};
  for (const Point& p : bad) {
    SCOPED_TRACE(p.x + p.y + p.z);
    EXPECT_EQ(hull.AddPoint(1, p.x, p.y, p.z), HullStatus::BadPoint);
  }
  EXPECT_EQ(hull.Vertices(), nullptr);
}

struct StartCase {
  const char* name;
  std::vector<Point> points;
  HullStatus status;
  std::vector<int> marked;         // the starting triangle, after DoubleTriangle
  int head;                        // list head after DoubleTriangle
  std::vector<int> finalVertices;  // list order after ConstructHull
};

TEST(ConvexHullTest, StartingTriangle) {
  ConvexHull hull;
  const StartCase cases[] = {
      {"no points", {}, HullStatus::Collinear, {}, 0, {}},
      {"one point", {{0.1, 0.2, 0.3}}, HullStatus::Collinear, {}, 0, {}},
      {"two points", {{0, 0, 0}, {1, 0, 0}}, HullStatus::Collinear, {}, 0, {}},
      {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, HullStatus::Coplanar, {}, 0, {}},
      {"all on one line",
       {{0, 0, 0}, {0.1, 0.2, 0.3}, {0.2, 0.4, 0.6}, {-0.3, -0.6, -0.9}},
       HullStatus::Collinear,
       {},
       0,
       {}},
      {"all in one plane",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0.5, 0}, {-1, 0.3, 0}},
       HullStatus::Coplanar,
       {},
       0,
       {}},
      // P0 P1 P2 on a line: the triangle is P1 P2 P3, the head P4, and P0 is reached only
      // after the walk wraps round from the end of the list.
      {"collinear start wraps",
       {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
       HullStatus::Ok,
       {1, 2, 3},
       4,
       {4, 0, 1, 2, 3}},
      // The fourth point lies in the plane of the first three: the fifth becomes the head.
      {"coplanar fourth",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.2, 0.2, 1}},
       HullStatus::Ok,
       {0, 1, 2},
       4,
       {4, 0, 1, 2, 3}},
      // A repeat sees no face and is removed from the list.
      {"repeated point",
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, -1, -1}, {0, 1, 0}, {0.5, 0.5, 0.5}},
       HullStatus::Ok,
       {0, 1, 2},
       3,
       {3, 5, 0, 1, 2}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    hull.Clear();
    AddAll(hull, c.points);
    ASSERT_EQ(hull.DoubleTriangle(), c.status);
    if (c.status != HullStatus::Ok) {
      EXPECT_NE(HullStatusMessage(c.status), nullptr);
      continue;
    }
    std::vector<int> marked;
    HullVertex* v = hull.Vertices();
    do {
      if (v->mark) marked.push_back(v->vnum);
      v = v->next;
    } while (v != hull.Vertices());
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(hull.Vertices()->vnum, c.head);
    EXPECT_EQ(ListLength(hull.Faces()), 2);
    EXPECT_EQ(ListLength(hull.Edges()), 3);
    ASSERT_EQ(hull.ConstructHull(), HullStatus::Ok);
    EXPECT_EQ(VertexNumbers(hull), c.finalVertices);
    ExpectValidHull(hull, c.points);
  }
  EXPECT_STREQ(HullStatusMessage(HullStatus::Collinear),
               "DoubleTriangle:  All points are Collinear!\n");
  EXPECT_STREQ(HullStatusMessage(HullStatus::Coplanar),
               "DoubleTriangle:  All points are coplanar!\n");
  EXPECT_STREQ(HullStatusMessage(HullStatus::OutOfMemory), "Out of Memory!\n");
}

TEST(ConvexHullTest, RandomSpherePointsAreAllOnTheHull) {
  ConvexHull hull;
  for (int count : {4, 5, 12, 60, 301}) {
    SCOPED_TRACE(count);
    hull.Clear();
    const std::vector<Point> points = RandomSpherePoints(count, 1234u + count);
    ASSERT_EQ(Build(hull, points), HullStatus::Ok);
    EXPECT_EQ(ListLength(hull.Vertices()), count);
    ExpectValidHull(hull, points);
  }
}

// The last point makes the starting triangle interior, and the starting triangle follows it
// in the list: the construction must not step onto the freed records.
TEST(ConvexHullTest, VerticesSwallowedLaterAreRemoved) {
  ConvexHull hull;
  const std::vector<Point> points = {{0.1, 0, 0},        {0, 0.1, 0},      {0, 0, 0.1},
                                     {-0.1, -0.1, -0.1}, {0.9, 0.9, 0.9},  {0.9, -0.9, -0.9},
                                     {-0.9, 0.9, -0.9},  {-0.9, -0.9, 0.9}};
  ASSERT_EQ(Build(hull, points), HullStatus::Ok);
  EXPECT_EQ(VertexNumbers(hull), (std::vector<int>{4, 5, 6, 7}));
  ExpectValidHull(hull, points);
}

// A region walked out and back through mesh point A, with B and C in a plane with A and the
// centre (B + C is parallel to A on the integer grid). The starting triangle is B, A, C (A,
// B, A lie on one line) and the centre lies in its plane, which a volume computed in double
// missed: its rounding noise made the centre see both sides of the triangle, and the
// construction went on to delete every face and crash.
TEST(ConvexHullTest, CentreInThePlaneOfTheStartIsCoplanar) {
  ConvexHull hull;
  const Point a{0, 0.70710676908493042, -0.70710676908493042};
  const std::vector<Point> points = {
      a,
      {0.95293831825256348, -0.20968422293663025, 0.21895448863506317},
      a,
      {-0.95293831825256348, -0.21895448863506317, 0.20968422293663025},
      {0, 0, 0}};
  EXPECT_EQ(Build(hull, points), HullStatus::Coplanar);
}

// Whatever allocation fails, the construction reports it and the lists can still be freed.
TEST(ConvexHullTest, AllocationFailureIsReported) {
  ConvexHull hull;
  const std::vector<Point> points = RandomSpherePoints(20, 99u);
  int failures = 0;
  for (int limit = 0;; ++limit) {
    hull.Clear();
    hull.SetAllocationLimit(limit);
    HullStatus status = HullStatus::Ok;
    for (int i = 0; i < int(points.size()) && status == HullStatus::Ok; ++i) {
      status = hull.AddPoint(i, points[i].x, points[i].y, points[i].z);
    }
    if (status == HullStatus::Ok) status = hull.DoubleTriangle();
    if (status == HullStatus::Ok) status = hull.ConstructHull();
    hull.SetAllocationLimit(-1);
    if (status == HullStatus::Ok) {
      ExpectValidHull(hull, points);
      break;
    }
    ASSERT_EQ(status, HullStatus::OutOfMemory) << "limit " << limit;
    ++failures;
  }
  EXPECT_GT(failures, 60);
  hull.Clear();
  EXPECT_EQ(hull.Vertices(), nullptr);
  EXPECT_EQ(hull.Edges(), nullptr);
  EXPECT_EQ(hull.Faces(), nullptr);
}

TEST(ConvexHullTest, ClearHullAllowsANewConstruction) {
  ConvexHull hull;
  ASSERT_EQ(Build(hull, RandomSpherePoints(10, 5u)), HullStatus::Ok);
  hull.Clear();
  EXPECT_EQ(hull.Vertices(), nullptr);
  EXPECT_EQ(hull.Edges(), nullptr);
  EXPECT_EQ(hull.Faces(), nullptr);
  EXPECT_EQ(hull.ConstructHull(), HullStatus::NotStarted);
  const std::vector<Point> points = RandomSpherePoints(8, 6u);
  ASSERT_EQ(Build(hull, points), HullStatus::Ok);
  ExpectValidHull(hull, points);
}

}  // namespace
}  // namespace orvalis

// Picking: mouse rays, ray/sphere and ray/triangle tests, point, line and triangle picks.
#include "model/picking.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/arc.h"
#include "geometry/rounding.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::DocumentTables;
using testing::EditTables;
using testing::LeaveBeyondTheCount;
using testing::MakeDocument;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kWidth = 600;
constexpr int kHeight = 400;

// The projection of the editor's camera for a kWidth × kHeight window, in the float steps
// in which the GL builds glFrustum: 22.5° horizontal field of view, near 0.1, far 20.
std::array<float, 16> Projection() {
  const float w = float(0.01989123784005642);
  const float h = float(0.01989123784005642 / (double(kWidth) / double(kHeight)));
  const float nearPlane = 0.1f, farPlane = 20.0f;
  std::array<float, 16> m{};
  m[0] = (2.0f * nearPlane) / (w - -w);
  m[5] = (2.0f * nearPlane) / (h - -h);
  m[8] = (w + -w) / (w - -w);
  m[9] = (h + -h) / (h - -h);
  m[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
  m[11] = -1.0f;
  m[14] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
  return m;
}

// The editor's view at distance 10: translate(0, 0, −10), seen from +z, or from −z after a
// half-turn of the view about y.
PickView CameraView(bool fromBehind = false) {
  std::array<float, 16> modelView{};
  const float s = fromBehind ? -1.0f : 1.0f;
  modelView[0] = s;
  modelView[5] = 1.0f;
  modelView[10] = s;
  modelView[14] = -10.0f;
  modelView[15] = 1.0f;
  return MakePickView(modelView, Projection(), kWidth, kHeight);
}

// The pixel whose ray runs along the viewing axis: window (300, 200), client row 199.
constexpr std::int32_t kCentreX = kWidth / 2;
constexpr std::int32_t kCentreY = kHeight / 2 - 1;

// A parallel view of a 512 × 512 window in which every value is exact in binary: object
// (X, Y, Z) lands on window (X, Y) at depth 0.5 − Z / 32, so the sphere centre has depth
// 0.5 and points with Z > 0 lie in front of it. Object (X, Y) is client pixel (X, 511 − Y).
PickView ParallelView() {
  std::array<float, 16> identity{};
  identity[0] = identity[5] = identity[10] = identity[15] = 1.0f;
  std::array<float, 16> projection{};
  projection[0] = 1.0f / 256.0f;
  projection[5] = 1.0f / 256.0f;
  projection[10] = -1.0f / 16.0f;
  projection[12] = -1.0f;
  projection[13] = -1.0f;
  projection[15] = 1.0f;
  return MakePickView(identity, projection, 512, 512);
}

void ExpectNear(const Vector3& actual, const Vector3& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Index of the reserved mesh point with exactly this base.
std::int32_t MeshPointAt(const TilingDocument& d, Vector3 base) {
  for (std::int32_t j = -d.meshPointCount(); j < 0; ++j) {
    if (d.Point(j).base == base) return j;
  }
  return NoIndex;
}

TEST(MouseRayTest, RayUnderAPixel) {
  struct Case {
    const char* name;
    bool fromBehind;
    std::int32_t x, y;
    bool hitsSphere;
  };
  const Case cases[] = {
      {"centre", false, kCentreX, kCentreY, true},
      {"above the centre", false, kCentreX, 140, true},
      {"below and left of the centre", false, 230, 260, true},
      {"centre, seen from -z", true, kCentreX, kCentreY, true},
      {"upper left corner", false, 0, 0, false},
      {"beside the silhouette", false, 460, kCentreY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PickView view = CameraView(c.fromBehind);
    Vector3 origin, direction;
    ASSERT_TRUE(MouseRay(view, c.x, c.y, origin, direction));
    EXPECT_NEAR(direction.Dot(direction), 1.0, 1e-6);
    // The origin lies on the near plane, 0.1 from the eye.
    EXPECT_NEAR(c.fromBehind ? -origin.z : origin.z, 9.9, 1e-5);
    Vector3 hit, reflected;
    ASSERT_EQ(IntersectRaySphere(origin, direction, {0, 0, 0}, 1.0f, hit, reflected), c.hitsSphere);
    if (!c.hitsSphere) continue;
    // The hit lies on the front of the sphere and projects back onto the pixel, window y
    // counted upwards. The sphere test works in float from an origin 10 away, so the hit
    // is on the sphere only to a few units in the fifth decimal.
    EXPECT_NEAR(hit.Dot(hit), 1.0, 1e-4);
    EXPECT_GT(c.fromBehind ? -hit.z : hit.z, 0.0f);
    double wx, wy, wz;
    ASSERT_EQ(gluProject(hit.x, hit.y, hit.z, view.modelView, view.projection, view.viewport, &wx,
                         &wy, &wz),
              GL_TRUE);
    EXPECT_NEAR(wx, c.x, 1e-3);
    EXPECT_NEAR(wy, kHeight - 1 - c.y, 1e-3);
    if (c.x == kCentreX && c.y == kCentreY) {
      ExpectNear(hit, {0, 0, c.fromBehind ? -1.0f : 1.0f}, 1e-6);
    }
  }
}

TEST(MouseRayTest, SingularViewGivesNoRay) {
  PickView view = CameraView();
  for (double& e : view.projection)
    e = 0.0;
  Vector3 origin{7, 7, 7}, direction{7, 7, 7};
  EXPECT_FALSE(MouseRay(view, kCentreX, kCentreY, origin, direction));
  EXPECT_EQ(origin, (Vector3{7, 7, 7}));
  EXPECT_EQ(direction, (Vector3{7, 7, 7}));
  const auto d = MakeDocument();
  EXPECT_EQ(PickTriangle(*d, view, kCentreX, kCentreY), NoIndex);
  EXPECT_EQ(PickPoint(*d, view, kCentreX, kCentreY), NoIndex);
}

TEST(IntersectRaySphereTest, HitsReflectionsAndMisses) {
  struct Case {
    const char* name;
    Vector3 origin, direction, centre;
    float radius;
    bool hits;
    Vector3 hit, reflected;
  };
  const Case cases[] = {
      {"head on", {0, 0, 5}, {0, 0, -1}, {0, 0, 0}, 1.0f, true, {0, 0, 1}, {0, 0, 1}},
      {"off the axis",
       {0.6f, 0, 5},
       {0, 0, -1},
       {0, 0, 0},
       1.0f,
       true,
       {0.6f, 0, 0.8f},
       {0.96f, 0, 0.28f}},
      {"grazing", {1, 0, 5}, {0, 0, -1}, {0, 0, 0}, 1.0f, true, {1, 0, 0}, {0, 0, -1}},
      {"from inside, the far wall",
       {0, 0, 0},
       {1, 0, 0},
       {0, 0, 0},
       1.0f,
       true,
       {1, 0, 0},
       {-1, 0, 0}},
      {"moved and larger sphere",
       {1, 1, 9},
       {0, 0, -1},
       {1, 1, 1},
       2.0f,
       true,
       {1, 1, 3},
       {0, 0, 1}},
      {"beside the sphere", {1.5f, 0, 5}, {0, 0, -1}, {0, 0, 0}, 1.0f, false, {}, {}},
      {"sphere behind the origin", {0, 0, 5}, {0, 0, 1}, {0, 0, 0}, 1.0f, false, {}, {}},
      {"origin not a number", {kNaN, 0, 5}, {0, 0, -1}, {0, 0, 0}, 1.0f, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector3 untouched{7, 7, 7};
    Vector3 hit = untouched, reflected = untouched;
    ASSERT_EQ(IntersectRaySphere(c.origin, c.direction, c.centre, c.radius, hit, reflected),
              c.hits);
    if (c.hits) {
      ExpectNear(hit, c.hit, 1e-6);
      ExpectNear(reflected, c.reflected, 1e-6);
    } else {
      EXPECT_EQ(hit, untouched);
      EXPECT_EQ(reflected, untouched);
    }
  }
}

TEST(IntersectRayTriangleTest, FrontFacesOnly) {
  // Counter-clockwise seen from +z, that is along a ray travelling towards −z.
  const Vector3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  const Vector3 down{0, 0, -1};
  struct Case {
    const char* name;
    Vector3 origin, direction, c0, c1, c2;
    bool hits;
    double t, u, v;
  };
  const Case cases[] = {
      {"inside", {0.25f, 0.25f, 5}, down, a, b, c, true, 5, 0.25, 0.25},
      {"inside, larger triangle",
       {0.25f, 0.5f, 2},
       down,
       a,
       {2, 0, 0},
       {0, 2, 0},
       true,
       2,
       0.125,
       0.25},
      {"on the edge c0-c1", {0.5f, 0, 5}, down, a, b, c, true, 5, 0.5, 0},
      {"origin behind the triangle: t is negative",
       {0.25f, 0.25f, -3},
       down,
       a,
       b,
       c,
       true,
       -3,
       0.25,
       0.25},
      {"seen from behind", {0.25f, 0.25f, 5}, down, a, c, b, false, 0, 0, 0},
      {"ray from below, seen from behind", {0.25f, 0.25f, -5}, {0, 0, 1}, a, b, c, false, 0, 0, 0},
      {"edge-on", {-1, 0.25f, 0}, {1, 0, 0}, a, b, c, false, 0, 0, 0},
      {"determinant below 1e-6",
       {1e-4f, 1e-4f, 5},
       down,
       a,
       {5e-4f, 0, 0},
       {0, 5e-4f, 0},
       false,
       0,
       0,
       0},
      {"u below 0", {-0.1f, 0.5f, 5}, down, a, b, c, false, 0, 0, 0},
      {"v below 0", {0.5f, -0.1f, 5}, down, a, b, c, false, 0, 0, 0},
      {"u + v above 1", {0.6f, 0.6f, 5}, down, a, b, c, false, 0, 0, 0},
      {"corner not a number", {0.25f, 0.25f, 5}, down, a, {kNaN, 0, 0}, c, false, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    double t = 7, u = 7, v = 7;
    ASSERT_EQ(IntersectRayTriangle(k.origin, k.direction, k.c0, k.c1, k.c2, t, u, v), k.hits);
    if (k.hits) {
      EXPECT_NEAR(t, k.t, 1e-6);
      EXPECT_NEAR(u, k.u, 1e-6);
      EXPECT_NEAR(v, k.v, 1e-6);
    } else {
      EXPECT_EQ(t, 7);
      EXPECT_EQ(u, 7);
      EXPECT_EQ(v, 7);
    }
  }
}

// Under the parallel view, user point 0 at window (300, 300) in front of the centre; the
// click moves by (dx, dy) pixels, dy upwards on the window.
TEST(PickPointTest, ManhattanDistanceBelowTwentyPixels) {
  struct Case {
    int dx, dy;
    bool picked;
  };
  const Case cases[] = {{0, 0, true},    {19, 0, true},   {20, 0, false},   {-19, 0, true},
                        {-20, 0, false}, {0, 19, true},   {0, -20, false},  {10, 9, true},
                        {10, 10, false}, {-9, -10, true}, {-10, -10, false}};
  auto d = MakeDocument();
  ASSERT_EQ(d->AppendPoint({300, 300, 1}, 1.0f), 0);
  const PickView view = ParallelView();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dx " << c.dx << ", dy " << c.dy);
    EXPECT_EQ(PickPoint(*d, view, 300 + c.dx, 511 - (300 + c.dy)), c.picked ? 0 : NoIndex);
  }
}

TEST(PickPointTest, FrontHalfAndLowestIndex) {
  struct Case {
    const char* name;
    std::vector<Vector3> points;  // user points 0, 1, … (object = window coordinates)
    std::int32_t expected;
  };
  const Case cases[] = {
      {"in front", {{300, 300, 1}}, 0},
      {"at the centre's depth", {{300, 300, 0}}, NoIndex},
      {"behind the centre", {{300, 300, -1}}, NoIndex},
      {"behind on the spot, in front a little off", {{300, 300, -1}, {305, 300, 1}}, 1},
      {"same spot: lowest index, whatever the depth", {{300, 300, 0.5f}, {300, 300, 8}}, 0},
      {"same distance on other sides: lowest index", {{305, 300, 1}, {300, 295, 1}}, 0},
      {"nearer on the screen wins over a lower index", {{306, 300, 1}, {300, 295, 1}}, 1},
      {"position not a number is passed over", {{kNaN, 300, 1}, {310, 300, 1}}, 1},
  };
  const PickView view = ParallelView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDocument();
    for (const Vector3& p : c.points) {
      const std::int32_t i = d->AppendPoint({0, 0, 1}, 1.0f);
      ASSERT_NE(i, NoIndex);
      // Not base × weight: the pick projects positions.
      EditTables(*d, [&](DocumentTables& t) { t.points[std::size_t(i)].position = p; });
    }
    EXPECT_EQ(PickPoint(*d, view, 300, 211), c.expected);
  }
}

// The editor's camera on the octahedral mesh, whose points include (0, 0, ±1): a user point
// on a mesh point loses the tie to it, and from either side only the front pole is picked.
TEST(PickPointTest, EditorCameraOnTheMesh) {
  auto d = MakeDocument(kOctahedral);
  const std::int32_t front = MeshPointAt(*d, {0, 0, 1});
  const std::int32_t back = MeshPointAt(*d, {0, 0, -1});
  ASSERT_NE(front, NoIndex);
  ASSERT_NE(back, NoIndex);
  ASSERT_EQ(d->AppendPoint({0, 0, 1}, 1.0f), 0);
  ASSERT_EQ(d->AppendPoint({0, 0, -1}, 1.0f), 1);
  EXPECT_EQ(PickPoint(*d, CameraView(), kCentreX, kCentreY), front);
  EXPECT_EQ(PickPoint(*d, CameraView(true), kCentreX, kCentreY), back);
  // A user point nearer on the screen than any mesh point is picked.
  ASSERT_EQ(d->AppendPoint({0.05f, 0, 0.99875f}, 1.0f), 2);
  double wx, wy, wz;
  const PickView view = CameraView();
  ASSERT_EQ(
      gluProject(0.05, 0, 0.99875, view.modelView, view.projection, view.viewport, &wx, &wy, &wz),
      GL_TRUE);
  EXPECT_EQ(PickPoint(*d, view, std::int32_t(std::lround(wx)),
                      kHeight - 1 - std::int32_t(std::lround(wy))),
            2);
}

// An offset (0, b, c) from a chord along x whose squared length, as the pick rounds it, is
// exactly the threshold; c has few bits so that 1 + c is exact.
Vector3 OffsetAtThreshold() {
  for (int k = 1; k < 40; ++k) {
    const float c = float(k) / 1024.0f;
    float b = float(std::sqrt(double(kPickLineDistanceSquared) - double(c) * c));
    for (int step = 0; step < 8; ++step) {
      const Vector3 offset{0, b, c};
      if (float(offset.Dot(offset)) == kPickLineDistanceSquared) return offset;
      b = std::nextafter(b, step % 2 == 0 ? 1.0f : 0.0f);
    }
  }
  return {};
}

TEST(PickLineTest, DistanceToTheChord) {
  // User points: 0 = A, 1 = B, 2 = another point on A, 3 just above B.
  const Vector3 a{0, 0, 1}, b{0.5f, 0, 1}, above{0.5f, 0.02f, 1};
  const Vector3 edge = OffsetAtThreshold();
  ASSERT_NE(edge.y, 0.0f);
  const Vector3 onEdge{0.25f, edge.y, 1 + edge.z};
  const Vector3 inside{0.25f, std::nextafter(edge.y, 0.0f), 1 + edge.z};
  struct Case {
    const char* name;
    std::vector<TileLine> lines;
    Vector3 p;
    std::int32_t line, end;
  };
  const Case cases[] = {
      {"middle: equally far from both ends gives end1", {{0, 1}}, {0.25f, 0, 1}, 0, 1},
      {"near end0", {{0, 1}}, {0.1f, 0.01f, 1}, 0, 0},
      {"near end1", {{0, 1}}, {0.4f, 0.01f, 1}, 0, 1},
      {"reversed line: the nearer end is its end1", {{1, 0}}, {0.1f, 0.01f, 1}, 0, 0},
      {"beyond end1, measured to end1", {{0, 1}}, {0.52f, 0.01f, 1}, 0, 1},
      {"beyond end1, too far from it", {{0, 1}}, {0.56f, 0.01f, 1}, NoIndex, NoIndex},
      {"before end0, measured to end0", {{0, 1}}, {-0.02f, 0.01f, 1}, 0, 0},
      {"before end0, too far from it", {{0, 1}}, {-0.06f, 0.01f, 1}, NoIndex, NoIndex},
      {"too far from the chord", {{0, 1}}, {0.25f, 0.06f, 1}, NoIndex, NoIndex},
      {"exactly at the threshold", {{0, 1}}, onEdge, NoIndex, NoIndex},
      {"just inside the threshold", {{0, 1}}, inside, 0, 1},
      {"ends at one base: measured to that point", {{0, 2}}, {0.03f, 0, 1}, 0, 2},
      {"ends at one base, too far", {{0, 2}}, {0.06f, 0, 1}, NoIndex, NoIndex},
      {"two equal lines: the lower index", {{0, 1}, {0, 1}}, {0.25f, 0.01f, 1}, 0, 1},
      {"the nearer line beats a lower index", {{0, 1}, {0, 3}}, {0.25f, 0.02f, 1}, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDocument();
    for (const Vector3& p : {a, b, a, above})
      ASSERT_NE(d->AppendPoint(p, 1.0f), NoIndex);
    for (const TileLine& line : c.lines)
      ASSERT_NE(d->AppendLine(line.end0, line.end1), NoIndex);
    std::int32_t end = 7;
    EXPECT_EQ(PickLine(*d, c.p, &end), c.line);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(PickLine(*d, c.p), c.line);  // without asking for the end
  }
}

TEST(PickLineTest, MeshPointEndsAndUnusableLines) {
  auto d = MakeDocument();
  const Vector3 a{0, 0, 1};
  ASSERT_EQ(d->AppendPoint(a, 1.0f), 0);
  ASSERT_EQ(d->AppendPoint({0.2f, 0, 1}, 1.0f), 1);
  ASSERT_EQ(d->AppendPoint({0.2f, 0, 1}, 1.0f), 2);
  // Line 0 names a slot beyond the count that still holds an old point, line 1 ends at a
  // base that is not a number; both would lie on the probe and are passed over.
  LeaveBeyondTheCount(*d, 5000, {{0.2f, 0, 1}, 1.0f, {}});
  EditTables(*d, [&](DocumentTables& t) {
    t.points[2].base.y = kNaN;
    t.lines = {{0, 5000}, {0, 2}};
  });
  ASSERT_EQ(d->AppendLine(0, 1), 2);
  std::int32_t end = 7;
  EXPECT_EQ(PickLine(*d, {0.15f, 0, 1}, &end), 2);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(PickLine(*d, {kNaN, 0, 1}, &end), NoIndex);
  EXPECT_EQ(end, NoIndex);

  // A line from a mesh point to user point 0, probed nearer its mesh end.
  const std::int32_t m = -1;
  const Vector3 mesh = d->Point(m).base;
  ASSERT_EQ(d->AppendLine(m, 0), 3);
  const Vector3 p{0.9f * mesh.x + 0.1f * a.x, 0.9f * mesh.y + 0.1f * a.y,
                  0.9f * mesh.z + 0.1f * a.z};
  EXPECT_EQ(PickLine(*d, p, &end), 3);
  EXPECT_EQ(end, m);
}

// Triangles across the ray from the origin down the −z axis at depth z; a front-facing one
// runs counter-clockwise seen from +z. Each has its own three corners; the hit is at
// t = −z.
struct DepthTriangle {
  float z;
  bool front;
};

void AddDepthTriangle(TilingDocument& d, DepthTriangle t) {
  const std::int32_t p = d.AppendPoint({-1, -1, t.z}, 1.0f);
  ASSERT_NE(d.AppendPoint({1, -1, t.z}, 1.0f), NoIndex);
  ASSERT_NE(d.AppendPoint({0, 1, t.z}, 1.0f), NoIndex);
  ASSERT_NE(t.front ? d.AppendTriangle(p, p + 1, p + 2, 0) : d.AppendTriangle(p, p + 2, p + 1, 0),
            NoIndex);
}

TEST(PickTriangleTest, NearestFrontFacingAlongTheRay) {
  struct Case {
    const char* name;
    std::vector<DepthTriangle> triangles;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"one", {{-4, true}}, 0},
      {"the nearer of two", {{-5, true}, {-2, true}}, 1},
      {"a nearer back face is passed over", {{-2, false}, {-5, true}}, 1},
      {"back faces only", {{-2, false}, {-3, false}}, NoIndex},
      {"equal depth: the lower index", {{-3, true}, {-3, true}}, 0},
      {"just before 200", {{-199.99f, true}}, 0},
      {"at 200", {{-200, true}}, NoIndex},
      {"beyond 200, behind one before it", {{-250, true}, {-100, true}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDocument();
    for (const DepthTriangle& t : c.triangles)
      AddDepthTriangle(*d, t);
    EXPECT_EQ(PickTriangleOnRay(*d, {0, 0, 0}, {0, 0, -1}), c.expected);
  }
}

TEST(PickTriangleTest, UnusableTrianglesArePassedOver) {
  auto d = MakeDocument();
  AddDepthTriangle(*d, {-2, true});
  AddDepthTriangle(*d, {-3, true});
  AddDepthTriangle(*d, {-4, true});
  LeaveBeyondTheCount(*d, 9999, {{}, 0.0f, {0, 1, -2}});
  EditTables(*d, [&](DocumentTables& t) {
    t.triangles[0].corner2 = 9999;
    t.points[4].position.x = kNaN;  // a corner of triangle 1
  });
  EXPECT_EQ(PickTriangleOnRay(*d, {0, 0, 0}, {0, 0, -1}), 2);
  EXPECT_EQ(PickTriangleOnRay(*d, {0, 0, 0}, {kNaN, 0, -1}), NoIndex);
}

// Octahedral mesh triangles under the editor's camera, clicked right of and above the
// centre: the near face x, y, z > 0 and, behind it, the face x, y > 0, z < 0.
TEST(PickTriangleTest, EditorCameraOnMeshTriangles) {
  auto d = MakeDocument(kOctahedral);
  const std::int32_t px = MeshPointAt(*d, {1, 0, 0}), py = MeshPointAt(*d, {0, 1, 0});
  const std::int32_t pz = MeshPointAt(*d, {0, 0, 1}), nz = MeshPointAt(*d, {0, 0, -1});
  for (std::int32_t i : {px, py, pz, nz})
    ASSERT_NE(i, NoIndex);
  const TileTriangle nearFace{px, py, pz, 0};   // counter-clockwise from outside
  const TileTriangle farFace{py, px, nz, 0};    // counter-clockwise from outside
  const TileTriangle farTurned{px, py, nz, 0};  // facing the inside, so the eye
  struct Case {
    const char* name;
    std::vector<TileTriangle> triangles;
    std::int32_t x, y;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"near face", {nearFace}, 310, 189, 0},
      {"far face, seen from behind", {farFace}, 310, 189, NoIndex},
      {"far face first, near face picked", {farFace, nearFace}, 310, 189, 1},
      {"far face turned towards the eye", {farTurned}, 310, 189, 0},
      {"near face before the turned far face", {farTurned, nearFace}, 310, 189, 1},
      {"beside the sphere", {nearFace}, 590, 10, NoIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->TruncateTriangles(0);
    for (const TileTriangle& t : c.triangles) {
      ASSERT_NE(d->AppendTriangle(t.corner0, t.corner1, t.corner2, t.face), NoIndex);
    }
    EXPECT_EQ(PickTriangle(*d, CameraView(), c.x, c.y), c.expected);
  }
}

// Client pixel (x right, y down, unrounded) of an object point in a view.
void ClientPixel(const PickView& view, const Vector3& p, double& x, double& y) {
  double wx, wy, wz;
  ASSERT_EQ(
      gluProject(p.x, p.y, p.z, view.modelView, view.projection, view.viewport, &wx, &wy, &wz),
      GL_TRUE);
  x = wx;
  y = view.viewport[3] - 1 - wy;
}

// The front pole of the octahedral mesh lies on the centre pixel: a click within a few pixels
// of it (straight-line) snaps to it, from behind the back pole does, and the other mesh
// points are far away on the screen.
TEST(PickMeshPointTest, WithinAFewPixelsOfTheFrontDot) {
  auto d = MakeDocument(kOctahedral);
  const std::int32_t front = MeshPointAt(*d, {0, 0, 1});
  const std::int32_t back = MeshPointAt(*d, {0, 0, -1});
  // A user point on the dot changes nothing: only mesh points snap.
  ASSERT_EQ(d->AppendPoint({0, 0, 1}, 1.0f), 0);
  struct Case {
    int dx, dy;
    bool snaps;
  };
  const Case cases[] = {{0, 0, true},  {3, 0, true},  {0, -5, true},  {4, 4, true},
                        {6, 0, false}, {5, 4, false}, {-4, -5, false}};
  for (bool fromBehind : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "dx " << c.dx << ", dy " << c.dy << ", from behind " << fromBehind);
      EXPECT_EQ(PickMeshPoint(*d, CameraView(fromBehind), kCentreX + c.dx, kCentreY + c.dy),
                c.snaps ? (fromBehind ? back : front) : NoIndex);
    }
  }
  PickView singular = CameraView();
  for (double& e : singular.projection)
    e = 0.0;
  EXPECT_EQ(PickMeshPoint(*d, singular, kCentreX, kCentreY), NoIndex);
}

TEST(AxisFoldTest, EveryMeshPointIsAnAxisOfItsFold) {
  struct Case {
    int kind;
    std::vector<int> folds;  // how many mesh points have fold 2, 3, 4, 5
  };
  // With mirrors the axes are the rotations' own: reflections fix whole circles.
  const Case cases[] = {{kIcosahedral, {30, 20, 0, 12}},
                        {kOctahedral, {12, 8, 6, 0}},
                        {kFullIcosahedral, {30, 20, 0, 12}},
                        {kFullOctahedral, {12, 8, 6, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto d = MakeDocument(c.kind);
    std::vector<int> folds(4, 0);
    for (std::int32_t j = -d->meshPointCount(); j < 0; ++j) {
      const int fold = AxisFold(*d, j);
      ASSERT_GE(fold, 2);
      ASSERT_LE(fold, 5);
      ++folds[std::size_t(fold - 2)];
    }
    EXPECT_EQ(folds, c.folds);
    EXPECT_EQ(AxisFold(*d, 0), 0);
    EXPECT_EQ(AxisFold(*d, -d->meshPointCount() - 1), 0);
  }
}

// A 55° line across the front of the sphere, through the view axis: its middle lies 0.11
// from its chord, so the sphere rule cannot pick it there, but it is drawn there.
TEST(PickLineOnScreenTest, TheMiddleOfALongLine) {
  auto d = MakeDocument();
  const double half = 27.5 * kPi / 180.0;
  ASSERT_EQ(d->AppendPoint({float(-std::sin(half)), 0, float(std::cos(half))}, 1.0f), 0);
  ASSERT_EQ(d->AppendPoint({float(std::sin(half)), 0, float(std::cos(half))}, 1.0f), 1);
  ASSERT_EQ(d->AppendLine(0, 1), 0);
  EXPECT_EQ(PickLine(*d, {0, 0, 1}), NoIndex);
  struct Case {
    int dx, dy;
    std::int32_t line, end;
  };
  const Case cases[] = {{-10, 0, 0, 0},
                        {10, 0, 0, 1},
                        {-60, 4, 0, 0},
                        {60, -4, 0, 1},
                        {-10, 6, NoIndex, NoIndex},
                        {0, -7, NoIndex, NoIndex}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dx " << c.dx << ", dy " << c.dy);
    std::int32_t end = 7;
    EXPECT_EQ(PickLineOnScreen(*d, CameraView(), kCentreX + c.dx, kCentreY + c.dy, &end), c.line);
    EXPECT_EQ(end, c.end);
    end = 7;
    EXPECT_EQ(PickLineUnder(*d, CameraView(), kCentreX + c.dx, kCentreY + c.dy, &end), c.line);
    EXPECT_EQ(end, c.end);
  }
  // From behind the line runs over the far side, hidden: nothing is picked.
  EXPECT_EQ(PickLineOnScreen(*d, CameraView(true), kCentreX - 10, kCentreY), NoIndex);
  // A line along the rim, clicked just outside the silhouette.
  double x = 0.0, y = 0.0;
  ASSERT_EQ(d->AppendPoint({0.99f, 0.0f, 0.141f}, 1.0f), 2);
  ASSERT_EQ(d->AppendPoint({0.99f, 0.141f, 0.0f}, 1.0f), 3);
  ASSERT_EQ(d->AppendLine(2, 3), 1);
  ClientPixel(CameraView(), ArcPoint(d->Point(2).position, d->Point(3).position, 0.1), x, y);
  std::int32_t end = 7;
  EXPECT_EQ(PickLineUnder(*d, CameraView(), std::int32_t(std::lround(x)) + 2,
                          std::int32_t(std::lround(y)), &end),
            1);
  EXPECT_EQ(end, 2);
}

// Wherever the sphere rule picks a line, PickLineUnder gives the same line and end; and it
// picks lines in more places than that rule.
TEST(PickLineOnScreenTest, TheSphereRuleDecidesWhereItPicks) {
  auto d = MakeDocument();
  const std::int32_t a = d->InsertPointOrbit({0.3f, 0.5f, 0.81f}, 1.0f);
  const std::int32_t b = d->InsertPointOrbit({0.62f, 0.1f, 0.78f}, 1.0f);
  const std::int32_t c = d->InsertPointOrbit({0.05f, 0.05f, 0.997f}, 1.0f);
  ASSERT_NE(d->AddLineOrbit(a, b), NoIndex);
  ASSERT_NE(d->AddLineOrbit(b, c), NoIndex);
  ASSERT_NE(d->AddLineOrbit(c, a), NoIndex);
  const PickView view = CameraView();
  int decided = 0, added = 0;
  for (std::int32_t y = 40; y < kHeight - 40; y += 4) {
    for (std::int32_t x = 140; x < kWidth - 140; x += 4) {
      std::int32_t end = 7;
      const std::int32_t under = PickLineUnder(*d, view, x, y, &end);
      Vector3 origin, direction, hit, reflected;
      std::int32_t sphereEnd = 7, sphereLine = NoIndex;
      if (MouseRay(view, x, y, origin, direction) &&
          IntersectRaySphere(origin, direction, {0, 0, 0}, 1.0f, hit, reflected)) {
        sphereLine = PickLine(*d, hit, &sphereEnd);
      }
      if (sphereLine != NoIndex) {
        ++decided;
        ASSERT_EQ(under, sphereLine) << x << ", " << y;
        ASSERT_EQ(end, sphereEnd) << x << ", " << y;
      } else if (under != NoIndex) {
        ++added;
      }
    }
  }
  EXPECT_GT(decided, 100);
  EXPECT_GT(added, 100);
}

}  // namespace
}  // namespace orvalis

// Raising a face: rim duplicates, walls, neighbours handed over, lifted weights, refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "edit/history.h"
#include "edit_support.h"
#include "file_fixtures.h"
#include "geometry/rounding.h"
#include "io/tiling_file.h"
#include "support/test_support.h"
#include "surface/raise_face.h"
#include "surface/solid_check.h"

namespace orvalis {
namespace {

using testing::DocumentTables;
using testing::EditTables;
using testing::Fingerprint;
using testing::IsSound;
using testing::MakeDocument;
using testing::Unit;

enum : std::int32_t { A, B, C, D, E, F };

// Triangle ABC (face 1) with a neighbour (face 0) beyond each side, the three sides drawn
// as lines (BC, CA, AB in table order) and two lines that are no side of the face.
std::unique_ptr<TilingDocument> SingleTriangle() {
  auto d = MakeDocument(kOctahedral);
  d->AppendFaceColor(200, 100, 50, 255);
  d->AppendPoint(Unit(-0.1, 1, -0.1), 1.0f);
  d->AppendPoint(Unit(0.1, 1, -0.1), 1.5f);
  d->AppendPoint(Unit(0, 1, 0.1), 1.0f);
  d->AppendPoint(Unit(0, 1, -0.3), 1.0f);
  d->AppendPoint(Unit(0.2, 1, 0.1), 1.0f);
  d->AppendPoint(Unit(-0.2, 1, 0.1), 1.0f);
  d->AppendTriangle(A, B, C, 1);
  d->AppendTriangle(B, A, D, 0);
  d->AppendTriangle(C, B, E, 0);
  d->AppendTriangle(A, C, F, 0);
  for (auto [a, b] : {std::pair{B, C}, {C, A}, {A, B}, {A, D}, {B, D}})
    d->AppendLine(a, b);
  return d;
}

float Lifted(float weight) {
  return float(double(weight) * (double(0.1f) + 1.0));
}

void ExpectTriangle(const TileTriangle& t, std::int32_t a, std::int32_t b, std::int32_t c,
                    std::int32_t face) {
  EXPECT_EQ(t.corner0, a);
  EXPECT_EQ(t.corner1, b);
  EXPECT_EQ(t.corner2, c);
  EXPECT_EQ(t.face, face);
}

TEST(RaiseFaceTest, SingleTriangle) {
  auto d = SingleTriangle();
  std::vector<TilePoint> before(d->UserPoints(), d->UserPoints() + 6);
  ASSERT_EQ(RaiseCurrentFace(*d, 1), 2);
  EXPECT_EQ(d->faceCount(), 3);
  EXPECT_EQ(d->faceColors()[2], (FaceColor{0, 0, 128, 255}));

  // Duplicates in rim-line order, each line's end0 before its end1: B, C, then A.
  ASSERT_EQ(d->pointCount(), 9);
  const std::int32_t b2 = 6, c2 = 7, a2 = 8;
  for (auto [copy, original] : {std::pair{b2, B}, {c2, C}, {a2, A}}) {
    SCOPED_TRACE(original);
    EXPECT_EQ(d->UserPoints()[copy].base, before[original].base);
    EXPECT_EQ(d->UserPoints()[copy].weight, before[original].weight);
    const TilePoint& p = d->UserPoints()[copy];
    EXPECT_EQ(p.position, (Vector3{p.base.x * p.weight, p.base.y * p.weight, p.base.z * p.weight}));
  }
  // The face's points are lifted by 1.1 (from their own weights); the rest stay.
  for (std::int32_t p : {A, B, C, D, E, F}) {
    SCOPED_TRACE(p);
    const TilePoint& q = d->UserPoints()[p];
    const float expected = p <= C ? Lifted(before[p].weight) : before[p].weight;
    EXPECT_EQ(q.weight, expected);
    EXPECT_EQ(q.position, (Vector3{q.base.x * expected, q.base.y * expected, q.base.z * expected}));
  }

  ASSERT_EQ(d->triangleCount(), 10);
  ExpectTriangle(d->triangles()[0], A, B, C, 1);
  ExpectTriangle(d->triangles()[1], b2, a2, D, 0);  // neighbours handed over
  ExpectTriangle(d->triangles()[2], c2, b2, E, 0);
  ExpectTriangle(d->triangles()[3], a2, c2, F, 0);
  // Two walls per rim line, against the sense of ABC on that side.
  ExpectTriangle(d->triangles()[4], C, B, c2, 2);
  ExpectTriangle(d->triangles()[5], c2, B, b2, 2);
  ExpectTriangle(d->triangles()[6], A, C, a2, 2);
  ExpectTriangle(d->triangles()[7], a2, C, c2, 2);
  ExpectTriangle(d->triangles()[8], B, A, b2, 2);
  ExpectTriangle(d->triangles()[9], b2, A, a2, 2);
  EXPECT_EQ(d->lineCount(), 5);  // lines are not touched
  EXPECT_EQ(d->lines()[0].end0, B);
  EXPECT_TRUE(IsSound(*d, false));

  // A second raise lifts again, from the lifted weights.
  ASSERT_EQ(RaiseCurrentFace(*d, 1), 3);
  EXPECT_EQ(d->UserPoints()[B].weight, Lifted(Lifted(1.5f)));
  EXPECT_EQ(d->pointCount(), 12);
  EXPECT_EQ(d->triangleCount(), 16);
  EXPECT_EQ(d->triangles()[4].corner0, 10);  // the first walls now lean on the new duplicates
  EXPECT_TRUE(IsSound(*d, false));
}

TEST(RaiseFaceTest, RimVariants) {
  struct Case {
    const char* name;
    void (*change)(TilingDocument&);
    std::int32_t duplicates;
    std::int32_t walls;
  };
  const Case cases[] = {
      {"every side drawn", [](TilingDocument&) {}, 3, 6},
      {"side AB has no line", [](TilingDocument& d) { d.DeleteLine(2); }, 3, 4},
      {"no side drawn",
       [](TilingDocument& d) {
         EditTables(d, [](DocumentTables& t) { t.lines.clear(); });
         d.AppendLine(A, D);
       },
       0, 0},
      // BCE joins the face: BC lies inside it, CE and EB become rim sides.
      {"two triangles sharing BC",
       [](TilingDocument& d) {
         EditTables(d, [](DocumentTables& t) { t.triangles[2].face = 1; });
         d.AppendLine(E, C);
         d.AppendLine(B, E);
       },
       4, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = SingleTriangle();
    c.change(*d);
    const std::int32_t points = d->pointCount(), triangles = d->triangleCount();
    ASSERT_TRUE(RaiseFace(*d, 1, 0, 0.1f));
    EXPECT_EQ(d->pointCount() - points, c.duplicates);
    EXPECT_EQ(d->triangleCount() - triangles, c.walls);
    // Lifted with or without walls, and once only where two triangles of the face meet.
    EXPECT_EQ(d->UserPoints()[A].weight, Lifted(1.0f));
    EXPECT_EQ(d->UserPoints()[B].weight, Lifted(1.5f));
    EXPECT_TRUE(IsSound(*d, false));
  }
}

// A reserved mesh point keeps its place (a file does not store mesh points): the face's
// corner on it becomes a single point of its own at the raised position, after the
// duplicates, and every triangle moves to it. Its lines stay on the mesh point, and a second
// raise still finds them.
TEST(RaiseFaceTest, MeshPointOfTheFaceGetsACornerOfItsOwn) {
  auto d = SingleTriangle();
  const std::int32_t mesh = d->NearestMeshPoint(Unit(0, 1, 0));
  EditTables(*d, [&](DocumentTables& t) { t.triangles[0].corner2 = mesh; });  // A B mesh
  d->AppendLine(B, mesh);
  d->AppendLine(mesh, A);
  const TilePoint before = d->Point(mesh);
  ASSERT_TRUE(RaiseFace(*d, 1, 0, 0.1f));
  EXPECT_EQ(std::memcmp(&d->Point(mesh), &before, sizeof before), 0);
  // Rim lines in order: AB (row 2), B-mesh, mesh-A: duplicates A, B, mesh; then the corner.
  ASSERT_EQ(d->pointCount(), 10);
  EXPECT_EQ(d->UserPoints()[8].base, before.base);
  EXPECT_EQ(d->UserPoints()[8].weight, 1.0f);
  const TilePoint& corner = d->UserPoints()[9];
  EXPECT_EQ(corner.base, before.base);
  EXPECT_EQ(corner.weight, Lifted(1.0f));
  EXPECT_EQ(corner.position, ScaleInFloat(before.base, Lifted(1.0f)));
  ExpectTriangle(d->triangles()[0], A, B, 9, 1);
  for (std::int32_t t = 0; t < d->triangleCount(); ++t) {
    const TileTriangle& tri = d->triangles()[t];
    EXPECT_TRUE(tri.corner0 != mesh && tri.corner1 != mesh && tri.corner2 != mesh) << t;
  }
  EXPECT_EQ(d->lines()[5].end1, mesh);
  EXPECT_TRUE(IsSound(*d, false));

  const std::int32_t triangles = d->triangleCount();
  ASSERT_TRUE(RaiseFace(*d, 1, 0, 0.1f));
  EXPECT_EQ(d->triangleCount() - triangles, 6);
  EXPECT_EQ(d->UserPoints()[9].weight, Lifted(Lifted(1.0f)));
  EXPECT_EQ(d->pointCount(), 13);  // three duplicates, no new corner
}

// Raised faces whose surface was closed stay closed, every edge on two triangles, however
// their triangles meet (at sides, or only at corners: a checkerboard), on reserved mesh
// points or user points, raised once or twice; and they come back byte for byte from their
// file. Undo takes a raise back to the byte.
TEST(RaiseFaceTest, RaisedSurfacesStayClosedThroughSaveAndLoad) {
  struct Case {
    const char* name;
    void (*build)(TilingDocument&);
  };
  const Case cases[] = {
      {"closed, one triangle on mesh points",
       [](TilingDocument& d) { testing::BuildClosedTiling(d, true); }},
      {"octahedral checkerboard on mesh points",
       [](TilingDocument& d) { testing::BuildCheckerboard(d, kOctahedral, true); }},
      {"icosahedral checkerboard on user points",
       [](TilingDocument& d) { testing::BuildCheckerboard(d, kIcosahedral, true, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDocument();
    c.build(*d);
    SurfaceMeshStatus status;
    SolidCheck check = CheckSolid(*d, status);
    EXPECT_TRUE(check.Closed()) << check.openEdges << " open, " << check.oversharedEdges
                                << " overshared, " << check.degenerateTriangles << " degenerate";
    EXPECT_GT(check.signedVolume6, 0.0);

    testing::ScratchFolder folder;
    ASSERT_EQ(WriteTiling(*d, folder.Path("raised.til")), 1);
    auto loaded = MakeDocument(kOctahedral + kIcosahedral - d->Group().kind);
    ASSERT_EQ(ReadTiling(*loaded, folder.Path("raised.til")), 1);
    EXPECT_TRUE(DocumentStateBytes(*loaded) == DocumentStateBytes(*d));
    const SolidCheck again = CheckSolid(*loaded, status);
    EXPECT_TRUE(again.Closed());
    EXPECT_EQ(again.signedVolume6, check.signedVolume6);

    // Raised a second time, in one step that Undo takes back to the byte.
    const std::string before = DocumentStateBytes(*loaded);
    EditHistory history;
    const std::int32_t raisedFace = loaded->triangles()[0].face;
    history.Record(*loaded, "Raise", [&] { return RaiseCurrentFace(*loaded, raisedFace); });
    check = CheckSolid(*loaded, status);
    EXPECT_TRUE(check.Closed()) << check.openEdges << " open, " << check.oversharedEdges
                                << " overshared, " << check.degenerateTriangles << " degenerate";
    ASSERT_TRUE(history.Undo(*loaded));
    EXPECT_TRUE(DocumentStateBytes(*loaded) == before);
  }
}

// Where the face meets itself only at a corner, each fan of its triangles there gets a
// corner of its own a hair into the fan, and the walls of different fans share no edge.
TEST(RaiseFaceTest, FansMeetingAtACornerArePartedAHairApart) {
  auto d = MakeDocument();
  testing::BuildCheckerboard(*d, kOctahedral, false);
  const std::int32_t points = d->pointCount();
  ASSERT_EQ(RaiseCurrentFace(*d, 0), 2);
  // 26 duplicates, then the corners: one per fan, 48 · 3 / 2 in all.
  ASSERT_EQ(d->pointCount() - points, 26 + 72);
  for (std::int32_t p = points + 26; p < d->pointCount(); ++p) {
    const TilePoint& corner = d->UserPoints()[p];
    const Vector3& original = d->Point(d->NearestMeshPoint(corner.base)).base;
    const double apart =
        std::sqrt((double(corner.base.x) - original.x) * (corner.base.x - original.x) +
                  (double(corner.base.y) - original.y) * (corner.base.y - original.y) +
                  (double(corner.base.z) - original.z) * (corner.base.z - original.z));
    EXPECT_GT(apart, 1e-5) << p;
    EXPECT_LT(apart, 3e-5) << p;
    EXPECT_EQ(corner.weight, Lifted(1.0f));
  }
  SurfaceMeshStatus status;
  const SolidCheck check = CheckSolid(*d, status);
  EXPECT_EQ(check.oversharedEdges, 0);
  EXPECT_TRUE(check.Closed());
}

TEST(RaiseFaceTest, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    void (*change)(TilingDocument&);
    std::int32_t face;
  };
  const Case cases[] = {
      {"face that does not exist", [](TilingDocument&) {}, 2},
      {"NoIndex", [](TilingDocument&) {}, NoIndex},
      {"no room for the walls",
       [](TilingDocument& d) {
         EditTables(d, [](DocumentTables& t) { t.triangles.resize(kMaxTriangles - 5); });
       },
       1},
      {"no room for the duplicates",
       [](TilingDocument& d) {
         EditTables(d, [](DocumentTables& t) { t.points.resize(kMaxUserPoints - 2); });
       },
       1},
      {"no room for the face",
       [](TilingDocument& d) {
         EditTables(d, [](DocumentTables& t) { t.faceColors.resize(kMaxFaces); });
       },
       1},
      // Weights this large load from a file; lifted, B's would overflow to infinity.
      {"lifted weight would overflow", [](TilingDocument& d) { d.SetPointWeight(B, 3.3e38f); }, 1},
      // A file stores position as it is: a point whose base × weight overflows must not
      // have its position recomputed to infinity, nor be duplicated.
      {"position of a point would overflow",
       [](TilingDocument& d) {
         EditTables(d, [](DocumentTables& t) {
           t.points[C].base = {0.0f, 1e30f, 0.0f};
           t.points[C].weight = 1e30f;
         });
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = SingleTriangle();
    c.change(*d);
    const std::string before = Fingerprint(*d);
    EXPECT_EQ(RaiseCurrentFace(*d, c.face), NoIndex);
    EXPECT_TRUE(Fingerprint(*d) == before);
  }
  auto d = SingleTriangle();
  const std::string before = Fingerprint(*d);
  EXPECT_FALSE(RaiseFace(*d, 1, 1, 0.1f));
  EXPECT_FALSE(RaiseFace(*d, 1, 2, 0.1f));
  EXPECT_FALSE(RaiseFace(*d, -1, 0, 0.1f));
  EXPECT_FALSE(RaiseFace(*d, 1, 0, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(Fingerprint(*d) == before);
  // Just enough room is enough.
  EditTables(*d, [](DocumentTables& t) {
    t.triangles.resize(kMaxTriangles - 6);
    t.points.resize(kMaxUserPoints - 3);
  });
  EXPECT_TRUE(RaiseFace(*d, 1, 0, 0.1f));
  EXPECT_EQ(d->triangleCount(), kMaxTriangles);
  EXPECT_EQ(d->pointCount(), kMaxUserPoints);
}

TEST(RaiseFaceTest, FaceWithoutTrianglesOnlyGainsTheColour) {
  auto d = SingleTriangle();
  d->AppendFaceColor(1, 2, 3, 4);
  const std::int32_t points = d->pointCount(), triangles = d->triangleCount();
  EXPECT_EQ(RaiseCurrentFace(*d, 2), 3);
  EXPECT_EQ(d->faceCount(), 4);
  EXPECT_EQ(d->pointCount(), points);
  EXPECT_EQ(d->triangleCount(), triangles);
  EXPECT_EQ(d->UserPoints()[A].weight, 1.0f);
}

}  // namespace
}  // namespace orvalis

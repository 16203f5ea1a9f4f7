// The surface mesh (welding, grouping by face) and the solid check on closed and broken
// tilings.
#include "surface/solid_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "file_fixtures.h"
#include "support/test_support.h"
#include "surface/surface_mesh.h"

namespace orvalis {
namespace {

// Builds a known closed tiling, damages it through the document's own calls or by editing its
// tables, and compares what CheckSolid and BuildSurfaceMesh report with figures worked out by
// hand. Flip supplies the orientation fault, and Check runs the solid check while also expecting
// the mesh build behind it to succeed. The first tests cover the counts, the sign of the volume
// and the reported edges. The last one looks at the mesh itself: welding, grouping, and the
// refusal of a coordinate that is not finite.
struct Figures {
  std::int32_t triangles, open, overshared, misoriented, degenerate;
  bool closed;
};

// Triangle t turned over: its second and third corners swapped.
void Flip(TilingDocument& document, std::int32_t t) {
  // Corner 0 and the face stay as they are, so only the winding turns: corners (p, q, r) become
  // (p, r, q) and the triangle keeps the same three sides.
  testing::EditTables(document, [&](testing::DocumentTables& tables) {
    TileTriangle& flipped = tables.triangles[std::size_t(t)];
    std::swap(flipped.corner1, flipped.corner2);
  });
}

SolidCheck Check(const TilingDocument& document) {
  SurfaceMeshStatus status;
  const SolidCheck check = CheckSolid(document, status);
  // This has to be EXPECT: googletest's ASSERT macros return without a value, which a function
  // returning a SolidCheck cannot do.
  EXPECT_EQ(status, SurfaceMeshStatus::Built);
  return check;
}

// The direction of a reported edge is ignored, but the coordinates must match exactly, with no
// tolerance.
bool SameSegment(const SolidEdge& e, const Vector3& a, const Vector3& b) {
  return (e.from == a && e.to == b) || (e.from == b && e.to == a);
}

TEST(SolidCheckTest, FiguresOfClosedAndBrokenTilings) {
  struct Case {
    const char* name;
    // Passed to BuildClosedTiling before the change runs. The raise takes the tiling from 120 to
    // 126 triangles, so an index or count used in a change refers to the table after it.
    bool raise;
    std::function<void(TilingDocument&)> change;
    Figures expected;
  };
  const Case cases[] = {
      {"filled sphere", false, [](TilingDocument&) {}, {120, 0, 0, 0, 0, true}},
      {"after a raise", true, [](TilingDocument&) {}, {126, 0, 0, 0, 0, true}},
      {"one triangle missing",
       false,
       [](TilingDocument& d) { d.DeleteTriangle(7); },
       {119, 3, 0, 0, 0, false}},
      {"a raised tile's wall missing",
       true,
       [](TilingDocument& d) { d.DeleteTriangle(d.triangleCount() - 1); },
       {125, 3, 0, 0, 0, false}},
      {"one triangle flipped",
       false,
       [](TilingDocument& d) { Flip(d, 7); },
       {120, 0, 0, 1, 0, false}},
      {"a triangle twice",
       false,
       [](TilingDocument& d) {
         // Repeating a triangle puts a third one on each of its sides, hence 3 overshared edges
         // and no open ones.
         const TileTriangle t = d.triangles()[3];
         d.AppendTriangle(t.corner0, t.corner1, t.corner2, 1);
       },
       {121, 0, 3, 0, 0, false}},
      {"a triangle with a repeated corner",
       false,
       [](TilingDocument& d) { d.AppendTriangle(-1, -1, -2, 0); },
       {121, 0, 0, 0, 1, false}},
      {"a triangle on one line",
       false,
       [](TilingDocument& d) {
         // Three points on the x axis: a sliver with no area, whose sides are open.
         const std::int32_t a = d.AppendPoint({0.5f, 0.0f, 0.0f}, 1.0f);
         // 0.5, 0.75 and 1.0 are exact in binary, so the area is exactly zero. Unlike the repeated
         // corner above, the three corners are distinct, so the sides count as 3 open edges
         // besides the 1 degenerate triangle.
         const std::int32_t b = d.AppendPoint({0.75f, 0.0f, 0.0f}, 1.0f);
         const std::int32_t c = d.AppendPoint({1.0f, 0.0f, 0.0f}, 1.0f);
         d.AppendTriangle(a, b, c, 0);
       },
       {121, 3, 0, 0, 1, false}},
      {"empty", false, [](TilingDocument& d) { d.TruncateTriangles(0); }, {0, 0, 0, 0, 0, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = testing::MakeDocument();
    testing::BuildClosedTiling(*document, c.raise);
    c.change(*document);
    const SolidCheck check = Check(*document);
    EXPECT_EQ(check.triangleCount, c.expected.triangles);
    EXPECT_EQ(check.openEdges, c.expected.open);
    EXPECT_EQ(check.oversharedEdges, c.expected.overshared);
    EXPECT_EQ(check.misorientedTriangles, c.expected.misoriented);
    EXPECT_EQ(check.degenerateTriangles, c.expected.degenerate);
    EXPECT_EQ(check.Closed(), c.expected.closed);
    // The empty tiling counts as closed too, but its Euler sum is 0 and it encloses no volume, so
    // it must skip these checks.
    if (c.expected.closed && check.triangleCount > 0) {
      // Euler's formula for a sphere, and the triangles face outward.
      EXPECT_EQ(check.vertexCount - check.edgeCount + check.triangleCount, 2);
      EXPECT_GT(check.signedVolume6, 0.0);
      EXPECT_TRUE(check.edges.empty());
    }
  }
}

// A closed surface turned inside out is still consistent: only its volume tells.
TEST(SolidCheckTest, InsideOutIsClosedWithNegativeVolume) {
  auto document = testing::MakeDocument();
  testing::BuildClosedTiling(*document, true);
  const double outward = Check(*document).signedVolume6;
  testing::EditTables(*document, [](testing::DocumentTables& tables) {
    for (TileTriangle& t : tables.triangles)
      std::swap(t.corner1, t.corner2);
  });
  const SolidCheck check = Check(*document);
  EXPECT_TRUE(check.Closed());
  // Exact equality is intended: turning every triangle may change the sign of the sum but not its
  // rounding.
  EXPECT_EQ(check.signedVolume6, -outward);
}

// The reported segments are the broken edges themselves, at their drawn positions.
TEST(SolidCheckTest, ReportsTheOffendingEdges) {
  auto document = testing::MakeDocument();
  testing::BuildClosedTiling(*document, false);
  // Taken as a copy before the deletion, because afterwards index 7 no longer names this triangle.
  const TileTriangle gone = document->triangles()[7];
  document->DeleteTriangle(7);
  // Index 30 counts in the table after the deletion, and the read below uses the same numbering.
  Flip(*document, 30);
  const TileTriangle flipped = document->triangles()[30];
  const SolidCheck check = Check(*document);

  // Uses the stored position without the point's height, so it equals the drawn position only for
  // points of height 1.
  const auto at = [&](std::int32_t i) { return document->Point(i).position; };
  const std::int32_t gc[3] = {gone.corner0, gone.corner1, gone.corner2};
  const std::int32_t fc[3] = {flipped.corner0, flipped.corner1, flipped.corner2};
  // Three open sides plus three misoriented ones. This needs two triangles with no common side: a
  // shared one would only be open, leaving 5.
  ASSERT_EQ(check.edges.size(), 6u);
  for (int k = 0; k < 3; ++k) {
    // std::pair decays both arrays to pointers, which gives the two list elements one type; the
    // arrays outlive the loop.
    for (const auto& [corners, kind] :
         {std::pair{gc, SolidEdgeKind::Open}, std::pair{fc, SolidEdgeKind::Misoriented}}) {
      // The remainder closes the ring: for k = 2 the side runs from corner 2 back to corner 0.
      const Vector3 a = at(corners[k]), b = at(corners[(k + 1) % 3]);
      EXPECT_EQ(
          std::count_if(check.edges.begin(), check.edges.end(),
                        [&](const SolidEdge& e) { return e.kind == kind && SameSegment(e, a, b); }),
          1)
          << "side " << k << " kind " << int(kind);
    }
  }
}

// Points that lie on one another weld into one vertex (−0 and +0 alike); triangles come
// grouped by face in table order, with their corners as they run.
TEST(SurfaceMeshTest, WeldsByPositionAndGroupsByFace) {
  auto d = testing::MakeDocument();
  d->ClearTiling();
  ASSERT_EQ(d->AppendFaceColor(1, 2, 3, 255), 1);
  const std::int32_t a = d->AppendPoint({0.0f, 0.0f, 1.0f}, 1.0f);
  const std::int32_t b = d->AppendPoint({1.0f, 0.0f, 0.0f}, 1.0f);
  const std::int32_t c = d->AppendPoint({0.0f, 1.0f, 0.0f}, 1.0f);
  // Equal to point a when compared as floats, though the sign bit of x differs, so welding by raw
  // bytes would keep them apart.
  const std::int32_t a2 = d->AppendPoint({-0.0f, 0.0f, 1.0f}, 1.0f);
  const std::int32_t e = d->AppendPoint({0.0f, 0.0f, -1.0f}, 2.0f);
  d->AppendTriangle(a, b, c, 1);
  d->AppendTriangle(c, b, e, 0);
  d->AppendTriangle(b, a2, e, 1);
  // Names no point: left out, as the view leaves it out.
  testing::EditTables(*d, [&](testing::DocumentTables& t) {
    // Written straight into the table with face 0, yet group 0 below still counts one triangle.
    t.triangles.push_back({a, NoIndex, c, 0});
  });

  SurfaceMesh mesh;
  ASSERT_EQ(BuildSurfaceMesh(*d, mesh), SurfaceMeshStatus::Built);
  ASSERT_EQ(mesh.groups.size(), 2u);
  EXPECT_EQ(mesh.groups[0].face, 0);
  EXPECT_EQ(mesh.groups[0].count, 1u);
  EXPECT_EQ(mesh.groups[0].color, kDefaultFaceColor);
  EXPECT_EQ(mesh.groups[1].face, 1);
  // Offset into the mesh's triangles: face 0 fills slot 0, so face 1 covers slots 1 and 2.
  EXPECT_EQ(mesh.groups[1].first, 1u);
  EXPECT_EQ(mesh.groups[1].count, 2u);
  EXPECT_EQ(mesh.groups[1].color, (FaceColor{1, 2, 3, 255}));
  // Maps each mesh triangle back to its table row: row 1 has face 0 and comes first, then rows 0
  // and 2 of face 1.
  EXPECT_EQ(mesh.sourceTriangles, (std::vector<std::int32_t>{1, 0, 2}));
  // Five points give four vertices, since a2 joins a. They are numbered as the grouped triangles
  // first meet them: c 0, b 1, e 2, a 3.
  ASSERT_EQ(mesh.vertices.size(), 4u);
  EXPECT_EQ(mesh.vertices[2], (Vector3{0.0f, 0.0f, -2.0f}));  // the drawn position
  EXPECT_EQ(mesh.normals[2], (Vector3{0.0f, 0.0f, -1.0f}));   // the radial direction
  using Corners = std::array<std::uint32_t, 3>;
  EXPECT_EQ(mesh.triangles[0], (Corners{0, 1, 2}));  // c, b, e
  EXPECT_EQ(mesh.triangles[1], (Corners{3, 1, 0}));  // a, b, c
  EXPECT_EQ(mesh.triangles[2], (Corners{1, 3, 2}));  // b, a2 = a, e

  testing::EditTables(*d, [&](testing::DocumentTables& t) {
    t.points[std::size_t(e)].position.x = std::numeric_limits<float>::infinity();
  });
  // The mesh still holds the previous result here, so a failed build must also clear what it was
  // given.
  EXPECT_EQ(BuildSurfaceMesh(*d, mesh), SurfaceMeshStatus::NotFinite);
  EXPECT_TRUE(mesh.Empty());
}

}  // namespace
}  // namespace orvalis

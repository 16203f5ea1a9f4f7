// The tiling document: construction, initialisation for both kinds, copies, whole tables,
// clearing.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "support/test_support.h"

namespace orvalis {
namespace {

// A new document is already icosahedral by kind and order, but its mesh tables stay empty until an
// Init call fills them.
TEST(TilingDocumentTest, Construction) {
  auto doc = std::make_unique<TilingDocument>();
  EXPECT_EQ(doc->Group().kind, kIcosahedral);
  EXPECT_EQ(doc->Group().order, 60);
  EXPECT_EQ(doc->meshPointCount(), 0);
  EXPECT_EQ(doc->pointCount(), 0);
  EXPECT_EQ(doc->lineCount(), 0);
  EXPECT_EQ(doc->triangleCount(), 0);
  ASSERT_EQ(doc->faceCount(), 1);
  EXPECT_EQ(doc->faceColors()[0], (FaceColor{0, 255, 255, 255}));
  // User points start at slot 100 of the shared point array. The slots below hold the mesh points,
  // reached through negative indices: Point(-1) is slot 99.
  EXPECT_EQ(doc->UserPoints(), &doc->points()[100]);
  EXPECT_EQ(doc->sphereMesh().VertexCount(), 0);
  EXPECT_LT(NoIndex, 0);
  // One above the smallest 32-bit value, so negating it cannot overflow.
  EXPECT_EQ(NoIndex, -2147483647);
}

// The expected counts for one symmetry kind. The sphere has six triangles for each base triangle:
// 20 * 6 = 120 and 8 * 6 = 48.
struct InitCase {
  const char* name;
  int kind, order, baseVertices, baseTriangles, sphereVertices, sphereTriangles;
};

TEST(TilingDocumentTest, InitialisationKeepsTheUserTables) {
  const InitCase cases[] = {{"icosahedral", kIcosahedral, 60, 12, 20, 62, 120},
                            {"octahedral", kOctahedral, 24, 6, 8, 26, 48}};
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = std::make_unique<TilingDocument>();
    // Only the first point has a distinctive base, which is read back after both initialisations.
    const TilePoint points[3] = {{{1, 2, 3}, 0, {}}, {}, {}};
    const TileLine lines[2] = {};
    const TileTriangle triangles[1] = {};
    ASSERT_TRUE(doc->ReplaceUserTables(points, lines, triangles));
    // The second pass shows that initialising again replaces the mesh points: appending would
    // leave 124 instead of 62.
    for (int pass = 0; pass < 2; ++pass) {
      if (c.kind == kIcosahedral) {
        doc->InitIcosahedral();
      } else {
        doc->InitOctahedral();
      }
    }
    EXPECT_EQ(doc->Group().kind, c.kind);
    EXPECT_EQ(doc->Group().order, c.order);
    EXPECT_EQ(doc->baseMesh().VertexCount(), c.baseVertices);
    EXPECT_EQ(doc->baseMesh().TriangleCount(), c.baseTriangles);
    EXPECT_EQ(doc->sphereMesh().VertexCount(), c.sphereVertices);
    EXPECT_EQ(doc->sphereMesh().TriangleCount(), c.sphereTriangles);
    ASSERT_EQ(doc->meshPointCount(), c.sphereVertices);
    for (int m = 0; m < doc->meshPointCount(); ++m) {
      // Mesh vertex m has index m - count, so with 62 vertices the first is -62 and the last is
      // -1.
      const TilePoint& p = doc->Point(m - doc->meshPointCount());
      EXPECT_EQ(p.base, doc->sphereMesh().vertices[m]);
      EXPECT_EQ(p.weight, 1.0f);
      EXPECT_EQ(p.position, p.base);
    }
    EXPECT_EQ(doc->pointCount(), 3);
    EXPECT_EQ(doc->UserPoints()[0].base, (Vector3{1, 2, 3}));
    EXPECT_EQ(doc->lineCount(), 2);
    EXPECT_EQ(doc->triangleCount(), 1);
    EXPECT_EQ(doc->faceCount(), 1);

    EXPECT_TRUE(doc->IsPointIndex(-1));
    EXPECT_TRUE(doc->IsPointIndex(-doc->meshPointCount()));
    EXPECT_FALSE(doc->IsPointIndex(-doc->meshPointCount() - 1));
    // NoIndex is negative like a mesh index, so a test of the sign alone would accept it.
    EXPECT_FALSE(doc->IsPointIndex(NoIndex));
    EXPECT_FALSE(doc->IsUserPointIndex(NoIndex));
    EXPECT_FALSE(doc->IsPointIndex(3));
  }
}

// A copy (and a document moved from it) reads and writes its own tables: an edit of one
// leaves the other as it was.
TEST(TilingDocumentTest, CopiesAreIndependentValues) {
  auto doc = testing::MakeDocument(kOctahedral);
  const std::int32_t p = doc->InsertPointOrbit(Vector3{0.6f, 0.0f, 0.8f}, 1.0f);
  ASSERT_NE(doc->AddLineOrbit(p, -1), NoIndex);
  const Vector3 before = doc->Point(p + 5).base;

  auto copy = std::make_unique<TilingDocument>(*doc);
  EXPECT_EQ(&copy->Point(0), copy->UserPoints());
  // Checked against the copy's own array: a pointer carried over from the source could satisfy the
  // comparison above, but not this one.
  EXPECT_EQ(&copy->Point(-26), &copy->points()[100 - 26]);
  EXPECT_EQ(copy->pointCount(), 24);
  EXPECT_EQ(copy->Point(p + 5).base, before);
  copy->MovePointOrbit(p, Vector3{0.0f, 0.6f, 0.8f});
  // The new position is the old one turned 90 degrees about z, a rotation of the group. The orbit
  // covers the same 24 positions as before, so only a comparison slot by slot shows the move.
  EXPECT_NE(copy->Point(p + 5).base, before);
  EXPECT_EQ(doc->Point(p + 5).base, before);

  auto moved = std::make_unique<TilingDocument>();
  *moved = std::move(*copy);
  // The target was built icosahedral, so 24 instead of 60 shows that the assignment replaced the
  // group too.
  EXPECT_EQ(moved->Group().order, 24);
  EXPECT_EQ(moved->lineCount(), 24);
  EXPECT_EQ(moved->Point(p).base, (Vector3{0.0f, 0.6f, 0.8f}));
  doc->DeletePointOrbit(p);
  EXPECT_EQ(moved->pointCount(), 24);
  EXPECT_EQ(moved->lineCount(), 24);
}

// The whole-table operations refuse what does not fit, leaving the document as it was.
TEST(TilingDocumentTest, WholeTablesReplacedOnlyWhenTheyFit) {
  auto doc = testing::MakeDocument(kOctahedral);
  doc->InsertPointOrbit(Vector3{0.6f, 0.0f, 0.8f}, 1.0f);
  doc->AppendTriangle(0, 1, 2, 0);
  doc->AppendTriangle(0, 2, 3, 0);
  // Copied out first, because ReplaceUserTables writes the table that UserPoints points into.
  const std::vector<TilePoint> points(doc->UserPoints(), doc->UserPoints() + 24);
  const std::vector<TilePoint> tooMany(kMaxUserPoints + 1);
  const std::vector<FaceColor> colors(kMaxFaces + 1, FaceColor{1, 2, 3, 4});
  // One short of the 26 octahedral mesh points: a table of another length is refused even when it
  // is smaller.
  const std::vector<TilePoint> mesh(25);

  EXPECT_FALSE(doc->ReplaceUserTables(tooMany, {}, {}));
  EXPECT_FALSE(doc->ReplaceFaceColors(colors, 1));
  // Here the three colours fit and the face count does not; the call above has it the other way
  // round.
  EXPECT_FALSE(doc->ReplaceFaceColors(std::span(colors).first(3), kMaxFaces + 1));
  EXPECT_FALSE(doc->ReplaceMeshPoints(mesh));
  // With two triangles stored, a count above the present one or below zero changes nothing.
  doc->TruncateTriangles(3);
  doc->TruncateTriangles(-1);
  EXPECT_EQ(doc->pointCount(), 24);
  EXPECT_EQ(doc->triangleCount(), 2);
  EXPECT_EQ(doc->faceCount(), 1);
  EXPECT_EQ(doc->faceColors()[1], FaceColor{});
  EXPECT_NE(doc->Point(-1).weight, 0.0f);

  // End 5 lies beyond the three points installed with it, yet the call succeeds: the tables are
  // checked for size, not for what their indices name.
  const TileLine line{-1, 5};
  EXPECT_TRUE(doc->ReplaceUserTables(std::span(points).first(3), std::span(&line, 1), {}));
  EXPECT_TRUE(doc->ReplaceFaceColors(std::span(colors).first(3), 2));
  // The empty span has already dropped both triangles, so this truncates to the present count.
  doc->TruncateTriangles(0);
  EXPECT_EQ(doc->pointCount(), 3);
  EXPECT_EQ(doc->lineCount(), 1);
  EXPECT_EQ(doc->lines()[0].end1, 5);
  EXPECT_EQ(doc->triangleCount(), 0);
  EXPECT_EQ(doc->faceCount(), 2);
  EXPECT_EQ(doc->faceColors()[2], (FaceColor{1, 2, 3, 4}));  // slots beyond the count written too
  EXPECT_EQ(doc->faceColors()[3], FaceColor{});
}

TEST(TilingDocumentTest, ClearTilingLeavesOneDefaultFace) {
  auto doc = testing::MakeDocument(kOctahedral);
  ASSERT_EQ(doc->InsertPointOrbit({0.6f, 0.48f, 0.64f}, 1.0f), 0);
  doc->AddLineOrbit(0, 1);
  for (int t = 0; t < 5; ++t)
    doc->AppendTriangle(0, 1, 2, 0);
  const FaceColor colors[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {}};
  ASSERT_TRUE(doc->ReplaceFaceColors(colors, 3));
  doc->ClearTiling();
  EXPECT_EQ(doc->pointCount(), 0);
  EXPECT_EQ(doc->lineCount(), 0);
  EXPECT_EQ(doc->triangleCount(), 0);
  ASSERT_EQ(doc->faceCount(), 1);
  // Slot 0 held {1, 2, 3, 4}, so clearing has to rewrite the colour as well as reset the count.
  EXPECT_EQ(doc->faceColors()[0], kDefaultFaceColor);
  // The group and its mesh points outlive clearing, which empties only the user's tables.
  EXPECT_EQ(doc->Group().kind, kOctahedral);
  EXPECT_EQ(doc->meshPointCount(), 26);
}

}  // namespace
}  // namespace orvalis

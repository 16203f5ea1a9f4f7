// Line blocks, single lines and triangles: appending, deleting, degenerate lines.
#include <gtest/gtest.h>

#include "edit_support.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::AddOrbits;
using testing::Distance;
using testing::Fingerprint;
using testing::IsSound;
using testing::MakeDocument;

// Line i of every block is the image under R_i of the block's first line, ends in the
// same order.
void ExpectSymmetricBlock(const TilingDocument& d, std::int32_t first) {
  // At i = 0 the line is compared with its own image, so rotations[0] must leave both ends in
  // place. The later steps compare geometry only and say nothing about which point indices the
  // ends hold.
  for (int i = 0; i < d.Group().order; ++i) {
    const TileLine& line = d.lines()[first + i];
    const TileLine& line0 = d.lines()[first];
    EXPECT_LT(Distance(d.Point(line.end0).base,
                       Transform(d.Group().rotations[i], d.Point(line0.end0).base)),
              1e-5)
        << "line " << i;
    EXPECT_LT(Distance(d.Point(line.end1).base,
                       Transform(d.Group().rotations[i], d.Point(line0.end1).base)),
              1e-5)
        << "line " << i;
  }
}

TEST(LineOrbitTest, AddLineOrbitAppendsTheImagesOfTheLine) {
  struct Case {
    const char* name;
    int kind;
    std::int32_t a, b;  // orbit 0 is points 0 … n − 1, orbit 1 is n … 2n − 1 (n added below)
    bool bInOrbit1;
    bool degenerate;
  };
  // Orders differ by kind, so b is given within its orbit: 17 in the octahedral case becomes point
  // 24 + 17 = 41. Point −26 is the lowest octahedral mesh index.
  const Case cases[] = {
      {"octahedral, two orbits", kOctahedral, 5, 17, true, false},
      {"icosahedral, two orbits", kIcosahedral, 42, 3, true, false},
      {"within one orbit", kOctahedral, 2, 9, false, false},
      {"a point to itself", kOctahedral, 4, 4, false, true},
      {"to a mesh point", kIcosahedral, 7, -1, false, false},
      {"from a mesh point", kOctahedral, -26, 11, true, false},
      {"between mesh points", kIcosahedral, -5, -30, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDocument(c.kind);
    const int n = d->Group().order;
    AddOrbits(*d, 2);
    const std::int32_t b = c.bInOrbit1 ? n + c.b : c.b;
    d->AddLineOrbit(0, 1);
    ASSERT_EQ(d->AddLineOrbit(c.a, b), n);
    ASSERT_EQ(d->lineCount(), 2 * n);
    EXPECT_EQ(d->lines()[n].end0, c.a);
    EXPECT_EQ(d->lines()[n].end1, b);
    for (int i = 0; i < n; ++i) {
      const TileLine& line = d->lines()[n + i];
      // User ends follow the product table within their orbit.
      if (c.a >= 0) {
        EXPECT_EQ(line.end0, (c.a / n) * n + d->Group().Product(i, c.a % n));
      } else {
        // Only the sign is checked for a mesh end; ExpectSymmetricBlock below checks that it is
        // the right mesh point, by position.
        EXPECT_LT(line.end0, 0);
      }
      if (b >= 0) {
        // For b = 41 and n = 24 the orbit starts at 41 / 24 · 24 = 24 and the place in it is 41 %
        // 24 = 17, so line i must end at 24 + Product(i, 17).
        EXPECT_EQ(line.end1, (b / n) * n + d->Group().Product(i, b % n));
      }
      // A line from a point to itself has to stay degenerate under each rotation, and no image of
      // an ordinary line may collapse.
      EXPECT_EQ(line.end0 == line.end1, c.degenerate);
    }
    ExpectSymmetricBlock(*d, n);
    EXPECT_TRUE(IsSound(*d));
  }
}

TEST(LineOrbitTest, AddLineOrbitRefusals) {
  auto d = MakeDocument(kOctahedral);
  const int n = d->Group().order;
  AddOrbits(*d, 2);
  d->AppendPoint({0, 0, 1}, 1.0f);  // single point 2n
  const std::string before = Fingerprint(*d);
  // In order: no point at all, a point that exists but lies outside both orbits, the first index
  // past the points, and the first index below the mesh points.
  const std::int32_t bad[] = {NoIndex, 2 * n, 2 * n + 1, -d->meshPointCount() - 1};
  for (std::int32_t p : bad) {
    SCOPED_TRACE(p);
    EXPECT_EQ(d->AddLineOrbit(0, p), NoIndex);
    EXPECT_EQ(d->AddLineOrbit(p, 0), NoIndex);
    if (p != 2 * n) {  // a single point may take a single line
      // For point 2n this call would succeed and change the fingerprint compared after the loop.
      EXPECT_EQ(d->AppendLine(p, 0), NoIndex);
    }
  }
  EXPECT_TRUE(Fingerprint(*d) == before);
  // A block may not bring lineCount to the capacity.
  testing::EditTables(*d, [&](testing::DocumentTables& t) { t.lines.resize(kMaxLines - n); });
  // With kMaxLines − n lines present, a block would make exactly kMaxLines, which is already
  // refused; one line fewer lets it in.
  EXPECT_EQ(d->AddLineOrbit(0, n), NoIndex);
  testing::EditTables(*d, [&](testing::DocumentTables& t) { t.lines.resize(kMaxLines - n - 1); });
  // The block goes in at the line count rounded down to a multiple of n, ahead of the leftover
  // single lines. With n = 24 and 50 lines that would be 50 − 50 % 24 = 48.
  EXPECT_EQ(d->AddLineOrbit(0, n), kMaxLines - n - 1 - (kMaxLines - n - 1) % n);
  testing::EditTables(*d, [&](testing::DocumentTables& t) { t.lines.resize(kMaxLines); });
  EXPECT_EQ(d->AppendLine(0, 1), NoIndex);
  EXPECT_EQ(d->lineCount(), kMaxLines);
}

TEST(LineOrbitTest, SingleLinesStayBehindTheBlocks) {
  auto d = MakeDocument(kOctahedral);
  const int n = d->Group().order;
  AddOrbits(*d, 2);
  d->AddLineOrbit(0, n);
  d->AppendLine(1, 2);
  d->AppendLine(3, -4);
  // The new block takes lines n … 2n − 1, where the single lines stood, and these move on to 2n
  // and 2n + 1 in their old order.
  ASSERT_EQ(d->AddLineOrbit(5, n + 6), n);
  EXPECT_EQ(d->lineCount(), 2 * n + 2);
  EXPECT_EQ(d->lines()[2 * n].end0, 1);
  EXPECT_EQ(d->lines()[2 * n + 1].end1, -4);
  ExpectSymmetricBlock(*d, n);
  // Deleting the first block moves the last block down and the single lines after it.
  d->DeleteLineOrbit(3);
  EXPECT_EQ(d->lineCount(), n + 2);
  EXPECT_EQ(d->lines()[0].end0, 5);
  EXPECT_EQ(d->lines()[n].end0, 1);
  EXPECT_EQ(d->lines()[n + 1].end0, 3);
  // A single line is in no block.
  const std::string before = Fingerprint(*d);
  d->DeleteLineOrbit(n + 1);
  EXPECT_TRUE(Fingerprint(*d) == before);
  EXPECT_TRUE(IsSound(*d, false));
}

TEST(LineOrbitTest, DeleteLineOrbitMovesTheLastBlock) {
  struct Case {
    const char* name;
    std::int32_t line;  // in units of n, plus an offset
    std::int32_t offset;
  };
  // Any line names its block: 24 + 7 = 31 lies in block 1, and 48 + 23 = 71 is the last line of
  // the table.
  const Case cases[] = {{"first block", 0, 0}, {"middle block", 1, 7}, {"last block", 2, 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDocument(kOctahedral);
    const int n = d->Group().order;
    AddOrbits(*d, 3);
    // The blocks join the orbits in a cycle, 1 to 26, 25 to 50 and 49 to 2 for n = 24, so no two
    // are alike and a wrongly moved block is noticed.
    for (int k = 0; k < 3; ++k)
      d->AddLineOrbit(k * n + 1, ((k + 1) % 3) * n + 2);
    TileLine expected[3 * 24];
    std::copy(d->lines().begin(), d->lines().begin() + 3 * n, expected);
    // The expected table is built by copying the last block over the deleted one. Deleting the
    // last block moves nothing, and std::copy may not be given a destination that starts inside
    // its source.
    if (c.line != 2) std::copy(expected + 2 * n, expected + 3 * n, expected + c.line * n);
    d->DeleteLineOrbit(c.line * n + c.offset);
    ASSERT_EQ(d->lineCount(), 2 * n);
    for (int l = 0; l < 2 * n; ++l) {
      EXPECT_EQ(d->lines()[l].end0, expected[l].end0);
      EXPECT_EQ(d->lines()[l].end1, expected[l].end1);
    }
    EXPECT_TRUE(IsSound(*d));
  }
  // Stale indices, and a table holding fewer than n lines.
  auto d = MakeDocument(kOctahedral);
  AddOrbits(*d, 1);
  d->AppendLine(0, 1);
  d->AppendLine(2, 3);
  const std::string before = Fingerprint(*d);
  for (std::int32_t l : {0, 1, 2, -1, NoIndex}) {
    d->DeleteLineOrbit(l);
    d->DeleteLine(l == 0 || l == 1 ? l + 2 : l);
  }
  EXPECT_TRUE(Fingerprint(*d) == before);
}

TEST(LineOrbitTest, DeleteLinesOfOrbit) {
  struct Case {
    const char* name;
    std::int32_t point;
    std::int32_t linesLeft;  // in blocks, then single lines
    std::int32_t singlesLeft;
  };
  // Blocks: A-B, B-C, C-mesh(-1), mesh(-2)-mesh(-5); single lines: A-(-3), B-C.
  const Case cases[] = {{"orbit A", 3, 3, 1},
                        {"orbit B", 24 + 11, 2, 1},
                        {"orbit C", 48, 2, 1},
                        {"orbit D, touched by nothing", 72 + 4, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDocument(kOctahedral);
    const int n = d->Group().order;
    // The case table writes its points in multiples of 24, so another order would put them in
    // other orbits.
    ASSERT_EQ(n, 24);
    AddOrbits(*d, 4);
    d->AddLineOrbit(0, n);
    d->AddLineOrbit(n + 1, 2 * n + 2);
    d->AddLineOrbit(2 * n + 3, -1);
    d->AddLineOrbit(-2, -5);
    d->AppendLine(4, -3);
    d->AppendLine(n + 9, 2 * n + 9);
    const std::int32_t k = c.point / n;
    d->DeleteLinesOfOrbit(c.point);
    // For orbit A only block A-B and the single line from point 4 go, leaving 3 · 24 + 1 = 73
    // lines.
    EXPECT_EQ(d->lineCount(), c.linesLeft * n + c.singlesLeft);
    for (std::int32_t l = 0; l < d->lineCount(); ++l) {
      for (std::int32_t e : {d->lines()[l].end0, d->lines()[l].end1}) {
        // The sign test comes first because integer division rounds towards zero: mesh point −3
        // gives −3 / 24 = 0 and would pass for a point of orbit 0.
        EXPECT_FALSE(e >= 0 && e / n == k) << "line " << l;
      }
    }
    EXPECT_TRUE(IsSound(*d, false));
  }
  // An orbit on every block empties the table.
  auto d = MakeDocument(kIcosahedral);
  AddOrbits(*d, 3);
  d->AddLineOrbit(0, 60);
  d->AddLineOrbit(121, 2);
  d->AddLineOrbit(5, 5);
  // Point 59 is the last of orbit 0, and every block has an end there: 0, 2 and 5.
  d->DeleteLinesOfOrbit(59);
  EXPECT_EQ(d->lineCount(), 0);
}

TEST(LineOrbitTest, RemoveDegenerateLinesRetestsMovedLines) {
  auto d = MakeDocument(kOctahedral);
  AddOrbits(*d, 1);
  // (3, 3) sits in slot 1; the degenerate lines at the end move into it one after another.
  for (auto [a, b] : {std::pair{1, 2}, {3, 3}, {4, 5}, {6, 6}, {7, 7}})
    d->AppendLine(a, b);
  // The table shrinks from 5 lines to 2. Slot 1 must be tested again after each move, or (7, 7)
  // would stay there; (4, 5) arrives only after both degenerate lines have passed through.
  d->RemoveDegenerateLines();
  ASSERT_EQ(d->lineCount(), 2);
  EXPECT_EQ(d->lines()[1].end0, 4);
  EXPECT_EQ(d->lines()[1].end1, 5);
  d->RemoveDegenerateLines();
  EXPECT_EQ(d->lineCount(), 2);

  // Whole degenerate blocks vanish and leave the other blocks whole.
  auto e = MakeDocument(kOctahedral);
  const int n = e->Group().order;
  AddOrbits(*e, 2);
  e->AddLineOrbit(2, 2);
  e->AddLineOrbit(0, n);
  e->AddLineOrbit(-3, -3);
  e->RemoveDegenerateLines();
  EXPECT_EQ(e->lineCount(), n);
  EXPECT_TRUE(IsSound(*e));
}

TEST(LineOrbitTest, FindLine) {
  auto d = MakeDocument(kOctahedral);
  AddOrbits(*d, 1);
  for (auto [a, b] : {std::pair{1, 2}, {3, -1}, {2, 1}, {-1, 3}, {4, 4}})
    d->AppendLine(a, b);
  struct Case {
    std::int32_t a, b, line;
  };
  const Case cases[] = {{1, 2, 0},       {2, 1, 0},       {-1, 3, 1},
                        {3, -1, 1},      {4, 4, 4},       {2, 2, 0},
                        {1, 3, NoIndex}, {5, 5, NoIndex}, {NoIndex, 1, NoIndex}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << ", " << c.b);
    EXPECT_EQ(d->FindLine(c.a, c.b), c.line);
  }
}

TEST(TriangleTest, AppendAndDeleteTriangles) {
  auto d = MakeDocument(kOctahedral);
  AddOrbits(*d, 1);
  struct Refused {
    const char* name;
    std::int32_t a, b, c, f;
  };
  // The document has points 0 … 23 and mesh points −26 … −1, so 24 and −27 are the nearest indices
  // outside on either side.
  const Refused refused[] = {{"corner beyond the points", 0, 1, 24, 0},
                             {"corner NoIndex", NoIndex, 1, 2, 0},
                             {"corner below the mesh", 0, -27, 2, 0},
                             {"negative face", 0, 1, 2, -1},
                             {"face beyond the colour table", 0, 1, 2, kMaxFaces}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(d->AppendTriangle(r.a, r.b, r.c, r.f), NoIndex);
  }
  EXPECT_EQ(d->triangleCount(), 0);
  EXPECT_EQ(d->AppendTriangle(0, 1, -26, 3), 0);  // a face number may run ahead of faceCount
  EXPECT_EQ(d->AppendTriangle(3, 4, 5, 0), 1);
  EXPECT_EQ(d->AppendTriangle(6, 7, 8, 1), 2);
  d->DeleteTriangle(0);
  ASSERT_EQ(d->triangleCount(), 2);
  // The last triangle fills the gap, so (6, 7, 8) is now number 0 and (3, 4, 5) keeps number 1. An
  // index held across a deletion may name another triangle.
  EXPECT_EQ(d->triangles()[0].corner0, 6);
  EXPECT_EQ(d->triangles()[0].face, 1);
  const std::string before = Fingerprint(*d);
  for (std::int32_t t : {2, -1, NoIndex})
    d->DeleteTriangle(t);
  EXPECT_TRUE(Fingerprint(*d) == before);
  testing::EditTables(*d, [&](testing::DocumentTables& t) { t.triangles.resize(kMaxTriangles); });
  EXPECT_EQ(d->AppendTriangle(0, 1, 2, 0), NoIndex);
  EXPECT_EQ(d->triangleCount(), kMaxTriangles);
}

TEST(TriangleTest, DeleteByFaceAndByOrbit) {
  auto d = MakeDocument(kOctahedral);
  const int n = d->Group().order;
  AddOrbits(*d, 2);
  d->AppendTriangle(0, 1, 2, 1);
  d->AppendTriangle(n, n + 1, -1, 0);
  // All three corners divide to 0 by n, as −23 / 24 does, so a match by quotient alone would
  // wrongly count this triangle in orbit 0.
  d->AppendTriangle(-1, -2, -(n - 1), 1);  // mesh points only: in no orbit
  // One corner in the orbit is enough: point 3 makes this triangle go with orbit 0 although
  // another corner lies in orbit 1.
  d->AppendTriangle(n, 3, -3, 2);
  d->AppendTriangle(n + 4, n + 5, n + 6, 1);

  const std::string before = Fingerprint(*d);
  d->DeleteTrianglesOfFace(7);
  EXPECT_TRUE(Fingerprint(*d) == before);
  d->DeleteTrianglesOfOrbit(0);
  ASSERT_EQ(d->triangleCount(), 3);
  for (std::int32_t t = 0; t < d->triangleCount(); ++t) {
    for (std::int32_t c :
         {d->triangles()[t].corner0, d->triangles()[t].corner1, d->triangles()[t].corner2}) {
      EXPECT_FALSE(c >= 0 && c < n);
    }
  }
  // Of the three triangles left, the mesh one and the one on n + 4 have face 1; only the first
  // triangle of orbit 1, with face 0, remains.
  d->DeleteTrianglesOfFace(1);
  ASSERT_EQ(d->triangleCount(), 1);
  EXPECT_EQ(d->triangles()[0].face, 0);
  d->DeleteTrianglesOfFace(0);
  EXPECT_EQ(d->triangleCount(), 0);
  EXPECT_TRUE(IsSound(*d));
}

}  // namespace
}  // namespace orvalis

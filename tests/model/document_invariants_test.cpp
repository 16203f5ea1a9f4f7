// The document checks, and random editing that must keep every document sound.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "edit_support.h"
#include "model/document_invariants.h"
#include "support/test_support.h"
#include "surface/raise_face.h"

namespace orvalis {
namespace {

using testing::AddOrbits;
using testing::IsSound;
using testing::MakeDocument;
using testing::Unit;

// Both limits belong to the valid range, so the row holding the four maxima expects an empty
// string, and one more than a maximum fails. The expected messages spell the limits out as
// numbers, so changing a kMax constant means changing these strings too.
TEST(DocumentInvariantsTest, EachCountOutOfRangeIsReported) {
  struct Case {
    std::int32_t points, lines, triangles, faces;
    const char* problem;
  };
  const Case cases[] = {
      {0, 0, 0, 0, ""},
      {kMaxUserPoints, kMaxLines, kMaxTriangles, kMaxFaces, ""},
      {-1, 0, 0, 0, "point count -1 is out of range (0 to 20000)"},
      {0, kMaxLines + 1, 0, 0, "line count 20001 is out of range (0 to 20000)"},
      {0, 0, kMaxTriangles + 1, 0, "triangle count 10001 is out of range (0 to 10000)"},
      {0, 0, 0, kMaxFaces + 1, "face count 101 is out of range (0 to 100)"},
      {-1, -1, 0, 0, "point count -1 is out of range (0 to 20000)"},  // the first one found
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckCounts(c.points, c.lines, c.triangles, c.faces), c.problem);
  }
}

// Records no edit makes, loaded as a file's load would load them.
TEST(DocumentInvariantsTest, EachDamagedRecordIsReported) {
  using testing::DocumentTables;
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing and must reach
    // everything through the tables they are given.
    void (*damage)(DocumentTables&);
    // True where CheckDocumentInvariants accepts the damaged document and CheckLineBlocks alone
    // must object.
    bool lineBlocksOnly;
  };
  // Indices from 0 up name user points and negative ones mesh points, -1 being the first. With M
  // mesh points -M is therefore the lowest valid index, and the row below the mesh uses -M - 1.
  const Case cases[] = {
      {"line end beyond the points",
       [](DocumentTables& t) { t.lines[0].end1 = std::int32_t(t.points.size()); }, false},
      {"line end below the mesh",
       [](DocumentTables& t) { t.lines[0].end0 = -std::int32_t(t.meshPoints.size()) - 1; }, false},
      {"line end NoIndex", [](DocumentTables& t) { t.lines[3].end0 = NoIndex; }, false},
      {"triangle corner beyond the points",
       [](DocumentTables& t) { t.triangles[0].corner2 = std::int32_t(t.points.size()); }, false},
      {"face number 100", [](DocumentTables& t) { t.triangles[0].face = kMaxFaces; }, false},
      {"negative face number", [](DocumentTables& t) { t.triangles[0].face = -1; }, false},
      {"infinite weight",
       [](DocumentTables& t) { t.points[5].weight = std::numeric_limits<float>::infinity(); },
       false},
      {"NaN position", [](DocumentTables& t) { t.points[0].position.z = std::nanf(""); }, false},
      {"NaN mesh point", [](DocumentTables& t) { t.meshPoints.back().base.x = std::nanf(""); },
       false},
      {"partial line block",
       [](DocumentTables& t) {
         // Both ends are valid points, so only the block structure is hurt: the octahedral orbit
         // gave 24 lines, and a 25th starts a block that is not filled.
         t.lines.push_back({0, 1});
       },
       true},
      {"block joining other orbits", [](DocumentTables& t) { t.lines[5].end1 = 2; }, true},
      {"block line to a mesh point", [](DocumentTables& t) { t.lines[5].end1 = -1; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDocument(kOctahedral);
    AddOrbits(*d, 2);
    d->AddLineOrbit(0, 24);
    d->AppendTriangle(0, 1, -1, 0);
    // Proves the document sound before the damage, so that a problem reported afterwards can only
    // come from the damage.
    ASSERT_TRUE(IsSound(*d));
    testing::EditTables(*d, c.damage);
    EXPECT_EQ(CheckDocumentInvariants(*d).empty(), c.lineBlocksOnly);
    // Adds something only for the lineBlocksOnly rows: there the first check has come back empty,
    // so CheckLineBlocks has to report the problem.
    EXPECT_FALSE(CheckLineBlocks(*d).empty() && CheckDocumentInvariants(*d).empty());
  }
}

TEST(DocumentInvariantsTest, LoadableShapesAreSound) {
  auto d = MakeDocument(kIcosahedral);
  EXPECT_TRUE(IsSound(*d));
  d->DeleteFace(0);  // no face at all
  AddOrbits(*d, 1);
  d->AppendPoint(Unit(1, 0, 0), 2.0f);          // a single point
  // The icosahedral orbit fills indices 0 to 59, so the single point is 60; -62 is the 62nd mesh
  // point.
  d->AppendLine(60, -62);                       // a single line
  d->AppendTriangle(60, -1, 3, kMaxFaces - 1);  // a face number ahead of faceCount
  // Calls the one check directly, because a lone line cannot fill a block and IsSound would by
  // default ask for whole blocks.
  EXPECT_EQ(CheckDocumentInvariants(*d), "");
  // Lines between mesh points in one block may be any mesh points.
  auto e = MakeDocument(kOctahedral);
  e->AddLineOrbit(-1, -7);
  EXPECT_TRUE(IsSound(*e));
}

// Random edits with random, often stale, indices: every document must stay sound, and
// blocks that start whole stay whole.
TEST(DocumentInvariantsTest, RandomEditingKeepsTheDocumentSound) {
  for (int kind : {kOctahedral, kIcosahedral}) {
    SCOPED_TRACE(kind);
    auto d = MakeDocument(kind);
    // The seed is fixed for each kind, so a failing step comes back when the same build runs
    // again.
    std::mt19937 random(20240 + kind);
    const auto pick = [&](std::int32_t low, std::int32_t high) {
      return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    // One call in ten gives NoIndex. The others run from one below the lowest mesh point to three
    // past the last user point, using the counts at the time of the call, so refusals are
    // exercised along with real edits.
    const auto anyPoint = [&] {
      return pick(0, 9) == 0 ? NoIndex : pick(-d->meshPointCount() - 1, d->pointCount() + 2);
    };
    // z is at least 0.01, so the vector handed to Unit is never zero.
    const auto direction = [&] {
      return Unit(pick(-100, 100) / 100.0, pick(-100, 100) / 100.0, pick(1, 100) / 100.0);
    };
    for (int step = 0; step < 3000; ++step) {
      // Both ends are included, giving 17 equally likely values; an operation with two case labels
      // runs twice as often.
      const int op = pick(0, 16);
      switch (op) {
        case 0:
        case 1:
          d->InsertPointOrbit(direction(), 1.0f);
          break;
        case 2:
          d->MovePointOrbit(anyPoint(), direction());
          break;
        case 3:
          // Deletes in about 1 of 68 steps, some 44 times in 3000, against about 353 insertions,
          // so orbits can build up.
          if (pick(0, 3) == 0) d->DeletePointOrbit(anyPoint());
          break;
        case 4: {
          // g is drawn once because the merge and the deletion must name the same orbit. The merge
          // has to come first, while g's points still exist, and the sweep last, since merging can
          // leave lines with both ends on one point.
          const std::int32_t g = anyPoint();
          d->MergePointOrbits(g, anyPoint());
          d->DeletePointOrbit(g);
          d->RemoveDegenerateLines();
          break;
        }
        case 5: {
          const std::int32_t g = anyPoint();
          d->SnapOrbitToMesh(g);
          d->DeletePointOrbit(g);
          d->RemoveDegenerateLines();
          break;
        }
        case 6:
        case 7:
          d->AddLineOrbit(anyPoint(), anyPoint());
          break;
        case 8:
          d->DeleteLineOrbit(pick(-1, d->lineCount()));
          break;
        case 9:
          d->DeleteLinesOfOrbit(anyPoint());
          break;
        case 10:
        case 11:
          d->AppendTriangle(anyPoint(), anyPoint(), anyPoint(), pick(0, d->faceCount()));
          break;
        case 12:
          d->DeleteTriangle(pick(-1, d->triangleCount()));
          d->DeleteTrianglesOfOrbit(anyPoint());
          break;
        case 13:
          d->AppendFaceColor(1, 2, 3, 4);
          break;
        // The triangles must go first. DeleteFace moves the last face into the hole: with four
        // faces, deleting face 1 turns face 3 into face 1, and clearing face 1 afterwards would
        // remove the wrong triangles.
        case 14: {
          const std::int32_t f = pick(-1, d->faceCount());
          d->DeleteTrianglesOfFace(f);
          d->DeleteFace(f);
          break;
        }
        case 15:
          RaiseCurrentFace(*d, pick(-1, d->faceCount()));
          break;
        case 16:
          d->ReplacePointIndex(anyPoint(), anyPoint());
          break;
      }
      // Passing false limits this to CheckDocumentInvariants. ASSERT ends the test at the first
      // unsound step, so no later edit runs on a broken document.
      ASSERT_TRUE(IsSound(*d, false)) << "step " << step << ", operation " << op;
    }
    // Guards against a run that ends with empty tables, where the checks would have little to look
    // at.
    EXPECT_GT(d->pointCount(), 0);
    EXPECT_GT(d->lineCount(), 0);
  }
}

}  // namespace
}  // namespace orvalis

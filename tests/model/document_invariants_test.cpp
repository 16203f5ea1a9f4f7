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

TEST(DocumentInvariantsTest, EachViolationIsReported) {
  struct Case {
    const char* name;
    void (*damage)(TilingDocument&);
    bool lineBlocksOnly;
  };
  const Case cases[] = {
      {"negative point count", [](TilingDocument& d) { d.pointCount = -1; }, false},
      {"too many lines", [](TilingDocument& d) { d.lineCount = kMaxLines + 1; }, false},
      {"too many triangles", [](TilingDocument& d) { d.triangleCount = kMaxTriangles + 1; }, false},
      {"too many faces", [](TilingDocument& d) { d.faceCount = kMaxFaces + 1; }, false},
      {"mesh count beyond the reserved slots",
       [](TilingDocument& d) { d.meshPointCount = kReservedPointSlots + 1; }, false},
      {"line end beyond the points", [](TilingDocument& d) { d.lines[0].end1 = d.pointCount; },
       false},
      {"line end below the mesh",
       [](TilingDocument& d) { d.lines[0].end0 = -d.meshPointCount - 1; }, false},
      {"line end NoIndex", [](TilingDocument& d) { d.lines[3].end0 = NoIndex; }, false},
      {"triangle corner beyond the points",
       [](TilingDocument& d) { d.triangles[0].corner2 = d.pointCount; }, false},
      {"face number 100", [](TilingDocument& d) { d.triangles[0].face = kMaxFaces; }, false},
      {"negative face number", [](TilingDocument& d) { d.triangles[0].face = -1; }, false},
      {"infinite weight",
       [](TilingDocument& d) { d.UserPoints()[5].weight = std::numeric_limits<float>::infinity(); },
       false},
      {"NaN position", [](TilingDocument& d) { d.UserPoints()[0].position.z = std::nanf(""); },
       false},
      {"NaN mesh point", [](TilingDocument& d) { d.Point(-1).base.x = std::nanf(""); }, false},
      {"partial line block", [](TilingDocument& d) { d.AppendLine(0, 1); }, true},
      {"block joining other orbits", [](TilingDocument& d) { d.lines[5].end1 = 2; }, true},
      {"block line to a mesh point", [](TilingDocument& d) { d.lines[5].end1 = -1; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = MakeDocument(kOctahedral);
    AddOrbits(*d, 2);
    d->AddLineOrbit(0, 24);
    d->AppendTriangle(0, 1, -1, 0);
    ASSERT_TRUE(IsSound(*d));
    c.damage(*d);
    EXPECT_EQ(CheckDocumentInvariants(*d).empty(), c.lineBlocksOnly);
    EXPECT_FALSE(CheckLineBlocks(*d).empty() && CheckDocumentInvariants(*d).empty());
  }
}

TEST(DocumentInvariantsTest, LoadableShapesAreSound) {
  auto d = MakeDocument(kIcosahedral);
  EXPECT_TRUE(IsSound(*d));
  d->DeleteFace(0);  // no face at all
  AddOrbits(*d, 1);
  d->AppendPoint(Unit(1, 0, 0), 2.0f);          // a single point
  d->AppendLine(60, -62);                       // a single line
  d->AppendTriangle(60, -1, 3, kMaxFaces - 1);  // a face number ahead of faceCount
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
    std::mt19937 random(20240 + kind);
    const auto pick = [&](std::int32_t low, std::int32_t high) {
      return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    const auto anyPoint = [&] {
      return pick(0, 9) == 0 ? NoIndex : pick(-d->meshPointCount - 1, d->pointCount + 2);
    };
    const auto direction = [&] {
      return Unit(pick(-100, 100) / 100.0, pick(-100, 100) / 100.0, pick(1, 100) / 100.0);
    };
    for (int step = 0; step < 3000; ++step) {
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
          if (pick(0, 3) == 0) d->DeletePointOrbit(anyPoint());
          break;
        case 4: {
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
          d->DeleteLineOrbit(pick(-1, d->lineCount));
          break;
        case 9:
          d->DeleteLinesOfOrbit(anyPoint());
          break;
        case 10:
        case 11:
          d->AppendTriangle(anyPoint(), anyPoint(), anyPoint(), pick(0, d->faceCount));
          break;
        case 12:
          d->DeleteTriangle(pick(-1, d->triangleCount));
          d->DeleteTrianglesOfOrbit(anyPoint());
          break;
        case 13:
          d->AppendFaceColor(1, 2, 3, 4);
          break;
        case 14: {
          const std::int32_t f = pick(-1, d->faceCount);
          d->DeleteTrianglesOfFace(f);
          d->DeleteFace(f);
          break;
        }
        case 15:
          RaiseCurrentFace(*d, pick(-1, d->faceCount));
          break;
        case 16:
          d->ReplacePointIndex(anyPoint(), anyPoint());
          break;
      }
      ASSERT_TRUE(IsSound(*d, false)) << "step " << step << ", operation " << op;
    }
    EXPECT_GT(d->pointCount, 0);
    EXPECT_GT(d->lineCount, 0);
  }
}

}  // namespace
}  // namespace orvalis

// Point orbits: insertion, the orbit rule, moving, deleting, merging and snapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "edit_support.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::AddOrbits;
using testing::Distance;
using testing::DocumentTables;
using testing::EditTables;
using testing::Fingerprint;
using testing::GenericDirection;
using testing::IsSound;
using testing::LineSignatures;
using testing::MakeDocument;
using testing::TriangleSignatures;
using testing::Unit;

const int kKinds[] = {kIcosahedral, kOctahedral};

TEST(PointOrbitTest, InsertAppendsTheImagesUnderTheGroup) {
  for (int kind : kKinds) {
    SCOPED_TRACE(kind);
    auto doc = MakeDocument(kind);
    const int n = doc->Group().order;
    AddOrbits(*doc, 1);
    const Vector3 p{0, 0, 1};
    ASSERT_EQ(doc->InsertPointOrbit(p, 1.0f), n);
    ASSERT_EQ(doc->pointCount(), 2 * n);
    EXPECT_EQ(doc->UserPoints()[n].base, p);  // R_0 is the identity
    for (int i = 0; i < n; ++i) {
      const TilePoint& q = doc->UserPoints()[n + i];
      EXPECT_EQ(q.base, Transform(doc->Group().rotations[i], p));
      EXPECT_EQ(q.weight, 1.0f);
      EXPECT_EQ(q.position, q.base);
      EXPECT_EQ(doc->OrbitStart(n + i), n);
    }
    EXPECT_TRUE(IsSound(*doc));
  }
}

TEST(PointOrbitTest, InsertRefusesAtCapacityAndNonFiniteInput) {
  struct Case {
    const char* name;
    int kind;
    std::int32_t startCount;  // orbits fill the table up to here
    bool accepted;
  };
  // Each start count is a multiple of the group order, so the table ends on a block boundary.
  // 19920 + 60 = 19980 fits and 19980 + 60 = 20040 does not; 19968 + 24 = 19992 fits and 19992 +
  // 24 = 20016 does not.
  const Case cases[] = {{"icosahedral, last orbit", kIcosahedral, 19920, true},
                        {"icosahedral, full", kIcosahedral, 19980, false},
                        {"octahedral, last orbit", kOctahedral, 19968, true},
                        {"octahedral, full", kOctahedral, 19992, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = MakeDocument(c.kind);
    EditTables(*doc, [&](DocumentTables& t) { t.points.resize(std::size_t(c.startCount)); });
    const std::string before = Fingerprint(*doc);
    const std::int32_t first = doc->InsertPointOrbit(Unit(1, 2, 3), 1.0f);
    if (c.accepted) {
      EXPECT_EQ(first, c.startCount);
      EXPECT_EQ(doc->pointCount(), c.startCount + doc->Group().order);
    } else {
      EXPECT_EQ(first, NoIndex);
      EXPECT_TRUE(Fingerprint(*doc) == before);
    }
  }
  auto doc = MakeDocument(kOctahedral);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(doc->InsertPointOrbit({inf, 0, 0}, 1.0f), NoIndex);
  EXPECT_EQ(doc->InsertPointOrbit({0, 0, 1}, std::nanf("")), NoIndex);
  EXPECT_EQ(doc->AppendPoint({0, 0, 1}, inf), NoIndex);
  EXPECT_EQ(doc->pointCount(), 0);
  // A single point needs one free row, not a block, so its limit is tested at exactly
  // kMaxUserPoints.
  EditTables(*doc, [](DocumentTables& t) { t.points.resize(kMaxUserPoints); });
  EXPECT_EQ(doc->AppendPoint({0, 0, 1}, 1.0f), NoIndex);
  EXPECT_EQ(doc->pointCount(), kMaxUserPoints);
}

// Single points (as a raise appends them) never join an orbit: a new orbit goes to the next
// block boundary and the trailing single points move behind it, references and all.
TEST(PointOrbitTest, InsertAfterSinglePointsStartsOnABlockBoundary) {
  auto doc = MakeDocument(kOctahedral);
  const int n = doc->Group().order;
  AddOrbits(*doc, 1);
  for (int k = 0; k < 3; ++k)
    ASSERT_EQ(doc->AppendPoint(Unit(1, k, 2), 1.5f), n + k);
  // These rows mix single points, orbit members and mesh points, so the insertion must renumber
  // some ends and leave others alone. With n = 24 the line joins points 24 and 26, and the
  // triangle's first corner is 25.
  ASSERT_GE(doc->AppendLine(n, n + 2), 0);
  ASSERT_GE(doc->AppendLine(3, -1), 0);
  ASSERT_GE(doc->AppendTriangle(n + 1, 5, -2, 0), 0);
  const auto lines = LineSignatures(*doc);
  const auto triangles = TriangleSignatures(*doc);

  // The orbit takes 24 to 47 and the single points become 48 to 50, so the line now joins 48 and
  // 50 and the triangle's corner reads 49.
  ASSERT_EQ(doc->InsertPointOrbit(GenericDirection(4), 1.0f), n);
  EXPECT_EQ(doc->pointCount(), 2 * n + 3);
  EXPECT_EQ(doc->lines()[0].end0, 2 * n);
  EXPECT_EQ(doc->lines()[0].end1, 2 * n + 2);
  EXPECT_EQ(doc->triangles()[0].corner0, 2 * n + 1);
  EXPECT_EQ(LineSignatures(*doc), lines);
  EXPECT_EQ(TriangleSignatures(*doc), triangles);
  EXPECT_EQ(doc->OrbitStart(n + 7), n);
  EXPECT_EQ(doc->OrbitStart(2 * n), NoIndex);
  EXPECT_TRUE(IsSound(*doc, false));
}

TEST(PointOrbitTest, OrbitStartNamesOnlyWholeGeometricOrbits) {
  auto doc = MakeDocument(kOctahedral);
  const int n = doc->Group().order;
  AddOrbits(*doc, 2);
  // A full block of single points, then two trailing single points.
  for (int k = 0; k < n + 2; ++k)
    doc->AppendPoint(Unit(1, 0.1 * k, 0.5), 1.0f);
  struct Case {
    const char* name;
    std::int32_t index;
    std::int32_t start;
  };
  // With n = 24 the single points fill 48 to 73. Index 51 lies in a complete, aligned block, so
  // its geometry has to tell it from an orbit; 73 lies in an incomplete block, and 74 is the first
  // index past the table.
  const Case cases[] = {{"member 0", 0, 0},
                        {"last member of orbit 1", 2 * n - 1, n},
                        {"block of single points", 2 * n + 3, NoIndex},
                        {"trailing single point", 3 * n + 1, NoIndex},
                        {"beyond pointCount", 3 * n + 2, NoIndex},
                        {"reserved mesh point", -1, NoIndex},
                        {"NoIndex", NoIndex, NoIndex}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(doc->OrbitStart(c.index), c.start);
  }
  // Member 5 is displaced but member 0 is queried, so the answer must depend on the whole block,
  // not just on the point asked about.
  EditTables(*doc, [&](DocumentTables& t) { t.points[n + 5].base.x += 0.001f; });  // one off
  EXPECT_EQ(doc->OrbitStart(n), NoIndex);
}

TEST(PointOrbitTest, MovePutsTheMemberOnTheTargetAndKeepsWeights) {
  for (int kind : kKinds) {
    SCOPED_TRACE(kind);
    auto doc = MakeDocument(kind);
    const int n = doc->Group().order;
    AddOrbits(*doc, 2);
    doc->SetPointWeight(n + 7, 1.21f);  // a raised member stays raised
    const Vector3 q = Unit(-0.2, 0.9, 0.4);
    // Grabbing member 5 instead of member 0 means the generator has to be recovered as the inverse
    // of R_5 applied to q. Going there and back rounds, so the member lands within 1e-6 of q, not
    // exactly on it.
    doc->MovePointOrbit(n + 5, q);
    EXPECT_LT(Distance(doc->UserPoints()[n + 5].base, q), 1e-6);
    const Vector3 generator = Transform(doc->Group().inverses[5], q);
    for (int k = 0; k < n; ++k) {
      const TilePoint& p = doc->UserPoints()[n + k];
      EXPECT_EQ(p.base, Transform(doc->Group().rotations[k], generator));
      const float w = k == 7 ? 1.21f : 1.0f;
      EXPECT_EQ(p.weight, w);
      EXPECT_EQ(p.position, (Vector3{p.base.x * w, p.base.y * w, p.base.z * w}));
    }
    EXPECT_EQ(doc->UserPoints()[0].base, GenericDirection(0));  // other orbit untouched
    EXPECT_EQ(doc->OrbitStart(n + 5), n);
  }
}

TEST(PointOrbitTest, RefusedIndicesChangeNothing) {
  auto doc = MakeDocument(kOctahedral);
  const int n = doc->Group().order;
  AddOrbits(*doc, 2);
  doc->AddLineOrbit(0, n + 1);
  doc->AppendTriangle(0, 1, n, 0);
  doc->AppendPoint(Unit(1, 1, 0.3), 1.0f);  // single point 2n
  // With n = 24 the table ends at 48, so 49 is the first unused index. 48 is a real point and -1 a
  // real mesh point, yet neither belongs to an orbit, so orbit operations must refuse them too.
  const std::int32_t stale[] = {NoIndex, -1, 2 * n, 2 * n + 1, 5000};
  const std::string before = Fingerprint(*doc);
  for (std::int32_t i : stale) {
    SCOPED_TRACE(i);
    doc->MovePointOrbit(i, Unit(0, 1, 0));
    doc->DeletePointOrbit(i);
    doc->MergePointOrbits(i, 0);
    doc->MergePointOrbits(0, i);
    doc->SnapOrbitToMesh(i);
    doc->DeleteLinesOfOrbit(i);
    doc->DeleteTrianglesOfOrbit(i);
    EXPECT_TRUE(Fingerprint(*doc) == before);
  }
  // This list is shorter because -1 and 2n name existing points. Its last value is one below the
  // lowest mesh index, -meshPointCount().
  for (std::int32_t i : {NoIndex, 2 * n + 1, -doc->meshPointCount() - 1}) {
    doc->ReplacePointIndex(i, 0);
    doc->ReplacePointIndex(0, i);
  }
  doc->MovePointOrbit(0, {std::nanf(""), 0, 1});
  doc->MergePointOrbits(3, 5);  // same orbit
  doc->ReplacePointIndex(n, n);
  EXPECT_TRUE(Fingerprint(*doc) == before);

  // A target whose images, times a raised member's weight, leave the float range: no member
  // moves (each would otherwise get an infinite position, which no file can hold).
  doc->SetPointWeight(1, 1000.0f);
  const std::string beforeMove = Fingerprint(*doc);
  // 1e36 fits a float, but times 1000 it is 1e39, beyond the largest float of about 3.4e38. Member
  // 0 is grabbed while member 1 carries the weight, so the check has to cover the whole orbit
  // before anything is written.
  doc->MovePointOrbit(0, {1e36f, 1e36f, 1e36f});
  EXPECT_TRUE(Fingerprint(*doc) == beforeMove);
}

// Three orbits A, B, C with lines and triangles among them and to mesh points.
struct ThreeOrbits {
  std::unique_ptr<TilingDocument> doc;
  int n;
};

// Line rows come in four blocks of n, while the triangles are four single rows touching A, B and
// C; C; mesh points alone; and B alone. Deleting A therefore costs one triangle, B or C two, and
// the mesh-only one survives each time.
ThreeOrbits MakeThreeOrbits(int kind) {
  ThreeOrbits f{MakeDocument(kind), 0};
  TilingDocument& d = *f.doc;
  const int n = f.n = d.Group().order;
  AddOrbits(d, 3);
  d.AddLineOrbit(0, n + 2);          // A-B
  d.AddLineOrbit(n + 1, 2 * n + 3);  // B-C
  d.AddLineOrbit(2 * n, -1);         // C-mesh
  d.AddLineOrbit(-3, -(n - 1));      // mesh-mesh, near orbit 0 by truncating division
  d.AppendTriangle(0, n, 2 * n, 0);
  d.AppendTriangle(2 * n + 5, 2 * n + 6, -2, 1);
  d.AppendTriangle(-1, -3, -(n - 1), 0);
  d.AppendTriangle(n + 3, n + 4, n + 5, 0);
  return f;
}

TEST(PointOrbitTest, DeleteMovesTheLastOrbitAndRewritesReferences) {
  struct Case {
    const char* name;
    int deleted;  // orbit number
  };
  const Case cases[] = {{"first", 0}, {"middle", 1}, {"last", 2}};
  for (int kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << kind << " " << c.name);
      ThreeOrbits f = MakeThreeOrbits(kind);
      TilingDocument& d = *f.doc;
      const int n = f.n;
      // The snapshot has to be taken before the deletion. It first gives touches the deleted
      // orbit's geometry, then is turned into the expected table.
      std::vector<TilePoint> expectedPoints(d.UserPoints(), d.UserPoints() + 3 * n);
      const auto touches = [&](const std::vector<float>& sig) {
        const Vector3 first = expectedPoints[std::size_t(c.deleted * n)].base;
        // A signature holds four floats per end or corner, the first three being the base; the
        // fourth plays no part in the match.
        for (std::size_t at = 0; at + 3 < sig.size(); at += 4) {
          for (int k = 0; k < n; ++k) {
            if (Transform(d.Group().rotations[k], first) ==
                Vector3{sig[at], sig[at + 1], sig[at + 2]}) {
              return true;
            }
          }
        }
        return false;
      };
      auto lines = LineSignatures(d);
      auto triangles = TriangleSignatures(d);
      // Filtering must come before expectedPoints is changed, because touches reads the deleted
      // orbit from it by reference. Afterwards that block would hold orbit C or, for the last
      // orbit, be gone.
      std::erase_if(lines, touches);
      std::erase_if(triangles, touches);
      expectedPoints.erase(expectedPoints.begin() + 2 * n, expectedPoints.end());
      // The last orbit fills the gap: with n = 24, deleting orbit 0 puts rows 48 to 71 onto 0 to
      // 23 while orbit 1 stays put. When the last orbit itself goes, nothing has to move.
      if (c.deleted != 2) {
        std::copy(d.UserPoints() + 2 * n, d.UserPoints() + 3 * n,
                  expectedPoints.begin() + c.deleted * n);
      }

      d.DeletePointOrbit(c.deleted * n + 3);
      ASSERT_EQ(d.pointCount(), 2 * n);
      for (int i = 0; i < 2 * n; ++i)
        EXPECT_EQ(d.UserPoints()[i].base, expectedPoints[i].base);
      EXPECT_EQ(LineSignatures(d), lines);
      EXPECT_EQ(TriangleSignatures(d), triangles);
      EXPECT_TRUE(IsSound(d));
    }
  }
}

// Mesh points −1 … −(n − 1) divide to orbit 0 by truncation, yet belong to no orbit.
TEST(PointOrbitTest, DeletingOrbitZeroSparesMeshPoints) {
  ThreeOrbits f = MakeThreeOrbits(kOctahedral);
  TilingDocument& d = *f.doc;
  d.DeletePointOrbit(0);
  // Of the four blocks only A-B refers to orbit 0, so 3n rows remain, 72 here. Taking -23 / 24 = 0
  // for an orbit number would cost the mesh-mesh block as well.
  EXPECT_EQ(d.lineCount(), 3 * f.n);  // B-C, C-mesh, mesh-mesh
  bool meshTriangleKept = false;
  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    meshTriangleKept |= d.triangles()[t].corner0 == -1 && d.triangles()[t].corner1 == -3;
  }
  EXPECT_TRUE(meshTriangleKept);
  EXPECT_TRUE(IsSound(d));
}

TEST(PointOrbitTest, DeleteMovesTrailingSinglePointsDown) {
  // Deleting orbit 1 leaves a gap directly below the single points; deleting orbit 0 shifts orbit
  // 1 down as well. Either way points 48 to 50 must end up at 24 to 26.
  for (int deleted : {1, 0}) {
    SCOPED_TRACE(deleted);
    auto d = MakeDocument(kOctahedral);
    const int n = d->Group().order;
    AddOrbits(*d, 2);
    for (int k = 0; k < 3; ++k)
      d->AppendPoint(Unit(1, k, 2), 1.0f + k);
    // Corner n + 1 lies in orbit 1, so this triangle goes when orbit 1 is deleted and survives,
    // renumbered, when orbit 0 is.
    d->AppendTriangle(2 * n, 2 * n + 2, n + 1, 0);
    d->AppendLine(2 * n + 1, -4);
    const auto lines = LineSignatures(*d);
    const auto triangles = TriangleSignatures(*d);
    d->DeletePointOrbit(deleted * n);
    ASSERT_EQ(d->pointCount(), n + 3);
    EXPECT_EQ(d->UserPoints()[n + 2].weight, 3.0f);
    EXPECT_EQ(d->lines()[0].end0, n + 1);
    EXPECT_EQ(LineSignatures(*d), lines);
    EXPECT_EQ(d->triangleCount(), deleted == 0 ? 1 : 0);
    if (deleted == 0) {
      EXPECT_EQ(TriangleSignatures(*d), triangles);
    }
    EXPECT_EQ(d->OrbitStart(0), 0);
    EXPECT_TRUE(IsSound(*d, false));
  }
}

TEST(PointOrbitTest, MergeMapsEachMemberToTheMemberPlayingTheSamePart) {
  struct Case {
    int kind, gm, jm;
  };
  const Case cases[] = {{kOctahedral, 0, 0},  {kOctahedral, 5, 17},  {kOctahedral, 23, 1},
                        {kIcosahedral, 0, 0}, {kIcosahedral, 31, 2}, {kIcosahedral, 59, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " g member " << c.gm << " j member " << c.jm);
    auto d = MakeDocument(c.kind);
    const int n = d->Group().order;
    AddOrbits(*d, 3);
    d->AddLineOrbit(c.gm, 2 * n + 4);  // a block from g's orbit A to C
    d->AddLineOrbit(n + c.jm, c.gm);   // a block from B to A: degenerate after the merge
    // Row x starts at member x of orbit A, so after the merge it tells where that member was
    // mapped.
    for (int x = 0; x < n; ++x)
      d->AppendTriangle(x, -1, 2 * n, 0);
    const std::int32_t g = c.gm, j = n + c.jm;
    d->MergePointOrbits(g, j);
    for (int i = 0; i < n; ++i) {
      // The image of g under R_i now reads as the image of j under R_i.
      const std::int32_t member = d->Group().Product(i, c.gm);
      // Since g is R_gm applied to A's first member, its image under R_i is member Product(i, gm);
      // the same holds for j in B. For gm = 5, jm = 17 and i = 0, triangle row 5 must now name
      // point 24 + 17 = 41.
      const std::int32_t target = d->triangles()[member].corner0;
      EXPECT_EQ(target, n + d->Group().Product(i, c.jm));
      EXPECT_LT(
          Distance(d->Point(target).base, Transform(d->Group().rotations[i], d->Point(j).base)),
          1e-5);
    }
    // No end may still lie in 0 to n - 1, or deleting A below would take that line with it.
    for (std::int32_t l = 0; l < d->lineCount(); ++l) {
      EXPECT_FALSE(d->lines()[l].end0 < n && d->lines()[l].end0 >= 0);
      EXPECT_FALSE(d->lines()[l].end1 < n && d->lines()[l].end1 >= 0);
    }
    EXPECT_EQ(d->UserPoints()[0].base, GenericDirection(0));  // A keeps its records
    // The merge leaves A's points in the table, so they are deleted separately. The B-A block now
    // has equal ends in each line and goes in the next step, leaving the n lines between B and C.
    d->DeletePointOrbit(g);
    d->RemoveDegenerateLines();
    EXPECT_EQ(d->lineCount(), n);  // the B-A block vanished whole
    EXPECT_EQ(d->pointCount(), 2 * n);
    EXPECT_TRUE(IsSound(*d));
  }
}

TEST(PointOrbitTest, NearestMeshPointTakesTheLowerIndexOnATie) {
  auto d = MakeDocument(kIcosahedral);
  const std::int32_t m = d->meshPointCount();
  for (std::int32_t j = -m; j < 0; ++j) {
    EXPECT_EQ(d->NearestMeshPoint(d->Point(j).base), j);
  }
  EXPECT_EQ(d->NearestMeshPoint(Unit(0, 1, 0.01)), -m);  // vertex 0 is (0, 1, 0)
  // Two reserved points at the same place are equally near whatever is asked.
  const auto mesh = [&](std::int32_t p) { return std::size_t(d->meshPointCount() + p); };
  // Here the lower index, -7, is the original and -3 the copy. The second edit copies -2 over -9,
  // so the lower index is then the copy: the index decides, not which point came first.
  EditTables(*d, [&](DocumentTables& t) { t.meshPoints[mesh(-3)] = t.meshPoints[mesh(-7)]; });
  EXPECT_EQ(d->NearestMeshPoint(d->Point(-7).base), -7);
  EditTables(*d, [&](DocumentTables& t) { t.meshPoints[mesh(-9)] = t.meshPoints[mesh(-2)]; });
  EXPECT_EQ(d->NearestMeshPoint(d->Point(-2).base), -9);
}

TEST(PointOrbitTest, SnapSendsEveryMemberToItsNearestMeshPoint) {
  for (int kind : kKinds) {
    SCOPED_TRACE(kind);
    auto d = MakeDocument(kind);
    const int n = d->Group().order;
    AddOrbits(*d, 2);
    d->AddLineOrbit(3, n + 1);
    for (int x = 0; x < n; ++x)
      d->AppendTriangle(x, n + x, -1, 0);
    // The nearest points are recorded before the snap. Away from ties, on a mesh that shares the
    // group's symmetry, the image of one member's nearest point is also the nearest point of that
    // member's image, so both ways of choosing agree.
    std::vector<std::int32_t> nearest;
    for (int x = 0; x < n; ++x)
      nearest.push_back(d->NearestMeshPoint(d->UserPoints()[x].base));
    d->SnapOrbitToMesh(7);
    for (int x = 0; x < n; ++x)
      EXPECT_EQ(d->triangles()[x].corner0, nearest[x]);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(d->lines()[i].end0, nearest[d->Group().Product(i, 3)]);
    d->DeletePointOrbit(7);
    EXPECT_EQ(d->pointCount(), n);
    EXPECT_TRUE(IsSound(*d));
  }
}

// An orbit dropped midway between two mesh points: the grabbed member takes a nearest one,
// every other member the image of it, so the line blocks stay symmetric.
TEST(PointOrbitTest, SnapAtATieKeepsLineBlocksSymmetric) {
  auto d = MakeDocument(kIcosahedral);
  const int n = d->Group().order;
  AddOrbits(*d, 1);
  // The midpoint of a mesh edge is equally near both ends; rounding decides differently
  // for different members of its orbit.
  const MeshTriangle& t = d->sphereMesh().triangles[0];
  const Vector3 u = d->sphereMesh().vertices[t.corner0], v = d->sphereMesh().vertices[t.corner1];
  const Vector3 between = Unit(double(u.x) + v.x, double(u.y) + v.y, double(u.z) + v.z);
  const std::int32_t g = d->InsertPointOrbit(between, 1.0f) + 7;
  // Insertion put the tie point at member 0. Moving member 7, index 60 + 7 = 67, onto it makes the
  // grabbed member the one that meets the tie.
  d->MovePointOrbit(g, between);
  d->AddLineOrbit(g, 2);
  // Both ends lie in the snapped orbit, so a row collapses if its two members reach the same mesh
  // point; RemoveDegenerateLines below clears such rows.
  d->AddLineOrbit(g + 1, g);
  d->SnapOrbitToMesh(g);
  const std::int32_t target = d->lines()[0].end0;
  EXPECT_TRUE(target == t.corner0 - d->meshPointCount() ||
              target == t.corner1 - d->meshPointCount());
  EXPECT_EQ(target, d->NearestMeshPoint(d->Point(g).base));
  for (std::int32_t l = 0; l < d->lineCount(); ++l) {
    // The ends of row l must be those of the block's first row turned by R_(l - first); row 61,
    // for example, is checked against row 60 under R_1. Choosing a nearest point separately for
    // each member could break this at a tie.
    const std::int32_t first = (l / n) * n;
    for (int e = 0; e < 2; ++e) {
      const std::int32_t end = e ? d->lines()[l].end1 : d->lines()[l].end0;
      const std::int32_t end0 = e ? d->lines()[first].end1 : d->lines()[first].end0;
      EXPECT_LT(Distance(d->Point(end).base,
                         Transform(d->Group().rotations[l - first], d->Point(end0).base)),
                1e-5)
          << "line " << l;
    }
  }
  d->DeletePointOrbit(g);
  d->RemoveDegenerateLines();
  EXPECT_TRUE(IsSound(*d));
}

}  // namespace
}  // namespace orvalis

// The fill commands: the outside and repeated fills they report or refuse, and the fills
// that add the region's images under every rotation of the group.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "edit/commands.h"
#include "edit/history.h"
#include "edit_support.h"
#include "geometry/matrix.h"
#include "io/tiling_file.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::Fingerprint;
using testing::MakeDocument;
using testing::Unit;

double Det(const Vector3& a, const Vector3& b, const Vector3& c) {
  return double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
         double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
         double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
}

// Three orbits whose member 0s make a small triangle off every rotation axis, joined by
// three line blocks: the region inside has 59 images, none touching it.
struct Triangle {
  std::unique_ptr<TilingDocument> d = MakeDocument(kIcosahedral);
  std::int32_t a, b, c;
  Triangle() {
    a = d->InsertPointOrbit(Unit(0.2, -0.1, 1), 1.0f);
    b = d->InsertPointOrbit(Unit(0.4, -0.1, 1), 1.0f);
    c = d->InsertPointOrbit(Unit(0.4, -0.3, 1), 1.0f);
    d->AddLineOrbit(a, b);
    d->AddLineOrbit(b, c);
    d->AddLineOrbit(c, a);
  }
  // The walk state on line 0 (a-b) whose right side is the inside of the triangle (inside
  // true) or the outside.
  Selection Start(bool inside, std::int32_t face = 0) const {
    Selection s;
    s.selectedLine = 0;
    // Walking a → b keeps the inside on the right when a, b, c run clockwise seen from
    // outside.
    const bool clockwise = Det(d->Point(a).base, d->Point(b).base, d->Point(c).base) < 0.0;
    s.selectedPoint = clockwise == inside ? a : b;
    s.currentFace = face;
    return s;
  }
};

TEST(FillCommandsTest, OutsideFillsAreReportedAndRepeatedFillsRefused) {
  for (FillMethod method : {FillMethod::Tessellation, FillMethod::Hull}) {
    SCOPED_TRACE(method == FillMethod::Hull ? "hull" : "tessellation");
    Triangle t;
    TilingDocument& d = *t.d;
    // Round the outside the tessellator makes the triangle facing the centre; the hull keeps
    // no face on the walk's wrong side and adds nothing.
    Selection s = t.Start(false);
    FillReport report = FillSelectedRegion(d, s, method);
    EXPECT_EQ(report.status, method == FillMethod::Hull ? FillStatus::NoArea : FillStatus::Filled);
    EXPECT_EQ(report.added, method == FillMethod::Hull ? 0 : 1);
    EXPECT_EQ(report.facingAway, method != FillMethod::Hull);
    EXPECT_EQ(s.selectedLine, NoIndex);
    d.TruncateTriangles(0);

    s = t.Start(true);
    report = FillSelectedRegion(d, s, method);
    EXPECT_EQ(report.added, 1);
    EXPECT_FALSE(report.facingAway);
    EXPECT_FALSE(report.alreadyFilled);

    // The same region again, by either method, with or without images, in the same face or
    // another: refused, naming the face that covers it; nothing changes.
    const std::string filled = Fingerprint(d);
    for (FillMethod again : {FillMethod::Tessellation, FillMethod::Hull}) {
      for (bool images : {false, true}) {
        for (std::int32_t face : {0, 1}) {
          s = t.Start(true, face);
          report = FillSelectedRegion(d, s, again, images);
          EXPECT_TRUE(report.alreadyFilled);
          EXPECT_FALSE(report.partly);
          EXPECT_EQ(report.coveringFace, 0);
          EXPECT_EQ(report.added, 0);
          EXPECT_EQ(Fingerprint(d), filled);
        }
      }
    }
  }
}

// Overlaps are refused whichever face is current, naming the face already there, and a fill
// that adds nothing says why: none of them leaves a step in the history.
TEST(FillCommandsTest, OverlapsAndEmptyFillsAreRefusedWithoutAHistoryStep) {
  struct Outcome {
    bool added = false;
    std::int32_t coveringFace = NoIndex;
    bool partly = false;
    FillStatus status = FillStatus::Filled;
  };
  struct Case {
    const char* name;
    std::function<void(Triangle&)> before;  // what is there already
    std::function<Outcome(Triangle&)> command;
    Outcome expected;
  };
  const auto fill = [](Triangle& t, std::int32_t face) {
    Selection s = t.Start(true, face);
    const FillReport r = FillSelectedRegion(*t.d, s, FillMethod::Tessellation);
    return Outcome{r.added > 0, r.coveringFace, r.partly, r.status};
  };
  const auto walkTriangle = [](Triangle& t) {
    Selection s = t.Start(true);
    const WalkTriangleReport r = WalkTriangle(*t.d, s);
    return Outcome{r.added, r.coveringFace, false, FillStatus::Filled};
  };
  const Case cases[] = {
      {"a fill over another face's fill",
       [&](Triangle& t) { fill(t, 1); },
       [&](Triangle& t) { return fill(t, 0); },
       {false, 1, false}},
      {"a fill over part of a region",
       [&](Triangle& t) {
         // A fourth corner makes the region a quadrilateral of two triangles; one is taken back.
         const std::int32_t e = t.d->InsertPointOrbit(Unit(0.15, -0.35, 1), 1.0f);
         t.d->DeleteLineOrbit(2 * t.d->Group().order);
         t.d->AddLineOrbit(t.c, e);
         t.d->AddLineOrbit(e, t.a);
         fill(t, 2);
         ASSERT_EQ(t.d->triangleCount(), 2);
         t.d->DeleteTriangle(1);
       },
       [&](Triangle& t) { return fill(t, 0); },
       {false, 2, true}},
      {"T over a fill", [&](Triangle& t) { fill(t, 3); }, walkTriangle, {false, 3, false}},
      {"T over T", [&](Triangle& t) { walkTriangle(t); }, walkTriangle, {false, 0, false}},
      {"T elsewhere",
       [&](Triangle& t) { fill(t, 3); },
       [](Triangle& t) {
         Selection s = t.Start(true);
         s.selectedLine = 1;  // round the region's image under R_1
         s.selectedPoint = t.d->lines()[1].end0;
         const WalkTriangleReport r = WalkTriangle(*t.d, s);
         return Outcome{r.added, r.coveringFace, false, FillStatus::Filled};
       },
       {true, NoIndex, false}},
      {"a fill round a lone line",
       [](Triangle& t) {
         for (int block = 0; block < 3; ++block)
           t.d->DeleteLineOrbit(0);
         t.d->AddLineOrbit(t.a, t.b);  // n separate lines: each walk goes out and back
       },
       [](Triangle& t) {
         Selection s;
         s.selectedLine = 0;
         s.selectedPoint = t.d->lines()[0].end0;
         const FillReport r = FillSelectedRegion(*t.d, s, FillMethod::Tessellation, true);
         return Outcome{r.added > 0, r.coveringFace, r.partly, r.status};
       },
       {false, NoIndex, false, FillStatus::NoArea}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Triangle t;
    c.before(t);
    EditHistory history;
    const std::string before = Fingerprint(*t.d);
    const Outcome outcome = history.Record(*t.d, c.name, [&] { return c.command(t); });
    EXPECT_EQ(outcome.added, c.expected.added);
    EXPECT_EQ(outcome.coveringFace, c.expected.coveringFace);
    EXPECT_EQ(outcome.partly, c.expected.partly);
    EXPECT_EQ(outcome.status, c.expected.status);
    EXPECT_EQ(history.CanUndo(), c.expected.added);
    if (!c.expected.added) {
      EXPECT_EQ(Fingerprint(*t.d), before);
    }
  }
}

// With images, an image region that something already covers is left out; the others are
// filled.
TEST(FillCommandsTest, FillWithImagesLeavesOutCoveredImages) {
  Triangle t;
  TilingDocument& d = *t.d;
  Selection s = t.Start(true, 1);
  s.selectedLine = 5;  // round the image under R_5, in face 1
  s.selectedPoint = d.lines()[5].end0;
  ASSERT_EQ(FillSelectedRegion(d, s, FillMethod::Tessellation).added, 1);
  s = t.Start(true, 0);
  const FillReport report = FillSelectedRegion(d, s, FillMethod::Hull, true);
  EXPECT_EQ(report.status, FillStatus::Filled);
  EXPECT_EQ(report.coveredImages, 1);
  EXPECT_EQ(report.added, d.Group().order - 1);
  std::set<std::array<std::int32_t, 3>> corners;
  for (std::int32_t i = 0; i < d.triangleCount(); ++i) {
    std::array<std::int32_t, 3> key{d.triangles()[i].corner0, d.triangles()[i].corner1,
                                    d.triangles()[i].corner2};
    std::sort(key.begin(), key.end());
    corners.insert(key);
  }
  EXPECT_EQ(int(corners.size()), d.Group().order);  // each image region once, in some face
}

TEST(FillCommandsTest, FillWithImagesAddsEveryImageByTheOrbitRule) {
  for (FillMethod method : {FillMethod::Tessellation, FillMethod::Hull}) {
    SCOPED_TRACE(method == FillMethod::Hull ? "hull" : "tessellation");
    Triangle plain, t;
    Selection s = plain.Start(true, 2);
    ASSERT_EQ(FillSelectedRegion(*plain.d, s, method).added, 1);

    TilingDocument& d = *t.d;
    EditHistory history;
    const std::string before = Fingerprint(d);
    s = t.Start(true, 2);
    const FillReport report =
        history.Record(d, "fill", [&] { return FillSelectedRegion(d, s, method, true); });
    EXPECT_EQ(report.region, 1);
    EXPECT_FALSE(report.facingAway);
    ASSERT_EQ(report.added, d.Group().order);
    ASSERT_EQ(d.triangleCount(), d.Group().order);
    // The region's own triangle first, as the fill without images makes it.
    const TileTriangle& first = d.triangles()[0];
    const TileTriangle& alone = plain.d->triangles()[0];
    EXPECT_EQ((std::array{first.corner0, first.corner1, first.corner2, first.face}),
              (std::array{alone.corner0, alone.corner1, alone.corner2, alone.face}));
    // Image i: member j of an orbit becomes member Product(i, j) of the same orbit.
    const int n = d.Group().order;
    const auto image = [&](std::int32_t p, int i) {
      return (p / n) * n + d.Group().Product(i, p % n);
    };
    for (int i = 0; i < n; ++i) {
      const TileTriangle& tri = d.triangles()[i];
      EXPECT_EQ(tri.corner0, image(first.corner0, i));
      EXPECT_EQ(tri.corner1, image(first.corner1, i));
      EXPECT_EQ(tri.corner2, image(first.corner2, i));
      EXPECT_EQ(tri.face, 2);
      // Every image faces outwards as the region does.
      EXPECT_GT(
          Det(d.Point(tri.corner0).base, d.Point(tri.corner1).base, d.Point(tri.corner2).base),
          0.0);
    }

    // One step of the history, and the file keeps it.
    const std::string after = Fingerprint(d);
    ASSERT_TRUE(history.Undo(d));
    EXPECT_EQ(Fingerprint(d), before);
    ASSERT_TRUE(history.Redo(d));
    EXPECT_EQ(Fingerprint(d), after);
    const std::string path = ::testing::TempDir() + "fill_with_images.til";
    ASSERT_EQ(WriteTiling(d, path), 1);
    auto loaded = MakeDocument(kOctahedral);
    ASSERT_EQ(ReadTiling(*loaded, path), 1);
    EXPECT_EQ(Fingerprint(*loaded), after);
    std::remove(path.c_str());
  }
}

// The axis of a rotation matrix, as a unit vector.
Vector3 AxisOf(const Matrix& m) {
  return Unit(m.At(2, 1) - m.At(1, 2), m.At(0, 2) - m.At(2, 0), m.At(1, 0) - m.At(0, 1));
}

// A region round a rotation axis maps onto itself under the rotations about that axis: it is
// filled once per image region, not once per rotation.
TEST(FillCommandsTest, RegionsRoundAnAxisAreFilledOnce) {
  struct Case {
    double trace;  // 1 + 2 cos θ of the axis's rotation
    int corners;
    int expected;  // 60 / corners images of corners − 2 triangles
  };
  for (const Case& c : {Case{0.0, 3, 20}, Case{1.0 + 2.0 * std::cos(2.0 * M_PI / 5.0), 5, 36}}) {
    SCOPED_TRACE(c.corners);
    auto doc = MakeDocument(kIcosahedral);
    TilingDocument& d = *doc;
    int k = 0;
    while (k < d.Group().order &&
           std::fabs(d.Group().rotations[k].At(0, 0) + d.Group().rotations[k].At(1, 1) +
                     d.Group().rotations[k].At(2, 2) - c.trace) > 1e-6) {
      ++k;
    }
    ASSERT_LT(k, d.Group().order);
    const Vector3 axis = AxisOf(d.Group().rotations[k]);
    // A point a few degrees off the axis: its images under the powers of R_k make a small
    // polygon round the axis, and the line block p-R_k p draws its sides.
    const Vector3 side = Unit(axis.y + 0.3, -axis.x + 0.2, 0.1);
    const std::int32_t p = d.InsertPointOrbit(
        Unit(axis.x + 0.1 * side.x, axis.y + 0.1 * side.y, axis.z + 0.1 * side.z), 1.0f);
    d.AddLineOrbit(p, p + k);
    // Line 0 runs p → R_k p; one of its ends walks round the polygon's inside.
    for (std::int32_t end : {p, p + k}) {
      d.TruncateTriangles(0);
      Selection s;
      s.selectedLine = 0;
      s.selectedPoint = end;
      const FillReport report = FillSelectedRegion(d, s, FillMethod::Tessellation, true);
      if (report.facingAway) continue;
      EXPECT_EQ(report.region, c.corners - 2);
      EXPECT_EQ(report.added, c.expected);
      // No two triangles share their corners.
      std::set<std::array<std::int32_t, 3>> seen;
      for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
        std::array<std::int32_t, 3> key{d.triangles()[t].corner0, d.triangles()[t].corner1,
                                        d.triangles()[t].corner2};
        std::sort(key.begin(), key.end());
        EXPECT_TRUE(seen.insert(key).second);
      }
    }
  }
}

TEST(FillCommandsTest, FillWithImagesRefusesWhatItCannotImage) {
  // A corner that is a single point (a raise's duplicate) has no images.
  {
    Triangle t;
    TilingDocument& d = *t.d;
    const std::int32_t single = d.AppendPoint(Unit(0.3, 0.2, 1), 1.0f);
    d.AppendLine(t.a, single);
    d.AppendLine(single, t.b);
    Selection s;
    s.selectedLine = d.lineCount() - 1;
    s.selectedPoint = single;
    const std::string before = Fingerprint(d);
    FillReport report = FillSelectedRegion(d, s, FillMethod::Tessellation, true);
    if (report.facingAway || report.added != 0) {
      s.selectedLine = d.lineCount() - 1;
      s.selectedPoint = t.b;
      d.TruncateTriangles(0);
      report = FillSelectedRegion(d, s, FillMethod::Tessellation, true);
    }
    EXPECT_TRUE(report.singlePoint);
    EXPECT_EQ(report.added, 0);
    EXPECT_EQ(Fingerprint(d), before);
  }
  // Images that would not fit in the triangle table.
  {
    Triangle t;
    TilingDocument& d = *t.d;
    testing::EditTables(d,
                        [](testing::DocumentTables& t) { t.triangles.resize(kMaxTriangles - 30); });
    const std::string before = Fingerprint(d);
    Selection s = t.Start(true);
    const FillReport report = FillSelectedRegion(d, s, FillMethod::Tessellation, true);
    EXPECT_EQ(report.status, FillStatus::TableFull);
    EXPECT_EQ(Fingerprint(d), before);
  }
}

// Raising a face made of several regions (a fill with its images) raises each: every corner
// is lifted and every rim side gets its two walls.
TEST(FillCommandsTest, RaiseLiftsEveryImage) {
  Triangle t;
  TilingDocument& d = *t.d;
  Selection s = t.Start(true);
  ASSERT_EQ(FillSelectedRegion(d, s, FillMethod::Tessellation, true).added, 60);
  const std::int32_t points = d.pointCount();
  ASSERT_EQ(RaiseSelectedFace(d, s), 1);
  EXPECT_EQ(d.pointCount(), points + 180);  // every corner duplicated once
  EXPECT_EQ(d.triangleCount(), 60 + 360);   // two walls on each of the 180 rim sides
  for (std::int32_t p = 0; p < points; ++p)
    EXPECT_FLOAT_EQ(d.Point(p).weight, 1.1f);
  for (std::int32_t w = 60; w < d.triangleCount(); ++w)
    EXPECT_EQ(d.triangles()[w].face, 1);
}

}  // namespace
}  // namespace orvalis

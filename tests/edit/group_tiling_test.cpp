// Every symmetry group through the editing commands: a tiling built by inserting, grabbing,
// snapping, merging and deleting, filled completely with symmetric fills, is a closed solid,
// also after a save and a load, and every export takes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "edit/commands.h"
#include "edit/history.h"
#include "geometry/symmetry_kind.h"
#include "io/export_formats.h"
#include "io/tiling_file.h"
#include "model/document_invariants.h"
#include "support/test_support.h"
#include "surface/solid_check.h"

namespace orvalis {
namespace {

Vector3 UnitOf(double x, double y, double z) {
  Vector3 v{float(x), float(y), float(z)};
  v.Normalize();
  return v;
}

// A point inside the zone, off its symmetry: the corners weighted 1, 1.1, 1.2 ...
Vector3 InsideZone(const SymmetryKind& kind) {
  double x = 0, y = 0, z = 0;
  for (std::size_t k = 0; k < kind.zone.size(); ++k) {
    const double w = 1.0 + 0.1 * double(k);
    x += w * kind.zone[k].x, y += w * kind.zone[k].y, z += w * kind.zone[k].z;
  }
  return UnitOf(x, y, z);
}

// A shift-click with the given point selected: the new orbit's member 0 at `at`.
std::int32_t ClickNewOrbit(TilingDocument& d, Selection& s, std::int32_t selected, Vector3 at) {
  s.selectedPoint = selected;
  EXPECT_TRUE(InsertOrbitAt(d, s, at));
  return s.selectedPoint;
}

// G on point g, then a click that picked `picked`.
void GrabOnto(TilingDocument& d, Selection& s, std::int32_t g, std::int32_t picked) {
  s.selectedPoint = g;
  s.grabMode = 1;
  s.grabbedPoint = g;
  EXPECT_TRUE(CompleteGrab(d, s, picked));
}

// The star of the zone: an orbit p inside it with a line block from p to each zone corner.
// The first line comes with the click that makes p, the inner ones by clicking a point near
// the corner and snapping it onto the mesh, the last by a second orbit merged into p; a
// stray orbit and a stray line block are deleted on the way. Every region is then a
// quadrilateral p, corner, image of p, next corner across one side of a zone.
std::int32_t BuildZoneStar(TilingDocument& d, Selection& s, const SymmetryKind& kind) {
  std::vector<std::int32_t> corners;
  for (const ZoneCorner& c : kind.zone)
    corners.push_back(d.NearestMeshPoint(UnitOf(c.x, c.y, c.z)));
  const Vector3 inside = InsideZone(kind);
  const std::int32_t p = ClickNewOrbit(d, s, corners[0], inside);
  const auto near = [&](std::int32_t corner, float share) {
    const Vector3& c = d.Point(corner).base;
    return UnitOf(c.x + share * (inside.x - c.x), c.y + share * (inside.y - c.y),
                  c.z + share * (inside.z - c.z));
  };
  for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
    const std::int32_t q = ClickNewOrbit(d, s, p, near(corners[k], 0.05f));
    GrabOnto(d, s, q, NoIndex);  // a click off every point: the orbit snaps onto the mesh
  }
  // A stray orbit joined to p, and its line block, then the orbit itself deleted.
  const std::int32_t stray = ClickNewOrbit(d, s, p, near(corners[0], 0.5f));
  s.selectedLine = d.FindLine(stray, p);
  EXPECT_TRUE(DeleteSelectedLineBlock(d, s));
  s.selectedPoint = stray;
  EXPECT_TRUE(DeleteSelectedOrbit(d, s));
  // The last corner's line from a new orbit next to p, merged into p.
  const std::int32_t twin = ClickNewOrbit(d, s, corners.back(), near(corners.back(), 0.9f));
  GrabOnto(d, s, twin, p);
  return p;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectClosed(const TilingDocument& d) {
  SurfaceMeshStatus status;
  const SolidCheck check = CheckSolid(d, status);
  ASSERT_EQ(status, SurfaceMeshStatus::Built);
  EXPECT_TRUE(check.Closed());
  EXPECT_EQ(check.openEdges, 0);
  EXPECT_EQ(check.oversharedEdges, 0);
  EXPECT_EQ(check.misorientedTriangles, 0);
  EXPECT_EQ(check.degenerateTriangles, 0);
  EXPECT_GT(check.signedVolume6, 0.0) << "the triangles face outward";
}

TEST(GroupTilingTest, EveryGroupFillsToAClosedSolid) {
  for (const SymmetryKind& kind : SymmetryKinds()) {
    SCOPED_TRACE(kind.symbol);
    auto d = testing::MakeDocument(kIcosahedral);
    Selection s;
    NewTiling(*d, s, kind.value);
    ASSERT_EQ(d->Group().kind, kind.value);
    const std::int32_t p = BuildZoneStar(*d, s, kind);
    const std::int32_t n = kind.order;
    const std::int32_t sides = std::int32_t(kind.zone.size());
    ASSERT_EQ(d->pointCount(), n);
    ASSERT_EQ(d->lineCount(), sides * n);
    EXPECT_EQ(CheckLineBlocks(*d), "");
    EXPECT_EQ(CheckDocumentInvariants(*d), "");
    // A line from each member of p's orbit to each corner of its zone.
    EXPECT_EQ(p, 0);
    std::vector<int> linesAt(std::size_t(n), 0);
    for (std::int32_t l = 0; l < d->lineCount(); ++l) {
      const TileLine& line = d->lines()[l];
      EXPECT_NE(line.end0 < 0, line.end1 < 0) << "line " << l;
      ++linesAt[std::size_t(std::max(line.end0, line.end1))];
    }
    EXPECT_EQ(linesAt, std::vector<int>(std::size_t(n), sides));

    // Every line from either end, Shift+F and Shift+C in turn; regions already filled are
    // refused. Each quadrilateral region takes two triangles.
    int fills = 0;
    for (std::int32_t l = 0; l < d->lineCount(); ++l) {
      for (std::int32_t end : {d->lines()[l].end0, d->lines()[l].end1}) {
        s.selectedLine = l;
        s.selectedPoint = end;
        const FillReport report = FillSelectedRegion(
            *d, s, fills % 2 == 0 ? FillMethod::Tessellation : FillMethod::Hull, true);
        ASSERT_EQ(report.status, FillStatus::Filled) << "line " << l;
        EXPECT_FALSE(report.facingAway) << "line " << l;
        fills += report.added > 0;
      }
    }
    EXPECT_EQ(d->triangleCount(), sides * n);
    ExpectClosed(*d);

    // Saved and loaded: the same bytes, the same closed solid; saved again, the same file.
    const std::string path = ::testing::TempDir() + "group_tiling_" + kind.symbol + ".til";
    ASSERT_EQ(WriteTiling(*d, path), 1);
    auto loaded = testing::MakeDocument(kOctahedral);
    std::string reason;
    ASSERT_EQ(ReadTiling(*loaded, path, &reason), 1) << reason;
    EXPECT_EQ(loaded->Group().kind, kind.value);
    EXPECT_EQ(loaded->meshPointCount(), kind.meshPointCount);
    EXPECT_EQ(DocumentStateBytes(*loaded), DocumentStateBytes(*d));
    ExpectClosed(*loaded);
    const std::string again = path + ".again";
    ASSERT_EQ(WriteTiling(*loaded, again), 1);
    EXPECT_EQ(FileBytes(again), FileBytes(path));
    std::remove(path.c_str());
    std::remove(again.c_str());

    // Every export takes it: the binary STL holds each triangle once.
    for (const ExportFormat& format : ExportFormats()) {
      std::vector<ExportFile> files;
      ASSERT_TRUE(format.format(*d, std::string("tiling.") + format.suffix, ExportOptions{}, files,
                                &reason))
          << format.name << ": " << reason;
      ASSERT_FALSE(files.empty());
      EXPECT_FALSE(files.back().bytes.empty()) << format.name;
      if (std::string(format.suffix) == "stl") {
        std::uint32_t count = 0;
        std::memcpy(&count, files.back().bytes.data() + 80, 4);
        EXPECT_EQ(count, std::uint32_t(d->triangleCount()));
      }
    }
  }
}

// The zones' outlines as lines between reserved mesh points: every region is a zone. An
// element pairs each side of a zone with a side, so every line is there twice: a rotation
// pairs two sides, whose blocks are the same lines; a reflection pairs a side lying in its
// mirror with itself, so its block holds each line twice. Walks take the copies as one line;
// filled from any line, the zones close the sphere, (m − 2) triangles each.
TEST(GroupTilingTest, ZoneOutlinesFillTheSphere) {
  for (const SymmetryKind& kind : SymmetryKinds()) {
    SCOPED_TRACE(kind.symbol);
    auto d = testing::MakeDocument(kind.value);
    Selection s;
    std::vector<std::int32_t> corners;
    for (const ZoneCorner& c : kind.zone)
      corners.push_back(d->NearestMeshPoint(UnitOf(c.x, c.y, c.z)));
    const std::size_t m = corners.size();
    for (std::size_t k = 0; k < m; ++k) {
      // A click next to the following corner, joined to this one, snapped onto it.
      const Vector3& from = d->Point(corners[k]).base;
      const Vector3& to = d->Point(corners[(k + 1) % m]).base;
      const std::int32_t q =
          ClickNewOrbit(*d, s, corners[k],
                        UnitOf(to.x + 0.04 * (from.x - to.x), to.y + 0.04 * (from.y - to.y),
                               to.z + 0.04 * (from.z - to.z)));
      GrabOnto(*d, s, q, NoIndex);
    }
    ASSERT_EQ(d->pointCount(), 0);
    ASSERT_EQ(d->lineCount(), std::int32_t(m) * kind.order);
    int twice = 0;
    for (std::int32_t l = 0; l < d->lineCount(); ++l) {
      const TileLine& line = d->lines()[l];
      for (std::int32_t k = 0; k < l; ++k) {
        const TileLine& other = d->lines()[k];
        twice += (other.end0 == line.end0 && other.end1 == line.end1) ||
                 (other.end0 == line.end1 && other.end1 == line.end0);
      }
    }
    EXPECT_EQ(twice, d->lineCount() / 2);

    for (std::int32_t l = 0; l < d->lineCount(); ++l) {
      for (std::int32_t end : {d->lines()[l].end0, d->lines()[l].end1}) {
        s.selectedLine = l;
        s.selectedPoint = end;
        FillSelectedRegion(*d, s, l % 2 == 0 ? FillMethod::Tessellation : FillMethod::Hull, true);
      }
    }
    EXPECT_EQ(d->triangleCount(), std::int32_t(m - 2) * kind.order);
    ExpectClosed(*d);
  }
}

// A point off every mirror and axis has |G| distinct images; one on a mirror plane (and on
// no other) has |G| / 2, each twice: the orbit keeps all |G| members, as the file stores them.
TEST(GroupTilingTest, OrbitsOnMirrorsKeepEveryMember) {
  struct Case {
    std::int32_t kind;
    Vector3 onMirror;  // in a mirror plane: x = 0 (Th, Oh, Ih) or x = y (Td)
  };
  const Case cases[] = {
      {kTetrahedral, UnitOf(0.31, 0.55, 0.77)},    {kFullTetrahedral, UnitOf(0.43, 0.43, 0.79)},
      {kPyritohedral, UnitOf(0.0, 0.55, 0.83)},    {kOctahedral, UnitOf(0.31, 0.55, 0.77)},
      {kFullOctahedral, UnitOf(0.0, 0.37, 0.93)},  {kIcosahedral, UnitOf(0.31, 0.55, 0.77)},
      {kFullIcosahedral, UnitOf(0.0, 0.21, 0.98)},
  };
  const auto distinct = [](const TilingDocument& d, std::int32_t start) {
    std::vector<Vector3> seen;
    for (std::int32_t i = start; i < start + d.Group().order; ++i) {
      const Vector3& b = d.Point(i).base;
      bool known = false;
      for (const Vector3& v : seen) {
        known = known || (std::fabs(v.x - b.x) < 1e-6f && std::fabs(v.y - b.y) < 1e-6f &&
                          std::fabs(v.z - b.z) < 1e-6f);
      }
      if (!known) seen.push_back(b);
    }
    return int(seen.size());
  };
  for (const Case& c : cases) {
    const SymmetryKind& kind = *FindSymmetryKind(c.kind);
    SCOPED_TRACE(kind.symbol);
    auto d = testing::MakeDocument(c.kind);
    const std::int32_t generic = d->InsertPointOrbit(UnitOf(0.123, 0.456, 0.789), 1.0f);
    ASSERT_NE(generic, NoIndex);
    EXPECT_EQ(distinct(*d, generic), kind.order);
    const std::int32_t mirrored = d->InsertPointOrbit(c.onMirror, 1.0f);
    ASSERT_NE(mirrored, NoIndex);
    EXPECT_EQ(d->pointCount(), 2 * kind.order);
    EXPECT_EQ(d->OrbitStart(mirrored + kind.order - 1), mirrored);
    EXPECT_EQ(distinct(*d, mirrored), kind.hasMirrors ? kind.order / 2 : kind.order);
  }
}

// Undo and redo across New: each group's tables come back to the byte, and its kind with them.
TEST(GroupTilingTest, UndoReturnsToEachGroup) {
  auto d = testing::MakeDocument(kIcosahedral);
  Selection s;
  EditHistory history;
  std::vector<std::string> states{DocumentStateBytes(*d)};
  for (const SymmetryKind& kind : SymmetryKinds()) {
    history.Record(*d, "New Tiling", [&] { NewTiling(*d, s, kind.value); });
    history.Record(*d, "Insert", [&] { InsertOrbitAt(*d, s, InsideZone(kind)); });
    states.push_back(DocumentStateBytes(*d));
  }
  for (std::size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_TRUE(history.Undo(*d));
    ASSERT_TRUE(history.Undo(*d));
    EXPECT_EQ(DocumentStateBytes(*d), states[k - 1]) << k;
  }
  for (std::size_t k = 1; k < states.size(); ++k) {
    ASSERT_TRUE(history.Redo(*d));
    ASSERT_TRUE(history.Redo(*d));
    EXPECT_EQ(DocumentStateBytes(*d), states[k]) << k;
    EXPECT_EQ(d->Group().kind, SymmetryKinds()[k - 1].value);
  }
}

}  // namespace
}  // namespace orvalis

// Every symmetry group through the editing commands: a tiling built by inserting, grabbing,
// snapping, merging and deleting, filled completely with symmetric fills, is a closed solid,
// also after a save and a load, and every export takes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "edit/commands.h"
#include "edit/history.h"
#include "geometry/subgroup.h"
#include "geometry/symmetry_kind.h"
#include "io/export_formats.h"
#include "io/tiling_file.h"
#include "make/paper_net.h"
#include "make/tile_parts.h"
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
// The zones' outlines, side by side: a click next to each following corner, joined to the
// corner before, snapped onto it. Returns the number of corners.
std::size_t BuildZoneOutlines(TilingDocument& d, Selection& s, const SymmetryKind& kind) {
  std::vector<std::int32_t> corners;
  for (const ZoneCorner& c : kind.zone)
    corners.push_back(d.NearestMeshPoint(UnitOf(c.x, c.y, c.z)));
  const std::size_t m = corners.size();
  for (std::size_t k = 0; k < m; ++k) {
    const Vector3& from = d.Point(corners[k]).base;
    const Vector3& to = d.Point(corners[(k + 1) % m]).base;
    const std::int32_t q =
        ClickNewOrbit(d, s, corners[k],
                      UnitOf(to.x + 0.04 * (from.x - to.x), to.y + 0.04 * (from.y - to.y),
                             to.z + 0.04 * (from.z - to.z)));
    GrabOnto(d, s, q, NoIndex);
  }
  return m;
}

TEST(GroupTilingTest, ZoneOutlinesFillTheSphere) {
  for (const SymmetryKind& kind : SymmetryKinds()) {
    SCOPED_TRACE(kind.symbol);
    auto d = testing::MakeDocument(kind.value);
    Selection s;
    const std::size_t m = BuildZoneOutlines(*d, s, kind);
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

// --- Two colours ------------------------------------------------------------------------------

// Each place is filled once (compared by position: an orbit on a mirror has members at the
// same place). In two colours every filled triangle's image under every element is a filled
// triangle, in the same face under the colouring subgroup, in the other face under the rest,
// so the faces swap across every mirror; with oneFace every triangle is in one face (the
// region's own triangulation need not have its symmetry, so images are not compared).
void ExpectColouring(const TilingDocument& d, bool oneFace) {
  using Place = std::array<Vector3, 3>;
  const auto placeOf = [&](std::int32_t t) {
    const TileTriangle& tri = d.triangles()[t];
    return Place{d.Point(tri.corner0).position, d.Point(tri.corner1).position,
                 d.Point(tri.corner2).position};
  };
  const auto same = [](const Place& a, const Place& b) {
    for (const Vector3& p : a) {
      bool found = false;
      for (const Vector3& q : b) {
        found = found || (std::fabs(p.x - q.x) < 1e-5f && std::fabs(p.y - q.y) < 1e-5f &&
                          std::fabs(p.z - q.z) < 1e-5f);
      }
      if (!found) return false;
    }
    return true;
  };
  const auto find = [&](const Place& place) {
    for (std::int32_t u = 0; u < d.triangleCount(); ++u) {
      if (same(place, placeOf(u))) return u;
    }
    return NoIndex;
  };
  for (std::int32_t t = 0; t < d.triangleCount(); ++t)
    ASSERT_EQ(find(placeOf(t)), t) << "triangle " << t << " fills a place filled before";
  if (oneFace) {
    for (std::int32_t t = 0; t < d.triangleCount(); ++t)
      EXPECT_EQ(d.triangles()[t].face, d.triangles()[0].face) << "triangle " << t;
    return;
  }
  const std::vector<bool> keeps = ColouringSubgroupMembers(d.Group());
  ASSERT_EQ(keeps.size(), std::size_t(d.Group().order));
  for (int g = 0; g < d.Group().order; ++g) {
    for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
      Place image = placeOf(t);
      for (Vector3& v : image)
        v = Transform(d.Group().rotations[std::size_t(g)], v);
      const std::int32_t u = find(image);
      ASSERT_NE(u, NoIndex) << "element " << g << ", triangle " << t;
      EXPECT_EQ(d.triangles()[u].face == d.triangles()[t].face, keeps[std::size_t(g)])
          << "element " << g << ", triangle " << t;
    }
  }
}

// The element of the group that turns about axis by angle (a rotation: trace 1 + 2 cos angle).
int RotationAbout(const RotationGroup& g, Vector3 axis, double angle) {
  for (int i = 0; i < g.order; ++i) {
    const Matrix& r = g.rotations[std::size_t(i)];
    const Vector3 image = Transform(r, axis);
    const double trace = r.At(0, 0) + r.At(1, 1) + r.At(2, 2);
    if (!g.IsImproper(i) &&
        std::fabs(image.x - axis.x) + std::fabs(image.y - axis.y) + std::fabs(image.z - axis.z) <
            1e-5 &&
        std::fabs(trace - (1 + 2 * std::cos(angle))) < 1e-6) {
      return i;
    }
  }
  return -1;
}

// A two-colour fill of a zone of the zone outlines (for Ih the mirror circles) covers the
// sphere at once: every zone once, the two faces swapping across every mirror and between
// the two cosets' images, the whole closed. The second face is new, in the next palette
// colour; Undo takes fill and face back to the byte. A region round an axis fills each of
// its images once too: in two colours where only rotations of the subgroup keep it (Th and O
// round a 3-fold axis), in the current face alone where a mirror maps it onto itself.
TEST(GroupTilingTest, TwoColourFillSwapsAcrossEveryMirror) {
  for (const SymmetryKind& kind : SymmetryKinds()) {
    if (kind.colouringSubgroup == 0) continue;
    SCOPED_TRACE(kind.symbol);
    auto d = testing::MakeDocument(kind.value);
    Selection s;
    const std::size_t m = BuildZoneOutlines(*d, s, kind);
    const std::string before = DocumentStateBytes(*d);
    const FaceColor second = NewFaceColor(*d);
    EditHistory history;
    s.selectedLine = 0;
    s.selectedPoint = d->lines()[0].end0;
    const FillReport report = history.Record(*d, "Fill in Two Colours",
                                             [&] { return FillSelectedRegionInTwoColours(*d, s); });
    ASSERT_EQ(report.status, FillStatus::Filled);
    EXPECT_FALSE(report.selfImage);
    EXPECT_EQ(report.added, std::int32_t(m - 2) * kind.order);
    EXPECT_EQ(report.addedOther, report.added / 2);
    ASSERT_EQ(d->faceCount(), 2);
    EXPECT_EQ(d->faceColors()[1], second);
    ExpectColouring(*d, false);
    ExpectClosed(*d);
    EXPECT_EQ(CheckDocumentInvariants(*d), "");
    // The new face is a face like any: the tile kit makes parts of both, the net unfolds them.
    TileParts parts;
    ASSERT_EQ(FindTileParts(*d, parts), SurfaceMeshStatus::Built);
    std::set<std::int32_t> partFaces;
    std::size_t copies = 0;
    for (const TilePart& part : parts.parts) {
      partFaces.insert(part.face);
      copies += part.copies.size();
    }
    EXPECT_EQ(partFaces, (std::set<std::int32_t>{0, 1}));
    EXPECT_EQ(copies, parts.tiles.size());
    PaperNet net;
    EXPECT_EQ(BuildPaperNet(*d, 100.0, net), PaperNetStatus::Built);
    // Again from another line: every image is covered now.
    const std::string filled = DocumentStateBytes(*d);
    s.selectedLine = d->lineCount() - 1;
    s.selectedPoint = d->lines()[std::size_t(s.selectedLine)].end1;
    EXPECT_EQ(FillSelectedRegionInTwoColours(*d, s).added, 0);
    EXPECT_EQ(DocumentStateBytes(*d), filled);
    ASSERT_TRUE(history.Undo(*d));
    EXPECT_EQ(DocumentStateBytes(*d), before);
  }

  struct AxisCase {
    std::int32_t kind;
    Vector3 axis;
    double angle;
    Vector3 near;  // a corner of the region; on a mirror through the axis where there is one
    int regions, trianglesEach;
    bool twoColours;
  };
  const double third = 2 * kPi / 3;
  const AxisCase cases[] = {
      {kFullIcosahedral, UnitOf(0, 1, 0), 2 * kPi / 5, UnitOf(0, 1, 0.2), 12, 3, false},
      {kFullOctahedral, UnitOf(0, 1, 0), kPi / 2, UnitOf(0, 1, 0.2), 6, 2, false},
      {kFullTetrahedral, UnitOf(1, 1, 1), third, UnitOf(1, 1, 1.3), 4, 1, false},
      {kPyritohedral, UnitOf(1, 1, 1), third, UnitOf(1.1, 1, 1.3), 8, 1, true},
      {kOctahedral, UnitOf(1, 1, 1), third, UnitOf(1.1, 1, 1.3), 8, 1, true},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(std::string("round an axis in ") + FindSymmetryKind(c.kind)->symbol);
    auto d = testing::MakeDocument(c.kind);
    Selection s;
    const std::int32_t p = d->InsertPointOrbit(c.near, 1.0f);
    const int turn = RotationAbout(d->Group(), c.axis, c.angle);
    ASSERT_GE(turn, 0);
    ASSERT_NE(d->AddLineOrbit(p, p + turn), NoIndex);
    s.selectedLine = 0;
    s.selectedPoint = d->lines()[0].end0;
    FillReport report = FillSelectedRegionInTwoColours(*d, s);
    if (report.facingAway) {  // the walk went round the outside: from the other end
      d->TruncateTriangles(0);
      while (d->faceCount() > 1)
        d->DeleteFace(d->faceCount() - 1);
      s.selectedLine = 0;
      s.selectedPoint = d->lines()[0].end1;
      report = FillSelectedRegionInTwoColours(*d, s);
    }
    ASSERT_EQ(report.status, FillStatus::Filled);
    EXPECT_FALSE(report.facingAway);
    EXPECT_EQ(report.selfImage, !c.twoColours);
    EXPECT_EQ(report.added, c.regions * c.trianglesEach);
    EXPECT_EQ(report.addedOther, c.twoColours ? report.added / 2 : 0);
    EXPECT_EQ(d->faceCount(), c.twoColours ? 2 : 1);
    ExpectColouring(*d, !c.twoColours);
  }
}

// T and I have no subgroup of index 2: the fill is refused and nothing changes. So is a fill
// whose image regions are partly filled already, and one from the last face of 100.
TEST(GroupTilingTest, TwoColourFillRefusals) {
  for (std::int32_t value : {kTetrahedral, kIcosahedral}) {
    const SymmetryKind& kind = *FindSymmetryKind(value);
    SCOPED_TRACE(kind.symbol);
    auto d = testing::MakeDocument(value);
    Selection s;
    BuildZoneOutlines(*d, s, kind);
    const std::string before = DocumentStateBytes(*d);
    s.selectedLine = 0;
    s.selectedPoint = d->lines()[0].end0;
    const FillReport report = FillSelectedRegionInTwoColours(*d, s);
    EXPECT_TRUE(report.noColouringSubgroup);
    EXPECT_EQ(report.added, 0);
    EXPECT_EQ(DocumentStateBytes(*d), before);
  }

  const SymmetryKind& kind = *FindSymmetryKind(kFullOctahedral);
  auto d = testing::MakeDocument(kind.value);
  Selection s;
  BuildZoneOutlines(*d, s, kind);
  // One zone filled alone, in a face of its own; then from a zone that is its image.
  s.currentFace = 1;
  s.selectedLine = 0;
  s.selectedPoint = d->lines()[0].end0;
  ASSERT_GT(FillSelectedRegion(*d, s, FillMethod::Tessellation).added, 0);
  const TileTriangle filled = d->triangles()[0];
  std::int32_t other = NoIndex;
  for (std::int32_t l = 0; l < d->lineCount() && other == NoIndex; ++l) {
    const TileLine& line = d->lines()[l];
    const bool touches = line.end0 == filled.corner0 || line.end0 == filled.corner1 ||
                         line.end0 == filled.corner2 || line.end1 == filled.corner0 ||
                         line.end1 == filled.corner1 || line.end1 == filled.corner2;
    if (!touches) other = l;
  }
  ASSERT_NE(other, NoIndex);
  const std::string before = DocumentStateBytes(*d);
  s.currentFace = 0;
  s.selectedLine = other;
  s.selectedPoint = d->lines()[other].end0;
  const FillReport covered = FillSelectedRegionInTwoColours(*d, s);
  EXPECT_TRUE(covered.imageCovered);
  EXPECT_EQ(covered.coveringFace, 1);
  EXPECT_EQ(DocumentStateBytes(*d), before);

  s.currentFace = kMaxFaces - 1;
  s.selectedLine = other;
  s.selectedPoint = d->lines()[other].end0;
  EXPECT_EQ(FillSelectedRegionInTwoColours(*d, s).status, FillStatus::TableFull);
  EXPECT_EQ(DocumentStateBytes(*d), before);
}

// --- Change Symmetry --------------------------------------------------------------------------

// The records of a tiling as sets of bytes: points (base, weight, position), lines as the
// pairs of their ends' positions, triangles as their corners' positions with the face.
struct RecordSets {
  std::multiset<std::string> points, lines, triangles;
  std::vector<FaceColor> faces;
  bool operator==(const RecordSets&) const = default;
};

std::string Bytes(const void* data, std::size_t size) {
  return std::string(static_cast<const char*>(data), size);
}

RecordSets RecordsOf(const TilingDocument& d) {
  RecordSets r;
  for (std::int32_t i = -d.meshPointCount(); i < d.pointCount(); ++i)
    r.points.insert(Bytes(&d.Point(i), sizeof(TilePoint)));
  for (std::int32_t l = 0; l < d.lineCount(); ++l) {
    std::string a = Bytes(&d.Point(d.lines()[l].end0).position, sizeof(Vector3));
    std::string b = Bytes(&d.Point(d.lines()[l].end1).position, sizeof(Vector3));
    r.lines.insert(std::min(a, b) + std::max(a, b));
  }
  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    const TileTriangle& tri = d.triangles()[t];
    r.triangles.insert(Bytes(&d.Point(tri.corner0).position, sizeof(Vector3)) +
                       Bytes(&d.Point(tri.corner1).position, sizeof(Vector3)) +
                       Bytes(&d.Point(tri.corner2).position, sizeof(Vector3)) +
                       Bytes(&tri.face, sizeof(tri.face)));
  }
  r.faces.assign(d.faceColors().begin(), d.faceColors().begin() + d.faceCount());
  return r;
}

// A tiling of the group with point orbits (one on a mirror or axis), lines, triangles in
// three faces and a raise: the zone star filled, region orbit by region orbit, in turn into
// faces 0, 1 and 2, face 1 raised, and an orbit on the y axis joined to p.
std::unique_ptr<TilingDocument> MixedTiling(const SymmetryKind& kind) {
  auto d = testing::MakeDocument(kIcosahedral);
  Selection s;
  NewTiling(*d, s, kind.value);
  const std::int32_t p = BuildZoneStar(*d, s, kind);
  AddFace(*d);
  AddFace(*d);
  int fills = 0;
  for (std::int32_t l = 0; l < d->lineCount(); ++l) {
    s.selectedLine = l;
    s.selectedPoint = d->lines()[l].end0;
    s.currentFace = fills % 3;
    fills += FillSelectedRegion(*d, s, FillMethod::Tessellation, true).added > 0;
  }
  s.currentFace = 1;
  EXPECT_NE(RaiseSelectedFace(*d, s), NoIndex);
  const std::int32_t axis = d->InsertPointOrbit(UnitOf(0, 1, 0), 1.0f);
  EXPECT_NE(d->AddLineOrbit(axis, p), NoIndex);
  return d;
}

// Every tiling of a group with subgroups, made one of each subgroup: every record kept to the
// byte (only the order changes), each former orbit and line block now the subgroup's orbits,
// the surface as closed as before; saved and read back the same bytes; Undo brings the first
// tiling back to the byte, kind and all.
TEST(GroupTilingTest, ChangeSymmetryKeepsEveryRecord) {
  for (const SymmetryKind& kind : SymmetryKinds()) {
    for (std::int32_t subValue : kind.subgroups) {
      const SymmetryKind& sub = *FindSymmetryKind(subValue);
      SCOPED_TRACE(std::string(kind.symbol) + " to " + sub.symbol);
      auto d = MixedTiling(kind);
      ASSERT_EQ(CheckDocumentInvariants(*d), "");
      const std::string before = DocumentStateBytes(*d);
      const RecordSets records = RecordsOf(*d);
      int orbits = 0;
      for (std::int32_t i = 0; i + kind.order <= d->pointCount(); i += kind.order)
        orbits += d->OrbitStart(i) == i;
      ASSERT_GE(orbits, 2);
      SurfaceMeshStatus status;
      const SolidCheck solid = CheckSolid(*d, status);

      Selection s;
      s.selectedPoint = 0;
      EditHistory history;
      ASSERT_TRUE(
          history.Record(*d, "Change Symmetry", [&] { return ChangeSymmetry(*d, s, subValue); }));
      EXPECT_EQ(s.selectedPoint, NoIndex);
      EXPECT_EQ(d->Group().kind, subValue);
      EXPECT_EQ(d->Group().order, sub.order);
      EXPECT_EQ(RecordsOf(*d), records);
      EXPECT_EQ(CheckDocumentInvariants(*d), "");
      EXPECT_EQ(CheckLineBlocks(*d), "");
      int subOrbits = 0;
      for (std::int32_t i = 0; i + sub.order <= d->pointCount(); i += sub.order)
        subOrbits += d->OrbitStart(i) == i;
      EXPECT_EQ(subOrbits, orbits * (kind.order / sub.order));
      const SolidCheck after = CheckSolid(*d, status);
      EXPECT_EQ(after.Closed(), solid.Closed());
      EXPECT_EQ(after.triangleCount, solid.triangleCount);

      const std::string path = ::testing::TempDir() + "subgroup_" + kind.symbol + sub.symbol;
      ASSERT_EQ(WriteTiling(*d, path + ".til"), 1);
      auto loaded = testing::MakeDocument(kIcosahedral);
      ASSERT_EQ(ReadTiling(*loaded, path + ".til"), 1);
      EXPECT_EQ(DocumentStateBytes(*loaded), DocumentStateBytes(*d));
      ASSERT_EQ(WriteTiling(*loaded, path + ".again.til"), 1);
      EXPECT_EQ(FileBytes(path + ".again.til"), FileBytes(path + ".til"));
      std::remove((path + ".til").c_str());
      std::remove((path + ".again.til").c_str());

      ASSERT_TRUE(history.Undo(*d));
      EXPECT_EQ(d->Group().kind, kind.value);
      EXPECT_EQ(DocumentStateBytes(*d), before);
    }
  }
}

// Only the subgroups a kind lists are taken, and every listed one is a subgroup in the
// program's frames on the same mesh: its elements are the group's, bit for bit.
TEST(GroupTilingTest, SubgroupsAreTheGroupsOwnElements) {
  for (const SymmetryKind& kind : SymmetryKinds()) {
    SCOPED_TRACE(kind.symbol);
    RotationGroup group;
    (group.*kind.buildGroup)();
    for (const SymmetryKind& other : SymmetryKinds()) {
      const bool listed = std::find(kind.subgroups.begin(), kind.subgroups.end(), other.value) !=
                          kind.subgroups.end();
      if (listed) {
        EXPECT_EQ(other.buildBaseMesh, kind.buildBaseMesh) << other.symbol;
        RotationGroup sub;
        (sub.*other.buildGroup)();
        const std::vector<int> index = SubgroupElements(group, sub);
        ASSERT_EQ(index.size(), std::size_t(sub.order)) << other.symbol;
        for (int j = 0; j < sub.order; ++j) {
          EXPECT_EQ(std::memcmp(sub.rotations[std::size_t(j)].Elements(),
                                group.rotations[std::size_t(index[std::size_t(j)])].Elements(),
                                9 * sizeof(double)),
                    0)
              << other.symbol << " element " << j;
        }
      }
      auto d = testing::MakeDocument(kind.value);
      Selection s;
      const std::string before = DocumentStateBytes(*d);
      EXPECT_EQ(ChangeSymmetry(*d, s, other.value), listed) << other.symbol;
      if (!listed) {
        EXPECT_EQ(DocumentStateBytes(*d), before) << other.symbol;
      }
    }
    if (kind.colouringSubgroup != 0) {
      const std::vector<bool> keeps = ColouringSubgroupMembers(group);
      ASSERT_EQ(keeps.size(), std::size_t(group.order));
      EXPECT_EQ(std::count(keeps.begin(), keeps.end(), true), group.order / 2);
    }
  }
}

}  // namespace
}  // namespace orvalis

// The editing commands and how each carries the selection along.
#include "edit/commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "geometry/matrix.h"
#include "io/tiling_file.h"
#include "surface/raise_face.h"

namespace orvalis {
namespace {

// A point remembered across an edit that may move or remove user points: its index before
// the edit and its whole record.
struct PointMemo {
  std::int32_t index = NoIndex;
  TilePoint record;
};

PointMemo Remember(const TilingDocument& document, std::int32_t index) {
  PointMemo memo;
  if (document.IsPointIndex(index)) {
    memo.index = index;
    memo.record = document.Point(index);
  }
  return memo;
}

// The remembered point after the edit, given where the edit's rule put its index: that
// index when it still holds the same record, else NoIndex. Reserved mesh points never move.
std::int32_t Recall(const TilingDocument& document, const PointMemo& memo, std::int32_t candidate) {
  if (memo.index == NoIndex) return NoIndex;
  if (memo.index < 0) return document.IsPointIndex(memo.index) ? memo.index : NoIndex;
  if (!document.IsUserPointIndex(candidate)) return NoIndex;
  return SamePointRecord(document.Point(candidate), memo.record) ? candidate : NoIndex;
}

// Where user point index lands when a new orbit goes in at slot start: the points from
// there on (single points after the last full block) move up by n.
std::int32_t IndexAfterInsert(std::int32_t index, std::int32_t start, int n) {
  return index >= start ? index + n : index;
}

// Where user point index lands when the orbit at slot start is deleted from a table of
// count points: the orbit's own points are gone, the last full block moves into the hole
// and the single points behind it move down by n.
std::int32_t IndexAfterDelete(std::int32_t index, std::int32_t start, std::int32_t count, int n) {
  if (index < 0) return index;
  if (index >= start && index < start + n) return NoIndex;
  const std::int32_t full = (count / n) * n;
  const std::int32_t lastBlock = full - n;
  if (index >= full) return index - n;
  if (index >= lastBlock) return start + (index - lastBlock);
  return index;
}

// After triangles were removed: a selected triangle whose slot no longer holds the same
// corners is cleared.
void RecheckTriangle(const TilingDocument& d, Selection& s, const TileTriangle& before) {
  if (s.selectedTriangle == NoIndex) return;
  if (!d.IsTriangleIndex(s.selectedTriangle)) {
    s.selectedTriangle = NoIndex;
    return;
  }
  const TileTriangle& now = d.triangles()[s.selectedTriangle];
  if (now.corner0 != before.corner0 || now.corner1 != before.corner1 ||
      now.corner2 != before.corner2) {
    s.selectedTriangle = NoIndex;
  }
}

TileTriangle SelectedTriangleRecord(const TilingDocument& d, const Selection& s) {
  return d.IsTriangleIndex(s.selectedTriangle) ? d.triangles()[s.selectedTriangle] : TileTriangle{};
}

// --- Fills ----------------------------------------------------------------------------------

double Determinant(const Vector3& a, const Vector3& b, const Vector3& c) {
  const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
  const double cx = c.x, cy = c.y, cz = c.z;
  return ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
}

// True when the triangle's corners (their bases) run clockwise seen from outside: its front
// faces the sphere's centre.
bool FacesCentre(const TilingDocument& d, const TileTriangle& t) {
  return Determinant(d.Point(t.corner0).base, d.Point(t.corner1).base, d.Point(t.corner2).base) <
         0.0;
}

// True when the ray from the centre through g passes through triangle t (its edges
// included, up to rounding), whichever way its corners run.
bool RayMeetsTriangle(const TilingDocument& d, const TileTriangle& t, const Vector3& g) {
  if (!d.IsPointIndex(t.corner0) || !d.IsPointIndex(t.corner1) || !d.IsPointIndex(t.corner2)) {
    return false;
  }
  const Vector3& a = d.Point(t.corner0).base;
  const Vector3& b = d.Point(t.corner1).base;
  const Vector3& c = d.Point(t.corner2).base;
  const double volume = Determinant(a, b, c);
  if (!(std::fabs(volume) > 0.0)) return false;
  const double sense = volume > 0.0 ? 1.0 : -1.0;
  // Relative to the size of the cone, so that a centre on a shared edge counts for both.
  const double slack = -1e-9 * std::fabs(volume);
  return sense * Determinant(a, b, g) >= slack && sense * Determinant(b, c, g) >= slack &&
         sense * Determinant(c, a, g) >= slack &&
         double(g.x) * (a.x + b.x + c.x) + double(g.y) * (a.y + b.y + c.y) +
                 double(g.z) * (a.z + b.z + c.z) >
             0.0;
}

// True when the centre of every triangle from first on lies in a triangle of face that was
// there before first: the face covers the region already.
bool RegionAlreadyCovered(const TilingDocument& d, std::int32_t first, std::int32_t face) {
  for (std::int32_t t = first; t < d.triangleCount(); ++t) {
    const TileTriangle& added = d.triangles()[t];
    const Vector3& a = d.Point(added.corner0).base;
    const Vector3& b = d.Point(added.corner1).base;
    const Vector3& c = d.Point(added.corner2).base;
    const Vector3 centre{a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
    bool covered = false;
    for (std::int32_t k = 0; k < first && !covered; ++k) {
      covered = d.triangles()[k].face == face && RayMeetsTriangle(d, d.triangles()[k], centre);
    }
    if (!covered) return false;
  }
  return true;
}

// The corners of a triangle as a sorted triple: equal keys, the same three points.
std::array<std::int32_t, 3> CornerKey(std::int32_t a, std::int32_t b, std::int32_t c) {
  std::array<std::int32_t, 3> key{a, b, c};
  std::sort(key.begin(), key.end());
  return key;
}

enum class ImageResult { Added, SinglePoint, TableFull };

// Appends the images under R_1 … R_{n−1} of the triangles from first on (rotation by
// rotation, each in the region's order), leaving out the images of a rotation that maps the
// region onto a region already filled, and every image triangle whose corners a triangle of
// face already has. On a refusal the caller cuts the table back.
ImageResult AppendImages(TilingDocument& d, std::int32_t first, std::int32_t face) {
  const int n = d.Group().order;
  const std::int32_t regionEnd = d.triangleCount();
  // images[c][i]: the image of the region's corner c under R_i.
  std::map<std::int32_t, std::array<std::int32_t, kMaxOrder>> images;
  for (std::int32_t t = first; t < regionEnd; ++t) {
    const TileTriangle& tri = d.triangles()[t];
    for (std::int32_t p : {tri.corner0, tri.corner1, tri.corner2}) {
      if (images.count(p) != 0) continue;
      std::array<std::int32_t, kMaxOrder>& image = images[p];
      if (p >= 0) {
        const std::int32_t start = d.OrbitStart(p);
        if (start == NoIndex) return ImageResult::SinglePoint;
        for (int i = 0; i < n; ++i)
          image[std::size_t(i)] = start + d.Group().Product(i, p - start);
      } else {
        image[0] = p;
        for (int i = 1; i < n; ++i)
          image[std::size_t(i)] =
              d.NearestMeshPoint(Transform(d.Group().rotations[i], d.Point(p).base));
      }
    }
  }
  std::set<std::array<std::int32_t, 3>> present;
  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    const TileTriangle& tri = d.triangles()[t];
    if (tri.face == face) present.insert(CornerKey(tri.corner0, tri.corner1, tri.corner2));
  }
  // A rotation that maps the region's corners onto those of a region already filled (a
  // region round a rotation axis maps onto itself) adds nothing: its triangles would cover
  // that region again, in another triangulation.
  std::set<std::vector<std::int32_t>> regions;
  for (int i = 0; i < n; ++i) {
    std::vector<std::int32_t> corners;
    for (const auto& [corner, image] : images)
      corners.push_back(image[std::size_t(i)]);
    std::sort(corners.begin(), corners.end());
    if (!regions.insert(corners).second) continue;
    if (i == 0) continue;  // the region itself
    for (std::int32_t t = first; t < regionEnd; ++t) {
      const TileTriangle tri = d.triangles()[t];
      const std::int32_t a = images[tri.corner0][std::size_t(i)];
      const std::int32_t b = images[tri.corner1][std::size_t(i)];
      const std::int32_t c = images[tri.corner2][std::size_t(i)];
      if (!present.insert(CornerKey(a, b, c)).second) continue;
      // An improper element (a reflection) turns the triangle inside out: its corners are
      // taken the other way round, so that the image faces outward too.
      const bool reversed = d.Group().IsImproper(i);
      if (d.AppendTriangle(a, reversed ? c : b, reversed ? b : c, face) == NoIndex) {
        return ImageResult::TableFull;
      }
    }
  }
  return ImageResult::Added;
}

}  // namespace

bool InsertOrbitAt(TilingDocument& d, Selection& s, Vector3 at) {
  const PointMemo previous = Remember(d, s.selectedPoint);
  const PointMemo grabbed = Remember(d, s.grabMode == 1 ? s.grabbedPoint : NoIndex);
  const std::int32_t h = d.InsertPointOrbit(at, 1.0f);
  if (h == NoIndex) return false;
  const std::int32_t joined =
      Recall(d, previous, IndexAfterInsert(previous.index, h, d.Group().order));
  if (joined != NoIndex) d.AddLineOrbit(h, joined);
  if (s.grabMode == 1) {
    s.grabbedPoint = Recall(d, grabbed, IndexAfterInsert(grabbed.index, h, d.Group().order));
    if (s.grabbedPoint == NoIndex) s.grabMode = 0;
  }
  s.selectedPoint = h;
  return true;
}

bool MoveSelectedOrbit(TilingDocument& d, const Selection& s, Vector3 to) {
  if (s.selectedPoint < 0 || !d.IsOrbitPoint(s.selectedPoint)) return false;
  d.MovePointOrbit(s.selectedPoint, to);
  return true;
}

bool CompleteGrab(TilingDocument& d, Selection& s, std::int32_t picked) {
  const std::int32_t grabStart = d.OrbitStart(s.grabbedPoint);
  if (grabStart == NoIndex) {
    s.grabMode = 0;
    s.grabbedPoint = NoIndex;
    return false;
  }
  const std::int32_t pickedStart = picked >= 0 ? d.OrbitStart(picked) : NoIndex;
  // A single point belongs to no orbit that could take the grabbed one: the grab waits for
  // another click.
  if (picked >= 0 && pickedStart == NoIndex) return false;
  if (pickedStart == NoIndex || pickedStart == grabStart) {
    d.SnapOrbitToMesh(s.grabbedPoint);
  } else {
    d.MergePointOrbits(s.grabbedPoint, picked);
  }
  const PointMemo selected = Remember(d, s.selectedPoint);
  const std::int32_t count = d.pointCount();
  d.DeletePointOrbit(s.grabbedPoint);
  d.RemoveDegenerateLines();
  s.selectedPoint =
      Recall(d, selected, IndexAfterDelete(selected.index, grabStart, count, d.Group().order));
  s.grabMode = 0;
  s.grabbedPoint = NoIndex;
  return true;
}

bool DeleteSelectedOrbit(TilingDocument& d, Selection& s) {
  if (s.selectedPoint < 0) return false;
  const std::int32_t start = d.OrbitStart(s.selectedPoint);
  if (start != NoIndex) {
    const PointMemo grabbed = Remember(d, s.grabMode == 1 ? s.grabbedPoint : NoIndex);
    const std::int32_t count = d.pointCount();
    // Removes the lines and triangles touching the orbit first, then the orbit.
    d.DeletePointOrbit(s.selectedPoint);
    if (s.grabMode == 1) {
      // A pending grab stays, following its orbit if that moved into the hole.
      s.grabbedPoint =
          Recall(d, grabbed, IndexAfterDelete(grabbed.index, start, count, d.Group().order));
      if (s.grabbedPoint == NoIndex) s.grabMode = 0;
    }
  }
  s.selectedPoint = NoIndex;
  return true;
}

bool DeleteSelectedLineBlock(TilingDocument& d, Selection& s) {
  if (s.selectedLine == NoIndex) return false;
  d.DeleteLineOrbit(s.selectedLine);
  s.selectedLine = s.selectedPoint = NoIndex;
  return true;
}

bool NextLine(const TilingDocument& d, Selection& s) {
  if (s.selectedLine == NoIndex) return false;
  WalkNextLine(d, s.selectedLine, s.selectedPoint);
  return true;
}

bool WalkTriangle(TilingDocument& d, Selection& s) {
  if (s.selectedLine == NoIndex) return false;
  AppendWalkTriangle(d, s.selectedLine, s.selectedPoint);
  return true;
}

FillReport FillSelectedRegion(TilingDocument& d, Selection& s, FillMethod method, bool withImages) {
  FillReport report;
  if (s.selectedLine == NoIndex) return report;
  const std::int32_t before = d.triangleCount();
  const std::int32_t face = s.currentFace;
  report.status = method == FillMethod::Hull
                      ? FillRegionByHull(d, s.selectedLine, s.selectedPoint, face)
                      : FillRegionByTessellation(d, s.selectedLine, s.selectedPoint, face);
  s.selectedLine = s.selectedPoint = NoIndex;
  if (report.status != FillStatus::Filled) return report;
  // The fills only append: taking a refused fill back is cutting the table to its old end.
  const auto refuse = [&] {
    d.TruncateTriangles(before);
    report.added = report.region = 0;
    return report;
  };
  report.region = d.triangleCount() - before;
  if (report.region > 0 && RegionAlreadyCovered(d, before, face)) {
    report.alreadyFilled = true;
    return refuse();
  }
  report.facingAway = report.region > 0;
  for (std::int32_t t = before; t < d.triangleCount(); ++t)
    report.facingAway = report.facingAway && FacesCentre(d, d.triangles()[t]);
  if (withImages && report.region > 0) {
    switch (AppendImages(d, before, face)) {
      case ImageResult::Added:
        break;
      case ImageResult::SinglePoint:
        report.singlePoint = true;
        return refuse();
      case ImageResult::TableFull:
        report.status = FillStatus::TableFull;
        return refuse();
    }
  }
  report.added = d.triangleCount() - before;
  return report;
}

bool DeleteSelectedTriangle(TilingDocument& d, Selection& s) {
  if (s.selectedTriangle == NoIndex) return false;
  d.DeleteTriangle(s.selectedTriangle);
  s.selectedTriangle = NoIndex;
  return true;
}

std::int32_t AddFace(TilingDocument& d) {
  return d.AppendFaceColor(kNewFaceColor.red, kNewFaceColor.green, kNewFaceColor.blue,
                           kNewFaceColor.spare);
}

bool DeleteCurrentFace(TilingDocument& d, Selection& s) {
  if (!d.IsFaceIndex(s.currentFace)) return false;
  const TileTriangle before = SelectedTriangleRecord(d, s);
  d.DeleteTrianglesOfFace(s.currentFace);
  d.DeleteFace(s.currentFace);
  RecheckTriangle(d, s, before);
  return true;
}

bool ClearCurrentFace(TilingDocument& d, Selection& s) {
  const TileTriangle before = SelectedTriangleRecord(d, s);
  const std::int32_t count = d.triangleCount();
  d.DeleteTrianglesOfFace(s.currentFace);
  RecheckTriangle(d, s, before);
  return d.triangleCount() != count;
}

bool SetCurrentFaceColor(TilingDocument& d, const Selection& s, std::uint8_t red,
                         std::uint8_t green, std::uint8_t blue) {
  if (!d.IsFaceIndex(s.currentFace)) return false;
  d.SetFaceColor(s.currentFace, red, green, blue);
  return true;
}

// Raising appends points and triangles and rewrites corners, but moves and removes nothing:
// every selection still names its item.
std::int32_t RaiseSelectedFace(TilingDocument& d, const Selection& s) {
  return RaiseCurrentFace(d, s.currentFace);
}

// Besides the tables, the triangle selection and the grab go too: the items they named are
// gone.
void NewTiling(TilingDocument& d, Selection& s, std::int32_t chosenKind) {
  d.Init(chosenKind);  // an unknown kind keeps the present group
  d.ClearTiling();
  s.Clear();
  s.currentFace = 0;
}

int LoadTiling(TilingDocument& d, Selection& s, const std::string& path, std::string* reason) {
  // The file is checked completely before anything is replaced: a refused file costs
  // nothing of the tiling being edited.
  const int result = ReadTiling(d, path, reason);
  if (result == 1) {
    s.Clear();
    s.currentFace = 0;
  }
  return result;
}

}  // namespace orvalis

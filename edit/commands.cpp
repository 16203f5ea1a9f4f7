// The editing commands and how each carries the selection along.
#include "edit/commands.h"

#include <algorithm>
#include <span>

#include "io/tiling_file.h"
#include "model/subgroup_tiling.h"
#include "surface/coverage.h"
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

bool JoinToMeshPoint(TilingDocument& d, Selection& s, std::int32_t mesh) {
  if (mesh >= 0 || !d.IsPointIndex(mesh)) return false;
  const std::int32_t joined = s.selectedPoint;
  if (joined != NoIndex && joined != mesh && (joined < 0 || d.IsOrbitPoint(joined))) {
    // The orbit a Shift-click would add has member 0 on the dot; G and a click there send
    // member k to the mesh point nearest R_k applied to it, which is where AddLineOrbit puts
    // the mesh end of line k. Its line block is added in the same slots.
    if (d.AddLineOrbit(mesh, joined) == NoIndex) return false;
    d.RemoveDegenerateLines();
  }
  s.selectedPoint = mesh;
  return true;
}

namespace {

// Removes the orbit of user point g (after a snap or merge left nothing referring to it) and
// the lines it left degenerate; the selected point and a pending grab of another orbit keep
// naming their points.
void RemoveOrbit(TilingDocument& d, Selection& s, std::int32_t g) {
  const std::int32_t start = d.OrbitStart(g);
  const PointMemo selected = Remember(d, s.selectedPoint);
  const PointMemo grabbed = Remember(d, s.grabMode == 1 ? s.grabbedPoint : NoIndex);
  const std::int32_t count = d.pointCount();
  d.DeletePointOrbit(g);
  d.RemoveDegenerateLines();
  const int n = d.Group().order;
  s.selectedPoint = Recall(d, selected, IndexAfterDelete(selected.index, start, count, n));
  if (s.grabMode == 1) {
    s.grabbedPoint = Recall(d, grabbed, IndexAfterDelete(grabbed.index, start, count, n));
    if (s.grabbedPoint == NoIndex) s.grabMode = 0;
  }
}

// Snaps the orbit of user point g onto the mesh points, with g on mesh point at when at
// names one (the orbit first moved there), else on the mesh point nearest to it.
void SnapOrbit(TilingDocument& d, std::int32_t g, std::int32_t at) {
  if (at < 0 && d.IsPointIndex(at)) d.MovePointOrbit(g, d.Point(at).base);
  d.SnapOrbitToMesh(g);
}

}  // namespace

bool CompleteGrab(TilingDocument& d, Selection& s, std::int32_t picked, std::int32_t at) {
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
  const std::int32_t g = s.grabbedPoint;
  s.grabMode = 0;
  s.grabbedPoint = NoIndex;
  if (pickedStart == NoIndex || pickedStart == grabStart) {
    SnapOrbit(d, g, at);
  } else {
    d.MergePointOrbits(g, picked);
  }
  RemoveOrbit(d, s, g);
  return true;
}

bool DropSelectedOrbitOn(TilingDocument& d, Selection& s, std::int32_t mesh) {
  if (s.selectedPoint < 0 || !d.IsOrbitPoint(s.selectedPoint)) return false;
  if (mesh >= 0 || !d.IsPointIndex(mesh)) return false;
  const std::int32_t g = s.selectedPoint;
  SnapOrbit(d, g, mesh);
  RemoveOrbit(d, s, g);
  s.selectedPoint = mesh;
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

WalkTriangleReport WalkTriangle(TilingDocument& d, Selection& s) {
  WalkTriangleReport report;
  if (s.selectedLine == NoIndex) return report;
  std::int32_t corners[3];
  const bool walked = WalkTriangleCorners(d, s.selectedLine, s.selectedPoint, corners);
  s.selectedLine = s.selectedPoint = NoIndex;
  if (!walked) return report;
  const TileTriangle triangle{corners[0], corners[1], corners[2], 0};
  report.coveringFace =
      FindCovering(d, TriangleCover(d, d.triangleCount()), std::span(&triangle, 1)).face;
  if (report.coveringFace != NoIndex) return report;
  report.added = d.AppendTriangle(corners[0], corners[1], corners[2], 0) != NoIndex;
  return report;
}

FillReport FillSelectedRegion(TilingDocument& d, Selection& s, FillMethod method, bool withImages) {
  if (s.selectedLine == NoIndex) return FillReport{};
  const FillReport report =
      FillRegionAndImages(d, s.selectedLine, s.selectedPoint, s.currentFace, method, withImages);
  s.selectedLine = s.selectedPoint = NoIndex;
  return report;
}

FillReport FillSelectedRegionInTwoColours(TilingDocument& d, Selection& s) {
  if (s.selectedLine == NoIndex) return FillReport{};
  const std::int32_t face = s.currentFace;
  const std::int32_t other = face + 1;
  FillReport report;
  if (face < 0 || other >= kMaxFaces) {
    report.status = FillStatus::TableFull;
  } else {
    report = FillRegionInTwoColours(d, s.selectedLine, s.selectedPoint, face, other,
                                    FillMethod::Tessellation);
  }
  // After the last face, the second face is made once it holds triangles. (A current face
  // beyond the face table has a face number after it that runs ahead as well.)
  if (report.addedOther > 0 && other == d.faceCount()) AddFace(d);
  s.selectedLine = s.selectedPoint = NoIndex;
  return report;
}

bool ChangeSymmetry(TilingDocument& d, Selection& s, std::int32_t subKind) {
  if (!ChangeToSubgroup(d, subKind)) return false;
  s.Clear();
  return true;
}

bool DeleteSelectedTriangle(TilingDocument& d, Selection& s) {
  if (s.selectedTriangle == NoIndex) return false;
  d.DeleteTriangle(s.selectedTriangle);
  s.selectedTriangle = NoIndex;
  return true;
}

FaceColor NewFaceColor(const TilingDocument& d) {
  const auto distanceSquared = [](const FaceColor& a, const FaceColor& b) {
    const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return dr * dr + dg * dg + db * db;
  };
  const int faces = std::clamp(d.faceCount(), 0, kMaxFaces);
  const FaceColor* chosen = nullptr;
  int chosenNearest = -1;
  for (const FaceColor& candidate : kFacePalette) {
    int nearest = 3 * 255 * 255 + 1;
    for (std::int32_t f = 0; f < faces; ++f)
      nearest = std::min(nearest, distanceSquared(candidate, d.faceColors()[f]));
    if (nearest >= kDistinctColorDistance * kDistinctColorDistance) return candidate;
    if (nearest > chosenNearest) {
      chosen = &candidate;
      chosenNearest = nearest;
    }
  }
  return *chosen;
}

std::int32_t AddFace(TilingDocument& d) {
  const FaceColor color = NewFaceColor(d);
  return d.AppendFaceColor(color.red, color.green, color.blue, color.spare);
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

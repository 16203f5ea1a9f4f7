// The editor's state and what its events do: the view, picking and mouse editing, the keys
// of each selection mode, and the commands of the File, Select and Effects menus and the
// Faces dialog.
#include "app/editor.h"

#include <cmath>
#include <cstdio>

#include "io/tiling_file.h"
#include "surface/region_fill.h"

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

bool SameRecord(const TilePoint& a, const TilePoint& b) {
  return a.base == b.base && a.weight == b.weight && a.position == b.position;
}

// The remembered point after the edit, given where the edit's rule put its index: that
// index when it still holds the same record, else NoIndex. Reserved mesh points never move.
std::int32_t Recall(const TilingDocument& document, const PointMemo& memo, std::int32_t candidate) {
  if (memo.index == NoIndex) return NoIndex;
  if (memo.index < 0) return document.IsPointIndex(memo.index) ? memo.index : NoIndex;
  if (!document.IsUserPointIndex(candidate)) return NoIndex;
  return SameRecord(document.Point(candidate), memo.record) ? candidate : NoIndex;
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

// The hull fill's own messages go to standard output, as the only text the program writes
// outside its dialogs.
void ReportFill(FillStatus status) {
  if (const char* message = FillStatusMessage(status)) {
    std::fputs(message, stdout);
    std::fflush(stdout);
  }
}

}  // namespace

Editor::Editor() : document(std::make_unique<TilingDocument>()) {}

void Editor::Start(const PixelFormatRequest& request, int width, int height, double pixelRatio) {
  renderContext = std::make_unique<RenderContext>(request);
  viewDistance = kStartViewDistance;
  Resize(width, height, pixelRatio);
  viewRotation = Quaternion{};
  camera.ApplyCamera(viewDistance, viewRotation);
  document->InitIcosahedral();
  cursorHit = 0;
}

void Editor::Resize(int width, int height, double pixelRatio) {
  centerX = width / 2;
  centerY = height / 2;
  devicePixelRatio = pixelRatio > 0.0 ? pixelRatio : 1.0;
  framebufferWidth = int(std::lround(width * devicePixelRatio));
  framebufferHeight = int(std::lround(height * devicePixelRatio));
  camera.SetupProjection(framebufferWidth, framebufferHeight);
}

int Editor::ToFramebuffer(int coordinate) const {
  return int(std::lround(coordinate * devicePixelRatio));
}

bool Editor::MouseMove(int flags, int x, int y) {
  bool changed = false;
  if (flags & kRightButton) {
    if (flags & kShift) {
      Zoom(y);
      changed = true;
    } else if (centerX != 0 && centerY != 0) {
      Rotate(x, y);
      changed = true;
    }
  }
  if (TrackCursor(x, y)) changed = true;
  // Dragging: the selected orbit follows the cursor, even when this move missed the sphere.
  TilingDocument& d = *document;
  if (selectMode == kSelectPoints && (flags & kLeftButton) && !(flags & kShift) &&
      selectedPoint >= 0 && d.IsOrbitPoint(selectedPoint)) {
    d.MovePointOrbit(selectedPoint, cursorPoint);
    changed = true;
  }
  lastMouseX = x;
  lastMouseY = y;
  return changed;
}

void Editor::Zoom(int y) {
  viewDistance = float(viewDistance + (lastMouseY - y) * kZoomPerPixel);
  if (viewDistance < kMinViewDistance) viewDistance = kMinViewDistance;
  if (viewDistance > kMaxViewDistance) viewDistance = kMaxViewDistance;
  camera.ApplyCamera(viewDistance, viewRotation);
}

void Editor::Rotate(int x, int y) {
  const double cx = centerX, cy = centerY;
  const float a1 = float((lastMouseX - cx) / cx);
  const float b1 = float((cy - lastMouseY) / cy);
  const float a2 = float((x - cx) / cx);
  const float b2 = float((cy - y) / cy);
  const Quaternion drag = TrackballRotation(a1, b1, a2, b2);
  trackball.ComposeRotations(drag, viewRotation, viewRotation);
  camera.ApplyRotation(viewRotation);
}

PickView Editor::CurrentPickView() const {
  return MakePickView(camera.modelView, camera.projection, framebufferWidth, framebufferHeight);
}

bool Editor::TrackCursor(int x, int y) {
  const std::int32_t hitBefore = cursorHit;
  const Vector3 pointBefore = cursorPoint;
  Vector3 origin, direction, hit, reflected;
  if (MouseRay(CurrentPickView(), ToFramebuffer(x), ToFramebuffer(y), origin, direction) &&
      IntersectRaySphere(origin, direction, Vector3{}, 1.0f, hit, reflected)) {
    cursorPoint = hit;
    cursorHit = 1;
  } else {
    cursorHit = 0;
  }
  return cursorHit != hitBefore || (cursorHit && !(cursorPoint == pointBefore));
}

bool Editor::LeftButtonDown(int flags, int x, int y) {
  switch (selectMode) {
    case kSelectPoints:
      return (flags & kShift) ? InsertOrbitAt(x, y) : PickInPointMode(x, y);
    case kSelectLines: {
      Vector3 origin, direction, hit, reflected;
      if (!MouseRay(CurrentPickView(), ToFramebuffer(x), ToFramebuffer(y), origin, direction) ||
          !IntersectRaySphere(origin, direction, Vector3{}, 1.0f, hit, reflected)) {
        return false;
      }
      selectedLine = PickLine(*document, hit, &selectedPoint);
      return true;
    }
    case kSelectTriangles:
    case kSelectFaces:
      selectedTriangle =
          PickTriangle(*document, CurrentPickView(), ToFramebuffer(x), ToFramebuffer(y));
      return true;
    default:
      return false;
  }
}

// Shift-click: a new orbit at the sphere point under the mouse, joined to the selected
// point's orbit (or, for a reserved mesh point, to that point's images on the mesh).
bool Editor::InsertOrbitAt(int x, int y) {
  Vector3 origin, direction, hit, reflected;
  if (!MouseRay(CurrentPickView(), ToFramebuffer(x), ToFramebuffer(y), origin, direction) ||
      !IntersectRaySphere(origin, direction, Vector3{}, 1.0f, hit, reflected)) {
    return false;
  }
  TilingDocument& d = *document;
  const PointMemo previous = Remember(d, selectedPoint);
  const PointMemo grabbed = Remember(d, grabMode == 1 ? grabbedPoint : NoIndex);
  const std::int32_t h = d.InsertPointOrbit(hit, 1.0f);
  if (h == NoIndex) return false;  // the point table is full: the click changes nothing
  const std::int32_t joined = Recall(d, previous, IndexAfterInsert(previous.index, h, d.order));
  if (joined != NoIndex) d.AddLineOrbit(h, joined);
  if (grabMode == 1) {
    grabbedPoint = Recall(d, grabbed, IndexAfterInsert(grabbed.index, h, d.order));
    if (grabbedPoint == NoIndex) grabMode = 0;
  }
  selectedPoint = h;
  return true;
}

bool Editor::PickInPointMode(int x, int y) {
  const std::int32_t picked =
      PickPoint(*document, CurrentPickView(), ToFramebuffer(x), ToFramebuffer(y));
  const bool changed = picked != selectedPoint;
  selectedPoint = picked;
  if (grabMode != 1) return changed;
  return CompleteGrab(picked) || changed;
}

// The click after G: the grabbed orbit goes into the picked orbit, or onto the mesh points
// when the click picked no user point or a point of the grabbed orbit itself; then the
// grabbed orbit and the lines it left degenerate are removed.
bool Editor::CompleteGrab(std::int32_t picked) {
  TilingDocument& d = *document;
  const std::int32_t grabStart = d.OrbitStart(grabbedPoint);
  if (grabStart == NoIndex) {
    grabMode = 0;
    grabbedPoint = NoIndex;
    return false;
  }
  const std::int32_t pickedStart = picked >= 0 ? d.OrbitStart(picked) : NoIndex;
  // A single point (a duplicate made by raising a face) belongs to no orbit that could take
  // the grabbed one: the grab waits for another click.
  if (picked >= 0 && pickedStart == NoIndex) return false;
  if (pickedStart == NoIndex || pickedStart == grabStart) {
    d.SnapOrbitToMesh(grabbedPoint);
  } else {
    d.MergePointOrbits(grabbedPoint, picked);
  }
  const PointMemo selected = Remember(d, selectedPoint);
  const std::int32_t count = d.pointCount;
  d.DeletePointOrbit(grabbedPoint);
  d.RemoveDegenerateLines();
  selectedPoint = Recall(d, selected, IndexAfterDelete(selected.index, grabStart, count, d.order));
  grabMode = 0;
  grabbedPoint = NoIndex;
  return true;
}

KeyOutcome Editor::KeyDown(int key) {
  switch (selectMode) {
    case kSelectPoints:
      return PointKey(key);
    case kSelectLines:
      return LineKey(key);
    case kSelectTriangles:
      return TriangleKey(key);
    default:
      return KeyOutcome{};
  }
}

KeyOutcome Editor::PointKey(int key) {
  TilingDocument& d = *document;
  switch (key) {
    case kKeyEscape:
      grabMode = 0;
      return KeyOutcome{true, false};
    case kKeyDelete: {
      if (selectedPoint < 0) return KeyOutcome{true, false};
      const std::int32_t start = d.OrbitStart(selectedPoint);
      if (start != NoIndex) {
        const PointMemo grabbed = Remember(d, grabMode == 1 ? grabbedPoint : NoIndex);
        const std::int32_t count = d.pointCount;
        // Removes the lines and triangles touching the orbit first, then the orbit.
        d.DeletePointOrbit(selectedPoint);
        if (grabMode == 1) {
          // A pending grab stays, following its orbit if that moved into the hole.
          grabbedPoint = Recall(d, grabbed, IndexAfterDelete(grabbed.index, start, count, d.order));
          if (grabbedPoint == NoIndex) grabMode = 0;
        }
      }
      selectedPoint = NoIndex;
      return KeyOutcome{true, true};
    }
    case kKeyG:
      // Only an orbit can be merged or snapped: a grab of a single point could never complete.
      if (selectedPoint >= 0 && d.IsOrbitPoint(selectedPoint)) {
        grabMode = 1;
        grabbedPoint = selectedPoint;
      }
      return KeyOutcome{true, false};
    default:
      return KeyOutcome{};
  }
}

KeyOutcome Editor::LineKey(int key) {
  TilingDocument& d = *document;
  const bool selected = selectedLine != NoIndex;
  switch (key) {
    case kKeyDelete:
      if (selected) {
        d.DeleteLineOrbit(selectedLine);
        selectedLine = selectedPoint = NoIndex;
      }
      return KeyOutcome{true, selected};
    case kKeyC:
      if (selected) {
        ReportFill(FillRegionByHull(d, selectedLine, selectedPoint, currentFace));
        selectedLine = selectedPoint = NoIndex;
      }
      return KeyOutcome{false, selected};
    case kKeyF:
      if (selected) {
        ReportFill(FillRegionByTessellation(d, selectedLine, selectedPoint, currentFace));
        selectedLine = selectedPoint = NoIndex;
      }
      return KeyOutcome{true, selected};
    case kKeyN:
      if (selected) WalkNextLine(d, selectedLine, selectedPoint);
      return KeyOutcome{true, selected};
    case kKeyT:
      // One triangle of the first three points of the walk, in face 0 whatever face is
      // current; the selection is cleared.
      if (selected) AppendWalkTriangle(d, selectedLine, selectedPoint);
      return KeyOutcome{true, selected};
    default:
      return KeyOutcome{};
  }
}

KeyOutcome Editor::TriangleKey(int key) {
  if (key != kKeyDelete || selectedTriangle == NoIndex) return KeyOutcome{};
  document->DeleteTriangle(selectedTriangle);
  selectedTriangle = NoIndex;
  return KeyOutcome{false, true};
}

void Editor::ClearSelections() {
  selectedPoint = selectedLine = selectedTriangle = NoIndex;
  grabMode = 0;
  grabbedPoint = NoIndex;
}

void Editor::SetSelectMode(std::int32_t mode) {
  if (mode < kSelectPoints || mode > kSelectFaces) return;
  ClearSelections();
  selectMode = mode;
}

// Besides what the menu command resets, the triangle selection and the grab go too: the
// tables they named are gone.
void Editor::NewTiling(std::int32_t chosenKind) {
  if (chosenKind == kIcosahedral) {
    document->InitIcosahedral();
  } else if (chosenKind == kOctahedral) {
    document->InitOctahedral();
  }
  document->ClearTiling();
  ClearSelections();
  currentFace = 0;
}

int Editor::LoadTiling(const std::string& path, std::string* reason) {
  // The file is checked completely before anything is replaced: a refused file costs
  // nothing of the tiling being edited.
  const int result = ReadTiling(*document, path, reason);
  if (result == 1) {
    ClearSelections();
    currentFace = 0;
  }
  return result;
}

std::int32_t Editor::NewFace() {
  return document->AppendFaceColor(kNewFaceColor.red, kNewFaceColor.green, kNewFaceColor.blue,
                                   kNewFaceColor.spare);
}

void Editor::RecheckTriangle(const TileTriangle& before) {
  if (selectedTriangle == NoIndex) return;
  const TilingDocument& d = *document;
  if (!d.IsTriangleIndex(selectedTriangle)) {
    selectedTriangle = NoIndex;
    return;
  }
  const TileTriangle& now = d.triangles[selectedTriangle];
  if (now.corner0 != before.corner0 || now.corner1 != before.corner1 ||
      now.corner2 != before.corner2) {
    selectedTriangle = NoIndex;
  }
}

bool Editor::DeleteCurrentFace() {
  TilingDocument& d = *document;
  if (!d.IsFaceIndex(currentFace)) return false;
  const TileTriangle before =
      d.IsTriangleIndex(selectedTriangle) ? d.triangles[selectedTriangle] : TileTriangle{};
  d.DeleteTrianglesOfFace(currentFace);
  d.DeleteFace(currentFace);
  RecheckTriangle(before);
  return true;
}

// Also for a face number without a colour (the current face after the last face was
// deleted): fills may have given triangles that number.
bool Editor::ClearCurrentFace() {
  TilingDocument& d = *document;
  const TileTriangle before =
      d.IsTriangleIndex(selectedTriangle) ? d.triangles[selectedTriangle] : TileTriangle{};
  const std::int32_t count = d.triangleCount;
  d.DeleteTrianglesOfFace(currentFace);
  RecheckTriangle(before);
  return d.triangleCount != count;
}

bool Editor::SetCurrentFaceColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  TilingDocument& d = *document;
  if (!d.IsFaceIndex(currentFace)) return false;
  FaceColor& color = d.faceColors[currentFace];
  color.red = red;
  color.green = green;
  color.blue = blue;
  return true;
}

// Raising appends points and triangles and rewrites corners, but moves and removes nothing:
// every selection still names its item.
std::int32_t Editor::RaiseCurrentFace() {
  return document->RaiseCurrentFace(currentFace);
}

bool Editor::SelectionsAreSound() const {
  const TilingDocument& d = *document;
  const auto sound = [](std::int32_t index, bool names) { return index == NoIndex || names; };
  return selectMode >= kSelectPoints && selectMode <= kSelectFaces &&
         sound(selectedPoint, d.IsPointIndex(selectedPoint)) &&
         sound(selectedLine, d.IsLineIndex(selectedLine)) &&
         sound(selectedTriangle, d.IsTriangleIndex(selectedTriangle)) &&
         (grabMode == 0 || d.IsOrbitPoint(grabbedPoint));
}

SceneState Editor::Scene() const {
  SceneState s;
  s.selectedPoint = selectedPoint;
  s.selectedLine = selectedLine;
  s.selectedTriangle = selectedTriangle;
  s.showSphere = showSphere;
  s.showBasis = showBasis;
  s.showFundamentalZone = showFundamentalZone;
  s.cursorHit = cursorHit;
  s.cursorPoint = cursorPoint;
  return s;
}

}  // namespace orvalis

// The editor: the mouse and keys of the view acting on the tiling session and the viewpoint,
// the cursor on the sphere, and what the drawing and the window read of it all.
#include "app/editor.h"

#include "app/command_table.h"

namespace orvalis {
namespace {

// The window of an editor that has none: its commands do nothing, its questions are
// answered no.
class NoWindow : public CommandWindow {
 public:
  void NewTiling() override {}
  void LoadTiling() override {}
  bool Save() override { return false; }
  bool SaveTiling() override { return false; }
  bool HasRecentFiles() const override { return false; }
  void ClearRecentFiles() override {}
  void Export(const ExportFormat&) override {}
  void AskExportTileKit() override {}
  void AskExportPaperNet() override {}
  void AskExportOptions() override {}
  void AskExportPicture() override {}
  void Exit() override {}
  bool AskColor(const std::string&, Rgb&) override { return false; }
  bool AskNumber(const std::string&, const std::string&, int, int, int&) override { return false; }
  bool AskChoice(const std::string&, const std::string&, const std::vector<std::string>&,
                 int&) override {
    return false;
  }
  bool CanSmoothEdges() const override { return false; }
  void ShowFacesDialog() override {}
  void CheckSolid() override {}
  void ShowControls() override {}
  void ShowAbout() override {}
};

// The name of the history step a gesture's row gives.
const char* StepOf(std::string_view id) {
  const CommandRow* row = FindCommand(id);
  return row != nullptr && row->step != nullptr ? row->step : "";
}

Outcome NotConsumed() {
  Outcome outcome;
  outcome.consumed = false;
  return outcome;
}

}  // namespace

StateChange Compare(const EditorState& before, const EditorState& after) {
  StateChange change;
  change.document = before.revision != after.revision;
  change.faceList = before.faceCount != after.faceCount ||
                    before.selection.currentFace != after.selection.currentFace;
  EditorState withoutCursor = after;
  withoutCursor.cursorHit = before.cursorHit;
  withoutCursor.cursorPoint = before.cursorPoint;
  change.beyondCursor = !(withoutCursor == before);
  // A command is anything but the pointer and the view moving.
  EditorState pointerOnly = withoutCursor;
  pointerOnly.underPointer = before.underPointer;
  pointerOnly.viewDistance = before.viewDistance;
  pointerOnly.viewRotation = before.viewRotation;
  pointerOnly.framebufferWidth = before.framebufferWidth;
  pointerOnly.framebufferHeight = before.framebufferHeight;
  change.command = !(pointerOnly == before);
  return change;
}

void Editor::Start(const PixelFormatRequest& request, int width, int height, double pixelRatio) {
  renderContext_ = std::make_unique<RenderContext>(request);
  viewpoint_.Start(width, height, pixelRatio);
  session_.Start();
  cursorHit_ = 0;
}

CommandWindow& Editor::Window() const {
  static NoWindow none;
  return window_ != nullptr ? *window_ : none;
}

Outcome Editor::SetSettings(const ViewSettings& settings) {
  settings_ = Clamped(settings);
  return Outcome{};
}

Outcome Editor::MouseMove(int flags, int x, int y) {
  if (flags & kRightButton) {
    if (flags & kShift) {
      viewpoint_.SetClosest(ClosestViewDistance(OuterRadius(session_.Document())));
      viewpoint_.ZoomBy(lastMouseY_ - y);
    } else {
      viewpoint_.Turn(lastMouseX_, lastMouseY_, x, y);
    }
  }
  TrackCursor(x, y);
  // What lies under a pointer that only moves, for the status bar.
  if (!(flags & (kLeftButton | kRightButton))) underPointer_ = DescribeUnder(x, y);
  // Dragging: the selected orbit follows the cursor, even when this move missed the sphere.
  // The drag's first move opens its step; the button's release closes it.
  if (session_.SelectMode() == kSelectPoints && (flags & kLeftButton) && !(flags & kShift) &&
      !dragInterrupted_)
    session_.DragSelectedOrbit(cursorPoint_, StepOf("MoveOrbit"));
  lastMouseX_ = x;
  lastMouseY_ = y;
  return Outcome{};
}

Outcome Editor::LeftButtonUp(int x, int y) {
  dragInterrupted_ = false;
  // A drag released on an axis dot puts the orbit exactly there.
  std::int32_t dropOn = NoIndex;
  if (session_.DragOpen()) dropOn = MeshPointUnder(x, y);
  session_.EndDrag(dropOn);
  return Outcome{};
}

std::int32_t Editor::MeshPointUnder(int x, int y) const {
  const Viewpoint& v = viewpoint_;
  return PickMeshPoint(session_.Document(), v.CurrentPickView(), v.ToFramebuffer(x),
                       v.ToFramebuffer(y), v.DevicePixelRatio());
}

std::string Editor::DescribeUnder(int x, int y) const {
  const TilingDocument& d = session_.Document();
  const Viewpoint& v = viewpoint_;
  const PickView view = v.CurrentPickView();
  const std::int32_t fx = v.ToFramebuffer(x), fy = v.ToFramebuffer(y);
  const std::int32_t mesh = PickMeshPoint(d, view, fx, fy, v.DevicePixelRatio());
  if (mesh != NoIndex) {
    const int fold = AxisFold(d, mesh);
    return fold > 1 ? std::to_string(fold) + "-fold axis" : std::string("mesh point, no axis");
  }
  const std::int32_t point = PickPoint(d, view, fx, fy);
  if (point >= 0) return "point " + std::to_string(point);
  const std::int32_t line = PickLineOnScreen(d, view, fx, fy, nullptr, v.DevicePixelRatio());
  if (line != NoIndex) return "line " + std::to_string(line);
  const std::int32_t triangle = PickTriangle(d, view, fx, fy);
  if (triangle != NoIndex) {
    return "triangle " + std::to_string(triangle) + " of face " +
           std::to_string(d.triangles()[triangle].face);
  }
  return std::string();
}

Outcome Editor::WheelZoom(int angle) {
  viewpoint_.SetClosest(ClosestViewDistance(OuterRadius(session_.Document())));
  viewpoint_.WheelZoom(angle);
  return Outcome{};
}

bool Editor::TrackCursor(int x, int y) {
  const std::int32_t hitBefore = cursorHit_;
  const Vector3 pointBefore = cursorPoint_;
  Vector3 hit;
  if (viewpoint_.SphereUnder(x, y, hit)) {
    cursorPoint_ = hit;
    cursorHit_ = 1;
  } else {
    cursorHit_ = 0;
  }
  return cursorHit_ != hitBefore || (cursorHit_ && !(cursorPoint_ == pointBefore));
}

bool Editor::InterruptDrag() {
  if (!session_.DragOpen()) return false;
  session_.EndDrag();
  dragInterrupted_ = true;
  return true;
}

Outcome Editor::LeftButtonDown(int flags, int x, int y) {
  session_.EndDrag();
  dragInterrupted_ = false;
  const TilingDocument& d = session_.Document();
  const Viewpoint& v = viewpoint_;
  Vector3 hit;
  switch (session_.SelectMode()) {
    case kSelectPoints: {
      // A click on an axis dot (a reserved mesh point) lands exactly on the axis.
      const std::int32_t mesh = MeshPointUnder(x, y);
      if (flags & kShift) {
        if (mesh != NoIndex) return session_.JoinMeshPointAt(mesh, StepOf("AddPointOrbit"));
        if (!v.SphereUnder(x, y, hit)) return Outcome{};
        return session_.AddOrbitAt(hit, StepOf("AddPointOrbit"));
      }
      return session_.PickPointAt(
          PickPoint(d, v.CurrentPickView(), v.ToFramebuffer(x), v.ToFramebuffer(y)),
          StepOf("CompleteGrab"), mesh);
    }
    case kSelectLines: {
      // Anywhere along a line as drawn; elsewhere, on the sphere or off it, the selection
      // is cleared.
      std::int32_t end = NoIndex;
      const std::int32_t line = PickLineUnder(d, v.CurrentPickView(), v.ToFramebuffer(x),
                                              v.ToFramebuffer(y), &end, v.DevicePixelRatio());
      return session_.SelectLine(line, end);
    }
    case kSelectTriangles:
      return session_.SelectTriangle(
          PickTriangle(d, v.CurrentPickView(), v.ToFramebuffer(x), v.ToFramebuffer(y)));
    case kSelectFaces: {
      // The triangle's face becomes the current face, which fills go into.
      const std::int32_t triangle =
          PickTriangle(d, v.CurrentPickView(), v.ToFramebuffer(x), v.ToFramebuffer(y));
      session_.SelectTriangle(triangle);
      if (triangle != NoIndex) session_.SetCurrentFace(d.triangles()[triangle].face);
      return Outcome{};
    }
    default:
      return Outcome{};
  }
}

Outcome Editor::KeyDown(int key) {
  const CommandRow* row = FindKeyRow(session_.SelectMode(), key);
  if (row == nullptr) return NotConsumed();
  // A key command ends a drag first: what it acts on is a finished step.
  InterruptDrag();
  Outcome outcome = RunRow(*this, *row);
  if (row->binding.passesKeyOn) outcome.consumed = false;
  return outcome;
}

bool Editor::KeyActs(int key) const {
  const CommandRow* row = FindKeyRow(session_.SelectMode(), key);
  return row != nullptr && CommandEnabled(*this, *row);
}

std::string Editor::Hint() const {
  std::string hint;
  for (const CommandRow& row : CommandTable()) {
    if (row.hint == nullptr || row.binding.mode != session_.SelectMode() ||
        !CommandEnabled(*this, row))
      continue;
    if (!hint.empty()) hint += " \u00b7 ";
    if (row.binding.key != kNoKey) hint += KeyName(row.binding.key) + ": ";
    hint += row.hint;
  }
  return hint;
}

Outcome Editor::SetCursor(bool hit, const Vector3& point) {
  cursorHit_ = hit ? 1 : 0;
  if (hit) cursorPoint_ = point;
  return Outcome{};
}

SceneState Editor::Scene() const {
  SceneState s;
  s.solidCheckEdges = session_.ShownSolidEdges();
  const Selection& selection = session_.GetSelection();
  s.selectedPoint = selection.selectedPoint;
  s.selectedLine = selection.selectedLine;
  s.selectedTriangle = selection.selectedTriangle;
  s.settings = settings_;
  s.pixelRatio = viewpoint_.DevicePixelRatio();
  s.cursorHit = cursorHit_;
  s.cursorPoint = cursorPoint_;
  if (session_.SelectMode() == kSelectFaces) s.highlightFace = selection.currentFace;
  return s;
}

EditorState Editor::State() const {
  EditorState s;
  s.revision = session_.History().Revision();
  s.stepOpen = session_.History().IsOpen();
  s.mode = session_.SelectMode();
  s.selection = session_.GetSelection();
  s.faceCount = session_.Document().faceCount();
  s.settings = settings_;
  s.viewDistance = viewpoint_.ViewDistance();
  s.viewRotation = viewpoint_.ViewRotation();
  s.framebufferWidth = viewpoint_.FramebufferWidth();
  s.framebufferHeight = viewpoint_.FramebufferHeight();
  s.solidEdgesShown = session_.ShownSolidEdges() != nullptr;
  s.cursorHit = cursorHit_ != 0;
  s.cursorPoint = cursorPoint_;
  s.underPointer = underPointer_;
  return s;
}

}  // namespace orvalis

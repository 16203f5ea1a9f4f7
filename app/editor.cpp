// The editor's state and what its events do: the view, picking and mouse editing, the keys
// of each selection mode, and the commands of the File, Edit, Select and Effects menus and
// the Faces dialog. The document changes only through the editing commands, each a step of
// the edit history.
#include "app/editor.h"

#include <algorithm>
#include <cmath>

namespace orvalis {
namespace {

Changes Picture(bool changed = true) {
  Changes c;
  c.picture = changed;
  return c;
}

Changes NotConsumed(bool picture = false) {
  Changes c = Picture(picture);
  c.consumed = false;
  return c;
}

// What a fill did, in words: why it added nothing, or what it added.
std::string FillMessage(const FillReport& report, std::int32_t face) {
  const std::string faceName = "face " + std::to_string(face);
  if (report.alreadyFilled) {
    return "Not filled: face " + std::to_string(report.coveringFace) + " already covers " +
           (report.partly ? "part of this region." : "this region.");
  }
  if (report.singlePoint) {
    return "Not filled: a corner of the region is a single point (a raised rim), which has "
           "no images.";
  }
  switch (report.status) {
    case FillStatus::Filled:
      break;
    case FillStatus::NoArea:
      return "The fill added no triangles: the walk from the selected line encloses no area.";
    case FillStatus::InvalidStart:
      return "Nothing filled: select a line first (Select > Lines, then click a line).";
    case FillStatus::WalkNotClosed:
      return "Nothing filled: the walk from the selected line does not come back to it; "
             "the region is not closed.";
    case FillStatus::BadPoint:
      return "Nothing filled: a point of the region is not a usable sphere point.";
    case FillStatus::TableFull:
      return "Nothing filled: the triangles would not fit in the triangle table.";
    default: {
      // The hull's own text, without its line end.
      std::string message = FillStatusMessage(report.status);
      while (!message.empty() && message.back() == '\n')
        message.pop_back();
      return "Nothing filled: " + message;
    }
  }
  if (report.facingAway) {
    return "The fill went round the outside of the region: its triangles face away. Undo, "
           "select the line's other end and fill again.";
  }
  std::string message = "Filled: " + std::to_string(report.added) +
                        (report.added == 1 ? " triangle in " : " triangles in ") + faceName;
  if (report.added != report.region) {
    message += " (" + std::to_string(report.region) + " and its images)";
  }
  if (report.coveredImages > 0) {
    message += "; " + std::to_string(report.coveredImages) +
               (report.coveredImages == 1 ? " image already covered was"
                                          : " images already covered were") +
               " left out";
  }
  return message + ".";
}

}  // namespace

Changes& Changes::operator|=(const Changes& other) {
  consumed = consumed && other.consumed;
  picture = picture || other.picture;
  document = document || other.document;
  faces = faces || other.faces;
  refused = refused || other.refused;
  cursorOnly = cursorOnly && other.cursorOnly;
  if (!other.message.empty()) message = other.message;
  return *this;
}

const std::vector<KeyCommand>& KeyCommands() {
  using E = Editor;
  static const std::vector<KeyCommand> kCommands = {
      {kSelectPoints, kKeyG, "G", "grab the selected orbit; the next click merges or snaps it",
       "grab", &E::StartGrab, &E::OrbitIsSelected},
      {kSelectPoints, kKeyDelete, "Delete",
       "delete the selected orbit with its lines and triangles", "delete the orbit",
       &E::DeleteSelected, &E::SomethingToDelete},
      {kSelectPoints, kKeyEscape, "Esc", "cancel a pending grab", "cancel the grab", &E::CancelGrab,
       &E::GrabIsPending},
      {kSelectLines, kKeyN, "N", "walk on to the next line", "next line", &E::NextLine,
       &E::LineIsSelected},
      {kSelectLines, kKeyT, "T", "add one triangle of the walk's next three points",
       "walk triangle", &E::WalkTriangle, &E::LineIsSelected},
      {kSelectLines, kKeyF, "F", "fill the region on the walk's right", "fill the region",
       &E::FillRegion, &E::LineIsSelected},
      {kSelectLines, kKeyF | kKeyShift, "Shift+F",
       "fill the region on the walk's right and its images under every rotation",
       "fill with its images", &E::FillRegionWithImages, &E::LineIsSelected},
      {kSelectLines, kKeyC, "C", "fill the region on the walk's right by its convex hull",
       "fill by hull", &E::FillRegionByHull, &E::LineIsSelected},
      {kSelectLines, kKeyC | kKeyShift, "Shift+C",
       "fill the region by its convex hull, and its images under every rotation",
       "hull with images", &E::FillRegionByHullWithImages, &E::LineIsSelected},
      {kSelectLines, kKeyDelete, "Delete", "delete the selected line's block of images",
       "delete the line block", &E::DeleteSelected, &E::SomethingToDelete},
      {kSelectTriangles, kKeyDelete, "Delete", "delete the selected triangle",
       "delete the triangle", &E::DeleteSelected, &E::SomethingToDelete},
  };
  return kCommands;
}

const KeyCommand* FindKeyCommand(std::int32_t mode, int key) {
  for (int tried : {key, key & ~kKeyShift}) {
    for (const KeyCommand& command : KeyCommands()) {
      if (command.mode == mode && command.key == tried) return &command;
    }
  }
  return nullptr;
}

const std::vector<MouseGesture>& MouseGestures() {
  static const std::vector<MouseGesture> kGestures = {
      {kSelectPoints, "Shift+click", "add a point orbit, joined by lines to the selected point"},
      {kSelectPoints, "click", "select the nearest point; after G, merge or snap the grab"},
      {kSelectPoints, "drag", "move the selected orbit"},
      {kSelectLines, "click", "select the nearest line and its nearer end"},
      {kSelectTriangles, "click", "select the triangle under the mouse"},
      {kSelectFaces, "click", "select the triangle under the mouse"},
      {kAnyMode, "right-drag", "turn the view"},
      {kAnyMode, "Shift+right-drag, wheel", "zoom"},
  };
  return kGestures;
}

const char* SelectModeName(std::int32_t mode) {
  switch (mode) {
    case kSelectPoints:
      return "Points";
    case kSelectLines:
      return "Lines";
    case kSelectTriangles:
      return "Triangles";
    case kSelectFaces:
      return "Faces";
    default:
      return "";
  }
}

const char* GroupName(std::int32_t kind) {
  return kind == kIcosahedral ? "Icosahedral" : kind == kOctahedral ? "Octahedral" : "";
}

Editor::Editor() : document_(std::make_unique<TilingDocument>()) {}

template <typename Command>
Changes Editor::Step(const char* name, Command&& command) {
  EndDrag();
  history_.Begin(*document_, name);
  Changes c = command();
  if (history_.End(*document_)) c.document = true;
  return c;
}

void Editor::EndDrag() {
  if (!dragOpen_) return;
  dragOpen_ = false;
  history_.End(*document_);
}

void Editor::Start(const PixelFormatRequest& request, int width, int height, double pixelRatio) {
  renderContext_ = std::make_unique<RenderContext>(request);
  viewDistance_ = kStartViewDistance;
  Resize(width, height, pixelRatio);
  viewRotation_ = Quaternion{};
  camera_.ApplyCamera(viewDistance_, viewRotation_);
  document_->InitIcosahedral();
  cursorHit_ = 0;
}

void Editor::Resize(int width, int height, double pixelRatio) {
  centerX_ = width / 2;
  centerY_ = height / 2;
  devicePixelRatio_ = pixelRatio > 0.0 ? pixelRatio : 1.0;
  framebufferWidth_ = int(std::lround(width * devicePixelRatio_));
  framebufferHeight_ = int(std::lround(height * devicePixelRatio_));
  camera_.SetupProjection(framebufferWidth_, framebufferHeight_);
}

int Editor::ToFramebuffer(int coordinate) const {
  return int(std::lround(coordinate * devicePixelRatio_));
}

Changes Editor::MouseMove(int flags, int x, int y) {
  Changes c;
  c.cursorOnly = true;
  if (flags & kRightButton) {
    c.cursorOnly = false;
    if (flags & kShift) {
      Zoom(y);
      c.picture = true;
    } else if (centerX_ != 0 && centerY_ != 0) {
      Rotate(x, y);
      c.picture = true;
    }
  }
  if (TrackCursor(x, y)) c.picture = true;
  // Dragging: the selected orbit follows the cursor, even when this move missed the sphere.
  // The drag's first move opens its step; the button's release closes it.
  if (selectMode_ == kSelectPoints && (flags & kLeftButton) && !(flags & kShift) &&
      selection_.selectedPoint >= 0 && document_->IsOrbitPoint(selection_.selectedPoint)) {
    if (!dragOpen_) {
      history_.Begin(*document_, "Move Orbit");
      dragOpen_ = true;
    }
    MoveSelectedOrbit(*document_, selection_, cursorPoint_);
    c.picture = true;
    c.cursorOnly = false;
  }
  lastMouseX_ = x;
  lastMouseY_ = y;
  return c;
}

Changes Editor::LeftButtonUp() {
  Changes c;
  if (!dragOpen_) return c;
  dragOpen_ = false;
  c.document = history_.End(*document_);
  return c;
}

void Editor::Zoom(int y) {
  viewDistance_ = float(viewDistance_ + (lastMouseY_ - y) * kZoomPerPixel);
  if (viewDistance_ < kMinViewDistance) viewDistance_ = kMinViewDistance;
  if (viewDistance_ > kMaxViewDistance) viewDistance_ = kMaxViewDistance;
  camera_.ApplyCamera(viewDistance_, viewRotation_);
}

void Editor::Rotate(int x, int y) {
  const double cx = centerX_, cy = centerY_;
  const float a1 = float((lastMouseX_ - cx) / cx);
  const float b1 = float((cy - lastMouseY_) / cy);
  const float a2 = float((x - cx) / cx);
  const float b2 = float((cy - y) / cy);
  const Quaternion drag = TrackballRotation(a1, b1, a2, b2);
  trackball_.ComposeRotations(drag, viewRotation_, viewRotation_);
  camera_.ApplyRotation(viewRotation_);
}

PickView Editor::CurrentPickView() const {
  return MakePickView(camera_.modelView, camera_.projection, framebufferWidth_, framebufferHeight_);
}

bool Editor::SphereUnder(int x, int y, Vector3& hit) const {
  Vector3 origin, direction, reflected;
  return MouseRay(CurrentPickView(), ToFramebuffer(x), ToFramebuffer(y), origin, direction) &&
         IntersectRaySphere(origin, direction, Vector3{}, 1.0f, hit, reflected);
}

bool Editor::TrackCursor(int x, int y) {
  const std::int32_t hitBefore = cursorHit_;
  const Vector3 pointBefore = cursorPoint_;
  Vector3 hit;
  if (SphereUnder(x, y, hit)) {
    cursorPoint_ = hit;
    cursorHit_ = 1;
  } else {
    cursorHit_ = 0;
  }
  return cursorHit_ != hitBefore || (cursorHit_ && !(cursorPoint_ == pointBefore));
}

Changes Editor::LeftButtonDown(int flags, int x, int y) {
  EndDrag();
  switch (selectMode_) {
    case kSelectPoints:
      return (flags & kShift) ? InsertOrbitAt(x, y) : PickInPointMode(x, y);
    case kSelectLines: {
      Vector3 hit;
      if (!SphereUnder(x, y, hit)) return Changes{};
      selection_.selectedLine = PickLine(*document_, hit, &selection_.selectedPoint);
      return Picture();
    }
    case kSelectTriangles:
    case kSelectFaces:
      selection_.selectedTriangle =
          PickTriangle(*document_, CurrentPickView(), ToFramebuffer(x), ToFramebuffer(y));
      return Picture();
    default:
      return Changes{};
  }
}

// Shift-click: a new orbit at the sphere point under the mouse, joined to the selected
// point's orbit (or, for a reserved mesh point, to that point's images on the mesh).
Changes Editor::InsertOrbitAt(int x, int y) {
  Vector3 hit;
  if (!SphereUnder(x, y, hit)) return Changes{};
  return Step("Add Point", [&] {
    // A full point table refuses: the click changes nothing.
    Changes c = Picture(orvalis::InsertOrbitAt(*document_, selection_, hit));
    if (!c.picture) {
      c.refused = true;
      c.message = "No point added: the point table is full.";
    }
    return c;
  });
}

Changes Editor::PickInPointMode(int x, int y) {
  const std::int32_t picked =
      PickPoint(*document_, CurrentPickView(), ToFramebuffer(x), ToFramebuffer(y));
  const bool changed = picked != selection_.selectedPoint;
  selection_.selectedPoint = picked;
  if (selection_.grabMode != 1) return Picture(changed);
  return Step("Grab", [&] {
    return Picture(orvalis::CompleteGrab(*document_, selection_, picked) || changed);
  });
}

Changes Editor::KeyDown(int key) {
  const KeyCommand* command = FindKeyCommand(selectMode_, key);
  return command != nullptr ? (this->*command->run)() : NotConsumed();
}

bool Editor::KeyActs(int key) const {
  const KeyCommand* command = FindKeyCommand(selectMode_, key);
  return command != nullptr && (this->*command->acts)();
}

bool Editor::OrbitIsSelected() const {
  return selection_.selectedPoint >= 0 && document_->IsOrbitPoint(selection_.selectedPoint);
}

bool Editor::SomethingToDelete() const {
  switch (selectMode_) {
    case kSelectPoints:
      return selection_.selectedPoint >= 0;
    case kSelectLines:
      return selection_.selectedLine != NoIndex;
    case kSelectTriangles:
      return selection_.selectedTriangle != NoIndex;
    default:
      return false;
  }
}

Changes Editor::CancelGrab() {
  // The grabbed index is left as it is: without the grab mode nothing reads it.
  selection_.grabMode = 0;
  return Changes{};
}

Changes Editor::StartGrab() {
  // Only an orbit can be merged or snapped: a grab of a single point could never complete.
  if (selection_.selectedPoint >= 0 && document_->IsOrbitPoint(selection_.selectedPoint)) {
    selection_.grabMode = 1;
    selection_.grabbedPoint = selection_.selectedPoint;
  }
  return Changes{};
}

Changes Editor::DeleteSelected() {
  switch (selectMode_) {
    case kSelectPoints:
      return Step("Delete Orbit",
                  [&] { return Picture(DeleteSelectedOrbit(*document_, selection_)); });
    case kSelectLines:
      return Step("Delete Lines",
                  [&] { return Picture(DeleteSelectedLineBlock(*document_, selection_)); });
    case kSelectTriangles:
      // The key goes on to the window's default handling, deleted or not.
      return Step("Delete Triangle",
                  [&] { return NotConsumed(DeleteSelectedTriangle(*document_, selection_)); });
    default:
      return NotConsumed();
  }
}

Changes Editor::NextLine() {
  return Picture(orvalis::NextLine(*document_, selection_));
}

Changes Editor::WalkTriangle() {
  return Step("Walk Triangle", [&] {
    Changes c = Picture(selection_.selectedLine != NoIndex);
    const WalkTriangleReport report = orvalis::WalkTriangle(*document_, selection_);
    if (report.coveringFace != NoIndex) {
      c.refused = true;
      c.message =
          "No triangle added: face " + std::to_string(report.coveringFace) + " already covers it.";
    }
    return c;
  });
}

Changes Editor::Fill(const char* name, FillMethod method, bool withImages, bool consumed) {
  return Step(name, [&] {
    const bool selected = selection_.selectedLine != NoIndex;
    Changes c = Picture(selected);
    c.consumed = consumed;
    if (selected) {
      const std::int32_t face = selection_.currentFace;
      const FillReport report = FillSelectedRegion(*document_, selection_, method, withImages);
      c.refused = report.added == 0;
      c.message = FillMessage(report, face);
    }
    return c;
  });
}

Changes Editor::FillRegion() {
  return Fill("Fill Region", FillMethod::Tessellation, false, true);
}

// C goes on to the window's default handling.
Changes Editor::FillRegionByHull() {
  return Fill("Fill Region by Hull", FillMethod::Hull, false, false);
}

Changes Editor::FillRegionWithImages() {
  return Fill("Fill Region and Images", FillMethod::Tessellation, true, true);
}

// As C, Shift+C goes on to the window's default handling.
Changes Editor::FillRegionByHullWithImages() {
  return Fill("Fill by Hull with Images", FillMethod::Hull, true, false);
}

std::string Editor::Hint() const {
  std::vector<std::string> parts;
  switch (selectMode_) {
    case kSelectPoints:
      if (GrabPending()) {
        parts = {"click a point: merge the grabbed orbit into its orbit",
                 "click elsewhere: snap it onto the mesh"};
      } else {
        parts = {"Shift+click: add a point orbit",
                 OrbitIsSelected() ? "drag: move it" : "click: select a point"};
      }
      break;
    case kSelectLines:
      parts = {LineIsSelected() ? "click: select another line"
                                : "click a line: select it and its nearer end"};
      break;
    case kSelectTriangles:
      parts = {"click a triangle: select it"};
      break;
    case kSelectFaces:
      parts = {"click a triangle: select it", "View > Face Dialog: the current face"};
      break;
    default:
      break;
  }
  for (const KeyCommand& command : KeyCommands()) {
    if (command.mode == selectMode_ && (this->*command.acts)()) {
      parts.push_back(std::string(command.keyName) + ": " + command.hint);
    }
  }
  std::string hint;
  for (const std::string& part : parts)
    hint += (hint.empty() ? "" : " \u00b7 ") + part;
  return hint;
}

std::string Editor::Summary() const {
  const TilingDocument& d = *document_;
  const auto count = [](std::int32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  const std::int32_t orbits = d.Group().order > 0 ? d.pointCount() / d.Group().order : 0;
  // Blocks of single points (a raise's duplicates) are counted as single points.
  std::int32_t orbitMembers = 0;
  for (std::int32_t k = 0; k < orbits; ++k)
    orbitMembers += d.IsOrbitPoint(k * d.Group().order) ? d.Group().order : 0;
  std::string points = count(orbitMembers / std::max(d.Group().order, 1), "orbit", "orbits");
  if (d.pointCount() > orbitMembers) {
    points += " + " + count(d.pointCount() - orbitMembers, "single point", "single points");
  }
  const std::string sep = " \u00b7 ";
  return std::string(GroupName(d.Group().kind)) + sep + SelectModeName(selectMode_) + sep + points +
         ", " + count(d.lineCount(), "line", "lines") + ", " +
         count(d.triangleCount(), "triangle", "triangles") + ", " +
         count(d.faceCount(), "face", "faces");
}

Changes Editor::SetSelectMode(std::int32_t mode) {
  if (mode < kSelectPoints || mode > kSelectFaces) return Changes{};
  EndDrag();
  selection_.Clear();
  selectMode_ = mode;
  return Picture();
}

// Besides what the menu command resets, the triangle selection and the grab go too: the
// tables they named are gone.
Changes Editor::NewTiling(std::int32_t chosenKind) {
  Changes c = Step("New Tiling", [&] {
    orvalis::NewTiling(*document_, selection_, chosenKind);
    return Picture();
  });
  c.faces = true;
  return c;
}

Changes Editor::LoadTiling(const std::string& path) {
  std::string reason;
  Changes c = Step("Load Tiling", [&] {
    Changes loaded;
    loaded.refused = orvalis::LoadTiling(*document_, selection_, path, &reason) != 1;
    return loaded;
  });
  if (c.refused) {
    c.message = reason;
  } else {
    c.picture = c.faces = true;
  }
  return c;
}

Changes Editor::NewFace() {
  return Step("New Face", [&] { return Picture(AddFace(*document_) != NoIndex); });
}

Changes Editor::DeleteCurrentFace() {
  Changes c = Step("Delete Face",
                   [&] { return Picture(orvalis::DeleteCurrentFace(*document_, selection_)); });
  c.faces = c.picture;
  return c;
}

Changes Editor::ClearCurrentFace() {
  return Step("Clear Triangles",
              [&] { return Picture(orvalis::ClearCurrentFace(*document_, selection_)); });
}

Changes Editor::SetCurrentFaceColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return Step("Face Color", [&] {
    return Picture(orvalis::SetCurrentFaceColor(*document_, selection_, red, green, blue));
  });
}

Changes Editor::SetCurrentFace(std::int32_t face) {
  if (face >= 0) selection_.currentFace = face;
  return Changes{};
}

// The current face stays the face that was raised.
Changes Editor::RaiseCurrentFace() {
  Changes c = Step("Raise Face",
                   [&] { return Picture(RaiseSelectedFace(*document_, selection_) != NoIndex); });
  c.faces = c.picture;
  return c;
}

Changes Editor::AfterWholesaleChange(const SelectionMemo& memo, bool changed) {
  Changes c;
  if (!changed) return c;
  selection_ = RecallSelection(*document_, memo);
  c.picture = c.document = c.faces = true;
  return c;
}

Changes Editor::Undo() {
  EndDrag();
  const SelectionMemo memo = RememberSelection(*document_, selection_);
  return AfterWholesaleChange(memo, history_.Undo(*document_));
}

Changes Editor::Redo() {
  EndDrag();
  const SelectionMemo memo = RememberSelection(*document_, selection_);
  return AfterWholesaleChange(memo, history_.Redo(*document_));
}

Changes Editor::EditDocument(const std::string& name,
                             const std::function<void(TilingDocument&)>& edit) {
  const SelectionMemo memo = RememberSelection(*document_, selection_);
  Changes c = Step(name.c_str(), [&] {
    edit(*document_);
    return Picture();
  });
  // Whatever the edit did, each selection is kept only where it names the same item.
  if (c.document) selection_ = RecallSelection(*document_, memo);
  c.faces = true;
  return c;
}

Changes Editor::ChooseSphereNone() {
  display_.showSphere = 0;
  appearance_.sphere = kSphereNone;
  return Picture();
}

Changes Editor::ChooseSphereWireframe() {
  display_.showSphere = 1;
  appearance_.sphere = kSphereWireframe;
  return Picture();
}

Changes Editor::ChooseSphereSolid() {
  display_.showSphere = 1;
  appearance_.sphere = kSphereSolid;
  return Picture();
}

Changes Editor::SetAppearance(const Appearance& appearance) {
  appearance_ = Clamped(appearance);
  display_.showSphere = appearance_.sphere != kSphereNone ? 1 : 0;
  return Picture();
}

Changes Editor::ToggleBasis() {
  display_.showBasis = !display_.showBasis;
  return Picture();
}

Changes Editor::ToggleFundamentalZone() {
  display_.showFundamentalZone = !display_.showFundamentalZone;
  return Picture();
}

Changes Editor::SetDisplay(const DisplayFlags& flags) {
  display_ = flags;
  return Picture();
}

Changes Editor::SelectPoint(std::int32_t point) {
  selection_.selectedPoint = document_->IsPointIndex(point) ? point : NoIndex;
  return Picture();
}

Changes Editor::SelectLine(std::int32_t line, std::int32_t end) {
  const TilingDocument& d = *document_;
  if (d.IsLineIndex(line) && (d.lines()[line].end0 == end || d.lines()[line].end1 == end)) {
    selection_.selectedLine = line;
    selection_.selectedPoint = end;
  } else {
    selection_.selectedLine = selection_.selectedPoint = NoIndex;
  }
  return Picture();
}

Changes Editor::SelectTriangle(std::int32_t triangle) {
  selection_.selectedTriangle = document_->IsTriangleIndex(triangle) ? triangle : NoIndex;
  return Picture();
}

bool Editor::SelectionsAreSound() const {
  return selectMode_ >= kSelectPoints && selectMode_ <= kSelectFaces &&
         SelectionIsSound(*document_, selection_);
}

Changes Editor::SetView(float distance, const Quaternion& rotation) {
  viewDistance_ = std::fmin(std::fmax(distance, kMinViewDistance), kMaxViewDistance);
  viewRotation_ = rotation;
  camera_.ApplyCamera(viewDistance_, viewRotation_);
  return Picture();
}

Changes Editor::ResetView() {
  return SetView(kStartViewDistance, Quaternion{});
}

Changes Editor::WheelZoom(int angle) {
  if (angle == 0) return Changes{};
  const double notches = double(angle) / kWheelNotch;
  return SetView(float(viewDistance_ * std::pow(kWheelZoomPerNotch, notches)), viewRotation_);
}

Changes Editor::SetCursor(bool hit, const Vector3& point) {
  cursorHit_ = hit ? 1 : 0;
  if (hit) cursorPoint_ = point;
  return Picture();
}

SolidCheck Editor::CheckSolidSurface(SurfaceMeshStatus& status) {
  EndDrag();
  SolidCheck check = CheckSolid(*document_, status);
  solidEdges_ = check.edges;
  solidEdgesShown_ = status == SurfaceMeshStatus::Built;
  solidEdgesRevision_ = history_.Revision();
  return check;
}

SceneState Editor::Scene() const {
  SceneState s;
  if (solidEdgesShown_ && !dragOpen_ && history_.Revision() == solidEdgesRevision_) {
    s.solidCheckEdges = &solidEdges_;
  }
  s.selectedPoint = selection_.selectedPoint;
  s.selectedLine = selection_.selectedLine;
  s.selectedTriangle = selection_.selectedTriangle;
  s.showSphere = display_.showSphere;
  s.showBasis = display_.showBasis;
  s.showFundamentalZone = display_.showFundamentalZone;
  s.showSelectedNormals = display_.showSelectedNormals;
  s.showOtherNormals = display_.showOtherNormals;
  s.appearance = appearance_;
  s.pixelRatio = devicePixelRatio_;
  s.cursorHit = cursorHit_;
  s.cursorPoint = cursorPoint_;
  return s;
}

}  // namespace orvalis

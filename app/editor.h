// Editor: the state of the editor window and what its mouse, key and menu events do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/commands.h"
#include "edit/history.h"
#include "edit/selection.h"
#include "geometry/vector3.h"
#include "model/picking.h"
#include "model/tiling_document.h"
#include "surface/solid_check.h"
#include "view/appearance.h"
#include "view/camera.h"
#include "view/render_context.h"
#include "view/scene.h"
#include "view/trackball.h"

namespace orvalis {

// Key-state flags of a mouse event.
enum MouseFlags : int { kLeftButton = 1, kRightButton = 2, kShift = 4 };

// Key codes of the keys the editor acts on: Esc, Delete, and letters as their capitals' codes.
enum VirtualKeys : int {
  kNoKey = 0,  // a key the editor has no code for
  kKeyEscape = 27,
  kKeyDelete = 46,
  kKeyC = 'C',
  kKeyF = 'F',
  kKeyG = 'G',
  kKeyN = 'N',
  kKeyT = 'T',
  // Added to a key's code while Shift is held. A shifted key with no row of its own in
  // KeyCommands() acts as the key itself.
  kKeyShift = 0x10000
};

// What an editor call changed, for the window to act on in one place.
struct Changes {
  bool consumed = true;   // a key: false passes it on to the window's default handling
  bool picture = false;   // the view must be repainted
  bool document = false;  // the tables changed (a step was kept, undone or redone)
  bool faces = false;     // the face table changed: the face list is filled again
  bool refused = false;   // the command could not act (message says why)
  // Nothing but the cursor mark can have changed: the menus, the status bar and the title
  // stand. Set only where that is certain; a combination keeps it only when both parts have it.
  bool cursorOnly = false;
  std::string message;  // for the user, or ""

  Changes& operator|=(const Changes& other);
};

// Selection modes: what the left button and the keys act on.
enum SelectModes : std::int32_t {
  kSelectPoints = 0,
  kSelectLines = 1,
  kSelectTriangles = 2,
  kSelectFaces = 3
};

// The eye's distance from the sphere centre: its start and the bounds of the zoom. At the
// closest the near plane touches the sphere; at the farthest the sphere stays inside the far
// plane.
inline constexpr float kStartViewDistance = 10.0f;
inline constexpr float kMinViewDistance = 1.1f;
inline constexpr float kMaxViewDistance = 15.0f;
// Distance per pixel of a zoom drag: 128 pixels move the eye by one sphere radius.
inline constexpr double kZoomPerPixel = 0.0078125;
// The mouse wheel: each notch (120 units of angle) towards the screen brings the eye nine
// tenths of the way to the centre, each notch back moves it out as much; the zoom's bounds
// hold as for the drag.
inline constexpr int kWheelNotch = 120;
inline constexpr double kWheelZoomPerNotch = 0.9;

// The display flags of the View menu, and the switches of the normal stubs of the selected
// orbit and of the others (no menu item sets these; the stubs also follow the appearance).
struct DisplayFlags {
  std::int32_t showSphere = 1;
  std::int32_t showBasis = 1;
  std::int32_t showFundamentalZone = 1;
  std::int32_t showSelectedNormals = 1;
  std::int32_t showOtherNormals = 0;
  // View > Mirror Circles: the mirror planes of a group with mirrors (kept in the settings).
  std::int32_t showMirrorCircles = 1;
};

class Editor;

// A key the editor acts on in one selection mode: the row the key dispatch reads, and the
// controls reference, the status bar's hints and the menu items that stand for keys read.
struct KeyCommand {
  std::int32_t mode;
  int key;
  const char* keyName;  // as shown to the user
  const char* action;   // what it does, for the controls reference
  const char* hint;     // the same, short, for the status bar
  Changes (Editor::*run)();
  bool (Editor::*acts)() const;  // true when the key would change something now
};
const std::vector<KeyCommand>& KeyCommands();
// The row the key dispatch takes for key in mode: the key's own, else for a shifted key the
// unshifted key's. Null when the key does nothing in that mode.
const KeyCommand* FindKeyCommand(std::int32_t mode, int key);

// A mouse gesture of a selection mode (kAnyMode: all of them), for the controls reference.
inline constexpr std::int32_t kAnyMode = -1;
struct MouseGesture {
  std::int32_t mode;
  const char* gesture;
  const char* action;
};
const std::vector<MouseGesture>& MouseGestures();

// The name of a selection mode ("Points") and of a group kind ("Icosahedral"; "" for a value
// that names no kind).
const char* SelectModeName(std::int32_t mode);
const char* GroupName(std::int32_t kind);

// Everything the editor window knows, without the toolkit: the window turns its events into
// these calls and handles the Changes each returns. Mouse positions are client pixels (y
// downwards) in the window's own units; the device pixel ratio converts them to framebuffer
// pixels where they meet GL coordinates.
//
// Every change of the document goes through one of the editing commands (edit/commands.h),
// recorded as a step of the edit history; a drag (button down, moves, button up) is one step.
// A whole new tiling (ReplaceTiling: a load, New, a restore) starts the history again.
// Selections stay sound: between calls each selection is NoIndex or names a stored item, and
// a pending grab names a member of a point orbit (SelectionsAreSound).
class Editor {
 public:
  Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Start-up of the window: the render context record, the camera at distance 10 without
  // rotation, the projection for the given client size, and the document set up for the
  // icosahedral group.
  void Start(const PixelFormatRequest& request, int width, int height, double pixelRatio);

  // The client area is now width × height (window units). Keeps the drag centre, the
  // framebuffer size and the projection's aspect in step with it.
  void Resize(int width, int height, double pixelRatio);

  // --- Mouse and keys -----------------------------------------------------------------------

  // A mouse move to (x, y) with the given MouseFlags. The right button turns the view, with
  // Shift it zooms; then the cursor follows the mouse onto the sphere, and in point mode the
  // left button without Shift drags the selected orbit to the cursor.
  Changes MouseMove(int flags, int x, int y);

  // The left button pressed at (x, y) with the given MouseFlags, by selection mode. Points:
  // with Shift a new orbit under the mouse, joined by a line orbit to the selected point;
  // without Shift the nearest point on the screen is selected and a pending grab completes
  // (merge into the picked orbit, or snap onto the mesh points). Lines: the nearest line
  // and its nearer end. Triangles and faces: the nearest front-facing triangle under the
  // mouse.
  Changes LeftButtonDown(int flags, int x, int y);
  // The left button released: a drag's step ends.
  Changes LeftButtonUp();

  // A key press (virtual-key code: letters are their capitals' codes, Esc 27, Delete 46,
  // plus kKeyShift with Shift held), acted on by selection mode through KeyCommands(); an
  // auto-repeated key acts again.
  Changes KeyDown(int key);
  // True when key would change something in the present mode and state.
  bool KeyActs(int key) const;

  // The key commands (also the menu items that stand for them).
  Changes CancelGrab();
  Changes DeleteSelected();  // the Delete key of the current mode
  Changes StartGrab();
  Changes NextLine();
  Changes WalkTriangle();
  Changes FillRegion();
  Changes FillRegionByHull();
  // Shift+F and Shift+C: the region together with its images under every element of the group.
  Changes FillRegionWithImages();
  Changes FillRegionByHullWithImages();

  // When the key commands would act (the rows' acts rules).
  bool GrabIsPending() const { return GrabPending(); }
  bool OrbitIsSelected() const;
  bool LineIsSelected() const { return selection_.selectedLine != NoIndex; }
  bool SomethingToDelete() const;

  // --- What the window shows ----------------------------------------------------------------

  // The status bar's hint: the gestures and keys that act in the present mode and state,
  // separated by " · ".
  std::string Hint() const;
  // The status bar's summary: group, mode and counts ("Icosahedral · Points · 2 orbits,
  // 60 lines, 0 triangles, 1 face").
  std::string Summary() const;

  // --- Menu commands ------------------------------------------------------------------------

  // Select menu: mode 0 points, 1 lines, 2 triangles, 3 faces. Clears the three selections
  // and the grab. Other values are ignored.
  Changes SetSelectMode(std::int32_t mode);

  // A whole tiling in place of the present one (File > New, a load, a restore): replace
  // changes the document and starts its history again (see edit/file_session.h), or refuses
  // (0, reason) and changes nothing. On success face 0 is current and nothing is selected or
  // grabbed; the view is kept. A refusal gives refused and the reason as message.
  using TilingReplacement =
      std::function<int(TilingDocument&, Selection&, EditHistory&, std::string* reason)>;
  Changes ReplaceTiling(const TilingReplacement& replace);

  // The same without a file session (scripted set-ups): File > New with chosenKind (a
  // SymmetryKind value; anything else keeps the present group), and a load.
  Changes NewTiling(std::int32_t chosenKind);
  Changes LoadTiling(const std::string& path);

  // The Faces dialog's commands. NewFace appends a face of the default colour (the new face
  // is the last; currentFace is left to the caller); at 100 faces nothing happens. The
  // others act on the current face and do nothing unless it names a face (ClearCurrentFace
  // also clears a face number without a colour).
  Changes NewFace();
  Changes DeleteCurrentFace();
  Changes ClearCurrentFace();
  Changes SetCurrentFaceColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // The list's choice: face becomes current (not a step).
  Changes SetCurrentFace(std::int32_t face);

  // Effects > Raise Current Face: the dark blue face is added and the current face raised
  // into it (currentFace stays).
  Changes RaiseCurrentFace();

  // Effects > Check Solid: checks the surface the 3-D exports write (status says whether it
  // could be built). Its offending edges are shown in the view until the document changes.
  SolidCheck CheckSolidSurface(SurfaceMeshStatus& status);

  // Edit > Undo and Redo; afterwards each selection is kept only where it names the same item.
  Changes Undo();
  Changes Redo();
  const EditHistory& History() const { return history_; }

  // An edit of the document's own operations as one step named name, for scripted set-ups
  // (tests, benchmarks) that build a tiling no single command makes.
  Changes EditDocument(const std::string& name, const std::function<void(TilingDocument&)>& edit);

  // View menu display flags. The sphere's three choices also set the appearance's sphere
  // style; showSphere is 0 for None and 1 for the other two.
  Changes ChooseSphereNone();
  Changes ChooseSphereWireframe();
  Changes ChooseSphereSolid();
  Changes ToggleBasis();
  Changes ToggleFundamentalZone();
  Changes ToggleMirrorCircles();
  Changes SetDisplay(const DisplayFlags& flags);
  const DisplayFlags& Display() const { return display_; }

  // The View menu's colours, sizes and switches (view state: not a step of the history).
  // Values out of range are clamped; the sphere style also sets showSphere.
  Changes SetAppearance(const Appearance& appearance);
  const Appearance& GetAppearance() const { return appearance_; }

  // --- Selections ---------------------------------------------------------------------------

  const TilingDocument& Document() const { return *document_; }
  const Selection& GetSelection() const { return selection_; }
  std::int32_t SelectMode() const { return selectMode_; }
  std::int32_t SelectedPoint() const { return selection_.selectedPoint; }
  std::int32_t SelectedLine() const { return selection_.selectedLine; }
  std::int32_t SelectedTriangle() const { return selection_.selectedTriangle; }
  std::int32_t CurrentFace() const { return selection_.currentFace; }
  bool GrabPending() const { return selection_.grabMode == 1; }
  std::int32_t GrabbedPoint() const { return selection_.grabbedPoint; }

  // Selections as a pick would make them; an index that names nothing selects nothing.
  Changes SelectPoint(std::int32_t point);
  Changes SelectLine(std::int32_t line, std::int32_t end);
  Changes SelectTriangle(std::int32_t triangle);

  // True when every selection names a stored item or is NoIndex, and a pending grab names a
  // member of a point orbit.
  bool SelectionsAreSound() const;

  // --- View ---------------------------------------------------------------------------------

  float ViewDistance() const { return viewDistance_; }
  const Quaternion& ViewRotation() const { return viewRotation_; }
  // Puts the eye at distance (clamped to the zoom's bounds) with the rotation.
  Changes SetView(float distance, const Quaternion& rotation);
  // View > Reset View: the start-up distance and rotation.
  Changes ResetView();
  // The mouse wheel turned by angle units (kWheelNotch a notch, positive towards the screen).
  Changes WheelZoom(int angle);
  bool CursorHit() const { return cursorHit_ != 0; }
  const Vector3& CursorPoint() const { return cursorPoint_; }
  // Places the cursor mark (hit) or hides it, as a mouse move over the sphere would.
  Changes SetCursor(bool hit, const Vector3& point);

  const Camera& GetCamera() const { return camera_; }
  const Trackball& GetTrackball() const { return trackball_; }
  // The mouse position of the latest move, in window units.
  int LastMouseX() const { return lastMouseX_; }
  int LastMouseY() const { return lastMouseY_; }
  RenderContext* GetRenderContext() { return renderContext_.get(); }
  const RenderContext* GetRenderContext() const { return renderContext_.get(); }
  int FramebufferWidth() const { return framebufferWidth_; }
  int FramebufferHeight() const { return framebufferHeight_; }
  double DevicePixelRatio() const { return devicePixelRatio_; }
  // Half the client width and height, truncated: the trackball's centre.
  int CenterX() const { return centerX_; }
  int CenterY() const { return centerY_; }

  // The view as picking sees it: the kept camera matrices over the framebuffer.
  PickView CurrentPickView() const;

  // What the drawing needs besides the document.
  SceneState Scene() const;

  // A mouse position in window units as framebuffer pixels.
  int ToFramebuffer(int coordinate) const;

 private:
  // Runs a command as one history step and reports the document change.
  template <typename Command>
  Changes Step(const char* name, Command&& command);
  void EndDrag();
  void Zoom(int y);
  void Rotate(int x, int y);
  // Cursor tracking: returns true when the cursor moved or appeared or vanished.
  bool TrackCursor(int x, int y);
  bool SphereUnder(int x, int y, Vector3& hit) const;
  Changes InsertOrbitAt(int x, int y);
  Changes PickInPointMode(int x, int y);
  Changes AfterWholesaleChange(const SelectionMemo& memo, bool changed);
  Changes Fill(const char* name, FillMethod method, bool withImages, bool consumed);

  // Created by Start from the request; once the toolkit has made the context it records
  // what was obtained. glContext stays null when no context could be had.
  std::unique_ptr<RenderContext> renderContext_;
  // About 1 MB of fixed tables, hence on the heap.
  std::unique_ptr<TilingDocument> document_;
  EditHistory history_;
  bool dragOpen_ = false;  // a drag's step is open until the button is released
  // The last solid check's edges, shown while the document is at the revision it checked.
  std::vector<SolidEdge> solidEdges_;
  bool solidEdgesShown_ = false;
  std::uint64_t solidEdgesRevision_ = 0;
  Selection selection_;
  std::int32_t selectMode_ = kSelectPoints;
  DisplayFlags display_;
  Appearance appearance_;
  std::int32_t lastMouseX_ = 0;
  std::int32_t lastMouseY_ = 0;
  Quaternion viewRotation_;
  std::int32_t centerX_ = 0;
  std::int32_t centerY_ = 0;
  std::int32_t cursorHit_ = 0;  // 1 when the latest mouse ray met the sphere
  Vector3 cursorPoint_;
  float viewDistance_ = kStartViewDistance;
  // The framebuffer the GL draws into (client size times the device pixel ratio).
  std::int32_t framebufferWidth_ = 0;
  std::int32_t framebufferHeight_ = 0;
  double devicePixelRatio_ = 1.0;
  Camera camera_;
  Trackball trackball_;
};

}  // namespace orvalis

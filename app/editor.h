// Editor: the state of the editor window and what its mouse, key and menu events do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "geometry/vector3.h"
#include "model/picking.h"
#include "model/tiling_document.h"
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
  kKeyT = 'T'
};

// What a key press did: consumed keys end at the editor, the others go on to the window's
// default handling; changed says the picture or the document changed.
struct KeyOutcome {
  bool consumed = false;
  bool changed = false;
};

// The colour of a face added by the New Face button.
inline constexpr FaceColor kNewFaceColor = kDefaultFaceColor;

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

// Everything the editor window knows, without the toolkit: the window turns its events into
// these calls and repaints when a call says the picture changed. Mouse positions are client
// pixels (y downwards) in the window's own units; the device pixel ratio converts them to
// framebuffer pixels where they meet GL coordinates.
//
// Selections stay sound: between calls selectedPoint, selectedLine and selectedTriangle are
// NoIndex or name a stored item, and while grabMode is 1 grabbedPoint names a member of a
// point orbit (see SelectionsAreSound). Every call that moves or removes items carries the
// selections along with them or clears the ones whose item is gone.
class Editor {
 public:
  Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Created by Start from the request; once the toolkit has made the context it records
  // what was obtained. glContext stays null when no context could be had.
  std::unique_ptr<RenderContext> renderContext;
  // About 1 MB of fixed tables, hence on the heap.
  std::unique_ptr<TilingDocument> document;
  std::int32_t lastMouseX = 0;
  std::int32_t lastMouseY = 0;
  Quaternion viewRotation;
  std::int32_t centerX = 0;  // half the client width and height, truncated
  std::int32_t centerY = 0;
  std::int32_t cursorHit = 0;  // 1 when the latest mouse ray met the sphere
  Vector3 cursorPoint;
  std::int32_t selectMode = kSelectPoints;
  std::int32_t grabbedPoint = NoIndex;
  std::int32_t selectedPoint = NoIndex;
  std::int32_t selectedLine = NoIndex;
  std::int32_t currentFace = 0;
  std::int32_t selectedTriangle = NoIndex;
  float viewDistance = kStartViewDistance;
  std::int32_t showSphere = 1;
  std::int32_t showBasis = 1;
  std::int32_t showFundamentalZone = 1;
  std::int32_t grabMode = 0;  // 1 while a point taken with G waits for the completing click

  // The framebuffer the GL draws into (client size times the device pixel ratio).
  std::int32_t framebufferWidth = 0;
  std::int32_t framebufferHeight = 0;
  double devicePixelRatio = 1.0;

  Camera camera;
  Trackball trackball;

  // Start-up of the window: the render context record, the camera at distance 10 without
  // rotation, the projection for the given client size, and the document set up for the
  // icosahedral group.
  void Start(const PixelFormatRequest& request, int width, int height, double pixelRatio);

  // The client area is now width × height (window units). Keeps the drag centre, the
  // framebuffer size and the projection's aspect in step with it.
  void Resize(int width, int height, double pixelRatio);

  // A mouse move to (x, y) with the given MouseFlags. The right button turns the view, with
  // Shift it zooms; then the cursor follows the mouse onto the sphere, and in point mode the
  // left button without Shift drags the selected orbit to the cursor. Returns true when the
  // picture changed.
  bool MouseMove(int flags, int x, int y);

  // The left button pressed at (x, y) with the given MouseFlags, by selection mode. Points:
  // with Shift a new orbit under the mouse, joined by a line orbit to the selected point;
  // without Shift the nearest point on the screen is selected and a pending grab completes
  // (merge into the picked orbit, or snap onto the mesh points). Lines: the nearest line
  // and its nearer end. Triangles and faces: the nearest front-facing triangle under the
  // mouse. Returns true when the picture changed.
  bool LeftButtonDown(int flags, int x, int y);

  // A key press (virtual-key code: letters are their capitals' codes, Esc 27, Delete 46),
  // acted on by selection mode; an auto-repeated key acts again.
  KeyOutcome KeyDown(int key);

  // Select menu: mode 0 points, 1 lines, 2 triangles, 3 faces. Clears the three selections
  // and the grab. Other values are ignored.
  void SetSelectMode(std::int32_t mode);

  // File > New once the symmetry dialog was confirmed with chosenKind (1 icosahedral, 2
  // octahedral, anything else keeps the present group): an empty tiling with one face, no
  // selection, face 0 current. The view is kept.
  void NewTiling(std::int32_t chosenKind);

  // File > Load: reads the file; on success the tiling is replaced, face 0 is current and
  // nothing is selected or grabbed. On failure (1 is success, 0 failure) the tiling and the
  // selections stay exactly as they were; reason receives why.
  int LoadTiling(const std::string& path, std::string* reason = nullptr);

  // The Faces dialog's commands. NewFace appends a face of the default colour and returns
  // its number (NoIndex when 100 faces exist; currentFace is left to the caller).
  // DeleteCurrentFace removes the current face's triangles and the face itself, the last
  // face taking its number; ClearCurrentFace removes its triangles only; SetCurrentFaceColor
  // sets its red, green and blue. Each does nothing, and returns false, unless currentFace
  // names a face.
  std::int32_t NewFace();
  bool DeleteCurrentFace();
  bool ClearCurrentFace();
  bool SetCurrentFaceColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

  // Effects > Raise Current Face: the dark blue face is added and the current face raised
  // into it (currentFace stays). Returns the new face, or NoIndex with nothing changed.
  std::int32_t RaiseCurrentFace();

  // The view as picking sees it: the kept camera matrices over the framebuffer.
  PickView CurrentPickView() const;

  // True when every selection names a stored item or is NoIndex, and a pending grab names a
  // member of a point orbit.
  bool SelectionsAreSound() const;

  // View > Sphere > None, Wireframe (no picture of its own: it shows the sphere), Solid.
  void ChooseSphereNone() { showSphere = 0; }
  void ChooseSphereWireframe() { showSphere = 1; }
  void ChooseSphereSolid() { showSphere = 1; }
  void ToggleBasis() { showBasis = !showBasis; }
  void ToggleFundamentalZone() { showFundamentalZone = !showFundamentalZone; }

  // What the drawing needs besides the document.
  SceneState Scene() const;

  // A mouse position in window units as framebuffer pixels.
  int ToFramebuffer(int coordinate) const;

 private:
  void Zoom(int y);
  void Rotate(int x, int y);
  // Cursor tracking: returns true when the cursor moved or appeared or vanished.
  bool TrackCursor(int x, int y);
  bool InsertOrbitAt(int x, int y);
  bool PickInPointMode(int x, int y);
  bool CompleteGrab(std::int32_t picked);
  KeyOutcome PointKey(int key);
  KeyOutcome LineKey(int key);
  KeyOutcome TriangleKey(int key);
  void ClearSelections();
  // After triangles were removed: a selected triangle whose slot no longer holds the same
  // corners is cleared.
  void RecheckTriangle(const TileTriangle& before);
};

}  // namespace orvalis

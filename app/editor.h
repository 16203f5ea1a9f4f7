// Editor: the state of the editor window and what its mouse, key and menu events do.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/vector3.h"
#include "model/tiling_document.h"
#include "view/camera.h"
#include "view/render_context.h"
#include "view/scene.h"
#include "view/trackball.h"

namespace orvalis {

// Key-state flags of a mouse event.
enum MouseFlags : int { kLeftButton = 1, kRightButton = 2, kShift = 4 };

// Key codes of the keys the editor acts on besides letters, which are their capitals' codes.
enum VirtualKeys : int { kKeyEscape = 27, kKeyDelete = 46 };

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
  // Shift it zooms. Returns true when the picture changed.
  bool MouseMove(int flags, int x, int y);

  // A key press (virtual-key code: letters are their capitals' codes, Esc 27, Delete 46).
  // Returns true when the key was consumed; otherwise the window's default handling runs.
  bool KeyDown(int key);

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
};

}  // namespace orvalis

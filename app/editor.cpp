// The editor's state and its view handling: start-up, resizing, rotating and zooming.
#include "app/editor.h"

#include <cmath>

namespace orvalis {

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
  // Cursor tracking and dragging of the selected point belong here, after the view step and
  // before the position is remembered.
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

bool Editor::KeyDown(int /*key*/) {
  return false;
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

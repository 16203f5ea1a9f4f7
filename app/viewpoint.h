// Viewpoint: where the eye looks at the sphere from, and the view's size in window units and
// framebuffer pixels.
#pragma once

#include <cstdint>

#include "geometry/vector3.h"
#include "model/picking.h"
#include "view/camera.h"
#include "view/trackball.h"

namespace orvalis {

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

// The eye's distance and rotation with the camera's matrices made from them, the trackball
// that composes drags into the rotation, and the client area: its size in window units (y
// downwards), the device pixel ratio and the framebuffer the GL draws into. Mouse positions
// are window units; the ratio converts them to framebuffer pixels where they meet GL
// coordinates.
class Viewpoint {
 public:
  // The eye at the start-up distance without rotation, the projection for the client size.
  void Start(int width, int height, double pixelRatio);
  // The client area is now width × height (window units). Keeps the trackball's centre, the
  // framebuffer size and the projection's aspect in step with it.
  void Resize(int width, int height, double pixelRatio);

  float ViewDistance() const { return viewDistance_; }
  const Quaternion& ViewRotation() const { return viewRotation_; }
  // Puts the eye at distance (clamped to the zoom's bounds) with the rotation.
  void SetView(float distance, const Quaternion& rotation);
  // View > Reset View: the start-up distance and rotation.
  void ResetView();
  // A zoom drag by pixels (positive upwards: the eye moves away), within the zoom's bounds.
  void ZoomBy(int pixels);
  // The closest the zoom comes (never below kMinViewDistance); the editor sets it from what
  // is drawn, so that the camera stays outside the surface.
  void SetClosest(float distance);
  float Closest() const { return closest_; }
  // The mouse wheel turned by angle units (kWheelNotch a notch, positive towards the screen).
  void WheelZoom(int angle);
  // A trackball drag from one mouse position to the next; false (nothing turns) while the
  // client area is too small to have a centre.
  bool Turn(int fromX, int fromY, int toX, int toY);

  const Camera& GetCamera() const { return camera_; }
  const Trackball& GetTrackball() const { return trackball_; }
  int FramebufferWidth() const { return framebufferWidth_; }
  int FramebufferHeight() const { return framebufferHeight_; }
  double DevicePixelRatio() const { return devicePixelRatio_; }
  // Half the client width and height, truncated: the trackball's centre.
  int CenterX() const { return centerX_; }
  int CenterY() const { return centerY_; }
  // A mouse position in window units as framebuffer pixels.
  int ToFramebuffer(int coordinate) const;

  // The view as picking sees it: the kept camera matrices over the framebuffer.
  PickView CurrentPickView() const;
  // Where the mouse ray through (x, y) meets the unit sphere first; false when it misses.
  bool SphereUnder(int x, int y, Vector3& hit) const;

 private:
  float viewDistance_ = kStartViewDistance;
  float closest_ = kMinViewDistance;
  Quaternion viewRotation_;
  std::int32_t centerX_ = 0;
  std::int32_t centerY_ = 0;
  // The framebuffer the GL draws into (client size times the device pixel ratio).
  std::int32_t framebufferWidth_ = 0;
  std::int32_t framebufferHeight_ = 0;
  double devicePixelRatio_ = 1.0;
  Camera camera_;
  Trackball trackball_;
};

}  // namespace orvalis

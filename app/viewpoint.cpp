// The eye's distance and rotation, the trackball and the client area's sizes.
#include "app/viewpoint.h"

#include <cmath>

namespace orvalis {

// Keeps the eye's distance and rotation and turns drags and wheel steps into camera matrices.
// Zooming and turning change the stored value first and then hand it to the camera, whose matrices
// picking reads back. Mouse positions arrive in widget pixels, while projection and picking use
// framebuffer pixels, scaled by the ratio Resize stores.
void Viewpoint::Start(int width, int height, double pixelRatio) {
  viewDistance_ = kStartViewDistance;
  Resize(width, height, pixelRatio);
  viewRotation_ = Quaternion{};
  camera_.ApplyCamera(viewDistance_, viewRotation_);
}

// The centre stays in widget pixels for Turn: width 801 at ratio 1.25 gives centre 400 but a
// framebuffer 1001 wide.
void Viewpoint::Resize(int width, int height, double pixelRatio) {
  centerX_ = width / 2;
  centerY_ = height / 2;
  devicePixelRatio_ = pixelRatio > 0.0 ? pixelRatio : 1.0;
  framebufferWidth_ = int(std::lround(width * devicePixelRatio_));
  framebufferHeight_ = int(std::lround(height * devicePixelRatio_));
  camera_.SetupProjection(framebufferWidth_, framebufferHeight_);
}

int Viewpoint::ToFramebuffer(int coordinate) const {
  return int(std::lround(coordinate * devicePixelRatio_));
}

void Viewpoint::SetView(float distance, const Quaternion& rotation) {
  // fmax drops a NaN, so a NaN distance becomes closest_.
  viewDistance_ = std::fmin(std::fmax(distance, closest_), kMaxViewDistance);
  viewRotation_ = rotation;
  camera_.ApplyCamera(viewDistance_, viewRotation_);
}

// The eye itself stays put; a new limit takes hold at the next SetView or ZoomBy.
void Viewpoint::SetClosest(float distance) {
  closest_ = std::fmin(std::fmax(distance, kMinViewDistance), kMaxViewDistance);
}

void Viewpoint::ResetView() {
  SetView(kStartViewDistance, Quaternion{});
}

void Viewpoint::ZoomBy(int pixels) {
  viewDistance_ = float(viewDistance_ + pixels * kZoomPerPixel);
  if (viewDistance_ < closest_) viewDistance_ = closest_;
  if (viewDistance_ > kMaxViewDistance) viewDistance_ = kMaxViewDistance;
  camera_.ApplyCamera(viewDistance_, viewRotation_);
}

void Viewpoint::WheelZoom(int angle) {
  if (angle == 0) return;
  // A power makes partial steps add up: two half notches scale the distance like one whole notch,
  // short of the limits.
  const double notches = double(angle) / kWheelNotch;
  SetView(float(viewDistance_ * std::pow(kWheelZoomPerNotch, notches)), viewRotation_);
}

bool Viewpoint::Turn(int fromX, int fromY, int toX, int toY) {
  // A width or height below 2 halves to 0, which the divisions below cannot take.
  if (centerX_ == 0 || centerY_ == 0) return false;
  const double cx = centerX_, cy = centerY_;
  // Offsets are scaled by the half size, with y turned upwards: for centre 400, 300 the point 600,
  // 150 becomes 0.5, 0.5.
  const float a1 = float((fromX - cx) / cx);
  const float b1 = float((cy - fromY) / cy);
  const float a2 = float((toX - cx) / cx);
  const float b2 = float((cy - toY) / cy);
  const Quaternion drag = TrackballRotation(a1, b1, a2, b2);
  trackball_.ComposeRotations(drag, viewRotation_, viewRotation_);
  camera_.ApplyRotation(viewRotation_);
  return true;
}

PickView Viewpoint::CurrentPickView() const {
  return MakePickView(camera_.modelView, camera_.projection, framebufferWidth_, framebufferHeight_);
}

bool Viewpoint::SphereUnder(int x, int y, Vector3& hit) const {
  Vector3 origin, direction, reflected;
  return MouseRay(CurrentPickView(), ToFramebuffer(x), ToFramebuffer(y), origin, direction) &&
         IntersectRaySphere(origin, direction, Vector3{}, 1.0f, hit, reflected);
}

}  // namespace orvalis

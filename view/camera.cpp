// The projection and model-view matrices of the view, computed as the GL computes them.
#include "view/camera.h"

namespace orvalis {

// The field of view of 22.5° spans the smaller side, so the sphere fits a wide window as
// it fits a tall one.
Frustum ProjectionFrustum(int width, int height) {
  const double aspect = double(width) / double(height);
  double w = kFrustumHalfWidth, h = kFrustumHalfWidth;
  if (aspect > 1.0) {
    w = h * aspect;
  } else {
    h = w / aspect;
  }
  return Frustum{-w, w, -h, h, double(kNearPlane), kFarPlane};
}

GlMatrix IdentityMatrix() {
  GlMatrix m{};
  m[0] = m[5] = m[10] = m[15] = 1.0f;
  return m;
}

// The GL takes the bounds as doubles and works in float from there on.
GlMatrix FrustumMatrix(const Frustum& f) {
  const float left = float(f.left), right = float(f.right);
  const float bottom = float(f.bottom), top = float(f.top);
  const float nearPlane = float(f.nearPlane), farPlane = float(f.farPlane);
  GlMatrix m{};
  m[0] = (2.0f * nearPlane) / (right - left);
  m[5] = (2.0f * nearPlane) / (top - bottom);
  m[8] = (right + left) / (right - left);
  m[9] = (top + bottom) / (top - bottom);
  m[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
  m[11] = -1.0f;
  m[14] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
  return m;
}

GlMatrix TranslationMatrix(float x, float y, float z) {
  GlMatrix m = IdentityMatrix();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

GlMatrix MultiplyMatrices(const GlMatrix& a, const GlMatrix& b) {
  GlMatrix p{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = a[row] * b[column * 4];
      for (int k = 1; k < 4; ++k)
        sum = sum + a[k * 4 + row] * b[column * 4 + k];
      p[column * 4 + row] = sum;
    }
  }
  return p;
}

void Camera::SetupProjection(int width, int height) {
  if (width <= 0 || height <= 0) return;
  projection = FrustumMatrix(ProjectionFrustum(width, height));
}

float ClosestViewDistance(double outerRadius) {
  return float(outerRadius + kViewClearance + kNearPlane);
}

void Camera::ApplyCamera(float viewDistance, const Quaternion& viewRotation) {
  translation = TranslationMatrix(0.0f, 0.0f, -viewDistance);
  ApplyRotation(viewRotation);
}

void Camera::ApplyRotation(const Quaternion& viewRotation) {
  modelView = MultiplyMatrices(translation, QuaternionToMatrix(viewRotation));
}

}  // namespace orvalis

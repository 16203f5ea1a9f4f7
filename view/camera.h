// Camera: the perspective projection and the model-view matrix of the 3-D view.
#pragma once

#include "view/trackball.h"

namespace orvalis {

// Frustum bounds as handed to the GL (before its conversion to float).
struct Frustum {
  double left = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  double top = 0.0;
  double nearPlane = 0.0;
  double farPlane = 0.0;
};

// Half the width of the near plane: tan(π/16) · 0.1 with the angle and the factor rounded
// to float32, the product stored as float32: the field of view is 22.5°.
inline constexpr double kFrustumHalfWidth = 0.01989123784005642;
inline constexpr float kNearPlane = 0.1f;
inline constexpr double kFarPlane = 20.0;
// Zooming in stops while the near plane is still this far (in sphere radii) outside the
// outermost thing drawn, so that the camera never enters the surface.
inline constexpr double kViewClearance = 0.05;

// The closest the eye may come to the centre when nothing drawn lies farther from it than
// outerRadius (view/scene.h, OuterRadius).
float ClosestViewDistance(double outerRadius);

// The frustum for a viewport of width × height pixels: the field of view across the smaller
// side is 22.5° and the other follows the aspect. Both sizes must be positive.
Frustum ProjectionFrustum(int width, int height);

GlMatrix IdentityMatrix();
// The matrices GL builds for glFrustum and glTranslatef on the identity, in its float steps.
GlMatrix FrustumMatrix(const Frustum& f);
GlMatrix TranslationMatrix(float x, float y, float z);
// a · b in float, each element summed over the inner index in increasing order, as the GL
// multiplies its current matrix by another.
GlMatrix MultiplyMatrices(const GlMatrix& a, const GlMatrix& b);

// The projection and the model-view matrix kept in the program, so that picking can use
// them without a GL context. The view loads them into the GL before each frame; the model
// view goes in as two stack levels: the camera translation alone, and above it the
// translation times the view rotation.
class Camera {
 public:
  GlMatrix projection = IdentityMatrix();
  // translate(0, 0, −viewDistance), the lower level of the model-view stack.
  GlMatrix translation = IdentityMatrix();
  // translation · rotation(viewRotation), the current model-view matrix.
  GlMatrix modelView = IdentityMatrix();

  // Sets the projection for a viewport of width × height pixels. A size without area keeps
  // the projection as it was.
  void SetupProjection(int width, int height);
  // Rebuilds the model view from the eye distance and the view rotation.
  void ApplyCamera(float viewDistance, const Quaternion& viewRotation);
  // After a drag step: back to the translation, times the new rotation.
  void ApplyRotation(const Quaternion& viewRotation);
};

}  // namespace orvalis

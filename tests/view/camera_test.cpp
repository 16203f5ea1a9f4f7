// The projection and model-view matrices of the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "view/camera.h"

namespace orvalis {
namespace {

// The comparison is exact, so the rounding steps matter: the angle π/16 is cut to float, its
// tangent is taken in double and multiplied by the widened 0.1f, and the product is cut to float
// again.
TEST(CameraTest, HalfWidthIsTanOfASixteenthTurnInFloatSteps) {
  EXPECT_EQ(double(float(std::tan(double(float(M_PI / 16))) * double(0.1f))), kFrustumHalfWidth);
}

// The field of view of 22.5° spans the smaller side of the viewport.
TEST(CameraTest, FrustumFitsTheSmallerSide) {
  struct Case {
    const char* name;
    int width, height;
    double right, top;
  };
  // The shorter side keeps kFrustumHalfWidth and the longer one grows by the aspect ratio: 600 x
  // 400 gives 1.5 times as much to the right, 200 x 400 twice as much at the top.
  const Case cases[] = {
      {"600 x 400", 600, 400, 1.5 * kFrustumHalfWidth, kFrustumHalfWidth},
      {"1000 x 300", 1000, 300, kFrustumHalfWidth * 1000 / 300, kFrustumHalfWidth},
      {"square", 300, 300, kFrustumHalfWidth, kFrustumHalfWidth},
      {"tall", 200, 400, kFrustumHalfWidth, 2 * kFrustumHalfWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Frustum f = ProjectionFrustum(c.width, c.height);
    EXPECT_NEAR(f.right, c.right, 1e-12);
    EXPECT_EQ(f.left, -f.right);
    EXPECT_NEAR(f.top, c.top, 1e-12);
    EXPECT_EQ(f.bottom, -f.top);
    // This is 0.1f widened to double; a plain 0.1 would not compare equal.
    EXPECT_EQ(f.nearPlane, 0.10000000149011612);
    EXPECT_EQ(f.farPlane, 20.0);
    const double smaller = std::min(f.right, f.top);
    EXPECT_NEAR(2 * std::atan(smaller / f.nearPlane), M_PI / 8, 1e-7);  // 22.5°
  }
}

// Each side is zero in turn, and the matrix from the last usable size must survive both calls.
TEST(CameraTest, SetupProjectionIgnoresAnEmptyViewport) {
  Camera camera;
  camera.SetupProjection(600, 400);
  const GlMatrix before = camera.projection;
  EXPECT_EQ(before, FrustumMatrix(ProjectionFrustum(600, 400)));
  camera.SetupProjection(600, 0);
  camera.SetupProjection(0, 400);
  EXPECT_EQ(camera.projection, before);
}

TEST(CameraTest, ModelViewIsTranslationTimesRotation) {
  Camera camera;
  // With four equal halves the length is 1 and the turn is 120° about a diagonal, so the matrix
  // holds only exact zeros and ones.
  const Quaternion rotation{0.5f, 0.5f, 0.5f, 0.5f};
  camera.ApplyCamera(10.0f, rotation);
  EXPECT_EQ(camera.translation, TranslationMatrix(0.0f, 0.0f, -10.0f));
  GlMatrix expected = QuaternionToMatrix(rotation);
  // Elements 12 to 14 are the translation column; the distance 10 enters as z = -10.
  expected[14] = -10.0f;
  EXPECT_EQ(camera.modelView, expected);
  // Applying twice changes nothing; a new rotation keeps the translation.
  camera.ApplyCamera(10.0f, rotation);
  EXPECT_EQ(camera.modelView, expected);
  camera.ApplyRotation(Quaternion{});
  EXPECT_EQ(camera.modelView, camera.translation);
}

TEST(CameraTest, MultiplyMatricesIsColumnMajor) {
  // translate · scale: scaling happens first, so the translation column stays as it is.
  GlMatrix scale = IdentityMatrix();
  scale[0] = 2.0f;
  const GlMatrix product = MultiplyMatrices(TranslationMatrix(1.0f, 2.0f, 3.0f), scale);
  GlMatrix expected = TranslationMatrix(1.0f, 2.0f, 3.0f);
  expected[0] = 2.0f;
  EXPECT_EQ(product, expected);
  // In the reversed order the scale also reaches the translation: x becomes 2 · 1 = 2, where the
  // product above keeps 1.
  const GlMatrix reversed = MultiplyMatrices(scale, TranslationMatrix(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(reversed[12], 2.0f);
}

}  // namespace
}  // namespace orvalis

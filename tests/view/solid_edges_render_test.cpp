// Drawing the solid check's edges: their colour and width, the depth test that lets the
// surface in front hide them, and the line width they leave behind. Needs a display (Xvfb).
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <memory>

#include "view/scene.h"

namespace orvalis {
namespace {

constexpr int kSize = 64;

class SolidEdgesRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_.create();
    if (!context_.create() || !context_.makeCurrent(&surface_)) {
      GTEST_SKIP() << "no OpenGL context";
    }
    framebuffer_ =
        std::make_unique<QOpenGLFramebufferObject>(kSize, kSize, QOpenGLFramebufferObject::Depth);
    framebuffer_->bind();
    glViewport(0, 0, kSize, kSize);
    SetFixedGlState();
    // Looking down −z at the square −1 … 1 (kOutlineScale keeps the edges inside it).
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -2.0, 2.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  QImage Picture() {
    glFinish();
    return framebuffer_->toImage();
  }

  QOffscreenSurface surface_;
  QOpenGLContext context_;
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer_;
};

const QColor kEdge = QColor::fromRgbF(kSolidCheckEdgeColor.red, kSolidCheckEdgeColor.green,
                                      kSolidCheckEdgeColor.blue);

bool NearEdgeColor(QColor c) {
  return std::abs(c.red() - kEdge.red()) <= 1 && std::abs(c.green() - kEdge.green()) <= 1 &&
         std::abs(c.blue() - kEdge.blue()) <= 1;
}

TEST_F(SolidEdgesRenderTest, EdgesAreThickYellowLinesHiddenBehindTheSurface) {
  // A horizontal edge across the middle at depth 0, and a vertical one behind a square of
  // surface that covers the right half.
  const std::vector<SolidEdge> edges = {
      {{-0.9f, 0.0f, 0.0f}, {0.9f, 0.0f, 0.0f}, SolidEdgeKind::Open},
      {{0.5f, -0.9f, -1.0f}, {0.5f, 0.9f, -1.0f}, SolidEdgeKind::Misoriented},
  };
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glColor3f(0.0f, 0.0f, 1.0f);
  glBegin(GL_QUADS);
  glVertex3f(0.2f, -1.0f, 0.5f);
  glVertex3f(1.0f, -1.0f, 0.5f);
  glVertex3f(1.0f, -0.3f, 0.5f);
  glVertex3f(0.2f, -0.3f, 0.5f);
  glEnd();
  SceneRenderer renderer;
  renderer.DrawSolidCheckEdges(edges, 1.0);
  const QImage image = Picture();

  // The horizontal edge: three rows thick at the middle, nothing two rows further out.
  const int mid = kSize / 2;
  int yellowRows = 0;
  for (int y = mid - 4; y <= mid + 4; ++y)
    yellowRows += NearEdgeColor(image.pixelColor(16, y));
  EXPECT_EQ(yellowRows, 3);
  // The vertical edge at x = 0.5 shows above the square and is hidden by it below.
  const int x = kSize * 3 / 4;
  EXPECT_TRUE(NearEdgeColor(image.pixelColor(x, 8)) || NearEdgeColor(image.pixelColor(x - 1, 8)));
  EXPECT_EQ(image.pixelColor(x, kSize - 8), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(x - 1, kSize - 8), QColor(0, 0, 255));

  GLfloat width = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
}

TEST_F(SolidEdgesRenderTest, RenderSceneDrawsTheEdgesGivenInTheState) {
  auto document = std::make_unique<TilingDocument>();
  document->InitIcosahedral();
  const std::vector<SolidEdge> edges = {
      {{-0.9f, 0.2f, 0.0f}, {0.9f, 0.2f, 0.0f}, SolidEdgeKind::Open}};
  SceneState state;
  state.settings.appearance.sphere = kSphereNone;
  state.settings.showBasis = 0;
  state.settings.showFundamentalZone = 0;
  SceneRenderer renderer;
  renderer.RenderScene(*document, state);
  EXPECT_FALSE(NearEdgeColor(Picture().pixelColor(16, kSize / 2 - 6)));
  state.solidCheckEdges = &edges;
  renderer.RenderScene(*document, state);
  const QImage image = Picture();
  bool found = false;
  for (int y = kSize / 2 - 10; y < kSize / 2; ++y)
    found |= NearEdgeColor(image.pixelColor(16, y));
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace orvalis

int main(int argc, char** argv) {
  QSurfaceFormat format;
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setDepthBufferSize(24);
  QSurfaceFormat::setDefaultFormat(format);
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

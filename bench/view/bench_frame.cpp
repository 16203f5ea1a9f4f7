// Benchmarks: one frame of a document filled to capacity (20,000 points, 20,000 lines,
// 10,000 triangles), drawn in immediate mode and with client vertex arrays, side by side.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <cmath>
#include <cstdio>
#include <memory>

#include "geometry/matrix.h"
#include "model/tiling_document.h"
#include "view/camera.h"
#include "view/scene.h"

namespace orvalis {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Orbits of points spread over the sphere, line blocks joining neighbouring orbits and
// triangles over three neighbouring orbits, in runs of one face per orbit, as fills make them.
std::unique_ptr<TilingDocument> FullDocument() {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  const int n = d->order;
  const int orbits = kMaxUserPoints / n + 1;  // the last one only partly: the table is full
  for (int k = 0; k < orbits; ++k) {
    const double a = 0.37 * k, b = std::acos(1.0 - 2.0 * (k + 0.5) / orbits);
    const Vector3 seed{float(std::sin(b) * std::cos(a)), float(std::cos(b)),
                       float(std::sin(b) * std::sin(a))};
    for (int j = 0; j < n && d->pointCount < kMaxUserPoints; ++j) {
      TilePoint& p = d->userPoints[d->pointCount++];
      p.base = Transform(d->rotations[j], seed);
      p.weight = 1.0f;
      p.position = p.base;
    }
  }
  const int whole = d->pointCount / n;
  for (int i = 0; d->lineCount < kMaxLines; ++i) {
    const int k = i / n % (whole - 1), j = i % n;
    d->lines[d->lineCount++] = TileLine{k * n + j, (k + 1) * n + j};
  }
  for (int f = 1; f < kMaxFaces; ++f) {
    d->faceColors[f] = FaceColor{std::uint8_t(f * 37), std::uint8_t(255 - f), 90, 255};
  }
  d->faceCount = kMaxFaces;
  for (int i = 0; d->triangleCount < kMaxTriangles; ++i) {
    const int k = i / n % (whole - 2), j = i % n;
    d->triangles[d->triangleCount++] =
        TileTriangle{k * n + j, (k + 1) * n + j, (k + 2) * n + j, (i / n) % kMaxFaces};
  }
  return d;
}

struct GlTarget {
  QOffscreenSurface surface;
  QOpenGLContext context;
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
};
GlTarget* target = nullptr;
TilingDocument* document = nullptr;

void BM_DrawFrame(benchmark::State& state) {
  if (target == nullptr) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  SceneRenderer renderer;
  renderer.path = state.range(0) == 0 ? DrawPath::kImmediate : DrawPath::kVertexArrays;
  SceneState scene;
  scene.selectedPoint = 6000;
  scene.selectedLine = 9000;
  scene.selectedTriangle = 123;
  scene.cursorHit = 1;
  scene.cursorPoint = Vector3{0.0f, 0.0f, 1.0f};
  Camera camera;
  camera.SetupProjection(kWidth, kHeight);
  Vector3 axis{1.0f, 2.0f, 0.5f};
  camera.ApplyCamera(3.0f, AxisAngleToQuaternion(axis, 0.7f));
  LoadCamera(camera);
  for (auto _ : state) {
    renderer.RenderScene(*document, scene);
    glFinish();  // the frame is done only when the rasteriser is
  }
  state.SetLabel(state.range(0) == 0 ? "immediate mode" : "client vertex arrays");
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->ArgName("path")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalis

int main(int argc, char** argv) {
  using namespace orvalis;
  QSurfaceFormat format;
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setDepthBufferSize(24);
  QSurfaceFormat::setDefaultFormat(format);
  QGuiApplication application(argc, argv);

  GlTarget gl;
  gl.surface.create();
  if (gl.context.create() && gl.context.makeCurrent(&gl.surface)) {
    gl.framebuffer = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight,
                                                                QOpenGLFramebufferObject::Depth);
    gl.framebuffer->bind();
    glViewport(0, 0, kWidth, kHeight);
    SetFixedGlState();
    target = &gl;
    std::printf("GL: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  }
  auto full = FullDocument();
  document = full.get();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Benchmarks: one frame of a document filled to capacity (20,000 points, 20,000 lines,
// 10,000 triangles), drawn in immediate mode and with client vertex arrays, side by side,
// beside the reference frame (the drawing before the appearance settings, which the
// program's frame must stay within 10 % of) and beside a floor: the same scene drawn from
// buffer objects filled once, so that only the GL's own work is left. The reference and the
// floor are yardsticks here and nowhere else.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/view/full_document.h"
#include "bench/view/reference_scene.h"
#include "geometry/matrix.h"
#include "model/tiling_document.h"
#include "view/camera.h"
#include "view/scene.h"

namespace orvalis {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::unique_ptr<TilingDocument> FullDocument() {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  FillToCapacity(*d);
  return d;
}

struct GlTarget {
  QOffscreenSurface surface;
  QOpenGLContext context;
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
};
GlTarget* target = nullptr;
TilingDocument* document = nullptr;

// The state every frame shares: selections, the cursor and the camera.
SceneState FrameState() {
  SceneState scene;
  scene.selectedPoint = 6000;
  scene.selectedLine = 9000;
  scene.selectedTriangle = 123;
  scene.cursorHit = 1;
  scene.cursorPoint = Vector3{0.0f, 0.0f, 1.0f};
  return scene;
}

void LoadFrameCamera() {
  Camera camera;
  camera.SetupProjection(kWidth, kHeight);
  Vector3 axis{1.0f, 2.0f, 0.5f};
  camera.ApplyCamera(3.0f, AxisAngleToQuaternion(axis, 0.7f));
  LoadCamera(camera);
}

void BM_DrawFrame(benchmark::State& state) {
  if (target == nullptr) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  SceneRenderer renderer;
  renderer.path = state.range(0) == 0 ? DrawPath::kImmediate : DrawPath::kVertexArrays;
  const SceneState scene = FrameState();
  LoadFrameCamera();
  for (auto _ : state) {
    renderer.RenderScene(*document, scene);
    glFinish();  // the frame is done only when the rasteriser is
  }
  state.SetLabel(state.range(0) == 0 ? "immediate mode" : "client vertex arrays");
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->ArgName("path")->Unit(benchmark::kMillisecond);

// The same document, state and camera drawn as before the appearance settings.
void BM_DrawFrameReference(benchmark::State& state) {
  if (target == nullptr) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  reference::ReferenceSceneRenderer renderer;
  const SceneState scene = FrameState();
  LoadFrameCamera();
  for (auto _ : state) {
    renderer.RenderScene(*document, scene);
    glFinish();
  }
  state.SetLabel("before the appearance settings (reference)");
}
BENCHMARK(BM_DrawFrameReference)->Unit(benchmark::kMillisecond);

// The same frame (client vertex arrays) drawn as the view draws with smooth edges: into a
// multisampled framebuffer of the asked samples, resolved into the plain one. Compared with
// BM_DrawFrame/path:1, the frame without multisampling.
void BM_DrawFrameMultisampled(benchmark::State& state) {
  if (target == nullptr) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  format.setSamples(int(state.range(0)));
  QOpenGLFramebufferObject multisampled(kWidth, kHeight, format);
  const int samples = multisampled.format().samples();
  if (!multisampled.isValid() || samples <= 0) {
    state.SkipWithError("no multisampled framebuffers");
    return;
  }
  SceneRenderer renderer;
  const SceneState scene = FrameState();
  multisampled.bind();
  LoadFrameCamera();
  for (auto _ : state) {
    renderer.RenderScene(*document, scene);
    QOpenGLFramebufferObject::blitFramebuffer(target->framebuffer.get(), &multisampled);
    glFinish();
  }
  target->framebuffer->bind();
  state.SetLabel(std::to_string(samples) + " samples");
}
BENCHMARK(BM_DrawFrameMultisampled)
    ->Arg(2)
    ->Arg(4)
    ->ArgName("samples")
    ->Unit(benchmark::kMillisecond);

// The floor: every vertex, colour and index of the frame in buffer objects, filled before
// the timing starts; each frame is then a handful of draw calls with the same state changes,
// colours and materials as the program's frame, in the same order.
class BufferFloor {
 public:
  explicit BufferFloor(QOpenGLFunctions& gl, const TilingDocument& d, const SceneState& s)
      : gl_(gl) {
    const int n = d.Group().order;
    const int selectedOrbit = s.selectedPoint / n;
    // Points: positions of every slot, then normal stubs of the selected orbit.
    std::vector<float> xyz;
    for (const TilePoint& p : d.points)
      xyz.insert(xyz.end(), {p.position.x, p.position.y, p.position.z});
    for (int i = selectedOrbit * n; i < selectedOrbit * n + n; ++i) {
      const Vector3& b = d.UserPoints()[i].base;
      xyz.insert(xyz.end(), {b.x, b.y, b.z, float(b.x * kStubFactor), float(b.y * kStubFactor),
                             float(b.z * kStubFactor)});
    }
    stubFirst_ = int(d.points.size());
    points_ = Upload(GL_ARRAY_BUFFER, xyz);
    // Mesh points (their bases) and the sphere's triangles with their normals.
    std::vector<float> mesh;
    for (int i = -d.meshPointCount; i < 0; ++i) {
      const Vector3& b = d.Point(i).base;
      mesh.insert(mesh.end(), {b.x, b.y, b.z, b.x, b.y, b.z});
    }
    meshPoints_ = d.meshPointCount;
    meshFirstVertex_ = meshPoints_;
    std::vector<std::uint32_t> sphereIndices;
    for (const Vector3& v : d.sphereMesh.vertices)
      mesh.insert(mesh.end(), {v.x, v.y, v.z, v.x, v.y, v.z});
    for (const MeshTriangle& t : d.sphereMesh.triangles) {
      for (int c : {t.corner0, t.corner1, t.corner2})
        sphereIndices.push_back(std::uint32_t(meshFirstVertex_ + c));
    }
    sphereIndexCount_ = int(sphereIndices.size());
    mesh_ = Upload(GL_ARRAY_BUFFER, mesh);
    sphereIndices_ = Upload(GL_ELEMENT_ARRAY_BUFFER, sphereIndices);
    // Lines, as slot pairs; triangles, as slots into position and base.
    std::vector<std::uint32_t> lineIndices;
    for (int i = 0; i < d.lineCount; ++i) {
      lineIndices.push_back(std::uint32_t(d.lines[i].end0 + kReservedPointSlots));
      lineIndices.push_back(std::uint32_t(d.lines[i].end1 + kReservedPointSlots));
    }
    lineCount_ = d.lineCount / n * n;  // whole orbits only, as the program draws them
    selectedLineOrbit_ = s.selectedLine / n;
    order_ = n;
    lines_ = Upload(GL_ELEMENT_ARRAY_BUFFER, lineIndices);
    std::vector<float> lit;
    for (const TilePoint& p : d.points) {
      lit.insert(lit.end(),
                 {p.position.x, p.position.y, p.position.z, p.base.x, p.base.y, p.base.z});
    }
    lit_ = Upload(GL_ARRAY_BUFFER, lit);
    std::vector<std::uint32_t> triangleIndices;
    for (int i = 0; i < d.triangleCount; ++i) {
      const TileTriangle& t = d.triangles[i];
      if (runs_.empty() || !(d.faceColors[t.face] == runs_.back().color)) {
        runs_.push_back({int(triangleIndices.size()), 0, d.faceColors[t.face]});
      }
      for (int c : {t.corner0, t.corner1, t.corner2})
        triangleIndices.push_back(std::uint32_t(c + kReservedPointSlots));
      runs_.back().count += 3;
    }
    triangles_ = Upload(GL_ELEMENT_ARRAY_BUFFER, triangleIndices);
    const TileTriangle& t = d.triangles[s.selectedTriangle];
    for (int c : {t.corner0, t.corner1, t.corner2}) {
      const Vector3& p = d.Point(c).position;
      outline_.insert(outline_.end(), {p.x, p.y, p.z});
    }
    userPoints_ = d.pointCount / n * n;
    selectedPoint_ = s.selectedPoint;
    cursor_ = s;
  }

  void Draw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Points and the selected orbit's stubs.
    glDisable(GL_LIGHTING);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, points_);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    const int first = kReservedPointSlots + selectedPoint_ / order_ * order_;
    glColor3f(kPointColor.red, kPointColor.green, kPointColor.blue);
    glDrawArrays(GL_POINTS, kReservedPointSlots, first - kReservedPointSlots);
    for (int i = first; i < first + order_; ++i) {
      const Rgb& c =
          i - kReservedPointSlots == selectedPoint_ ? kSelectedMemberColor : kSelectedOrbitColor;
      glColor3f(c.red, c.green, c.blue);
      glDrawArrays(GL_POINTS, i, 1);
    }
    glColor3f(kPointColor.red, kPointColor.green, kPointColor.blue);
    glDrawArrays(GL_POINTS, first + order_, kReservedPointSlots + userPoints_ - first - order_);
    glColor3f(kSelectedOrbitColor.red, kSelectedOrbitColor.green, kSelectedOrbitColor.blue);
    glDrawArrays(GL_LINES, stubFirst_, 2 * order_);
    // The sphere: mesh points, then its lit triangles.
    gl_.glBindBuffer(GL_ARRAY_BUFFER, mesh_);
    glVertexPointer(3, GL_FLOAT, 24, nullptr);
    glNormalPointer(GL_FLOAT, 24, reinterpret_cast<const void*>(12));
    glColor3f(kMeshPointColor.red, kMeshPointColor.green, kMeshPointColor.blue);
    glDrawArrays(GL_POINTS, 0, meshPoints_);
    glEnable(GL_LIGHTING);
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
    glEnableClientState(GL_NORMAL_ARRAY);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sphereIndices_);
    glDrawElements(GL_TRIANGLES, sphereIndexCount_, GL_UNSIGNED_INT, nullptr);
    glDisableClientState(GL_NORMAL_ARRAY);
    // Zone, axes and lines, unlit.
    glDisable(GL_LIGHTING);
    glDisableClientState(GL_VERTEX_ARRAY);
    ZoneCorner corners[4];
    FundamentalZoneCorners(kIcosahedral, corners);
    glColor3f(kZoneColor.red, kZoneColor.green, kZoneColor.blue);
    glBegin(GL_LINE_LOOP);
    for (const ZoneCorner& c : corners)
      glVertex3d(c.x, c.y, c.z);
    glEnd();
    SceneRenderer().DrawBasis(kBasisLength, 1.0);
    glEnableClientState(GL_VERTEX_ARRAY);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, points_);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lines_);
    const int lineFirst = selectedLineOrbit_ * order_;
    glColor3f(kLineColor.red, kLineColor.green, kLineColor.blue);
    glDrawElements(GL_LINES, 2 * lineFirst, GL_UNSIGNED_INT, nullptr);
    glColor3f(kSelectedOrbitColor.red, kSelectedOrbitColor.green, kSelectedOrbitColor.blue);
    glDrawElements(GL_LINES, 2 * order_, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::uintptr_t(8) * lineFirst));
    glColor3f(kLineColor.red, kLineColor.green, kLineColor.blue);
    glDrawElements(GL_LINES, 2 * (lineCount_ - lineFirst - order_), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(std::uintptr_t(8) * (lineFirst + order_)));
    // Triangles, lit, one draw per run of a face colour.
    glEnable(GL_LIGHTING);
    glEnableClientState(GL_NORMAL_ARRAY);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, lit_);
    glVertexPointer(3, GL_FLOAT, 24, nullptr);
    glNormalPointer(GL_FLOAT, 24, reinterpret_cast<const void*>(12));
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, triangles_);
    for (const Run& run : runs_) {
      const GLfloat m[4] = {float(run.color.red * kByteToIntensity),
                            float(run.color.green * kByteToIntensity),
                            float(run.color.blue * kByteToIntensity), 1.0f};
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, m);
      glDrawElements(GL_TRIANGLES, run.count, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(std::uintptr_t(4) * run.first));
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The selected triangle's outline and the cursor.
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glScalef(kOutlineScale, kOutlineScale, kOutlineScale);
    glColor3f(kTriangleOutlineColor.red, kTriangleOutlineColor.green, kTriangleOutlineColor.blue);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 9; i += 3)
      glVertex3f(outline_[i], outline_[i + 1], outline_[i + 2]);
    glEnd();
    glPopMatrix();
    SceneRenderer().DrawCursor(cursor_);
  }

 private:
  struct Run {
    int first, count;
    FaceColor color;
  };

  template <typename T>
  GLuint Upload(GLenum kind, const std::vector<T>& data) {
    GLuint buffer = 0;
    gl_.glGenBuffers(1, &buffer);
    gl_.glBindBuffer(kind, buffer);
    gl_.glBufferData(kind, GLsizeiptr(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    gl_.glBindBuffer(kind, 0);
    return buffer;
  }

  QOpenGLFunctions& gl_;
  GLuint points_ = 0, mesh_ = 0, sphereIndices_ = 0, lines_ = 0, lit_ = 0, triangles_ = 0;
  int stubFirst_ = 0, meshPoints_ = 0, meshFirstVertex_ = 0, sphereIndexCount_ = 0;
  int lineCount_ = 0, selectedLineOrbit_ = 0, order_ = 1, userPoints_ = 0, selectedPoint_ = 0;
  std::vector<Run> runs_;
  std::vector<float> outline_;
  SceneState cursor_;
};

void BM_DrawFrameFloor(benchmark::State& state) {
  if (target == nullptr) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  QOpenGLFunctions* gl = target->context.functions();
  BufferFloor floor(*gl, *document, FrameState());
  LoadFrameCamera();
  for (auto _ : state) {
    floor.Draw();
    glFinish();
  }
  state.SetLabel("buffer objects (floor)");
}
BENCHMARK(BM_DrawFrameFloor)->Unit(benchmark::kMillisecond);

// How many pixels of the floor's frame differ from the program's: the floor must draw the
// same scene (a few line pixels may round differently).
int FloorPixelsDiffering() {
  if (target == nullptr) return -1;
  std::vector<std::uint8_t> own(std::size_t(4) * kWidth * kHeight), floor(own.size());
  SceneRenderer renderer;
  LoadFrameCamera();
  renderer.RenderScene(*document, FrameState());
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, own.data());
  BufferFloor buffers(*target->context.functions(), *document, FrameState());
  buffers.Draw();
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, floor.data());
  int differing = 0;
  for (std::size_t i = 0; i < own.size(); i += 4) {
    if (own[i] != floor[i] || own[i + 1] != floor[i + 1] || own[i + 2] != floor[i + 2]) {
      ++differing;
    }
  }
  return differing;
}

// Keeps each run's CPU time per iteration so that main can report the ratios. With
// repetitions (--benchmark_repetitions, best with --benchmark_enable_random_interleaving on a
// busy machine) the median stands for the benchmark.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> cpu, real;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      cpu[run.run_name.str()] = run.GetAdjustedCPUTime();
      real[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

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
  std::printf("Floor frame: %d of %d pixels differ from the program's\n", FloorPixelsDiffering(),
              kWidth * kHeight);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto floorCpu = reporter.cpu.find("BM_DrawFrameFloor");
  const auto ownCpu = reporter.cpu.find("BM_DrawFrame/path:1");
  if (floorCpu != reporter.cpu.end() && ownCpu != reporter.cpu.end() && floorCpu->second > 0) {
    std::printf("Full frame, program's path / buffer-object floor: %.2f CPU, %.2f wall\n",
                ownCpu->second / floorCpu->second,
                reporter.real["BM_DrawFrame/path:1"] / reporter.real["BM_DrawFrameFloor"]);
  }
  const auto referenceCpu = reporter.cpu.find("BM_DrawFrameReference");
  if (referenceCpu != reporter.cpu.end() && ownCpu != reporter.cpu.end() &&
      referenceCpu->second > 0) {
    std::printf(
        "Full frame, program's path / reference before the appearance settings: %.2f "
        "CPU, %.2f wall\n",
        ownCpu->second / referenceCpu->second,
        reporter.real["BM_DrawFrame/path:1"] / reporter.real["BM_DrawFrameReference"]);
  }
  for (const char* samples : {"2", "4"}) {
    const std::string name = std::string("BM_DrawFrameMultisampled/samples:") + samples;
    if (reporter.cpu.count(name) != 0 && ownCpu != reporter.cpu.end() && ownCpu->second > 0) {
      std::printf("Full frame, %s samples / none: %.2f CPU, %.2f wall\n", samples,
                  reporter.cpu[name] / ownCpu->second,
                  reporter.real[name] / reporter.real["BM_DrawFrame/path:1"]);
    }
  }
  benchmark::Shutdown();
  return 0;
}

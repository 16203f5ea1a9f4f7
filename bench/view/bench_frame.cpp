// Benchmarks: one frame of a document filled to capacity (20,000 points, 20,000 lines,
// 10,000 triangles), drawn in immediate mode, with vertex arrays kept in buffer objects (the
// program's path, as the view draws) and with client vertex arrays, side by side,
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
#include "geometry/arc.h"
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

// The buffer-object entry points of the benchmark's context, as the view resolves them.
BufferFunctions TargetBufferFunctions() {
  return ResolveBufferFunctions([](const char* name) {
    return reinterpret_cast<void*>(target->context.getProcAddress(name));
  });
}

// Path 0: immediate mode; 1: vertex arrays from buffer objects, as the view draws; 2: client
// vertex arrays, as where the GL has no buffer objects.
void BM_DrawFrame(benchmark::State& state) {
  if (target == nullptr) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  SceneRenderer renderer;
  renderer.path = state.range(0) == 0 ? DrawPath::kImmediate : DrawPath::kVertexArrays;
  if (state.range(0) == 1) renderer.UseBufferObjects(TargetBufferFunctions());
  const SceneState scene = FrameState();
  LoadFrameCamera();
  // One frame first, as the floor fills its buffers before the timing: a view draws many
  // frames from the same tables.
  renderer.RenderScene(*document, scene);
  glFinish();
  for (auto _ : state) {
    renderer.RenderScene(*document, scene);
    glFinish();  // the frame is done only when the rasteriser is
  }
  renderer.ReleaseBufferObjects();
  const char* labels[3] = {"immediate mode", "vertex arrays in buffer objects (program's path)",
                           "client vertex arrays"};
  state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("path")->Unit(benchmark::kMillisecond);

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

// The same frame (the program's path) drawn as the view draws with smooth edges: into a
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
  renderer.UseBufferObjects(TargetBufferFunctions());
  const SceneState scene = FrameState();
  multisampled.bind();
  LoadFrameCamera();
  for (auto _ : state) {
    renderer.RenderScene(*document, scene);
    QOpenGLFramebufferObject::blitFramebuffer(target->framebuffer.get(), &multisampled);
    glFinish();
  }
  target->framebuffer->bind();
  renderer.ReleaseBufferObjects();
  state.SetLabel(std::to_string(samples) + " samples");
}
BENCHMARK(BM_DrawFrameMultisampled)
    ->Arg(2)
    ->Arg(4)
    ->ArgName("samples")
    ->Unit(benchmark::kMillisecond);

// The floor: every vertex, colour and index of the frame in buffer objects, filled before
// the timing starts; each frame is then a handful of draw calls with the same state changes
// (point sizes, line widths, lighting, the sphere's polygon offset), colours and materials as
// the program's frame, in the same order. Small unlit items (normal stubs, zone outline, axes,
// the triangle outline and the cursor) carry their colours in the buffer.
class BufferFloor {
 public:
  explicit BufferFloor(QOpenGLFunctions& gl, const TilingDocument& d, const SceneState& s)
      : gl_(gl) {
    const Appearance& a = s.settings.appearance;
    const int n = d.Group().order > 0 ? d.Group().order : 1;
    ratio_ = s.pixelRatio > 0.0 ? s.pixelRatio : 1.0;
    // Points: the plain orbits, the selected orbit member by member, the plain orbits after.
    std::vector<float> xyz;
    for (const TilePoint& p : d.points())
      xyz.insert(xyz.end(), {p.position.x, p.position.y, p.position.z});
    points_ = Upload(GL_ARRAY_BUFFER, xyz);
    const int orbits = d.pointCount() / n, drawn = orbits * n;
    const int selectedOrbit = s.selectedPoint >= 0 ? s.selectedPoint / n : -1;
    const bool selectedDrawn = selectedOrbit >= 0 && selectedOrbit < orbits;
    const int first = selectedDrawn ? selectedOrbit * n : drawn;
    const int last = selectedDrawn ? first + n : drawn;
    const float plainSize = Pixels(a.unselected.dotSize), selectedSize = Pixels(a.selected.dotSize);
    if (a.unselected.show && first > 0)
      pointRuns_.push_back({kReservedPointSlots + 0, first, a.unselected.color, plainSize});
    if (selectedDrawn && a.selected.show) {
      for (int i = first; i < last; ++i) {
        const Rgb& c = i == s.selectedPoint ? a.selected.color : kSelectedOrbitColor;
        pointRuns_.push_back({kReservedPointSlots + i, 1, c, selectedSize});
      }
    }
    if (a.unselected.show && drawn > last)
      pointRuns_.push_back(
          {kReservedPointSlots + last, drawn - last, a.unselected.color, plainSize});

    // Unlit items with their colours: position, then colour, per vertex.
    std::vector<float> unlit;
    auto add = [&unlit](const Vector3& v, const Rgb& c) {
      unlit.insert(unlit.end(), {v.x, v.y, v.z, c.red, c.green, c.blue});
    };
    auto count = [&unlit] { return int(unlit.size() / 6); };
    for (int k = 0; k < orbits; ++k) {
      const bool shown = k == selectedOrbit ? s.settings.showSelectedNormals && a.selected.normal
                                            : s.settings.showOtherNormals && a.unselected.normal;
      if (!shown) continue;
      for (int i = k * n; i < k * n + n; ++i) {
        const Vector3& base = d.UserPoints()[i].base;
        const Rgb& c = k != selectedOrbit     ? a.unselected.color
                       : i == s.selectedPoint ? a.selected.color
                                              : kSelectedOrbitColor;
        add(base, c);
        add(ScaleInDouble(base, kStubFactor), c);
      }
    }
    stubCount_ = count();
    for (const ZoneCorner& p : ZoneOutline(d.Group().kind))
      add(Vector3{float(p.x), float(p.y), float(p.z)}, kZoneColor);
    basisFirst_ = count();
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    const Rgb axisColors[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    const Vector3 axisEnds[3] = {
        {kBasisLength, 0.0f, 0.0f}, {0.0f, kBasisLength, 0.0f}, {0.0f, 0.0f, kBasisLength}};
    for (int axis = 0; axis < 3; ++axis) {
      add(origin, axisColors[axis]);
      add(axisEnds[axis], axisColors[axis]);
    }
    outlineFirst_ = count();
    const TileTriangle& selected = d.triangles()[s.selectedTriangle];
    for (int c : {selected.corner0, selected.corner1, selected.corner2})
      add(d.Point(c).position, kTriangleOutlineColor);
    cursorFirst_ = count();
    add(s.cursorPoint, a.cursor.color);
    add(s.cursorPoint, a.cursor.color);
    add(ScaleInDouble(s.cursorPoint, kStubFactor), a.cursor.color);
    cursor_ = a.cursor;
    unlit_ = Upload(GL_ARRAY_BUFFER, unlit);

    // The mesh points (their bases), then the sphere as displayed: each mesh triangle split
    // into 16 on the sphere, less the pieces wholly under the triangles; every vertex is its
    // own normal.
    std::vector<Vector3> mesh, display;
    std::vector<Rgb> pieceColors;
    for (int i = -d.meshPointCount(); i < 0; ++i)
      mesh.push_back(d.Point(i).base);
    meshPoints_ = d.meshPointCount();
    const SphereMesh& sphere = d.sphereMesh();
    for (const MeshTriangle& t : sphere.triangles) {
      const float red = float(t.red * kByteToIntensity) * a.sphereColor.red;
      const float green = float(t.green * kByteToIntensity) * a.sphereColor.green;
      const float blue = float(t.blue * kByteToIntensity) * a.sphereColor.blue;
      AppendSplit(sphere.vertices[t.corner0], sphere.vertices[t.corner1],
                  sphere.vertices[t.corner2], kSphereDisplayLevels, display);
      pieceColors.resize(display.size() / 3, Rgb{red, green, blue});
    }
    const std::vector<bool> shown = PiecesShown(d, display);
    for (std::size_t k = 0; k < shown.size(); ++k) {
      if (!shown[k]) continue;
      if (sphereRuns_.empty() || !(sphereRuns_.back().color == pieceColors[k]))
        sphereRuns_.push_back({int(mesh.size()), 0, pieceColors[k], 0.0f});
      mesh.insert(mesh.end(), {display[3 * k], display[3 * k + 1], display[3 * k + 2]});
      sphereRuns_.back().count = int(mesh.size()) - sphereRuns_.back().first;
    }
    mesh_ = Upload(GL_ARRAY_BUFFER, mesh);

    // Lines as the pieces of their arcs, whole orbits only, in runs of one colour.
    std::vector<Vector3> arcs, arc;
    const int lineOrbits = d.lineCount() / n;
    const int selectedLineOrbit = s.selectedLine >= 0 ? s.selectedLine / n : -1;
    for (int i = 0; i < lineOrbits * n; ++i) {
      const Rgb& c = i / n != selectedLineOrbit ? a.lineColor
                     : i == s.selectedLine      ? kSelectedMemberColor
                                                : kSelectedOrbitColor;
      if (lineRuns_.empty() || !(lineRuns_.back().color == c))
        lineRuns_.push_back({int(arcs.size()), 0, c, 0.0f});
      arc.clear();
      AppendArc(d.Point(d.lines()[i].end0).position, d.Point(d.lines()[i].end1).position, arc);
      for (std::size_t k = 0; k + 1 < arc.size(); ++k)
        arcs.insert(arcs.end(), {arc[k], arc[k + 1]});
      lineRuns_.back().count = int(arcs.size()) - lineRuns_.back().first;
    }
    lines_ = Upload(GL_ARRAY_BUFFER, arcs);
    lineWidth_ = Pixels(a.lineWidth);

    // Triangles: position and base of every slot, indices in runs of one face colour.
    std::vector<float> lit;
    for (const TilePoint& p : d.points()) {
      lit.insert(lit.end(),
                 {p.position.x, p.position.y, p.position.z, p.base.x, p.base.y, p.base.z});
    }
    lit_ = Upload(GL_ARRAY_BUFFER, lit);
    std::vector<std::uint32_t> triangleIndices;
    for (int i = 0; i < d.triangleCount(); ++i) {
      const TileTriangle& t = d.triangles()[i];
      const FaceColor& f =
          t.face >= 0 && t.face < kMaxFaces ? d.faceColors()[t.face] : kDefaultFaceColor;
      const Rgb c{float(f.red * kByteToIntensity), float(f.green * kByteToIntensity),
                  float(f.blue * kByteToIntensity)};
      // Outward (marking the stencil) as the view tells it: not clockwise seen from outside.
      const Vector3 &p = d.Point(t.corner0).position, &q = d.Point(t.corner1).position,
                    &r = d.Point(t.corner2).position;
      const double volume = double(p.x) * (double(q.y) * r.z - double(q.z) * r.y) -
                            double(p.y) * (double(q.x) * r.z - double(q.z) * r.x) +
                            double(p.z) * (double(q.x) * r.y - double(q.y) * r.x);
      const float outward = volume < 0.0 ? 0.0f : 1.0f;
      if (triangleRuns_.empty() || !(triangleRuns_.back().color == c) ||
          triangleRuns_.back().size != outward)
        triangleRuns_.push_back({int(triangleIndices.size()), 0, c, outward});
      for (int corner : {t.corner0, t.corner1, t.corner2})
        triangleIndices.push_back(Slot(corner));
      triangleRuns_.back().count += 3;
    }
    triangles_ = Upload(GL_ELEMENT_ARRAY_BUFFER, triangleIndices);
  }

  void Draw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Points, then the normal stubs.
    glDisable(GL_LIGHTING);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, points_);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    for (const Run& run : pointRuns_) {
      glPointSize(run.size);
      glColor3f(run.color.red, run.color.green, run.color.blue);
      glDrawArrays(GL_POINTS, run.first, run.count);
    }
    UnlitArrays(true);
    glLineWidth(Pixels(1));
    glDrawArrays(GL_LINES, 0, stubCount_);
    glLineWidth(1.0f);
    UnlitArrays(false);
    // Triangles, lit, one draw per run of a face colour and orientation; those facing
    // outward mark the stencil.
    glEnable(GL_LIGHTING);
    glEnableClientState(GL_NORMAL_ARRAY);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, lit_);
    glVertexPointer(3, GL_FLOAT, 24, nullptr);
    glNormalPointer(GL_FLOAT, 24, reinterpret_cast<const void*>(12));
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, triangles_);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    for (const Run& run : triangleRuns_) {
      glStencilOp(GL_KEEP, GL_KEEP, run.size != 0.0f ? GL_REPLACE : GL_KEEP);
      Material(run.color);
      glDrawElements(GL_TRIANGLES, run.count, GL_UNSIGNED_INT, Offset(run.first));
    }
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_STENCIL_TEST);
    glDisableClientState(GL_NORMAL_ARRAY);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The sphere: mesh points, then its lit pieces, pushed back in depth, where no triangle
    // marked the stencil.
    glDisable(GL_LIGHTING);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, mesh_);
    glVertexPointer(3, GL_FLOAT, sizeof(Vector3), nullptr);
    glColor3f(kMeshPointColor.red, kMeshPointColor.green, kMeshPointColor.blue);
    glPointSize(Pixels(kPointSize));
    glDrawArrays(GL_POINTS, 0, meshPoints_);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, sizeof(Vector3), nullptr);
    glEnable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 2048.0f);  // as the view's sphere fill
    for (const Run& run : sphereRuns_) {
      Material(run.color);
      glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisable(GL_STENCIL_TEST);
    // Zone and axes, unlit.
    glDisable(GL_LIGHTING);
    UnlitArrays(true);
    glLineWidth(Pixels(1));
    glDrawArrays(GL_LINE_LOOP, stubCount_, basisFirst_ - stubCount_);
    glLineWidth(Pixels(kBasisLineWidth));
    glDrawArrays(GL_LINES, basisFirst_, 6);
    glLineWidth(1.0f);
    UnlitArrays(false);
    // Lines, the pieces of their arcs. (The frame's selected point is no end of its
    // selected line: no arrow head.)
    glLineWidth(lineWidth_);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, lines_);
    glVertexPointer(3, GL_FLOAT, sizeof(Vector3), nullptr);
    for (const Run& run : lineRuns_) {
      glColor3f(run.color.red, run.color.green, run.color.blue);
      glDrawArrays(GL_LINES, run.first, run.count);
    }
    glLineWidth(1.0f);
    // The selected triangle's outline and the cursor, unlit.
    glDisable(GL_LIGHTING);
    UnlitArrays(true);
    glPushMatrix();
    glScalef(kOutlineScale, kOutlineScale, kOutlineScale);
    glLineWidth(Pixels(1));
    glDrawArrays(GL_LINE_LOOP, outlineFirst_, 3);
    glLineWidth(1.0f);
    glPopMatrix();
    if (cursor_.show) {
      glPointSize(Pixels(cursor_.dotSize));
      glDrawArrays(GL_POINTS, cursorFirst_, 1);
    }
    if (cursor_.normal) {
      glLineWidth(Pixels(1));
      glDrawArrays(GL_LINES, cursorFirst_ + 1, 2);
      glLineWidth(1.0f);
    }
    UnlitArrays(false);
    glDisableClientState(GL_VERTEX_ARRAY);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, 0);
  }

 private:
  struct Run {
    int first, count;
    Rgb color;
    float size;  // points: the size; triangles: 1 where they face outward
  };

  static std::uint32_t Slot(int index) { return std::uint32_t(index + kReservedPointSlots); }
  static const void* Offset(int index) {
    return reinterpret_cast<const void*>(std::uintptr_t(4) * index);
  }
  float Pixels(double pixels) const { return float(pixels * ratio_); }
  static void Material(const Rgb& c) {
    const GLfloat m[4] = {c.red, c.green, c.blue, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, m);
  }

  // Binds the unlit items' buffer with its colours on, or switches the colours off again.
  void UnlitArrays(bool on) {
    if (!on) {
      glDisableClientState(GL_COLOR_ARRAY);
      return;
    }
    gl_.glBindBuffer(GL_ARRAY_BUFFER, unlit_);
    glVertexPointer(3, GL_FLOAT, 24, nullptr);
    glColorPointer(3, GL_FLOAT, 24, reinterpret_cast<const void*>(12));
    glEnableClientState(GL_COLOR_ARRAY);
  }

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
  double ratio_ = 1.0;
  GLuint points_ = 0, unlit_ = 0, mesh_ = 0, lines_ = 0, lit_ = 0, triangles_ = 0;
  int stubCount_ = 0, basisFirst_ = 0, outlineFirst_ = 0, cursorFirst_ = 0, meshPoints_ = 0;
  float lineWidth_ = 1.0f;
  std::vector<Run> pointRuns_, sphereRuns_, lineRuns_, triangleRuns_;
  DotStyle cursor_;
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

// How many pixels of the floor's frame differ from the program's: none, when the floor draws
// the same picture.
int FloorPixelsDiffering() {
  if (target == nullptr) return -1;
  std::vector<std::uint8_t> own(std::size_t(4) * kWidth * kHeight), floor(own.size());
  SceneRenderer renderer;
  renderer.UseBufferObjects(TargetBufferFunctions());
  LoadFrameCamera();
  renderer.RenderScene(*document, FrameState());
  renderer.ReleaseBufferObjects();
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
    // Depth and stencil, as the view's framebuffers have.
    gl.framebuffer = std::make_unique<QOpenGLFramebufferObject>(
        kWidth, kHeight, QOpenGLFramebufferObject::CombinedDepthStencil);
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

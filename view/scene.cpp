// Drawing one frame of the view: points, sphere, fundamental zone, axes, lines, triangles
// and the cursor, with their selection colours, normals and materials.
#include "view/scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvalis {
namespace {

void SetColor(const Rgb& c) {
  glColor3f(c.red, c.green, c.blue);
}

void SetMaterial(float red, float green, float blue) {
  const GLfloat material[4] = {red, green, blue, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
}

void SetMaterial(const Rgb& c) {
  SetMaterial(c.red, c.green, c.blue);
}

void SetMaterialBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  SetMaterial(float(red * kByteToIntensity), float(green * kByteToIntensity),
              float(blue * kByteToIntensity));
}

// The colour of a triangle's face. A face number past the colour table has no colour of its
// own; such a triangle is drawn in the colour a new face gets.
const FaceColor& FaceColorOf(const TilingDocument& document, std::int32_t face) {
  if (face < 0 || face >= kMaxFaces) return kDefaultFaceColor;
  return document.faceColors()[face];
}

void Vertex(const Vector3& v) {
  glVertex3f(v.x, v.y, v.z);
}
void Normal(const Vector3& v) {
  glNormal3f(v.x, v.y, v.z);
}

// Items are drawn by whole orbits of n = order consecutive entries.
std::int32_t OrbitSize(const TilingDocument& document) {
  return document.Group().order > 0 ? document.Group().order : 1;
}

// The unlit colour of member `index` of orbit k, given the selected orbit S and the selected
// member s: the selected member, the rest of its orbit, or the plain colour.
const Rgb& MemberColor(std::int32_t k, std::int32_t index, std::int32_t selectedOrbit,
                       std::int32_t selected, const Rgb& plain) {
  if (k != selectedOrbit) return plain;
  return index == selected ? kSelectedMemberColor : kSelectedOrbitColor;
}

std::int32_t SelectedOrbit(std::int32_t selected, std::int32_t n) {
  return selected >= 0 ? selected / n : NoIndex;
}

// The step from one point to the next in the point table, for the client arrays.
const GLsizei kPointStride = sizeof(TilePoint);

std::uint32_t Slot(std::int32_t index) {
  return std::uint32_t(index + kReservedPointSlots);
}

// A size in pixels at ratio 1 as framebuffer pixels.
float Scaled(double pixels, double pixelRatio) {
  return float(pixels * (pixelRatio > 0.0 ? pixelRatio : 1.0));
}

// The fill of the sphere lies this far behind its true depth: a slope factor for the rim,
// where the faces turn away, and a constant for the middle, where a line between two points
// on the sphere, a chord, runs closest under the faces of the mesh.
constexpr float kSphereOffsetFactor = 2.0f;
constexpr float kSphereOffsetUnits = 2048.0f;

Vector3 UnitMidpoint(const Vector3& a, const Vector3& b) {
  Vector3 m{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
  m.Normalize();
  return m;
}

}  // namespace

void AppendSplit(const Vector3& a, const Vector3& b, const Vector3& c, int levels,
                 std::vector<Vector3>& out) {
  if (levels == 0) {
    out.insert(out.end(), {a, b, c});
    return;
  }
  const Vector3 ab = UnitMidpoint(a, b), bc = UnitMidpoint(b, c), ca = UnitMidpoint(c, a);
  AppendSplit(a, ab, ca, levels - 1, out);
  AppendSplit(ab, b, bc, levels - 1, out);
  AppendSplit(ca, bc, c, levels - 1, out);
  AppendSplit(ab, bc, ca, levels - 1, out);
}

std::vector<ZoneCorner> ZoneOutline(std::int32_t kind) {
  const std::span<const ZoneCorner> corners = FundamentalZoneCorners(kind);
  const std::size_t n = corners.size();
  std::vector<ZoneCorner> outline;
  outline.reserve(n * kZoneArcPieces);
  for (std::size_t k = 0; k < n; ++k) {
    const ZoneCorner& from = corners[k];
    const ZoneCorner& to = corners[(k + 1) % n];
    for (int piece = 0; piece < kZoneArcPieces; ++piece) {
      const double t = double(piece) / kZoneArcPieces;
      double x = from.x + (to.x - from.x) * t, y = from.y + (to.y - from.y) * t,
             z = from.z + (to.z - from.z) * t;
      const double length = std::sqrt(x * x + y * y + z * z);
      if (piece > 0 && length > 0.0) {
        x /= length;
        y /= length;
        z /= length;
      }
      outline.push_back({x, y, z});
    }
  }
  return outline;
}

std::span<const ZoneCorner> FundamentalZoneCorners(std::int32_t kind) {
  const SymmetryKind* k = FindSymmetryKind(kind);
  if (k == nullptr) return {};
  return k->zone;
}

// Two unit vectors u, v spanning the plane: u across the normal's smallest component, so
// that it is never near the normal, and v = n × u.
std::vector<ZoneCorner> MirrorCircle(const SphereDirection& n) {
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  // u = n × e for the axis e of the smallest component, normalised.
  double ux, uy, uz;
  if (ax <= ay && ax <= az) {
    ux = 0.0, uy = n.z, uz = -n.y;
  } else if (ay <= az) {
    ux = -n.z, uy = 0.0, uz = n.x;
  } else {
    ux = n.y, uy = -n.x, uz = 0.0;
  }
  const double length = std::sqrt(ux * ux + uy * uy + uz * uz);
  std::vector<ZoneCorner> loop;
  if (!(length > 0.0)) return loop;
  ux /= length, uy /= length, uz /= length;
  const double vx = n.y * uz - n.z * uy, vy = n.z * ux - n.x * uz, vz = n.x * uy - n.y * ux;
  loop.reserve(kMirrorCirclePieces);
  for (int k = 0; k < kMirrorCirclePieces; ++k) {
    const double a = kTwoPi * k / kMirrorCirclePieces;
    const double c = std::cos(a), s = std::sin(a);
    loop.push_back({c * ux + s * vx, c * uy + s * vy, c * uz + s * vz});
  }
  return loop;
}

void SetFixedGlState() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  SetMaterial(kStartMaterial);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // A directional light is stored in eye coordinates through the model-view matrix of the
  // moment; with no rotation loaded it stays fixed relative to the eye, however the view turns.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat lightPosition[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
  glPushMatrix();
  // Black, and opaque, so the view never shows through where nothing is drawn.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void LoadCamera(const Camera& camera) {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(camera.projection.data());
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glLoadMatrixf(camera.translation.data());
  glPushMatrix();
  glLoadMatrixf(camera.modelView.data());
}

void SceneRenderer::UseBufferObjects(const BufferFunctions& functions) {
  ReleaseBufferObjects();
  if (functions.Complete()) gl_ = functions;
}

void SceneRenderer::ReleaseBufferObjects() {
  if (gl_.Complete()) {
    for (KeptBuffer* buffer : {&sphereBuffer_, &lineIndices_.buffer, &triangleIndices_.buffer,
                               &positionBuffer_, &positionBaseBuffer_}) {
      buffer->Delete(gl_);
    }
  }
  AbandonBufferObjects();
}

void SceneRenderer::AbandonBufferObjects() {
  for (KeptBuffer* buffer : {&sphereBuffer_, &lineIndices_.buffer, &triangleIndices_.buffer,
                             &positionBuffer_, &positionBaseBuffer_}) {
    buffer->Abandon();
  }
  gl_ = BufferFunctions{};
  sphereInBuffer_ = false;
  lineIndices_.inBuffer = false;
  triangleIndices_.inBuffer = false;
  pointsInBuffers_ = false;
  pointSlots_ = {};
  packed_ = {};
}

// Point slot 0 onwards, up to the last user point: the slots the indices name.
void SceneRenderer::SyncPointBuffers(const TilingDocument& document) {
  if (pointsChecked_) return;
  pointsChecked_ = inFrame_;
  const TilePoint* slot0 = document.points().data();
  const std::size_t slots = kReservedPointSlots + std::size_t(document.pointCount());
  if (pointsInBuffers_ && pointSlots_.size() == slots &&
      std::memcmp(pointSlots_.data(), slot0, slots * sizeof(TilePoint)) == 0) {
    return;
  }
  pointSlots_.assign(slot0, slot0 + slots);
  packed_.clear();
  for (const TilePoint& p : pointSlots_)
    packed_.insert(packed_.end(), {p.position.x, p.position.y, p.position.z});
  positionBuffer_.Fill(gl_, GL_ARRAY_BUFFER, packed_.data(), packed_.size() * sizeof(float));
  packed_.clear();
  for (const TilePoint& p : pointSlots_) {
    packed_.insert(packed_.end(),
                   {p.position.x, p.position.y, p.position.z, p.base.x, p.base.y, p.base.z});
  }
  positionBaseBuffer_.Fill(gl_, GL_ARRAY_BUFFER, packed_.data(), packed_.size() * sizeof(float));
  pointsInBuffers_ = true;
}

void SceneRenderer::PointArrays(const TilingDocument& document, bool normals) {
  if (!gl_.Complete()) {
    const TilePoint* slot0 = document.points().data();
    glVertexPointer(3, GL_FLOAT, kPointStride, &slot0->position);
    if (normals) glNormalPointer(GL_FLOAT, kPointStride, &slot0->base);
    return;
  }
  SyncPointBuffers(document);
  if (!normals) {
    positionBuffer_.Bind(gl_, GL_ARRAY_BUFFER);
    glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), nullptr);
    return;
  }
  positionBaseBuffer_.Bind(gl_, GL_ARRAY_BUFFER);
  glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), nullptr);
  glNormalPointer(GL_FLOAT, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
}

std::uintptr_t SceneRenderer::IndexStart(IndexArray& array) {
  if (!gl_.Complete()) return reinterpret_cast<std::uintptr_t>(array.indices.data());
  if (array.inBuffer) {
    array.buffer.Bind(gl_, GL_ELEMENT_ARRAY_BUFFER);
  } else {
    array.buffer.Fill(gl_, GL_ELEMENT_ARRAY_BUFFER, array.indices.data(),
                      array.used * sizeof(std::uint32_t));
    array.inBuffer = true;
  }
  return 0;
}

void SceneRenderer::UnbindBuffers() {
  if (!gl_.Complete()) return;
  gl_.bindBuffer(GL_ARRAY_BUFFER, 0);
  gl_.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SceneRenderer::RenderScene(const TilingDocument& document, const SceneState& state) {
  inFrame_ = true;
  pointsChecked_ = false;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawPoints(document, state);
  if (state.settings.ShowSphere()) DrawSphere(document, state);
  // The mirrors first: the sides of a zone with mirrors lie on them, and the zone, drawn at the
  // same depth, is the one to see there.
  if (state.settings.showMirrorCircles) DrawMirrorCircles(document, state.pixelRatio);
  if (state.settings.showFundamentalZone) DrawFundamentalZone(document, state.pixelRatio);
  if (state.settings.showBasis) DrawBasis(kBasisLength, state.pixelRatio);
  DrawLines(document, state);
  DrawTriangles(document, state.selectedTriangle, state.pixelRatio);
  if (state.solidCheckEdges) DrawSolidCheckEdges(*state.solidCheckEdges, state.pixelRatio);
  if (state.cursorHit) DrawCursor(state);
  inFrame_ = false;
  pointsChecked_ = false;
}

// The points of [from, to) in index order; the selected member and the rest of its orbit
// take their colours when they fall in the range.
void SceneRenderer::DrawPointRange(const TilingDocument& document, std::int32_t from,
                                   std::int32_t to, std::int32_t selectedPoint,
                                   const Rgb& selectedColor, const Rgb& plainColor) {
  if (to <= from) return;
  const std::int32_t n = OrbitSize(document);
  const std::int32_t selectedOrbit = SelectedOrbit(selectedPoint, n);
  auto colorOf = [&](std::int32_t i) -> const Rgb& {
    if (i / n != selectedOrbit) return plainColor;
    return i == selectedPoint ? selectedColor : kSelectedOrbitColor;
  };
  if (path == DrawPath::kImmediate) {
    glBegin(GL_POINTS);
    for (std::int32_t i = from; i < to; ++i) {
      SetColor(colorOf(i));
      Vertex(document.UserPoints()[i].position);
    }
    glEnd();
    return;
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  PointArrays(document, false);
  // No selected orbit first: NoIndex · n overflows.
  if (selectedOrbit < 0 || selectedOrbit * n >= to || selectedOrbit * n + n <= from) {
    SetColor(plainColor);
    glDrawArrays(GL_POINTS, GLint(Slot(from)), to - from);
  } else {
    // Within the selected orbit member by member, in index order, as immediate mode draws.
    for (std::int32_t i = from; i < to; ++i) {
      SetColor(colorOf(i));
      glDrawArrays(GL_POINTS, GLint(Slot(i)), 1);
    }
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  UnbindBuffers();
}

// The orbits before the selected one, the selected orbit and those after it, each class at
// its own size and with its own colour, and only the classes shown.
void SceneRenderer::DrawPoints(const TilingDocument& document, const SceneState& state) {
  const Appearance& a = state.settings.appearance;
  const std::int32_t n = OrbitSize(document);
  const std::int32_t orbits = document.pointCount() / n;
  const std::int32_t drawn = orbits * n;
  const std::int32_t selectedOrbit = SelectedOrbit(state.selectedPoint, n);
  glDisable(GL_LIGHTING);
  const bool selectedDrawn = selectedOrbit >= 0 && selectedOrbit < orbits;
  const std::int32_t first = selectedDrawn ? selectedOrbit * n : drawn;
  const std::int32_t last = selectedDrawn ? first + n : drawn;
  if (a.unselected.show) {
    glPointSize(Scaled(a.unselected.dotSize, state.pixelRatio));
    DrawPointRange(document, 0, first, NoIndex, a.selected.color, a.unselected.color);
  }
  if (selectedDrawn && a.selected.show) {
    glPointSize(Scaled(a.selected.dotSize, state.pixelRatio));
    DrawPointRange(document, first, last, state.selectedPoint, a.selected.color,
                   a.unselected.color);
  }
  if (a.unselected.show) {
    glPointSize(Scaled(a.unselected.dotSize, state.pixelRatio));
    DrawPointRange(document, last, drawn, NoIndex, a.selected.color, a.unselected.color);
  }
  DrawNormalStubs(document, state);
}

// Radial stubs from each point's base (on the sphere, also for a raised point) outwards, where
// both the tiling and the appearance show them.
void SceneRenderer::DrawNormalStubs(const TilingDocument& document, const SceneState& state) {
  const Appearance& a = state.settings.appearance;
  const std::int32_t selectedPoint = state.selectedPoint;
  const std::int32_t n = OrbitSize(document);
  const std::int32_t orbits = document.pointCount() / n;
  const std::int32_t selectedOrbit = SelectedOrbit(selectedPoint, n);
  glLineWidth(Scaled(1.0, state.pixelRatio));
  glBegin(GL_LINES);
  for (std::int32_t k = 0; k < orbits; ++k) {
    const bool shown = k == selectedOrbit
                           ? state.settings.showSelectedNormals != 0 && a.selected.normal != 0
                           : state.settings.showOtherNormals != 0 && a.unselected.normal != 0;
    if (!shown) continue;
    for (std::int32_t i = k * n; i < k * n + n; ++i) {
      const Vector3& base = document.UserPoints()[i].base;
      SetColor(k != selectedOrbit   ? a.unselected.color
               : i == selectedPoint ? a.selected.color
                                    : kSelectedOrbitColor);
      Vertex(base);
      Vertex(ScaleInDouble(base, kStubFactor));
    }
  }
  glEnd();
  glLineWidth(1.0f);
}

// The mesh points as markers, then the sphere: filled and lit (pushed back in depth), or its
// edges unlit in the sphere colour. Both are drawn from the mesh split finer, so that the
// rim is round; the mesh itself (its points, picking, files) stays as it is.
void SceneRenderer::DrawSphere(const TilingDocument& document, const SceneState& state) {
  const Appearance& a = state.settings.appearance;
  glDisable(GL_LIGHTING);
  SetColor(kMeshPointColor);
  glPointSize(Scaled(kPointSize, state.pixelRatio));
  glBegin(GL_POINTS);
  for (std::int32_t i = -document.meshPointCount(); i < 0; ++i)
    Vertex(document.Point(i).base);
  glEnd();

  const SphereMesh& mesh = document.sphereMesh();
  if (!(displaySource_.vertices == mesh.vertices) ||
      !(displaySource_.triangles == mesh.triangles)) {
    displaySource_ = mesh;
    sphereInBuffer_ = false;
    displayVertices_.clear();
    displayRuns_.clear();
    const std::int32_t vertexCount = mesh.VertexCount();
    auto valid = [vertexCount](std::int32_t c) { return c >= 0 && c < vertexCount; };
    for (const MeshTriangle& t : mesh.triangles) {
      if (!valid(t.corner0) || !valid(t.corner1) || !valid(t.corner2)) continue;
      if (displayRuns_.empty() || displayRuns_.back().red != t.red ||
          displayRuns_.back().green != t.green || displayRuns_.back().blue != t.blue) {
        displayRuns_.push_back({t.red, t.green, t.blue, displayVertices_.size(), 0});
      }
      AppendSplit(mesh.vertices[t.corner0], mesh.vertices[t.corner1], mesh.vertices[t.corner2],
                  kSphereDisplayLevels, displayVertices_);
      displayRuns_.back().count = displayVertices_.size() - displayRuns_.back().first;
    }
  }
  if (displayVertices_.empty()) return;

  const bool wireframe = a.sphere == kSphereWireframe;
  const Vector3* vertices = displayVertices_.data();
  if (gl_.Complete()) {
    if (sphereInBuffer_) {
      sphereBuffer_.Bind(gl_, GL_ARRAY_BUFFER);
    } else {
      sphereBuffer_.Fill(gl_, GL_ARRAY_BUFFER, vertices, displayVertices_.size() * sizeof(Vector3));
      sphereInBuffer_ = true;
    }
    vertices = nullptr;
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vector3), vertices);
  if (wireframe) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(Scaled(1.0, state.pixelRatio));
  } else {
    // Unit vectors: each vertex is its own normal.
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, sizeof(Vector3), vertices);
    glEnable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kSphereOffsetFactor, kSphereOffsetUnits);
  }
  const Rgb& tint = a.sphereColor;
  for (const DisplayRun& run : displayRuns_) {
    const float red = float(run.red * kByteToIntensity) * tint.red;
    const float green = float(run.green * kByteToIntensity) * tint.green;
    const float blue = float(run.blue * kByteToIntensity) * tint.blue;
    if (wireframe) {
      glColor3f(red, green, blue);
    } else {
      SetMaterial(red, green, blue);
    }
    glDrawArrays(GL_TRIANGLES, GLint(run.first), GLsizei(run.count));
  }
  if (wireframe) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  UnbindBuffers();
}

void SceneRenderer::DrawFundamentalZone(const TilingDocument& document, double pixelRatio) {
  glDisable(GL_LIGHTING);
  SetColor(kZoneColor);
  glLineWidth(Scaled(1.0, pixelRatio));
  glBegin(GL_LINE_LOOP);
  for (const ZoneCorner& p : ZoneOutline(document.Group().kind))
    glVertex3d(p.x, p.y, p.z);
  glEnd();
  glLineWidth(1.0f);
}

void SceneRenderer::DrawMirrorCircles(const TilingDocument& document, double pixelRatio) {
  const std::int32_t kind = document.Group().kind;
  if (kind != mirrorKind_) {
    mirrorKind_ = kind;
    mirrorLoops_.clear();
    const SymmetryKind* k = FindSymmetryKind(kind);
    if (k != nullptr && k->hasMirrors) {
      for (const SphereDirection& normal : MirrorNormals(document.Group())) {
        const std::vector<ZoneCorner> loop = MirrorCircle(normal);
        mirrorLoops_.insert(mirrorLoops_.end(), loop.begin(), loop.end());
      }
    }
  }
  if (mirrorLoops_.empty()) return;
  glDisable(GL_LIGHTING);
  SetColor(kMirrorColor);
  glLineWidth(Scaled(1.0, pixelRatio));
  for (std::size_t first = 0; first + kMirrorCirclePieces <= mirrorLoops_.size();
       first += kMirrorCirclePieces) {
    glBegin(GL_LINE_LOOP);
    for (std::size_t k = first; k < first + kMirrorCirclePieces; ++k)
      glVertex3d(mirrorLoops_[k].x, mirrorLoops_[k].y, mirrorLoops_[k].z);
    glEnd();
  }
  glLineWidth(1.0f);
}

void SceneRenderer::DrawBasis(float length, double pixelRatio) {
  glLineWidth(Scaled(kBasisLineWidth, pixelRatio));
  glDisable(GL_LIGHTING);
  glBegin(GL_LINES);
  glColor3f(1.0f, 0.0f, 0.0f);
  glVertex3f(0.0f, 0.0f, 0.0f);
  glVertex3f(length, 0.0f, 0.0f);
  glColor3f(0.0f, 1.0f, 0.0f);
  glVertex3f(0.0f, 0.0f, 0.0f);
  glVertex3f(0.0f, length, 0.0f);
  glColor3f(0.0f, 0.0f, 1.0f);
  glVertex3f(0.0f, 0.0f, 0.0f);
  glVertex3f(0.0f, 0.0f, length);
  glEnd();
  glLineWidth(1.0f);
}

void SceneRenderer::DrawLines(const TilingDocument& document, const SceneState& state) {
  glDisable(GL_LIGHTING);
  const std::int32_t selectedLine = state.selectedLine;
  const Rgb& lineColor = state.settings.appearance.lineColor;
  glLineWidth(Scaled(state.settings.appearance.lineWidth, state.pixelRatio));
  if (path == DrawPath::kVertexArrays) {
    DrawLinesAsArrays(document, selectedLine, lineColor);
    glLineWidth(1.0f);
    return;
  }
  const std::int32_t n = OrbitSize(document);
  const std::int32_t orbits = document.lineCount() / n;
  const std::int32_t selectedOrbit = SelectedOrbit(selectedLine, n);
  glBegin(GL_LINES);
  for (std::int32_t k = 0; k < orbits; ++k) {
    for (std::int32_t i = k * n; i < k * n + n; ++i) {
      const TileLine& line = document.lines()[i];
      if (!document.IsPointIndex(line.end0) || !document.IsPointIndex(line.end1)) continue;
      SetColor(MemberColor(k, i, selectedOrbit, selectedLine, lineColor));
      Vertex(document.Point(line.end0).position);
      Vertex(document.Point(line.end1).position);
    }
  }
  glEnd();
  glLineWidth(1.0f);
}

// The lines of whole orbits whose ends exist, in index order; what they are built from is
// compared byte for byte, so that any writer of the table is noticed.
void SceneRenderer::BuildLineIndices(const TilingDocument& document, std::int32_t selectedLine) {
  LineIndices& a = lineIndices_;
  const std::int32_t n = OrbitSize(document);
  const std::size_t count = std::size_t(document.lineCount());
  const TileLine* lines = &document.lines()[0];
  if (a.built && a.pointCount == document.pointCount() &&
      a.meshPointCount == document.meshPointCount() && a.order == n &&
      a.selectedLine == selectedLine && a.lines.size() == count &&
      (count == 0 || std::memcmp(a.lines.data(), lines, count * sizeof(TileLine)) == 0)) {
    return;
  }
  a.built = true;
  a.inBuffer = false;
  a.pointCount = document.pointCount();
  a.meshPointCount = document.meshPointCount();
  a.order = n;
  a.selectedLine = selectedLine;
  a.lines.assign(lines, lines + count);
  const std::int32_t orbits = std::int32_t(count) / n;
  const std::int32_t selectedOrbit = SelectedOrbit(selectedLine, n);
  a.indices.resize(2 * count);
  a.runs.clear();
  a.used = 0;
  for (std::int32_t k = 0; k < orbits; ++k) {
    for (std::int32_t i = k * n; i < k * n + n; ++i) {
      const TileLine& line = lines[i];
      if (!document.IsPointIndex(line.end0) || !document.IsPointIndex(line.end1)) continue;
      const LineClass kind = k != selectedOrbit  ? LineClass::kPlain
                             : i == selectedLine ? LineClass::kSelectedMember
                                                 : LineClass::kSelectedOrbit;
      if (a.runs.empty() || a.runs.back().key != kind) a.runs.push_back({a.used, 0, kind});
      a.indices[a.used++] = Slot(line.end0);
      a.indices[a.used++] = Slot(line.end1);
      a.runs.back().count += 2;
    }
  }
}

// Runs of equally coloured lines go to the GL as one glDrawElements each, with the vertices
// read from the point table.
void SceneRenderer::DrawLinesAsArrays(const TilingDocument& document, std::int32_t selectedLine,
                                      const Rgb& lineColor) {
  BuildLineIndices(document, selectedLine);
  if (lineIndices_.used == 0) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  PointArrays(document, false);
  const std::uintptr_t start = IndexStart(lineIndices_);
  for (const auto& run : lineIndices_.runs) {
    SetColor(run.key == LineClass::kPlain            ? lineColor
             : run.key == LineClass::kSelectedMember ? kSelectedMemberColor
                                                     : kSelectedOrbitColor);
    glDrawElements(GL_LINES, GLsizei(run.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(start + run.first * sizeof(std::uint32_t)));
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  UnbindBuffers();
}

void SceneRenderer::DrawTriangles(const TilingDocument& document, std::int32_t selectedTriangle,
                                  double pixelRatio) {
  glEnable(GL_LIGHTING);
  if (path == DrawPath::kVertexArrays) {
    DrawTrianglesAsArrays(document);
  } else {
    glBegin(GL_TRIANGLES);
    for (std::int32_t i = 0; i < document.triangleCount(); ++i) {
      const TileTriangle& t = document.triangles()[i];
      if (!document.IsPointIndex(t.corner0) || !document.IsPointIndex(t.corner1) ||
          !document.IsPointIndex(t.corner2)) {
        continue;
      }
      const FaceColor& color = FaceColorOf(document, t.face);
      SetMaterialBytes(color.red, color.green, color.blue);
      for (std::int32_t corner : {t.corner0, t.corner1, t.corner2}) {
        const TilePoint& p = document.Point(corner);
        Normal(p.base);
        Vertex(p.position);
      }
    }
    glEnd();
  }

  if (!document.IsTriangleIndex(selectedTriangle)) return;
  const TileTriangle& t = document.triangles()[selectedTriangle];
  if (!document.IsPointIndex(t.corner0) || !document.IsPointIndex(t.corner1) ||
      !document.IsPointIndex(t.corner2)) {
    return;
  }
  glDisable(GL_LIGHTING);
  glPushMatrix();
  glScalef(kOutlineScale, kOutlineScale, kOutlineScale);
  SetColor(kTriangleOutlineColor);
  glLineWidth(Scaled(1.0, pixelRatio));
  glBegin(GL_LINE_LOOP);
  for (std::int32_t corner : {t.corner0, t.corner1, t.corner2}) {
    Vertex(document.Point(corner).position);
  }
  glEnd();
  glLineWidth(1.0f);
  glPopMatrix();
}

// The triangles whose corners exist, in index order, in runs of one face colour; built
// again only when the table, the colours or the point counts differ from the copy kept.
void SceneRenderer::BuildTriangleIndices(const TilingDocument& document) {
  TriangleIndices& a = triangleIndices_;
  const std::size_t count = std::size_t(document.triangleCount());
  const TileTriangle* triangles = &document.triangles()[0];
  if (a.built && a.pointCount == document.pointCount() &&
      a.meshPointCount == document.meshPointCount() && a.triangles.size() == count &&
      std::memcmp(a.faceColors.data(), document.faceColors().data(), sizeof a.faceColors) == 0 &&
      (count == 0 ||
       std::memcmp(a.triangles.data(), triangles, count * sizeof(TileTriangle)) == 0)) {
    return;
  }
  a.built = true;
  a.inBuffer = false;
  a.pointCount = document.pointCount();
  a.meshPointCount = document.meshPointCount();
  a.triangles.assign(triangles, triangles + count);
  std::memcpy(a.faceColors.data(), document.faceColors().data(), sizeof a.faceColors);
  a.indices.resize(3 * count);
  a.runs.clear();
  a.used = 0;
  for (const TileTriangle& t : a.triangles) {
    if (!document.IsPointIndex(t.corner0) || !document.IsPointIndex(t.corner1) ||
        !document.IsPointIndex(t.corner2)) {
      continue;
    }
    const FaceColor& color = FaceColorOf(document, t.face);
    if (a.runs.empty() || !(color == a.runs.back().key)) a.runs.push_back({a.used, 0, color});
    a.indices[a.used++] = Slot(t.corner0);
    a.indices[a.used++] = Slot(t.corner1);
    a.indices[a.used++] = Slot(t.corner2);
    a.runs.back().count += 3;
  }
}

// Runs of triangles of one face share a material: one glDrawElements per run, normals and
// vertices read from the point table (base and position of each point).
void SceneRenderer::DrawTrianglesAsArrays(const TilingDocument& document) {
  BuildTriangleIndices(document);
  if (triangleIndices_.used == 0) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  PointArrays(document, true);
  const std::uintptr_t start = IndexStart(triangleIndices_);
  for (const auto& run : triangleIndices_.runs) {
    SetMaterialBytes(run.key.red, run.key.green, run.key.blue);
    glDrawElements(GL_TRIANGLES, GLsizei(run.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(start + run.first * sizeof(std::uint32_t)));
  }
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  UnbindBuffers();
}

void SceneRenderer::DrawSolidCheckEdges(const std::vector<SolidEdge>& edges, double pixelRatio) {
  if (edges.empty()) return;
  glDisable(GL_LIGHTING);
  glPushMatrix();
  glScalef(kOutlineScale, kOutlineScale, kOutlineScale);
  glLineWidth(Scaled(kSolidCheckLineWidth, pixelRatio));
  SetColor(kSolidCheckEdgeColor);
  glBegin(GL_LINES);
  for (const SolidEdge& edge : edges) {
    Vertex(edge.from);
    Vertex(edge.to);
  }
  glEnd();
  glLineWidth(1.0f);
  glPopMatrix();
}

void SceneRenderer::DrawCursor(const SceneState& state) {
  const DotStyle& cursor = state.settings.appearance.cursor;
  const Vector3& p = state.cursorPoint;
  glDisable(GL_LIGHTING);
  SetColor(cursor.color);
  if (cursor.show) {
    glPointSize(Scaled(cursor.dotSize, state.pixelRatio));
    glBegin(GL_POINTS);
    Vertex(p);
    glEnd();
  }
  if (cursor.normal) {
    glLineWidth(Scaled(1.0, state.pixelRatio));
    glBegin(GL_LINES);
    Vertex(p);
    Vertex(ScaleInDouble(p, kStubFactor));
    glEnd();
    glLineWidth(1.0f);
  }
}

}  // namespace orvalis

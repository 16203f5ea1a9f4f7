// Drawing one frame of the view: points, sphere, fundamental zone, axes, lines, triangles
// and the cursor, with their selection colours, normals and materials.
#include "view/scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "geometry/arc.h"
#include "model/picking.h"
#include "surface/coverage.h"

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

// True unless the triangle's positions run clockwise seen from outside (its front faces the
// centre): such a triangle, seen from its front, lies over the part of the sphere it cuts off.
bool FacesOutward(const TilingDocument& document, const TileTriangle& t) {
  const Vector3& a = document.Point(t.corner0).position;
  const Vector3& b = document.Point(t.corner1).position;
  const Vector3& c = document.Point(t.corner2).position;
  const double volume = double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                        double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                        double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
  return !(volume < 0.0);
}

// Triangles facing outward set the stencil to 1 where drawn; the others leave it.
void MarkStencil(bool mark) {
  glStencilOp(GL_KEEP, GL_KEEP, mark ? GL_REPLACE : GL_KEEP);
}

bool CornersExist(const TilingDocument& document, const TileTriangle& t) {
  return document.IsPointIndex(t.corner0) && document.IsPointIndex(t.corner1) &&
         document.IsPointIndex(t.corner2);
}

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
  return ZoneOutline(FundamentalZoneCorners(kind));
}

std::vector<ZoneCorner> ShownZoneCorners(const TilingDocument& document) {
  const std::span<const ZoneCorner> corners = FundamentalZoneCorners(document.Group().kind);
  std::vector<ZoneCorner> best(corners.begin(), corners.end());
  if (corners.empty()) return best;
  const auto towardsEye = [](const std::vector<ZoneCorner>& c) {
    double z = 0.0;
    for (const ZoneCorner& p : c)
      z += p.z;
    return z / double(c.size());
  };
  double bestZ = towardsEye(best);
  for (const Matrix& r : document.Group().rotations) {
    if (!r.IsSquare3() || Determinant(r) < 0.0) continue;
    std::vector<ZoneCorner> image;
    image.reserve(corners.size());
    for (const ZoneCorner& p : corners) {
      image.push_back({r.At(0, 0) * p.x + r.At(0, 1) * p.y + r.At(0, 2) * p.z,
                       r.At(1, 0) * p.x + r.At(1, 1) * p.y + r.At(1, 2) * p.z,
                       r.At(2, 0) * p.x + r.At(2, 1) * p.y + r.At(2, 2) * p.z});
    }
    const double z = towardsEye(image);
    // Clearly nearer only: among images about as near, the first stays.
    if (z > bestZ + 1e-9) {
      bestZ = z;
      best = std::move(image);
    }
  }
  return best;
}

std::vector<ZoneCorner> ZoneOutline(std::span<const ZoneCorner> corners) {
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
    for (KeptBuffer* buffer : {&sphereBuffer_, &lineArcs_.buffer, &triangleIndices_.buffer,
                               &positionBuffer_, &positionBaseBuffer_}) {
      buffer->Delete(gl_);
    }
  }
  AbandonBufferObjects();
}

void SceneRenderer::AbandonBufferObjects() {
  for (KeptBuffer* buffer : {&sphereBuffer_, &lineArcs_.buffer, &triangleIndices_.buffer,
                             &positionBuffer_, &positionBaseBuffer_}) {
    buffer->Abandon();
  }
  gl_ = BufferFunctions{};
  sphereInBuffer_ = false;
  lineArcs_.inBuffer = false;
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

double OuterRadius(const TilingDocument& document) {
  double outer = kArcLift;
  for (std::int32_t i = 0; i < document.pointCount(); ++i) {
    const Vector3& p = document.UserPoints()[i].position;
    if (IsFinite(p)) outer = std::max(outer, std::sqrt(p.Dot(p)) * kArcLift);
  }
  return outer;
}

std::uint64_t SceneRenderer::PointsRevision(const TilingDocument& document) {
  if (revisionChecked_) return pointsRevision_;
  revisionChecked_ = inFrame_;
  const TilePoint* slot0 = document.points().data();
  const std::size_t slots = kReservedPointSlots + std::size_t(document.pointCount());
  if (seenPoints_.size() != slots ||
      std::memcmp(seenPoints_.data(), slot0, slots * sizeof(TilePoint)) != 0) {
    seenPoints_.assign(slot0, slot0 + slots);
    ++pointsRevision_;
  }
  return pointsRevision_;
}

void SceneRenderer::RenderScene(const TilingDocument& document, const SceneState& state) {
  inFrame_ = true;
  pointsChecked_ = false;
  revisionChecked_ = false;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  DrawPoints(document, state);
  // The triangles go first, marking where they cover the sphere, which is then drawn only
  // elsewhere; the selected triangle's outline follows with the other outlines.
  const bool cut = state.settings.ShowSphere() && document.triangleCount() > 0;
  DrawTriangleFills(document, cut);
  cutSphere_ = cut;
  if (state.settings.ShowSphere()) DrawSphere(document, state);
  cutSphere_ = false;
  // The mirrors first: the sides of a zone with mirrors lie on them, and the zone, drawn at the
  // same depth, is the one to see there.
  if (state.settings.showMirrorCircles) DrawMirrorCircles(document, state.pixelRatio);
  if (state.settings.showFundamentalZone) DrawFundamentalZone(document, state.pixelRatio);
  if (state.settings.showBasis) DrawBasis(kBasisLength, state.pixelRatio);
  DrawLines(document, state);
  DrawWalkArrow(document, state);
  DrawTriangleOutline(document, state.selectedTriangle, state.pixelRatio);
  if (state.highlightFace != NoIndex) {
    DrawFaceOutline(document, state.highlightFace, state.pixelRatio);
  }
  if (state.solidCheckEdges) DrawSolidCheckEdges(*state.solidCheckEdges, state.pixelRatio);
  if (state.cursorHit) DrawCursor(state);
  inFrame_ = false;
  pointsChecked_ = false;
  revisionChecked_ = false;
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
  // The axes' dots in magenta; the other reserved mesh points (in T, Td and Th the twelve
  // that lie on no axis) smaller and grey.
  for (const bool axes : {true, false}) {
    SetColor(axes ? kMeshPointColor : kOtherMeshPointColor);
    glPointSize(Scaled(axes ? kPointSize : kOtherMeshPointSize, state.pixelRatio));
    glBegin(GL_POINTS);
    for (std::int32_t i = -document.meshPointCount(); i < 0; ++i) {
      if ((AxisFold(document, i) > 1) == axes) Vertex(document.Point(i).base);
    }
    glEnd();
  }

  const SphereMesh& mesh = document.sphereMesh();
  if (!(displaySource_.vertices == mesh.vertices) ||
      !(displaySource_.triangles == mesh.triangles)) {
    displaySource_ = mesh;
    shownBuilt_ = false;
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
  CutDisplaySphere(document);
  if (shownVertices_.empty()) return;

  const bool wireframe = a.sphere == kSphereWireframe;
  const Vector3* vertices = shownVertices_.data();
  if (gl_.Complete()) {
    if (sphereInBuffer_) {
      sphereBuffer_.Bind(gl_, GL_ARRAY_BUFFER);
    } else {
      sphereBuffer_.Fill(gl_, GL_ARRAY_BUFFER, vertices, shownVertices_.size() * sizeof(Vector3));
      sphereInBuffer_ = true;
    }
    vertices = nullptr;
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vector3), vertices);
  // Only where no triangle marked the stencil (the mesh points above stay).
  if (cutSphere_) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
  }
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
  for (const DisplayRun& run : shownRuns_) {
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
  glDisable(GL_STENCIL_TEST);
  glDisableClientState(GL_VERTEX_ARRAY);
  UnbindBuffers();
}

std::vector<bool> PiecesShown(const TilingDocument& document, const std::vector<Vector3>& display) {
  const std::size_t pieces = display.size() / 3;
  std::vector<bool> shown(pieces, true);
  if (document.triangleCount() <= 0) return shown;
  const TriangleCover cover(document, document.triangleCount());
  const auto covered = [&cover](const Vector3& p, const std::vector<std::int32_t>& near) {
    return cover.FaceOver(p, near) != NoIndex;
  };
  // The triangles that may cover a piece are found once for its mesh triangle's cap.
  const std::size_t perMeshTriangle = std::size_t(3) << (2 * kSphereDisplayLevels);
  for (std::size_t first = 0; first + 3 <= display.size(); first += perMeshTriangle) {
    const std::size_t end = std::min(first + perMeshTriangle, pieces * 3);
    const std::vector<Vector3> corners(display.begin() + std::ptrdiff_t(first),
                                       display.begin() + std::ptrdiff_t(end));
    const std::vector<std::int32_t> near = cover.Near(CapOf(corners));
    for (std::size_t k = first; k + 3 <= end; k += 3) {
      const Vector3* v = &display[k];
      const Vector3 centre{v[0].x + v[1].x + v[2].x, v[0].y + v[1].y + v[2].y,
                           v[0].z + v[1].z + v[2].z};
      // The centre and each corner moved a little towards it: inside the piece, clear of the
      // sides that fill triangles share with it.
      bool hidden = covered(centre, near);
      for (int c = 0; c < 3 && hidden; ++c) {
        const Vector3 probe{v[c].x * 0.9f + centre.x * (0.1f / 3.0f),
                            v[c].y * 0.9f + centre.y * (0.1f / 3.0f),
                            v[c].z * 0.9f + centre.z * (0.1f / 3.0f)};
        hidden = covered(probe, near);
      }
      shown[k / 3] = !hidden;
    }
  }
  return shown;
}

void SceneRenderer::CutDisplaySphere(const TilingDocument& document) {
  const std::size_t count = std::size_t(document.triangleCount());
  const TileTriangle* triangles = &document.triangles()[0];
  const std::uint64_t revision = count > 0 ? PointsRevision(document) : 0;
  if (shownBuilt_ && shownRevision_ == revision && shownFor_.size() == count &&
      (count == 0 || std::memcmp(shownFor_.data(), triangles, count * sizeof(TileTriangle)) == 0)) {
    return;
  }
  shownBuilt_ = true;
  shownRevision_ = revision;
  shownFor_.assign(triangles, triangles + count);
  sphereInBuffer_ = false;
  if (count == 0) {
    shownVertices_ = displayVertices_;
    shownRuns_ = displayRuns_;
    return;
  }
  shownVertices_.clear();
  shownRuns_.clear();
  const std::vector<bool> shown = PiecesShown(document, displayVertices_);
  for (const DisplayRun& run : displayRuns_) {
    for (std::size_t k = run.first; k + 3 <= run.first + run.count; k += 3) {
      if (!shown[k / 3]) continue;
      if (shownRuns_.empty() || shownRuns_.back().red != run.red ||
          shownRuns_.back().green != run.green || shownRuns_.back().blue != run.blue) {
        shownRuns_.push_back({run.red, run.green, run.blue, shownVertices_.size(), 0});
      }
      shownVertices_.insert(shownVertices_.end(), {displayVertices_[k], displayVertices_[k + 1],
                                                   displayVertices_[k + 2]});
      shownRuns_.back().count = shownVertices_.size() - shownRuns_.back().first;
    }
  }
}

void SceneRenderer::DrawFundamentalZone(const TilingDocument& document, double pixelRatio) {
  glDisable(GL_LIGHTING);
  SetColor(kZoneColor);
  glLineWidth(Scaled(1.0, pixelRatio));
  glBegin(GL_LINE_LOOP);
  if (zoneKind_ != document.Group().kind || zoneOrder_ != document.Group().order) {
    zoneKind_ = document.Group().kind;
    zoneOrder_ = document.Group().order;
    zoneOutline_ = ZoneOutline(ShownZoneCorners(document));
  }
  for (const ZoneCorner& p : zoneOutline_)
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
  std::vector<Vector3> arc;
  glBegin(GL_LINES);
  for (std::int32_t k = 0; k < orbits; ++k) {
    for (std::int32_t i = k * n; i < k * n + n; ++i) {
      const TileLine& line = document.lines()[i];
      if (!document.IsPointIndex(line.end0) || !document.IsPointIndex(line.end1)) continue;
      SetColor(MemberColor(k, i, selectedOrbit, selectedLine, lineColor));
      arc.clear();
      AppendArc(document.Point(line.end0).position, document.Point(line.end1).position, arc);
      for (std::size_t v = 0; v + 1 < arc.size(); ++v) {
        Vertex(arc[v]);
        Vertex(arc[v + 1]);
      }
    }
  }
  glEnd();
  glLineWidth(1.0f);
}

// The arcs of the lines of whole orbits whose ends exist, in index order, each piece as a
// pair of vertices; what they are built from is compared byte for byte, so that any writer
// of the tables is noticed.
void SceneRenderer::BuildLineArcs(const TilingDocument& document, std::int32_t selectedLine) {
  LineArcs& a = lineArcs_;
  const std::int32_t n = OrbitSize(document);
  const std::size_t count = std::size_t(document.lineCount());
  const TileLine* lines = &document.lines()[0];
  const std::uint64_t revision = PointsRevision(document);
  if (a.built && a.pointsRevision == revision && a.order == n && a.selectedLine == selectedLine &&
      a.lines.size() == count &&
      (count == 0 || std::memcmp(a.lines.data(), lines, count * sizeof(TileLine)) == 0)) {
    return;
  }
  a.built = true;
  a.inBuffer = false;
  a.pointsRevision = revision;
  a.order = n;
  a.selectedLine = selectedLine;
  a.lines.assign(lines, lines + count);
  const std::int32_t orbits = std::int32_t(count) / n;
  const std::int32_t selectedOrbit = SelectedOrbit(selectedLine, n);
  a.vertices.clear();
  a.runs.clear();
  std::vector<Vector3> arc;
  for (std::int32_t k = 0; k < orbits; ++k) {
    for (std::int32_t i = k * n; i < k * n + n; ++i) {
      const TileLine& line = lines[i];
      if (!document.IsPointIndex(line.end0) || !document.IsPointIndex(line.end1)) continue;
      const LineClass kind = k != selectedOrbit  ? LineClass::kPlain
                             : i == selectedLine ? LineClass::kSelectedMember
                                                 : LineClass::kSelectedOrbit;
      if (a.runs.empty() || a.runs.back().key != kind) {
        a.runs.push_back({a.vertices.size(), 0, kind});
      }
      arc.clear();
      AppendArc(document.Point(line.end0).position, document.Point(line.end1).position, arc);
      for (std::size_t v = 0; v + 1 < arc.size(); ++v)
        a.vertices.insert(a.vertices.end(), {arc[v], arc[v + 1]});
      a.runs.back().count = a.vertices.size() - a.runs.back().first;
    }
  }
}

// Runs of equally coloured lines go to the GL as one glDrawArrays each.
void SceneRenderer::DrawLinesAsArrays(const TilingDocument& document, std::int32_t selectedLine,
                                      const Rgb& lineColor) {
  BuildLineArcs(document, selectedLine);
  LineArcs& a = lineArcs_;
  if (a.vertices.empty()) return;
  const Vector3* vertices = a.vertices.data();
  if (gl_.Complete()) {
    if (a.inBuffer) {
      a.buffer.Bind(gl_, GL_ARRAY_BUFFER);
    } else {
      a.buffer.Fill(gl_, GL_ARRAY_BUFFER, vertices, a.vertices.size() * sizeof(Vector3));
      a.inBuffer = true;
    }
    vertices = nullptr;
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vector3), vertices);
  for (const auto& run : a.runs) {
    SetColor(run.key == LineClass::kPlain            ? lineColor
             : run.key == LineClass::kSelectedMember ? kSelectedMemberColor
                                                     : kSelectedOrbitColor);
    glDrawArrays(GL_LINES, GLint(run.first), GLsizei(run.count));
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  UnbindBuffers();
}

// A flat head at the middle of the arc, tangent to the sphere, its point towards the end the
// walk goes to; lifted a little over the line so that the line does not cut through it.
void SceneRenderer::DrawWalkArrow(const TilingDocument& document, const SceneState& state) {
  if (!document.IsLineIndex(state.selectedLine)) return;
  const TileLine& line = document.lines()[state.selectedLine];
  if (!document.IsPointIndex(line.end0) || !document.IsPointIndex(line.end1)) return;
  if (state.selectedPoint != line.end0 && state.selectedPoint != line.end1) return;
  const Vector3& from = document.Point(state.selectedPoint).position;
  const Vector3& to =
      document.Point(state.selectedPoint == line.end0 ? line.end1 : line.end0).position;
  const Vector3 a = ArcPoint(from, to, 0.0), b = ArcPoint(from, to, 1.0);
  const double angle = std::acos(std::clamp(a.Dot(b) / std::sqrt(a.Dot(a) * b.Dot(b)), -1.0, 1.0));
  if (!(angle > 0.0)) return;
  const double length = std::min(kArrowLength, kArrowShare * angle) / angle;
  const Vector3 tip = ArcPoint(from, to, 0.5 + length / 2);
  const Vector3 back = ArcPoint(from, to, 0.5 - length / 2);
  // Across the arc: perpendicular to the plane of tip, back and the centre.
  Vector3 side = back;
  side.Cross(tip);
  if (side.Normalize() == 0.0) return;
  const Vector3 along = SubtractInFloat(tip, back);
  const double half = kArrowHalfWidth * std::sqrt(along.Dot(along));
  const double lift = 1.0 + (kArcLift - 1.0) / 2;
  const auto corner = [&](const Vector3& p, double offset) {
    return Vector3{float((p.x + offset * side.x) * lift), float((p.y + offset * side.y) * lift),
                   float((p.z + offset * side.z) * lift)};
  };
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  SetColor(kSelectedMemberColor);
  glBegin(GL_TRIANGLES);
  Vertex(corner(tip, 0.0));
  Vertex(corner(back, half));
  Vertex(corner(back, -half));
  glEnd();
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawTriangles(const TilingDocument& document, std::int32_t selectedTriangle,
                                  double pixelRatio, bool markStencil) {
  DrawTriangleFills(document, markStencil);
  DrawTriangleOutline(document, selectedTriangle, pixelRatio);
}

void SceneRenderer::DrawTriangleFills(const TilingDocument& document, bool markStencil) {
  glEnable(GL_LIGHTING);
  if (markStencil) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
  }
  if (path == DrawPath::kVertexArrays) {
    DrawTrianglesAsArrays(document, markStencil);
  } else {
    // A change of orientation starts a new batch, as a new run of the arrays does.
    bool open = false, outward = false;
    for (std::int32_t i = 0; i < document.triangleCount(); ++i) {
      const TileTriangle& t = document.triangles()[i];
      if (!CornersExist(document, t)) continue;
      const bool facesOut = FacesOutward(document, t);
      if (markStencil && (!open || facesOut != outward)) {
        if (open) glEnd();
        MarkStencil(facesOut);
        open = false;
      }
      outward = facesOut;
      if (!open) {
        glBegin(GL_TRIANGLES);
        open = true;
      }
      const FaceColor& color = FaceColorOf(document, t.face);
      SetMaterialBytes(color.red, color.green, color.blue);
      for (std::int32_t corner : {t.corner0, t.corner1, t.corner2}) {
        const TilePoint& p = document.Point(corner);
        Normal(p.base);
        Vertex(p.position);
      }
    }
    if (open) glEnd();
  }
  if (markStencil) {
    MarkStencil(false);
    glDisable(GL_STENCIL_TEST);
  }
}

void SceneRenderer::DrawTriangleOutline(const TilingDocument& document,
                                        std::int32_t selectedTriangle, double pixelRatio) {
  if (!document.IsTriangleIndex(selectedTriangle)) return;
  const TileTriangle& t = document.triangles()[selectedTriangle];
  if (!CornersExist(document, t)) return;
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

void SceneRenderer::DrawFaceOutline(const TilingDocument& document, std::int32_t face,
                                    double pixelRatio) {
  // Each edge as its two point indices, lower first; an edge listed once borders the face.
  std::vector<std::pair<std::int32_t, std::int32_t>> edges;
  for (std::int32_t i = 0; i < document.triangleCount(); ++i) {
    const TileTriangle& t = document.triangles()[i];
    if (t.face != face || !CornersExist(document, t)) continue;
    const std::int32_t c[3] = {t.corner0, t.corner1, t.corner2};
    for (int k = 0; k < 3; ++k)
      edges.push_back(std::minmax(c[k], c[(k + 1) % 3]));
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end());
  glDisable(GL_LIGHTING);
  glPushMatrix();
  glScalef(kOutlineScale, kOutlineScale, kOutlineScale);
  SetColor(kFaceOutlineColor);
  glLineWidth(Scaled(kFaceOutlineWidth, pixelRatio));
  glBegin(GL_LINES);
  for (std::size_t k = 0; k < edges.size();) {
    std::size_t same = k + 1;
    while (same < edges.size() && edges[same] == edges[k])
      ++same;
    if (same == k + 1) {
      Vertex(document.Point(edges[k].first).position);
      Vertex(document.Point(edges[k].second).position);
    }
    k = same;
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
  const std::uint64_t revision = PointsRevision(document);
  if (a.built && a.pointCount == document.pointCount() &&
      a.meshPointCount == document.meshPointCount() && a.pointsRevision == revision &&
      a.triangles.size() == count &&
      std::memcmp(a.faceColors.data(), document.faceColors().data(), sizeof a.faceColors) == 0 &&
      (count == 0 ||
       std::memcmp(a.triangles.data(), triangles, count * sizeof(TileTriangle)) == 0)) {
    return;
  }
  a.built = true;
  a.inBuffer = false;
  a.pointCount = document.pointCount();
  a.meshPointCount = document.meshPointCount();
  a.pointsRevision = revision;
  a.triangles.assign(triangles, triangles + count);
  std::memcpy(a.faceColors.data(), document.faceColors().data(), sizeof a.faceColors);
  a.indices.resize(3 * count);
  a.runs.clear();
  a.used = 0;
  for (const TileTriangle& t : a.triangles) {
    if (!CornersExist(document, t)) continue;
    const TriangleKey key{FaceColorOf(document, t.face), FacesOutward(document, t)};
    if (a.runs.empty() || !(key == a.runs.back().key)) a.runs.push_back({a.used, 0, key});
    a.indices[a.used++] = Slot(t.corner0);
    a.indices[a.used++] = Slot(t.corner1);
    a.indices[a.used++] = Slot(t.corner2);
    a.runs.back().count += 3;
  }
}

// Runs of triangles of one face share a material: one glDrawElements per run, normals and
// vertices read from the point table (base and position of each point).
void SceneRenderer::DrawTrianglesAsArrays(const TilingDocument& document, bool markStencil) {
  BuildTriangleIndices(document);
  if (triangleIndices_.used == 0) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  PointArrays(document, true);
  const std::uintptr_t start = IndexStart(triangleIndices_);
  for (const auto& run : triangleIndices_.runs) {
    if (markStencil) MarkStencil(run.key.outward);
    SetMaterialBytes(run.key.color.red, run.key.color.green, run.key.color.blue);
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

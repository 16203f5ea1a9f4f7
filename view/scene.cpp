// Drawing one frame of the view: points, sphere, fundamental zone, axes, lines, triangles
// and the cursor, with their selection colours, normals and materials.
#include "view/scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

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
  ZoneCorner corners[4];
  FundamentalZoneCorners(kind, corners);
  std::vector<ZoneCorner> outline;
  outline.reserve(4 * kZoneArcPieces);
  for (int k = 0; k < 4; ++k) {
    const ZoneCorner& from = corners[k];
    const ZoneCorner& to = corners[(k + 1) % 4];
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

void FundamentalZoneCorners(std::int32_t kind, ZoneCorner corners[4]) {
  if (kind == kIcosahedral) {
    corners[0] = {0.0, 1.0, 0.0};
    corners[1] = {0.30901699415116024, 0.850650808, -0.42532540388251733};
    corners[2] = {0.0, 0.794654472, -0.607061998};
    corners[3] = {-0.30901699415116024, 0.850650808, -0.42532540388251733};
    return;
  }
  const double quarter = 0.7853981633974483;  // 45°
  const double c = double(float(1.0 / std::sqrt(3.0)));
  corners[0] = {0.0, 1.0, 0.0};
  corners[1] = {0.0, std::cos(quarter), -std::sin(quarter)};
  corners[2] = {-c, c, -c};
  corners[3] = {-std::sin(quarter), std::cos(quarter), 0.0};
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

void SceneRenderer::RenderScene(const TilingDocument& document, const SceneState& state) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawPoints(document, state);
  if (state.showSphere) DrawSphere(document, state);
  if (state.showFundamentalZone) DrawFundamentalZone(document, state.pixelRatio);
  if (state.showBasis) DrawBasis(kBasisLength, state.pixelRatio);
  DrawLines(document, state);
  DrawTriangles(document, state.selectedTriangle, state.pixelRatio);
  if (state.solidCheckEdges) DrawSolidCheckEdges(*state.solidCheckEdges, state.pixelRatio);
  if (state.cursorHit) DrawCursor(state);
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
  glVertexPointer(3, GL_FLOAT, kPointStride, &document.UserPoints()[0].position);
  // No selected orbit first: NoIndex · n overflows.
  if (selectedOrbit < 0 || selectedOrbit * n >= to || selectedOrbit * n + n <= from) {
    SetColor(plainColor);
    glDrawArrays(GL_POINTS, from, to - from);
  } else {
    // Within the selected orbit member by member, in index order, as immediate mode draws.
    for (std::int32_t i = from; i < to; ++i) {
      SetColor(colorOf(i));
      glDrawArrays(GL_POINTS, i, 1);
    }
  }
  glDisableClientState(GL_VERTEX_ARRAY);
}

// The orbits before the selected one, the selected orbit and those after it, each class at
// its own size and with its own colour, and only the classes shown.
void SceneRenderer::DrawPoints(const TilingDocument& document, const SceneState& state) {
  const Appearance& a = state.appearance;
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
  const Appearance& a = state.appearance;
  const std::int32_t selectedPoint = state.selectedPoint;
  const std::int32_t n = OrbitSize(document);
  const std::int32_t orbits = document.pointCount() / n;
  const std::int32_t selectedOrbit = SelectedOrbit(selectedPoint, n);
  glLineWidth(Scaled(1.0, state.pixelRatio));
  glBegin(GL_LINES);
  for (std::int32_t k = 0; k < orbits; ++k) {
    const bool shown = k == selectedOrbit ? state.showSelectedNormals != 0 && a.selected.normal != 0
                                          : state.showOtherNormals != 0 && a.unselected.normal != 0;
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
  const Appearance& a = state.appearance;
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
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vector3), displayVertices_.data());
  if (wireframe) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(Scaled(1.0, state.pixelRatio));
  } else {
    // Unit vectors: each vertex is its own normal.
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, sizeof(Vector3), displayVertices_.data());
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
  const Rgb& lineColor = state.appearance.lineColor;
  glLineWidth(Scaled(state.appearance.lineWidth, state.pixelRatio));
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

// Runs of equally coloured lines go to the GL as one glDrawElements each, with the vertices
// read straight from the point table.
void SceneRenderer::DrawLinesAsArrays(const TilingDocument& document, std::int32_t selectedLine,
                                      const Rgb& lineColor) {
  const std::int32_t n = OrbitSize(document);
  const std::int32_t orbits = document.lineCount() / n;
  const std::int32_t selectedOrbit = SelectedOrbit(selectedLine, n);
  indices_.resize(std::size_t(2) * document.lineCount());
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, kPointStride, &document.points()[0].position);
  std::size_t used = 0, runStart = 0;
  const Rgb* runColor = nullptr;
  auto flush = [&] {
    if (used == runStart) return;
    SetColor(*runColor);
    glDrawElements(GL_LINES, GLsizei(used - runStart), GL_UNSIGNED_INT, &indices_[runStart]);
    runStart = used;
  };
  for (std::int32_t k = 0; k < orbits; ++k) {
    for (std::int32_t i = k * n; i < k * n + n; ++i) {
      const TileLine& line = document.lines()[i];
      if (!document.IsPointIndex(line.end0) || !document.IsPointIndex(line.end1)) continue;
      const Rgb* color = &MemberColor(k, i, selectedOrbit, selectedLine, lineColor);
      if (color != runColor) {
        flush();
        runColor = color;
      }
      indices_[used++] = Slot(line.end0);
      indices_[used++] = Slot(line.end1);
    }
  }
  flush();
  glDisableClientState(GL_VERTEX_ARRAY);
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

// Runs of triangles of one face share a material: one glDrawElements per run, normals and
// vertices read straight from the point table (base and position of each point).
void SceneRenderer::DrawTrianglesAsArrays(const TilingDocument& document) {
  indices_.resize(std::size_t(3) * document.triangleCount());
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, kPointStride, &document.points()[0].position);
  glNormalPointer(GL_FLOAT, kPointStride, &document.points()[0].base);
  std::size_t used = 0, runStart = 0;
  const FaceColor* runColor = nullptr;
  auto flush = [&] {
    if (used == runStart) return;
    SetMaterialBytes(runColor->red, runColor->green, runColor->blue);
    glDrawElements(GL_TRIANGLES, GLsizei(used - runStart), GL_UNSIGNED_INT, &indices_[runStart]);
    runStart = used;
  };
  for (std::int32_t i = 0; i < document.triangleCount(); ++i) {
    const TileTriangle& t = document.triangles()[i];
    if (!document.IsPointIndex(t.corner0) || !document.IsPointIndex(t.corner1) ||
        !document.IsPointIndex(t.corner2)) {
      continue;
    }
    const FaceColor* color = &FaceColorOf(document, t.face);
    if (runColor == nullptr || !(*color == *runColor)) {
      flush();
      runColor = color;
    }
    indices_[used++] = Slot(t.corner0);
    indices_[used++] = Slot(t.corner1);
    indices_[used++] = Slot(t.corner2);
  }
  flush();
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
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
  const DotStyle& cursor = state.appearance.cursor;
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

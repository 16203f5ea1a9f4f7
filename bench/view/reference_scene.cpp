// The reference frame: the scene drawing before the appearance settings, for the benchmark.
#include "bench/view/reference_scene.h"

#include <GL/gl.h>

#include <cstddef>

#include "geometry/rounding.h"

namespace orvalis::reference {
namespace {

void SetColor(const Rgb& c) {
  glColor3f(c.red, c.green, c.blue);
}

// The fourth component, alpha, is fixed at 1. glMaterialfv is one of the calls GL allows between
// glBegin and glEnd, which DrawSphere relies on.
void SetMaterial(float red, float green, float blue) {
  const GLfloat material[4] = {red, green, blue, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
}

void SetMaterialBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  SetMaterial(float(red * kByteToIntensity), float(green * kByteToIntensity),
              float(blue * kByteToIntensity));
}

// Returns a reference into the document's table or to the default, so DrawTriangles can keep its
// address for the length of a run. A face of -1 or kMaxFaces gets the default.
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

// Falls back to 1 so that callers can divide by the result; each element is then an orbit of its
// own.
std::int32_t OrbitSize(const TilingDocument& document) {
  return document.Group().order > 0 ? document.Group().order : 1;
}

// Hands back one of three existing colours by reference, not a copy: DrawLines compares addresses
// to see where the colour changes, so `plain` must be a lasting object.
const Rgb& MemberColor(std::int32_t k, std::int32_t index, std::int32_t selectedOrbit,
                       std::int32_t selected, const Rgb& plain) {
  if (k != selectedOrbit) return plain;
  return index == selected ? kSelectedMemberColor : kSelectedOrbitColor;
}

// Negative selections are caught before the division, which truncates towards zero: -1 / 60 is 0
// and would highlight the first orbit. There is no upper check here; DrawPoints makes its own.
std::int32_t SelectedOrbit(std::int32_t selected, std::int32_t n) {
  return selected >= 0 ? selected / n : NoIndex;
}

const GLsizei kPointStride = sizeof(TilePoint);

// The full point table begins with the reserved slots, so user point 0 sits at kReservedPointSlots
// and negative mesh indices fall below it. Indices made here fit only arrays that start at
// points()[0].
std::uint32_t Slot(std::int32_t index) {
  return std::uint32_t(index + kReservedPointSlots);
}

}  // namespace

// The camera must be loaded beforehand, as no projection or view is set here. The point size set
// first also serves the mesh points and the cursor. Each step sets the lighting it needs, so one
// step may leave it on or off for the next.
void ReferenceSceneRenderer::RenderScene(const TilingDocument& document, const SceneState& state) {
  glPointSize(kPointSize);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawPoints(document, state);
  if (state.settings.ShowSphere()) DrawSphere(document);
  if (state.settings.showFundamentalZone) DrawFundamentalZone(document);
  if (state.settings.showBasis) DrawBasis(kBasisLength);
  DrawLines(document, state.selectedLine);
  DrawTriangles(document, state.selectedTriangle);
  if (state.solidCheckEdges) DrawSolidCheckEdges(*state.solidCheckEdges);
  if (state.cursorHit) DrawCursor(state.cursorPoint);
}

void ReferenceSceneRenderer::DrawPoints(const TilingDocument& document, const SceneState& state) {
  const std::int32_t selectedPoint = state.selectedPoint;
  const std::int32_t n = OrbitSize(document);
  // Only whole orbits are drawn: 20,000 points in orbits of 60 give 333 orbits, and the last 20
  // points are left out.
  const std::int32_t orbits = document.pointCount() / n;
  const std::int32_t selectedOrbit = SelectedOrbit(selectedPoint, n);
  glDisable(GL_LIGHTING);
  glEnableClientState(GL_VERTEX_ARRAY);
  // Starts at the first user point, so the draws below use user indices directly, without Slot.
  // This is a client memory address, so no buffer may be bound to GL_ARRAY_BUFFER, or GL would
  // take it as an offset.
  glVertexPointer(3, GL_FLOAT, kPointStride, &document.UserPoints()[0].position);
  const std::int32_t drawn = orbits * n;
  if (selectedOrbit < 0 || selectedOrbit >= orbits) {
    SetColor(kPointColor);
    glDrawArrays(GL_POINTS, 0, drawn);
  } else {
    // With n = 60 and point 6000 selected, the orbit is 100 and first is 6000: points 0 to 5999 go
    // in one draw, 6000 to 6059 singly because the colour is not an array, and the rest from 6060.
    // A count of 0 at either end draws nothing.
    const std::int32_t first = selectedOrbit * n;
    SetColor(kPointColor);
    glDrawArrays(GL_POINTS, 0, first);
    for (std::int32_t i = first; i < first + n; ++i) {
      SetColor(i == selectedPoint ? kSelectedMemberColor : kSelectedOrbitColor);
      glDrawArrays(GL_POINTS, i, 1);
    }
    SetColor(kPointColor);
    glDrawArrays(GL_POINTS, first + n, drawn - first - n);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  DrawNormalStubs(document, state);
}

// Expects lighting to be off already, as DrawPoints leaves it.
void ReferenceSceneRenderer::DrawNormalStubs(const TilingDocument& document,
                                             const SceneState& state) {
  const std::int32_t selectedPoint = state.selectedPoint;
  const std::int32_t n = OrbitSize(document);
  const std::int32_t orbits = document.pointCount() / n;
  const std::int32_t selectedOrbit = SelectedOrbit(selectedPoint, n);
  glBegin(GL_LINES);
  for (std::int32_t k = 0; k < orbits; ++k) {
    const bool shown = k == selectedOrbit ? state.settings.showSelectedNormals != 0
                                          : state.settings.showOtherNormals != 0;
    if (!shown) continue;
    for (std::int32_t i = k * n; i < k * n + n; ++i) {
      // The stub runs along the base vector, not from the displayed position, so the two part
      // wherever position and base differ.
      const Vector3& base = document.UserPoints()[i].base;
      SetColor(MemberColor(k, i, selectedOrbit, selectedPoint, kPointColor));
      Vertex(base);
      Vertex(ScaleInDouble(base, kStubFactor));
    }
  }
  glEnd();
}

void ReferenceSceneRenderer::DrawSphere(const TilingDocument& document) {
  glDisable(GL_LIGHTING);
  SetColor(kMeshPointColor);
  glBegin(GL_POINTS);
  // Mesh points carry the negative indices, from -meshPointCount up to -1.
  for (std::int32_t i = -document.meshPointCount(); i < 0; ++i)
    Vertex(document.Point(i).base);
  glEnd();

  glEnable(GL_LIGHTING);
  SetMaterial(kSphereMaterial.red, kSphereMaterial.green, kSphereMaterial.blue);
  const SphereMesh& mesh = document.sphereMesh();
  const std::int32_t vertexCount = mesh.VertexCount();
  glBegin(GL_TRIANGLES);
  // Corners index mesh.vertices directly, so a triangle with one outside the table is skipped
  // whole.
  auto valid = [vertexCount](std::int32_t corner) { return corner >= 0 && corner < vertexCount; };
  for (const MeshTriangle& t : mesh.triangles) {
    if (!valid(t.corner0) || !valid(t.corner1) || !valid(t.corner2)) continue;
    SetMaterialBytes(t.red, t.green, t.blue);
    for (std::int32_t corner : {t.corner0, t.corner1, t.corner2}) {
      const Vector3& v = mesh.vertices[corner];
      // The vertex serves as its own normal, as on a sphere about the origin. The normal must come
      // first, since glVertex takes whatever normal is current.
      Normal(v);
      Vertex(v);
    }
  }
  glEnd();
}

void ReferenceSceneRenderer::DrawFundamentalZone(const TilingDocument& document) {
  glDisable(GL_LIGHTING);
  SetColor(kZoneColor);
  glBegin(GL_LINE_LOOP);
  for (const ZoneCorner& c : FundamentalZoneCorners(document.Group().kind))
    glVertex3d(c.x, c.y, c.z);
  glEnd();
}

void ReferenceSceneRenderer::DrawBasis(float length) {
  glLineWidth(kBasisLineWidth);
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
  // Later steps such as DrawLines and DrawCursor set no width of their own and count on 1.
  glLineWidth(1.0f);
}

void ReferenceSceneRenderer::DrawLines(const TilingDocument& document, std::int32_t selectedLine) {
  glDisable(GL_LIGHTING);
  const std::int32_t n = OrbitSize(document);
  const std::int32_t orbits = document.lineCount() / n;
  const std::int32_t selectedOrbit = SelectedOrbit(selectedLine, n);
  // Room for two indices per line, the most that can be needed; skipped lines leave the tail
  // unused. DrawTriangles refills the same buffer, which keeps its capacity between frames.
  indices_.resize(std::size_t(2) * document.lineCount());
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, kPointStride, &document.points()[0].position);
  std::size_t used = 0, runStart = 0;
  const Rgb* runColor = nullptr;
  // Draws the indices gathered since the last flush in one call. The early return on an empty run
  // also covers the first call, when runColor is still null.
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
      const Rgb* color = &MemberColor(k, i, selectedOrbit, selectedLine, kLineColor);
      if (color != runColor) {
        flush();
        runColor = color;
      }
      indices_[used++] = Slot(line.end0);
      indices_[used++] = Slot(line.end1);
    }
  }
  // No colour change follows the last run, so it has to be drawn here.
  flush();
  glDisableClientState(GL_VERTEX_ARRAY);
}

void ReferenceSceneRenderer::DrawTriangles(const TilingDocument& document,
                                           std::int32_t selectedTriangle) {
  glEnable(GL_LIGHTING);
  indices_.resize(std::size_t(3) * document.triangleCount());
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, kPointStride, &document.points()[0].position);
  // The base vectors act as normals, and one index picks both position and normal from the same
  // record.
  glNormalPointer(GL_FLOAT, kPointStride, &document.points()[0].base);
  std::size_t used = 0, runStart = 0;
  const FaceColor* runColor = nullptr;
  auto flush = [&] {
    if (used == runStart) return;
    SetMaterialBytes(runColor->red, runColor->green, runColor->blue);
    glDrawElements(GL_TRIANGLES, GLsizei(used - runStart), GL_UNSIGNED_INT, &indices_[runStart]);
    runStart = used;
  };
  // Goes through every triangle, with no rounding to whole orbits as for the lines.
  for (std::int32_t i = 0; i < document.triangleCount(); ++i) {
    const TileTriangle& t = document.triangles()[i];
    if (!document.IsPointIndex(t.corner0) || !document.IsPointIndex(t.corner1) ||
        !document.IsPointIndex(t.corner2)) {
      continue;
    }
    const FaceColor* color = &FaceColorOf(document, t.face);
    // Compares colours by value, so neighbouring faces with equal colours share one draw. The null
    // test must come first, as there is no run yet at the start.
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

  // The outline is optional: without a valid selection the method ends here, leaving lighting on.
  if (!document.IsTriangleIndex(selectedTriangle)) return;
  const TileTriangle& t = document.triangles()[selectedTriangle];
  if (!document.IsPointIndex(t.corner0) || !document.IsPointIndex(t.corner1) ||
      !document.IsPointIndex(t.corner2)) {
    return;
  }
  glDisable(GL_LIGHTING);
  glPushMatrix();
  // Scales about the origin to set the outline off from the face; the push and pop keep the scale
  // from reaching the cursor.
  glScalef(kOutlineScale, kOutlineScale, kOutlineScale);
  SetColor(kTriangleOutlineColor);
  glBegin(GL_LINE_LOOP);
  for (std::int32_t corner : {t.corner0, t.corner1, t.corner2}) {
    Vertex(document.Point(corner).position);
  }
  glEnd();
  glPopMatrix();
}

void ReferenceSceneRenderer::DrawSolidCheckEdges(const std::vector<SolidEdge>& edges) {
  if (edges.empty()) return;
  glDisable(GL_LIGHTING);
  glPushMatrix();
  glScalef(kOutlineScale, kOutlineScale, kOutlineScale);
  glLineWidth(kSolidCheckLineWidth);
  SetColor(kSolidCheckEdgeColor);
  glBegin(GL_LINES);
  for (const SolidEdge& edge : edges) {
    Vertex(edge.from);
    Vertex(edge.to);
  }
  glEnd();
  // Puts back the width that the cursor's stub is drawn with.
  glLineWidth(1.0f);
  glPopMatrix();
}

void ReferenceSceneRenderer::DrawCursor(const Vector3& cursorPoint) {
  glDisable(GL_LIGHTING);
  SetColor(kCursorColor);
  glBegin(GL_POINTS);
  Vertex(cursorPoint);
  glEnd();
  glBegin(GL_LINES);
  Vertex(cursorPoint);
  Vertex(ScaleInDouble(cursorPoint, kStubFactor));
  glEnd();
}

}  // namespace orvalis::reference

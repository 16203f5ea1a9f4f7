// Scene drawing: one frame of the view from the document's tables, in OpenGL 1.1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/rounding.h"
#include "geometry/vector3.h"
#include "model/tiling_document.h"
#include "surface/solid_check.h"
#include "view/appearance.h"
#include "view/camera.h"

namespace orvalis {

// What the editor tells the drawing besides the document: the selections, the display flags,
// the appearance, the device pixel ratio (dot sizes and line widths are multiplied by it) and
// the cursor on the sphere.
struct SceneState {
  std::int32_t selectedPoint = NoIndex;
  std::int32_t selectedLine = NoIndex;
  std::int32_t selectedTriangle = NoIndex;
  std::int32_t showSphere = 1;
  std::int32_t showBasis = 1;
  std::int32_t showFundamentalZone = 1;
  // Normal stubs of the selected orbit and of the others (each also needs the appearance's
  // normal switch of its class).
  std::int32_t showSelectedNormals = 1;
  std::int32_t showOtherNormals = 0;
  Appearance appearance;
  double pixelRatio = 1.0;
  std::int32_t cursorHit = 0;
  Vector3 cursorPoint;
  // The edges the last solid check reported (SolidCheck::edges), drawn until the window
  // clears them; not owned, null when there are none to show.
  const std::vector<SolidEdge>* solidCheckEdges = nullptr;
};

// The fixed colours; the defaults of those the View menu sets are in view/appearance.h.
inline constexpr Rgb kPointColor{0.0f, 0.0f, 1.0f};
inline constexpr Rgb kSelectedMemberColor{0.5f, 1.0f, 0.0f};  // the selected point or line
inline constexpr Rgb kSelectedOrbitColor{0.0f, 0.6f, 0.0f};   // the rest of its orbit
inline constexpr Rgb kLineColor{0.0f, 0.0f, 0.7f};
inline constexpr Rgb kMeshPointColor{1.0f, 0.0f, 1.0f};
inline constexpr Rgb kSphereMaterial{0.2f, 0.2f, 0.5f};
inline constexpr Rgb kStartMaterial{0.9f, 0.1f, 0.1f};
inline constexpr Rgb kZoneColor{1.0f, 0.0f, 0.0f};
inline constexpr Rgb kCursorColor{1.0f, 0.0f, 0.0f};
inline constexpr Rgb kTriangleOutlineColor{0.0f, 1.0f, 0.5f};
inline constexpr Rgb kSolidCheckEdgeColor{1.0f, 0.8f, 0.0f};  // no other item is yellow
// A colour byte c is drawn with the intensity c · kByteToIntensity (geometry/rounding.h).

inline constexpr float kBasisLength = 1.5f;
inline constexpr float kBasisLineWidth = 3.0f;
inline constexpr float kPointSize = 5.0f;
// Normal stubs and the cursor stub reach from the sphere out to 1.2 times the radius.
inline constexpr double kStubFactor = 1.2;
// The outline of the selected triangle is drawn slightly outside it, clear of its fill.
inline constexpr float kOutlineScale = 1.01f;
// The solid check's edges: thick enough to find on a full sphere, and, like the outline,
// lifted clear of the triangles they border.
inline constexpr float kSolidCheckLineWidth = 3.0f;

// The corners of the fundamental zone outline for a document of the given kind.
struct ZoneCorner {
  double x, y, z;
};
void FundamentalZoneCorners(std::int32_t kind, ZoneCorner corners[4]);

// The outline as drawn, a closed loop: each side from one corner to the next in
// kZoneArcPieces pieces whose inner points are pushed out onto the sphere, so that the sides
// follow the sphere (straight sides would run under its surface, hidden by it).
inline constexpr int kZoneArcPieces = 16;
std::vector<ZoneCorner> ZoneOutline(std::int32_t kind);

// The sphere as drawn: each mesh triangle split kSphereDisplayLevels times into four at its
// sides' midpoints on the sphere (AppendSplit appends the corners of the pieces).
inline constexpr int kSphereDisplayLevels = 2;
void AppendSplit(const Vector3& a, const Vector3& b, const Vector3& c, int levels,
                 std::vector<Vector3>& out);

// Sets the GL state every frame relies on: depth test with GL_LEQUAL, lighting with one
// directional light from (1, 1, 1, 0) fixed in eye coordinates, back faces culled, an opaque
// black background; and leaves the model-view stack two levels deep.
void SetFixedGlState();

// Loads the camera's matrices: the projection, then the model-view stack as the camera
// translation with translation · rotation above it. Keeps the stack two levels deep.
void LoadCamera(const Camera& camera);

// How the tables reach the GL: vertex by vertex (immediate mode), or as GL 1.1 client vertex
// arrays pointing straight into the document's point table. Both give the same picture (Mesa's
// software rasteriser rounds an interpolated colour of 0.7 to 179 rather than 178 on a few line
// pixels in immediate mode). The arrays take about half the time of a full frame and a fifth
// of the processor's share of it, so they are the default.
enum class DrawPath { kImmediate, kVertexArrays };

// Draws frames. Every Draw routine switches lighting on or off itself and leaves the colour
// and material undefined for the next. Items that name a point that does not exist are left
// out rather than drawn from stale slots.
class SceneRenderer {
 public:
  DrawPath path = DrawPath::kVertexArrays;

  // Clears the frame and draws everything, in this order: points, sphere, fundamental zone,
  // axes, lines, triangles, the solid check's edges, cursor. The toolkit presents the frame.
  void RenderScene(const TilingDocument& document, const SceneState& state);

  // The sphere's fill is pushed back in depth (polygon offset), so that what lies on the
  // sphere (mesh markers, the zone outline, points and lines) is drawn over it rather than
  // half into it; picking does not read the depth buffer and is unaffected.
  void DrawPoints(const TilingDocument& document, const SceneState& state);
  void DrawSphere(const TilingDocument& document, const SceneState& state);
  void DrawFundamentalZone(const TilingDocument& document, double pixelRatio);
  void DrawBasis(float length, double pixelRatio);
  void DrawLines(const TilingDocument& document, const SceneState& state);
  void DrawTriangles(const TilingDocument& document, std::int32_t selectedTriangle,
                     double pixelRatio);
  // The cursor mark: its dot and its stub as the appearance's cursor class says.
  void DrawCursor(const SceneState& state);
  // The solid check's offending edges as unlit segments in kSolidCheckEdgeColor,
  // kSolidCheckLineWidth pixels wide (scaled by the pixel ratio) and scaled by kOutlineScale
  // about the centre, depth tested so that the far side of the sphere hides them; the line
  // width returns to 1.
  void DrawSolidCheckEdges(const std::vector<SolidEdge>& edges, double pixelRatio);

 private:
  void DrawPointRange(const TilingDocument& document, std::int32_t from, std::int32_t to,
                      std::int32_t selectedPoint, const Rgb& selectedColor, const Rgb& plainColor);
  void DrawNormalStubs(const TilingDocument& document, const SceneState& state);
  void DrawLinesAsArrays(const TilingDocument& document, std::int32_t selectedLine,
                         const Rgb& lineColor);
  void DrawTrianglesAsArrays(const TilingDocument& document);

  // The sphere as drawn: each mesh triangle split into 4^kSphereDisplayLevels pieces on the
  // sphere, made again when the document's mesh differs from displaySource_.
  struct DisplayRun {
    std::uint8_t red, green, blue;  // the mesh triangles' colour
    std::size_t first, count;       // vertices of displayVertices_
  };
  SphereMesh displaySource_;
  std::vector<Vector3> displayVertices_;
  std::vector<DisplayRun> displayRuns_;

  // Point indices shifted to slots of the point table, for glDrawElements.
  std::vector<std::uint32_t> indices_;
};

}  // namespace orvalis

// Scene drawing: one frame of the view from the document's tables, in OpenGL 1.1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/rounding.h"
#include "geometry/symmetry_kind.h"
#include "geometry/vector3.h"
#include "model/tiling_document.h"
#include "surface/solid_check.h"
#include "view/camera.h"
#include "view/scene_buffers.h"
#include "view/view_settings.h"

namespace orvalis {

// What the editor tells the drawing besides the document: the selections, the view settings,
// the device pixel ratio (dot sizes and line widths are multiplied by it) and the cursor on
// the sphere.
struct SceneState {
  std::int32_t selectedPoint = NoIndex;
  std::int32_t selectedLine = NoIndex;
  std::int32_t selectedTriangle = NoIndex;
  ViewSettings settings;
  double pixelRatio = 1.0;
  std::int32_t cursorHit = 0;
  Vector3 cursorPoint;
  // The edges the last solid check reported (SolidCheck::edges), drawn until the window
  // clears them; not owned, null when there are none to show.
  const std::vector<SolidEdge>* solidCheckEdges = nullptr;
  // A face whose outline is drawn over its triangles (the current face in Faces mode), or
  // NoIndex.
  std::int32_t highlightFace = NoIndex;
};

// Colours the View menu does not set. The dots, lines and sphere it sets are drawn in the
// colours of the view settings' Appearance, whose initialisers (view/appearance.h) are the
// defaults; kPointColor and kLineColor repeat two of them for bench/view's reference scene.
inline constexpr Rgb kPointColor{0.0f, 0.0f, 1.0f};
// Selections are orange, clear on the white sphere, on the blue lines and on black.
inline constexpr Rgb kSelectedMemberColor{1.0f, 0.45f, 0.0f};  // the selected point or line
inline constexpr Rgb kSelectedOrbitColor{0.7f, 0.25f, 0.0f};   // the rest of its orbit
inline constexpr Rgb kLineColor{0.0f, 0.0f, 0.7f};
inline constexpr Rgb kMeshPointColor{1.0f, 0.0f, 1.0f};  // the dots of the symmetry axes
// The reserved mesh points that lie on no axis: smaller, dark grey.
inline constexpr Rgb kOtherMeshPointColor{0.35f, 0.35f, 0.35f};
inline constexpr Rgb kSphereMaterial{0.2f, 0.2f, 0.5f};
inline constexpr Rgb kStartMaterial{0.9f, 0.1f, 0.1f};
inline constexpr Rgb kZoneColor{1.0f, 0.0f, 0.0f};
inline constexpr Rgb kMirrorColor{0.4f, 0.9f, 1.0f};
inline constexpr Rgb kCursorColor{1.0f, 0.0f, 0.0f};
inline constexpr Rgb kTriangleOutlineColor = kSelectedMemberColor;
inline constexpr Rgb kFaceOutlineColor = kSelectedMemberColor;
inline constexpr Rgb kSolidCheckEdgeColor{1.0f, 0.8f, 0.0f};  // no other item is yellow
// A colour byte c is drawn with the intensity c · kByteToIntensity (geometry/rounding.h).

inline constexpr float kBasisLength = 1.5f;
inline constexpr float kBasisLineWidth = 3.0f;
inline constexpr float kPointSize = 5.0f;
inline constexpr float kOtherMeshPointSize = 3.0f;
// Normal stubs and the cursor stub reach from the sphere out to 1.2 times the radius.
inline constexpr double kStubFactor = 1.2;
// The outline of the selected triangle is drawn slightly outside it, clear of its fill.
inline constexpr float kOutlineScale = 1.01f;
// The solid check's edges: thick enough to find on a full sphere, and, like the outline,
// lifted clear of the triangles they border.
inline constexpr float kSolidCheckLineWidth = 3.0f;
// The outline of the highlighted face, in pixels at ratio 1.
inline constexpr float kFaceOutlineWidth = 2.0f;
// The arrow head on the selected line, pointing the way a walk from the selected point goes:
// its length along the line (radians, at most kArrowShare of the line) and its half-width as
// a share of its length.
inline constexpr double kArrowLength = 0.07;
inline constexpr double kArrowShare = 0.3;
inline constexpr double kArrowHalfWidth = 0.45;

// The largest distance from the centre of anything the document draws on or over the sphere:
// the lifted lines, and points raised off it.
double OuterRadius(const TilingDocument& document);

// The corners of the fundamental zone outline for a document of the given kind (its
// SymmetryKind's zone); none for a value that names no kind.
std::span<const ZoneCorner> FundamentalZoneCorners(std::int32_t kind);

// The outline as drawn, a closed loop: each side from one corner to the next in
// kZoneArcPieces pieces whose inner points are pushed out onto the sphere, so that the sides
// follow the sphere (straight sides would run under its surface, hidden by it).
inline constexpr int kZoneArcPieces = 16;
std::vector<ZoneCorner> ZoneOutline(std::int32_t kind);
std::vector<ZoneCorner> ZoneOutline(std::span<const ZoneCorner> corners);
// The zone's corners as the view draws them: the image of the kind's zone under the group's
// rotation that faces the start-up view most (the mean of its corners furthest towards +z),
// so that the outline shows face-on when the window opens, not edge-on at the sphere's rim.
// Every image of a fundamental zone is one.
std::vector<ZoneCorner> ShownZoneCorners(const TilingDocument& document);

// The great circle of the mirror plane with this unit normal, as drawn: a closed loop of
// kMirrorCirclePieces points on the sphere.
inline constexpr int kMirrorCirclePieces = 128;
std::vector<ZoneCorner> MirrorCircle(const SphereDirection& normal);

// The sphere as drawn: each mesh triangle split kSphereDisplayLevels times into four at its
// sides' midpoints on the sphere (AppendSplit appends the corners of the pieces).
inline constexpr int kSphereDisplayLevels = 2;
void AppendSplit(const Vector3& a, const Vector3& b, const Vector3& c, int levels,
                 std::vector<Vector3>& out);

// Which pieces of the display sphere (corners in threes, as AppendSplit gives them for each
// mesh triangle in turn) are drawn: those not wholly under the document's triangles, seen from
// the centre (the piece's centre and its corners moved a tenth of the way towards it all lie
// in a triangle's cone, surface/coverage.h). So a closed fill hides the sphere everywhere.
std::vector<bool> PiecesShown(const TilingDocument& document, const std::vector<Vector3>& display);

// Sets the GL state every frame relies on: depth test with GL_LEQUAL, lighting with one
// directional light from (1, 1, 1, 0) fixed in eye coordinates, back faces culled, an opaque
// black background; and leaves the model-view stack two levels deep.
void SetFixedGlState();

// Loads the camera's matrices: the projection, then the model-view stack as the camera
// translation with translation · rotation above it. Keeps the stack two levels deep.
void LoadCamera(const Camera& camera);

// How the tables reach the GL: vertex by vertex (immediate mode), or as vertex arrays: GL 1.1
// client arrays pointing straight into the document's point table, or, where the renderer is
// given buffer objects, the same arrays kept in the GL. All give the same picture (Mesa's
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

  // Vertex arrays from buffer objects of the current context: the point table, the display
  // sphere and the line and triangle indices are made there on the next draw and sent again
  // only when they change (by content: whatever writes the tables is noticed). The owner calls
  // ReleaseBufferObjects with that context current before the context goes or before drawing
  // in another one. Incomplete functions (a GL before 1.5) keep the arrays in client memory.
  void UseBufferObjects(const BufferFunctions& functions);
  bool UsesBufferObjects() const { return gl_.Complete(); }
  // Deletes the buffer objects; the arrays come from client memory again.
  void ReleaseBufferObjects();
  // The same without a GL call, for a context that has gone and taken its objects with it.
  void AbandonBufferObjects();

  // Clears the frame and draws everything, in this order: points, triangles, sphere,
  // fundamental zone, axes, lines, the outlines of the selected triangle and the highlighted
  // face, the solid check's edges, cursor. The toolkit presents the frame.
  //
  // Filled triangles lie inside the sphere (their corners are on it), so the sphere is cut
  // away where they are: each triangle that faces away from the centre marks the pixels it
  // draws in the stencil buffer, and the sphere is drawn only where none did. (From outside,
  // such a triangle can be hidden only by the part of the sphere it cuts off.) Without a
  // stencil buffer the sphere is drawn whole.
  void RenderScene(const TilingDocument& document, const SceneState& state);

  // The sphere's fill is pushed back in depth (polygon offset), so that what lies on the
  // sphere (mesh markers, the zone outline, points and lines) is drawn over it rather than
  // half into it; picking does not read the depth buffer and is unaffected. Lines are drawn as
  // arcs lifted over the sphere (geometry/arc.h); the selected line carries an arrow head
  // from its selected end.
  void DrawPoints(const TilingDocument& document, const SceneState& state);
  void DrawSphere(const TilingDocument& document, const SceneState& state);
  void DrawFundamentalZone(const TilingDocument& document, double pixelRatio);
  void DrawMirrorCircles(const TilingDocument& document, double pixelRatio);
  void DrawBasis(float length, double pixelRatio);
  void DrawLines(const TilingDocument& document, const SceneState& state);
  // The triangles; with markStencil, those facing away from the centre set the stencil to
  // 1 where they are drawn. Then the outline of the selected triangle.
  void DrawTriangles(const TilingDocument& document, std::int32_t selectedTriangle,
                     double pixelRatio, bool markStencil = false);
  // The arrow head of the selected line (state.selectedLine, walked from state.selectedPoint).
  void DrawWalkArrow(const TilingDocument& document, const SceneState& state);
  // The outline of a face: the edges of its triangles that no other triangle of it shares,
  // lifted by kOutlineScale, kFaceOutlineWidth wide.
  void DrawFaceOutline(const TilingDocument& document, std::int32_t face, double pixelRatio);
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
  void DrawTrianglesAsArrays(const TilingDocument& document, bool markStencil);
  // Points the vertex array (and with normals, the normal array) at the points' positions
  // (and bases) from slot 0 on: in the point buffers, bound, or in the document's table.
  void PointArrays(const TilingDocument& document, bool normals);
  // Brings the point buffers up to date with the table, once within RenderScene.
  void SyncPointBuffers(const TilingDocument& document);
  struct IndexArray;
  // The start of the array's indices for glDrawElements: offset 0 of its buffer, bound and
  // holding them, or their address.
  std::uintptr_t IndexStart(IndexArray& array);
  // Unbinds the array and element buffers after a draw from them.
  void UnbindBuffers();

  // The sphere as drawn: each mesh triangle split into 4^kSphereDisplayLevels pieces on the
  // sphere, made again when the document's mesh differs from displaySource_.
  struct DisplayRun {
    std::uint8_t red, green, blue;  // the mesh triangles' colour
    std::size_t first, count;       // vertices of displayVertices_
  };
  SphereMesh displaySource_;
  std::vector<Vector3> displayVertices_;
  std::vector<DisplayRun> displayRuns_;
  // The pieces drawn (PiecesShown), so that a closed fill hides the sphere also round its
  // rim, where the triangles face away. Made again when the display sphere, the triangles or
  // the points change.
  std::vector<Vector3> shownVertices_;
  std::vector<DisplayRun> shownRuns_;
  std::vector<TileTriangle> shownFor_;
  std::uint64_t shownRevision_ = 0;
  bool shownBuilt_ = false;
  void CutDisplaySphere(const TilingDocument& document);

  // The mirror circles of the group of kind mirrorKind_, one loop of kMirrorCirclePieces
  // points after another; made again when the document's kind differs.
  std::int32_t mirrorKind_ = 0;
  std::vector<ZoneCorner> mirrorLoops_;
  // The zone's outline as drawn, for the group it was made for.
  std::int32_t zoneKind_ = 0, zoneOrder_ = 0;
  std::vector<ZoneCorner> zoneOutline_;

  // Point indices shifted to slots of the point table, for glDrawElements, in runs of one
  // colour; built again only when what they are built from differs from the copy kept.
  struct IndexArray {
    std::vector<std::uint32_t> indices;
    std::size_t used = 0;
    bool built = false;
    KeptBuffer buffer;
    bool inBuffer = false;
  };
  // Lines: a run's colour class is that of MemberColor (plain, selected member or the rest of
  // the selected orbit); the plain colour is the frame's.
  enum class LineClass { kPlain, kSelectedMember, kSelectedOrbit };
  // Indices (or vertices) [first, first + count) drawn in one colour, which key tells.
  template <class Key>
  struct IndexRun {
    std::size_t first, count;
    Key key;
  };
  // The lines' arcs as pairs of vertices for GL_LINES, in runs of one colour class; built
  // again only when the lines, the points or the selection differ from the copies kept.
  struct LineArcs {
    std::vector<Vector3> vertices;
    std::vector<IndexRun<LineClass>> runs;
    std::vector<TileLine> lines;
    std::uint64_t pointsRevision = 0;
    std::int32_t order = 0, selectedLine = NoIndex;
    bool built = false;
    KeptBuffer buffer;
    bool inBuffer = false;
  };
  // Triangles: a run's key is the face colour, and whether the triangles face away from the
  // centre (they mark the stencil).
  struct TriangleKey {
    FaceColor color;
    bool outward;
    bool operator==(const TriangleKey&) const = default;
  };
  struct TriangleIndices : IndexArray {
    std::uint64_t pointsRevision = 0;  // the orientations follow the positions
    std::vector<IndexRun<TriangleKey>> runs;
    std::vector<TileTriangle> triangles;
    std::array<FaceColor, kMaxFaces> faceColors{};
    std::int32_t pointCount = 0, meshPointCount = 0;
  };
  LineArcs lineArcs_;
  TriangleIndices triangleIndices_;
  void BuildLineArcs(const TilingDocument& document, std::int32_t selectedLine);
  // A number that changes whenever the point table (slot 0 up to the last user point) does,
  // compared with a copy once within RenderScene.
  std::uint64_t PointsRevision(const TilingDocument& document);
  std::vector<TilePoint> seenPoints_;
  std::uint64_t pointsRevision_ = 0;
  bool revisionChecked_ = false;
  void DrawTriangleFills(const TilingDocument& document, bool markStencil);
  void DrawTriangleOutline(const TilingDocument& document, std::int32_t selectedTriangle,
                           double pixelRatio);
  void BuildTriangleIndices(const TilingDocument& document);

  // The buffer objects and what they hold: the display sphere's vertices (filled when made
  // again), the lines' arcs, the triangle indices (in their IndexArray), and for point slots from 0
  // to the last user point their positions, and their positions each followed by its base (the
  // vertices and normals of triangles); packed tight, as the GL reads them fastest. They are filled
  // from pointSlots_, a copy of the table compared with it once within RenderScene.
  BufferFunctions gl_;
  KeptBuffer sphereBuffer_;
  KeptBuffer positionBuffer_, positionBaseBuffer_;
  std::vector<TilePoint> pointSlots_;
  std::vector<float> packed_;
  bool pointsInBuffers_ = false, sphereInBuffer_ = false;
  bool inFrame_ = false, pointsChecked_ = false;
  bool cutSphere_ = false;  // within RenderScene: the sphere only where no triangle marked
};

}  // namespace orvalis

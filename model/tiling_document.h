// TilingDocument: the group, the reference meshes and the fixed tables of one tiling.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "geometry/rotation_group.h"
#include "geometry/sphere_mesh.h"
#include "geometry/vector3.h"

namespace orvalis {

// Stands for no point, line, triangle or face. It is negative, so the test index >= 0 that
// guards user-point operations rejects it too.
inline constexpr std::int32_t NoIndex = std::int32_t(0x80000001u);

// Table capacities. Saved files are checked against the same numbers.
inline constexpr int kReservedPointSlots = 100;  // mesh points sit just before user point 0
inline constexpr int kMaxUserPoints = 20000;
inline constexpr int kMaxLines = 20000;
inline constexpr int kMaxTriangles = 10000;
inline constexpr int kMaxFaces = 100;

// Largest difference of a base component from the image of the block's first base for
// which a block of points still counts as an orbit. Orbits made here match exactly; the
// margin only absorbs rounding in files written elsewhere, and is far below the spacing of
// points anyone could place by hand.
inline constexpr float kOrbitTolerance = 1e-5f;

// The largest group order (Ih): the orbit operations keep per-member tables of it.
inline constexpr int kMaxOrder = 120;

// 28 bytes, the record of the tiling file. position = base × weight, recomputed by every
// operation that writes base or weight.
struct TilePoint {
  Vector3 base;
  float weight = 0.0f;
  Vector3 position;
};

struct TileLine {
  std::int32_t end0 = 0;
  std::int32_t end1 = 0;
};

struct TileTriangle {
  std::int32_t corner0 = 0;
  std::int32_t corner1 = 0;
  std::int32_t corner2 = 0;
  std::int32_t face = 0;
};

// A colour byte c becomes the intensity c · (1/255) wherever it is drawn or exported;
// spare is kept and saved but never drawn.
struct FaceColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t spare = 0;

  bool operator==(const FaceColor&) const = default;
};

inline constexpr FaceColor kDefaultFaceColor{0, 255, 255, 255};

// The document holds its symmetry group (Group(): kind, order, elements, inverses and
// productTable). Point index i >= 0 is user point i, in slot kReservedPointSlots + i of
// points; indices −meshPointCount … −1 are the reserved mesh points (sphere-mesh vertex
// meshPointCount + i). User point i is member i mod order of orbit i / order.
//
// About 1 MB of fixed tables: allocate documents on the heap. A document is a value: a copy
// (or a moved-to document) holds its own tables and equals the original record for record.
class TilingDocument {
  // Kept first: the tables then lie at the offsets they had when the document derived from
  // the group, which the whole-table copies of a load or an undo are measured with.
  RotationGroup group_;

 public:
  TilingDocument();

  // The symmetry group of the current kind (its elements need not all be rotations); built
  // by Init.
  const RotationGroup& Group() const { return group_; }

  // --- The tables, read only -------------------------------------------------------------
  // They change only through the operations below, so every count stays within its table.
  // The records are those the operations and the whole-table loads leave (see
  // model/document_invariants.h for what the editing operations keep). Slots past a count
  // hold whatever was last there; only the face colours are read past their count (a
  // triangle's face number may run ahead of faceCount).
  const std::array<TilePoint, kReservedPointSlots + kMaxUserPoints>& points() const {
    return points_;
  }
  std::int32_t pointCount() const { return pointCount_; }
  std::int32_t meshPointCount() const { return meshPointCount_; }
  const std::array<TileLine, kMaxLines>& lines() const { return lines_; }
  std::int32_t lineCount() const { return lineCount_; }
  const std::array<TileTriangle, kMaxTriangles>& triangles() const { return triangles_; }
  std::int32_t triangleCount() const { return triangleCount_; }
  const std::array<FaceColor, kMaxFaces>& faceColors() const { return faceColors_; }
  std::int32_t faceCount() const { return faceCount_; }
  // The group's reference mesh and the sphere mesh subdivided from it; their vertices are
  // the reserved mesh points.
  const SphereMesh& baseMesh() const { return baseMesh_; }
  const SphereMesh& sphereMesh() const { return sphereMesh_; }

  // User point 0 and those after it: slot kReservedPointSlots of points onwards.
  const TilePoint* UserPoints() const { return points_.data() + kReservedPointSlots; }

  // Empties the user tables and leaves the single default face; group and meshes stay.
  void ClearTiling();
  // Builds meshes, group and reserved mesh points for the kind (a SymmetryKind value); the
  // user tables are kept. False, and nothing changes, for a value that names no kind.
  bool Init(std::int32_t kind);
  void InitIcosahedral() { Init(kIcosahedral); }
  void InitOctahedral() { Init(kOctahedral); }

  // --- Whole tables (a file's load, an undo) ---------------------------------------------
  // The user points, lines and triangles become copies of the given records and the counts
  // their sizes. False, and nothing changes, when one is longer than its table. The records
  // are taken as they are: the caller has checked them (CheckTableRecords).
  bool ReplaceUserTables(std::span<const TilePoint> userPoints, std::span<const TileLine> lines,
                         std::span<const TileTriangle> triangles);
  // Face slots 0 … colors.size() − 1 get the given colours (slots beyond keep theirs) and
  // faceCount becomes count. False, and nothing changes, unless colors.size() and count lie
  // in 0 … kMaxFaces.
  bool ReplaceFaceColors(std::span<const FaceColor> colors, std::int32_t count);
  // The reserved mesh points get the given records (a raise may have lifted them). False,
  // and nothing changes, unless there is one record for each of the meshPointCount points.
  bool ReplaceMeshPoints(std::span<const TilePoint> records);

  // True when index names a stored user point or a reserved mesh point.
  bool IsPointIndex(std::int32_t index) const {
    return index >= -meshPointCount_ && index < pointCount_;
  }
  bool IsUserPointIndex(std::int32_t index) const { return index >= 0 && index < pointCount_; }
  bool IsLineIndex(std::int32_t index) const { return index >= 0 && index < lineCount_; }
  bool IsTriangleIndex(std::int32_t index) const { return index >= 0 && index < triangleCount_; }
  bool IsFaceIndex(std::int32_t index) const { return index >= 0 && index < faceCount_; }

  // The point with index i (user or reserved); the caller checks IsPointIndex.
  const TilePoint& Point(std::int32_t index) const { return UserPoints()[index]; }

  // --- Orbits -----------------------------------------------------------------------------
  // Points and lines are kept in aligned blocks of n = order: block k holds slots k·n …
  // k·n + n − 1. A full point block is an orbit when its bases are the images of its first
  // base under R_0 … R_{n−1} (within kOrbitTolerance); blocks of single points (the
  // duplicates appended by RaiseFace, surface/raise_face.h) and the trailing pointCount mod
  // n points are not orbits, and every orbit operation refuses them. New orbits always start
  // on a block boundary (InsertPointOrbit moves trailing single points behind the new orbit).

  // First slot of the orbit holding user point i, or NoIndex when i is not an orbit member
  // (a reserved mesh point, NoIndex, a point beyond pointCount or a single point).
  std::int32_t OrbitStart(std::int32_t i) const;
  bool IsOrbitPoint(std::int32_t i) const { return OrbitStart(i) != NoIndex; }

  // --- Points -----------------------------------------------------------------------------
  // Appends one single user point (position = base × weight in float) and returns its
  // index; NoIndex, and nothing changes, when the table is full or a value is not finite.
  std::int32_t AppendPoint(Vector3 base, float weight);
  // Appends the orbit R_0 p … R_{n−1} p with the given weight and returns the index of its
  // member 0, which is the first slot of the block after the last full block (not the old
  // pointCount when single points trail: they move n slots up and every reference to them
  // is rewritten). NoIndex, and nothing changes, when pointCount + n >= kMaxUserPoints or p
  // or weight is not finite.
  std::int32_t InsertPointOrbit(Vector3 p, float weight);
  // Moves the orbit of user point i so that point i lies at q; every member keeps its own
  // weight. Does nothing unless i is an orbit member, q is finite and every member's new
  // base and position are finite.
  void MovePointOrbit(std::int32_t i, Vector3 q);
  // Removes the orbit of user point i. Lines and triangles still touching it are removed
  // first (DeleteLinesOfOrbit, DeleteTrianglesOfOrbit); then the last full block moves into
  // its slots and the trailing single points move down by n, with every reference
  // rewritten. Does nothing unless i is an orbit member.
  void DeletePointOrbit(std::int32_t i);
  // Every line end and triangle corner equal to oldIndex becomes newIndex. Does nothing
  // unless both name a stored user point or a reserved mesh point.
  void ReplacePointIndex(std::int32_t oldIndex, std::int32_t newIndex);
  // Redirects every reference to member productTable(i, g mod n) of g's orbit to member
  // productTable(i, j mod n) of j's orbit, for every i. The orbit of g keeps its records
  // (the caller deletes it). Does nothing unless g and j are members of two different orbits.
  void MergePointOrbits(std::int32_t g, std::int32_t j);
  // Redirects every reference to a member of g's orbit to a reserved mesh point: g goes to
  // NearestMeshPoint(base of g) and member k to the mesh point that R_k maps the same
  // generator onto, so lines and triangles stay symmetric even where two mesh points are
  // equally near. Does nothing unless g is an orbit member and mesh points exist.
  void SnapOrbitToMesh(std::int32_t g);
  // Point index (user or reserved mesh point) gets the weight w and the position base × w in
  // float; its base stays. Does nothing unless index names a stored point.
  void SetPointWeight(std::int32_t index, float w);
  // Every point from −meshPointCount up to (not including) end gets its position recomputed
  // as base × weight in float. Does nothing unless end lies in 0 … pointCount.
  void RecomputePositions(std::int32_t end);
  // Index (−meshPointCount … −1) of the reserved mesh point whose base is nearest to p
  // (squared distance in float); the lower index wins a tie. −meshPointCount when no
  // distance is below 5 (p far off the sphere or not finite); NoIndex when no mesh exists.
  std::int32_t NearestMeshPoint(Vector3 p) const;

  // --- Lines ------------------------------------------------------------------------------
  // Appends the single line (a, b) and returns its index; NoIndex, and nothing changes,
  // when the table is full or an end names no stored point.
  std::int32_t AppendLine(std::int32_t a, std::int32_t b);
  // Appends the block of n lines whose line i is the image under R_i of the line a-b: a
  // user end a gives member productTable(i, a mod n) of its orbit; a reserved mesh end gives
  // the mesh point nearest to R_i applied to its base. The block starts on a block boundary
  // (trailing single lines move n slots up). Returns the index of its first line; NoIndex,
  // and nothing changes, when lineCount + n >= kMaxLines or a user end is not an orbit
  // member or an end names nothing. a = b gives n degenerate lines.
  std::int32_t AddLineOrbit(std::int32_t a, std::int32_t b);
  // Removes line l; the last line moves into its slot. Does nothing for a stale index.
  void DeleteLine(std::int32_t l);
  // Removes the full block holding line l; the last full block moves into its slots and
  // trailing single lines move down by n. Does nothing when l lies in no full block.
  void DeleteLineOrbit(std::int32_t l);
  // Removes every full block with a line touching the orbit of user point p, and every
  // trailing single line touching it. Reserved mesh points belong to no orbit. Does nothing
  // unless p is an orbit member.
  void DeleteLinesOfOrbit(std::int32_t p);
  // Removes every line whose two ends are equal (DeleteLine, testing the same slot again).
  void RemoveDegenerateLines();
  // First line (in table order) whose ends include a and include b, else NoIndex. With
  // a = b any line touching a matches.
  std::int32_t FindLine(std::int32_t a, std::int32_t b) const;

  // --- Triangles --------------------------------------------------------------------------
  // Appends the triangle (a, b, c) of face f and returns its index; NoIndex, and nothing
  // changes, when the table is full, a corner names no stored point or f is not in
  // 0 … kMaxFaces − 1 (a face number may run ahead of faceCount).
  std::int32_t AppendTriangle(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t f);
  // Removes triangle t; the last triangle moves into its slot. Does nothing for a stale index.
  void DeleteTriangle(std::int32_t t);
  // Removes every triangle with a corner in the orbit of user point p (reserved mesh points
  // belong to no orbit). Does nothing unless p is an orbit member.
  void DeleteTrianglesOfOrbit(std::int32_t p);
  // Removes every triangle whose face is f.
  void DeleteTrianglesOfFace(std::int32_t f);
  // In triangles 0 … count − 1 whose face is not exceptFace, every corner c with a target
  // (first <= c < first + target.size() and target[c − first] != NoIndex) becomes
  // target[c − first]. Does nothing unless 0 <= count <= triangleCount and every target
  // names a stored point.
  void RedirectTriangleCorners(std::int32_t count, std::int32_t exceptFace, std::int32_t first,
                               std::span<const std::int32_t> target);
  // In triangle t, every corner equal to from becomes to. Does nothing unless t is a
  // triangle and both name a stored point.
  void RedirectTriangleCorner(std::int32_t t, std::int32_t from, std::int32_t to);
  // Keeps the first count triangles and removes those after them. Does nothing unless
  // 0 <= count <= triangleCount.
  void TruncateTriangles(std::int32_t count);

  // --- Faces ------------------------------------------------------------------------------
  // Appends a face colour and returns the new face number; NoIndex when 100 faces exist.
  std::int32_t AppendFaceColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                               std::uint8_t spare);
  // Face f gets the colour red, green, blue; its spare byte stays. Does nothing unless f is
  // a face.
  void SetFaceColor(std::int32_t f, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // Removes face f: the last face's colour moves into slot f and its triangles get number f.
  // The triangles of f itself are not removed (the caller clears them first). Does nothing
  // unless 0 <= f < faceCount.
  void DeleteFace(std::int32_t f);
  // Every triangle of face oldFace gets face newFace. Does nothing unless both are faces.
  void RenumberFace(std::int32_t oldFace, std::int32_t newFace);

 private:
  std::array<TilePoint, kReservedPointSlots + kMaxUserPoints> points_{};
  std::int32_t pointCount_ = 0;
  std::int32_t meshPointCount_ = 0;
  std::array<TileLine, kMaxLines> lines_{};
  std::int32_t lineCount_ = 0;
  std::array<TileTriangle, kMaxTriangles> triangles_{};
  std::int32_t triangleCount_ = 0;
  std::array<FaceColor, kMaxFaces> faceColors_{};
  std::int32_t faceCount_ = 0;
  SphereMesh baseMesh_;
  SphereMesh sphereMesh_;

  // Writable slots, for the operations only.
  TilePoint* UserPointSlots() { return points_.data() + kReservedPointSlots; }
  TilePoint& PointSlot(std::int32_t index) { return UserPointSlots()[index]; }

  bool IsBuiltFor(std::int32_t kind) const;
  void PublishMeshPoints();
  // Calls visit(index) on every line end, then every triangle corner, in table order.
  template <typename Visit>
  void ForEachReference(Visit visit) {
    for (std::int32_t l = 0; l < lineCount_; ++l) {
      visit(lines_[l].end0);
      visit(lines_[l].end1);
    }
    for (std::int32_t t = 0; t < triangleCount_; ++t) {
      visit(triangles_[t].corner0);
      visit(triangles_[t].corner1);
      visit(triangles_[t].corner2);
    }
  }
  // Adds delta to every line end and triangle corner in first … first + count − 1.
  void ShiftPointReferences(std::int32_t first, std::int32_t count, std::int32_t delta);
  // Rewrites every line end and triangle corner in first … first + n − 1 to target[e − first].
  void RemapOrbitReferences(std::int32_t first, const std::int32_t* target);
};

}  // namespace orvalis

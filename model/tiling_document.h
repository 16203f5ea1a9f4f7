// TilingDocument: the group, the reference meshes and the fixed tables of one tiling.
#pragma once

#include <array>
#include <cstdint>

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

// The document leads with its rotation group (kind, order, rotations, inverses and
// productTable). Point index i >= 0 is user point i, in slot kReservedPointSlots + i of
// points; indices −meshPointCount … −1 are the reserved mesh points (sphere-mesh vertex
// meshPointCount + i). User point i is member i mod order of orbit i / order.
//
// About 1 MB of fixed tables: allocate documents on the heap. A document refers into itself
// (userPoints) and is neither copied nor moved.
class TilingDocument : public RotationGroup {
 public:
  TilingDocument();
  TilingDocument(const TilingDocument&) = delete;
  TilingDocument& operator=(const TilingDocument&) = delete;

  std::array<TilePoint, kReservedPointSlots + kMaxUserPoints> points{};
  TilePoint* const userPoints = points.data() + kReservedPointSlots;
  std::int32_t pointCount = 0;
  std::int32_t meshPointCount = 0;
  std::array<TileLine, kMaxLines> lines{};
  std::int32_t lineCount = 0;
  std::array<TileTriangle, kMaxTriangles> triangles{};
  std::int32_t triangleCount = 0;
  std::array<FaceColor, kMaxFaces> faceColors{};
  std::int32_t faceCount = 0;
  SphereMesh baseMesh;
  SphereMesh sphereMesh;
  std::int32_t showSelectedNormals = 1;
  std::int32_t showOtherNormals = 0;

  // Empties the user tables and leaves the single default face; group and meshes stay.
  void ClearTiling();
  // Build meshes, group and reserved mesh points for kind 1 or 2; user tables are kept.
  void InitIcosahedral();
  void InitOctahedral();

  // True when index names a stored user point or a reserved mesh point.
  bool IsPointIndex(std::int32_t index) const {
    return index >= -meshPointCount && index < pointCount;
  }
  bool IsUserPointIndex(std::int32_t index) const { return index >= 0 && index < pointCount; }
  bool IsLineIndex(std::int32_t index) const { return index >= 0 && index < lineCount; }
  bool IsTriangleIndex(std::int32_t index) const { return index >= 0 && index < triangleCount; }
  bool IsFaceIndex(std::int32_t index) const { return index >= 0 && index < faceCount; }

  // The point with index i (user or reserved); the caller checks IsPointIndex.
  TilePoint& Point(std::int32_t index) { return userPoints[index]; }
  const TilePoint& Point(std::int32_t index) const { return userPoints[index]; }

 private:
  void PublishMeshPoints();
};

}  // namespace orvalis

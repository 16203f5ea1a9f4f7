// Construction, initialisation for a symmetry kind and clearing of the tiling document.
#include "model/tiling_document.h"

#include <algorithm>

namespace orvalis {

TilingDocument::TilingDocument() {
  group_.BuildIcosahedral();
  faceColors[0] = kDefaultFaceColor;
  faceCount = 1;
}

void TilingDocument::ClearTiling() {
  pointCount = 0;
  lineCount = 0;
  faceCount = 0;
  triangleCount = 0;
  faceColors[0] = kDefaultFaceColor;
  faceCount = 1;
}

void TilingDocument::InitIcosahedral() {
  BuildBaseIcosahedron(baseMesh);
  BuildSphereMesh(sphereMesh, baseMesh);
  group_.BuildIcosahedral();
  PublishMeshPoints();
}

void TilingDocument::InitOctahedral() {
  BuildBaseOctahedron(baseMesh);
  BuildSphereMesh(sphereMesh, baseMesh);
  group_.BuildOctahedral();
  PublishMeshPoints();
}

bool TilingDocument::ReplaceUserTables(std::span<const TilePoint> userPoints,
                                       std::span<const TileLine> newLines,
                                       std::span<const TileTriangle> newTriangles) {
  if (userPoints.size() > std::size_t(kMaxUserPoints) || newLines.size() > lines.size() ||
      newTriangles.size() > triangles.size()) {
    return false;
  }
  std::copy(userPoints.begin(), userPoints.end(), UserPoints());
  std::copy(newLines.begin(), newLines.end(), lines.begin());
  std::copy(newTriangles.begin(), newTriangles.end(), triangles.begin());
  pointCount = std::int32_t(userPoints.size());
  lineCount = std::int32_t(newLines.size());
  triangleCount = std::int32_t(newTriangles.size());
  return true;
}

bool TilingDocument::ReplaceFaceColors(std::span<const FaceColor> colors, std::int32_t count) {
  if (colors.size() > faceColors.size() || count < 0 || count > kMaxFaces) return false;
  std::copy(colors.begin(), colors.end(), faceColors.begin());
  faceCount = count;
  return true;
}

bool TilingDocument::ReplaceMeshPoints(std::span<const TilePoint> records) {
  if (records.size() != std::size_t(meshPointCount)) return false;
  std::copy(records.begin(), records.end(), &Point(-meshPointCount));
  return true;
}

// Sphere-mesh vertex m becomes the point with index m − meshPointCount.
void TilingDocument::PublishMeshPoints() {
  meshPointCount = sphereMesh.VertexCount();
  for (int m = 0; m < meshPointCount; ++m) {
    TilePoint& p = Point(m - meshPointCount);
    p.base = sphereMesh.vertices[m];
    p.weight = 1.0f;
    p.position = p.base;
  }
}

}  // namespace orvalis

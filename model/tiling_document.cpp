// Construction, initialisation for a symmetry kind and clearing of the tiling document.
#include "model/tiling_document.h"

#include <algorithm>

#include "geometry/symmetry_kind.h"

namespace orvalis {

TilingDocument::TilingDocument() {
  group_.BuildIcosahedral();
  faceColors_[0] = kDefaultFaceColor;
  faceCount_ = 1;
}

void TilingDocument::ClearTiling() {
  pointCount_ = 0;
  lineCount_ = 0;
  faceCount_ = 0;
  triangleCount_ = 0;
  faceColors_[0] = kDefaultFaceColor;
  faceCount_ = 1;
}

// The group and the meshes are functions of the kind alone, so a document that has them
// for this kind keeps them (building the product table is most of a file's load); the
// reserved mesh points are always published again, since a raise may have lifted them.
bool TilingDocument::IsBuiltFor(std::int32_t kind) const {
  return group_.kind == kind && sphereMesh_.VertexCount() > 0;
}

bool TilingDocument::Init(std::int32_t kind) {
  const SymmetryKind* k = FindSymmetryKind(kind);
  if (k == nullptr) return false;
  if (!IsBuiltFor(kind)) {
    k->buildBaseMesh(baseMesh_);
    BuildSphereMesh(sphereMesh_, baseMesh_);
    (group_.*k->buildGroup)();
  }
  PublishMeshPoints();
  return true;
}

bool TilingDocument::ReplaceUserTables(std::span<const TilePoint> userPoints,
                                       std::span<const TileLine> newLines,
                                       std::span<const TileTriangle> newTriangles) {
  if (userPoints.size() > std::size_t(kMaxUserPoints) || newLines.size() > lines_.size() ||
      newTriangles.size() > triangles_.size()) {
    return false;
  }
  std::copy(userPoints.begin(), userPoints.end(), UserPointSlots());
  std::copy(newLines.begin(), newLines.end(), lines_.begin());
  std::copy(newTriangles.begin(), newTriangles.end(), triangles_.begin());
  pointCount_ = std::int32_t(userPoints.size());
  lineCount_ = std::int32_t(newLines.size());
  triangleCount_ = std::int32_t(newTriangles.size());
  return true;
}

bool TilingDocument::ReplaceFaceColors(std::span<const FaceColor> colors, std::int32_t count) {
  if (colors.size() > faceColors_.size() || count < 0 || count > kMaxFaces) return false;
  std::copy(colors.begin(), colors.end(), faceColors_.begin());
  faceCount_ = count;
  return true;
}

bool TilingDocument::ReplaceMeshPoints(std::span<const TilePoint> records) {
  if (records.size() != std::size_t(meshPointCount_)) return false;
  std::copy(records.begin(), records.end(), &PointSlot(-meshPointCount_));
  return true;
}

// Sphere-mesh vertex m becomes the point with index m − meshPointCount.
void TilingDocument::PublishMeshPoints() {
  meshPointCount_ = sphereMesh_.VertexCount();
  for (int m = 0; m < meshPointCount_; ++m) {
    TilePoint& p = PointSlot(m - meshPointCount_);
    p.base = sphereMesh_.vertices[m];
    p.weight = 1.0f;
    p.position = p.base;
  }
}

}  // namespace orvalis

// Construction, initialisation for a symmetry kind and clearing of the tiling document.
#include "model/tiling_document.h"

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

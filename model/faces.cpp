// Faces: appending a face colour, deleting a face, renumbering the triangles of a face.
#include "model/tiling_document.h"

namespace orvalis {

std::int32_t TilingDocument::AppendFaceColor(std::uint8_t red, std::uint8_t green,
                                             std::uint8_t blue, std::uint8_t spare) {
  if (faceCount < 0 || faceCount >= kMaxFaces) return NoIndex;
  faceColors[faceCount] = {red, green, blue, spare};
  return faceCount++;
}

void TilingDocument::DeleteFace(std::int32_t f) {
  if (!IsFaceIndex(f)) return;
  const std::int32_t last = faceCount - 1;
  faceColors[f] = faceColors[last];
  RenumberFace(last, f);
  --faceCount;
}

void TilingDocument::RenumberFace(std::int32_t oldFace, std::int32_t newFace) {
  if (!IsFaceIndex(oldFace) || !IsFaceIndex(newFace)) return;
  for (std::int32_t t = 0; t < triangleCount; ++t) {
    if (triangles[t].face == oldFace) triangles[t].face = newFace;
  }
}

}  // namespace orvalis

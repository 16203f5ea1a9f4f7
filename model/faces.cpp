// Faces: appending a face colour, deleting a face, renumbering the triangles of a face.
#include "model/tiling_document.h"

namespace orvalis {

std::int32_t TilingDocument::AppendFaceColor(std::uint8_t red, std::uint8_t green,
                                             std::uint8_t blue, std::uint8_t spare) {
  // A full table or a negative count is refused before the count serves as the new slot's index.
  if (faceCount_ < 0 || faceCount_ >= kMaxFaces) return NoIndex;
  faceColors_[faceCount_] = {red, green, blue, spare};
  return faceCount_++;
}

void TilingDocument::SetFaceColor(std::int32_t f, std::uint8_t red, std::uint8_t green,
                                  std::uint8_t blue) {
  if (!IsFaceIndex(f)) return;
  FaceColor& color = faceColors_[f];
  // The spare byte set by AppendFaceColor stays as it was.
  color.red = red;
  color.green = green;
  color.blue = blue;
}

void TilingDocument::DeleteFace(std::int32_t f) {
  if (!IsFaceIndex(f)) return;
  const std::int32_t last = faceCount_ - 1;
  // The last face fills the gap: with 5 faces, deleting 1 copies colour 4 into slot 1 and
  // renumbers triangles from 4 to 1.
  faceColors_[f] = faceColors_[last];
  // Runs before the count drops, because RenumberFace ignores a number that is no longer a face.
  RenumberFace(last, f);
  --faceCount_;
}

void TilingDocument::RenumberFace(std::int32_t oldFace, std::int32_t newFace) {
  if (!IsFaceIndex(oldFace) || !IsFaceIndex(newFace)) return;
  for (std::int32_t t = 0; t < triangleCount_; ++t) {
    if (triangles_[t].face == oldFace) triangles_[t].face = newFace;
  }
}

}  // namespace orvalis

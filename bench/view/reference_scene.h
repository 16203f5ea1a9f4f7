// The reference frame for the frame benchmark: the scene drawing as it was before the
// appearance could be set (fixed colours and sizes, the sphere drawn from its own mesh in
// immediate mode, no polygon offset), kept only to time the program's frame against it.
#pragma once

#include <cstdint>
#include <vector>

#include "model/tiling_document.h"
#include "view/scene.h"

namespace orvalis::reference {

// Draws the frame with client vertex arrays, in the order and with the state changes of that
// drawing. Of the state it reads the selections, the display flags, the solid check's edges
// and the cursor; the appearance and the pixel ratio did not exist. The point size is set to
// kPointSize at the start of each frame, where that drawing kept it in the fixed state.
class ReferenceSceneRenderer {
 public:
  void RenderScene(const TilingDocument& document, const SceneState& state);

 private:
  void DrawPoints(const TilingDocument& document, const SceneState& state);
  void DrawNormalStubs(const TilingDocument& document, const SceneState& state);
  void DrawSphere(const TilingDocument& document);
  void DrawFundamentalZone(const TilingDocument& document);
  void DrawBasis(float length);
  void DrawLines(const TilingDocument& document, std::int32_t selectedLine);
  void DrawTriangles(const TilingDocument& document, std::int32_t selectedTriangle);
  void DrawSolidCheckEdges(const std::vector<SolidEdge>& edges);
  void DrawCursor(const Vector3& cursorPoint);

  std::vector<std::uint32_t> indices_;
};

}  // namespace orvalis::reference

// SceneInputs: a copy of everything a frame's scene is drawn from, to tell whether the scene
// drawn last still stands.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/sphere_mesh.h"
#include "model/tiling_document.h"
#include "view/camera.h"
#include "view/scene.h"

namespace orvalis {

// The scene is the whole frame but the cursor mark: it depends on the document's drawn
// tables, the selections, the view settings (compared whole), the solid check's edges, the pixel
// ratio, the camera, the drawing path and the frame's size, and on nothing else. A view keeps
// the scene drawn once and, while these stay as captured, only puts the cursor mark over it.
// The comparison is exact and by content, so whatever writes the tables (an edit, a file, a
// test) is noticed without being announced; it reads about a megabyte at full capacity, far
// less than drawing the scene.
class SceneInputs {
 public:
  // True when a scene drawn from these inputs would be the one captured last.
  bool Matches(const TilingDocument& document, const SceneState& state, const Camera& camera,
               DrawPath path, int width, int height) const;
  void Capture(const TilingDocument& document, const SceneState& state, const Camera& camera,
               DrawPath path, int width, int height);
  // Nothing captured: the next Matches is false.
  void Forget() { captured_ = false; }

 private:
  bool captured_ = false;
  int width_ = 0, height_ = 0;
  DrawPath path_ = DrawPath::kVertexArrays;
  Camera camera_;
  SceneState state_;  // with the cursor fields cleared
  bool solidShown_ = false;
  std::vector<SolidEdge> solidEdges_;
  std::int32_t kind_ = 0, order_ = 0;  // the kind fixes the sphere mesh too
  std::int32_t pointCount_ = 0, meshPointCount_ = 0, lineCount_ = 0, triangleCount_ = 0;
  std::vector<TilePoint> points_;  // the reserved mesh slots and the user points
  std::vector<TileLine> lines_;
  std::vector<TileTriangle> triangles_;
  std::array<FaceColor, kMaxFaces> faceColors_{};
};

// The selections and view settings of a state, without the cursor.
SceneState WithoutCursor(const SceneState& state);

}  // namespace orvalis

// Capturing and comparing the inputs of a frame's scene.
#include "view/scene_inputs.h"

#include <algorithm>
#include <cstring>

namespace orvalis {
namespace {

// The table slots a frame reads: reserved mesh points (drawn from their bases) and user
// points, lines and triangles up to their counts.
const TilePoint* FirstDrawnPoint(const TilingDocument& d) {
  // The reserved mesh points lie directly before the user points, so stepping back by their count
  // starts one contiguous run of DrawnPointCount points.
  return d.UserPoints() - d.meshPointCount();
}

std::size_t DrawnPointCount(const TilingDocument& d) {
  return std::size_t(d.meshPointCount()) + std::size_t(d.pointCount());
}

// Bitwise, so a change of sign of a zero or of a NaN's bits counts as a change too.
template <typename T>
bool SameBytes(const std::vector<T>& kept, const T* now, std::size_t count) {
  // The size test comes first so that memcmp stays within kept; a count of 0 skips it, as the data
  // pointer of an empty vector may be null.
  return kept.size() == count &&
         (count == 0 || std::memcmp(kept.data(), now, count * sizeof(T)) == 0);
}

}  // namespace

// Matches and Capture both go through this, so a moving cursor alone leaves the captured scene
// valid.
SceneState WithoutCursor(const SceneState& state) {
  SceneState s = state;
  s.cursorHit = 0;
  s.cursorPoint = Vector3{};
  return s;
}

bool SceneInputs::Matches(const TilingDocument& d, const SceneState& state, const Camera& camera,
                          DrawPath path, int width, int height) const {
  if (!captured_) return false;
  const SceneState s = WithoutCursor(state);
  if (width != width_ || height != height_ || path != path_ ||
      camera.projection != camera_.projection || camera.translation != camera_.translation ||
      camera.modelView != camera_.modelView || s.selectedPoint != state_.selectedPoint ||
      s.selectedLine != state_.selectedLine || s.selectedTriangle != state_.selectedTriangle ||
      !(s.settings == state_.settings) || s.pixelRatio != state_.pixelRatio) {
    return false;
  }
  // No edge list and an empty one are different inputs, so the flag is compared before the
  // contents.
  const bool solidShown = state.solidCheckEdges != nullptr;
  if (solidShown != solidShown_ ||
      (solidShown &&
       !SameBytes(solidEdges_, state.solidCheckEdges->data(), state.solidCheckEdges->size()))) {
    return false;
  }
  // Both point counts are compared, since the point run alone shows only their sum: 3 mesh and 5
  // user points give 8, as do 4 and 4.
  if (d.Group().kind != kind_ || d.Group().order != order_ || d.pointCount() != pointCount_ ||
      d.meshPointCount() != meshPointCount_ || d.lineCount() != lineCount_ ||
      d.triangleCount() != triangleCount_) {
    return false;
  }
  // The tables come last, being the longest to compare. Slots beyond the counts are not read, so a
  // change there leaves the scene standing.
  return SameBytes(points_, FirstDrawnPoint(d), DrawnPointCount(d)) &&
         SameBytes(lines_, d.lines().data(), std::size_t(d.lineCount())) &&
         SameBytes(triangles_, d.triangles().data(), std::size_t(d.triangleCount())) &&
         std::memcmp(faceColors_.data(), d.faceColors().data(), sizeof faceColors_) == 0;
}

// Each input that Matches tests must be stored here, or a later frame would be compared with stale
// values.
void SceneInputs::Capture(const TilingDocument& d, const SceneState& state, const Camera& camera,
                          DrawPath path, int width, int height) {
  captured_ = true;
  width_ = width;
  height_ = height;
  path_ = path;
  camera_ = camera;
  state_ = WithoutCursor(state);
  solidShown_ = state.solidCheckEdges != nullptr;
  if (solidShown_) {
    // The edges themselves are copied, so that a list changed in place is noticed.
    solidEdges_ = *state.solidCheckEdges;
  } else {
    solidEdges_.clear();
  }
  kind_ = d.Group().kind;
  order_ = d.Group().order;
  pointCount_ = d.pointCount();
  meshPointCount_ = d.meshPointCount();
  lineCount_ = d.lineCount();
  triangleCount_ = d.triangleCount();
  const TilePoint* first = FirstDrawnPoint(d);
  points_.assign(first, first + DrawnPointCount(d));
  lines_.assign(d.lines().begin(), d.lines().begin() + d.lineCount());
  triangles_.assign(d.triangles().begin(), d.triangles().begin() + d.triangleCount());
  faceColors_ = d.faceColors();
}

}  // namespace orvalis

// Point orbits: appending, inserting, moving, deleting, merging and snapping them to the mesh.
#include <cmath>

#include "geometry/rounding.h"
#include "model/tiling_document.h"

namespace orvalis {

namespace {

bool IsNear(const Vector3& a, const Vector3& b) {
  // Written so that a NaN component fails the test.
  return std::fabs(a.x - b.x) <= kOrbitTolerance && std::fabs(a.y - b.y) <= kOrbitTolerance &&
         std::fabs(a.z - b.z) <= kOrbitTolerance;
}

}  // namespace

std::int32_t TilingDocument::OrbitStart(std::int32_t i) const {
  const int n = group_.order;
  if (n <= 0 || n > kMaxOrder || !IsUserPointIndex(i)) return NoIndex;
  const std::int32_t s = (i / n) * n;
  if (s + n > pointCount_) return NoIndex;
  // The block is an orbit only if it is one geometrically: member k is R_k of member 0. Our
  // own orbits pass exactly, since R_0 is the identity and every member is computed by the
  // same Transform from the same generator.
  const Vector3 first = UserPoints()[s].base;
  for (int k = 0; k < n; ++k) {
    if (!IsNear(Transform(group_.rotations[k], first), UserPoints()[s + k].base)) return NoIndex;
  }
  return s;
}

std::int32_t TilingDocument::AppendPoint(Vector3 base, float weight) {
  if (pointCount_ < 0 || pointCount_ >= kMaxUserPoints) return NoIndex;
  const Vector3 position = ScaleInFloat(base, weight);
  if (!IsFinite(base) || !std::isfinite(weight) || !IsFinite(position)) return NoIndex;
  TilePoint& p = UserPointSlots()[pointCount_];
  p.base = base;
  p.weight = weight;
  p.position = position;
  return pointCount_++;
}

std::int32_t TilingDocument::InsertPointOrbit(Vector3 p, float weight) {
  const int n = group_.order;
  if (n <= 0 || n > kMaxOrder || pointCount_ < 0 || pointCount_ + n >= kMaxUserPoints) {
    return NoIndex;
  }
  TilePoint members[kMaxOrder];
  for (int i = 0; i < n; ++i) {
    members[i].base = Transform(group_.rotations[i], p);
    members[i].weight = weight;
    members[i].position = ScaleInFloat(members[i].base, weight);
    if (!IsFinite(members[i].base) || !std::isfinite(weight) || !IsFinite(members[i].position)) {
      return NoIndex;
    }
  }
  // Single points after the last full block move up by n, so that the orbit starts on a
  // block boundary as every orbit must.
  const std::int32_t s = (pointCount_ / n) * n;
  const std::int32_t tail = pointCount_ - s;
  for (std::int32_t k = 0; k < tail; ++k)
    UserPointSlots()[s + n + k] = UserPointSlots()[s + k];
  ShiftPointReferences(s, tail, n);
  for (int i = 0; i < n; ++i)
    UserPointSlots()[s + i] = members[i];
  pointCount_ += n;
  return s;
}

void TilingDocument::MovePointOrbit(std::int32_t i, Vector3 q) {
  const std::int32_t s = OrbitStart(i);
  if (s == NoIndex || !IsFinite(q)) return;
  const Vector3 generator = Transform(group_.inverses[i - s], q);
  // All or nothing: far off the sphere, or times a raised member's weight, a member's base
  // or position can leave the float range.
  TilePoint moved[kMaxOrder];
  for (int k = 0; k < group_.order; ++k) {
    TilePoint& p = moved[k];
    p.weight = UserPointSlots()[s + k].weight;
    p.base = Transform(group_.rotations[k], generator);
    p.position = ScaleInFloat(p.base, p.weight);
    if (!IsFinite(p.base) || !IsFinite(p.position)) return;
  }
  for (int k = 0; k < group_.order; ++k)
    UserPointSlots()[s + k] = moved[k];
}

void TilingDocument::DeletePointOrbit(std::int32_t i) {
  const std::int32_t s = OrbitStart(i);
  if (s == NoIndex) return;
  // Nothing may keep referring to the slots that are about to be overwritten or dropped.
  DeleteLinesOfOrbit(i);
  DeleteTrianglesOfOrbit(i);
  const int n = group_.order;
  const std::int32_t full = (pointCount_ / n) * n;
  const std::int32_t lastBlock = full - n;
  const std::int32_t tail = pointCount_ - full;
  if (lastBlock != s) {
    for (int k = 0; k < n; ++k)
      UserPointSlots()[s + k] = UserPointSlots()[lastBlock + k];
    ShiftPointReferences(lastBlock, n, s - lastBlock);
  }
  for (std::int32_t k = 0; k < tail; ++k)
    UserPointSlots()[lastBlock + k] = UserPointSlots()[full + k];
  ShiftPointReferences(full, tail, -n);
  pointCount_ -= n;
}

void TilingDocument::ReplacePointIndex(std::int32_t oldIndex, std::int32_t newIndex) {
  if (!IsPointIndex(oldIndex) || !IsPointIndex(newIndex)) return;
  ForEachReference([&](std::int32_t& e) {
    if (e == oldIndex) e = newIndex;
  });
}

void TilingDocument::MergePointOrbits(std::int32_t g, std::int32_t j) {
  const std::int32_t a = OrbitStart(g);
  const std::int32_t b = OrbitStart(j);
  if (a == NoIndex || b == NoIndex || a == b) return;
  const int gm = g - a;
  const int jm = j - b;
  // The image of g under R_i goes to the image of j under R_i. As i runs over the group,
  // productTable(i, gm) runs over every member once, so each member gets one target.
  std::int32_t target[kMaxOrder];
  for (int i = 0; i < group_.order; ++i)
    target[group_.Product(i, gm)] = b + group_.Product(i, jm);
  RemapOrbitReferences(a, target);
}

void TilingDocument::SnapOrbitToMesh(std::int32_t g) {
  const std::int32_t s = OrbitStart(g);
  if (s == NoIndex || meshPointCount_ <= 0) return;
  const int gm = g - s;
  const std::int32_t meshOfG = NearestMeshPoint(UserPointSlots()[g].base);
  // The mesh is symmetric under the group: send member k to the image under R_k of the
  // generator of g's mesh point, rather than to each member's own nearest, so that a tie
  // broken differently for two members cannot tear a line block apart.
  const Vector3 generator = Transform(group_.inverses[gm], Point(meshOfG).base);
  std::int32_t target[kMaxOrder];
  for (int k = 0; k < group_.order; ++k) {
    target[k] = k == gm ? meshOfG : NearestMeshPoint(Transform(group_.rotations[k], generator));
  }
  RemapOrbitReferences(s, target);
}

std::int32_t TilingDocument::NearestMeshPoint(Vector3 p) const {
  if (meshPointCount_ <= 0) return NoIndex;
  float best = 5.0f;
  std::int32_t result = -meshPointCount_;
  for (std::int32_t j = -meshPointCount_; j <= -1; ++j) {
    const Vector3& b = Point(j).base;
    const float dx = b.x - p.x;
    const float dy = b.y - p.y;
    const float dz = b.z - p.z;
    const float q = dx * dx + dy * dy + dz * dz;
    if (q < best) {
      best = q;
      result = j;
    }
  }
  return result;
}

void TilingDocument::ShiftPointReferences(std::int32_t first, std::int32_t count,
                                          std::int32_t delta) {
  if (count <= 0 || delta == 0) return;
  const auto shift = [&](std::int32_t& e) {
    if (e >= first && e - first < count) e += delta;
  };
  ForEachReference(shift);
}

void TilingDocument::RemapOrbitReferences(std::int32_t first, const std::int32_t* target) {
  const std::int32_t n = group_.order;
  const auto remap = [&](std::int32_t& e) {
    if (e >= first && e - first < n) e = target[e - first];
  };
  ForEachReference(remap);
}

void TilingDocument::SetPointWeight(std::int32_t index, float w) {
  if (!IsPointIndex(index)) return;
  TilePoint& p = PointSlot(index);
  p.weight = w;
  p.position = ScaleInFloat(p.base, w);
}

void TilingDocument::RecomputePositions(std::int32_t end) {
  if (end < 0 || end > pointCount_) return;
  for (std::int32_t i = -meshPointCount_; i < end; ++i) {
    TilePoint& p = PointSlot(i);
    p.position = ScaleInFloat(p.base, p.weight);
  }
}

}  // namespace orvalis

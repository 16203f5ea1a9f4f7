// Benchmarks: a point pick over a full point table and a triangle pick over a full triangle table.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "model/picking.h"

namespace orvalis {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

Vector3 RandomDirection(std::mt19937& random) {
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  Vector3 v{coordinate(random), coordinate(random), coordinate(random) + 0.01f};
  v.Normalize();
  return v;
}

// The editor's camera at distance 10 over a 600 × 400 window: glFrustum with a 22.5°
// horizontal field of view, near 0.1 and far 20, in the GL's float steps.
PickView CameraView() {
  const float w = float(0.01989123784005642);
  const float h = float(0.01989123784005642 / (double(kWidth) / double(kHeight)));
  const float nearPlane = 0.1f, farPlane = 20.0f;
  std::array<float, 16> projection{};
  projection[0] = (2.0f * nearPlane) / (w - -w);
  projection[5] = (2.0f * nearPlane) / (h - -h);
  projection[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
  projection[11] = -1.0f;
  projection[14] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
  std::array<float, 16> modelView{};
  modelView[0] = modelView[5] = modelView[10] = modelView[15] = 1.0f;
  modelView[14] = -10.0f;
  return MakePickView(modelView, projection, kWidth, kHeight);
}

// Icosahedral mesh points and 20,000 user points in random directions on the sphere,
// loaded as whole tables.
void BM_PickPoint(benchmark::State& state) {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  std::mt19937 random(11);
  std::vector<TilePoint> points;
  for (int i = 0; i < kMaxUserPoints; ++i) {
    const Vector3 p = RandomDirection(random);
    points.push_back({p, 1.0f, p});
  }
  d->ReplaceUserTables(points, {}, {});
  const PickView view = CameraView();
  for (auto _ : state) {
    benchmark::DoNotOptimize(PickPoint(*d, view, kWidth / 2 + 37, kHeight / 2 - 21));
  }
  state.SetItemsProcessed(state.iterations() * (d->pointCount() + d->meshPointCount()));
}
BENCHMARK(BM_PickPoint)->Unit(benchmark::kMicrosecond);

// 10,000 small triangles (k, k + 1, k + 2) along a random walk over the sphere, so that
// about half face the viewer; the pick includes the mouse ray.
void BM_PickTriangle(benchmark::State& state) {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  std::mt19937 random(13);
  std::uniform_real_distribution<float> step(-0.05f, 0.05f);
  Vector3 p = RandomDirection(random);
  std::vector<TilePoint> points;
  for (int i = 0; i < kMaxTriangles + 2; ++i) {
    points.push_back({p, 1.0f, p});
    p = Vector3{p.x + step(random), p.y + step(random), p.z + step(random)};
    p.Normalize();
  }
  std::vector<TileTriangle> triangles;
  for (int i = 0; i < kMaxTriangles; ++i)
    triangles.push_back({i, i + 1, i + 2, 0});
  d->ReplaceUserTables(points, {}, triangles);
  const PickView view = CameraView();
  for (auto _ : state) {
    benchmark::DoNotOptimize(PickTriangle(*d, view, kWidth / 2 + 37, kHeight / 2 - 21));
  }
  state.SetItemsProcessed(state.iterations() * d->triangleCount());
}
BENCHMARK(BM_PickTriangle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvalis

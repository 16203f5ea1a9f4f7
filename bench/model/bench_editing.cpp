// Benchmarks: editing a document whose line and triangle tables are full.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

#include "model/tiling_document.h"
#include "surface/raise_face.h"

namespace orvalis {
namespace {

Vector3 RandomDirection(std::mt19937& random) {
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  Vector3 v{coordinate(random), coordinate(random), coordinate(random) + 0.01f};
  v.Normalize();
  return v;
}

// Icosahedral (n = 60): `orbits` point orbits, line blocks between random orbits until the
// next block would not fit, single lines up to 20,000, then random triangles in faces 0 … 9
// up to `triangles`. `strip` adds, before the random triangles, a strip of that many
// triangles (i, i + 1, i + 2) in face 1 with every side drawn as a line.
std::unique_ptr<TilingDocument> FullDocument(int orbits, int triangles, int strip = 0) {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  std::mt19937 random(7);
  for (int k = 0; k < orbits; ++k)
    d->InsertPointOrbit(RandomDirection(random), 1.0f);
  const auto point = [&] {
    return std::uniform_int_distribution<std::int32_t>(0, d->pointCount() - 1)(random);
  };
  const int stripLines = strip > 0 ? 2 * strip + 1 : 0;
  while (d->lineCount() + d->Group().order + stripLines < kMaxLines)
    d->AddLineOrbit(point(), point());
  for (int i = 0; i <= strip && strip > 0; ++i) {
    d->AppendLine(i, i + 1);
    if (i < strip) d->AppendLine(i, i + 2);
  }
  while (d->lineCount() < kMaxLines)
    d->AppendLine(point(), point());
  while (d->faceCount() < 10)
    d->AppendFaceColor(0, 255, 255, 255);
  for (int i = 0; i < strip; ++i)
    d->AppendTriangle(i, i + 1, i + 2, 1);
  std::uniform_int_distribution<std::int32_t> face(0, 9);
  while (d->triangleCount() < triangles) {
    const std::int32_t f = face(random);
    d->AppendTriangle(point(), point(), point(), f == 1 ? 0 : f);
  }
  return d;
}

void Restore(TilingDocument& to, const TilingDocument& from) {
  to = from;
}

void SetCounters(benchmark::State& state, const TilingDocument& d) {
  state.counters["points"] = d.pointCount();
  state.counters["lines"] = d.lineCount();
  state.counters["triangles"] = d.triangleCount();
}

void BM_MovePointOrbit(benchmark::State& state) {
  auto d = FullDocument(333, kMaxTriangles);
  const Vector3 targets[2] = {{0.6f, 0.0f, 0.8f}, {0.0f, 0.8f, 0.6f}};
  int k = 0;
  for (auto _ : state) {
    d->MovePointOrbit(4 * 60 + 17, targets[k ^= 1]);
    benchmark::DoNotOptimize(d->UserPoints()[4 * 60].base);
  }
  SetCounters(state, *d);
}
BENCHMARK(BM_MovePointOrbit);

// Each pass starts from the same full document; the copy is not timed.
template <typename Edit>
void EditFullDocument(benchmark::State& state, Edit edit) {
  auto original = FullDocument(333, kMaxTriangles);
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  for (auto _ : state) {
    state.PauseTiming();
    Restore(*d, *original);
    state.ResumeTiming();
    edit(*d);
    benchmark::ClobberMemory();
  }
  SetCounters(state, *original);
}

// With its line and triangle deletions, as the Delete key does it.
void BM_DeletePointOrbit(benchmark::State& state) {
  EditFullDocument(state, [](TilingDocument& d) { d.DeletePointOrbit(5 * 60 + 3); });
}
BENCHMARK(BM_DeletePointOrbit);

void BM_MergePointOrbits(benchmark::State& state) {
  EditFullDocument(state, [](TilingDocument& d) { d.MergePointOrbits(5 * 60 + 3, 9 * 60 + 41); });
}
BENCHMARK(BM_MergePointOrbits);

void BM_SnapOrbitToMesh(benchmark::State& state) {
  EditFullDocument(state, [](TilingDocument& d) { d.SnapOrbitToMesh(5 * 60 + 3); });
}
BENCHMARK(BM_SnapOrbitToMesh);

// A face of 1,000 triangles: 1,002 rim lines, so 1,002 duplicates and 2,004 walls, which
// fill the triangle table (7,996 + 2,004) with 316 orbits of points (18,960 + 1,002).
void BM_RaiseFace(benchmark::State& state) {
  auto original = FullDocument(316, kMaxTriangles - 2004, 1000);
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  bool raised = true;
  for (auto _ : state) {
    state.PauseTiming();
    Restore(*d, *original);
    state.ResumeTiming();
    raised &= RaiseFace(*d, 1, 2, 0.1f);
  }
  if (!raised || d->triangleCount() != kMaxTriangles) state.SkipWithError("the raise did not fit");
  SetCounters(state, *original);
}
BENCHMARK(BM_RaiseFace);

}  // namespace
}  // namespace orvalis

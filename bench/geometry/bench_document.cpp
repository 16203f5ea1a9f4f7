// Benchmarks: building the symmetry groups and initialising a document.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/tiling_document.h"

namespace orvalis {
namespace {

// The release and the build both lie in the timed loop, so the figure covers the two together.
void BM_BuildIcosahedralGroup(benchmark::State& state) {
  RotationGroup g;
  for (auto _ : state) {
    g.ReleaseStorage();
    g.BuildIcosahedral();
    // Marks the table's address as used, so the compiler cannot drop the build as work without a
    // result.
    benchmark::DoNotOptimize(g.productTable.data());
  }
}
BENCHMARK(BM_BuildIcosahedralGroup);

void BM_BuildOctahedralGroup(benchmark::State& state) {
  RotationGroup g;
  for (auto _ : state) {
    g.ReleaseStorage();
    g.BuildOctahedral();
    benchmark::DoNotOptimize(g.productTable.data());
  }
}
BENCHMARK(BM_BuildOctahedralGroup);

void BM_BuildFullIcosahedralGroup(benchmark::State& state) {
  RotationGroup g;
  for (auto _ : state) {
    g.ReleaseStorage();
    g.BuildFullIcosahedral();
    benchmark::DoNotOptimize(g.productTable.data());
  }
}
BENCHMARK(BM_BuildFullIcosahedralGroup);

void BM_InitDocument(benchmark::State& state) {
  auto doc = std::make_unique<TilingDocument>();
  const std::int32_t kind = std::int32_t(state.range(0));
  // Start from another kind, of the other mesh, so that every pass rebuilds storage as File >
  // New does.
  const std::int32_t other =
      kind == kIcosahedral || kind == kFullIcosahedral ? kOctahedral : kIcosahedral;
  for (auto _ : state) {
    // The clock stands still during the switch to the other kind; otherwise each figure would be
    // the sum of two initialisations.
    state.PauseTiming();
    doc->Init(other);
    state.ResumeTiming();
    doc->Init(kind);
    benchmark::DoNotOptimize(doc->UserPoints());
  }
}
// Each Arg is one run, which reads its kind through state.range(0).
BENCHMARK(BM_InitDocument)
    ->Arg(kIcosahedral)
    ->Arg(kOctahedral)
    ->Arg(kTetrahedral)
    ->Arg(kFullOctahedral)
    ->Arg(kFullIcosahedral)
    ->ArgName("kind");

}  // namespace
}  // namespace orvalis

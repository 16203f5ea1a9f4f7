// Benchmarks: building the rotation groups and initialising a document.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/tiling_document.h"

namespace orvalis {
namespace {

void BM_BuildIcosahedralGroup(benchmark::State& state) {
  RotationGroup g;
  for (auto _ : state) {
    g.ReleaseStorage();
    g.BuildIcosahedral();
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

void BM_InitDocument(benchmark::State& state) {
  auto doc = std::make_unique<TilingDocument>();
  const bool icosahedral = state.range(0) == kIcosahedral;
  for (auto _ : state) {
    // Start from the other kind so that every pass rebuilds storage as File > New does.
    state.PauseTiming();
    icosahedral ? doc->InitOctahedral() : doc->InitIcosahedral();
    state.ResumeTiming();
    icosahedral ? doc->InitIcosahedral() : doc->InitOctahedral();
    benchmark::DoNotOptimize(doc->UserPoints());
  }
}
BENCHMARK(BM_InitDocument)->Arg(kIcosahedral)->Arg(kOctahedral)->ArgName("kind");

}  // namespace
}  // namespace orvalis

// Benchmarks: the paper net of tilings of about 10,000 triangles, as SVG pages and as a PDF,
// with the STL export of the same tiling as the reference.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "io/export_formats.h"
#include "io/net_export.h"
#include "model/tiling_document.h"
#include "support/document_tables.h"
#include "support/net_tilings.h"

namespace orvalis {
namespace {

// The geodesic sphere of frequency 22 (9,680 triangles) in five faces given at random to its
// triangle orbits: a tiling as the editor makes them, each part printed once for its copies.
std::unique_ptr<TilingDocument> SymmetricSphere() {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  testing::BuildGeodesicSphere(*d, 22);
  std::mt19937 random(7);
  std::int32_t orbits = 0;
  testing::TriangleOrbits(*d, orbits);
  std::vector<std::int32_t> faceOf(static_cast<std::size_t>(orbits));
  for (std::int32_t& f : faceOf)
    f = std::uniform_int_distribution<std::int32_t>(0, 4)(random);
  testing::ColourByOrbit(*d, 5, [&](std::int32_t orbit) { return faceOf[std::size_t(orbit)]; });
  return d;
}

// The same sphere with no symmetry to share, its 9,680 triangles in 44 bands of faces by
// height: no part has a copy, so every triangle is printed.
std::unique_ptr<TilingDocument> BandedSphere() {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  testing::BuildGeodesicSphere(*d, 22);
  while (d->faceCount() < 44)
    d->AppendFaceColor(std::uint8_t(5 * d->faceCount()), 120, 200, 255);
  testing::DocumentTables tables = testing::TablesOf(*d);
  for (TileTriangle& t : tables.triangles) {
    const double y = (double(tables.points[std::size_t(t.corner0)].base.y) +
                      tables.points[std::size_t(t.corner1)].base.y +
                      tables.points[std::size_t(t.corner2)].base.y) /
                     3;
    t.face = std::min(43, int((y + 1.0) * 22.0));
  }
  testing::LoadTables(*d, tables);
  return d;
}

const TilingDocument& Tiling(int which) {
  static const std::unique_ptr<TilingDocument> symmetric = SymmetricSphere();
  static const std::unique_ptr<TilingDocument> banded = BandedSphere();
  return which == 0 ? *symmetric : *banded;
}

const char* Name(int which) {
  return which == 0 ? "symmetric" : "banded";
}

// The reference: the STL export of the same tiling (its surface mesh and bytes).
void BM_StlReference(benchmark::State& state) {
  const ExportFormat& stl = *ExportFormatForPath("bench.stl");
  std::vector<ExportFile> files;
  for (auto _ : state) {
    files.clear();
    stl.format(Tiling(int(state.range(0))), "bench.stl", ExportOptions{}, files, nullptr);
    benchmark::DoNotOptimize(files.data());
  }
  state.SetLabel(Name(int(state.range(0))));
}
BENCHMARK(BM_StlReference)->DenseRange(0, 1)->ArgName("tiling")->Unit(benchmark::kMillisecond);

// The whole net: parts, unfolding, seams and tabs, layout, and the files' bytes.
void BM_PaperNet(benchmark::State& state) {
  const TilingDocument& tiling = Tiling(int(state.range(0)));
  const std::string path = state.range(1) == 0 ? "bench.svg" : "bench.pdf";
  if (tiling.triangleCount() < 9680) state.SkipWithError("fixture incomplete");
  std::vector<ExportFile> files;
  std::vector<std::string> notes;
  for (auto _ : state) {
    files.clear();
    if (!FormatPaperNet(tiling, path, {100.0, PaperSize::A4}, files, notes, nullptr)) {
      state.SkipWithError("net failed");
    }
    benchmark::DoNotOptimize(files.data());
  }
  state.SetLabel(std::string(Name(int(state.range(0)))) + " " + path);
  state.counters["files"] = double(files.size());
}
BENCHMARK(BM_PaperNet)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"tiling", "pdf"})
    ->Unit(benchmark::kMillisecond);

// The net alone, without pages or files.
void BM_UnfoldOnly(benchmark::State& state) {
  const TilingDocument& tiling = Tiling(int(state.range(0)));
  PaperNet net;
  for (auto _ : state) {
    BuildPaperNet(tiling, 100.0, net);
    benchmark::DoNotOptimize(net.pieces.data());
  }
  state.SetLabel(Name(int(state.range(0))));
  state.counters["parts"] = double(net.parts.size());
  state.counters["pieces"] = double(net.pieces.size());
}
BENCHMARK(BM_UnfoldOnly)->DenseRange(0, 1)->ArgName("tiling")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalis

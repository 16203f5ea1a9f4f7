// Benchmarks: saving, loading and exporting a tiling whose tables are full.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "io/slide_export.h"
#include "io/tiling_file.h"
#include "model/tiling_document.h"

namespace orvalis {
namespace {

// An icosahedral document with every table at its capacity: 20000 points, 20000 lines,
// 10000 triangles and 100 faces, with indices spread over user and mesh points.
std::unique_ptr<TilingDocument> MakeFullDocument() {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  std::vector<TilePoint> points(kMaxUserPoints);
  for (int i = 0; i < kMaxUserPoints; ++i) {
    const float t = float(i) / kMaxUserPoints;
    points[std::size_t(i)] = {{t, 1.0f - t, 0.5f}, 1.0f + t, {t * (1.0f + t), 1.0f, 0.25f}};
  }
  std::vector<TileLine> lines(kMaxLines);
  for (int l = 0; l < kMaxLines; ++l)
    lines[std::size_t(l)] = {l - 62, (l * 7) % kMaxUserPoints};
  std::vector<TileTriangle> triangles(kMaxTriangles);
  for (int t = 0; t < kMaxTriangles; ++t) {
    triangles[std::size_t(t)] = {t - 62, 2 * t, 2 * t + 1, t % kMaxFaces};
  }
  std::vector<FaceColor> colors(kMaxFaces);
  for (int f = 0; f < kMaxFaces; ++f) {
    colors[std::size_t(f)] = {std::uint8_t(f), std::uint8_t(255 - f), std::uint8_t(2 * f), 255};
  }
  d->ReplaceUserTables(points, lines, triangles);
  d->ReplaceFaceColors(colors, kMaxFaces);
  return d;
}

std::string ScratchPath(const char* name) {
  const char* root = std::getenv("TMPDIR");
  return std::string(root && *root ? root : "/tmp") + "/orvalis-bench-" + std::to_string(getpid()) +
         "-" + name;
}

// Includes the fsync that makes a save safe, which dominates on a real disk.
void BM_SaveFullTiling(benchmark::State& state) {
  auto document = MakeFullDocument();
  const std::string path = ScratchPath("save.til");
  for (auto _ : state) {
    if (!WriteTiling(*document, path)) state.SkipWithError("save failed");
  }
  unlink(path.c_str());
}
BENCHMARK(BM_SaveFullTiling)->Unit(benchmark::kMillisecond);

// Checking and committing the file, and rebuilding the group and meshes of its kind.
void BM_LoadFullTiling(benchmark::State& state) {
  auto document = MakeFullDocument();
  const std::string path = ScratchPath("load.til");
  if (!WriteTiling(*document, path)) state.SkipWithError("save failed");
  for (auto _ : state) {
    if (!ReadTiling(*document, path)) state.SkipWithError("load failed");
  }
  unlink(path.c_str());
}
BENCHMARK(BM_LoadFullTiling)->Unit(benchmark::kMillisecond);

// Formatting alone, without the file.
void BM_FormatFullSlide(benchmark::State& state) {
  auto document = MakeFullDocument();
  std::string text;
  for (auto _ : state) {
    FormatSlide(*document, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_FormatFullSlide)->Unit(benchmark::kMillisecond);

void BM_ExportFullSlide(benchmark::State& state) {
  auto document = MakeFullDocument();
  const std::string path = ScratchPath("export.slf");
  for (auto _ : state) {
    if (!ExportSlide(*document, path)) state.SkipWithError("export failed");
  }
  unlink(path.c_str());
}
BENCHMARK(BM_ExportFullSlide)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalis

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

// The records of a full tiling: 20000 points, 20000 lines, 10000 triangles and 100 faces,
// with indices spread over user and mesh points. Built once and kept: freeing tables this
// large would move glibc's threshold for mapping allocations, and with it the cost of every
// load's own tables, away from what the program sees.
struct FullTables {
  std::vector<TilePoint> points;
  std::vector<TileLine> lines;
  std::vector<TileTriangle> triangles;
  std::vector<FaceColor> colors;
};

const FullTables& Full() {
  static const FullTables tables = [] {
    FullTables t;
    for (int i = 0; i < kMaxUserPoints; ++i) {
      const float s = float(i) / kMaxUserPoints;
      t.points.push_back({{s, 1.0f - s, 0.5f}, 1.0f + s, {s * (1.0f + s), 1.0f, 0.25f}});
    }
    for (int l = 0; l < kMaxLines; ++l)
      t.lines.push_back({l - 62, (l * 7) % kMaxUserPoints});
    for (int k = 0; k < kMaxTriangles; ++k) {
      t.triangles.push_back({k - 62, 2 * k, 2 * k + 1, k % kMaxFaces});
    }
    for (int f = 0; f < kMaxFaces; ++f) {
      t.colors.push_back({std::uint8_t(f), std::uint8_t(255 - f), std::uint8_t(2 * f), 255});
    }
    return t;
  }();
  return tables;
}

// An icosahedral document holding the full tables.
std::unique_ptr<TilingDocument> MakeFullDocument() {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  const FullTables& t = Full();
  d->ReplaceUserTables(t.points, t.lines, t.triangles);
  d->ReplaceFaceColors(t.colors, kMaxFaces);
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

// Checking and committing the file, and publishing the mesh points of its kind (a document
// already of that kind keeps its group and meshes).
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

// Benchmarks: the 3-D exports and the solid check on a closed tiling of 10,000 triangles, with
// the SLIDE export of the same tiling as the reference.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "io/export_formats.h"
#include "io/slide_export.h"
#include "model/tiling_document.h"
#include "surface/solid_check.h"
#include "surface/surface_mesh.h"

namespace orvalis {
namespace {

constexpr int kSegments = 100;  // around the polar axis
constexpr int kBands = 51;      // from pole to pole: 2 · 100 · 50 = 10,000 triangles
constexpr int kFaces = 10;

// A closed sphere of latitude bands: the two poles and 50 rings of 100 points, triangles
// counter-clockwise from outside, band b in face b mod 10.
std::unique_ptr<TilingDocument> BandedSphere() {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  d->ClearTiling();
  for (int f = 1; f < kFaces; ++f)
    d->AppendFaceColor(std::uint8_t(25 * f), 90, 200, 255);
  const double pi = std::acos(-1.0);
  const auto add = [&](double polar, double azimuth) {
    const Vector3 p{float(std::sin(polar) * std::cos(azimuth)), float(std::cos(polar)),
                    float(-std::sin(polar) * std::sin(azimuth))};
    return d->AppendPoint(p, 1.0f);
  };
  const std::int32_t north = add(0.0, 0.0);
  for (int r = 1; r < kBands; ++r) {
    for (int s = 0; s < kSegments; ++s)
      add(pi * r / kBands, 2.0 * pi * s / kSegments);
  }
  const std::int32_t south = add(pi, 0.0);
  const auto ring = [&](int r, int s) { return 1 + (r - 1) * kSegments + s % kSegments; };
  for (int s = 0; s < kSegments; ++s) {
    d->AppendTriangle(north, ring(1, s), ring(1, s + 1), 0);
    for (int r = 1; r + 1 < kBands; ++r) {
      const std::int32_t face = r % kFaces;
      d->AppendTriangle(ring(r, s), ring(r + 1, s), ring(r + 1, s + 1), face);
      d->AppendTriangle(ring(r, s), ring(r + 1, s + 1), ring(r, s + 1), face);
    }
    d->AppendTriangle(south, ring(kBands - 1, s + 1), ring(kBands - 1, s), (kBands - 1) % kFaces);
  }
  return d;
}

TilingDocument& Sphere() {
  static const std::unique_ptr<TilingDocument> document = BandedSphere();
  return *document;
}

std::string ScratchPath(const std::string& name) {
  const char* root = std::getenv("TMPDIR");
  return std::string(root && *root ? root : "/tmp") + "/orvalis-bench-" + std::to_string(getpid()) +
         "-" + name;
}

// The reference: the SLIDE text of the same tiling.
void BM_FormatSlideReference(benchmark::State& state) {
  std::string text;
  for (auto _ : state) {
    FormatSlide(Sphere(), text);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_FormatSlideReference)->Unit(benchmark::kMillisecond);

// Formatting alone (the surface mesh built and the bytes made), per format in table order.
void BM_FormatExport(benchmark::State& state) {
  const ExportFormat& format = ExportFormats()[std::size_t(state.range(0))];
  if (Sphere().triangleCount() != kMaxTriangles) state.SkipWithError("fixture incomplete");
  std::vector<ExportFile> files;
  for (auto _ : state) {
    files.clear();
    if (!format.format(Sphere(), "bench." + std::string(format.suffix), ExportOptions{}, files,
                       nullptr)) {
      state.SkipWithError("export failed");
    }
    benchmark::DoNotOptimize(files.data());
  }
  state.SetLabel(format.name);
}
BENCHMARK(BM_FormatExport)->DenseRange(0, 4)->ArgName("format")->Unit(benchmark::kMillisecond);

// The whole export as the menu runs it, through the safe writer and its sync to the disk.
void BM_ExportFile(benchmark::State& state) {
  const ExportFormat& format = ExportFormats()[std::size_t(state.range(0))];
  const std::string path = ScratchPath(std::string("export.") + format.suffix);
  for (auto _ : state) {
    if (!ExportTiling(Sphere(), format, path)) state.SkipWithError("export failed");
  }
  unlink(path.c_str());
  if (format.suffix == std::string("obj")) unlink(ScratchPath("export.mtl").c_str());
  state.SetLabel(format.name);
}
BENCHMARK(BM_ExportFile)->DenseRange(0, 4)->ArgName("format")->Unit(benchmark::kMillisecond);

// The solid check from the document, as Effects > Check Solid runs it: the mesh, then the check.
void BM_CheckSolid(benchmark::State& state) {
  SurfaceMesh mesh;
  for (auto _ : state) {
    BuildSurfaceMesh(Sphere(), mesh);
    const SolidCheck check = CheckSolid(mesh);
    if (!check.Closed()) state.SkipWithError("the fixture is not closed");
    benchmark::DoNotOptimize(check.edgeCount);
  }
}
BENCHMARK(BM_CheckSolid)->Unit(benchmark::kMillisecond);

// The check alone, on a mesh built once.
void BM_CheckSolidOnly(benchmark::State& state) {
  SurfaceMesh mesh;
  BuildSurfaceMesh(Sphere(), mesh);
  for (auto _ : state) {
    const SolidCheck check = CheckSolid(mesh);
    benchmark::DoNotOptimize(check.edgeCount);
  }
}
BENCHMARK(BM_CheckSolidOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalis

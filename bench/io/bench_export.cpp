// Benchmarks: the 3-D exports, the solid check and the tile kit on closed tilings of about
// 10,000 triangles, with the SLIDE export of the same tiling as the reference.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "io/export_formats.h"
#include "io/kit_export.h"
#include "io/slide_export.h"
#include "make/tile_kit.h"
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

// Formatting at a size: arg 0 the diameter of the unit sphere (2 mm: coordinates as they
// are, the exports as they were before they had a size), 1 the default 100 mm, 2 a size
// whose scale is no power of two. Per mesh format in table order (arg format).
void BM_FormatAtDiameter(benchmark::State& state) {
  const ExportFormat& format = ExportFormats()[std::size_t(state.range(0))];
  const double diameters[] = {2.0, kDefaultDiameterMm, 37.5};
  const ExportOptions options{diameters[state.range(1)]};
  std::vector<ExportFile> files;
  for (auto _ : state) {
    files.clear();
    if (!format.format(Sphere(), "bench." + std::string(format.suffix), options, files, nullptr)) {
      state.SkipWithError("export failed");
    }
    benchmark::DoNotOptimize(files.data());
  }
  state.SetLabel(std::string(format.name) + " at " + std::to_string(options.diameterMm) + " mm");
}
BENCHMARK(BM_FormatAtDiameter)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1, 2}})
    ->ArgNames({"format", "size"})
    ->Unit(benchmark::kMillisecond);

// A symmetric closed tiling of 9,720 triangles: every triangle of the icosahedral sphere
// mesh cut into 81, their corners on the sphere (single points, each computed from its
// mesh triangle's corners in index order, so neighbours share them bit for bit). The mesh
// triangles alternate between two faces, so each is a tile and the tiles are two parts of
// 60 copies.
std::unique_ptr<TilingDocument> CutSphere() {
  constexpr int kCuts = 9;
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  d->ClearTiling();
  d->AppendFaceColor(240, 200, 40, 255);
  const SphereMesh& mesh = d->sphereMesh();
  std::vector<int> valence(std::size_t(mesh.VertexCount()), 0);
  for (const MeshTriangle& t : mesh.triangles) {
    for (int c : {t.corner0, t.corner1, t.corner2})
      ++valence[std::size_t(c)];
  }
  for (const MeshTriangle& t : mesh.triangles) {
    const int c[3] = {t.corner0, t.corner1, t.corner2};
    const int at = valence[std::size_t(c[0])] == 10 ? 0 : valence[std::size_t(c[1])] == 10 ? 1 : 2;
    const std::int32_t face = valence[std::size_t(c[(at + 1) % 3])] == 4 ? 0 : 1;
    // The point i/k of the way from corner 0 towards 1 and j/k towards 2, from the corners
    // sorted by index.
    std::int32_t grid[kCuts + 1][kCuts + 1];
    for (int i = 0; i <= kCuts; ++i) {
      for (int j = 0; i + j <= kCuts; ++j) {
        const double w[3] = {double(kCuts - i - j), double(i), double(j)};
        std::pair<int, double> parts[3] = {{c[0], w[0]}, {c[1], w[1]}, {c[2], w[2]}};
        std::sort(std::begin(parts), std::end(parts));
        double p[3] = {0.0, 0.0, 0.0};
        for (const auto& [corner, weight] : parts) {
          const Vector3& v = mesh.vertices[std::size_t(corner)];
          p[0] += weight * v.x;
          p[1] += weight * v.y;
          p[2] += weight * v.z;
        }
        const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        grid[i][j] = d->AppendPoint({float(p[0] / l), float(p[1] / l), float(p[2] / l)}, 1.0f);
      }
    }
    for (int i = 0; i < kCuts; ++i) {
      for (int j = 0; i + j < kCuts; ++j) {
        d->AppendTriangle(grid[i][j], grid[i + 1][j], grid[i][j + 1], face);
        if (i + j + 1 < kCuts) {
          d->AppendTriangle(grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1], face);
        }
      }
    }
  }
  return d;
}

// The tile kit (tiles, parts, solids, and every file's bytes; nothing written to the disk),
// with the default sizes and magnet pockets. Arg 0: the banded sphere (10,000 triangles, 50
// ring-shaped tiles and two caps, no two alike); 1: the cut sphere (9,720 triangles, 120
// tiles in two parts).
void BM_TileKit(benchmark::State& state) {
  static const std::unique_ptr<TilingDocument> cut = CutSphere();
  const TilingDocument& document = state.range(0) == 0 ? Sphere() : *cut;
  TileKitOptions options;
  options.magnetDiameterMm = 6.0;
  options.magnetDepthMm = 2.0;
  std::size_t parts = 0;
  for (auto _ : state) {
    auto kit = std::make_unique<TileKit>();
    std::vector<ExportFile> files;
    std::string reason;
    if (!BuildTileKit(document, options, *kit, &reason) ||
        !FormatTileKit(*kit, "kit", files, &reason)) {
      state.SkipWithError(reason.c_str());
      break;
    }
    parts = kit->parts.size();
    benchmark::DoNotOptimize(files.data());
  }
  state.SetLabel(std::to_string(document.triangleCount()) + " triangles, " + std::to_string(parts) +
                 " parts");
}
BENCHMARK(BM_TileKit)->DenseRange(0, 1)->ArgName("tiling")->Unit(benchmark::kMillisecond);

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

// Benchmarks: the convex hull of random sphere points beside Qhull, and both region fills.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include "model/tiling_document.h"
#include "surface/convex_hull.h"
#include "surface/region_fill.h"

namespace orvalis {
namespace {

// The most points a hull fill hands to the hull: 300 walk points and the centre.
constexpr int kHullPoints = 301;

// Random directions, uniform on the unit sphere, the same on every run.
std::vector<double> SpherePoints(int count) {
  std::mt19937 random(20240601u);
  std::vector<double> xyz;
  while (int(xyz.size()) < 3 * count) {
    const double x = random() / 2147483648.0 - 1.0, y = random() / 2147483648.0 - 1.0,
                 z = random() / 2147483648.0 - 1.0;
    const double r = std::sqrt(x * x + y * y + z * z);
    if (r < 0.1 || r > 1.0) continue;
    xyz.insert(xyz.end(), {x / r, y / r, z / r});
  }
  return xyz;
}

// A hull object per construction, as a fill makes it: its records come and go with it.
void BM_HullOrvalis(benchmark::State& state) {
  const std::vector<double> xyz = SpherePoints(int(state.range(0)));
  for (auto _ : state) {
    ConvexHull hull;
    for (size_t i = 0; i < xyz.size(); i += 3) {
      hull.AddPoint(std::int32_t(i / 3), xyz[i], xyz[i + 1], xyz[i + 2]);
    }
    if (hull.DoubleTriangle() != HullStatus::Ok || hull.ConstructHull() != HullStatus::Ok) {
      state.SkipWithError("hull failed");
    }
    benchmark::DoNotOptimize(hull.Faces());
  }
}
BENCHMARK(BM_HullOrvalis)->Arg(50)->Arg(kHullPoints)->Arg(1000)->Arg(10000);

void BM_HullQhull(benchmark::State& state) {
  std::vector<double> xyz = SpherePoints(int(state.range(0)));
  qhT qhull;
  qhT* qh = &qhull;
  QHULL_LIB_CHECK
  for (auto _ : state) {
    qh_zero(qh, stderr);
    char options[] = "qhull Qt";
    if (qh_new_qhull(qh, 3, int(state.range(0)), xyz.data(), False, options, nullptr, stderr)) {
      state.SkipWithError("qhull failed");
    }
    benchmark::DoNotOptimize(qh->num_facets);
    qh_freeqhull(qh, !qh_ALL);
    int curlong, totlong;
    qh_memfreeshort(qh, &curlong, &totlong);
  }
}
BENCHMARK(BM_HullQhull)->Arg(50)->Arg(kHullPoints)->Arg(1000)->Arg(10000);

// A closed oval ring of `corners` points and lines round the +z pole, walked clockwise from
// (line 0, point 0): a convex region of `corners` corners. With `others`, that many more
// lines join 200 points round the -z pole, none of them touching the ring.
std::unique_ptr<TilingDocument> RingDocument(int corners, int others) {
  auto doc = std::make_unique<TilingDocument>();
  doc->InitOctahedral();
  for (int k = 0; k < corners; ++k) {
    const double angle = -2.0 * 3.141592653589793 * k / corners;
    const double radius = 0.3 * (1.0 + 0.1 * std::cos(2.0 * angle));
    const double u = radius * std::cos(angle), v = radius * std::sin(angle);
    const double r = std::sqrt(u * u + v * v + 1.0);
    doc->AppendPoint(Vector3{float(u / r), float(v / r), float(1.0 / r)}, 1.0f);
  }
  for (int k = 0; k < corners; ++k)
    doc->AppendLine(k, (k + 1) % corners);
  if (others > 0) {
    std::mt19937 random(7u);
    const int first = doc->pointCount(), count = 200;
    for (int k = 0; k < count; ++k) {
      const double angle = 2.0 * 3.141592653589793 * k / count, radius = 0.2 + 0.001 * k;
      const double u = radius * std::cos(angle), v = radius * std::sin(angle);
      const double r = std::sqrt(u * u + v * v + 1.0);
      doc->AppendPoint(Vector3{float(u / r), float(v / r), float(-1.0 / r)}, 1.0f);
    }
    for (int i = 0; i < others; ++i) {
      doc->AppendLine(first + int(random() % count), first + int(random() % count));
    }
  }
  return doc;
}

template <FillStatus (*Fill)(TilingDocument&, std::int32_t, std::int32_t, std::int32_t)>
void BM_Fill(benchmark::State& state) {
  const int corners = int(state.range(0));
  auto doc = RingDocument(corners, int(state.range(1)));
  for (auto _ : state) {
    doc->TruncateTriangles(0);
    if (Fill(*doc, 0, 0, 0) != FillStatus::Filled || doc->triangleCount() != corners - 2) {
      state.SkipWithError("fill failed");
    }
  }
  state.counters["triangles"] = doc->triangleCount();
}
// The region alone, and inside a full line table (19,900 other lines).
BENCHMARK(BM_Fill<FillRegionByTessellation>)
    ->Name("BM_FillByTessellation")
    ->Args({100, 0})
    ->Args({100, kMaxLines - 100})
    ->ArgNames({"corners", "others"});
BENCHMARK(BM_Fill<FillRegionByHull>)
    ->Name("BM_FillByHull")
    ->Args({100, 0})
    ->Args({100, kMaxLines - 100})
    ->ArgNames({"corners", "others"});

// Keeps each run's CPU time per iteration (the machine may be busy with other work), so
// that main can report the hull ratio.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace
}  // namespace orvalis

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  orvalis::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int points : {50, orvalis::kHullPoints, 1000, 10000}) {
    const std::string own = "BM_HullOrvalis/" + std::to_string(points);
    const std::string qhull = "BM_HullQhull/" + std::to_string(points);
    const auto ownTime = reporter.times.find(own);
    const auto qhullTime = reporter.times.find(qhull);
    if (ownTime != reporter.times.end() && qhullTime != reporter.times.end() &&
        qhullTime->second > 0.0) {
      std::printf("Hull of %d sphere points, Orvalis / Qhull CPU time: %.2f\n", points,
                  ownTime->second / qhullTime->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}

// Benchmarks: every edit command on nearly full tables at I (60) and at Ih (120), and Undo
// and Redo at Ih; main prints each command's time at Ih as a ratio to its time at I.
//
// The tables are as full as an I document's: points and lines up to a few blocks short of
// their capacity (room for the commands that add), 9,000 triangles beside the regions filled. The
// groups' orbits differ in size, so Ih has half as many orbits and line blocks, each twice as long.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "edit/commands.h"
#include "edit/history.h"
#include "geometry/symmetry_kind.h"
#include "io/tiling_file.h"

namespace orvalis {
namespace {

Vector3 Unit(double x, double y, double z) {
  Vector3 v{float(x), float(y), float(z)};
  v.Normalize();
  return v;
}

// A document of the kind and the items the commands act on.
struct Fixture {
  std::unique_ptr<TilingDocument> document;
  std::int32_t fillLine = 0;   // a line of the empty triangle region, its right side inside
  std::int32_t fillPoint = 0;  // where the walk on it starts
  std::int32_t moved = 0;      // a member of a random orbit: moved, grabbed, deleted
  std::int32_t other = 0;      // a member of another random orbit: merged into
  std::string file;            // the document saved, for Load
};

// Three orbits round a small triangle region, joined by three line blocks; returns the first
// line, walked from member 0 of b it keeps the region on its right.
std::int32_t AddTriangleRegion(TilingDocument& d, Vector3 a, Vector3 b, Vector3 c,
                               std::int32_t& start) {
  const std::int32_t pa = d.InsertPointOrbit(a, 1.0f);
  const std::int32_t pb = d.InsertPointOrbit(b, 1.0f);
  const std::int32_t pc = d.InsertPointOrbit(c, 1.0f);
  const std::int32_t first = d.AddLineOrbit(pa, pb);
  d.AddLineOrbit(pb, pc);
  d.AddLineOrbit(pc, pa);
  start = pb;
  return first;
}

// Two triangle regions round no axis: one filled with its images in face 1 (the raise's),
// one empty (the fills'). Then clusters of three orbits close together until four more
// orbits would not fit, each cluster's members joined in small triangles of faces 2 … 9 up
// to 9,000 triangles in all (as a tiling's faces lie side by side rather than over the
// regions); random line blocks between the clusters, then single lines, until two blocks
// would not fit.
Fixture MakeFixture(std::int32_t kind) {
  Fixture f;
  f.document = std::make_unique<TilingDocument>();
  TilingDocument& d = *f.document;
  d.Init(kind);
  d.ClearTiling();
  const int n = d.Group().order;
  while (d.faceCount() < 10)
    d.AppendFaceColor(0, 255, 255, 255);
  std::int32_t start = 0;
  Selection s;
  s.selectedLine =
      AddTriangleRegion(d, Unit(0.2, -0.1, 1), Unit(0.4, -0.1, 1), Unit(0.4, -0.3, 1), start);
  s.selectedPoint = start;
  s.currentFace = 1;
  const FillReport filled = FillSelectedRegion(d, s, FillMethod::Tessellation, true);
  f.fillLine = AddTriangleRegion(d, Unit(-0.2, 0.3, 1), Unit(-0.14, 0.3, 1), Unit(-0.14, 0.36, 1),
                                 f.fillPoint);
  const std::int32_t fixed = d.pointCount();

  std::mt19937 random(17);
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  while (d.pointCount() + 7 * n < kMaxUserPoints) {
    Vector3 v{coordinate(random), coordinate(random), coordinate(random) + 0.01f};
    v.Normalize();
    d.InsertPointOrbit(v, 1.0f);
    d.InsertPointOrbit(Unit(v.x + 0.01, v.y, v.z), 1.0f);
    d.InsertPointOrbit(Unit(v.x, v.y + 0.01, v.z), 1.0f);
  }
  const std::int32_t clusters = (d.pointCount() - fixed) / (3 * n);
  for (std::int32_t t = 0; d.triangleCount() < 9000; ++t) {
    const std::int32_t first = fixed + 3 * n * (t / n % clusters), j = t % n;
    d.AppendTriangle(first + j, first + n + j, first + 2 * n + j, 2 + t % 8);
  }
  const auto point = [&] {
    return std::uniform_int_distribution<std::int32_t>(fixed, d.pointCount() - 1)(random);
  };
  while (d.lineCount() + 2 * n < kMaxLines)
    d.AddLineOrbit(point(), point());
  while (d.lineCount() + n + 1 < kMaxLines)
    d.AppendLine(point(), point());
  f.moved = fixed + 10 * n + 7;
  f.other = fixed + 20 * n + 3;
  f.file = (std::filesystem::temp_directory_path() /
            ("orvalis_bench_groups_" + std::string(FindSymmetryKind(kind)->symbol) + ".til"))
               .string();
  WriteTiling(d, f.file);
  // The fills and the raise must act, or their times would be those of refusals.
  auto copy = std::make_unique<TilingDocument>(d);
  Selection t;
  t.selectedLine = f.fillLine;
  t.selectedPoint = f.fillPoint;
  const FillReport report = FillSelectedRegion(*copy, t, FillMethod::Hull, true);
  *copy = d;
  t.currentFace = 1;
  if (filled.added != n || report.added != n || RaiseSelectedFace(*copy, t) == NoIndex) {
    std::fprintf(stderr, "%s: the fills add %d and %d triangles, or the raise does not fit\n",
                 FindSymmetryKind(kind)->symbol, filled.added, report.added);
  }
  return f;
}

std::map<std::int32_t, Fixture>& Fixtures() {
  static std::map<std::int32_t, Fixture> fixtures;
  return fixtures;
}

const Fixture& FixtureOf(std::int32_t kind) {
  std::map<std::int32_t, Fixture>& fixtures = Fixtures();
  auto found = fixtures.find(kind);
  if (found == fixtures.end()) found = fixtures.emplace(kind, MakeFixture(kind)).first;
  return found->second;
}

using Command = std::function<void(TilingDocument&, Selection&, const Fixture&)>;

// Each pass starts from the fixture's document with a fresh selection; the copy is not timed.
void RunCommand(benchmark::State& state, const Command& command) {
  const Fixture& f = FixtureOf(std::int32_t(state.range(0)));
  auto d = std::make_unique<TilingDocument>(*f.document);
  for (auto _ : state) {
    state.PauseTiming();
    *d = *f.document;
    Selection s;
    state.ResumeTiming();
    command(*d, s, f);
    benchmark::ClobberMemory();
  }
  state.counters["points"] = f.document->pointCount();
  state.counters["lines"] = f.document->lineCount();
  state.counters["triangles"] = f.document->triangleCount();
}

// The walk state on the empty region's first line with the region on the walk's right.
void SelectRegion(Selection& s, const Fixture& f, std::int32_t face) {
  s.selectedLine = f.fillLine;
  s.selectedPoint = f.fillPoint;
  s.currentFace = face;
}

const std::vector<std::pair<const char*, Command>>& Commands() {
  using D = TilingDocument;
  using S = Selection;
  using F = Fixture;
  static const std::vector<std::pair<const char*, Command>> commands = {
      {"InsertOrbitAt",
       [](D& d, S& s, const F& f) {
         s.selectedPoint = f.moved;
         InsertOrbitAt(d, s, Unit(0.3, 0.6, 0.7));
       }},
      {"MoveSelectedOrbit",
       [](D& d, S& s, const F& f) {
         s.selectedPoint = f.moved;
         MoveSelectedOrbit(d, s, Unit(0.6, 0.0, 0.8));
       }},
      {"CompleteGrabMerge",
       [](D& d, S& s, const F& f) {
         s.selectedPoint = s.grabbedPoint = f.moved;
         s.grabMode = 1;
         CompleteGrab(d, s, f.other);
       }},
      {"CompleteGrabSnap",
       [](D& d, S& s, const F& f) {
         s.selectedPoint = s.grabbedPoint = f.moved;
         s.grabMode = 1;
         CompleteGrab(d, s, NoIndex);
       }},
      {"DeleteSelectedOrbit",
       [](D& d, S& s, const F& f) {
         s.selectedPoint = f.moved;
         DeleteSelectedOrbit(d, s);
       }},
      {"DeleteSelectedLineBlock",
       [](D& d, S& s, const F&) {
         s.selectedLine = 10 * d.Group().order;
         DeleteSelectedLineBlock(d, s);
       }},
      {"NextLine",
       [](D& d, S& s, const F& f) {
         SelectRegion(s, f, 1);
         NextLine(d, s);
       }},
      {"WalkTriangle",
       [](D& d, S& s, const F& f) {
         SelectRegion(s, f, 1);
         WalkTriangle(d, s);
       }},
      {"Fill",
       [](D& d, S& s, const F& f) {
         SelectRegion(s, f, 0);
         FillSelectedRegion(d, s, FillMethod::Tessellation);
       }},
      {"FillByHull",
       [](D& d, S& s, const F& f) {
         SelectRegion(s, f, 0);
         FillSelectedRegion(d, s, FillMethod::Hull);
       }},
      {"FillWithImages",
       [](D& d, S& s, const F& f) {
         SelectRegion(s, f, 0);
         FillSelectedRegion(d, s, FillMethod::Tessellation, true);
       }},
      {"FillByHullWithImages",
       [](D& d, S& s, const F& f) {
         SelectRegion(s, f, 0);
         FillSelectedRegion(d, s, FillMethod::Hull, true);
       }},
      {"DeleteSelectedTriangle",
       [](D& d, S& s, const F&) {
         s.selectedTriangle = 100;
         DeleteSelectedTriangle(d, s);
       }},
      {"AddFace", [](D& d, S&, const F&) { AddFace(d); }},
      {"DeleteCurrentFace",
       [](D& d, S& s, const F&) {
         s.currentFace = 2;
         DeleteCurrentFace(d, s);
       }},
      {"ClearCurrentFace",
       [](D& d, S& s, const F&) {
         s.currentFace = 2;
         ClearCurrentFace(d, s);
       }},
      {"SetCurrentFaceColor",
       [](D& d, S& s, const F&) {
         s.currentFace = 2;
         SetCurrentFaceColor(d, s, 10, 20, 30);
       }},
      {"RaiseSelectedFace",
       [](D& d, S& s, const F&) {
         s.currentFace = 1;
         RaiseSelectedFace(d, s);
       }},
      {"NewTiling", [](D& d, S& s, const F&) { NewTiling(d, s, d.Group().kind); }},
      {"LoadTiling", [](D& d, S& s, const F& f) { LoadTiling(d, s, f.file); }},
  };
  return commands;
}

// Undo (timed) and Redo (not timed) of a face colour on the full document, or the other way
// round.
void UndoRedo(benchmark::State& state, bool timeUndo) {
  auto d = std::make_unique<TilingDocument>(*FixtureOf(std::int32_t(state.range(0))).document);
  EditHistory history;
  Selection selection;
  history.Record(*d, "Face Color", [&] { SetCurrentFaceColor(*d, selection, 1, 2, 3); });
  for (auto _ : state) {
    if (!timeUndo) state.PauseTiming();
    history.Undo(*d);
    if (!timeUndo) state.ResumeTiming();
    if (timeUndo) state.PauseTiming();
    history.Redo(*d);
    if (timeUndo) state.ResumeTiming();
  }
}

void RegisterAll() {
  for (const auto& [name, command] : Commands()) {
    benchmark::RegisterBenchmark(
        (std::string("BM_") + name).c_str(),
        [command = command](benchmark::State& state) { RunCommand(state, command); })
        ->Arg(kIcosahedral)
        ->Arg(kFullIcosahedral)
        ->ArgName("kind");
  }
  benchmark::RegisterBenchmark("BM_Undo", [](benchmark::State& s) { UndoRedo(s, true); })
      ->Arg(kFullIcosahedral)
      ->ArgName("kind")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Redo", [](benchmark::State& s) { UndoRedo(s, false); })
      ->Arg(kFullIcosahedral)
      ->ArgName("kind")
      ->Unit(benchmark::kMillisecond);
}

// Keeps each run's CPU time per iteration (the machine may be busy with other work), so that
// main can report the ratios.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;  // seconds per iteration

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        times[run.run_name.str()] =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace
}  // namespace orvalis

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  orvalis::RegisterAll();
  orvalis::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string ico = "/kind:" + std::to_string(orvalis::kIcosahedral);
  const std::string full = "/kind:" + std::to_string(orvalis::kFullIcosahedral);
  std::printf("\nEach command at Ih / at I (CPU time; at most 2 is the aim):\n");
  for (const auto& [name, command] : orvalis::Commands()) {
    const auto atI = reporter.times.find(std::string("BM_") + name + ico);
    const auto atIh = reporter.times.find(std::string("BM_") + name + full);
    if (atI != reporter.times.end() && atIh != reporter.times.end() && atI->second > 0.0) {
      std::printf("  %-24s %6.2f   (%.3g ms at I, %.3g ms at Ih)\n", name,
                  atIh->second / atI->second, atI->second * 1e3, atIh->second * 1e3);
    }
  }
  for (const char* step : {"BM_Undo", "BM_Redo"}) {
    const auto time = reporter.times.find(step + full);
    if (time != reporter.times.end()) {
      std::printf("%s at Ih: %.3f ms (under 2 ms is the aim)\n", step + 3, time->second * 1e3);
    }
  }
  for (const auto& [kind, fixture] : orvalis::Fixtures())
    std::remove(fixture.file.c_str());
  benchmark::Shutdown();
  return 0;
}

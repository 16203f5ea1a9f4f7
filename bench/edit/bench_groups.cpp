// Benchmarks: every edit command on nearly full tables at I (60) and at Ih (120), and Undo
// and Redo at Ih; main prints each command's time at Ih as a ratio to its time at I.
//
// The tables are as full as an I document's: points and lines up to a few blocks short of
// their capacity (room for the commands that add), 9,000 triangles. The groups' orbits
// differ in size, so Ih has half as many orbits and line blocks, each twice as long.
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
  std::int32_t a = 0, b = 0, c = 0;  // member 0 of the orbits round a small triangle region
  std::int32_t moved = 0;            // a member of a random orbit: moved, grabbed, deleted
  std::int32_t other = 0;            // a member of another random orbit: merged into
  std::string file;                  // the document saved, for Load
};

// Orbits a, b, c joined round a triangle and filled with its images in face 1; random orbits
// until four more would not fit; random line blocks, then single lines, until two blocks
// would not fit; random triangles in faces 2 … 9 up to 9,000.
Fixture MakeFixture(std::int32_t kind) {
  Fixture f;
  f.document = std::make_unique<TilingDocument>();
  TilingDocument& d = *f.document;
  d.Init(kind);
  d.ClearTiling();
  const int n = d.Group().order;
  f.a = d.InsertPointOrbit(Unit(0.2, -0.1, 1), 1.0f);
  f.b = d.InsertPointOrbit(Unit(0.4, -0.1, 1), 1.0f);
  f.c = d.InsertPointOrbit(Unit(0.4, -0.3, 1), 1.0f);
  d.AddLineOrbit(f.a, f.b);
  d.AddLineOrbit(f.b, f.c);
  d.AddLineOrbit(f.c, f.a);
  while (d.faceCount() < 10)
    d.AppendFaceColor(0, 255, 255, 255);
  Selection s;
  s.selectedLine = 0;
  s.selectedPoint = f.b;
  s.currentFace = 1;
  FillSelectedRegion(d, s, FillMethod::Tessellation, true);

  std::mt19937 random(17);
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  while (d.pointCount() + 5 * n < kMaxUserPoints) {
    Vector3 v{coordinate(random), coordinate(random), coordinate(random) + 0.01f};
    v.Normalize();
    d.InsertPointOrbit(v, 1.0f);
  }
  const auto point = [&] {
    return std::uniform_int_distribution<std::int32_t>(3 * n, d.pointCount() - 1)(random);
  };
  while (d.lineCount() + 2 * n < kMaxLines)
    d.AddLineOrbit(point(), point());
  while (d.lineCount() + n + 1 < kMaxLines)
    d.AppendLine(point(), point());
  std::uniform_int_distribution<std::int32_t> face(2, 9);
  while (d.triangleCount() < 9000)
    d.AppendTriangle(point(), point(), point(), face(random));
  f.moved = 10 * n + 7;
  f.other = 20 * n + 3;
  f.file = (std::filesystem::temp_directory_path() /
            ("orvalis_bench_groups_" + std::string(FindSymmetryKind(kind)->symbol) + ".til"))
               .string();
  WriteTiling(d, f.file);
  // The raise must have room to act, or its time would be that of a refusal.
  auto raised = std::make_unique<TilingDocument>(d);
  Selection t;
  t.currentFace = 1;
  if (RaiseSelectedFace(*raised, t) == NoIndex) std::fprintf(stderr, "the raise does not fit\n");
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

// The walk state on the region's first line with the region on the walk's right.
void SelectRegion(Selection& s, const Fixture& f, std::int32_t face) {
  s.selectedLine = 0;
  s.selectedPoint = f.b;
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

// Benchmarks: Undo and Redo of a document at full capacity (20,000 points, 20,000 lines,
// 10,000 triangles), beside the tiling file's serialisation of the same tables as the
// reference in the same run; the memory a step holds.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "edit/commands.h"
#include "edit/history.h"
#include "io/tiling_file.h"

namespace orvalis {
namespace {

std::unique_ptr<TilingDocument> FullDocument() {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  while (true) {
    Vector3 v{coordinate(random), coordinate(random), coordinate(random) + 0.01f};
    v.Normalize();
    if (d->InsertPointOrbit(v, 1.0f) == NoIndex) break;
  }
  std::uniform_int_distribution<std::int32_t> point(0, d->pointCount() - 1);
  while (d->lineCount() < kMaxLines)
    d->AppendLine(point(random), point(random));
  while (d->triangleCount() < kMaxTriangles)
    d->AppendTriangle(point(random), point(random), point(random), 0);
  return d;
}

// The reference: writing the same tables as a tiling file into memory.
void BM_FormatTilingFull(benchmark::State& state) {
  auto d = FullDocument();
  std::string bytes;
  for (auto _ : state) {
    FormatTiling(*d, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_FormatTilingFull)->Unit(benchmark::kMillisecond);

// One step (a face colour) on a full document; each iteration undoes it (timed) and redoes
// it (not timed), or the other way round.
void UndoRedo(benchmark::State& state, bool timeUndo) {
  auto d = FullDocument();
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
  state.counters["step_bytes"] = double(history.Bytes());
}
void BM_UndoFull(benchmark::State& state) {
  UndoRedo(state, true);
}
void BM_RedoFull(benchmark::State& state) {
  UndoRedo(state, false);
}
BENCHMARK(BM_UndoFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoFull)->Unit(benchmark::kMillisecond);

// The bytes a step of a small tiling holds: three orbits joined by two line blocks.
void BM_SmallStepBytes(benchmark::State& state) {
  auto d = std::make_unique<TilingDocument>();
  d->InitIcosahedral();
  Selection selection;
  for (const Vector3& p :
       {Vector3{0.1f, 0.0f, 1.0f}, Vector3{0.2f, 0.0f, 1.0f}, Vector3{0.2f, 0.1f, 1.0f}})
    InsertOrbitAt(*d, selection, p);
  DocumentSnapshot snapshot;
  for (auto _ : state) {
    CaptureSnapshot(*d, snapshot);
    benchmark::DoNotOptimize(snapshot.points.data());
  }
  state.counters["step_bytes"] = double(snapshot.Bytes());
}
BENCHMARK(BM_SmallStepBytes);

}  // namespace
}  // namespace orvalis

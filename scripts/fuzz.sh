#!/usr/bin/env bash
# Builds the tiling reader's fuzz harness with clang, replays the corpus, then fuzzes.
#
# Usage: scripts/fuzz.sh [SECONDS]
#   SECONDS  how long to fuzz after the replay (default 600; 0: replay only)
# Environment:
#   ORVALIS_FUZZ_BUILD_DIR  build folder, absolute or from the repository's root
#                           (default: build-fuzz)
#   ORVALIS_FUZZ_JOBS       fuzzing processes side by side (default: the number of cores)
#   ORVALIS_FUZZ_WORK       the growing corpus of this machine (default: <build>/fuzz/work);
#                           new inputs go there, never into fuzz/corpus
#
# The replay runs every generated seed and every input kept in fuzz/corpus once. A finding
# (crash, sanitizer report, timeout, out-of-memory) is written to <build>/fuzz/findings and
# fails the script. To keep one: minimise it with
#   <build>/fuzz/tiling_reader_fuzzer -minimize_crash=1 -max_total_time=60 \
#       -exact_artifact_path=fuzz/corpus/NAME FINDING
# fix the fault, and commit the minimised input with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

seconds="${1:-600}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "Usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi

ORVALIS_SETUP_EXTRA="${ORVALIS_SETUP_EXTRA:-} fuzz" scripts/setup.sh
build="${ORVALIS_FUZZ_BUILD_DIR:-build-fuzz}"
# A relative folder is taken from the repository's root; an absolute one as it is.
if [[ "$build" != /* ]]; then build="$root/$build"; fi
jobs="${ORVALIS_FUZZ_JOBS:-$(nproc)}"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVALIS_FUZZ=ON -DORVALIS_GUI=OFF -DORVALIS_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

fuzzer="$build/fuzz/tiling_reader_fuzzer"
seeds="$build/fuzz/seeds"
findings="$build/fuzz/findings"
logs="$build/fuzz/logs"
work="${ORVALIS_FUZZ_WORK:-$build/fuzz/work}"
rm -rf "$seeds" "$findings" "$logs"
mkdir -p "$seeds" "$findings" "$logs" "$work"
"$build/fuzz/orvalis-fuzz-seeds" "$seeds"

# Report what the findings folder holds and fail when it holds anything.
check_findings() {
  local found=("$findings"/*)
  if [[ -e "${found[0]}" ]]; then
    echo "Fuzzing found ${#found[@]} failing input(s):" >&2
    printf '  %s\n' "${found[@]}" >&2
    exit 1
  fi
}

echo "Replaying the seeds and fuzz/corpus"
replay_status=0
"$fuzzer" -runs=0 -artifact_prefix="$findings/" "$seeds" "$root/fuzz/corpus" \
  > "$logs/replay.log" 2>&1 || replay_status=$?
if [[ $replay_status -ne 0 ]]; then
  tail -n 40 "$logs/replay.log" >&2
  check_findings
  echo "The replay failed (status $replay_status)" >&2
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$logs/replay.log" | tail -n 1 || true

if [[ "$seconds" -eq 0 ]]; then exit 0; fi

echo "Fuzzing for $seconds s with $jobs process(es)"
fuzz_status=0
(cd "$logs" && "$fuzzer" -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" \
  -print_final_stats=1 -timeout=30 -dict="$root/fuzz/tiling.dict" \
  -artifact_prefix="$findings/" "$work" "$seeds" "$root/fuzz/corpus" \
  > "$logs/parent.log" 2>&1) || fuzz_status=$?

executions=$(cat "$logs"/fuzz-*.log 2>/dev/null |
  awk '/^stat::number_of_executed_units:/ { sum += $2 } END { print sum + 0 }')
echo "Fuzzing ran $executions executions"
for log in "$logs"/fuzz-*.log; do
  if grep -qE '^(==[0-9]+== ?ERROR|SUMMARY: )' "$log"; then
    echo "--- $log" >&2
    grep -B2 -A30 -E '^(==[0-9]+== ?ERROR|tiling_reader_fuzzer: )' "$log" | head -n 60 >&2
  fi
done
check_findings
if [[ $fuzz_status -ne 0 ]]; then
  tail -n 20 "$logs/parent.log" >&2
  echo "The fuzzer failed (status $fuzz_status)" >&2
  exit 1
fi

#!/usr/bin/env bash
# Sets up, builds and runs every test. Exit status non-zero on any failure.
#
# Stages, run in this order; ORVALIS_TEST_STAGES picks some (default: "plain sanitize fuzz"):
#   plain     the build with warnings as errors, and the whole suite;
#   sanitize  the whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
#             (any report fails the test that caused it);
#   fuzz      the tiling reader's fuzz harness, built with clang: the corpus is replayed, then
#             fuzzed for ORVALIS_FUZZ_SECONDS (default 120) seconds (scripts/fuzz.sh).
# Build folders: ORVALIS_BUILD_DIR (default build), ORVALIS_SANITIZE_BUILD_DIR (default
# build-sanitize), ORVALIS_FUZZ_BUILD_DIR (default build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

stages="${ORVALIS_TEST_STAGES:-plain sanitize fuzz}"
for stage in $stages; do
  case "$stage" in
    plain | sanitize | fuzz) ;;
    *)
      echo "Unknown test stage '$stage' (stages: plain sanitize fuzz)" >&2
      exit 2
      ;;
  esac
done
has_stage() { [[ " $stages " == *" $1 "* ]]; }

extra="${ORVALIS_SETUP_EXTRA:-}"
if has_stage fuzz; then extra+=" fuzz"; fi
ORVALIS_SETUP_EXTRA="$extra" scripts/setup.sh

jobs="$(nproc)"

# GUI and rendering tests need a display: run the suite under a virtual one when there is none.
# run_suite BUILD [PREFIX...]: the whole ctest suite of BUILD, started through PREFIX.
# ORVALIS_CTEST_ARGS: more arguments for ctest.
run_suite() {
  local build="$1"
  shift
  # shellcheck disable=SC2206
  local more=(${ORVALIS_CTEST_ARGS:-})
  local run=("$@" ctest --test-dir "$build" --output-on-failure -j "$jobs" "${more[@]}")
  if [[ -z "${DISPLAY:-}" ]]; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
  fi
  "${run[@]}"
}

# build_tests BUILD SANITIZE: configures and builds the test suite in BUILD, with the
# sanitizers when SANITIZE is ON.
build_tests() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALIS_TESTS=ON \
    -DORVALIS_WERROR=ON -DORVALIS_SANITIZE="$2"
  cmake --build "$1" -j "$jobs"
}

if has_stage plain; then
  echo "=== Plain build and test suite"
  build="${ORVALIS_BUILD_DIR:-build}"
  build_tests "$build" OFF
  run_suite "$build"
fi

if has_stage sanitize; then
  echo "=== Sanitizer build and test suite"
  build="${ORVALIS_SANITIZE_BUILD_DIR:-build-sanitize}"
  build_tests "$build" ON
  # A build that silently lost its instrumentation would pass everything: make sure it is there.
  # (grep reads all of nm's output: with pipefail, grep -q would stop early and fail nm.)
  if ! nm -D "$build/tests/geometry/geometry_tests" | grep __asan_init >/dev/null; then
    echo "The sanitizer build is not instrumented" >&2
    exit 1
  fi
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
  # Mesa unloads its software GL driver when the program ends, before the leak check: what
  # the driver's own globals still point to then looks leaked, from frames in a module that
  # is gone (so no suppression can name it). Loaded for the whole run, the driver stays
  # mapped and the check sees those pointers; every other leak is still reported. The driver
  # defines no allocator, so ASan need not come first in the library list.
  # LeakSanitizer's own stop-the-world tracer can crash when the program ends while Mesa's
  # render threads wind down ("Tracer caught signal 11", "LeakSanitizer has encountered a
  # fatal error"), after every test case has passed. A test that fails runs once more: a
  # sanitizer report of the program's own repeats, the tracer's crash does not.
  export ORVALIS_CTEST_ARGS="${ORVALIS_CTEST_ARGS:-} --repeat until-pass:2"
  mesa_driver=""
  for candidate in /usr/lib/*/dri/swrast_dri.so; do
    if [[ -f "$candidate" ]]; then mesa_driver="$candidate"; fi
  done
  if [[ -n "$mesa_driver" ]]; then
    ASAN_OPTIONS+=":verify_asan_link_order=0"
    run_suite "$build" env LD_PRELOAD="$mesa_driver"
  else
    run_suite "$build"
  fi
fi

if has_stage fuzz; then
  echo "=== Fuzzing the tiling reader"
  scripts/fuzz.sh "${ORVALIS_FUZZ_SECONDS:-120}"
fi

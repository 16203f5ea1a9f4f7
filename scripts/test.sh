#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Exit status non-zero on any failure.
# ORVALIS_BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build="${ORVALIS_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALIS_TESTS=ON \
  -DORVALIS_WERROR=ON
cmake --build "$build"

# GUI and rendering tests need a display: run the suite under a virtual one when there is none.
run=(ctest --test-dir "$build" --output-on-failure -j "$(nproc)")
if [[ -z "${DISPLAY:-}" ]]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
"${run[@]}"

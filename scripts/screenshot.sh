#!/usr/bin/env bash
# Makes the README's screenshot (docs/screenshot.png, or the path given) from the real window
# with a sample tiling, under a virtual display when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build="${ORVALIS_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target orvalis-screenshot
output="${1:-docs/screenshot.png}"
mkdir -p "$(dirname "$output")"
run=("$build/app/orvalis-screenshot" "$output")
if [[ -z "${DISPLAY:-}" ]]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
QT_QPA_PLATFORM=xcb "${run[@]}"

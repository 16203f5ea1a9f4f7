#!/usr/bin/env bash
# Sets up, builds and starts the Orvalis editor.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build="${ORVALIS_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"
if [[ ! -x "$build/app/orvalis" ]]; then
  echo "The editor is not part of this build yet." >&2
  exit 1
fi
exec "$build/app/orvalis" "$@"

#!/usr/bin/env bash
# Installs the npm packages the export tests run into FOLDER (default build/npm), pinned, once:
#   gltf-validator   the Khronos glTF validator, run with node on the .glb exports.
# Without npm it says so and installs nothing: the tests that need the validator then skip.
set -euo pipefail
folder="${1:-build/npm}"
packages=(gltf-validator@2.0.0-dev.3.10)

if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
  echo "install-validators: node and npm are missing (Debian: nodejs npm); not installing ${packages[*]}"
  exit 0
fi
stamp="$folder/installed.txt"
if [[ -f "$stamp" && "$(cat "$stamp")" == "${packages[*]}" ]]; then exit 0; fi
mkdir -p "$folder"
npm install --prefix "$folder" --no-audit --no-fund --no-save --loglevel=error "${packages[@]}"
echo "${packages[*]}" >"$stamp"

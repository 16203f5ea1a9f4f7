#!/usr/bin/env bash
# Installs the Debian 12 packages Orvalis needs to build, test and run, when they are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build
  qt6-base-dev libqt6opengl6-dev
  libglu1-mesa-dev libgl1-mesa-dri
  xvfb xauth
  libgtest-dev libbenchmark-dev
  # The icon's PNG sizes are rendered from its SVG at build time.
  librsvg2-bin
  # The checks of the installed program and of its Debian package.
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl man-db file
  lintian dpkg-dev
  # The export formats: tinygltf writes glTF, zlib deflates 3MF packages; the export tests
  # read the files back with Assimp's importer, ADMesh and lib3mf.
  libtinygltf-dev zlib1g-dev libassimp-dev admesh lib3mf-dev
  # The paper net: Cairo draws its PDF; the net tests read the PDF with poppler's pdfinfo and
  # pdftoppm and render the SVG pages with rsvg-convert (librsvg2-bin, above).
  libcairo2-dev pkg-config poppler-utils
  # A slicer's reader on the tile kits and the printing exports (prusa-slicer --info).
  prusa-slicer
)
# node and npm run the Khronos glTF validator in the export tests (scripts/install-validators.sh
# installs the npm package into the build folder). A node that came with its own npm is kept.
if ! command -v node >/dev/null; then packages+=(nodejs); fi
if ! command -v npm >/dev/null; then packages+=(npm); fi
# Extra packages for the sanitizer, fuzzing and comparison builds, when asked for.
if [[ "${ORVALIS_SETUP_EXTRA:-}" == *fuzz* ]]; then packages+=(clang libclang-rt-14-dev); fi
if [[ "${ORVALIS_SETUP_EXTRA:-}" == *bench* ]]; then packages+=(libqhull-dev); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Orvalis needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root: apt-get update && $install_line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
$install_line

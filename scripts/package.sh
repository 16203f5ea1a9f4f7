#!/usr/bin/env bash
# Builds the Debian package of Orvalis: the tests' build type with Debian's hardening flags
# added, then CPack, which strips the programs and takes the package's dependencies from
# dpkg-shlibdeps. Prints the package's path.
#
# Environment:
#   ORVALIS_PACKAGE_BUILD_DIR  build folder (default: build-package); the .deb is left there
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build="${ORVALIS_PACKAGE_BUILD_DIR:-build-package}"

# Debian's usual flags (stack protector, fortified functions, read-only relocations and
# immediate binding); none of them changes floating-point arithmetic. CMake does not read
# CPPFLAGS, so the preprocessor's part goes with the compiler flags.
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now"
export CFLAGS CXXFLAGS LDFLAGS

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALIS_TESTS=OFF \
  -DORVALIS_SANITIZE=OFF -DORVALIS_FUZZ=OFF -DORVALIS_GUI=ON
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB > cpack.log) || { cat "$build/cpack.log" >&2; exit 1; }
ls "$PWD/$build"/orvalis_*.deb

#!/usr/bin/env bash
# Builds the Debian package build-package/kavrilo_VERSION_ARCH.deb: an optimised build of
# the programs alone (no tests, no sanitizers), packed by CPack with the dependencies that
# dpkg-shlibdeps finds for the linked libraries. Install it with
#   sudo apt install ./build-package/kavrilo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRILO_SANITIZE=OFF \
  -DKAVRILO_TESTS=OFF -DKAVRILO_BENCH=OFF -DKAVRILO_FUZZ=OFF "${launcher[@]}" >/dev/null
cmake --build build-package -j "$(nproc)"
rm -f build-package/kavrilo_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/kavrilo_*.deb

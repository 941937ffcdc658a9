#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and widget tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, then a short fuzz run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVRILO_SANITIZE=ON \
  -DKAVRILO_TESTS=ON -DKAVRILO_BENCH=OFF "${launcher[@]}"
cmake --build build-test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j "$jobs"

./scripts/fuzz.sh "${KAVRILO_FUZZ_SECONDS:-20}"

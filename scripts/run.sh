#!/usr/bin/env bash
# Sets up, builds and starts Kavrilo. Until the main window exists it lists the bundled
# sample folder (or the folder given) with the command-line tool.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRILO_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
folder=${1:-samples}
for f in "$folder"/*.json; do
  echo "== $f"
  ./build/src/cli/kavrilo-cli info "$f"
done

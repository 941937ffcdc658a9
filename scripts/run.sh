#!/usr/bin/env bash
# Sets up, builds and starts Kavrilo. On first start, without a roast folder of your own,
# it shows the bundled sample profiles.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRILO_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target kavrilo kavrilo-cli
exec ./build/src/app/kavrilo "$@"

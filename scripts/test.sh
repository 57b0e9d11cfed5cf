#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (ctest), then the
# fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
export QT_QPA_PLATFORM=offscreen
# Qt's runtime folder in the build tree, not a stray one in the temporary directory.
export XDG_RUNTIME_DIR="$PWD/build/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
# The Debian packages, installed and started on a clean Debian in a chroot.
bash scripts/package-test.sh build
# The readers under libFuzzer, bounded in time.
bash fuzz/readers/run.sh build-fuzz "${RETORNO_FUZZ_SECONDS:-60}"
# The packet loader under libFuzzer, bounded in time.
bash fuzz/packets/run.sh build-fuzz "${RETORNO_FUZZ_SECONDS:-60}"
# The server's request dispatcher under libFuzzer, bounded in time.
bash fuzz/rpc/run.sh build-fuzz "${RETORNO_FUZZ_SECONDS:-60}"

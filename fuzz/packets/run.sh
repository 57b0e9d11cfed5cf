#!/usr/bin/env bash
# Builds the packet loader's fuzz target with clang and runs it for a bounded time from
# the packets of read return files. Usage: fuzz/packets/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-fuzz}
seconds=${2:-60}
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRETORNO_BUILD_FUZZ=ON -DRETORNO_BUILD_QT=OFF >/dev/null
cmake --build "$build" -j6 --target packets_fuzz packet_seeds
corpus="$build/fuzz-packets-corpus"
"$build/bin/packet_seeds" "$corpus"
"$build/bin/packets_fuzz" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 \
  -artifact_prefix="$build/packets-" "$corpus"

#!/usr/bin/env bash
# Builds the dispatcher's fuzz target with clang and runs it for a bounded time from
# generated seed requests. Usage: fuzz/rpc/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-fuzz}
seconds=${2:-60}
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRETORNO_BUILD_FUZZ=ON -DRETORNO_BUILD_QT=OFF >/dev/null
cmake --build "$build" -j6 --target rpc_fuzz
corpus="$build/fuzz-rpc-corpus"
work="$build/fuzz-rpc-work"
rm -rf "$work"
mkdir -p "$corpus" "$work"
# The database starts from the demo data at every run.
RETORNO_FUZZ_SEED_DIR="$corpus" RETORNO_FUZZ_WORK_DIR="$work" "$build/bin/rpc_fuzz" \
  -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/" \
  "$corpus"

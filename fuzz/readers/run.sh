#!/usr/bin/env bash
# Builds the readers' fuzz target with clang and runs it for a bounded time from
# generated seed files. Usage: fuzz/readers/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-fuzz}
seconds=${2:-60}
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRETORNO_BUILD_FUZZ=ON -DRETORNO_BUILD_QT=OFF >/dev/null
cmake --build "$build" -j6 --target readers_fuzz
corpus="$build/fuzz-readers-corpus"
mkdir -p "$corpus"
# The target writes its seeds first: every reader with a generated file of its layout.
RETORNO_FUZZ_SEED_DIR="$corpus" "$build/bin/readers_fuzz" -max_total_time="$seconds" \
  -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/" "$corpus"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the embedded SQLite default.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/bin/retorno ]; then
  exec build/bin/retorno "$@"
fi
echo "built: $(ls build/bin 2>/dev/null | tr '\n' ' ')"

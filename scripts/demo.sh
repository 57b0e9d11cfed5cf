#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the embedded SQLite default:
# a demo return file of bank 341 (Itaú) is read, validated against the demo receivables
# database, confirmed (its settled lines are imported), and the result is shown, with the
# two log files written beside the file. Each run starts from a fresh demo database in
# build/demo/, so it always shows the same import; arguments go on to `retorno importar`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

demo=build/demo
rm -rf "$demo"
mkdir -p "$demo"
export RETORNO_DATABASE_URL="sqlite:$PWD/$demo/retorno.db"
# The server in this process, whatever server.url the user's settings name.
export RETORNO_SERVER_URL=
build/bin/retorno gerar-demo --banco 341 "$demo/CN-DEMO.RET"
build/bin/retorno importar --banco 341 --empresa 01 --confirmar --log "$@" "$demo/CN-DEMO.RET"

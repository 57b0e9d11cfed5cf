#!/usr/bin/env bash
# Whole process, side by side: `retorno ler --json` of a 100,000-detail Itaú file (CNAB
# 400) and of 100,000-boleto Caixa and Brasil files (CNAB 240), each beside the C line
# splitter on the same file, and the ratio of their times.
# Usage: bench/process/ler_json.sh [BUILD_DIR] [RUNS]   (default build, 20 runs)
set -euo pipefail

build=${1:-build}
runs=${2:-20}
bin=$build/bin
for program in retorno cnab-gen line_split; do
  [ -x "$bin/$program" ] || { echo "ler_json: $bin/$program is not built" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "ler_json: hyperfine missing (scripts/setup.sh)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/retorno-ler-json.XXXXXX")
trap 'rm -rf "$work"' EXIT

printf '%-8s %8s %12s %12s %7s %7s\n' layout details "line_split" "ler --json" median mean
# layout:bank, the --banco its header names
for spec in itau:341 caixa:104 brasil:001; do
  layout=${spec%%:*}
  bank=${spec##*:}
  file=$work/$layout.ret
  "$bin/cnab-gen" "$layout" 100000 >"$file"
  hyperfine -N --style none --warmup 3 --runs "$runs" --export-csv "$work/$layout.csv" \
    -n line_split "$bin/line_split $file" \
    -n ler "$bin/retorno ler --banco $bank --json $file" >/dev/null
  # command,mean,stddev,median,user,system,min,max (seconds)
  awk -F, -v layout="$layout" '
    $1 == "line_split" { sm = $2; sd = $4 }
    $1 == "ler" { lm = $2; ld = $4 }
    END {
      printf "%-8s %8d %9.1f ms %9.1f ms %6.1fx %6.1fx\n", layout, 100000, sd * 1000,
             ld * 1000, ld / sd, lm / sm
    }' "$work/$layout.csv"
done
echo "(median times; ratios of the medians and of the means)"

#!/usr/bin/env bash
# File > Open of a small chart project and Import Data of a 13-byte CSV, each in a fresh process under
# address-space limits from FROM_KB to TO_KB in steps of STEP_KB, one table row a limit: opened or
# imported, or the program's words (a run still going after 60 s is ended and reported as such).
#   bench/memory_edge.sh [FROM_KB TO_KB STEP_KB]     (360000 420000 500 when not given)
# ORVEX_EDGE_PROBE names the probe (build-bench/bench/memory_edge_probe when unset: the target
# memory_edge_probe of a build configured with -DORVEX_BUILD_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
probe="${ORVEX_EDGE_PROBE:-build-bench/bench/memory_edge_probe}"
from="${1:-360000}"
to="${2:-420000}"
step="${3:-500}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
[ -x "$probe" ] || { echo "no probe at $probe" >&2; exit 2; }
files="$(mktemp -d)"
trap 'rm -rf "$files"' EXIT
"$probe" chart "$files/chart.orx" >/dev/null
printf 'X1,X2\n1,2\n3,4' >"$files/small.csv"

field() { # the value of key in a probe line
  sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"
}

echo "# $(uptime); chart project $(stat -c %s "$files/chart.orx") bytes, CSV $(stat -c %s "$files/small.csv") bytes"
printf '| %7s | %-6s | %-8s | %7s | %7s | %7s | %s\n' limit_KB what outcome vm0_MB vm_MB threads said
for ((kb = from; kb <= to; kb += step)); do
  for what in open import; do
    file="$files/chart.orx"
    [ "$what" = import ] && file="$files/small.csv"
    rc=0
    line="$(timeout 60 prlimit --as=$((kb * 1024)) "$probe" "$what" "$file" 2>/dev/null | tail -1)" || rc=$?
    [ -n "$line" ] || line="outcome=ended said=\"no line (exit $rc; timeout gives 124: a hang)\""
    said="$(sed -n 's/.*said="\(.*\)"$/\1/p' <<<"$line")"
    printf '| %7s | %-6s | %-8s | %7s | %7s | %7s | %s\n' "$kb" "$what" "$(field outcome "$line")" \
      "$(field vm_before_mb "$line")" "$(field vm_mb "$line")" \
      "$(field threads "$line")/$(field pooled "$line")" "${said:0:170}"
  done
done

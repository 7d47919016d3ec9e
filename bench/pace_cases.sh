#!/usr/bin/env bash
# Every case of bench/pace_probe, each made and then opened in a fresh process, one table row a case: how
# much CPU Open's main thread spends between two questions whether to go on, honest and hostile alike.
#   bench/pace_cases.sh [CASE[@PERCENT] ...]
# Without cases, every case (pace_probe cases). PERCENT scales a case's size (default ORVEX_PACE_PERCENT,
# 100: the sizes the cases name). ORVEX_PACE_LIMIT (600) is the seconds of wall time an Open may take: one
# still open then is reported "unfinished" with its figures so far (and `timeout` ends it 30 s later at
# the latest). ORVEX_PACE_PROBE names the probe (build-bench/bench/pace_probe when unset: the target
# pace_probe of a build configured with -DORVEX_BUILD_BENCH=ON, as scripts/bench configures build-bench/).
# ORVEX_PACE_WINDOW (WIDTHxHEIGHT) is the size every window is painted at (unset: the main window's choice).
# ORVEX_PACE_SKIN names the skin file Open runs under (unset: none, the plain look).
# The files go to a temporary folder, removed after.
set -euo pipefail
cd "$(dirname "$0")/.."
probe="${ORVEX_PACE_PROBE:-build-bench/bench/pace_probe}"
percent="${ORVEX_PACE_PERCENT:-100}"
limit="${ORVEX_PACE_LIMIT:-600}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
[ -x "$probe" ] || { echo "no probe at $probe" >&2; exit 2; }
files="$(mktemp -d)"
trap 'rm -rf "$files"' EXIT

if [ $# -eq 0 ]; then
  set -- $("$probe" cases 2>/dev/null | awk '{ print $1 }')
fi

field() { # the value of key in a probe line
  sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"
}

echo "# $(uptime)"
printf '| %-28s | %4s | %8s | %7s | %-10s | %7s | %8s | %7s | %7s | %7s | %7s | %9s | %7s | %6s | %6s | %s\n' \
  case '%' part_MB file_MB outcome cpu_s screen_s read_s swap_s longest first questions wall_s RSS_MB VM_MB message
for spec in "$@"; do
  name="${spec%@*}"
  p="$percent"
  [ "$spec" != "$name" ] && p="${spec#*@}"
  file="$files/$name.orx"
  made="$("$probe" make "$name" "$file" "$p" 2>/dev/null | tail -1)" || { echo "| $name | $p | not made"; continue; }
  rc=0
  line="$(timeout $((limit + 30)) "$probe" open "$file" "$limit" 2>/dev/null | tail -1)" || rc=$?
  if [ -z "$line" ]; then
    line="outcome=ended message=\"no figures (exit $rc, timeout gives 124)\""
  fi
  message="$(sed -n 's/.*message="\(.*\)"$/\1/p' <<<"$line")"
  printf '| %-28s | %4s | %8s | %7s | %-10s | %7s | %8s | %7s | %7s | %7s | %7s | %9s | %7s | %6s | %6s | %s\n' \
    "$name" "$p" "$(field part_mb "$made")" "$(field file_mb "$made")" "$(field outcome "$line")" \
    "$(field cpu_s "$line")" "$(field screen_cpu_s "$line")" "$(field read_cpu_s "$line")" "$(field swap_cpu_s "$line")" "$(field longest_s "$line")" "$(field first_s "$line")" \
    "$(field questions "$line")" "$(field wall_s "$line")" "$(field rss_peak_mb "$line")" \
    "$(field vm_peak_mb "$line")" "${message:0:90}"
  rm -f "$file"
done
echo "# $(uptime)"

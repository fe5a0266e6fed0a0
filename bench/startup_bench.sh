#!/usr/bin/env bash
# Start-up benchmark: starts voqupd.exe under Wine in an empty client folder, times how long
# until its main window is shown (the X window titled "VOQ update (v2.41)" is mapped), ends
# it, and reports the median over RUNS runs (default 9). Not a test: it only reports.
# Usage: bench/startup_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/lib.sh"
build="${1:-$root/build}"
runs="${2:-9}"
. "$root/scripts/wine-env.sh" "$build/win"
work="$(mktemp -d)"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"; voq_wine_cleanup' EXIT
cp "$build/win/voqupd.exe" "$work/"
printf '[Main]\r\nBroj=1\r\n' >"$work/Update.ini"
times=()
for i in $(seq "$runs"); do
  start=$(date +%s.%N)
  voq_start_detached "$work" "$work/voqupd.exe"
  voq_wait_for_window "VOQ update (v2.41)" 600
  end=$(date +%s.%N)
  times+=("$(echo "$end - $start" | bc -l)")
  voq_end "$voq_pid"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "startup to window: median %.3f s over %d runs (min %.3f, max %.3f)\n", a[int((NR+1)/2)], NR, a[1], a[NR]}'

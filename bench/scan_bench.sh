#!/usr/bin/env bash
# Folder-scan benchmark: voqupd.exe under Wine scans a folder slot holding 200 generated
# executables of about 5 MiB each (about 1 GiB: a small PE without a version resource, random
# bytes, a text stamp near the end), beside `grep -c PRGVERZIJA` over the same files.
# The scan's time is the time from the program's start until its version list holds the line
# of a marker program in a second slot, less the same time with the first slot's folder empty
# (the program's start, its main window and the scan of the marker slot). The wine server and
# Wine's services are started once, before the runs, and stay up between them as they do on
# a running system: started afresh for every run they take about 1.5 s more, that time varies
# by some tenths of a second from run to run, and the services still starting compete with
# the scan for the processor. Caches are warm for both. Not a test: it only reports.
#   bench/scan_bench.sh [BUILD_DIR] [RUNS]     (BUILD_DIR holds win/; default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/lib.sh"
out="$(cd "${1:-${VOQ_BUILD:-$root/build}}" && pwd)"
runs="${2:-${VOQ_BENCH_RUNS:-5}}"
files="${VOQ_BENCH_FILES:-200}"
mib="${VOQ_BENCH_FILE_MIB:-5}"
exe="$out/win/voqupd.exe"
base="$out/win/tests/inventory/fixtures/norsrc.exe"
[ -f "$exe" ] && [ -f "$base" ] || { echo "build voqupd and inventory_fixture_norsrc first" >&2; exit 1; }
# A Wine prefix of its own, so that ending the program's wine server here cannot touch tests.
mkdir -p "$out/bench-wine"
. "$root/scripts/wine-env.sh" "$out/bench-wine"
trap 'wineserver -k 2>/dev/null || true; voq_wine_cleanup' EXIT

work="$out/bench-scan"
mkdir -p "$work"
programs="$work/programs"
if [ "$(ls "$programs" 2>/dev/null | wc -l)" != "$files" ]; then
  rm -rf "$programs"
  mkdir -p "$programs"
  head -c "$((mib << 20))" /dev/urandom >"$work/padding"
  for i in $(seq -w 1 "$files"); do
    { cat "$base"; cat "$work/padding"
      printf 'PRGVERZIJABench %s (v1.%s)PRGVERZIJA' "$i" "$i"
      head -c 4096 /dev/urandom; } >"$programs/P$i.EXE"
  done
  rm -f "$work/padding"
fi
rm -rf "$work/empty" "$work/marker"
mkdir -p "$work/empty" "$work/marker"
printf 'MZ PRGVERZIJAZavrsetak (v1)PRGVERZIJA' >"$work/marker/Z.EXE"
winpath() { echo "Z:$1" | tr / '\\'; }

# One start of the program with the first slot on folder $1: seconds until the marker line.
scan_once() {
  local client="$work/client"
  rm -rf "$client"
  mkdir -p "$client"
  cp "$exe" "$client/voqupd.exe"
  printf '[Main]\r\nBroj=1\r\nOpis1=Bench\r\nDir1=%s\r\nOpis2=Kraj\r\nDir2=%s\r\n' \
    "$(winpath "$1")" "$(winpath "$work/marker")" >"$client/Update.ini"
  local start end
  start=$(date +%s.%N)
  voq_start_detached "$client" voqupd.exe
  for _ in $(seq 60000); do
    grep -aq 'Zavrsetak' "$client/Verzije.txt" 2>/dev/null && break
    sleep 0.005
  done
  end=$(date +%s.%N)
  local lines
  lines=$(grep -ac ' Bench ' "$client/Verzije.txt" || true)
  voq_end "$voq_pid"
  echo "$(echo "$end - $start" | bc -l) $lines"
}

cat "$programs"/*.EXE >/dev/null  # warm the cache
scan_once "$work/empty" >/dev/null  # and the prefix
full=() empty=() greps=()
for _ in $(seq "$runs"); do
  read -r t lines < <(scan_once "$programs")
  [ "$lines" = "$files" ] || { echo "the scan listed $lines programs, not $files" >&2; exit 1; }
  full+=("$t")
  read -r t _ < <(scan_once "$work/empty")
  empty+=("$t")
  start=$(date +%s.%N)
  count=$(grep -c PRGVERZIJA "$programs"/*.EXE | grep -c ':[1-9]' || true)
  end=$(date +%s.%N)
  [ "$count" = "$files" ] || { echo "grep found $count files, not $files" >&2; exit 1; }
  greps+=("$(echo "$end - $start" | bc -l)")
done
ft=$(printf '%s\n' "${full[@]}" | median)
et=$(printf '%s\n' "${empty[@]}" | median)
gt=$(printf '%s\n' "${greps[@]}" | median)
st=$(echo "$ft - $et" | bc -l)
total=$(du -sm "$programs" | cut -f1)
echo "folder: $files executables, $total MiB, warm cache; $runs runs each (medians)"
printf 'voqupd start to scanned, 200 files: %.3f s; with the folder empty: %.3f s\n' "$ft" "$et"
printf 'scan alone: %.3f s (%.0f MiB/s); grep -c PRGVERZIJA: %.3f s (%.0f MiB/s)\n' \
  "$st" "$(echo "$total / $st" | bc -l)" "$gt" "$(echo "$total / $gt" | bc -l)"
printf 'ratio scan/grep: %.2f\n' "$(echo "$st / $gt" | bc -l)"
echo "all runs: full ${full[*]} / empty ${empty[*]} / grep ${greps[*]}"

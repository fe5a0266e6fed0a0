#!/usr/bin/env bash
# Unpacks one package of about 256 MiB with the ZIP file side under Wine (voq-unzip) and with
# Info-ZIP "unzip -o -j", each VOQ_BENCH_RUNS times, and reports the median times, their ratio
# and the peak memory of both.
#   bench/zip_extract_bench.sh [BUILD_DIR]   (BUILD_DIR holds win/; default build)
# The package: 8 incompressible entries and 3 text entries of 32 MiB each, made by Info-ZIP
# zip at its default level 6 (about 270 MiB packed, 352 MiB unpacked, largest entry 32 MiB).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/lib.sh"
out="$(cd "${1:-${VOQ_BUILD:-$root/build}}" && pwd)"
runs="${VOQ_BENCH_RUNS:-3}"
tool="$out/win/tests/zip/voq-unzip.exe"
[ -f "$tool" ] || { echo "build voq-unzip (Windows build) first" >&2; exit 1; }
# A Wine prefix of its own, so that the bench does not share the tests' wine server.
mkdir -p "$out/bench-wine"
. "$root/scripts/wine-env.sh" "$out/bench-wine"
# Start the Wine services once, with no inherited pipes.
"$root/scripts/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1 || true

work="$out/bench-zip"
mkdir -p "$work"
package="$work/package.zip"
if [ ! -f "$package" ]; then
  "$root/bench/make_package_files.sh" "$work/src"
  (cd "$work/src" && zip -q "$package" ./*)
fi
echo "package: $(($(stat -c %s "$package") >> 20)) MiB"

wpath() { echo "Z:${1//\//\\}"; }
unzip_times=() unzip_mem=() voq_times=() voq_mem=() voq_ws=()
for i in $(seq "$runs"); do
  rm -rf "$work/out-unzip" && mkdir "$work/out-unzip"
  /usr/bin/time -f "%e %M" -o "$work/time.txt" unzip -o -q -j "$package" -d "$work/out-unzip"
  read -r t m <"$work/time.txt"
  unzip_times+=("$t") unzip_mem+=("$m")
  rm -rf "$work/out-voq" && mkdir "$work/out-voq"
  /usr/bin/time -f "%e %M" -o "$work/time.txt" \
    "$root/scripts/wine-run.sh" "$tool" "$(wpath "$package")" "$(wpath "$work/out-voq")" \
    </dev/null >"$work/voq.txt"
  read -r t m <"$work/time.txt"
  voq_times+=("$t") voq_mem+=("$m")
  voq_ws+=("$(sed -n 's/.*peak_working_set_mib=\([0-9.]*\).*/\1/p' "$work/voq.txt")")
  grep -q "result=true" "$work/voq.txt"
  diff -rq "$work/out-unzip" "$work/out-voq" >/dev/null
done
tu=$(printf '%s\n' "${unzip_times[@]}" | median)
tv=$(printf '%s\n' "${voq_times[@]}" | median)
mu=$(printf '%s\n' "${unzip_mem[@]}" | median)
mv=$(printf '%s\n' "${voq_mem[@]}" | median)
ws=$(printf '%s\n' "${voq_ws[@]}" | median)
echo "unzip -o -j: ${tu} s, peak RSS $((mu >> 10)) MiB   (runs: ${unzip_times[*]})"
echo "voq-unzip:   ${tv} s, peak RSS $((mv >> 10)) MiB, Windows peak working set ${ws} MiB   (runs: ${voq_times[*]})"
echo "time ratio voq/unzip: $(awk -v a="$tv" -v b="$tu" 'BEGIN {printf "%.2f", a / b}')"
WINEPREFIX="$out/bench-wine/wineprefix" wineserver -k 2>/dev/null || true
[ -n "${voq_xvfb_pid:-}" ] && kill "$voq_xvfb_pid" 2>/dev/null || true

#!/usr/bin/env bash
# Installs one update package of 352 MiB (11 entries) into a program folder with the real
# installer under Wine (voq-install: INSTALIRAJ on the main window, the package unpacked
# beside itself and every entry copied by the shell into the program folder), and does the
# same with Info-ZIP "unzip -o -j" into a folder plus "cp" of the entries into another; each
# VOQ_BENCH_RUNS times (default 3). Reports the median times, their ratio, and the installer's
# peak working set above its idle one (the main window defined, nothing run yet).
#   bench/install_bench.sh [BUILD_DIR]   (BUILD_DIR holds win/; default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/lib.sh"
out="$(cd "${1:-${VOQ_BUILD:-$root/build}}" && pwd)"
runs="${VOQ_BENCH_RUNS:-3}"
tool="$out/win/tests/install/voq-install.exe"
[ -f "$tool" ] || { echo "build voq-install (Windows build) first" >&2; exit 1; }
mkdir -p "$out/bench-wine"
. "$root/scripts/wine-env.sh" "$out/bench-wine"
"$root/scripts/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1 || true

work="$out/bench-install"
client="$work/client"
package="$client/VOQUPD/UPDATE/Bench/PROG.EXE.zip"
mkdir -p "$work" "$client/VOQUPD/UPDATE/Bench"
# The program the row replaces carries a text stamp at its end: the installer takes only a
# program newer than the installed one (which has none). A package of an older layout is made
# anew.
stamp='PRGVERZIJABench (v2.0)PRGVERZIJA'
if [ ! -f "$package" ] || ! unzip -p "$package" PROG.EXE | tail -c 64 | grep -q "$stamp"; then
  rm -rf "$work/src" "$package"
  "$root/bench/make_package_files.sh" "$work/src"
  mv "$work/src/random1.bin" "$work/src/PROG.EXE"
  printf '%s' "$stamp" >>"$work/src/PROG.EXE"
  (cd "$work/src" && zip -q "$package" ./*)
fi
echo "package: $(($(stat -c %s "$package") >> 20)) MiB, $(zipinfo -1 "$package" | wc -l) entries"

peer_times=() voq_times=() voq_extra=()
for i in $(seq "$runs"); do
  rm -rf "$work/out-unzip" "$work/prog-cp" && mkdir "$work/out-unzip" "$work/prog-cp"
  /usr/bin/time -f "%e" -o "$work/time.txt" sh -c \
    "unzip -o -q -j '$package' -d '$work/out-unzip' && cp '$work/out-unzip'/* '$work/prog-cp/'"
  peer_times+=("$(cat "$work/time.txt")")
  rm -rf "$client/prog" "$client/VOQUPD/UPDATE/Bench/"*.bin "$client/VOQUPD/UPDATE/Bench/"*.dbf \
    "$client/VOQUPD/UPDATE/Bench/PROG.EXE" "$client/update.log"
  mkdir "$client/prog" && echo old >"$client/prog/PROG.EXE"
  (cd "$client" && /usr/bin/time -f "%e %M" -o "$work/time.txt" \
    "$root/scripts/wine-run.sh" "$tool" "Bench/PROG.EXE.zip" 'prog\PROG.EXE' \
    </dev/null >"$work/voq.txt")
  read -r t rss <"$work/time.txt"
  voq_times+=("$t")
  grep -q "status=2" "$work/voq.txt"
  diff -rq "$work/prog-cp" "$client/prog" >/dev/null
  idle=$(sed -n 's/.*idle_working_set_mib=\([0-9.]*\).*/\1/p' "$work/voq.txt")
  peak=$(sed -n 's/.*peak_working_set_mib=\([0-9.]*\).*/\1/p' "$work/voq.txt")
  voq_extra+=("$(awk -v p="$peak" -v i="$idle" 'BEGIN {printf "%.1f", p - i}')")
  echo "run $i: unzip+cp ${peer_times[-1]} s, installer ${voq_times[-1]} s," \
    "working set idle $idle MiB, peak $peak MiB (Wine process peak RSS $((rss >> 10)) MiB)"
done
tp=$(printf '%s\n' "${peer_times[@]}" | median)
tv=$(printf '%s\n' "${voq_times[@]}" | median)
mx=$(printf '%s\n' "${voq_extra[@]}" | median)
echo "unzip -o -j + cp: ${tp} s   (runs: ${peer_times[*]})"
echo "installer:        ${tv} s   (runs: ${voq_times[*]}), peak working set ${mx} MiB above idle"
echo "time ratio installer/(unzip+cp): $(awk -v a="$tv" -v b="$tp" 'BEGIN {printf "%.2f", a / b}') on $(nproc) cores"
WINEPREFIX="$out/bench-wine/wineprefix" wineserver -k 2>/dev/null || true
[ -n "${voq_xvfb_pid:-}" ] && kill "$voq_xvfb_pid" 2>/dev/null || true

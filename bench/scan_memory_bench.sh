#!/usr/bin/env bash
# The folder scan's memory and time over one large executable, beside the program of an
# earlier commit and beside `grep -c PRGVERZIJA` over the same file.
# The file (1 GiB unless VOQ_BENCH_FILE_MIB says otherwise) is sparse-ish: a small PE without
# a version resource, holes, 1 MiB of random bytes every 64 MiB, and a text stamp 4 KiB before
# its end, so that the whole file is read (VOQ_BENCH_FILL=random: random bytes throughout).
# The folder holds it under 4 names (hard links; VOQ_BENCH_COPIES), so that the scan reads it
# 4 times and its time stands out of the noise of the start-up.
# Each run starts each program twice under Wine: with the large file in the third of four
# folder slots, and with that slot's folder empty. The second and the fourth slot hold a marker
# program each, whose lines in "Verzije.txt" (rewritten at the end of every folder) start and
# end the timing; the first slot's 300 small files without a stamp (they add no row to the
# table) take the scan past the program's start-up (the main window's first showing), which
# would otherwise fall into the timing.
# For each start:
#  - the scan's time: from the first marker's line to the last one's (the third folder and the
#    fourth), less the same time with the third folder empty in the same run (each folder
#    costs about 0.2 s of its own here: the grid's redraw, the version list's rewrite);
#  - the process's peak resident memory (VmHWM, what Windows calls the peak working set);
#    "above idle" is the large-file start's peak less the resident memory of the empty-folder
#    start once its scan is over (the program's idle working set);
#  - the longest time the main window took to answer a message once it had answered the first
#    (bench/window_probe.c sends it WM_NULL every 5 ms from another process under the same
#    Wine; the first answer waits for the program's start-up).
# Not a test: it only reports. Caches are warm; the wine server stays up between starts.
#   bench/scan_memory_bench.sh [BUILD_DIR] [RUNS]
#   VOQ_BENCH_BEFORE_REV=<commit>  builds that commit's voqupd.exe (in BUILD_DIR/before-<commit>)
#                                  and measures it beside this tree's
#   VOQ_BENCH_BEFORE_EXE=<path>    or measures that executable beside it
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/lib.sh"
out="$(cd "${1:-${VOQ_BUILD:-$root/build}}" && pwd)"
runs="${2:-${VOQ_BENCH_RUNS:-5}}"
mib="${VOQ_BENCH_FILE_MIB:-1024}"
fill="${VOQ_BENCH_FILL:-sparse}"
copies="${VOQ_BENCH_COPIES:-4}"
exe="$out/win/voqupd.exe"
base="$out/win/tests/inventory/fixtures/norsrc.exe"
probe="$out/win/bench/voq-window-probe.exe"
for f in "$exe" "$base" "$probe"; do
  [ -f "$f" ] || { echo "build voqupd, inventory_fixture_norsrc and voq-window-probe first" >&2; exit 1; }
done

before="${VOQ_BENCH_BEFORE_EXE:-}"
if [ -n "${VOQ_BENCH_BEFORE_REV:-}" ]; then
  rev="$(git -C "$root" rev-parse --short "$VOQ_BENCH_BEFORE_REV")"
  # The same layout below the source as this tree's build, so that a compiler cache serves it.
  src="$out/before-$rev/src"
  if [ ! -f "$src/build/win/voqupd.exe" ]; then
    rm -rf "$src"
    mkdir -p "$src"
    git -C "$root" archive "$rev" | tar -x -C "$src"
    cmake -S "$src" -B "$src/build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" >/dev/null
    cmake --build "$src/build/win" -j "${VOQ_JOBS:-4}" --target voqupd >/dev/null
  fi
  before="$src/build/win/voqupd.exe"
fi

mkdir -p "$out/bench-wine"
. "$root/scripts/wine-env.sh" "$out/bench-wine"
trap 'wineserver -k 2>/dev/null || true; voq_wine_cleanup' EXIT

work="$out/bench-scan-memory"
mkdir -p "$work"
big="$work/big/BIG.EXE"
if [ "$(cat "$work/big/made" 2>/dev/null)" != "$mib $fill" ]; then
  rm -rf "$work/big"
  mkdir -p "$work/big"
  cp "$base" "$big"
  if [ "$fill" = random ]; then
    head -c "$(((mib << 20) - $(stat -c %s "$base")))" /dev/urandom >>"$big"
  else
    truncate -s "$((mib << 20))" "$big"
    for ((at = 64; at < mib; at += 64)); do
      head -c $((1 << 20)) /dev/urandom | dd of="$big" bs=1M seek="$at" conv=notrunc status=none
    done
  fi
  printf 'PRGVERZIJAVelika (v7.12)PRGVERZIJA' |
    dd of="$big" bs=1 seek="$(((mib << 20) - 4096))" conv=notrunc status=none
  echo "$mib $fill" >"$work/big/made"
fi
rm -rf "$work/bigs"
mkdir -p "$work/bigs"
for i in $(seq "$copies"); do ln "$big" "$work/bigs/BIG$i.EXE"; done
rm -rf "$work/empty" "$work/first" "$work/marker" "$work/warm"
mkdir -p "$work/empty" "$work/first" "$work/marker" "$work/warm"
for i in $(seq -w 1 300); do
  printf 'MZ %s' "$i" >"$work/warm/W$i.EXE"
done
printf 'MZ PRGVERZIJAPocetak (v1)PRGVERZIJA' >"$work/first/A.EXE"
printf 'MZ PRGVERZIJAZavrsetak (v1)PRGVERZIJA' >"$work/marker/Z.EXE"
winpath() { echo "Z:$1" | tr / '\\'; }
kib() { awk -v k="$2" '$1 == k ":" {print $2}' "/proc/$1/status"; }

# One start of program $1 with the third slot on folder $2. Prints: seconds from the first
# marker line to the last, programs listed from the third slot, peak KiB, resident KiB once
# idle, longest wait ms.
scan_once() {
  local client="$work/client" stop="$work/probe.stop"
  rm -rf "$client" "$stop"
  mkdir -p "$client"
  cp "$1" "$client/voqupd.exe"
  printf '[Main]\r\nBroj=1\r\nOpis1=Topli\r\nDir1=%s\r\nOpis2=Prvi\r\nDir2=%s\r\n' \
    "$(winpath "$work/warm")" "$(winpath "$work/first")" >"$client/Update.ini"
  printf 'Opis3=Bench\r\nDir3=%s\r\nOpis4=Kraj\r\nDir4=%s\r\n' "$(winpath "$2")" \
    "$(winpath "$work/marker")" >>"$client/Update.ini"
  "$root/scripts/wine-run.sh" "$probe" "VOQ update (v2.41)" "$(winpath "$stop")" \
    >"$work/probe.out" 2>&1 </dev/null &
  local probe_pid=$! start end pid
  disown "$probe_pid"
  start=$(date +%s.%N)
  voq_start_detached "$client" voqupd.exe
  pid=$voq_pid
  for _ in $(seq 120000); do
    grep -aq 'Pocetak' "$client/Verzije.txt" 2>/dev/null && break
    sleep 0.002
  done
  start=$(date +%s.%N)
  for _ in $(seq 120000); do
    grep -aq 'Zavrsetak' "$client/Verzije.txt" 2>/dev/null && break
    sleep 0.002
  done
  end=$(date +%s.%N)
  touch "$stop"
  sleep 0.5
  local peak idle lines wait
  peak=$(kib "$pid" VmHWM)
  idle=$(kib "$pid" VmRSS)
  lines=$(grep -ac 'Velika (v7.12)' "$client/Verzije.txt" || true)
  for _ in $(seq 200); do kill -0 "$probe_pid" 2>/dev/null || break; sleep 0.05; done
  wait=$(sed -n 's/.*longest wait \([0-9.]*\) ms.*/\1/p' "$work/probe.out")
  voq_end "$pid" "$probe_pid"
  echo "$(echo "$end - $start" | bc -l) $lines $peak $idle ${wait:-?}"
}

names=(after)
exes=("$exe")
if [ -n "$before" ]; then
  names=(before after)
  exes=("$before" "$exe")
fi
cat "$big" >/dev/null  # warm the cache
scan_once "$exe" "$work/empty" >/dev/null  # and the prefix
declare -A full empty net peak idle wait fullwait
greps=()
for _ in $(seq "$runs"); do
  for i in "${!names[@]}"; do
    n=${names[$i]}
    read -r t lines p _ w < <(scan_once "${exes[$i]}" "$work/bigs")
    [ "$lines" = "$copies" ] || { echo "$n: the scan listed $lines programs, not $copies" >&2; exit 1; }
    full[$n]+="$t " peak[$n]+="$p " fullwait[$n]+="$w "
    read -r e _ _ r w < <(scan_once "${exes[$i]}" "$work/empty")
    empty[$n]+="$e " idle[$n]+="$r " wait[$n]+="$w "
    net[$n]+="$(echo "$t - $e" | bc -l) "
  done
  start=$(date +%s.%N)
  count=$(grep -c PRGVERZIJA "$work/bigs"/*.EXE | grep -c ':[1-9]' || true)
  end=$(date +%s.%N)
  [ "$count" = "$copies" ] || { echo "grep found $count stamped files, not $copies" >&2; exit 1; }
  greps+=("$(echo "$end - $start" | bc -l)")
done
gt=$(printf '%s\n' "${greps[@]}" | median)
echo "file: $mib MiB $fill, stamp 4 KiB before its end, $copies names in the folder, warm cache;" \
  "$runs runs (medians, spread in brackets); $(nproc) cores, shared"
printf 'grep -c PRGVERZIJA: %.3f s [%s]\n' "$gt" "$(printf '%s\n' "${greps[@]}" | spread)"
for n in "${names[@]}"; do
  ft=$(echo ${full[$n]} | tr ' ' '\n' | median)
  et=$(echo ${empty[$n]} | tr ' ' '\n' | median)
  nt=$(echo ${net[$n]} | tr ' ' '\n' | median)
  nr=$(echo ${net[$n]} | tr ' ' '\n' | spread)
  pk=$(echo ${peak[$n]} | tr ' ' '\n' | median)
  id=$(echo ${idle[$n]} | tr ' ' '\n' | median)
  printf '%-6s scan of the large files: %.3f s [%s] (%.3f s with it, %.3f s without); ratio scan/grep: %.2f\n' \
    "$n" "$nt" "$nr" "$ft" "$et" "$(echo "$nt / $gt" | bc -l)"
  printf '%-6s peak working set %.1f MiB [%s KiB], idle %.1f MiB [%s KiB]: peak above idle %.1f MiB\n' \
    "$n" "$(echo "$pk / 1024" | bc -l)" "$(echo ${peak[$n]} | tr ' ' '\n' | spread)" \
    "$(echo "$id / 1024" | bc -l)" "$(echo ${idle[$n]} | tr ' ' '\n' | spread)" \
    "$(echo "($pk - $id) / 1024" | bc -l)"
  printf '%-6s longest wait for the window: %s ms during the scan [%s], %s ms with the folder empty\n' \
    "$n" "$(echo ${fullwait[$n]} | tr ' ' '\n' | median)" \
    "$(echo ${fullwait[$n]} | tr ' ' '\n' | spread)" "$(echo ${wait[$n]} | tr ' ' '\n' | median)"
done
pk=$(echo ${peak[after]} | tr ' ' '\n' | median)
id=$(echo ${idle[after]} | tr ' ' '\n' | median)
printf "this tree's peak above idle: %.1f MiB\n" "$(echo "($pk - $id) / 1024" | bc -l)"

#!/usr/bin/env bash
# The update check under Wine against the reference server on loopback, beside a bare Winsock
# client (bench/bare_client.cpp) making the same requests under the same Wine, and beside curl,
# VOQ_BENCH_RUNS times each (default 5), alternating within every run; medians and spread:
#   1. 200 rows (VOQ_BENCH_ROWS) whose version pages are all current: the fiscal files, then
#      a version report and a version page per row;
#   2. 20 rows (VOQ_BENCH_PACKAGES) with a higher version each and a package of 10 MiB
#      (VOQ_BENCH_MIB) to download (VOQ_BENCH_PACKAGES=0 leaves this part out).
# The check is timed inside the program (voq-check.exe: the main window, "Grid_1" filled,
# POSALJIVER), and the bare client times its requests inside itself, so Wine's start of both
# is left out; curl's time is its whole run. The bare client sends the bytes the program sent
# in a first run (the server's journal of it), each on its own connection: blocking connect,
# send, receive to the end, close; it stores the body of every download (each page, package
# and fiscal file) in a new file of its own folder, one write per received block, as the
# program stores them in its download folder. VOQ_BENCH_BEFORE names another build folder
# whose voq-check.exe (an earlier version of the program) is timed in the same runs,
# alternating.
#   bench/check_bench.sh [BUILD_DIR]     (BUILD_DIR holds native/ and win/; default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/lib.sh"
out="$(cd "${1:-${VOQ_BUILD:-$root/build}}" && pwd)"
rows="${VOQ_BENCH_ROWS:-200}"
packages="${VOQ_BENCH_PACKAGES:-20}"
mib="${VOQ_BENCH_MIB:-10}"
runs="${VOQ_BENCH_RUNS:-5}"
address=127.0.0.73
server="$out/win/reference-server/voq-refserver"
[ -x "$server" ] || server="$out/native/reference-server/voq-refserver"
tool="$out/win/tests/server/voq-check.exe"
bare="$out/win/bench/voq-bare-client.exe"
before=""
[ -z "${VOQ_BENCH_BEFORE:-}" ] || before="$(cd "$VOQ_BENCH_BEFORE" && pwd)/win/tests/server/voq-check.exe"
[ -x "$server" ] && [ -f "$tool" ] && [ -f "$bare" ] ||
  { echo "build voq-refserver, voq-check and voq-bare-client first" >&2; exit 1; }
# A Wine prefix of its own, as the other benchmarks use.
mkdir -p "$out/bench-wine"
. "$root/scripts/wine-env.sh" "$out/bench-wine"

work="$out/bench-check"
rm -rf "$work"
mkdir -p "$work/root/verzije/tolvarn/cert" "$work/client"
printf 'Program :Tolvarn.bat\r\nOpis    :\r\nGlVer   :1.00\r\n' >"$work/root/verzije/tolvarn/tolvarn.html"
echo "@echo off" >"$work/root/verzije/tolvarn/tolvarn.bat"
fiscal=(tolvarn.html tolvarn.bat)
for c in FinaRDCCA2015.cer FinaRDCCA2015.pem FinaRootCA.cer FinaRootCA.pem; do
  head -c 2000 /dev/urandom >"$work/root/verzije/tolvarn/cert/$c"
  fiscal+=("cert/$c")
done
printf '[Main]\r\nBroj=1001\r\nStranka=K1\r\nPoslovnica=PJ1\r\nServer=%s\r\n' "$address" \
  >"$work/client/Update.ini"

page() {  # program text, main version
  printf 'Program :%s\r\nOpis    :Bench\r\nGlVer   :%s\r\nVer1    :\r\nVer2    :\r\nZip     :\r\nVrijeme :10:00:00\r\nDatum   :01.01.24\r\n' "$1" "$2"
}
# The server's tree and the same requests as a curl config, in the order the check makes them.
layout() {  # rows, main version offered, package MiB (0: none)
  local n=$1 version=$2 size=$3 i dir
  rm -rf "$work/root/update"
  : >"$work/curl-$n.cfg"
  for f in "${fiscal[@]}"; do
    printf 'url = "http://%s/VERZIJE/TOLVARN/%s"\noutput = "/dev/null"\n' "$address" "${f^^}"
    [ "$f" = tolvarn.html ] ||
      printf 'url = "http://%s/cgi-bin/logiraj.cgi?/verzije/tolvarn/%s&OK&OK"\noutput = "/dev/null"\n' "$address" "$f"
  done >>"$work/curl-$n.cfg"
  for i in $(seq "$n"); do
    dir="$work/root/update/K1/PJ1/Bench/P$i"
    mkdir -p "$dir"
    page "Program $i (v$version)" "$version" >"$dir/P$i.EXE.html"
    printf 'url = "http://%s/cgi-bin/VERZIJEN.CGI?1001&K1&PJ1&Program_%s_(v1.0)&1.0&__&__&C:\\bench\\P%s.EXE&0&Bench&T&"\noutput = "/dev/null"\n' "$address" "$i" "$i"
    printf 'url = "http://%s/UPDATE/K1/PJ1/BENCH/P%s/P%s.EXE.HTML"\noutput = "/dev/null"\n' "$address" "$i" "$i"
    if [ "$size" -gt 0 ]; then
      head -c "$((size << 20))" /dev/urandom >"$dir/P$i.EXE.zip"
      printf 'url = "http://%s/UPDATE/K1/PJ1/BENCH/P%s/P%s.EXE.ZIP"\noutput = "%s/curl.zip"\n' "$address" "$i" "$i" "$work"
      printf 'url = "http://%s/cgi-bin/logiraj.cgi?/update/K1/PJ1/Bench/P%s/P%s.EXE.zip&OK&OK"\noutput = "/dev/null"\n' "$address" "$i" "$i"
    fi
  done >>"$work/curl-$n.cfg"
}

"$server" --address "$address" --root "$work/root" --ready-file "$work/ready" >"$work/server.log" 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; voq_wine_cleanup' EXIT
for _ in $(seq 50); do [ -f "$work/ready" ] && break; sleep 0.1; done

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
fresh_client() { rm -rf "$work/client/voqupd" "$work/client/update.log" "$work/client/counter.dat"; }
run_check() {  # rows, expected listed rows[, program]; prints the check's seconds
  fresh_client
  (cd "$work/client" && /usr/bin/time -f "%e %M" -o "$work/time.txt" \
    "$root/scripts/wine-run.sh" "${3:-$tool}" "$1") >"$work/voq.txt"
  grep -q "listed=$2 " "$work/voq.txt" || { echo "the check listed: $(cat "$work/voq.txt")" >&2; exit 1; }
  sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$work/voq.txt"
}
measure() {  # label, rows, expected listed rows
  local label=$1 n=$2 expect=$3 i t m requests
  local curl_t=() curl_m=() voq_t=() voq_wall=() voq_m=() voq_ws=() bare_t=() ratios=()
  local before_t=() before_ratios=()
  requests=$(grep -c '^url' "$work/curl-$n.cfg")
  # A first run warms the caches, and the server's journal of it is the bare client's list.
  curl -s -o /dev/null "http://$address/__ctl/reset"
  run_check "$n" "$expect" >/dev/null
  curl -s -o "$work/requests-$n.txt" "http://$address/__ctl/journal"
  for i in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$work/time.txt" curl -s -0 --globoff -K "$work/curl-$n.cfg"
    read -r t m <"$work/time.txt"
    curl_t+=("$t") curl_m+=("$m")
    voq_t+=("$(run_check "$n" "$expect")")
    read -r t m <"$work/time.txt"
    voq_wall+=("$t") voq_m+=("$m")
    voq_ws+=("$(sed -n 's/.*peak_working_set_kib=\([0-9]*\).*/\1/p' "$work/voq.txt")")
    rm -rf "$work/bare"
    (cd "$work" && "$root/scripts/wine-run.sh" "$bare" "$address" "$work/requests-$n.txt" bare) \
      >"$work/bare.txt" || { echo "the bare client failed: $(cat "$work/bare.txt")" >&2; exit 1; }
    bare_t+=("$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$work/bare.txt")")
    ratios+=("$(ratio "${voq_t[-1]}" "${bare_t[-1]}")")
    if [ -n "$before" ]; then
      before_t+=("$(run_check "$n" "$expect" "$before")")
      before_ratios+=("$(ratio "${before_t[-1]}" "${bare_t[-1]}")")
    fi
  done
  local ct vt bt
  ct=$(printf '%s\n' "${curl_t[@]}" | median)
  vt=$(printf '%s\n' "${voq_t[@]}" | median)
  bt=$(printf '%s\n' "${bare_t[@]}" | median)
  echo "$label: $requests requests by curl (one process), $(grep -c . "$work/requests-$n.txt")" \
    "by the program and the bare client (the probe included), $runs runs each, alternating (medians)"
  echo "  curl:        ${ct} s (spread $(printf '%s\n' "${curl_t[@]}" | spread)), peak RSS $(printf '%s\n' "${curl_m[@]}" | median) KiB"
  echo "  bare client: ${bt} s (spread $(printf '%s\n' "${bare_t[@]}" | spread)) under the same Wine"
  echo "  POSALJIVER:  ${vt} s in the check (spread $(printf '%s\n' "${voq_t[@]}" | spread); $(printf '%s\n' "${voq_wall[@]}" | median) s wall with Wine's start)," \
    "peak RSS $(printf '%s\n' "${voq_m[@]}" | median) KiB, peak working set $(printf '%s\n' "${voq_ws[@]}" | median) KiB"
  echo "  ratio POSALJIVER/bare: $(ratio "$vt" "$bt") (per run $(printf '%s\n' "${ratios[@]}" | spread))"
  echo "  ratio POSALJIVER/curl: $(ratio "$vt" "$ct")   (all runs: curl ${curl_t[*]} / bare ${bare_t[*]} / check ${voq_t[*]})"
  if [ -n "$before" ]; then
    local pt
    pt=$(printf '%s\n' "${before_t[@]}" | median)
    echo "  before ($VOQ_BENCH_BEFORE): ${pt} s in the check (spread $(printf '%s\n' "${before_t[@]}" | spread))," \
      "ratio before/bare: $(ratio "$pt" "$bt") (per run $(printf '%s\n' "${before_ratios[@]}" | spread)), before/curl: $(ratio "$pt" "$ct")"
    echo "    (all runs: before ${before_t[*]})"
  fi
}

echo "cores: $(nproc)"
layout "$rows" 1.0 0
measure "update check of $rows rows, every page current" "$rows" 0
[ "$packages" -gt 0 ] || exit 0
layout "$packages" 2.0 "$mib"
measure "update check of $packages rows with a $mib MiB package each" "$packages" "$packages"
cmp -s "$work/client/voqupd/update/K1/PJ1/Bench/P$packages/P$packages.EXE.zip" \
  "$work/root/update/K1/PJ1/Bench/P$packages/P$packages.EXE.zip" || { echo "package copy differs" >&2; exit 1; }
# The bare client's file of the same package, named by the number of its request in the list.
nth=$(grep -n "GET /UPDATE/K1/PJ1/BENCH/P$packages/P$packages.EXE.ZIP " "$work/requests-$packages.txt" | cut -d: -f1)
cmp -s "$work/bare/$nth" "$work/root/update/K1/PJ1/Bench/P$packages/P$packages.EXE.zip" ||
  { echo "the bare client's package copy differs" >&2; exit 1; }

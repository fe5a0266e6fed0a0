#!/usr/bin/env bash
# Downloads one package of 256 MiB (VOQ_BENCH_MIB) from the reference server over loopback
# with DOWNLOAD1 under Wine and with curl, each VOQ_BENCH_RUNS times, and reports the times,
# their ratio and the peak memory of both.
#   bench/download_bench.sh [BUILD_DIR]     (BUILD_DIR holds native/ and win/; default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/lib.sh"
out="$(cd "${1:-${VOQ_BUILD:-$root/build}}" && pwd)"
mib="${VOQ_BENCH_MIB:-256}"
runs="${VOQ_BENCH_RUNS:-3}"
address=127.0.0.70
server="$out/win/reference-server/voq-refserver"
[ -x "$server" ] || server="$out/native/reference-server/voq-refserver"
tool="$out/win/tests/server/voq-download.exe"
[ -x "$server" ] && [ -f "$tool" ] || { echo "build voq-refserver and voq-download first" >&2; exit 1; }
# A Wine prefix of its own: the bench must not share (and at its end stop) the wine server
# of tests that may be running in the same build folder.
mkdir -p "$out/bench-wine"
. "$root/scripts/wine-env.sh" "$out/bench-wine"

work="$out/bench-download"
rm -rf "$work"
mkdir -p "$work/root/update/bench" "$work/client"
head -c "$((mib << 20))" /dev/urandom >"$work/root/update/bench/BIG.EXE.zip"
"$server" --address "$address" --root "$work/root" --ready-file "$work/ready" >"$work/server.log" 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; voq_wine_cleanup' EXIT
for _ in $(seq 50); do [ -f "$work/ready" ] && break; sleep 0.1; done

curl_times=() curl_mem=() voq_times=() voq_inner=() voq_mem=() voq_ws=()
for i in $(seq "$runs"); do
  rm -f "$work/curl.out"
  /usr/bin/time -f "%e %M" -o "$work/time.txt" \
    curl -s -o "$work/curl.out" "http://$address/UPDATE/BENCH/BIG.EXE.ZIP"
  read -r t m <"$work/time.txt"
  curl_times+=("$t") curl_mem+=("$m")
  rm -rf "$work/client/voqupd"
  (cd "$work/client" && /usr/bin/time -f "%e %M" -o "$work/time.txt" \
    "$root/scripts/wine-run.sh" "$tool" "$address" /update/bench/BIG.EXE.zip) >"$work/voq.txt"
  read -r t m <"$work/time.txt"
  voq_times+=("$t") voq_mem+=("$m")
  voq_inner+=("$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$work/voq.txt")")
  voq_ws+=("$(sed -n 's/.*peak_working_set_kib=\([0-9]*\).*/\1/p' "$work/voq.txt")")
  cmp -s "$work/curl.out" "$work/root/update/bench/BIG.EXE.zip" || { echo "curl copy differs" >&2; exit 1; }
  cmp -s "$work/client/voqupd/update/bench/BIG.EXE.zip" "$work/root/update/bench/BIG.EXE.zip" ||
    { echo "DOWNLOAD1 copy differs" >&2; exit 1; }
done
# The same program fetching a 1-byte file: what Wine and the program take without a package.
printf x >"$work/root/update/bench/TINY.EXE.zip"
(cd "$work/client" && /usr/bin/time -f "%e %M" -o "$work/time.txt" \
  "$root/scripts/wine-run.sh" "$tool" "$address" /update/bench/TINY.EXE.zip) >/dev/null
read -r _ base_mem <"$work/time.txt"
ct=$(printf '%s\n' "${curl_times[@]}" | median)
vt=$(printf '%s\n' "${voq_times[@]}" | median)
vi=$(printf '%s\n' "${voq_inner[@]}" | median)
echo "package: $mib MiB over loopback, $runs runs each (medians)"
echo "curl:      ${ct} s wall, peak RSS $(printf '%s\n' "${curl_mem[@]}" | median) KiB"
echo "DOWNLOAD1: ${vt} s wall incl. Wine start, ${vi} s in DOWNLOAD1," \
  "peak RSS $(printf '%s\n' "${voq_mem[@]}" | median) KiB, peak working set $(printf '%s\n' "${voq_ws[@]}" | median) KiB"
echo "DOWNLOAD1 of a 1-byte file (Wine and program baseline): peak RSS $base_mem KiB"
echo "ratio DOWNLOAD1/curl: $(echo "scale=2; $vi / $ct" | bc) (download alone), $(echo "scale=2; $vt / $ct" | bc) (with Wine start)"
echo "all runs: curl ${curl_times[*]} / DOWNLOAD1 ${voq_inner[*]} (wall ${voq_times[*]})"

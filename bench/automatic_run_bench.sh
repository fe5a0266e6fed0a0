#!/usr/bin/env bash
# The whole automatic run ("voqupd.exe START") over the demo client folder with every program
# current, so that no package is fetched or installed, beside a bare Winsock client
# (bench/bare_client.cpp) making the same requests under the same Wine and beside curl making
# them in one process. VOQ_BENCH_RUNS runs of each (default 5), alternating within every run;
# medians and spread.
#
# The program's part outside the installer's self-closing success box (its wall time less the
# 10 seconds that the box stays on the screen, which every automatic run shows) is held
# against what the platform cannot avoid: the bare client's requests (timed inside it) plus
# the program's own start to its main window (the X window mapped, timed as
# bench/startup_bench.sh does, in an empty client folder). The bare client sends the bytes
# that the program sent in a first run (the server's journal of it; the connectivity probes,
# connections without a request, included) and stores the body of every download in a file
# of its own, as the program stores its pages in the download folder. Beside it, as before:
# the run less Wine's start and end (a Windows program that ends at once) and the success
# box, over curl's time.
# VOQ_BENCH_BEFORE names another build folder whose voqupd.exe is timed in the same runs.
#   bench/automatic_run_bench.sh [BUILD_DIR]     (BUILD_DIR holds native/ and win/; default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/lib.sh"
out="$(cd "${1:-${VOQ_BUILD:-$root/build}}" && pwd)"
runs="${VOQ_BENCH_RUNS:-5}"
address=127.0.0.74
server="$out/native/reference-server/voq-refserver"
[ -x "$server" ] || server="$out/win/reference-server/voq-refserver"
bare="$out/win/bench/voq-bare-client.exe"
[ -x "$server" ] && [ -f "$out/win/voqupd.exe" ] && [ -f "$bare" ] ||
  { echo "build both trees first" >&2; exit 1; }
before=""
[ -z "${VOQ_BENCH_BEFORE:-}" ] || before="$(cd "$VOQ_BENCH_BEFORE" && pwd)/win/voqupd.exe"
mkdir -p "$out/bench-wine"
. "$root/scripts/wine-env.sh" "$out/bench-wine"

work="$out/bench-automatic"
rm -rf "$work"
mkdir -p "$work/client"
client="$work/client"
cp "$out/win/voqupd.exe" "$client/"
# The earlier version runs under the same name in the same folder, which the scan reads too.
cp "$out/win/voqupd.exe" "$work/after.exe"
[ -z "$before" ] || cp "$before" "$work/before.exe"
"$root/scripts/demo-fixture.sh" "$out" "$work"
# This benchmark's server, which expects the demo's login token.
sed -i "s/127\.0\.0\.77/$address/g" "$client/Update.ini" "$client/voqupd.dep"
token=$(tr -d '\r' <"$client/voqupd.dep" | sed -n 's/^Token=//p')
# Every page names the version installed: the demo's newer version becomes the current one.
while IFS= read -r -d '' page; do
  sed -i 's/5\.11/5.10/g' "$page"
  rm -f "${page%.html}.zip"
done < <(find "$work/server/update" -name '*.html' -print0)

"$server" --address "$address" --root "$work/server" --journal "$work/journal.txt" \
  --token "$token" --ready-file "$work/ready" >"$work/server.log" 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; voq_wine_cleanup' EXIT
for _ in $(seq 50); do [ -f "$work/ready" ] && break; sleep 0.1; done

fresh_client() { rm -rf "$client/voqupd" "$client/update.log" "$client/counter.dat" "$client/Verzije.txt"; }
timed() {  # command...; prints the wall time in seconds
  /usr/bin/time -f %e -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
  tail -1 "$work/time.txt"
}
# A run that waits for a person is ended after two minutes, and check_run then says so.
run_program() {  # [after|before]
  cp "$work/${1:-after}.exe" "$client/voqupd.exe"
  (cd "$client" && timed timeout 120 "$root/scripts/wine-run.sh" "$client/voqupd.exe" START)
}
# The program's start to its main window, in an empty client folder of its own; the program is
# then ended by its process id.
empty="$work/empty"
mkdir -p "$empty"
cp "$out/win/voqupd.exe" "$empty/"
printf '[Main]\r\nBroj=1\r\n' >"$empty/Update.ini"
start_to_window() {
  local start end
  start=$(date +%s.%N)
  voq_start_detached "$empty" "$empty/voqupd.exe"
  voq_wait_for_window "VOQ update (v2.41)" 1000
  end=$(date +%s.%N)
  voq_end "$voq_pid"
  printf '%.3f\n' "$(echo "$end - $start" | bc -l)"
}
check_run() {
  tr -d '\r' <"$client/update.log" | grep -q 'Trenutno NEMA novih verzija' &&
    tr -d '\r' <"$client/update.log" | tail -1 | grep -q 'Izlaz iz programa.' ||
    { echo "the automatic run did not end as expected:" >&2; tr -d '\r' <"$client/update.log" >&2; exit 1; }
}

# One run first: it warms the caches and its journal gives the requests for curl and the bare
# client.
fresh_client
run_program >/dev/null
check_run
cp "$work/journal.txt" "$work/requests.txt"
python3 - "$work/journal.txt" "$address" >"$work/curl.cfg" <<'PY'
import re, sys
journal, address = sys.argv[1], sys.argv[2]
def unescape(entry):
    out, i = bytearray(), 0
    while i < len(entry):
        c = entry[i]
        if c == "\\" and i + 1 < len(entry):
            n = entry[i + 1]
            if n == "x":
                out.append(int(entry[i + 2:i + 4], 16)); i += 4; continue
            out += {"r": b"\r", "n": b"\n", "\\": b"\\"}[n]; i += 2; continue
        out += c.encode("latin-1"); i += 1
    return bytes(out)
for line in open(journal, encoding="latin-1"):
    entry = line.rstrip("\n")
    if entry == "(no request)":
        continue
    request = unescape(entry).split(b"\r\n", 1)[0]
    m = re.match(rb"GET (.*) HTTP/1\.0$", request)
    if not m:
        continue
    path = "".join(chr(b) if 0x21 <= b < 0x7F else "%%%02X" % b for b in m.group(1))
    url = ("http://" + address + path).replace("\\", "\\\\").replace('"', '\\"')
    print('url = "%s"\noutput = "/dev/null"' % url)
PY
requests=$(grep -c '^url' "$work/curl.cfg")
probes=$(grep -c '^(no request)$' "$work/journal.txt" || true)

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
prog=() curl_t=() wine_t=() bare_t=() window_t=() ratios=() before_t=() before_ratios=()
for _ in $(seq "$runs"); do
  fresh_client
  prog+=("$(run_program)")
  check_run
  curl_t+=("$(timed curl -s -0 --globoff --path-as-is -K "$work/curl.cfg")")
  wine_t+=("$(timed "$root/scripts/wine-run.sh" "$out/win/voqdrive.exe")")
  rm -rf "$work/bare"
  (cd "$work" && "$root/scripts/wine-run.sh" "$bare" "$address" "$work/requests.txt" bare) \
    >"$work/bare.txt" || { echo "the bare client failed: $(cat "$work/bare.txt")" >&2; exit 1; }
  bare_t+=("$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$work/bare.txt")")
  window_t+=("$(start_to_window)")
  limit=$(echo "${bare_t[-1]} + ${window_t[-1]}" | bc -l)
  ratios+=("$(ratio "$(echo "${prog[-1]} - 10" | bc -l)" "$limit")")
  if [ -n "$before" ]; then
    fresh_client
    before_t+=("$(run_program before)")
    check_run
    before_ratios+=("$(ratio "$(echo "${before_t[-1]} - 10" | bc -l)" "$limit")")
  fi
done
p=$(printf '%s\n' "${prog[@]}" | median)
c=$(printf '%s\n' "${curl_t[@]}" | median)
w=$(printf '%s\n' "${wine_t[@]}" | median)
b=$(printf '%s\n' "${bare_t[@]}" | median)
s=$(printf '%s\n' "${window_t[@]}" | median)
net=$(printf '%.2f' "$(echo "$p - $w - 10" | bc -l)")
outside=$(printf '%.2f' "$(echo "$p - 10" | bc -l)")
echo "cores: $(nproc)"
echo "automatic run over the demo folder, every program current: $requests requests (and $probes probes), $runs runs each, alternating (medians)"
echo "  voqupd.exe START: $p s wall (spread $(printf '%s\n' "${prog[@]}" | spread)); less the 10 s success box: $outside s"
echo "  bare client, the same requests and probes: $b s (spread $(printf '%s\n' "${bare_t[@]}" | spread)); the program's start to its main window: $s s (spread $(printf '%s\n' "${window_t[@]}" | spread))"
echo "  ratio (voqupd.exe outside the box)/(bare client + start to window): $(ratio "$outside" "$(echo "$b + $s" | bc -l)") (per run $(printf '%s\n' "${ratios[@]}" | spread))"
echo "  Wine's start and end: $w s; curl, the same requests: $c s"
echo "  ratio (voqupd.exe net)/curl: $(ratio "$net" "$c")   (all runs: program ${prog[*]} / bare ${bare_t[*]} / window ${window_t[*]} / curl ${curl_t[*]} / Wine ${wine_t[*]})"
if [ -n "$before" ]; then
  bp=$(printf '%s\n' "${before_t[@]}" | median)
  echo "  before ($VOQ_BENCH_BEFORE): $bp s wall (spread $(printf '%s\n' "${before_t[@]}" | spread)), outside the box $(printf '%.2f' "$(echo "$bp - 10" | bc -l)") s," \
    "ratio $(ratio "$(echo "$bp - 10" | bc -l)" "$(echo "$b + $s" | bc -l)") (per run $(printf '%s\n' "${before_ratios[@]}" | spread))   (all runs: before ${before_t[*]})"
fi

#!/usr/bin/env bash
# The whole automatic run ("voqupd.exe START") over the demo client folder with every program
# current, so that no package is fetched or installed, beside curl making the same requests
# one after another in one process. VOQ_BENCH_RUNS runs of each (default 5); medians.
#
# Two fixed costs come off the program's wall time before the ratio: Wine's own start and end
# (a Windows program that ends at once, timed the same way), and the 10 seconds that the
# installer's self-closing success box stays on the screen, which every automatic run shows.
# The connectivity probes (a connection without a request) are not made by curl.
#   bench/automatic_run_bench.sh [BUILD_DIR]     (BUILD_DIR holds native/ and win/; default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(cd "${1:-${VOQ_BUILD:-$root/build}}" && pwd)"
runs="${VOQ_BENCH_RUNS:-5}"
address=127.0.0.74
server="$out/native/reference-server/voq-refserver"
[ -x "$server" ] && [ -f "$out/win/voqupd.exe" ] || { echo "build both trees first" >&2; exit 1; }
mkdir -p "$out/bench-wine"
. "$root/scripts/wine-env.sh" "$out/bench-wine"

work="$out/bench-automatic"
rm -rf "$work"
mkdir -p "$work/client"
client="$work/client"
cp "$out/win/voqupd.exe" "$client/"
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
run_program() { (cd "$client" && timed timeout 120 "$root/scripts/wine-run.sh" "$client/voqupd.exe" START); }
check_run() {
  tr -d '\r' <"$client/update.log" | grep -q 'Trenutno NEMA novih verzija' &&
    tr -d '\r' <"$client/update.log" | tail -1 | grep -q 'Izlaz iz programa.' ||
    { echo "the automatic run did not end as expected:" >&2; tr -d '\r' <"$client/update.log" >&2; exit 1; }
}

# One run first: it warms the caches and its journal gives the requests for curl.
fresh_client
run_program >/dev/null
check_run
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

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
prog=() curl_t=() wine_t=()
for _ in $(seq "$runs"); do
  fresh_client
  prog+=("$(run_program)")
  check_run
  curl_t+=("$(timed curl -s -0 --globoff --path-as-is -K "$work/curl.cfg")")
  wine_t+=("$(timed "$root/scripts/wine-run.sh" "$out/win/voqdrive.exe")")
done
p=$(printf '%s\n' "${prog[@]}" | median)
c=$(printf '%s\n' "${curl_t[@]}" | median)
w=$(printf '%s\n' "${wine_t[@]}" | median)
net=$(printf '%.2f' "$(echo "$p - $w - 10" | bc -l)")
echo "cores: $(nproc)"
echo "automatic run over the demo folder, every program current: $requests requests (and $probes probes), $runs runs each (medians)"
echo "  voqupd.exe START: $p s wall; less Wine's start $w s and the 10 s success box: $net s"
echo "  curl, the same requests: $c s"
echo "  ratio (voqupd.exe net)/curl: $(printf '%.2f' "$(echo "$net / $c" | bc -l)") (goal: at most 2)   (all runs: program ${prog[*]} / curl ${curl_t[*]} / Wine ${wine_t[*]})"

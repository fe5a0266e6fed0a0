#!/usr/bin/env bash
# The memory of the package-list check: CHECKUPDATE under Wine (voq-package-list.exe, the real
# package-list window) reads the table "update.dbf" from the download folder and shows it,
# beside a bare Windows program under the same Wine that only reads the same table whole and
# counts its records (voq-package-list-peer.exe). Each prints its working set above its own
# idle one; VOQ_BENCH_RUNS runs each (medians). Tables, all within the 4 MiB size cap:
#   hostile:  four fields of no width, records of one byte, just under 4 MiB (4.19 M records);
#   past:     the same with one record more than a package list may hold (10001);
#   bound:    the same with as many records as a package list may hold (10000), shown;
#   widest:   four fields of 254 bytes, as many records as fit under 4 MiB (4124), shown;
#   notice:   a notice of 10000 records with an OPIS of 254 bytes (2.5 MiB of text in a box).
# Natively, when BUILD_DIR/native holds bench/package_list_bench, the package list is also
# read from the same kinds of table beside a copy and count of their bytes.
#   bench/package_list_bench.sh [BUILD_DIR]   (BUILD_DIR holds win/; default build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/lib.sh"
out="$(cd "${1:-${VOQ_BUILD:-$root/build}}" && pwd)"
runs="${VOQ_BENCH_RUNS:-3}"
tool="$out/win/tests/server/voq-package-list.exe"
peer="$out/win/tests/server/voq-package-list-peer.exe"
[ -f "$tool" ] && [ -f "$peer" ] || { echo "build voq-package-list and voq-package-list-peer first" >&2; exit 1; }
# A Wine prefix of its own, as the other benchmarks use.
mkdir -p "$out/bench-wine"
. "$root/scripts/wine-env.sh" "$out/bench-wine"
trap 'voq_wine_cleanup' EXIT

work="$out/bench-package-list"
rm -rf "$work"
mkdir -p "$work/tables" "$work/client/voqupd"
printf '[Main]\r\nBroj=1\r\n' >"$work/client/Update.ini"
python3 - "$work/tables" <<'PY'
import struct, sys
folder = sys.argv[1]
def table(name, widths, records, first=b"", opis=b""):
    fields = b"".join(n.ljust(11, b"\0") + b"C" + b"\0" * 4 + bytes([w]) + b"\0" * 15
                      for n, w in zip((b"PROGRAM", b"VERZIJA", b"OPIS", b"DATOTEKA"), widths))
    header_length = 32 + len(fields) + 1
    record_length = 1 + sum(widths)
    header = struct.pack("<B3sIHH20s", 3, b"\x7e\x0c\x10", records, header_length,
                         record_length, b"\0" * 17 + b"\xc8\0\0")
    if first:  # the notice: PROGRAM "NAPOMENA", OPIS given, the rest blank
        record = b" " + first.ljust(widths[0]) + b" " * widths[1] + opis.ljust(widths[2]) + b" " * widths[3]
    else:
        record = b" " + bytes(i % 26 + 65 for i in range(record_length - 1))
    data = header + fields + b"\r" + record * records
    assert len(data) < 4 << 20, name
    open(f"{folder}/{name}.dbf", "wb").write(data)
    print(f"{name}: {records} records of {record_length} bytes, {len(data)} bytes")
table("hostile", (0, 0, 0, 0), (4 << 20) - 162)
table("past", (0, 0, 0, 0), 10001)
table("bound", (0, 0, 0, 0), 10000)
table("widest", (254, 254, 254, 254), ((4 << 20) - 162 - 1) // 1017)
table("notice", (8, 0, 254, 0), 10000, b"NAPOMENA", b"Obavijest " * 25)
PY

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" "$2"; }
largest=0
echo "cores: $(nproc)"
for name in hostile past bound widest notice; do
  cp "$work/tables/$name.dbf" "$work/client/voqupd/update.dbf"
  voq=() voq_peak=() voq_s=() peer_k=()
  for i in $(seq "$runs"); do
    (cd "$work/client" && "$root/scripts/wine-run.sh" "$tool") >"$work/voq.txt"
    voq+=("$(field above_idle_kib "$work/voq.txt")")
    voq_peak+=("$(field peak_working_set_kib "$work/voq.txt")")
    voq_s+=("$(field seconds "$work/voq.txt")")
    (cd "$work/client" && "$root/scripts/wine-run.sh" "$peer") >"$work/peer.txt"
    peer_k+=("$(field above_idle_kib "$work/peer.txt")")
  done
  v=$(printf '%s\n' "${voq[@]}" | median)
  p=$(printf '%s\n' "${peer_k[@]}" | median)
  [ "$v" -gt "$largest" ] && largest=$v
  echo "$name: $(sed -n 's/.*\(rows=[0-9]* notice=[0-9]\).*/\1/p' "$work/voq.txt"), peer $(sed -n 's/.*\(records=[0-9]*\).*/\1/p' "$work/peer.txt")"
  echo "  CHECKUPDATE: $v KiB above idle (peak working set $(printf '%s\n' "${voq_peak[@]}" | median) KiB)," \
    "$(printf '%s\n' "${voq_s[@]}" | median) s in the check"
  echo "  peer:        $p KiB above idle   (all runs: voq ${voq[*]} / peer ${peer_k[*]})"
  echo "  ratio $name CHECKUPDATE/peer: $(echo "scale=2; $v / $p" | bc)"
done
echo "largest working set above idle of these tables: $(echo "scale=1; $largest / 1024" | bc) MiB"
# The package list read natively from the same kinds of table, beside the copy and count.
native="$out/native/bench/package_list_bench"
if [ -x "$native" ]; then
  echo "natively (peak_KiB: the most allocated at once, the table's copy included):"
  "$native" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true 2>/dev/null |
    grep '_median'
fi

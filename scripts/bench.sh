#!/usr/bin/env bash
# Every benchmark, in a Release build of its own (build/bench: native without the sanitizers,
# and the Windows tree), each ratio printed at the end beside its goal, or, where it has none
# (the program beside curl), as a figure beside its peer.
#   scripts/bench.sh [NAME...]   (NAME: text_stamp zip_kit profile startup scan scan_memory
#                                 download check automatic_run zip_extract install
#                                 package_list, or any other
#                                 bench/NAME_bench.sh; default all)
# Run it inside a private network namespace, as the tests are: the benchmarks bind loopback
# addresses. VOQ_BENCH_BUILD chooses the build folder, VOQ_JOBS the build's parallel jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${VOQ_BENCH_BUILD:-$root/build/bench}"
jobs="${VOQ_JOBS:-$(nproc)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

known=(text_stamp zip_kit profile startup scan scan_memory download check automatic_run zip_extract
  install package_list)
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  names=("${known[@]}")
  # A script added to bench/ later runs too, after the known ones.
  for f in "$root"/bench/*_bench.sh; do
    n="$(basename "$f" _bench.sh)"
    [[ " ${known[*]} " == *" $n "* ]] || names+=("$n")
  done
fi

echo "== building the Release trees in $out"
cmake -S "$root" -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVOQ_SANITIZE=OFF \
  -DVOQ_BENCH=ON >/dev/null
cmake --build "$out/native" -j "$jobs" --target text_stamp_bench zip_kit_bench profile_bench \
  package_list_bench voq-refserver >/dev/null
cmake -S "$root" -B "$out/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$out/win" -j "$jobs" --target voqupd voq-download voq-check voq-bare-client \
  voq-unzip voq-install inventory_fixture_norsrc inventory_fixture_winprog voq_refserver_host \
  voq-package-list voq-package-list-peer voq-window-probe voqdrive >/dev/null

summary=()
# One line of the summary: measure, ratio and goal (the ratio must not exceed it); without a
# goal the ratio is a figure only.
note() {
  if [ -z "${3:-}" ]; then
    summary+=("$(printf '%-60s %6s   figure, no goal' "$1" "${2:-?}")")
    return
  fi
  local verdict=missed
  if [ -z "$2" ]; then
    verdict="no figure"
  elif awk -v r="$2" -v g="$3" 'BEGIN {exit !(r <= g)}'; then
    verdict=met
  fi
  summary+=("$(printf '%-60s %6s   goal at most %-5s %s' "$1" "${2:-?}" "$3" "$verdict")")
}
# The number after TEXT in FILE, at its Nth line holding one (default the first); bc writes
# .38 for 0.38.
figure() {
  sed -n "s|.*$2[^.0-9]*\([.0-9][.0-9]*\).*|\1|p" "$1" | sed -n "${3:-1}p" |
    awk '{print $1 + 0}'
}
# The figures of the script benchmarks: the benchmark, what its ratio measures, the text
# before the figure in its output, the goal (the figure must not exceed it; empty: none) and,
# for a benchmark with more than one such line, which one. The update check and the automatic
# run are held against the bare Winsock client under the same Wine; beside curl, which runs
# natively, their ratios are figures only.
goals=(
  "startup|start-up to the main window, seconds|startup to window: median|1"
  "scan|folder scan, 200 executables / grep -c|ratio scan/grep:|2"
  "scan_memory|folder scan of a 1 GiB file: peak above idle, MiB|this tree's peak above idle:|64"
  "download|DOWNLOAD1 of 256 MiB / curl|ratio DOWNLOAD1/curl:|1.3"
  "check|update check, 200 rows current / bare Winsock client|ratio POSALJIVER/bare:|2|1"
  "check|update check, 200 rows current / curl|ratio POSALJIVER/curl:||1"
  "check|update check, 20 packages of 10 MiB / bare Winsock client|ratio POSALJIVER/bare:|2|2"
  "check|update check, 20 packages of 10 MiB / curl|ratio POSALJIVER/curl:||2"
  "automatic_run|automatic run outside the box / (bare client + start)|outside the box)/(bare client + start to window):|2"
  "automatic_run|automatic run, net of Wine and the success box / curl|ratio (voqupd.exe net)/curl:|"
  "zip_extract|ZIP extraction / unzip|time ratio voq/unzip:|1.3"
  "install|installation / unzip + cp|time ratio installer/(unzip+cp):|1.3"
  "package_list|package list within 4 MiB, most working set above idle, MiB|largest working set above idle of these tables:|64"
)

log="$out/logs"
mkdir -p "$log"
for name in "${names[@]}"; do
  echo
  echo "== $name"
  case "$name" in
    text_stamp)
      "$out/native/bench/text_stamp_bench" --benchmark_repetitions=9 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_out="$log/text_stamp.json" --benchmark_out_format=json >/dev/null
      python3 - "$log/text_stamp.json" >"$log/text_stamp.txt" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
for arg, kind in (("0", "random"), ("1", "text-like")):
    m = runs[f"BM_MemchrPass/{arg}"]["real_time"]
    p = runs[f"BM_ParseTextStamp/{arg}"]["real_time"]
    f = runs[f"BM_TwoPlainFinds/{arg}"]["real_time"]
    b = runs[f"BM_ReadInBlocks/{arg}"]["real_time"]
    r = runs[f"BM_ParseBesideMemchr/{arg}/0"]["ratio"]
    rb = runs[f"BM_ParseBesideMemchr/{arg}/1"]["ratio"]
    print(f"{kind} bytes (64 MiB, medians of 9): memchr {m:.2f} ms, parse {p:.2f} ms, "
          f"block reader {b:.2f} ms, two plain finds {f:.2f} ms; side by side in one loop: "
          f"ratio {kind} parse/memchr: {r:.2f}, "
          f"ratio {kind} block reader/memchr in blocks: {rb:.2f}")
PY
      cat "$log/text_stamp.txt"
      note "text-stamp parse / memchr, random bytes" "$(figure "$log/text_stamp.txt" 'ratio random parse/memchr:')" 1.2
      note "text-stamp parse / memchr, text-like bytes" "$(figure "$log/text_stamp.txt" 'ratio text-like parse/memchr:')" 1.2
      # The block reader's peer: memchr over the same 1 MiB blocks, each copied in as a read.
      note "text-stamp block reader / memchr in blocks, random bytes" "$(figure "$log/text_stamp.txt" 'ratio random block reader/memchr in blocks:')" 1.2
      note "text-stamp block reader / memchr in blocks, text-like" "$(figure "$log/text_stamp.txt" 'ratio text-like block reader/memchr in blocks:')" 1.2
      ;;
    zip_kit | profile)
      "$out/native/bench/${name}_bench" | tee "$log/$name.txt"
      ;;
    *)
      [ -x "$root/bench/${name}_bench.sh" ] || { echo "no benchmark $name" >&2; exit 2; }
      "$root/bench/${name}_bench.sh" "$out" | tee "$log/$name.txt"
      for goal in "${goals[@]}"; do
        IFS='|' read -r bench label text limit nth <<<"$goal"
        if [ "$bench" = "$name" ]; then
          note "$label" "$(figure "$log/$name.txt" "$text" "$nth")" "$limit"
        fi
      done
      ;;
  esac
done

echo
echo "== ratios beside their goals (a figure where there is none), on $(nproc) cores"
printf '%s\n' "${summary[@]}"

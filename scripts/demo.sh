#!/usr/bin/env bash
# The main job: an automatic update run ("voqupd.exe START") in a demo client folder, under
# Wine and Xvfb, against the reference update server on loopback, as the scheduler starts it:
# the folder scan, the version reports, the preparation request, the update check (one
# program has a newer version on the server, one has the version installed, the updater
# itself has no page), the installation that replaces the newer program, the rescan, the
# reports of the versions now installed, and the end. Nobody answers anything.
# Prints the versions before and after, the log, the server's journal of requests and where
# the screenshot of the main window is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${VOQ_BUILD:-$root/build}"
stage() { echo "demo: $*"; }

stage "installing what is missing (Debian packages, as root)"
"$root/scripts/setup.sh"
stage "building both trees (the first build takes a few minutes)"
mkdir -p "$out"
"$root/scripts/build.sh" >"$out/demo-build.log" 2>&1 || {
  cat "$out/demo-build.log"
  exit 1
}
stage "starting Wine and a display"
. "$root/scripts/wine-env.sh" "$out/win"

demo="$out/demo"
rm -rf "$demo"
mkdir -p "$demo/client" "$demo/shots"
client="$demo/client"
cp "$out/win/voqupd.exe" "$client/"
stage "laying out the demo client folder: $client"
"$root/scripts/demo-fixture.sh" "$out" "$demo"
token=$(tr -d '\r' <"$client/voqupd.dep" | sed -n 's/^Token=//p')

# The program files: name, size, time and the start of their MD5.
programs() {
  for f in "$client"/programi/*/*.EXE "$client/voqupd.exe"; do
    printf '  %-28s %8s bytes  %s  md5 %s\n' "${f#"$client"/}" "$(stat -c %s "$f")" \
      "$(date -r "$f" '+%d.%m.%y %H:%M:%S')" "$(md5sum "$f" | cut -c1-12)"
  done
}
files_before=$(programs)

stage "starting the reference update server on 127.0.0.77"
server="$out/native/reference-server/voq-refserver"
"$server" --address 127.0.0.77 --root "$demo/server" --journal "$demo/journal.txt" \
  --token "$token" --ready-file "$demo/server.ready" >"$demo/server.log" 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; voq_wine_cleanup' EXIT
for _ in $(seq 50); do [ -e "$demo/server.ready" ] && break; sleep 0.1; done

stage "running voqupd.exe START (the automatic run; its success box closes itself after 10 s)"
# A run that waits for a person (a box the demo does not expect) is ended after 5 minutes.
(cd "$client" && timeout 300 "$root/scripts/wine-run.sh" voqupd.exe START) &
run_pid=$!
# While the installation's success box is shown, the new-versions table holds what was
# installed, with its status image, and the run goes on by itself when the box closes: that
# is the moment of the screenshot of the whole main window, its frame included. Without a
# window manager Wine draws the frame itself, inside the window's rectangle as the display
# reports it (the window is centred on the 1280x1024 screen, should the display not say).
drive="$out/win/voqdrive.exe"
main_window_geometry() {
  xwininfo -name "VOQ update (v2.41)" 2>/dev/null | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {if (w) print w "x" h "+" x "+" y; else print "549x420+365+302"}'
}
shot=""
while kill -0 "$run_pid" 2>/dev/null; do
  "$root/scripts/wine-run.sh" "$drive" wait --title OK --class '#32770' --timeout 1000 \
    >/dev/null 2>&1 || continue
  sleep 1  # the box and the table behind it have painted
  if import -window root "$demo/shots/screen.png" 2>/dev/null &&
    convert "$demo/shots/screen.png" -crop "$(main_window_geometry)" +repage \
      "$demo/main-window.png" 2>/dev/null; then
    shot="$demo/main-window.png"
  fi
  break
done
status=0
wait "$run_pid" || status=$?

echo
echo "voqupd.exe START ended with exit status $status"
echo "client folder:  $client"
echo "log:            $client/update.log"
[ -n "$shot" ] && echo "screenshot:     $shot (the success box over the new-versions table)" ||
  echo "screenshot:     none (no success box was shown)"
echo "server journal: $demo/journal.txt"
echo
echo "--- versions the updater reported: before (first check) and after (after the installation)"
python3 - "$client/update.log" <<'PY' || true
import sys
runs = {}
for line in open(sys.argv[1], encoding="cp1250"):
    text = line[20:].rstrip("\r\n\t")
    if not text.startswith("Šaljem trenutnu verziju:?"):
        continue
    f = text[len("Šaljem trenutnu verziju:?"):].split("&")
    # client, name, branch, program, version, sub 1, sub 2, file, counter, description, ...
    runs.setdefault(f[8], {})[f[7].rsplit("\\", 1)[-1]] = (f[3].replace("_", " "), f[4])
counters = sorted(runs, key=float)
if counters:
    first, last = runs[counters[0]], runs[counters[-1]]
    for exe in first:
        before, after = first[exe], last.get(exe, ("", ""))
        mark = "  <- replaced" if after[1] != before[1] else ""
        print("  %-14s %-32s %-8s -> %-32s %s%s" % (exe, before[0], before[1], after[0], after[1], mark))
PY
echo "--- program files before the run"
echo "$files_before"
echo "--- program files after the run"
programs
if cmp -s "$client/programi/racun/RACUN.EXE" "$demo/package/RACUN.EXE"; then
  echo "  programi/racun/RACUN.EXE now holds the bytes of the server's package"
fi
echo "--- update.log"
tr -d '\r' <"$client/update.log" 2>/dev/null | iconv -f CP1250 -t UTF-8 || true
echo "--- requests the server received (\\r\\n ends a line, \\xHH a byte; a probe is \"(no request)\")"
cat "$demo/journal.txt" 2>/dev/null || true
exit "$status"

#!/usr/bin/env bash
# The main job: an automatic update run ("START") of voqupd.exe in a demo client folder,
# under Wine and Xvfb, against the reference update server on loopback. Then the same client
# folder is opened once more without an argument, so that the main window can be seen at
# rest, and closed. Prints the log, the server's journal and where the screenshot is.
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

stage "starting the reference update server on 127.0.0.77"
server="$out/native/reference-server/voq-refserver"
"$server" --address 127.0.0.77 --root "$demo/server" --journal "$demo/journal.txt" \
  --ready-file "$demo/server.ready" >"$demo/server.log" 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$demo/server.ready" ] && break; sleep 0.1; done

stage "running voqupd.exe START (the automatic run)"
status=0
(cd "$client" && "$root/scripts/wine-run.sh" voqupd.exe START) || status=$?
cp "$client/update.log" "$demo/update-start.log" 2>/dev/null || true

# The automatic run paints its window only between its steps; the window at rest is shown
# by a start without an argument, which stops after the scan and waits for the user.
stage "opening the main window once more for a screenshot, then closing it"
drive="$out/win/voqdrive.exe"
title="VOQ update (v2.41)"
(cd "$client" && "$root/scripts/wine-run.sh" voqupd.exe) &
shown_pid=$!
shot=""
if "$root/scripts/wine-run.sh" "$drive" wait --title "$title" --timeout 30000 >/dev/null; then
  # The scan is over when the label invites the user to check.
  for _ in $(seq 100); do
    "$root/scripts/wine-run.sh" "$drive" texts --title "$title" 2>/dev/null |
      grep -q "kliknite na 'PROVJERI'" && break
    sleep 0.2
  done
  sleep 1  # the list view paints its rows after the scan
  # The window is centred on the 1280x1024 screen; Wine draws no frame without a window
  # manager, so the shot is the client area.
  if import -window root "$demo/shots/main-window-full.png" 2>/dev/null &&
    convert "$demo/shots/main-window-full.png" -crop 549x420+365+302 +repage \
      "$demo/main-window.png" 2>/dev/null; then
    shot="$demo/main-window.png"
  fi
  "$root/scripts/wine-run.sh" "$drive" close --title "$title" >/dev/null || true
fi
wait "$shown_pid" || true

echo
echo "voqupd.exe START ended with exit status $status"
echo "client folder:  $client"
echo "log:            $client/update.log"
[ -n "$shot" ] && echo "screenshot:     $shot" || echo "screenshot:     none (the window did not show)"
echo "server journal: $demo/journal.txt"
echo "--- update.log of the automatic run"
tr -d '\r' <"$demo/update-start.log" 2>/dev/null || true
echo "--- requests the server received"
cat "$demo/journal.txt" 2>/dev/null || true

#!/usr/bin/env bash
# The main job: an automatic update run ("START") of voqupd.exe in a demo client folder,
# under Wine and Xvfb, against the reference update server on loopback. Then the same client
# folder is opened once more without an argument and "Provjeri" is pressed: the update check
# finds a newer version of one program (downloaded and listed), the same version of another
# and no page for the third. Prints the log, the server's journal and where the screenshot of
# the listed new version is.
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
trap 'kill $server_pid 2>/dev/null || true; voq_wine_cleanup' EXIT
for _ in $(seq 50); do [ -e "$demo/server.ready" ] && break; sleep 0.1; done

stage "running voqupd.exe START (the automatic run)"
status=0
(cd "$client" && "$root/scripts/wine-run.sh" voqupd.exe START) || status=$?
cp "$client/update.log" "$demo/update-start.log" 2>/dev/null || true

# An automatic run reaches the update check through the preparation request, which is not
# built yet; a start without an argument stops after the scan and waits for the user, who
# presses "Provjeri" here.
stage "opening the main window once more and pressing \"Provjeri\" (the update check)"
drive="$out/win/voqdrive.exe"
title="VOQ update (v2.41)"
# Whether the main window shows a text (its controls listed by the driver).
window_shows() {
  "$root/scripts/wine-run.sh" "$drive" texts --title "$title" 2>/dev/null | tr -d '\r' |
    grep -q "$1"
}
wait_until_shown() {
  for _ in $(seq 300); do
    window_shows "$1" && return 0
    sleep 0.2
  done
  return 1
}
(cd "$client" && "$root/scripts/wine-run.sh" voqupd.exe) &
shown_pid=$!
shot=""
if "$root/scripts/wine-run.sh" "$drive" wait --title "$title" --timeout 30000 >/dev/null; then
  # The scan is over when the label invites the user to check.
  wait_until_shown "kliknite na 'PROVJERI'" || true
  "$root/scripts/wine-run.sh" "$drive" press --title "$title" --button Provjeri >/dev/null || true
  # The check is over when the label tells what it found.
  wait_until_shown "Nove verzije su prikazane\|Trenutno nema novih verzija" || true
  sleep 1  # the list view paints its rows after the check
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
echo "--- update.log (the automatic run, then the update check)"
tr -d '\r' <"$client/update.log" 2>/dev/null | iconv -f CP1250 -t UTF-8 || true
echo "--- requests the server received (\\r\\n ends a line, \\xHH a byte; a probe is \"(no request)\")"
cat "$demo/journal.txt" 2>/dev/null || true

#!/usr/bin/env bash
# The main job: an automatic update run ("START") of voqupd.exe in a demo client folder,
# under Wine and Xvfb, against the reference update server on loopback. Prints where the
# screenshot of the main window, the log and the client folder are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${VOQ_BUILD:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" >/dev/null
. "$root/scripts/wine-env.sh" "$out/win"

demo="$out/demo"
rm -rf "$demo"
mkdir -p "$demo/client" "$demo/shots"
client="$demo/client"
cp "$out/win/voqupd.exe" "$client/"
if [ -x "$root/scripts/demo-fixture.sh" ]; then
  "$root/scripts/demo-fixture.sh" "$out" "$demo"
else
  printf '[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\n' >"$client/Update.ini"
fi

server_pid=""
server="$out/native/reference-server/voq-refserver"
if [ -x "$server" ] && [ -d "$demo/server" ]; then
  "$server" --address 127.0.0.77 --root "$demo/server" --journal "$demo/journal.txt" \
    --ready-file "$demo/server.ready" >"$demo/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 50); do [ -e "$demo/server.ready" ] && break; sleep 0.1; done
fi

(cd "$client" && "$root/scripts/wine-run.sh" voqupd.exe START) &
run_pid=$!
shot=""
n=0
while kill -0 "$run_pid" 2>/dev/null; do
  # As often as the screen can be read: the automatic run shows its window only briefly.
  n=$((n + 1))
  import -window root "$demo/shots/run-$(printf %04d $n).png" 2>/dev/null || true
done
wait "$run_pid" && status=0 || status=$?
[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true

echo "voqupd.exe START ended with exit status $status"
echo "client folder: $client"
echo "log:           $client/update.log"
# The screenshot that shows the window best painted: the brightest one (the window is light;
# a shot taken while it paints still has black parts).
shot=""
best=0
for f in "$demo"/shots/run-*.png; do
  [ -e "$f" ] || continue
  mean=$(convert "$f" -crop 549x420+365+302 -format '%[fx:mean]' info: 2>/dev/null || echo 0)
  if awk "BEGIN {exit !($mean > $best)}"; then best=$mean; shot="$f"; fi
done
if [ -n "$shot" ]; then
  # The window is centred on the 1280x1024 screen: keep just the window.
  convert "$shot" -crop 549x420+365+302 +repage "$demo/main-window.png" 2>/dev/null &&
    shot="$demo/main-window.png"
fi
[ -n "$shot" ] && echo "screenshot:    $shot" || echo "screenshot:    none (the window closed before one could be taken)"
[ -f "$demo/journal.txt" ] && echo "server journal: $demo/journal.txt"
echo "--- update.log"
cat "$client/update.log" 2>/dev/null | tr -d '\r' || true

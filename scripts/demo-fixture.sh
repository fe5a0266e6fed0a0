#!/usr/bin/env bash
# Lays out the demo: a client folder with its settings, the deployment file that points the
# program at the reference server on 127.0.0.77, two program folders with stamped
# executables, and the server's tree. Usage: scripts/demo-fixture.sh BUILD_DIR DEMO_DIR
set -euo pipefail
out="$1"
demo="$2"
client="$demo/client"
win_path() { printf 'Z:%s' "${1//\//\\}"; }

mkdir -p "$client/programi/racun" "$client/programi/blagajna" "$demo/server/update"

# A program with a text stamp (program text, main version, two sub-versions).
{
  printf 'MZ'
  head -c 4096 /dev/zero
  printf 'PRGVERZIJARa\xe8unovodstvo (v5.10)PRGVERZIJA'
  printf 'PODVERZIJA32PODVERZIJA PODVERZIJA-PODVERZIJA'
  head -c 4096 /dev/zero
} >"$client/programi/racun/RACUN.EXE"
# A Windows program with a version resource, when the Windows tree has built one.
fixture="$out/win/tests/inventory/fixtures/winprog.exe"
[ -f "$fixture" ] && cp "$fixture" "$client/programi/blagajna/BLAGAJNA.EXE"

{
  printf '[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\nServer=127.0.0.77\r\n'
  printf 'Opis1=Racunovodstvo\r\nDir1=%s\r\n' "$(win_path "$client/programi/racun")"
  printf 'Opis2=Blagajna\r\nDir2=%s\r\n' "$(win_path "$client/programi/blagajna")"
  printf 'Opis3=Update\r\nDir3=%s\r\n' "$(win_path "$client")"
} >"$client/Update.ini"
printf '[Deploy]\r\nServer=127.0.0.77\r\nHomePage=http://127.0.0.77/\r\nSupportHost=127.0.0.77\r\n' \
  >"$client/voqupd.dep"

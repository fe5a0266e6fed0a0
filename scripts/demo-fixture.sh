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
racun_exe() {  # main version
  printf 'MZ'
  head -c 4096 /dev/zero
  printf 'PRGVERZIJARa\xe8unovodstvo (v%s)PRGVERZIJA' "$1"
  printf 'PODVERZIJA32PODVERZIJA PODVERZIJA-PODVERZIJA'
  head -c 4096 /dev/zero
}
racun_exe 5.10 >"$client/programi/racun/RACUN.EXE"
# A Windows program with a version resource, when the Windows tree has built one.
fixture="$out/win/tests/inventory/fixtures/winprog.exe"
[ -f "$fixture" ] && cp "$fixture" "$client/programi/blagajna/BLAGAJNA.EXE"

{
  printf '[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\nServer=127.0.0.77\r\n'
  printf 'Opis1=Racunovodstvo\r\nDir1=%s\r\n' "$(win_path "$client/programi/racun")"
  printf 'Opis2=Blagajna\r\nDir2=%s\r\n' "$(win_path "$client/programi/blagajna")"
  printf 'Opis3=Update\r\nDir3=%s\r\n' "$(win_path "$client")"
} >"$client/Update.ini"
# The login token of the preparation request is the demo server's (demo.sh passes it on).
printf '[Deploy]\r\nServer=127.0.0.77\r\nHomePage=http://127.0.0.77/\r\nSupportHost=127.0.0.77\r\n' \
  >"$client/voqupd.dep"
printf 'Token=135792468013579246801357924680\r\n' >>"$client/voqupd.dep"

# The server's tree: RACUN.EXE has a newer version with its package, BLAGAJNA.EXE's page
# names the version installed, and the updater itself has no page at all. The fiscal
# module's files are there for the fetch every check makes.
page() {  # program text, description, main version, sub-version 1
  printf 'Program :%b\r\nOpis    :%b\r\nGlVer   :%s\r\nVer1    :%s\r\nVer2    :\r\n' "$1" "$2" "$3" "$4"
  printf 'Paket   :zip\r\nVrijeme :08:30:00\r\nDatum   :%s\r\n' "$(date +%d.%m.%y)"
}
racun="$demo/server/update/Demo/Centar/Racunovodstvo/RACUN/32"
blagajna="$demo/server/update/Demo/Centar/Blagajna/win/BLAGAJNA"
mkdir -p "$racun" "$blagajna" "$demo/package" "$demo/server/verzije/tolvarn/cert"
page 'Ra\xe8unovodstvo (v5.11)32' 'Ra\xe8unovodstvo' 5.11 32 >"$racun/RACUN.EXE.html"
racun_exe 5.11 >"$demo/package/RACUN.EXE"
# The package's file time, which the installed file takes over.
touch -d '2024-07-15 10:00:00' "$demo/package/RACUN.EXE"
rm -f "$racun/RACUN.EXE.zip"
(cd "$demo/package" && zip -q -X "$racun/RACUN.EXE.zip" RACUN.EXE)
page 'Blagajna' 'Blagajna' 5.10 '' >"$blagajna/BLAGAJNA.EXE.html"
printf 'Program :Tolvarn.bat\r\nOpis    :Fiskalizacija\r\nGlVer   :1.00\r\n' \
  >"$demo/server/verzije/tolvarn/tolvarn.html"
printf '@echo off\r\n' >"$demo/server/verzije/tolvarn/tolvarn.bat"
for c in FinaRDCCA2015.cer FinaRDCCA2015.pem FinaRootCA.cer FinaRootCA.pem; do
  printf 'certifikat %s\r\n' "$c" >"$demo/server/verzije/tolvarn/cert/$c"
done

#!/usr/bin/env bash
# The update server on Debian's nginx: nginx runs the example site configuration
# (docs/nginx/voqupd.conf, only its "listen" and "root" lines replaced) on a loopback address
# of its own, with its pid, logs and temporary folders in a temporary folder: never the
# system's service. The real voqupd.exe then makes its automatic run ("START") against it.
# Two programs have newer versions there, one of each kind of version stamp, their packages
# made by Info-ZIP zip (one deflated, one stored); the updater's own folder is a slot too,
# and the server has no page for it. The text-stamped program carries the worked example of
# docs/deploying.md, taken from there, and must be asked for at the update path that the guide
# gives for it. The tree is put up in two releases by the guide's own release steps (each laid
# out in mixed case in a staging folder, upper-cased there, packages copied before pages),
# the second over the upper-case tree of the first; the support link's package is put where
# the guide says and must be served there. The run must replace both programs by itself and end with exit status 0, and
# the login token must stand in no log that nginx writes.
# Usage: nginx_trial.sh SOURCE_DIR VOQUPD_EXE WINPROG_EXE WINPROG_NEXT_EXE ADDRESS
# (WINPROG_EXE carries version 5.10 in its version resource, WINPROG_NEXT_EXE 5.20)
set -euo pipefail
src="$1" exe="$2" winprog="$3" winprog_next="$4" address="$5"
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx_bin" ] || { echo "nginx is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
command -v zip >/dev/null || { echo "zip is not installed" >&2; exit 1; }
command -v rsync >/dev/null || { echo "rsync is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/voq-nginx.XXXXXX")
chmod 755 "$work"  # nginx's workers read the served tree as an unprivileged user
nginx_pid=""
stop_nginx() {
  [ -n "$nginx_pid" ] || return 0
  kill "$nginx_pid" 2>/dev/null || true
  wait "$nginx_pid" 2>/dev/null || true
  nginx_pid=""
}
failed() {
  echo "FAILED: $*" >&2
  for f in "$work/client/update.log" "$work/nginx/access.log" "$work/nginx/error.log"; do
    echo "--- $f" >&2
    tr -d '\r' <"$f" 2>/dev/null | iconv -f CP1250 -t UTF-8 >&2 || true
  done
  exit 1
}
trap 'stop_nginx; rm -rf "$work"' EXIT
win_path() { printf 'Z:%s' "${1//\//\\}"; }

# --- nginx: the example site inside an http block like that of Debian's nginx.conf ---------
conf="$work/nginx"
mkdir -p "$conf/tmp"
site="$src/docs/nginx/voqupd.conf"
sed -e "s|^\( *\)listen 80 default_server;|\1listen $address:80 default_server;|" \
  -e "s|^\( *\)root /srv/voqupd;|\1root $work/srv;|" \
  -e "s|^\( *access_log \)/var/log/nginx/access.log\( voqupd_no_query;\)|\1$conf/access.log\2|" \
  "$site" >"$conf/voqupd.conf"
grep -q "listen $address:80 default_server;" "$conf/voqupd.conf" &&
  grep -q "root $work/srv;" "$conf/voqupd.conf" &&
  grep -q "access_log $conf/access.log voqupd_no_query;" "$conf/voqupd.conf" ||
  failed "the example has no line 'listen 80 default_server;', 'root /srv/voqupd;'" \
    "or 'access_log /var/log/nginx/access.log voqupd_no_query;'"
cat >"$conf/nginx.conf" <<EOF
daemon off;
worker_processes 1;
pid $conf/nginx.pid;
lock_file $conf/nginx.lock;
error_log $conf/error.log info;
events { worker_connections 64; }
http {
    sendfile on;
    tcp_nopush on;
    types_hash_max_size 2048;
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    gzip on;
    client_body_temp_path $conf/tmp/body;
    proxy_temp_path $conf/tmp/proxy;
    fastcgi_temp_path $conf/tmp/fastcgi;
    uwsgi_temp_path $conf/tmp/uwsgi;
    scgi_temp_path $conf/tmp/scgi;
    log_format trial '\$status \$request';
    access_log $conf/access.log trial;
    include $conf/voqupd.conf;
}
EOF

# --- the server's tree ----------------------------------------------------------------------
srv="$work/srv"
# A program with a text stamp: the guide's worked example (its printf line, version 5.10),
# with the main version given.
stamp=$(sed -n "s/^    printf '\(PRGVERZIJA[^']*(v5\.10)[^']*\)'\$/\1/p" "$src/docs/deploying.md")
[ "$(wc -l <<<"$stamp")" -eq 1 ] && [ -n "$stamp" ] ||
  failed "docs/deploying.md lost its worked example of a text stamp (one printf line, v5.10)"
racun_exe() {
  printf 'MZ'
  head -c 4096 /dev/zero
  # shellcheck disable=SC2059  # the example is a printf format, as the guide gives it
  printf "${stamp//(v5.10)/(v$1)}"
  head -c 4096 /dev/zero
}
page() {  # program text, description, main version, sub-version 1
  printf 'Program :%b\r\nOpis    :%b\r\nGlVer   :%s\r\nVer1    :%s\r\nVer2    :\r\n' "$1" "$2" "$3" "$4"
  printf 'Paket   :zip\r\nVrijeme :08:30:00\r\nDatum   :15.07.24\r\n'
}
# The guide's release steps, run as they stand there with its tree replaced: STAGE is put up.
steps=$(sed -n '/^    (cd "\$stage" && LC_ALL=C find/,/^    rsync -rtpc "\$stage\/" \/srv\/voqupd\/$/p' \
  "$src/docs/deploying.md")
[ "$(grep -c '^    rsync ' <<<"$steps")" -eq 2 ] ||
  failed "docs/deploying.md lost its release steps (upper-casing in the staging folder, two rsync)"
release() {
  stage="$1" bash -c "set -e; ${steps//\/srv\/voqupd/$srv}" || failed "the guide's release steps failed"
}
mkdir -p "$srv"
packages="$work/packages"
mkdir -p "$packages/racun" "$packages/blagajna"
# Stranka "Demo", Poslovnica "Centar", slot "Racunovodstvo", the example's stamp: the guide's
# update path Demo/Centar/Racunovodstvo/RACUN/32/RACUN.EXE.
racun="update/Demo/Centar/Racunovodstvo/RACUN/32"
# Slot "Blagajna", a resource stamp ("W"): Demo/Centar/Blagajna/win/BLAGAJNA/BLAGAJNA.EXE.
blagajna="update/Demo/Centar/Blagajna/win/BLAGAJNA"
fiscal="verzije/tolvarn"
# The first release: the fiscal module, and a page of RACUN.EXE that offers nothing new.
first="$work/stage1"
mkdir -p "$first/$racun" "$first/$fiscal/cert"
page 'Ra\xe8unovodstvo (v5.10)32' 'Ra\xe8unovodstvo' 5.10 32 >"$first/$racun/RACUN.EXE.html"
printf 'Program :Tolvarn.bat\r\nOpis    :Fiskalizacija\r\nGlVer   :1.00\r\n' >"$first/$fiscal/tolvarn.html"
printf '@echo off\r\n' >"$first/$fiscal/tolvarn.bat"
for c in FinaRDCCA2015.cer FinaRDCCA2015.pem FinaRootCA.cer FinaRootCA.pem; do
  printf 'certifikat %s\r\n' "$c" >"$first/$fiscal/cert/$c"
done
release "$first"
# The second release: both programs' new pages with their packages.
second="$work/stage2"
mkdir -p "$second/$racun" "$second/$blagajna"
page 'Ra\xe8unovodstvo (v5.11)32' 'Ra\xe8unovodstvo' 5.11 32 >"$second/$racun/RACUN.EXE.html"
racun_exe 5.11 >"$packages/racun/RACUN.EXE"
touch -d '2024-07-15 10:00:00' "$packages/racun/RACUN.EXE"
zip -q -X -j "$second/$racun/RACUN.EXE.zip" "$packages/racun/RACUN.EXE"
page 'Blagajna' 'Blagajna' 5.20 '' >"$second/$blagajna/BLAGAJNA.EXE.html"
# A package of a few megabytes, so that it comes in many blocks (and through nginx's sendfile).
{ cat "$winprog_next"; head -c 3000000 /dev/urandom; } >"$packages/blagajna/BLAGAJNA.EXE"
zip -q -X -j -0 "$second/$blagajna/BLAGAJNA.EXE.zip" "$packages/blagajna/BLAGAJNA.EXE"
release "$second"
[ -s "$srv/UPDATE/DEMO/CENTAR/RACUNOVODSTVO/RACUN/32/RACUN.EXE.ZIP" ] &&
  [ -s "$srv/VERZIJE/TOLVARN/CERT/FINAROOTCA.PEM" ] || failed "the tree is not in upper case"
[ -z "$(find "$srv" -mindepth 2 -name UPDATE)" ] || failed "the second release went into UPDATE/UPDATE"
# Every page of the second release was put in place after its packages (a rename sets a
# file's change time; the two may fall in one tick of the file system's clock).
last_package=$(find "$srv/UPDATE" -type f -name '*.ZIP' -printf '%C@\n' | sort -n | tail -n 1)
first_page=$(find "$srv/UPDATE" -type f -name '*.HTML' -printf '%C@\n' | sort -n | head -n 1)
awk -v p="$last_package" -v h="$first_page" 'BEGIN { exit !(p <= h) }' ||
  failed "a page was put up before a package ($first_page, $last_package)"
# The support link's package, put where the guide says (from the folder that holds it).
support=$(sed -n 's|^    \(install -D .* /srv/voqupd/programi/voqupdate.zip\)$|\1|p' "$src/docs/deploying.md")
[ -n "$support" ] || failed "docs/deploying.md lost the line that puts up the support link's package"
zip -q -X -j "$packages/VOQUPD.EXE.zip" "$exe"
(cd "$packages" && bash -c "${support//\/srv\/voqupd/$srv}") || failed "the guide's support line failed"

# --- the client folder ----------------------------------------------------------------------
client="$work/client"
mkdir -p "$client/programi/racun" "$client/programi/blagajna"
cp "$exe" "$client/voqupd.exe"
racun_exe 5.10 >"$client/programi/racun/RACUN.EXE"
cp "$winprog" "$client/programi/blagajna/BLAGAJNA.EXE"
{
  printf '[Main]\r\nBroj=1001\r\nStranka=Demo\r\nPoslovnica=Centar\r\nServer=%s\r\n' "$address"
  printf 'Opis1=Racunovodstvo\r\nDir1=%s\r\n' "$(win_path "$client/programi/racun")"
  printf 'Opis2=Blagajna\r\nDir2=%s\r\n' "$(win_path "$client/programi/blagajna")"
  printf 'Opis3=Update\r\nDir3=%s\r\n' "$(win_path "$client")"
} >"$client/Update.ini"
token=135792468013579246801357924680
printf '[Deploy]\r\nServer=%s\r\nToken=%s\r\n' "$address" "$token" >"$client/voqupd.dep"

# --- nginx up, then the automatic run --------------------------------------------------------
"$nginx_bin" -t -q -p "$conf/" -e "$conf/error.log" -c "$conf/nginx.conf" ||
  failed "nginx refuses the configuration"
"$nginx_bin" -p "$conf/" -e "$conf/error.log" -c "$conf/nginx.conf" &
nginx_pid=$!
listening=0
for _ in $(seq 100); do
  if python3 -c "import socket; socket.create_connection(('$address', 80), 1)" 2>/dev/null; then
    listening=1
    break
  fi
  kill -0 "$nginx_pid" 2>/dev/null || failed "nginx did not start"
  sleep 0.1
done
[ "$listening" -eq 1 ] || failed "nginx does not listen on $address:80"
# The support link's address as a browser asks for it: lower case, the support host named.
curl -s -0 -H 'Host: podrska.voq.hr' -o "$work/voqupdate.zip" \
  "http://$address/programi/voqupdate.zip" &&
  cmp -s "$work/voqupdate.zip" "$packages/VOQUPD.EXE.zip" ||
  failed "the support link's package is not served at /programi/voqupdate.zip"

status=0
# The success box closes itself after 10 seconds; nothing else may wait for a person.
(cd "$client" && timeout 300 "$src/scripts/wine-run.sh" voqupd.exe START </dev/null) || status=$?
stop_nginx
[ "$status" -eq 0 ] || failed "voqupd.exe START ended with exit status $status"

# --- what the run did ----------------------------------------------------------------------
cmp -s "$client/programi/racun/RACUN.EXE" "$packages/racun/RACUN.EXE" ||
  failed "RACUN.EXE was not replaced by its package"
cmp -s "$client/programi/blagajna/BLAGAJNA.EXE" "$packages/blagajna/BLAGAJNA.EXE" ||
  failed "BLAGAJNA.EXE was not replaced by its package"
log=$(tr -d '\r\t' <"$client/update.log" | iconv -f CP1250 -t UTF-8 | cut -c21-)
for line in 'HTML Download:/update/Demo/Centar/Racunovodstvo/RACUN/32/RACUN.EXE.html' \
  'HTML Verzija:5.11 Na disku je:5.10' 'HTML Verzija:5.20 Na disku je:5.10' \
  'Instaliran:VOQUPD\UPDATE\Demo\Centar\Racunovodstvo\RACUN\32\RACUN.EXE.zip' \
  'Instaliran:VOQUPD\UPDATE\Demo\Centar\Blagajna\win\BLAGAJNA\BLAGAJNA.EXE.zip' \
  'HTML Download: nema datoteke' 'Trenutne verzije poslane'; do
  grep -qxF "$line" <<<"$log" || failed "no log line: $line"
done
[ "$(grep -cxF 'ZIP  Download:OK' <<<"$log")" -eq 2 ] || failed "not two packages fetched"
[ "$(tail -n 1 <<<"$log")" = "Izlaz iz programa." ] || failed "the log does not end the run"
grep -q 'Greška u prijenosu\|Paket odbijen' <<<"$log" && failed "a package was not taken"

# The login token stands in no log of nginx (the preparation request's location logs its path
# alone, and nothing about it reaches the error log).
for f in "$conf"/*.log; do
  ! grep -qF "$token" "$f" || failed "the login token stands in nginx's log $(basename "$f")"
done

# Every request reached the right place: files and CGI answers 200, the page of the updater
# itself (which the server does not have) nginx's 404, nothing else.
access="$conf/access.log"
expect() {  # status, request line
  grep -qxF "$1 $2" "$access" || failed "nginx did not answer $1 to: $2"
}
expect 200 'GET /UPDATE/DEMO/CENTAR/RACUNOVODSTVO/RACUN/32/RACUN.EXE.HTML HTTP/1.0'
expect 200 'GET /UPDATE/DEMO/CENTAR/RACUNOVODSTVO/RACUN/32/RACUN.EXE.ZIP HTTP/1.0'
expect 200 'GET /UPDATE/DEMO/CENTAR/BLAGAJNA/WIN/BLAGAJNA/BLAGAJNA.EXE.ZIP HTTP/1.0'
expect 404 'GET /UPDATE/DEMO/CENTAR/UPDATE/VOQUPD/VOQUPD.EXE.HTML HTTP/1.0'
expect 200 'GET /VERZIJE/TOLVARN/CERT/FINAROOTCA.PEM HTTP/1.0'
expect 200 'GET /cgi-bin/logiraj.cgi?/update/Demo/Centar/Racunovodstvo/RACUN/32/RACUN.EXE.zip&OK&OK HTTP/1.0'
prepared='"GET /cgi-bin/voqupd.cgi HTTP/1.0" 200 '
grep -qF "$prepared" "$access" || failed "no preparation request answered 200 in the access log"
# The example's row as the guide gives it: program text, main version, sub-versions.
for v in 5.10 5.11; do
  grep -q "^200 GET /cgi-bin/VERZIJEN.CGI?1001&Demo&Centar&Ra\\\\xE8unovodstvo_(v$v)32&$v&32&__&" \
    "$access" || failed "no version report of RACUN.EXE $v as the guide's example gives it"
done
others=$(grep -v '^200 \|^404 GET /UPDATE/DEMO/CENTAR/UPDATE/VOQUPD/VOQUPD.EXE.HTML ' "$access" |
  grep -vF "$prepared" || true)
[ -z "$others" ] || failed "unexpected answers: $others"
for f in tolvarn.html tolvarn.bat cert/FinaRootCA.pem; do
  [ -s "$client/voqupd/verzije/tolvarn/$f" ] || failed "fiscal file not fetched: $f"
done
echo "nginx trial: both programs replaced, exit status 0, $(wc -l <"$access") requests answered"

#!/usr/bin/env bash
# Test keys and Authenticode signatures, made when the tests run (no key is ever committed).
#   signing.sh keys DIR               two RSA keys, each with a self-signed code-signing
#                                     certificate of the same subject: DIR/a.{key,crt}, DIR/b.*
#   signing.sh sign DIR NAME IN OUT   IN signed with key NAME (a or b) as OUT
#   signing.sh alter IN OUT           a copy of IN with one byte of its code changed (after
#                                     signing: a signature that no longer matches)
set -euo pipefail
case "$1" in
  keys)
    mkdir -p "$2"
    for k in a b; do
      [ -f "$2/$k.crt" ] && continue
      openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=VOQ Test Publisher" \
        -addext "extendedKeyUsage=codeSigning" -keyout "$2/$k.key" -out "$2/$k.crt" 2>/dev/null
    done
    ;;
  sign)
    rm -f "$5"
    osslsigncode sign -certs "$2/$3.crt" -key "$2/$3.key" -h sha256 -in "$4" -out "$5" >/dev/null
    ;;
  alter)
    cp "$2" "$3"
    python3 - "$3" <<'PY'
import sys
with open(sys.argv[1], 'r+b') as f:
    f.seek(1024)
    b = f.read(1)
    f.seek(1024)
    f.write(bytes([b[0] ^ 0x01]))
PY
    ;;
  *)
    echo "usage: signing.sh keys DIR | sign DIR NAME IN OUT | alter IN OUT" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# The signed files of the signature tests. Usage: make_signed.sh FOLDER FIRST.exe SECOND.exe
#   unsigned.exe   FIRST as built
#   signed_a.exe   FIRST signed with key a          other_a.exe   SECOND signed with key a
#   signed_b.exe   FIRST signed with key b (another key, the same subject name)
#   altered_a.exe  signed_a.exe with one byte of its code changed after signing
#   text.exe       not a program at all
set -euo pipefail
out="$1"
here="$(cd "$(dirname "$0")" && pwd)"
sign="$here/../support/signing.sh"
rm -rf "$out"
mkdir -p "$out"
"$sign" keys "$out/keys"
cp "$2" "$out/unsigned.exe"
"$sign" sign "$out/keys" a "$2" "$out/signed_a.exe"
"$sign" sign "$out/keys" a "$3" "$out/other_a.exe"
"$sign" sign "$out/keys" b "$2" "$out/signed_b.exe"
"$sign" alter "$out/signed_a.exe" "$out/altered_a.exe"
printf 'not a program\r\n' >"$out/text.exe"
